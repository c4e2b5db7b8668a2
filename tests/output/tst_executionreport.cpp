#include "app/beall.h"
#include "app/frm_main.h"
#include "app/mainactions.h"
#include "app/mainregister.h"
#include "app/setup.h"
#include "config/inifile.h"
#include "db/connection.h"
#include "db/dbroutines.h"
#include "db/query.h"
#include "gui/messagebox.h"
#include "modaldialogs.h"
#include "output/exporter.h"
#include "output/frm_nyomvalaszt.h"
#include "output/qrvegrehajtas.h"
#include "output/reportoutput.h"
#include "output/reportsource.h"
#include "pdfwords.h"
#include "register/executionreport.h"
#include "register/frm_idoszak.h"
#include "schema/schemaupgrade.h"
#include "startedprogram.h"
#include "testdatabase.h"
#include "testutil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const Period March{QDate(2025, 3, 1), QDate(2025, 3, 31)};

// Two committees; deadlines on and around the edges of March 2025. Notes are written out of
// order: two on one day, and one older than both.
const char *const FixtureSql =
    "UPDATE tulajdonos SET tulajdonos = 'Hársfalva Város Önkormányzata', irsz = '2099', varos = 'Hársfalva';"
    "INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Képviselő-testület'), (2, 'Pénzügyi Bizottság');"
    "INSERT INTO iktato (iktato, ev, csoport, az, datum, targy, van_hatid, dat_hatid, felelos, statusz) "
    "VALUES "
    "(11, 2025, 1, 1, '2025-01-10', 'Első napon', 'I', '2025-03-01', 'polgármester', 1),"
    "(12, 2025, 1, 2, '2025-01-11', 'Utolsó napon', 'I', '2025-03-31', 'jegyző', 2),"
    "(13, 2025, 1, 3, '2025-01-12', 'Előző napon', 'I', '2025-02-28', 'jegyző', 1),"
    "(14, 2025, 1, 4, '2025-01-13', 'Következő napon', 'I', '2025-04-01', 'jegyző', 1),"
    "(15, 2025, 1, 5, '2025-01-14', 'Határidő nélkül', 'N', '2025-03-15', 'jegyző', 1),"
    "(16, 2025, 1, 6, '2025-01-15', 'Dátum nélkül', 'I', NULL, 'jegyző', 1),"
    "(17, 2025, 2, 1, '2025-01-16', 'Bizottsági ügy', 'I', '2025-03-10', 'pénzügyi osztály', 1),"
    "(18, 2025, 1, 7, '2025-01-17', 'Középen', 'I', '2025-03-15', NULL, NULL);";
const char *const NotesSql = "INSERT INTO iktato_vegrehajtas (iktato, datum, szoveg) VALUES "
                             "(11, '2025-03-05', 'Második lépés'), (11, '2025-02-20', 'Első lépés'), (11, "
                             "'2025-03-05', 'Harmadik lépés'),"
                             "(13, '2025-03-01', 'Kimaradó jegyzet');";

// The report's rows as "record:note" (the note empty for none), in their order.
QStringList ReportRowsOf(Connection &con, const Period &period)
{
    Query query(&con);
    OpenExecutionReportQuery(query, period);
    QStringList rows;
    for (int row = 0; row < query.rowCount(); ++row) {
        query.setRecNo(row);
        rows.append(query.value(u"iktato"_s).toString() + u':' + query.value(u"vegrehajtas"_s).toString());
    }
    return rows;
}

const QStringList ExpectedMarch = {
    u"11:Első lépés"_s, u"11:Második lépés"_s, u"11:Harmadik lépés"_s, u"18:"_s, u"12:"_s, u"17:"_s};

} // namespace

// The report on the resolutions whose deadline fell in a period: which rows it reads, on an
// extended database and on one the upgrade has not reached, its PDF and its export read back,
// the period it proposes after the last one made, and its menu entry with the year's book's.
class TestExecutionReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { VerifyNoDialogLeftOpen(); }

    void rowsOfThePeriod_data();
    void rowsOfThePeriod();
    void committeesDeadlinesAndNotesInOrder();
    void databaseWithoutNotesTable();
    void pdfReadBack();
    void emptyPeriod();
    void exportReadBack();
    void proposedPeriod_data();
    void proposedPeriod();
    void menuEntries();
    void yearBookFromTheMenu();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_con;
    QTemporaryDir m_dir;
};

void TestExecutionReport::initTestCase()
{
    REQUIRE_TEST_SERVER();
    SetUpApplication(*qApp);
    m_db = std::make_unique<TestDatabase>();
    REQUIRE_SQL(m_db->client(FixtureSql, "utf8mb4"));
    m_con = std::make_unique<Connection>(m_db->params());
    m_con->open();
    QVERIFY(UpgradeDatabase(*m_con).ok);
    REQUIRE_SQL(m_db->client(NotesSql, "utf8mb4"));
}

void TestExecutionReport::cleanupTestCase()
{
    m_con.reset();
    m_db.reset();
}

void TestExecutionReport::rowsOfThePeriod_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("listed");
    QTest::newRow("deadline on the first day, open") << 11 << true;
    QTest::newRow("deadline on the last day, finished") << 12 << true;
    QTest::newRow("deadline the day before") << 13 << false;
    QTest::newRow("deadline the day after") << 14 << false;
    QTest::newRow("date in the period but no deadline set") << 15 << false;
    QTest::newRow("deadline set without a date") << 16 << false;
    QTest::newRow("other committee") << 17 << true;
    QTest::newRow("no status, no responsible") << 18 << true;
}

void TestExecutionReport::rowsOfThePeriod()
{
    QFETCH(int, record);
    QFETCH(bool, listed);
    const QStringList rows = ReportRowsOf(*m_con, March);
    const bool found = std::any_of(rows.cbegin(), rows.cend(), [record](const QString &r) {
        return r.startsWith(QString::number(record) + u':');
    });
    QCOMPARE(found, listed);
}

// Committee by committee (by its number), then by deadline; a resolution's notes oldest first and
// those of one day in the order written; a note of a record outside the period stays out.
void TestExecutionReport::committeesDeadlinesAndNotesInOrder()
{
    QCOMPARE(ReportRowsOf(*m_con, March), ExpectedMarch);
    // A one-day period holds the deadlines of that day only.
    QCOMPARE(ReportRowsOf(*m_con, {QDate(2025, 3, 31), QDate(2025, 3, 31)}), QStringList{u"12:"_s});
}

// A database the upgrade has not reached gives the same resolutions, without notes, and its
// report is written.
void TestExecutionReport::databaseWithoutNotesTable()
{
    TestDatabase plain;
    REQUIRE_SQL(plain.client(FixtureSql, "utf8mb4"));
    Connection con(plain.params());
    con.open();
    QCOMPARE(ReportRowsOf(con, March), (QStringList{u"11:"_s, u"18:"_s, u"12:"_s, u"17:"_s}));

    Query query(&con);
    OpenExecutionReportQuery(query, March);
    QrVegrehajtas report(query.result(), LoadReportOwner(con), March.from, March.to);
    const QString path = m_dir.filePath(u"plain.pdf"_s);
    QVERIFY(WriteReportPdf(report, path));
    const PdfWords pdf(path);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    QCOMPARE(pdf.text().count(u"nincs feljegyzés"_s), 4);
}

void TestExecutionReport::pdfReadBack()
{
    Query query(m_con.get());
    OpenExecutionReportQuery(query, March);
    QrVegrehajtas report(query.result(), LoadReportOwner(*m_con), March.from, March.to);
    QCOMPARE(report.resolutionCount(), 4);
    const QString path = m_dir.filePath(u"jelentes.pdf"_s);
    QVERIFY(WriteReportPdf(report, path));
    if (const QByteArray keep = qgetenv("ORVANTH_KEEP_REPORTS"); !keep.isEmpty())
        QFile::copy(path, QString::fromLocal8Bit(keep) + u"/jelentes.pdf"_s);
    const PdfWords pdf(path);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text();
    QVERIFY2(text.contains(u"Jelentés a lejárt határidejű határozatok végrehajtásáról"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Hársfalva Város Önkormányzata"_s), qPrintable(text));
    QVERIFY2(text.contains(u"2025.03.01 – 2025.03.31"_s), qPrintable(text));

    // The top of the phrase's only place on the page.
    auto top = [&pdf](const QString &phrase) {
        const QList<QRectF> found = pdf.find(0, phrase);
        return found.size() == 1 ? found.constFirst().top() : -1.0;
    };
    const QStringList inOrder = {u"Képviselő-testület"_s, u"1/2025. (I. 10.)"_s,   u"Első lépés"_s,
                                 u"Második lépés"_s,      u"Harmadik lépés"_s,     u"7/2025. (I. 17.)"_s,
                                 u"2/2025. (I. 11.)"_s,   u"Pénzügyi Bizottság"_s, u"1/2025. (I. 16.)"_s};
    for (qsizetype i = 1; i < inOrder.size(); ++i) {
        QVERIFY2(top(inOrder.at(i - 1)) >= 0 && top(inOrder.at(i)) > top(inOrder.at(i - 1)),
                 qPrintable(inOrder.at(i - 1) + u" / "_s + inOrder.at(i) + u"\n"_s + text));
    }
    // A note stands on its date's line.
    QCOMPARE(top(u"2025.02.20"_s), top(u"Első lépés"_s));
    QVERIFY(text.contains(u"Lezárt"_s) && text.contains(u"Folyamatban"_s));
    QCOMPARE(text.count(u"nincs feljegyzés"_s), 3);
    for (const QString &out :
         {u"Előző napon"_s, u"Következő napon"_s, u"Határidő nélkül"_s, u"Dátum nélkül"_s, u"Kimaradó"_s})
        QVERIFY2(!text.contains(out), qPrintable(out));
}

// A period without deadlines still gives a report, which says so.
void TestExecutionReport::emptyPeriod()
{
    const Period june{QDate(2025, 6, 1), QDate(2025, 6, 30)};
    Query query(m_con.get());
    OpenExecutionReportQuery(query, june);
    QCOMPARE(query.rowCount(), 0);
    QrVegrehajtas report(query.result(), LoadReportOwner(*m_con), june.from, june.to);
    const QString path = m_dir.filePath(u"ures.pdf"_s);
    QVERIFY(WriteReportPdf(report, path));
    const PdfWords pdf(path);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY2(pdf.text().contains(u"Az időszakban egy határozat határideje sem járt le."_s),
             qPrintable(pdf.text()));
}

// The export writes the report's rows: one line per note, each with its resolution.
void TestExecutionReport::exportReadBack()
{
    Query query(m_con.get());
    OpenExecutionReportQuery(query, March);
    const ExportSource source(query);
    QList<int> columns;
    for (int i = 0; i < source.fieldCount(); ++i)
        columns.append(i);
    const QString path = m_dir.filePath(u"jelentes.csv"_s);
    ExportToFile(path, source, columns, ExportOptions{';', 0, true, true, false});

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringDecoder cp1250("windows-1250");
    const QStringList lines = QString(cp1250(file.readAll())).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + ExpectedMarch.size());
    const QStringList header = lines.at(0).split(u';');
    const qsizetype id = header.indexOf(u"iktato"_s);
    const qsizetype note = header.indexOf(u"vegrehajtas"_s);
    const qsizetype noteDate = header.indexOf(u"vegrehajtas_datum"_s);
    const qsizetype subject = header.indexOf(u"targy"_s);
    QVERIFY2(id >= 0 && note >= 0 && noteDate >= 0 && subject >= 0, qPrintable(lines.at(0)));
    QStringList read;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u';');
        read.append(fields.value(id) + u':' + fields.value(note));
    }
    QCOMPARE(read, ExpectedMarch);
    const QStringList first = lines.at(1).split(u';');
    QCOMPARE(first.value(noteDate), u"2025. 02. 20."_s);
    QCOMPARE(first.value(subject), u"Első napon"_s);
}

void TestExecutionReport::proposedPeriod_data()
{
    QTest::addColumn<QString>("remembered"); // in the settings file for this database; empty: none
    QTest::addColumn<QDate>("made");         // a report made then up to this day; null: none
    QTest::addColumn<QDate>("from");
    const QDate none;
    QTest::newRow("none: from the start of the year") << QString() << none << QDate(2026, 1, 1);
    QTest::newRow("the day after the last") << u"2026-03-31"_s << none << QDate(2026, 4, 1);
    QTest::newRow("last one up to yesterday") << u"2026-05-05"_s << none << QDate(2026, 5, 6);
    QTest::newRow("last one up to today") << u"2026-05-06"_s << none << QDate(2026, 5, 6);
    QTest::newRow("unreadable: the start of the year") << u"tegnap"_s << none << QDate(2026, 1, 1);
    QTest::newRow("a report made") << QString() << QDate(2026, 4, 30) << QDate(2026, 5, 1);
    QTest::newRow("a later report made") << u"2026-03-31"_s << QDate(2026, 4, 30) << QDate(2026, 5, 1);
    QTest::newRow("an older period again") << u"2026-03-31"_s << QDate(2026, 1, 31) << QDate(2026, 4, 1);
}

// The period starts the day after the last report of this database and ends today; the report of
// another database on the same server, or of the same name on another port, does not count.
void TestExecutionReport::proposedPeriod()
{
    QFETCH(QString, remembered);
    QFETCH(QDate, made);
    QFETCH(QDate, from);
    const QDate today(2026, 5, 6);
    QTemporaryDir dir;
    IniFile ini(dir.filePath(u"OrvantH.ini"_s));
    ConnectionParams params;
    params.database = u"hatarozat"_s;
    ConnectionParams otherPort = params;
    otherPort.port = 3307;
    ConnectionParams otherDatabase = params;
    otherDatabase.database = u"masik"_s;
    RememberExecutionReport(ini, otherPort, QDate(2026, 4, 20));
    RememberExecutionReport(ini, otherDatabase, QDate(2026, 4, 20));
    if (!remembered.isEmpty())
        ini.writeString(u"VegrehajtasiJelentes"_s, u"hatarozat@localhost:3306"_s, remembered);
    if (made.isValid())
        RememberExecutionReport(ini, params, made);
    const Period period = ProposedExecutionReportPeriod(ini, params, today);
    QCOMPARE(period.from, from);
    QCOMPARE(period.to, today);
}

// Both entries stand in "Nyomtatások". The report's entry asks for the period, offering the start
// of the year at first; a report that went out (here exported) makes the next one start the day
// after it, a cancelled one does not.
void TestExecutionReport::menuEntries()
{
    ScopedDataFolder folder;
    Beall = TBeall();
    std::unique_ptr<Tfrm_Main> window = StartMainWindow(*m_db);
    QVERIFY(window);
    QAction *report = window->actions().byName(u"aVegrehajtas"_s);
    QAction *book = window->actions().byName(u"aKonyv"_s);
    QVERIFY(report && book);
    QMenu *prints = nullptr;
    for (QAction *menu : window->menuBar()->actions()) {
        if (menu->text() == u"Nyomtatások"_s)
            prints = menu->menu();
    }
    QVERIFY(prints && prints->actions().contains(report) && prints->actions().contains(book));

    const QDate today = ServerDate(*m_con);
    int exported = 0;
    window->mainRegister()->setExportWindowOpener([&exported](Query &rows) {
        exported = rows.rowCount();
        return true;
    });
    // Asks for the period expecting `from`, answers March, and chooses `output` (-1: Mégsem).
    auto run = [&](QDate from, int output) {
        const ModalAnswer period = AnswerModal(u"A jelentés időszaka (határidők)"_s, [&](QDialog *dialog) {
            auto form = qobject_cast<Tfrm_Idoszak *>(dialog);
            QVERIFY(form);
            QCOMPARE(form->from(), from);
            QCOMPARE(form->to(), today);
            form->setPeriod(March.from, March.to);
            form->accept();
            AnswerModal(u"Nyomtatás típusa"_s, [output](QDialog *choice) {
                auto printChoice = qobject_cast<Tfrm_NyomValaszt *>(choice);
                if (output < 0)
                    return printChoice->reject();
                printChoice->setChoice(output);
                printChoice->accept();
            });
        });
        report->trigger();
    };
    run(QDate(today.year(), 1, 1), -1);
    QCOMPARE(exported, 0);
    run(QDate(today.year(), 1, 1), OutputExport);
    QCOMPARE(exported, ExpectedMarch.size());
    run(March.to.addDays(1), -1);
}

// The book's entry asks for the year, offering the year tab's (the server's year is another), then
// for the file; it writes the book there and tells where it went. A wrong year is refused.
void TestExecutionReport::yearBookFromTheMenu()
{
    ScopedDataFolder folder;
    Beall = TBeall();
    std::unique_ptr<Tfrm_Main> window = StartMainWindow(*m_db);
    QVERIFY(window);
    QVERIFY(ServerDate(*m_con).year() != 2025);
    QAction *book = window->actions().byName(u"aKonyv"_s);
    {
        // A year of fewer digits is refused before the file is asked for.
        MessageBoxRecorder refused;
        const ModalAnswer shortYear = AnswerModal(u"Határozatok könyve"_s, [](QDialog *dialog) {
            REQUIRE_CHILD(edit, QLineEdit, dialog, u"edit"_s);
            edit->setText(u"25"_s);
            dialog->accept();
        });
        book->trigger();
        QCOMPARE(refused.texts(), QStringList{u"Az év négyjegyű szám legyen."_s});
    }
    const QString path = m_dir.filePath(u"konyv.pdf"_s);
    QString offeredYear;
    MessageBoxRecorder boxes{false};
    ModalAnswer year = AnswerModal(u"Határozatok könyve"_s, [&offeredYear, path](QDialog *dialog) {
        REQUIRE_CHILD(edit, QLineEdit, dialog, u"edit"_s);
        offeredYear = edit->text();
        dialog->accept();
        AnswerModal(u"Mentés PDF fileba"_s, [path](QDialog *files) {
            // The name goes into the field itself: selectFile() is ignored once the field has the focus.
            REQUIRE_CHILD(name, QLineEdit, files, u"fileNameEdit"_s);
            name->setText(path);
            files->accept();
        });
    });
    book->trigger();
    QVERIFY(year.verify());
    QCOMPARE(offeredYear, u"2025"_s);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QCOMPARE(boxes.texts(), QStringList{shown + u" file kész.\nMegnyitja?"_s});
    const PdfWords pdf(path);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    const QString text = pdf.text();
    QVERIFY2(text.contains(u"Határozatok könyve 2025"_s) && text.contains(u"Bizottsági ügy"_s),
             qPrintable(text));
}

QTEST_MAIN(TestExecutionReport)
#include "tst_executionreport.moc"
