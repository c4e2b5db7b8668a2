#include "commandlinebackup.h"

#include "backupfile.h"
#include "commandlinelogin.h"
#include "config/conprofile.h"
#include "config/inifile.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/profileparams.h"
#include "db/settingsrow.h"
#include "users/userrows.h"

#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

CommandLineBackupExit RunCommandLineBackup(const QString &settingsPath, const QString &profileNumber,
                                           const QString &file, const BackupLogin &login,
                                           QTextStream &messages)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != u"sql"_s && suffix != u"zip"_s) {
        messages << u"A mentés neve .sql vagy .zip végű legyen: "_s << file << Qt::endl;
        return BackupRefused;
    }
    const int exitCode = RunOnProfileDatabase(
        settingsPath, profileNumber, login, u"mentéshez"_s, CommandLineRight::Administrator, messages,
        [&](Connection &con) {
            try {
                WriteBackupFile(con, file, {}, [&messages](const QString &table, qint64 rows) {
                    messages << table << u": "_s << rows << u" sor"_s << Qt::endl;
                });
            } catch (const ArchiveError &error) {
                messages << u"Hiba az archiválás közben: "_s << error.message() << Qt::endl;
                if (!error.scriptPath().isEmpty())
                    messages << u"A mentés tömörítetlenül: "_s << error.scriptPath() << Qt::endl;
                return int(BackupFailed);
            }
            return int(BackupWritten);
        });
    if (exitCode != BackupWritten)
        return CommandLineBackupExit(exitCode);
    messages << u"A mentés elkészült: "_s << QFileInfo(file).absoluteFilePath() << Qt::endl;
    return BackupWritten;
}
