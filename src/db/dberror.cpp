#include "dberror.h"

#include <errmsg.h>

using namespace Qt::StringLiterals;

DbError::DbError(QString message, unsigned number) : AppError(std::move(message)), m_number(number) {}

bool DbError::isConnectionLost(unsigned number)
{
    return number == CR_SERVER_GONE_ERROR || number == CR_SERVER_LOST;
}

bool DbError::isConflict(unsigned number)
{
    // A Galera node that aborts a local transaction for a replicated change while one of the
    // transaction's triggers runs reports "Unknown trigger has an error in its body: 'Query was
    // empty'" (ER_ERROR_IN_UNKNOWN_TRIGGER_BODY) instead of the deadlock; it too rolled it back.
    // Where the trigger itself is broken, a new run fails the same way, and harms nothing.
    return number == 1213 /* ER_LOCK_DEADLOCK */ || number == 1711;
}

QString DbError::duplicateKey() const
{
    // "Duplicate entry '2025-1-1' for key 'uq_iktato_szam'" (MySQL 8 writes 'iktato.uq_iktato_szam').
    if (m_number != 1062) // ER_DUP_ENTRY
        return {};
    const QString &m = message();
    const qsizetype end = m.lastIndexOf(u'\'');
    const qsizetype start = end > 0 ? m.lastIndexOf(u'\'', end - 1) : -1;
    if (start < 0)
        return {};
    const QString key = m.mid(start + 1, end - start - 1);
    return key.mid(key.lastIndexOf(u'.') + 1);
}

bool DbError::isConnectionFailure() const
{
    return isConnectionLost() || m_number == CR_CONNECTION_ERROR || m_number == CR_CONN_HOST_ERROR ||
           m_number == CR_UNKNOWN_HOST;
}

QString DbError::userText() const
{
    if (!isConnectionFailure())
        return message();
    return u"Nincs kapcsolat az adatbázis-kiszolgálóval: a kapcsolat megszakadt, vagy a kiszolgáló nem "
           "érhető el. A program a következő műveletnél újra kapcsolódik.\n("_s +
           message() + u')';
}
