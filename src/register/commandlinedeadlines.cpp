#include "commandlinedeadlines.h"

#include "backup/commandlinelogin.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/profileparams.h"
#include "deadlines.h"

#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace commandlinedeadlines {

// A hundred years ahead is every deadline a register holds.
constexpr int MaxDays = 36600;

} // namespace commandlinedeadlines

QString TabSeparatedField(const QString &text)
{
    static const QRegularExpression breaks(u"[\\t\\r\\n\\x{2028}\\x{2029}\\v\\f]+"_s);
    return QString(text).replace(breaks, u" "_s).trimmed();
}

int RunCommandLineDeadlines(const QString &settingsPath, const QString &profileNumber, const QString &days,
                            const BackupLogin &login, QTextStream &out, QTextStream &messages)
{
    int dayCount = 0;
    if (!days.isEmpty()) {
        bool isNumber = false;
        dayCount = days.toInt(&isNumber);
        if (!isNumber || dayCount < 0 || dayCount > commandlinedeadlines::MaxDays) {
            messages << u"A napok száma 0 és %1 közötti egész szám legyen, nem \"%2\"."_s
                            .arg(commandlinedeadlines::MaxDays)
                            .arg(days)
                     << Qt::endl;
            return BackupRefused;
        }
    }
    return RunOnProfileDatabase(settingsPath, profileNumber, login, u"listához"_s, CommandLineRight::Administrator,
                                messages, [&](Connection &con) {
                                    for (const DeadlineRow &row : Deadlines(con).dueBefore(dayCount)) {
                                        out << TabSeparatedField(row.number) << u'\t'
                                            << row.deadline.toString(u"yyyy-MM-dd"_s) << u'\t'
                                            << TabSeparatedField(row.responsible) << u'\t'
                                            << TabSeparatedField(row.subject) << u'\n';
                                    }
                                    out.flush();
                                    return int(BackupWritten);
                                });
}
