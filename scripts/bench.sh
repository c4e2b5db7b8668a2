#!/usr/bin/env bash
# The register benchmark: a private MariaDB with a generated register of COUNT records
# (100,000 by default), then bench-register, bench-output, bench-sqlconsole, bench-backup,
# bench-deadlines, bench-yearbook (on a register of its own) and bench-history.
# Prints times as ratios to their yardsticks (the mariadb client, the register, QTextDocument,
# mariadb-dump, zip -9) and memory as a ratio to the rows or to the largest table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
mkdir -p "$build"
build=$(cd "$build" && pwd) # a relative BUILD_DIR means the same folder after the cd below
count=${1:-100000}
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvanth-gen bench-register bench-output bench-sqlconsole bench-backup bench-deadlines bench-history bench-yearbook
server=$build/bench-mariadb
trap 'bash "$root/scripts/mariadb.sh" stop "$server" >/dev/null' EXIT
bash "$root/scripts/mariadb.sh" start "$server"
port=$(cat "$server/port")
client=(mariadb --no-defaults --socket="$server/mysqld.sock" -uroot)
"${client[@]}" -e "CREATE DATABASE bench DEFAULT CHARACTER SET latin2 COLLATE latin2_hungarian_ci;"
"${client[@]}" --default-character-set=utf8mb4 bench <"$root/sql/schema.sql"
"$build/bench/orvanth-gen" --count "$count" --seed 1 --host 127.0.0.1 --port "$port" --user root --database bench
"$build/bench/bench-register" --port "$port" --socket "$server/mysqld.sock" --database bench
"$build/bench/bench-output" --port "$port" --socket "$server/mysqld.sock" --database bench
"$build/bench/bench-sqlconsole" --port "$port" --socket "$server/mysqld.sock" --database bench
"$build/bench/bench-backup" --port "$port" --socket "$server/mysqld.sock" --database bench --schema "$root/sql/schema.sql"
# The deadline lists read open records through the index that `orvanth --upgrade` adds.
"${client[@]}" bench -e "CREATE INDEX ix_iktato_statusz_hatid ON iktato (statusz, dat_hatid)"
"$build/bench/bench-deadlines" --port "$port" --socket "$server/mysqld.sock" --database bench
# The year's book of 1,000 resolutions, in a register of its own.
"${client[@]}" -e "CREATE DATABASE yearbook DEFAULT CHARACTER SET latin2 COLLATE latin2_hungarian_ci;"
"${client[@]}" --default-character-set=utf8mb4 yearbook <"$root/sql/schema.sql"
"$build/bench/orvanth-gen" --count 1000 --from 2025 --to 2025 --seed 1 --host 127.0.0.1 --port "$port" --user root --database yearbook
"$build/bench/bench-yearbook" --port "$port" --socket "$server/mysqld.sock" --database yearbook --year 2025
# Last: it extends the database with the change history.
"$build/bench/bench-history" --port "$port" --socket "$server/mysqld.sock" --database bench
