#include "app/commandlinebook.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/profileparams.h"
#include "db/settingsrow.h"
#include "output/qrkonyv.h"
#include "output/reportoutput.h"
#include "backup/commandlinelogin.h"
#include "users/userrows.h"

#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace commandlinebook {

// The years a register holds: the year column is four digits.
constexpr int FirstYear = 1000;
constexpr int LastYear = 9999;

// Why the log-in does not let the book be printed, for standard error; empty when it does.
QString LoginProblem(Connection &con, const BackupLogin &login)
{
    if (!ReadSettingsRow(con).loginRequired())
        return {};
    if (login.user.isEmpty())
        return u"Az adatbázis belépést kér: adja meg egy felhasználó nevét (--user NÉV), "
               "a jelszavát a program a standard bemenetről olvassa."_s;
    const auto user =
        CheckCredentials(con, ReadLoginRows(con), login.user, login.password ? login.password() : QString());
    if (!user)
        return u"Érvénytelen felhasználó, vagy jelszó"_s;
    return {};
}

} // namespace commandlinebook

int RunCommandLineBook(const QString &settingsPath, const QString &profileNumber, const QString &year,
                       const QString &file, const BackupLogin &login, QTextStream &messages)
{
    bool isNumber = false;
    const int yearNumber = year.toInt(&isNumber);
    if (!isNumber || yearNumber < commandlinebook::FirstYear || yearNumber > commandlinebook::LastYear) {
        messages << u"Az év négyjegyű szám legyen, nem \"%1\"."_s.arg(year) << Qt::endl;
        return BackupRefused;
    }
    if (QFileInfo(file).suffix().toLower() != u"pdf"_s) {
        messages << u"A könyv neve .pdf végű legyen: "_s << file << Qt::endl;
        return BackupRefused;
    }
    const std::optional<ConnectionProfile> profile =
        FindCommandLineProfile(settingsPath, profileNumber, messages);
    if (!profile)
        return BackupRefused;
    try {
        Connection con(ProfileConnectionParams(*profile));
        con.open();
        const QString refused = commandlinebook::LoginProblem(con, login);
        if (!refused.isEmpty()) {
            messages << refused << Qt::endl;
            return BackupNotAllowed;
        }
        WriteYearBookPdf(con, yearNumber, file);
        con.close();
    } catch (const DbError &error) {
        messages << u"Hiba: "_s << error.message() << Qt::endl;
        return BackupFailed;
    } catch (const ReportError &error) {
        messages << u"Hiba: "_s << error.message() << Qt::endl;
        return BackupFailed;
    }
    messages << u"A könyv elkészült: "_s << QFileInfo(file).absoluteFilePath() << Qt::endl;
    return BackupWritten;
}
