#include "connection.h"

#include "common/cp1250.h"
#include "dberror.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <errmsg.h>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace {

FieldInfo::Kind kindOf(const MYSQL_FIELD &f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: return FieldInfo::Kind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return FieldInfo::Kind::Float;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return FieldInfo::Kind::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return FieldInfo::Kind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return FieldInfo::Kind::DateTime;
    case MYSQL_TYPE_TIME: return FieldInfo::Kind::Time;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET: return f.charsetnr == 63 ? FieldInfo::Kind::Binary : FieldInfo::Kind::Text;
    default: return FieldInfo::Kind::Other;
    }
}

} // namespace

void PauseAfterConflict(int attempt)
{
    // The two sides of a conflict would meet again if both tried again at once: a pause that
    // grows a little and differs between workstations lets one of them through first.
    const int ceiling = 5 * std::min(attempt, 8);
    QThread::msleep(1 + QRandomGenerator::global()->bounded(ceiling));
}

Connection::Connection() = default;

Connection::Connection(ConnectionParams params) : m_params(std::move(params)) {}

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    close();
    connectHandle();
}

void Connection::close()
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    m_broken = false;
    m_inTransaction = false;
    m_transactionLost = false;
}

QList<ServerAddress> ServerList(const QString &hosts, int defaultPort)
{
    // No host at all is the client library's default server, as it always was.
    if (hosts.trimmed().isEmpty())
        return {ServerAddress{hosts, defaultPort}};
    QList<ServerAddress> servers;
    for (const QString &item : hosts.split(u',')) {
        const QString entry = item.trimmed();
        ServerAddress server{entry, defaultPort};
        bool hasPort = false;
        QString port;
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.indexOf(u']');
            if (close > 0) {
                server.host = entry.mid(1, close - 1);
                const QString rest = entry.mid(close + 1);
                hasPort = rest.startsWith(u':');
                port = rest.mid(1).trimmed();
                if (!hasPort && !rest.isEmpty())
                    server.host.clear();
            }
        } else if (entry.count(u':') == 1) { // more colons: a bare IPv6 address
            hasPort = true;
            server.host = entry.section(u':', 0, 0).trimmed();
            port = entry.section(u':', 1).trimmed();
        }
        if (server.host.isEmpty())
            throw DbError(u"Hibás kiszolgálólista: „%1”."_s.arg(hosts));
        if (hasPort) {
            bool ok = false;
            server.port = port.toInt(&ok);
            if (!ok || port.isEmpty() || !port.front().isDigit() || server.port < 1 || server.port > 65535)
                throw DbError(u"A(z) '%1' nem érvényes portszám (%2)."_s.arg(port, entry));
        }
        servers.append(server);
    }
    return servers;
}

MYSQL *Connection::connectTo(const ServerAddress &server)
{
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        throw DbError(u"Nincs elég memória az adatbázis-kapcsolathoz."_s);
    const unsigned timeout = 30;
    // The profile names a host and a port: talk TCP even to "localhost", as the other
    // workstations of the installation do.
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    const my_bool noReconnect = 0;
    mysql_options(m, MYSQL_OPT_COMPRESS, nullptr);
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(m, MYSQL_OPT_RECONNECT, &noReconnect);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "latin2");

    const QByteArray host = ToCp1250(server.host);
    const QByteArray user = ToCp1250(m_params.user);
    const QByteArray password = ToCp1250(m_params.password);
    const QByteArray database = ToCp1250(m_params.database);
    if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), unsigned(server.port),
                            nullptr, CLIENT_MULTI_RESULTS)) {
        DbError error(FromCp1250(mysql_error(m)), mysql_errno(m));
        mysql_close(m);
        throw error;
    }
    return m;
}

namespace connectionsession {

// Whether a server that took the connection also takes queries. A server that is no cluster node
// (wsrep_on OFF, or no such variable) is ready.
bool nodeReady(MYSQL *m)
{
    static const char ready[] = "SELECT VARIABLE_NAME, VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                "WHERE VARIABLE_NAME = 'WSREP_READY' AND EXISTS (SELECT 1 FROM "
                                "information_schema.GLOBAL_VARIABLES WHERE VARIABLE_NAME = 'WSREP_ON' "
                                "AND VARIABLE_VALUE = 'ON')";
    MYSQL_RES *res = mysql_real_query(m, ready, sizeof ready - 1) == 0 ? mysql_store_result(m) : nullptr;
    MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
    const bool notReady = row && row[1] && qstrcmp(row[1], "ON") != 0;
    if (res)
        mysql_free_result(res);
    return !notReady;
}

// The statements every session starts with; false when one failed (the handle tells why).
bool start(MYSQL *m, const ConnectionParams &params, bool cluster)
{
    // The character set option alone gives latin2_general_ci; the register sorts and compares
    // the Hungarian way. Quoting relies on backslash escapes, so a server mode that turns them
    // off is switched back for this session.
    for (const char *sql :
         {"SET NAMES 'latin2' COLLATE 'latin2_hungarian_ci'",
          "SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')"}) {
        if (mysql_real_query(m, sql, qstrlen(sql)) != 0)
            return false;
    }
    for (const QString &statement : params.sessionStatements) {
        const QByteArray sql = ToCp1250(statement);
        if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
            return false;
    }
    // On a cluster a node applies what the others committed a moment after they did: reads wait
    // until it has, so that after a move to another node the clerk sees what was just saved.
    // A server without the setting (not a cluster) is left as it is.
    if (cluster) {
        static const char causal[] = "SET SESSION wsrep_sync_wait = 1";
        if (mysql_real_query(m, causal, sizeof causal - 1) != 0 && DbError::isConnectionLost(mysql_errno(m)))
            return false;
    }
    return true;
}

} // namespace connectionsession

void Connection::connectHandle(bool nextServer)
{
    const QList<ServerAddress> servers = ServerList(m_params.host, m_params.port);
    const int count = int(servers.size());
    const int first = nextServer ? (m_serverIndex + 1) % count : 0;
    MYSQL *m = nullptr;
    QStringList failures;
    unsigned lastNumber = 0;
    for (int i = 0; i < count && !m; ++i) {
        const int index = (first + i) % count;
        const ServerAddress &server = servers.at(index);
        try {
            m = connectTo(server);
            // A cluster node cut off from the others takes the connection but no query; with
            // another server to go to, it counts as not answering.
            if (count > 1 && !connectionsession::nodeReady(m)) {
                mysql_close(m);
                m = nullptr;
                throw DbError(u"a kiszolgáló nem kész a kérések fogadására (wsrep_ready)"_s);
            }
            m_serverIndex = index;
        } catch (const DbError &e) {
            if (count == 1)
                throw;
            failures.append(u"%1:%2: %3"_s.arg(server.host).arg(server.port).arg(e.message()));
            lastNumber = e.number();
        }
    }
    if (!m)
        throw DbError(u"Egyik kiszolgáló sem érhető el.\n"_s + failures.join(u'\n'), lastNumber);
    m_mysql = m;
    m_broken = false;
    m_inTransaction = false;
    if (!connectionsession::start(m_mysql, m_params, count > 1))
        fail();
}

QString Connection::currentServer() const
{
    if (!m_mysql)
        return {};
    const QList<ServerAddress> servers = ServerList(m_params.host, m_params.port);
    const ServerAddress &server = servers.at(std::min<int>(m_serverIndex, int(servers.size()) - 1));
    // In the form a host field takes back.
    const QString host = server.host.contains(u':') ? u'[' + server.host + u']' : server.host;
    return u"%1:%2"_s.arg(host).arg(server.port);
}

void Connection::ensureOpen()
{
    if (m_broken) {
        if (m_mysql) {
            mysql_close(m_mysql);
            m_mysql = nullptr;
        }
        // When the server cannot be reached yet, the line stays broken and the next use tries
        // again: a short outage must not end the connection for the rest of the session.
        connectHandle(true);
        ++m_reconnects;
        if (m_onReconnect)
            m_onReconnect();
    }
    if (!m_mysql)
        throw DbError(u"Nincs kapcsolat az adatbázissal."_s, CR_SERVER_GONE_ERROR);
}

void Connection::fail()
{
    const unsigned number = mysql_errno(m_mysql);
    DbError error(FromCp1250(mysql_error(m_mysql)), number);
    if (DbError::isConnectionLost(number)) {
        m_broken = true;
        // The server rolls back what the broken line left open.
        m_transactionLost = m_inTransaction;
        m_inTransaction = false;
    }
    throw error;
}

QByteArray Connection::encodeSql(const QString &sql)
{
    QString bad;
    QByteArray bytes = ToCp1250(sql, &bad);
    if (!bad.isEmpty())
        throw DbError(u"A következő karakterek nem tárolhatók az adatbázisban: "_s + bad);
    return bytes;
}

void Connection::requireStorable(const QString &text)
{
    encodeSql(text);
}

bool Connection::sendsOwnTransaction(QByteArrayView sql) const
{
    const unsigned status = m_mysql->server_status;
    if (m_inTransaction || (status & SERVER_STATUS_IN_TRANS) || !(status & SERVER_STATUS_AUTOCOMMIT))
        return false;
    const QByteArray word = firstWord(sql);
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

void Connection::run(const QByteArray &sql)
{
    ensureOpen();
    // A change sent on its own commits on its own. When the server refuses it for a conflict
    // (on a cluster: another node changed the same rows first) it rolled all of it back, the
    // history its triggers wrote included, so sending it again cannot do it twice.
    const bool mayRepeat = sendsOwnTransaction(sql);
    for (int attempt = 1;; ++attempt) {
        if (m_beforeSend)
            m_beforeSend(sql);
        if (mysql_real_query(m_mysql, sql.constData(), sql.size()) == 0)
            return;
        if (!mayRepeat || !DbError::isConflict(mysql_errno(m_mysql)) || attempt >= ConflictAttempts)
            break;
        PauseAfterConflict(attempt);
    }
    const unsigned number = mysql_errno(m_mysql);
    // A lost connection is taken up again only for reads outside a transaction: a write may
    // have reached the server before the line broke, and must not run twice.
    if (DbError::isConnectionLost(number) && !m_inTransaction && isReadStatement(sql)) {
        m_broken = true;
        ensureOpen();
        if (mysql_real_query(m_mysql, sql.constData(), sql.size()) == 0)
            return;
    }
    fail();
}

void Connection::exec(const QString &sql)
{
    execRaw(encodeSql(sql));
}

void Connection::execRaw(const QByteArray &sql)
{
    run(sql);
    // Drain whatever the statement returned, including further results of a procedure call.
    do {
        if (MYSQL_RES *res = mysql_store_result(m_mysql))
            mysql_free_result(res);
        else if (mysql_field_count(m_mysql) != 0)
            fail();
        m_affectedRows = mysql_affected_rows(m_mysql);
        m_lastInsertId = mysql_insert_id(m_mysql);
    } while (mysql_more_results(m_mysql) && mysql_next_result(m_mysql) == 0);
    if (mysql_errno(m_mysql))
        fail();
}

void Connection::readFields(MYSQL_RES *res, ResultSet &into) const
{
    const unsigned count = mysql_num_fields(res);
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    QList<FieldInfo> infos;
    infos.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD &f = fields[i];
        FieldInfo info;
        info.name = FromCp1250(QByteArrayView(f.name, f.name_length));
        info.table = FromCp1250(QByteArrayView(f.table, f.table_length));
        info.orgTable = FromCp1250(QByteArrayView(f.org_table, f.org_table_length));
        info.kind = kindOf(f);
        info.mysqlType = int(f.type);
        info.flags = f.flags;
        info.length = f.length;
        info.decimals = f.decimals;
        infos.append(info);
    }
    into.setFields(std::move(infos));
}

ResultSet Connection::query(const QString &sql)
{
    return queryRaw(encodeSql(sql));
}

ResultSet Connection::queryRaw(const QByteArray &sql)
{
    ResultSet result;
    fetch(sql, result, [&result](const char *const *cells, const unsigned long *lengths) {
        result.appendRow(cells, lengths);
        return true;
    });
    result.squeeze();
    return result;
}

ResultSet Connection::forEachRow(const QString &sql, const RowCallback &callback)
{
    ResultSet header;
    fetch(encodeSql(sql), header, [&](const char *const *cells, const unsigned long *lengths) {
        return callback(header, cells, lengths);
    });
    return header;
}

void Connection::fetch(const QByteArray &sql, ResultSet &header, const RowSink &onRow)
{
    run(sql);
    // Rows are streamed from the socket straight into the caller's storage: a large register
    // is never held twice.
    MYSQL_RES *res = mysql_use_result(m_mysql);
    if (!res) {
        if (mysql_field_count(m_mysql) != 0)
            fail();
        m_affectedRows = mysql_affected_rows(m_mysql);
        m_lastInsertId = mysql_insert_id(m_mysql);
    } else {
        struct Free
        {
            MYSQL_RES *res;
            ~Free() { mysql_free_result(res); }
        } guard{res};
        readFields(res, header);
        bool wanted = true;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            if (wanted)
                wanted = onRow(row, mysql_fetch_lengths(res));
        }
        if (mysql_errno(m_mysql))
            fail();
        m_affectedRows = mysql_affected_rows(m_mysql);
    }
    while (mysql_more_results(m_mysql) && mysql_next_result(m_mysql) == 0) {
        if (MYSQL_RES *more = mysql_store_result(m_mysql))
            mysql_free_result(more);
    }
    if (mysql_errno(m_mysql))
        fail();
}

bool Connection::hasOpenTransaction() const
{
    return m_mysql && !m_broken && (m_mysql->server_status & SERVER_STATUS_IN_TRANS) != 0;
}

unsigned long Connection::threadId() const
{
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

QStringList Connection::tableNames()
{
    const ResultSet rs = query(u"SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"_s);
    QStringList names;
    for (int r = 0; r < rs.rowCount(); ++r)
        names.append(rs.text(r, 0));
    return names;
}

void Connection::begin(bool consistentSnapshot)
{
    const auto start = [&] {
        if (consistentSnapshot)
            exec(u"SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"_s);
        exec(consistentSnapshot ? u"START TRANSACTION WITH CONSISTENT SNAPSHOT"_s : u"START TRANSACTION"_s);
    };
    try {
        start();
    } catch (const DbError &e) {
        // A line found broken before the transaction began lost nothing: begin on a new one, so
        // that the first save after a server restart does not fail for no reason.
        if (!e.isConnectionLost())
            throw;
        start();
    }
    m_inTransaction = true;
    m_transactionLost = false;
}

void Connection::commit()
{
    if (!m_inTransaction) {
        // Sending COMMIT now would succeed on a fresh line and report the lost work as saved.
        const bool lost = m_transactionLost;
        m_transactionLost = false;
        if (lost)
            throw DbError(u"Megszakadt a kapcsolat az adatbázissal, a módosítások nem kerültek mentésre."_s);
        throw DbError(u"Nincs nyitott tranzakció."_s);
    }
    try {
        exec(u"COMMIT"_s);
    } catch (const DbError &e) {
        m_inTransaction = false;
        if (!e.isConnectionLost()) {
            try {
                exec(u"ROLLBACK"_s);
            } catch (const DbError &) {
                // The COMMIT's own error is the one worth reporting.
            }
        }
        throw;
    }
    m_inTransaction = false;
}

void Connection::rollback()
{
    m_inTransaction = false;
    m_transactionLost = false;
    if (m_mysql && !m_broken)
        exec(u"ROLLBACK"_s);
}

QByteArray Connection::firstWord(QByteArrayView sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Skip blanks, comments and opening parentheses before the first word.
    while (i < n) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(') {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '#') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf(QByteArrayView("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && ((sql[j] >= 'a' && sql[j] <= 'z') || (sql[j] >= 'A' && sql[j] <= 'Z')))
        ++j;
    return sql.sliced(i, j - i).toByteArray().toUpper();
}

bool Connection::isReadStatement(QByteArrayView sql)
{
    const QByteArray word = firstWord(sql);
    return word == "SELECT" || word == "SHOW" || word == "DESCRIBE" || word == "DESC" || word == "EXPLAIN" ||
           word == "WITH";
}
