#pragma once

#include "commandlinebackup.h"
#include "config/conprofile.h"

#include <QString>
#include <optional>

class Connection;
class QTextStream;

// What every command-line mode does before its work: find the numbered profile of the settings
// file, and, when the database asks its users to log in, take an administrator's log-in.

// The profile ConStr<profileNumber>; nullopt, told on `messages`, when the number is not one or
// the settings file has no such profile.
std::optional<ConnectionProfile> FindCommandLineProfile(const QString &settingsPath, const QString &profileNumber,
                                                        QTextStream &messages);

// Why the log-in does not allow the work, for standard error; empty when it does. `work` names
// the work in the dative ("mentéshez"). The check is the log-in window's own. Throws DbError.
QString CommandLineLoginProblem(Connection &con, const BackupLogin &login, const QString &work);
