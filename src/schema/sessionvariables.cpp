#include "sessionvariables.h"

#include "db/connection.h"
#include "db/dberror.h"

using namespace Qt::StringLiterals;

void SetHistoryUser(Connection &con, int userId)
{
    const QString prefix = u"SET @orvanth_felhkod = "_s;
    const QString sql = prefix + (userId > 0 ? QString::number(userId) : u"NULL"_s);
    // Kept with the connection's parameters: every new session of this line sets it again, and
    // so does every line opened with a copy of them (the console writes through one of its own).
    ConnectionParams params = con.params();
    params.sessionStatements.removeIf(
        [&prefix](const QString &statement) { return statement.startsWith(prefix); });
    params.sessionStatements.append(sql);
    con.setParams(params);
    con.exec(sql);
}

HistoryPause::HistoryPause(Connection &con) : m_con(con)
{
    m_con.exec(u"SET @orvanth_restore = 1"_s);
}

HistoryPause::~HistoryPause()
{
    // A broken line took the variable with its session; nothing is left to clear then.
    try {
        m_con.exec(u"SET @orvanth_restore = NULL"_s);
    } catch (const DbError &) {
    }
}
