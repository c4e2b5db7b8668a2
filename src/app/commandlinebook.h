#pragma once

#include "backup/commandlinebackup.h"

#include <QString>

class QTextStream;

// `orvanth --book N YEAR FILE.pdf`: writes the year's book of the database of profile ConStr<N>
// as an archival PDF, without a window. The log-in rule is the backup's, except that any user of
// the database may print the book (as in the program), not only an administrator. Exit codes as
// the backup's: 0 written, 1 the server or the file failed, 2 a wrong profile number, year or file
// name (nothing was tried), 3 the database asks for a log-in and none was given or it was wrong.
int RunCommandLineBook(const QString &settingsPath, const QString &profileNumber, const QString &year,
                       const QString &file, const BackupLogin &login, QTextStream &messages);
