#include "backupsample.h"
#include "commandlineprogram.h"
#include "config/conprofile.h"
#include "config/inifile.h"
#include "db/connection.h"
#include "register/commandlinedeadlines.h"
#include "register/deadlines.h"
#include "register/executionnotes.h"
#include "schema/schemaupgrade.h"
#include "testdatabase.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Which open resolutions are overdue, due soon or have a reminder due, against the server's
// date, and the command-line list a scheduled job reads.
class TestDeadlines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }
    void boundaries_data();
    void boundaries();
    void orderAndDays();
    void executionNotes();
    void commandLineOutput();
    void commandLineExitCodes_data();
    void commandLineExitCodes();

private:
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

constexpr int SoonDays = 14;

// A day relative to the server's date in SQL, or NULL.
QByteArray relativeDay(const QVariant &days)
{
    return days.isNull() ? QByteArray("NULL") : "CURDATE() + INTERVAL " + QByteArray::number(days.toInt()) + " DAY";
}

QList<int> ids(const QList<DeadlineRow> &rows)
{
    QList<int> list;
    for (const DeadlineRow &row : rows)
        list.append(row.id);
    return list;
}

} // namespace

void TestDeadlines::initTestCase()
{
    REQUIRE_TEST_SERVER();
    m_db = std::make_unique<TestDatabase>();
    m_db->client("INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi Bizottság')", "utf8mb4");
}

void TestDeadlines::boundaries_data()
{
    QTest::addColumn<QString>("hasDeadline"); // van_hatid
    QTest::addColumn<QVariant>("deadline");   // days from the server's date, or null
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("reminder");   // days from the server's date, or null
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<bool>("dueSoon");        // within SoonDays days
    QTest::addColumn<bool>("reminderDue");
    const QVariant none;
    QTest::newRow("deadline yesterday") << u"I"_s << QVariant(-1) << QVariant(1) << none << true << false << false;
    QTest::newRow("deadline long past") << u"I"_s << QVariant(-400) << QVariant(1) << none << true << false << false;
    QTest::newRow("deadline today") << u"I"_s << QVariant(0) << QVariant(1) << none << false << true << false;
    QTest::newRow("last day of the window") << u"I"_s << QVariant(SoonDays - 1) << QVariant(1) << none << false << true
                                            << false;
    QTest::newRow("first day after the window") << u"I"_s << QVariant(SoonDays) << QVariant(1) << none << false
                                                << false << false;
    QTest::newRow("finished, deadline past") << u"I"_s << QVariant(-5) << QVariant(2) << none << false << false
                                             << false;
    QTest::newRow("no status, deadline past") << u"I"_s << QVariant(-5) << none << none << false << false << false;
    QTest::newRow("no deadline, date past") << u"N"_s << QVariant(-5) << QVariant(1) << none << false << false << false;
    QTest::newRow("no deadline, date soon") << u"N"_s << QVariant(2) << QVariant(1) << none << false << false << false;
    QTest::newRow("deadline without a date") << u"I"_s << none << QVariant(1) << none << false << false << false;
    QTest::newRow("reminder today") << u"N"_s << none << QVariant(1) << QVariant(0) << false << false << true;
    QTest::newRow("reminder passed, still open") << u"N"_s << none << QVariant(1) << QVariant(-3) << false << false
                                                 << true;
    QTest::newRow("reminder tomorrow") << u"I"_s << QVariant(30) << QVariant(1) << QVariant(1) << false << false
                                       << false;
    QTest::newRow("reminder today, finished") << u"I"_s << QVariant(-1) << QVariant(2) << QVariant(0) << false
                                              << false << false;
    QTest::newRow("overdue with a reminder") << u"I"_s << QVariant(-2) << QVariant(1) << QVariant(-2) << true << false
                                             << true;
}

void TestDeadlines::boundaries()
{
    QFETCH(QString, hasDeadline);
    QFETCH(QVariant, deadline);
    QFETCH(QVariant, status);
    QFETCH(QVariant, reminder);
    QFETCH(bool, overdue);
    QFETCH(bool, dueSoon);
    QFETCH(bool, reminderDue);
    REQUIRE_SQL(m_db->client("DELETE FROM iktato; INSERT INTO iktato (iktato, ev, csoport, az, datum, targy, van_hatid, "
                             "dat_hatid, statusz, dat_figy, figy_szoveg) VALUES (5, 2026, 1, 3, CURDATE(), 'Tárgy', '" +
                                 hasDeadline.toLatin1() + "', " + relativeDay(deadline) + ", " +
                                 (status.isNull() ? QByteArray("NULL") : QByteArray::number(status.toInt())) + ", " +
                                 relativeDay(reminder) + ", 'Szólni'); ",
                             "utf8mb4"));
    Connection con(m_db->params());
    con.open();
    Deadlines deadlines(con);
    const QList<int> record{5};
    const QList<int> nothing;
    QCOMPARE(ids(deadlines.dueBefore(0)), overdue ? record : nothing);
    QCOMPARE(ids(deadlines.dueWithin(SoonDays)), dueSoon ? record : nothing);
    QCOMPARE(ids(deadlines.dueBefore(SoonDays)), overdue || dueSoon ? record : nothing);
    QCOMPARE(ids(deadlines.remindersDue()), reminderDue ? record : nothing);
    const DeadlineCounts counts = deadlines.counts(SoonDays);
    QCOMPARE(counts.overdue, int(overdue));
    QCOMPARE(counts.dueSoon, int(dueSoon));
    QCOMPARE(counts.remindersDue, int(reminderDue));
}

// Rows come by deadline, then by number (year, committee, serial), with the days counted from
// the server's date and the texts decoded.
void TestDeadlines::orderAndDays()
{
    REQUIRE_SQL(m_db->client(
        "DELETE FROM iktato; INSERT INTO csoport (csoport, csoport_nev) VALUES (2, 'Ügyrendi') "
        "ON DUPLICATE KEY UPDATE csoport_nev = csoport_nev; "
        "INSERT INTO iktato (iktato, ev, csoport, az, datum, targy, van_hatid, dat_hatid, felelos, statusz) VALUES "
        "(1, 2026, 2, 1, '2026-02-03', 'Később', 'I', CURDATE() - INTERVAL 2 DAY, 'Kovács Éva', 1), "
        "(2, 2026, 1, 10, '2026-02-03', 'Tizedik', 'I', CURDATE() - INTERVAL 9 DAY, 'Jegyző', 1), "
        "(3, 2026, 1, 9, '2026-02-03', 'Kilencedik', 'I', CURDATE() - INTERVAL 9 DAY, NULL, 1), "
        "(4, 2025, 2, 20, '2025-12-03', 'Tavalyi', 'I', CURDATE() - INTERVAL 9 DAY, 'Polgármester', 1)",
        "utf8mb4"));
    Connection con(m_db->params());
    con.open();
    Deadlines deadlines(con);
    const QDate today = deadlines.serverToday();
    QVERIFY(today.isValid());
    const QList<DeadlineRow> rows = deadlines.dueBefore(0);
    QCOMPARE(ids(rows), (QList<int>{4, 3, 2, 1}));
    QCOMPARE(rows.at(0).deadline, today.addDays(-9));
    QCOMPARE(rows.at(0).daysLeft, -9);
    QCOMPARE(rows.at(3).daysLeft, -2);
    QCOMPARE(rows.at(3).number, u"1/2026. (II. 3.)"_s);
    QCOMPARE(rows.at(3).committee, u"Ügyrendi"_s);
    QCOMPARE(rows.at(3).responsible, u"Kovács Éva"_s);
    QCOMPARE(rows.at(3).subject, u"Később"_s);
    QCOMPARE(rows.at(1).responsible, QString());
}

// Notes on a record come back oldest first, each with its date, text and writer, the text in
// code page 1250 as the Windows program would read it; an empty note is not written.
void TestDeadlines::executionNotes()
{
    Connection con(m_db->params());
    con.open();
    QVERIFY(UpgradeDatabase(con).ok);
    QVERIFY(AddExecutionNote(con, 5, QDate(2026, 3, 2), u"Második: „kész”"_s, 2) > 0);
    QVERIFY(AddExecutionNote(con, 5, QDate(2026, 3, 1), u"Első lépés"_s, QVariant()) > 0);
    QVERIFY(AddExecutionNote(con, 6, QDate(2026, 3, 1), u"Másik határozat"_s, 2) > 0);
    QCOMPARE(AddExecutionNote(con, 5, QDate(2026, 3, 3), u"  "_s, 2), 0);
    const QList<ExecutionNote> notes = ReadExecutionNotes(con, 5);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).date, QDate(2026, 3, 1));
    QCOMPARE(notes.at(0).text, u"Első lépés"_s);
    QVERIFY(notes.at(0).userId.isNull());
    QCOMPARE(notes.at(1).text, u"Második: „kész”"_s);
    QCOMPARE(notes.at(1).userId.toInt(), 2);
    QCOMPARE(m_db->client("SELECT HEX(szoveg) FROM iktato_vegrehajtas WHERE datum = '2026-03-02'").trimmed(),
             QByteArray("4DE1736F64696B3A20846BE9737A94"));
}

// What a scheduled job reads: UTF-8 lines, tab-separated, line breaks and tabs inside a field
// turned into spaces, overdue ones without DAYS, the near ones as well with it.
void TestDeadlines::commandLineOutput()
{
    TestDatabase db;
    REQUIRE_SQL(db.client(
        "INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi Bizottság'); "
        "INSERT INTO iktato (iktato, ev, csoport, az, datum, targy, van_hatid, dat_hatid, felelos, statusz) VALUES "
        "(1, 2026, 1, 7, '2026-03-15', 'Út\tfelújítás', 'I', CURDATE() - INTERVAL 1 DAY, 'Polgármester\r\nJegyző', 1), "
        "(2, 2026, 1, 8, '2026-03-15', 'Közelgő', 'I', CURDATE() + INTERVAL 3 DAY, 'Jegyző', 1), "
        "(3, 2026, 1, 9, '2026-03-15', 'Lezárt', 'I', CURDATE() - INTERVAL 1 DAY, 'Jegyző', 2)",
        "utf8mb4"));
    Connection con(db.params());
    con.open();
    const QDate today = Deadlines(con).serverToday();
    QTemporaryDir home;
    WriteCommandLineProfiles(home.path(), db, ClosedPort());

    const QByteArray overdueLine = "7/2026. (III. 15.)\t" + today.addDays(-1).toString(u"yyyy-MM-dd"_s).toUtf8() +
                                   "\tPolgármester Jegyző\tÚt felújítás\n";
    const QByteArray soonLine =
        "8/2026. (III. 15.)\t" + today.addDays(3).toString(u"yyyy-MM-dd"_s).toUtf8() + "\tJegyző\tKözelgő\n";
    const struct
    {
        QStringList days;
        QByteArray expected;
    } runs[] = {{{}, overdueLine}, {{u"3"_s}, overdueLine}, {{u"4"_s}, overdueLine + soonLine}};
    for (const auto &r : runs) {
        const ProgramRun run = RunCommandLineProgram(QStringLiteral(ORVANTH_PROGRAM), home.path(), QStringList{u"--deadlines"_s, u"2"_s} + r.days);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, r.expected);
    }
}

void TestDeadlines::commandLineExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("vanbelep");
    QTest::addColumn<QByteArray>("input"); // standard input: the password
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason");
    const QStringList list{u"--deadlines"_s, u"2"_s};
    const QStringList admin{u"--user"_s, u"admin"_s};
    QTest::newRow("nothing due") << list << QByteArray("N") << QByteArray() << 0 << QString();
    QTest::newRow("days not a number") << list + QStringList{u"két"_s} << QByteArray("N") << QByteArray() << 2
                                       << u"\"két\""_s;
    // Taken for an option the program does not know: the usage says how it goes.
    QTest::newRow("negative days") << list + QStringList{u"-1"_s} << QByteArray("N") << QByteArray() << 2
                                   << u"--deadlines N [NAPOK]"_s;
    QTest::newRow("days beyond a century") << list + QStringList{u"40000"_s} << QByteArray("N") << QByteArray()
                                           << 2 << u"\"40000\""_s;
    QTest::newRow("two day counts") << list + QStringList{u"1"_s, u"2"_s} << QByteArray("N") << QByteArray() << 2
                                    << u"--deadlines N [NAPOK]"_s;
    QTest::newRow("no such profile") << QStringList{u"--deadlines"_s, u"1"_s} << QByteArray("N") << QByteArray() << 2
                                     << u"ConStr1"_s;
    QTest::newRow("not a profile number") << QStringList{u"--deadlines"_s, u"x"_s} << QByteArray("N") << QByteArray()
                                          << 2 << u"\"x\""_s;
    QTest::newRow("unreachable server") << QStringList{u"--deadlines"_s, u"3"_s} << QByteArray("N") << QByteArray()
                                        << 1 << u"Hiba: "_s;
    QTest::newRow("log-in asked, nobody named") << list << QByteArray("I") << QByteArray() << 3 << u"--user"_s;
    QTest::newRow("log-in asked, wrong password") << list + admin << QByteArray("I") << QByteArray("rossz\n") << 3
                                                  << u"Érvénytelen felhasználó, vagy jelszó"_s;
    QTest::newRow("log-in asked, no administrator") << list + QStringList{u"--user"_s, u"kata"_s} << QByteArray("I")
                                                    << QByteArray("titok\n") << 3 << u"nem rendszergazda"_s;
    QTest::newRow("log-in asked, administrator") << list + admin << QByteArray("I") << QByteArray("titok\n") << 0
                                                 << QString();
}

void TestDeadlines::commandLineExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, vanbelep);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    TestDatabase db;
    REQUIRE_SQL(db.client("INSERT INTO felhasznalo (felhkod, felhasznalo, felhasznalo_nev, jelszomd5, rendszergazda) "
                          "VALUES (1, 'admin', 'Admin', MD5('titok'), 'I'), (2, 'kata', 'Kata', MD5('titok'), 'N'); "
                          "UPDATE beallit SET vanbelep = '" +
                          vanbelep + "';"));
    QTemporaryDir home;
    WriteCommandLineProfiles(home.path(), db, ClosedPort());
    const ProgramRun run = RunCommandLineProgram(QStringLiteral(ORVANTH_PROGRAM), home.path(), arguments, input);
    QVERIFY2(run.exitCode == exitCode, qPrintable(u"%1: %2"_s.arg(run.exitCode).arg(run.err)));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // Nothing is due in an empty register; a refusal lists nothing either.
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestDeadlines)
#include "tst_deadlines.moc"
