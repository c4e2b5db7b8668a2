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
    return RunOnProfileDatabase(settingsPath, profileNumber, login, u"bővítéshez"_s, CommandLineRight::Administrator,
                                messages, [&messages](Connection &con) {
                                    const UpgradeResult result = UpgradeDatabase(con);
                                    if (!result.ok) {
                                        messages << result.error << Qt::endl;
                                        return int(BackupFailed);
                                    }
                                    if (result.added.isEmpty())
                                        messages << u"Az adatbázis már bővített, nem változott semmi."_s << Qt::endl;
                                    for (const QString &name : result.added)
                                        messages << u"Hozzáadva: "_s << name << Qt::endl;
                                    return int(BackupWritten);
                                });
}
