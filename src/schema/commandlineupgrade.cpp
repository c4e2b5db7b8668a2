#include "commandlineupgrade.h"

#include "backup/commandlinelogin.h"
#include "config/conprofile.h"
#include "config/inifile.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/profileparams.h"
#include "db/settingsrow.h"
#include "schemaupgrade.h"
#include "users/userrows.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

int RunCommandLineUpgrade(const QString &settingsPath, const QString &profileNumber, const BackupLogin &login,
                          QTextStream &messages)
{
    const std::optional<ConnectionProfile> profile = FindCommandLineProfile(settingsPath, profileNumber, messages);
    if (!profile)
        return BackupRefused;
    try {
        Connection con(ProfileConnectionParams(*profile));
        con.open();
        const QString refused = CommandLineLoginProblem(con, login, u"bővítéshez"_s);
        if (!refused.isEmpty()) {
            messages << refused << Qt::endl;
            return BackupNotAllowed;
        }
        const UpgradeResult result = UpgradeDatabase(con);
        if (!result.ok) {
            messages << result.error << Qt::endl;
            return BackupFailed;
        }
        if (result.added.isEmpty())
            messages << u"Az adatbázis már bővített, nem változott semmi."_s << Qt::endl;
        for (const QString &name : result.added)
            messages << u"Hozzáadva: "_s << name << Qt::endl;
    } catch (const DbError &error) {
        messages << u"Hiba: "_s << error.message() << Qt::endl;
        return BackupFailed;
    }
    return BackupWritten;
}
