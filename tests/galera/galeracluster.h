#pragma once

#include "db/connection.h"

#include <QByteArray>
#include <QString>

// The private three-node Galera cluster that CTest starts for the tests labelled `galera`
// (scripts/galera.sh). Nodes are numbered 1 to 3.
class GaleraCluster
{
public:
    static QString folder();
    static bool isAvailable();
    static int port(int node);
    // Runs SQL on a node through the `mariadb` client as root (latin2); `ok` tells whether it ran.
    static QByteArray client(int node, const QByteArray &sql, const QString &database = {},
                             bool *ok = nullptr);
    // Kills the node's server (SIGKILL) and waits until the process is gone.
    static bool kill(int node);
    // Starts a node again after a kill and waits until it has rejoined and synced.
    static bool restart(int node);
    // Whether the node's server answers.
    static bool isRunning(int node);
};

// A fresh register database on the cluster (made through node 1, so on every node), with the
// schema, dropped afterwards.
class GaleraDatabase
{
public:
    GaleraDatabase();
    ~GaleraDatabase();
    GaleraDatabase(const GaleraDatabase &) = delete;
    GaleraDatabase &operator=(const GaleraDatabase &) = delete;

    const QString &name() const { return m_name; }
    // Connection parameters of the given nodes, as a list of servers in that order.
    ConnectionParams params(std::initializer_list<int> nodes) const;
    // Runs SQL on a node in this database; a failure fails the running test.
    QByteArray client(int node, const QByteArray &sql) const;

private:
    QString m_name;
};

#define REQUIRE_GALERA()                                                                                     \
    do {                                                                                                     \
        if (!GaleraCluster::isAvailable()) {                                                                 \
            if (!GaleraCluster::folder().isEmpty())                                                          \
                QFAIL("The Galera cluster promised by ORVANTH_TEST_GALERA_DIR is not running");              \
            QSKIP("No Galera cluster: run these tests through ctest -L galera");                             \
        }                                                                                                    \
    } while (false)
