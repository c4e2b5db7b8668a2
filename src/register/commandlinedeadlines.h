#pragma once

#include "backup/commandlinebackup.h"

#include <QString>

class QTextStream;

// `orvanth --deadlines N [DAYS]`, for a scheduled job: the open resolutions of profile ConStr<N>
// whose deadline is before the server's date + DAYS (0 when not given: the overdue ones), one
// line each on `out`: number, deadline (yyyy-mm-dd), responsible persons, subject, separated by
// tabs. The log-in rule and the exit codes are the backup's: 0 listed (also when nothing is due),
// 1 the server failed, 2 a wrong profile number or DAYS, 3 the log-in was refused.
int RunCommandLineDeadlines(const QString &settingsPath, const QString &profileNumber, const QString &days,
                            const BackupLogin &login, QTextStream &out, QTextStream &messages);

// A field of a tab-separated line: tabs and line breaks become single spaces, so that a
// responsible person written on two lines cannot start a line of its own.
QString TabSeparatedField(const QString &text);
