#include "galeracluster.h"

#include "testdatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>

using namespace Qt::StringLiterals;

namespace galeracluster {

QString nodeFile(int node, const QString &name)
{
    return u"%1/node%2/%3"_s.arg(GaleraCluster::folder()).arg(node).arg(name);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

bool processGone(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace galeracluster

QString GaleraCluster::folder()
{
    return qEnvironmentVariable("ORVANTH_TEST_GALERA_DIR");
}

bool GaleraCluster::isAvailable()
{
    return !folder().isEmpty() && QFile::exists(folder() + u"/ports"_s);
}

int GaleraCluster::port(int node)
{
    return galeracluster::readFile(galeracluster::nodeFile(node, u"port"_s)).toInt();
}

QByteArray GaleraCluster::client(int node, const QByteArray &sql, const QString &database, bool *ok)
{
    bool good = false;
    QByteArray errors;
    const QByteArray printed = RunMariadbClient(galeracluster::nodeFile(node, u"mysqld.sock"_s), sql,
                                                database, "latin2", 120000, &good, &errors);
    if (ok)
        *ok = good;
    if (!good)
        qWarning("mariadb client on node %d failed: %s", node, errors.constData());
    return printed;
}

bool GaleraCluster::kill(int node)
{
    const qint64 pid = galeracluster::readFile(galeracluster::nodeFile(node, u"mysqld.pid"_s)).toLongLong();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    for (int i = 0; i < 200 && !galeracluster::processGone(pid); ++i)
        QThread::msleep(50);
    return galeracluster::processGone(pid);
}

bool GaleraCluster::restart(int node)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString script = qEnvironmentVariable("ORVANTH_GALERA_SCRIPT", SourcePath(u"scripts/galera.sh"_s));
    p.start(u"bash"_s, {script, u"restart"_s, folder(), QString::number(node)});
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool GaleraCluster::isRunning(int node)
{
    bool ok = false;
    QProcess p;
    p.start(u"mariadb-admin"_s,
            {u"--no-defaults"_s, u"--socket="_s + galeracluster::nodeFile(node, u"mysqld.sock"_s),
             u"-uroot"_s, u"--connect-timeout=2"_s, u"ping"_s});
    ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return ok;
}

GaleraDatabase::GaleraDatabase()
{
    static QAtomicInt counter;
    m_name = u"g_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    GaleraCluster::client(1,
                          "CREATE DATABASE " + m_name.toLatin1() +
                              " DEFAULT CHARACTER SET latin2 COLLATE latin2_hungarian_ci;",
                          {}, &ok);
    if (!ok)
        qFatal("cannot create database %s on the cluster", qPrintable(m_name));
    QFile schema(SourcePath(u"sql/schema.sql"_s));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    QProcess p;
    p.start(u"mariadb"_s, {u"--no-defaults"_s, u"--socket="_s + galeracluster::nodeFile(1, u"mysqld.sock"_s),
                           u"-uroot"_s, u"--default-character-set=utf8mb4"_s, m_name});
    p.waitForStarted();
    p.write(schema.readAll());
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("cannot load the schema on the cluster: %s", p.readAllStandardError().constData());
}

GaleraDatabase::~GaleraDatabase()
{
    // Through any node that still answers.
    for (int node = 1; node <= 3; ++node) {
        bool ok = false;
        GaleraCluster::client(node, "DROP DATABASE IF EXISTS " + m_name.toLatin1() + ";", {}, &ok);
        if (ok)
            break;
    }
}

ConnectionParams GaleraDatabase::params(std::initializer_list<int> nodes) const
{
    QStringList servers;
    for (int node : nodes)
        servers.append(u"127.0.0.1:%1"_s.arg(GaleraCluster::port(node)));
    ConnectionParams p;
    p.database = m_name;
    p.host = servers.join(u',');
    p.port = 3306;
    p.user = u"root"_s;
    return p;
}

QByteArray GaleraDatabase::client(int node, const QByteArray &sql) const
{
    bool ok = false;
    // Reads wait until the node has applied what the others committed before.
    const QByteArray out =
        GaleraCluster::client(node, "SET SESSION wsrep_sync_wait = 1;\n" + sql, m_name, &ok);
    if (!ok)
        QTest::qFail(
            QByteArray("SQL failed on node " + QByteArray::number(node) + ": " + sql.left(200)).constData(),
            __FILE__, __LINE__);
    return out;
}
