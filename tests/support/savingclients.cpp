#include "savingclients.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

QSet<int> SavingClientsRun::allNumbers() const
{
    QSet<int> all;
    for (const QList<int> &numbers : reported)
        for (int n : numbers)
            all.insert(n);
    return all;
}

SavingClientsRun RunSavingClients(const QString &program, const SavingClient (&clients)[2], int perProcess,
                                  int timeoutMs, const std::function<void()> &beforeGo)
{
    SavingClientsRun run;
    QTemporaryDir work;
    if (!work.isValid()) {
        run.error = u"no temporary folder"_s;
        return run;
    }
    const QString startFile = work.filePath(u"start"_s);
    std::unique_ptr<QProcess> processes[2];
    for (int i = 0; i < 2; ++i) {
        const SavingClient &c = clients[i];
        processes[i] = std::make_unique<QProcess>();
        processes[i]->start(program,
                            {c.host, QString::number(c.port), c.user, c.database, u"1"_s, u"2026-03-04"_s,
                             QString::number(perProcess), c.label, startFile, work.filePath(u"store"_s)});
        if (!processes[i]->waitForStarted()) {
            run.error = processes[i]->errorString();
            return run;
        }
    }
    if (beforeGo)
        beforeGo();
    // Both are connected and waiting; let them go together.
    QFile go(startFile);
    if (!go.open(QIODevice::WriteOnly)) {
        run.error = go.errorString();
        return run;
    }
    go.close();

    for (int i = 0; i < 2; ++i) {
        QProcess &p = *processes[i];
        const bool finished = p.waitForFinished(timeoutMs);
        const QByteArray errors = p.readAllStandardError();
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !errors.isEmpty()) {
            run.error = u"saving client %1 %2: %3"_s.arg(clients[i].label,
                                                         finished ? u"failed"_s : u"did not finish"_s,
                                                         QString::fromLocal8Bit(errors));
            return run;
        }
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2) {
                run.reported[i].append(fields.at(0).toInt());
                run.renumbered += fields.at(1).toInt();
            }
        }
    }
    return run;
}
