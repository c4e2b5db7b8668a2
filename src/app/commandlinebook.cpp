#include "app/commandlinebook.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/profileparams.h"
#include "output/qrkonyv.h"
#include "output/reportoutput.h"
#include "backup/commandlinelogin.h"

#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

int RunCommandLineBook(const QString &settingsPath, const QString &profileNumber, const QString &year,
                       const QString &file, const BackupLogin &login, QTextStream &messages)
{
    bool isNumber = false;
    const int yearNumber = year.toInt(&isNumber);
    if (!isNumber || yearNumber < YearBookFirstYear || yearNumber > YearBookLastYear) {
        messages << u"Az év négyjegyű szám legyen, nem \"%1\"."_s.arg(year) << Qt::endl;
        return BackupRefused;
    }
    if (QFileInfo(file).suffix().toLower() != u"pdf"_s) {
        messages << u"A könyv neve .pdf végű legyen: "_s << file << Qt::endl;
        return BackupRefused;
    }
    // The book only reads: any user of the database may make it, as any may print it in the program.
    const int exitCode = RunOnProfileDatabase(settingsPath, profileNumber, login, u"könyvhöz"_s,
                                              CommandLineRight::AnyUser, messages, [&](Connection &con) {
                                                  try {
                                                      WriteYearBookPdf(con, yearNumber, file);
                                                  } catch (const ReportError &error) {
                                                      messages << u"Hiba: "_s << error.message() << Qt::endl;
                                                      return int(BackupFailed);
                                                  }
                                                  return int(BackupWritten);
                                              });
    if (exitCode != BackupWritten)
        return exitCode;
    messages << u"A könyv elkészült: "_s << QFileInfo(file).absoluteFilePath() << Qt::endl;
    return BackupWritten;
}
