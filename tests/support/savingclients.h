#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// Two processes of tests/reliability/savingclient that save new records of one committee at
// once, each through a server of its own, started connected and waiting, and let go together.
struct SavingClientsRun
{
    // Empty when both ran to their end without a word on standard error.
    QString error;
    // The numbers each process was told, in the order it saved.
    QList<int> reported[2];
    // How many saves found their number taken by the other process.
    int renumbered = 0;

    // Every number either process was told.
    QSet<int> allNumbers() const;
};

struct SavingClient
{
    QString host;
    int port = 0;
    QString user;
    QString database;
    QString label; // the text each of its records carries
};

// Runs `program` (ORVANTH_SAVINGCLIENT) twice, committee 1, 2026-03-04, `perProcess` saves
// each, attachments in a store of its own; `beforeGo`, when given, runs once both are waiting.
SavingClientsRun RunSavingClients(const QString &program, const SavingClient (&clients)[2], int perProcess,
                                  int timeoutMs, const std::function<void()> &beforeGo = {});
