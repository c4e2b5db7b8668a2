#pragma once

#include "commandlinebackup.h"
#include "config/conprofile.h"

#include <QString>
#include <functional>
#include <optional>

class Connection;
class QTextStream;

// What every command-line mode does before its work: find the numbered profile of the settings
// file, and, when the database asks its users to log in, take an administrator's log-in.

// The profile ConStr<profileNumber>; nullopt, told on `messages`, when the number is not one or
// the settings file has no such profile.
std::optional<ConnectionProfile> FindCommandLineProfile(const QString &settingsPath, const QString &profileNumber,
                                                        QTextStream &messages);

// Who may do a command-line work on a database that asks its users to log in.
enum class CommandLineRight { Administrator, AnyUser };

// Why the log-in does not allow the work, for standard error; empty when it does. `work` names
// the work in the dative ("mentéshez"). The check is the log-in window's own. Throws DbError.
QString CommandLineLoginProblem(Connection &con, const BackupLogin &login, const QString &work,
                                CommandLineRight right = CommandLineRight::Administrator);

// What every mode does around its work: finds the profile, opens its database, checks the log-in
// and runs `work` on the connection. The backup's exit codes: 2 for a wrong profile number, 3 for
// a refused log-in, 1 for a failed server (told as "Hiba: ..."); else what `work` returns.
int RunOnProfileDatabase(const QString &settingsPath, const QString &profileNumber, const BackupLogin &login,
                         const QString &work, CommandLineRight right, QTextStream &messages,
                         const std::function<int(Connection &con)> &run);
