#include "commandlinelogin.h"

#include "config/inifile.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/profileparams.h"
#include "db/settingsrow.h"
#include "users/userrows.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

std::optional<ConnectionProfile> FindCommandLineProfile(const QString &settingsPath, const QString &profileNumber,
                                                        QTextStream &messages)
{
    bool isNumber = false;
    const int number = profileNumber.toInt(&isNumber);
    if (!isNumber || number < 1 || number > kMaxConnectionProfiles) {
        messages << u"A profil száma 1 és %1 közötti egész szám legyen, nem \"%2\"."_s.arg(kMaxConnectionProfiles)
                        .arg(profileNumber)
                 << Qt::endl;
        return std::nullopt;
    }
    try {
        for (const StoredProfile &stored : ReadConnectionProfiles(IniFile(settingsPath), kMaxConnectionProfiles)) {
            if (stored.number == number)
                return stored.profile;
        }
        messages << u"Nincs %1 profil a beállítási állományban: "_s.arg(ConnectionProfileKey(number))
                 << settingsPath << Qt::endl;
    } catch (const std::exception &error) {
        messages << QString::fromUtf8(error.what()) << Qt::endl;
    }
    return std::nullopt;
}

QString CommandLineLoginProblem(Connection &con, const BackupLogin &login, const QString &work,
                                CommandLineRight right)
{
    if (!ReadSettingsRow(con).loginRequired())
        return {};
    const bool admin = right == CommandLineRight::Administrator;
    if (login.user.isEmpty())
        return u"Az adatbázis belépést kér: a %1 adja meg egy %2 nevét (--user NÉV), "
               "a jelszavát a program a standard bemenetről olvassa."_s.arg(work, admin ? u"rendszergazda"_s
                                                                                        : u"felhasználó"_s);
    const QString password = login.password ? login.password() : QString();
    const auto user = CheckCredentials(con, ReadLoginRows(con), login.user, password);
    if (!user)
        return u"Érvénytelen felhasználó, vagy jelszó"_s;
    if (admin && !user->adminRight)
        return u"A %1 rendszergazdai jog kell, %2 nem rendszergazda."_s.arg(work, login.user);
    return {};
}

int RunOnProfileDatabase(const QString &settingsPath, const QString &profileNumber, const BackupLogin &login,
                         const QString &work, CommandLineRight right, QTextStream &messages,
                         const std::function<int(Connection &con)> &run)
{
    const std::optional<ConnectionProfile> profile = FindCommandLineProfile(settingsPath, profileNumber, messages);
    if (!profile)
        return BackupRefused;
    try {
        Connection con(ProfileConnectionParams(*profile));
        con.open();
        const QString refused = CommandLineLoginProblem(con, login, work, right);
        if (!refused.isEmpty()) {
            messages << refused << Qt::endl;
            return BackupNotAllowed;
        }
        const int exitCode = run(con);
        con.close();
        return exitCode;
    } catch (const DbError &error) {
        messages << u"Hiba: "_s << error.message() << Qt::endl;
        return BackupFailed;
    }
}
