#include "commandlineprogram.h"

#include "config/conprofile.h"
#include "config/inifile.h"
#include "db/profileparams.h"
#include "testdatabase.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

ProgramRun RunCommandLineProgram(const QString &program, const QString &configHome, const QStringList &arguments,
                                 const QByteArray &input, qint64 fileSizeLimit)
{
    QProcess process;
    if (fileSizeLimit >= 0)
        process.setChildProcessModifier([fileSizeLimit] { FileSizeLimit::applyInChild(fileSizeLimit); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, configHome);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void WriteCommandLineProfiles(const QString &configHome, const TestDatabase &db, const QString &deadPort)
{
    const ConnectionParams params = db.params();
    ConnectionProfile reachable{params.database, params.host,     QString::number(params.port),
                                params.user,     params.password, u"Teszt"_s};
    ConnectionProfile unreachable = reachable;
    unreachable.port = deadPort;
    QVERIFY(QDir(configHome).mkpath(u"OrvantH"_s));
    IniFile ini(configHome + u"/OrvantH/OrvantH.ini"_s);
    ini.writeString(ConnectionProfileSection(), ConnectionProfileKey(2), EncodeConStr(reachable.toText(true)));
    ini.writeString(ConnectionProfileSection(), ConnectionProfileKey(3), EncodeConStr(unreachable.toText(true)));
}
