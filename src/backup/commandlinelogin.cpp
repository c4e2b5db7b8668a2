#include "commandlinelogin.h"

#include "config/inifile.h"
#include "db/connection.h"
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

QString CommandLineLoginProblem(Connection &con, const BackupLogin &login, const QString &work)
{
    if (!ReadSettingsRow(con).loginRequired())
        return {};
    if (login.user.isEmpty())
        return u"Az adatbázis belépést kér: a %1 adja meg egy rendszergazda nevét (--user NÉV), "
               "a jelszavát a program a standard bemenetről olvassa."_s.arg(work);
    const QString password = login.password ? login.password() : QString();
    const auto user = CheckCredentials(con, ReadLoginRows(con), login.user, password);
    if (!user)
        return u"Érvénytelen felhasználó, vagy jelszó"_s;
    if (!user->adminRight)
        return u"A %1 rendszergazdai jog kell, %2 nem rendszergazda."_s.arg(work, login.user);
    return {};
}
