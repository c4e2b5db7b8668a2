// The program's writes other than the record save, made through two nodes at once on the same
// rows. On a cluster the node that commits second loses the certification (error 1213) and the
// server has rolled its work back: the write is run again whole, so nothing is lost, nothing is
// done twice, and every caller is told what really happened.
#include "common/cp1250.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/table.h"
#include "galeracluster.h"
#include "history/changehistory.h"
#include "masterdata/masterdatarows.h"
#include "register/executionnotes.h"
#include "register/resolutionstatus.h"
#include "schema/schemaupgrade.h"
#include "testdatabase.h"
#include "users/userrows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace tst_galerawrites {

// Writes of each of the two connections in a case.
constexpr int Rounds = 40;

// What each call told its caller, in order: its answer, or "error N: text".
using Told = std::array<QStringList, 2>;

struct WriteCase
{
    QString setup; // SQL run through node 1 before the writers start
    // One call of the program's routine by writer 0 (node 1) or 1 (node 2); its answer as text.
    std::function<QString(Connection &con, int writer, int round)> write;
    // What every node must hold afterwards, as `probe` reads it there, and what the answers must be.
    QString probe;
    std::function<QByteArray(const Told &told)> expected;
    std::function<void(const Told &told)> checkAnswers;
};

QString records(int count, int status)
{
    QString sql = u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"_s;
    for (int i = 1; i <= count; ++i)
        sql += u"INSERT INTO iktato SET iktato = %1, ev = 2026, csoport = 1, az = %1, datum = '2026-03-04', "
               "targy = 'tárgy %1', statusz = %2;"_s.arg(i)
                   .arg(status);
    return sql;
}

QString writerName(int writer, int round)
{
    return u"%1-%2"_s.arg(writer).arg(round);
}

// Every round: exactly one of the two callers got `winner`, the other `loser`.
void oneWinnerEachRound(const Told &told, const QString &winner, const QString &loser)
{
    for (int round = 0; round < Rounds; ++round) {
        const QStringList pair{told[0].value(round), told[1].value(round)};
        QVERIFY2(pair.count(winner) == 1 && pair.count(loser) == 1,
                 qPrintable(u"round %1 told %2"_s.arg(round).arg(pair.join(u" / "_s))));
    }
}

// The answers "id=text" of both writers, sorted as the probe lists them.
QByteArray sortedAnswers(const Told &told)
{
    QStringList all = told[0] + told[1];
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) {
        return a.section(u'=', 0, 0).toLongLong() < b.section(u'=', 0, 0).toLongLong();
    });
    return ToCp1250(all.join(u','));
}

WriteCase statusChange()
{
    WriteCase c;
    c.setup = records(1, 1);
    c.write = [](Connection &con, int, int round) -> QString {
        WriteResolutionStatus(con, 1, round % 2 == 0 ? 2 : 1);
        return QString();
    };
    // The history is one unbroken chain (each change starts from the value the one before it
    // left) that ends at the row's status; the last round of both wrote 1.
    c.probe =
        u"SELECT COUNT(*) > 0 AND SUM(chained) = COUNT(*), MAX(ended) FROM (SELECT regi = COALESCE(LAG(uj) "
        "OVER (ORDER BY naplo), '1') AS chained, uj = (SELECT statusz FROM iktato WHERE iktato = 1) AND uj = "
        "'1' "
        "AND naplo = MAX(naplo) OVER () AS ended FROM iktato_naplo WHERE iktato = 1 AND mezo = 'statusz' "
        "AND muvelet = 'U') AS h"_s;
    c.expected = [](const Told &) { return QByteArray("1\t1"); };
    return c;
}

WriteCase recordDeleted()
{
    WriteCase c;
    c.setup = records(Rounds, 1);
    c.write = [](Connection &con, int, int round) -> QString {
        DeleteResolutionRow(con, round + 1);
        return QString();
    };
    c.probe = u"SELECT (SELECT COUNT(*) FROM iktato), COUNT(*), COUNT(DISTINCT iktato) FROM iktato_naplo "
              "WHERE muvelet = 'D' AND mezo = 'az'"_s;
    c.expected = [](const Told &) -> QByteArray {
        return "0\t" + QByteArray::number(Rounds) + '\t' + QByteArray::number(Rounds);
    };
    return c;
}

WriteCase recordBroughtBack()
{
    WriteCase c;
    c.setup = records(Rounds, 1) + u"DELETE FROM iktato;"_s;
    c.write = [](Connection &con, int, int round) -> QString {
        const BroughtBack back = BringBackDeletedRecord(con, round + 1);
        return back.ok ? u"back"_s : back.error;
    };
    c.probe = u"SELECT COUNT(*), COUNT(DISTINCT az) FROM iktato"_s;
    c.expected = [](const Told &) -> QByteArray {
        return QByteArray::number(Rounds) + '\t' + QByteArray::number(Rounds);
    };
    c.checkAnswers = [](const Told &told) {
        oneWinnerEachRound(told, u"back"_s, u"A határozat nincs törölve."_s);
    };
    return c;
}

WriteCase noteAdded()
{
    WriteCase c;
    c.setup = records(1, 1);
    c.write = [](Connection &con, int writer, int round) -> QString {
        const QString text = u"jegyzet "_s + writerName(writer, round);
        return u"%1=%2 %3"_s.arg(AddExecutionNote(con, 1, QDate(2026, 3, 4), text, {}))
            .arg(text)
            .arg(writer + 1);
    };
    c.probe = u"SELECT GROUP_CONCAT(CONCAT(vegrehajtas, '=', szoveg, ' ', felhkod) ORDER BY vegrehajtas "
              "SEPARATOR ',') FROM iktato_vegrehajtas WHERE iktato = 1"_s;
    c.expected = sortedAnswers;
    return c;
}

WriteCase committeeRenamed()
{
    WriteCase c;
    c.setup = records(0, 1);
    c.write = [](Connection &con, int writer, int round) -> QString {
        // As the master-data editor writes a row.
        Table committee(&con, u"csoport"_s);
        committee.open(u"csoport = 1"_s);
        committee.edit(0);
        committee.setValue(u"csoport_nev"_s, QString(u"Bizottság "_s + writerName(writer, round)));
        committee.post();
        return QString();
    };
    c.probe = u"SELECT csoport_nev IN ('Bizottság %1', 'Bizottság %2') FROM csoport"_s.arg(
        writerName(0, Rounds - 1), writerName(1, Rounds - 1));
    c.expected = [](const Told &) { return QByteArray("1"); };
    return c;
}

WriteCase subjectDeleted()
{
    WriteCase c;
    for (int round = 0; round < Rounds; ++round)
        c.setup += u"INSERT INTO targy (targy) VALUES ('Tárgy %1');"_s.arg(round);
    c.write = [](Connection &con, int, int round) -> QString {
        return DeleteSubject(con, u"Tárgy %1"_s.arg(round)) ? u"deleted"_s : u"gone"_s;
    };
    c.probe = u"SELECT COUNT(*) FROM targy"_s;
    c.expected = [](const Told &) { return QByteArray("0"); };
    c.checkAnswers = [](const Told &told) { oneWinnerEachRound(told, u"deleted"_s, u"gone"_s); };
    return c;
}

WriteCase passwordChanged()
{
    WriteCase c;
    c.setup = u"INSERT INTO felhasznalo (felhkod, felhasznalo) VALUES (1, 'anna');"_s;
    c.write = [](Connection &con, int writer, int round) -> QString {
        ChangePassword(con, 1, u"jelszó "_s + writerName(writer, round));
        return QString();
    };
    c.probe = u"SELECT jelszomd5 IN (MD5('jelszó %1'), MD5('jelszó %2')) FROM felhasznalo"_s.arg(
        writerName(0, Rounds - 1), writerName(1, Rounds - 1));
    c.expected = [](const Told &) { return QByteArray("1"); };
    return c;
}

WriteCase userAdded()
{
    WriteCase c;
    c.write = [](Connection &con, int writer, int round) -> QString {
        // As the user editor adds one: the id is the highest plus one, taken at the write.
        Table users(&con, u"felhasznalo"_s);
        users.open(u"1 = 0"_s);
        users.append();
        UserRecord user;
        user.code = u"u"_s + writerName(writer, round);
        WriteUserRow(con, users, true, UserRecord(), user);
        return users.value(u"felhkod"_s).toString() + u'=' + user.code;
    };
    c.probe = u"SELECT GROUP_CONCAT(CONCAT(felhkod, '=', felhasznalo) ORDER BY felhkod SEPARATOR ',') "
              "FROM felhasznalo"_s;
    c.expected = sortedAnswers;
    return c;
}

WriteCase writeCase(const QString &name)
{
    static const QHash<QString, std::function<WriteCase()>> cases{
        {u"status"_s, statusChange},          {u"delete"_s, recordDeleted},
        {u"bring back"_s, recordBroughtBack}, {u"note"_s, noteAdded},
        {u"rename"_s, committeeRenamed},      {u"subject"_s, subjectDeleted},
        {u"password"_s, passwordChanged},     {u"user"_s, userAdded}};
    return cases.value(name)();
}

// Conflicts the cluster counted on nodes 1 and 2 (certification failures, and local
// transactions aborted by another node's replicated change).
qint64 conflicts()
{
    qint64 sum = 0;
    for (int node : {1, 2})
        sum += GaleraCluster::client(node, "SELECT SUM(VARIABLE_VALUE) FROM information_schema.GLOBAL_STATUS "
                                           "WHERE VARIABLE_NAME IN ('WSREP_LOCAL_CERT_FAILURES', "
                                           "'WSREP_LOCAL_BF_ABORTS')")
                   .trimmed()
                   .toLongLong();
    return sum;
}

// Both writers call the routine Rounds times, through nodes 1 and 2, starting together.
Told hammer(const GaleraDatabase &db, const WriteCase &c)
{
    std::array<std::unique_ptr<Connection>, 2> lines;
    for (int writer = 0; writer < 2; ++writer) {
        ConnectionParams params = db.params({writer + 1});
        params.sessionStatements = {u"SET @orvanth_felhkod = %1"_s.arg(writer + 1)};
        lines[writer] = std::make_unique<Connection>(params);
        lines[writer]->open();
    }
    Told told;
    std::latch start(2);
    std::array<std::thread, 2> writers;
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = std::thread([&, writer] {
            start.arrive_and_wait();
            for (int round = 0; round < Rounds; ++round) {
                try {
                    told[writer].append(c.write(*lines[writer], writer, round));
                } catch (const DbError &e) {
                    told[writer].append(u"error %1: %2"_s.arg(e.number()).arg(e.message()));
                }
            }
        });
    }
    for (std::thread &t : writers)
        t.join();
    return told;
}

} // namespace tst_galerawrites

using namespace tst_galerawrites;

class TestGaleraWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameRowsThroughTwoNodes_data();
    void sameRowsThroughTwoNodes();
};

void TestGaleraWrites::initTestCase()
{
    REQUIRE_GALERA();
}

void TestGaleraWrites::sameRowsThroughTwoNodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("status changed (F3)") << u"status"_s;
    QTest::newRow("record deleted") << u"delete"_s;
    QTest::newRow("deleted record brought back") << u"bring back"_s;
    QTest::newRow("execution note added") << u"note"_s;
    QTest::newRow("committee renamed") << u"rename"_s;
    QTest::newRow("subject deleted") << u"subject"_s;
    QTest::newRow("password changed") << u"password"_s;
    QTest::newRow("user added") << u"user"_s;
}

void TestGaleraWrites::sameRowsThroughTwoNodes()
{
    QFETCH(QString, kind);
    const WriteCase c = writeCase(kind);
    GaleraDatabase db;
    {
        Connection admin(db.params({1}));
        admin.open();
        const UpgradeResult upgraded = UpgradeDatabase(admin);
        QVERIFY2(upgraded.ok, qPrintable(upgraded.error));
    }
    if (!c.setup.isEmpty())
        REQUIRE_SQL(db.client(1, ToCp1250(c.setup)));

    const qint64 conflictsBefore = conflicts();
    QElapsedTimer took;
    took.start();
    const Told told = hammer(db, c);
    qInfo("%s: 2 x %d writes in %lld ms, %lld conflicts on the cluster", qPrintable(kind), Rounds,
          took.elapsed(), conflicts() - conflictsBefore);

    for (const QStringList &answers : told) {
        QCOMPARE(answers.size(), Rounds);
        for (const QString &answer : answers)
            QVERIFY2(!answer.startsWith(u"error "_s), qPrintable(answer));
    }
    if (c.checkAnswers) {
        c.checkAnswers(told);
        if (QTest::currentTestFailed())
            return;
    }
    for (int node = 1; node <= 3; ++node)
        QCOMPARE(db.client(node, "SET SESSION group_concat_max_len = 1000000;\n" + ToCp1250(c.probe + u';'))
                     .trimmed(),
                 c.expected(told));
}

QTEST_GUILESS_MAIN(TestGaleraWrites)
#include "tst_galerawrites.moc"
