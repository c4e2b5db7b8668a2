#include "executionnotes.h"

#include "common/sqltext.h"
#include "db/connection.h"
#include "db/resultset.h"

using namespace Qt::StringLiterals;

QList<ExecutionNote> ReadExecutionNotes(Connection &con, int recordId)
{
    const ResultSet rs = con.query(u"SELECT vegrehajtas, iktato, datum, szoveg, felhkod FROM iktato_vegrehajtas "
                                   "WHERE iktato = %1 ORDER BY datum, vegrehajtas"_s.arg(recordId));
    QList<ExecutionNote> notes;
    for (int row = 0; row < rs.rowCount(); ++row)
        notes.append({rs.value(row, 0).toLongLong(), rs.value(row, 1).toInt(), rs.value(row, 2).toDate(),
                      rs.text(row, 3), rs.value(row, 4)});
    return notes;
}

qint64 AddExecutionNote(Connection &con, int recordId, QDate date, const QString &text, const QVariant &userId)
{
    if (text.trimmed().isEmpty() || !date.isValid())
        return 0;
    con.exec(u"INSERT INTO iktato_vegrehajtas (iktato, datum, szoveg, felhkod) VALUES (%1, %2, %3, %4)"_s
                 .arg(recordId)
                 .arg(SqlDate(date), SqlQuoted(text), userId.isNull() ? u"@orvanth_felhkod"_s : QString::number(userId.toInt())));
    return qint64(con.lastInsertId());
}

bool ExecutionNotesAvailable(Connection &con)
{
    return con.query(u"SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = 'iktato_vegrehajtas'"_s)
               .rowCount() > 0;
}
