// The register on a three-node Galera cluster: every node takes writes, certification decides
// between saves that meet on the same number, and a node can die under a clerk's work.
#include "common/cp1250.h"
#include "common/sqltext.h"
#include "config/conprofile.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/dbroutines.h"
#include "db/profileparams.h"
#include "galeracluster.h"
#include "register/attachmentfiles.h"
#include "register/resolutionsave.h"
#include "register/savejournal.h"
#include "savingclients.h"
#include "schema/schemaupgrade.h"
#include "tcprelay.h"
#include "testdatabase.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tst_galera {

// A loopback port nobody listens on.
int deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when `probe` goes
}

// The history and the editors' table, as an administrator adds them.
bool upgrade(const ConnectionParams &params)
{
    Connection con(params);
    con.open();
    const UpgradeResult result = UpgradeDatabase(con);
    if (!result.ok)
        qWarning("upgrade failed: %s", qPrintable(result.error));
    return result.ok;
}

// COMMITs refused by certification on nodes 1 and 2 since they started.
qint64 certificationFailures()
{
    qint64 sum = 0;
    for (int node : {1, 2})
        sum += GaleraCluster::client(node, "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                           "WHERE VARIABLE_NAME = 'WSREP_LOCAL_CERT_FAILURES'")
                   .trimmed()
                   .toLongLong();
    return sum;
}

QByteArray oneLine(const QByteArray &out)
{
    return out.trimmed();
}

} // namespace tst_galera

using namespace tst_galera;

class TestGalera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void numberingThroughTwoNodes();
    void historyOnEveryNode_data();
    void historyOnEveryNode();
    void serverListFailsOver_data();
    void serverListFailsOver();
    void nodeKilledDuringReading();
    void nodeKilledDuringSave_data();
    void nodeKilledDuringSave();
    void commitAnswerLost_data();
    void commitAnswerLost();
    void journalOfASaveOnAnotherNode();

private:
    QTemporaryDir m_store;
};

void TestGalera::initTestCase()
{
    REQUIRE_GALERA();
    QCOMPARE(oneLine(GaleraCluster::client(1, "SHOW STATUS LIKE 'wsrep_cluster_size'")),
             QByteArray("wsrep_cluster_size\t3"));
}

// A test that killed a node brings it back, so that the next one finds three.
void TestGalera::cleanup()
{
    for (int node = 1; node <= 3; ++node) {
        if (!GaleraCluster::isRunning(node))
            QVERIFY2(GaleraCluster::restart(node), "the killed node did not come back");
    }
}

void TestGalera::numberingThroughTwoNodes()
{
    constexpr int perProcess = 500;
    const QStringList labels = {u"első csomópont"_s, u"második csomópont"_s};
    GaleraDatabase db;
    QVERIFY(upgrade(db.params({1})));
    REQUIRE_SQL(
        db.client(1, ToCp1250(u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"_s)));

    // The first process saves through node 1, the second through node 2.
    SavingClient clients[2];
    for (int i = 0; i < 2; ++i)
        clients[i] = {u"127.0.0.1"_s, GaleraCluster::port(i + 1), u"root"_s, db.name(), labels.at(i)};
    qint64 conflictsBefore = 0;
    QElapsedTimer took;
    const SavingClientsRun run =
        RunSavingClients(QStringLiteral(ORVANTH_SAVINGCLIENT), clients, perProcess, 600000, [&] {
            conflictsBefore = certificationFailures();
            took.start();
        });
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const QList<int>(&reported)[2] = run.reported;
    const int renumbered = run.renumbered;
    for (int i = 0; i < 2; ++i)
        QCOMPARE(reported[i].size(), perProcess);
    // Each certification failure was a COMMIT refused with 1213: every one of them was saved
    // again, as no process reported a failed save.
    qInfo("2 x %d saves through two nodes took %lld ms; %d found their number taken by the other; "
          "%lld COMMITs failed certification and were run again",
          perProcess, took.elapsed(), renumbered, certificationFailures() - conflictsBefore);

    const QSet<int> all = run.allNumbers();
    QCOMPARE(all.size(), 2 * perProcess);
    for (int n = 1; n <= 2 * perProcess; ++n)
        QVERIFY2(all.contains(n), qPrintable(u"number %1 is missing"_s.arg(n)));

    // Every node holds the same 1,000 records, each under the number its process was told, and
    // the history of each of them.
    QByteArray firstNode;
    for (int node = 1; node <= 3; ++node) {
        QCOMPARE(oneLine(db.client(node, "SELECT COUNT(*), COUNT(DISTINCT az), MIN(az), MAX(az) FROM iktato "
                                         "WHERE ev = 2026 AND csoport = 1")),
                 QByteArray("1000\t1000\t1\t1000"));
        for (int i = 0; i < 2; ++i) {
            QList<int> sorted = reported[i];
            std::sort(sorted.begin(), sorted.end());
            QStringList expected;
            for (int n : sorted)
                expected.append(QString::number(n));
            const QByteArray stored = oneLine(db.client(
                node, "SET SESSION group_concat_max_len = 1000000; SELECT GROUP_CONCAT(az ORDER BY az) "
                      "FROM iktato WHERE targy = " +
                          ToCp1250(SqlQuoted(labels.at(i))) + ";"));
            QCOMPARE(stored, expected.join(u',').toLatin1());
        }
        QCOMPARE(
            oneLine(db.client(node, "SELECT COUNT(DISTINCT iktato) FROM iktato_naplo WHERE muvelet = 'I' "
                                    "AND mezo = 'az'")),
            QByteArray("1000"));
        const QByteArray history =
            db.client(node, "SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', naplo, iktato, muvelet, mezo, uj))) "
                            "FROM iktato_naplo;");
        if (node == 1)
            firstNode = history;
        else
            QCOMPARE(history, firstNode);
    }
}

void TestGalera::historyOnEveryNode_data()
{
    QTest::addColumn<int>("writer");
    QTest::newRow("saved through node 1") << 1;
    QTest::newRow("saved through node 2") << 2;
    QTest::newRow("saved through node 3") << 3;
}

// A record saved and then edited through one node leaves its history on all of them.
void TestGalera::historyOnEveryNode()
{
    QFETCH(int, writer);
    GaleraDatabase db;
    QVERIFY(upgrade(db.params({1})));
    REQUIRE_SQL(
        db.client(1, ToCp1250(u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"_s)));

    Connection con(db.params({writer}));
    con.open();
    con.exec(u"SET @orvanth_felhkod = 7"_s);
    const Resolution blank = NewResolutionRecord(con, 1, QDate(2026, 5, 6));
    Resolution created = blank;
    created.subject = u"Költségvetés"_s;
    const SaveResult first = SaveResolution(con, blank, created, m_store.path());
    QVERIFY2(first.ok, qPrintable(first.error));
    const std::optional<Resolution> loaded = LoadResolution(con, first.id);
    QVERIFY(loaded);
    Resolution edited = *loaded;
    edited.subject = u"Módosított költségvetés"_s;
    const SaveResult second = SaveResolution(con, *loaded, edited, m_store.path());
    QVERIFY2(second.ok, qPrintable(second.error));

    const QByteArray id = QByteArray::number(first.id);
    for (int node = 1; node <= 3; ++node) {
        QCOMPARE(
            oneLine(db.client(node, "SELECT muvelet, regi, uj, felhkod FROM iktato_naplo WHERE iktato = " +
                                        id + " AND mezo = 'targy' ORDER BY naplo;")),
            ToCp1250(u"I\tNULL\tKöltségvetés\t7\nU\tKöltségvetés\tMódosított költségvetés\t7"_s));
    }
}

void TestGalera::serverListFailsOver_data()
{
    QTest::addColumn<QString>("hosts"); // %1: a dead port, %2: node 2, %3: node 3
    QTest::addColumn<QString>("answering");

    QTest::newRow("dead port first") << u"127.0.0.1:%1,127.0.0.1:%2"_s << u"127.0.0.1:%2"_s;
    QTest::newRow("two dead, blanks around")
        << u" 127.0.0.1:%1 , 127.0.0.1:%1 ,127.0.0.1:%3"_s << u"127.0.0.1:%3"_s;
    QTest::newRow("first one answers") << u"127.0.0.1:%3,127.0.0.1:%2"_s << u"127.0.0.1:%3"_s;
}

// A profile whose host field lists servers: the first that answers is used.
void TestGalera::serverListFailsOver()
{
    QFETCH(QString, hosts);
    QFETCH(QString, answering);
    const int dead = deadPort();
    const auto fill = [&](QString text) {
        return text.replace(u"%1"_s, QString::number(dead))
            .replace(u"%2"_s, QString::number(GaleraCluster::port(2)))
            .replace(u"%3"_s, QString::number(GaleraCluster::port(3)));
    };
    GaleraDatabase db;
    ConnectionProfile profile;
    profile.database = db.name();
    profile.host = fill(hosts);
    profile.port = u"3306"_s;
    profile.user = u"root"_s;
    Connection con(ProfileConnectionParams(profile));
    con.open();
    QCOMPARE(con.currentServer(), fill(answering));
    QCOMPARE(QueryInt(con, u"SELECT COUNT(*) FROM statusz"_s, -1), 2);
}

// The register reads, its node dies, the next read comes from the next node in the list.
void TestGalera::nodeKilledDuringReading()
{
    GaleraDatabase db;
    REQUIRE_SQL(db.client(
        1,
        ToCp1250(
            u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"
            "INSERT INTO iktato SET ev = 2026, csoport = 1, az = 1, datum = '2026-01-02', targy = 'egy';"
            "INSERT INTO iktato SET ev = 2026, csoport = 1, az = 2, datum = '2026-01-03', targy = 'kettő';"_s)));
    Connection con(db.params({2, 3}));
    con.open();
    const QString read = u"SELECT GROUP_CONCAT(targy ORDER BY az) FROM vw_iktato WHERE ev = 2026"_s;
    QCOMPARE(QueryText(con, read, {}), u"egy,kettő"_s);
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(GaleraCluster::port(2)));

    QVERIFY(GaleraCluster::kill(2));
    QCOMPARE(QueryText(con, read, {}), u"egy,kettő"_s);
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(GaleraCluster::port(3)));
    QCOMPARE(con.reconnectCount(), 1);
}

void TestGalera::nodeKilledDuringSave_data()
{
    QTest::addColumn<QString>("killBefore"); // the statement before which the node dies

    QTest::newRow("while the row is written") << u"INSERT INTO iktato"_s;
    QTest::newRow("while the COMMIT is on its way") << u"COMMIT"_s;
}

// A save whose node dies is not stored; the clerk's OK again stores it once, through the next
// node, and every node that lives has it once.
void TestGalera::nodeKilledDuringSave()
{
    QFETCH(QString, killBefore);
    GaleraDatabase db;
    QVERIFY(upgrade(db.params({1})));
    REQUIRE_SQL(
        db.client(1, ToCp1250(u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"_s)));

    Connection con(db.params({2, 1}));
    con.open();
    const Resolution blank = NewResolutionRecord(con, 1, QDate(2026, 5, 6));
    Resolution edited = blank;
    edited.subject = u"Árvíztűrő tükörfúrógép"_s;
    edited.text = u"A bizottság elfogadja."_s;
    bool killed = false;
    con.setBeforeSendHook([&](QByteArrayView sql) {
        if (!killed && sql.startsWith(killBefore.toLatin1())) {
            killed = true;
            QVERIFY(GaleraCluster::kill(2));
        }
    });
    PendingSave pending;
    const SaveResult lost = SaveResolution(con, blank, edited, m_store.path(), &pending);
    QVERIFY(killed);
    QVERIFY(!lost.ok);
    QVERIFY2(!lost.error.isEmpty(), "a failed save tells why");
    QVERIFY2(!pending.isOpen(), "the outcome of the lost save was settled on the next node");
    // What the clerk typed is still in the editor's record.
    QCOMPARE(edited.subject, u"Árvíztűrő tükörfúrógép"_s);

    const SaveResult again = SaveResolution(con, blank, edited, m_store.path(), &pending);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.number, 1);
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(GaleraCluster::port(1)));
    for (int node : {1, 3}) {
        QCOMPARE(oneLine(db.client(node, "SELECT COUNT(*), MAX(az), MAX(hatarozat) FROM iktato;")),
                 ToCp1250(u"1\t1\tA bizottság elfogadja."_s));
        QCOMPARE(oneLine(db.client(node, "SELECT COUNT(*) FROM iktato_naplo WHERE mezo = 'az';")),
                 QByteArray("1"));
    }
}

void TestGalera::commitAnswerLost_data()
{
    QTest::addColumn<bool>("nodeDies");

    QTest::newRow("the answer lost, the node lives") << false;
    QTest::newRow("the node killed once it answered") << true;
}

// The COMMIT reached the cluster and was done there, but its answer never came back: the program
// finds the save on the next node and reports it saved, with its number, stored once. The relay
// in front of node 2 lets the COMMIT through and drops the server's answer (after killing the
// node, in the second case), so the answer is lost exactly after the cluster kept the save.
void TestGalera::commitAnswerLost()
{
    QFETCH(bool, nodeDies);
    GaleraDatabase db;
    QVERIFY(upgrade(db.params({1})));
    REQUIRE_SQL(
        db.client(1, ToCp1250(u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"_s)));

    TcpRelay relay(GaleraCluster::port(2));
    ConnectionParams params = db.params({1});
    params.host = u"127.0.0.1:%1,127.0.0.1:%2"_s.arg(relay.port()).arg(GaleraCluster::port(1));
    Connection con(params);
    con.open();
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(relay.port()));
    const Resolution blank = NewResolutionRecord(con, 1, QDate(2026, 5, 6));
    Resolution edited = blank;
    edited.subject = u"Elveszett válasz"_s;
    edited.text = u"A bizottság elfogadja."_s;
    bool lost = false;
    con.setBeforeSendHook([&](QByteArrayView sql) {
        if (!lost && sql == "COMMIT") {
            lost = true;
            relay.loseNextAnswer(nodeDies ? std::function<void()>([] { GaleraCluster::kill(2); }) : nullptr);
        }
    });
    PendingSave pending;
    const SaveResult saved = SaveResolution(con, blank, edited, m_store.path(), &pending);
    QVERIFY(lost);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.number, 1);
    QVERIFY2(!pending.isOpen(), "the save was settled, nothing is left for the next OK");
    QCOMPARE(GaleraCluster::isRunning(2), !nodeDies);
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(GaleraCluster::port(1)));
    for (int node = 1; node <= 3; ++node) {
        if (node == 2 && nodeDies)
            continue;
        QCOMPARE(oneLine(db.client(node, "SELECT COUNT(*), MAX(iktato), MAX(az), MAX(targy) FROM iktato;")),
                 ToCp1250(u"1\t%1\t1\tElveszett válasz"_s.arg(saved.id)));
        QCOMPARE(oneLine(db.client(node, "SELECT COUNT(*) FROM iktato_naplo WHERE mezo = 'az';")),
                 QByteArray("1"));
    }
}

// A save through node 1 has written its journal and placed its file, and holds the journal's
// lock there. Node 2 would grant the same lock at once (named locks are a node's own): a
// workstation starting through node 2 still leaves the journal alone, and settles it once the
// saving workstation is gone.
void TestGalera::journalOfASaveOnAnotherNode()
{
    GaleraDatabase db;
    REQUIRE_SQL(db.client(
        1,
        ToCp1250(
            u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"
            "INSERT INTO iktato SET iktato = 1, ev = 2026, csoport = 1, az = 1, datum = '2026-01-02';"_s)));
    QTemporaryDir store;
    SaveJournal j;
    j.id = NewJournalId();
    j.recordId = 1;
    j.files.append(
        {1, StoredAttachmentName(1, 1, u"a.txt"_s), u"a.txt"_s, u"~uj.x.tmp"_s, u"~k.x.tmp"_s, false});
    const QString placed = store.filePath(j.files[0].target);

    Connection saving(db.params({1}));
    saving.open();
    QCOMPARE(QueryInt(saving, u"SELECT GET_LOCK(%1, 0)"_s.arg(JournalLockSql(j.id)), -1), 1);
    QVERIFY(WriteSaveJournal(store.path(), j, nullptr));
    WriteTestFile(placed, "új, a mentés még tart");

    Connection starting(db.params({2}));
    starting.open();
    QCOMPARE(SettleInterruptedSaves(starting, store.path()), 0);
    QVERIFY(SaveJournalExists(store.path(), j.id));
    QCOMPARE(ReadTestFile(placed), "új, a mentés még tart");

    saving.close();
    int settled = 0;
    QTRY_VERIFY((settled += SettleInterruptedSaves(starting, store.path())) > 0);
    QCOMPARE(settled, 1);
    QVERIFY(!SaveJournalExists(store.path(), j.id));
    QVERIFY(!QFile::exists(placed));
}

QTEST_GUILESS_MAIN(TestGalera)
#include "tst_galera.moc"
