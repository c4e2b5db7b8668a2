#!/usr/bin/env bash
# A private three-node MariaDB Galera cluster for the tests that need one: every node has its
# own data folder, socket and loopback ports (SQL, group communication, incremental and full
# state transfer), 64 MB buffer pool.
#   galera.sh start DIR   wipes DIR, installs what is missing (galera-4, rsync), starts node 1
#                         as a new cluster, lets nodes 2 and 3 join it by an rsync state
#                         transfer, and loads the schema into the database `orvanth`;
#                         writes DIR/ports (the three SQL ports) and DIR/nodeN/{port,mysqld.sock}
#   galera.sh restart DIR N  starts node N again (after a kill) and waits until it is synced
#   galera.sh stop DIR    shuts every node down (by its pid file when it does not answer)
# The nodes run as the `mysql` user with data folders it owns: as root the rsync transfer's
# daemon writes as `nobody` and the joining node aborts. DIR is wiped only when it is missing,
# empty or a folder this script made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmd=${1:?start, restart or stop}
dir=$(realpath -m "${2:?cluster folder}")
marker="$dir/.orvanth-galera"
provider=/usr/lib/galera/libgalera_smm.so

runas=()
owner=""
if [ "$(id -u)" -eq 0 ]; then
  runas=(--user=mysql)
  owner=mysql:mysql
fi

stop_node() {
  local node="$dir/node$1"
  if [ -S "$node/mysqld.sock" ]; then
    mariadb-admin --no-defaults --socket="$node/mysqld.sock" -uroot --connect-timeout=5 shutdown 2>/dev/null || true
  fi
  if [ -f "$node/mysqld.pid" ]; then
    local pid
    pid=$(cat "$node/mysqld.pid" 2>/dev/null || true)
    for _ in $(seq 100); do
      [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    rm -f "$node/mysqld.pid"
  fi
}

sql() { # node, statement
  mariadb --no-defaults --socket="$dir/node$1/mysqld.sock" -uroot --batch --skip-column-names -e "$2" 2>/dev/null
}

# The position (uuid:seqno) a killed node's data reached. Galera marks it unknown while a node
# runs, and a node that does not know it asks for a whole copy (rsync, seconds); with it, the
# others send only what it missed.
recovered_position() { # node, cluster address
  local node="$dir/node$1"
  rm -f "$node/recover.log"
  mariadbd --no-defaults --datadir="$node/data" --socket="$node/recover.sock" "${runas[@]}" \
    --pid-file="$node/recover.pid" --log-error="$node/recover.log" --skip-networking \
    --innodb-buffer-pool-size=64M --binlog-format=ROW --wsrep-on=ON --wsrep-provider="$provider" \
    --wsrep-cluster-address="gcomm://$2" --wsrep-recover >/dev/null 2>&1 || true
  { sed -n 's/.*WSREP: Recovered position: \([0-9a-f-]*:[0-9-]*\).*/\1/p' "$node/recover.log" | tail -n 1; } \
    2>/dev/null || true
}

# Starts node N on its folder and ports; `new` starts a new cluster instead of joining one, and
# `rejoin` a node that was killed.
launch() {
  local n=$1 how=${2:-join} node="$dir/node$1"
  read -r -a p <"$node/ports" # sql gcomm ist sst
  local all
  all=$(cat "$dir"/node*/ports | awk '{printf "%s127.0.0.1:%s", (NR>1?",":""), $2}')
  local extra=()
  [ "$how" = new ] && extra=(--wsrep-new-cluster)
  if [ "$how" = rejoin ]; then
    local position
    position=$(recovered_position "$n" "$all")
    if [ -n "$position" ]; then
      extra=(--wsrep-start-position="$position")
    fi
  fi
  # Short failure-detection times: a killed node leaves the cluster in seconds, not half a minute.
  local options="gmcast.listen_addr=tcp://127.0.0.1:${p[1]};ist.recv_addr=127.0.0.1:${p[2]};gcache.size=32M"
  options+=";evs.keepalive_period=PT0.5S;evs.inactive_check_period=PT0.5S;evs.suspect_timeout=PT2S"
  options+=";evs.inactive_timeout=PT3S;evs.install_timeout=PT3S"
  mariadbd --no-defaults --datadir="$node/data" --socket="$node/mysqld.sock" --port="${p[0]}" \
    --bind-address=127.0.0.1 "${runas[@]}" --pid-file="$node/mysqld.pid" --log-error="$node/error.log" \
    --skip-name-resolve --innodb-buffer-pool-size=64M --max-connections=300 \
    --innodb-flush-log-at-trx-commit=2 --binlog-format=ROW --innodb-autoinc-lock-mode=2 \
    --default-storage-engine=InnoDB --wsrep-on=ON --wsrep-provider="$provider" \
    --wsrep-cluster-name=orvanth_test --wsrep-cluster-address="gcomm://$all" \
    --wsrep-node-name="node$n" --wsrep-node-address="127.0.0.1:${p[1]}" \
    --wsrep-node-incoming-address="127.0.0.1:${p[0]}" \
    --wsrep-provider-options="$options" --wsrep-sst-method=rsync \
    --wsrep-sst-receive-address="127.0.0.1:${p[3]}" "${extra[@]}" >/dev/null 2>&1 &
  # A joining node copies the data of a donor before it answers.
  for _ in $(seq 1200); do
    if [ "$(sql "$n" "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'wsrep_local_state_comment'" || true)" = Synced ]; then
      echo "${p[0]}" >"$node/port"
      echo "Galera node $n synced on 127.0.0.1:${p[0]}"
      return 0
    fi
    sleep 0.1
  done
  echo "Galera node $n did not sync; see $node/error.log" >&2
  tail -n 40 "$node/error.log" >&2 || true
  return 1
}

case "$cmd" in
start)
  bash "$root/scripts/deps.sh" galera
  if [ -e "$dir" ] && [ ! -f "$marker" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    echo "$dir is not empty and was not made by $0; refusing to wipe it" >&2
    exit 2
  fi
  for n in 3 2 1; do stop_node "$n"; done
  rm -rf "$dir"
  mkdir -p "$dir"
  # The `mysql` user must reach its folders: under a folder it may not enter (a home folder of
  # mode 700, say) the nodes live in one of their own under /var/tmp, which DIR then points to.
  if [ -n "$owner" ] && ! runuser -u mysql -- test -x "$dir"; then
    rmdir "$dir"
    real=$(mktemp -d /var/tmp/orvanth-galera.XXXXXX)
    chmod 755 "$real"
    ln -s "$real" "$dir"
    dir=$real
    marker="$dir/.orvanth-galera"
  fi
  touch "$marker"
  # Twelve distinct free ports, taken at once so that none is handed out twice.
  read -r -a free < <(/usr/bin/python3 -c '
import socket
ss = [socket.socket() for _ in range(12)]
for s in ss: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in ss))')
  for n in 1 2 3; do
    mkdir -p "$dir/node$n/data"
    i=$(((n - 1) * 4))
    echo "${free[*]:$i:4}" >"$dir/node$n/ports"
  done
  # Joining nodes get their data from the donor; only the first one needs system tables.
  mariadb-install-db --no-defaults --datadir="$dir/node1/data" "${runas[@]}" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
  [ -n "$owner" ] && chown -R "$owner" "$dir"
  launch 1 new
  launch 2
  launch 3
  sql 1 "CREATE DATABASE orvanth DEFAULT CHARACTER SET latin2 COLLATE latin2_hungarian_ci"
  mariadb --no-defaults --socket="$dir/node1/mysqld.sock" -uroot --default-character-set=utf8mb4 orvanth \
    <"$root/sql/schema.sql"
  for n in 1 2 3; do cat "$dir/node$n/port"; done | paste -sd' ' >"$dir/ports"
  echo "Galera cluster of $(sql 1 "SHOW STATUS LIKE 'wsrep_cluster_size'" | cut -f2) nodes ready in $dir"
  ;;
restart)
  n=${3:?node number}
  [ -f "$marker" ] && [ -f "$dir/node$n/ports" ] || { echo "$dir holds no node $n made by $0" >&2; exit 2; }
  stop_node "$n"
  # A node that was killed rejoins from the others' state, from where its own data stopped.
  launch "$n" rejoin
  ;;
stop)
  for n in 3 2 1; do stop_node "$n"; done
  echo "Galera cluster stopped ($dir)"
  ;;
*)
  echo "usage: $0 start|stop DIR, or $0 restart DIR N" >&2
  exit 2
  ;;
esac
