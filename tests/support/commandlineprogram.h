#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TestDatabase;

// The built program run in its command-line modes, as a scheduled job runs it.
struct ProgramRun
{
    int exitCode = -1; // -1 when it did not start, crashed or did not end in time
    QByteArray out;
    QString err;
};

// Runs `program` with a settings file of its own under `configHome` and no window system,
// `input` on its standard input (which ends there). A `fileSizeLimit` of 0 or more keeps its
// files from growing beyond that many bytes (a full disk).
ProgramRun RunCommandLineProgram(const QString &program, const QString &configHome, const QStringList &arguments,
                                 const QByteArray &input = {}, qint64 fileSizeLimit = -1);

// A settings file under `configHome` whose ConStr2 reaches `db` and ConStr3 the same database on
// `deadPort`, where nothing listens.
void WriteCommandLineProfiles(const QString &configHome, const TestDatabase &db, const QString &deadPort);
