#include "db/connection.h"
#include "db/dbroutines.h"
#include "db/query.h"
#include "gui/messagebox.h"
#include "gui/windowshortcuts.h"
#include "modaldialogs.h"
#include "register/deadlineskeeper.h"
#include "register/dlg_vegrehajtas.h"
#include "register/executionnotes.h"
#include "register/frm_hataridok.h"
#include "schema/schemaupgrade.h"
#include "testdatabase.h"
#include "testutil.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// "Határidők": the three lists against the server's date, and its keys, pressed as the clerk
// presses them, with the focus in the search box as well as in the grid.
class TestDeadlinesWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_SERVER(); }
    void init();
    void cleanup();
    void listsAndCaptions();
    void keys_data();
    void keys();
    void executionNotes_data();
    void executionNotes();
    void finishTakesLastNote_data();
    void finishTakesLastNote();
    void openingReadsAgainBehindTheRowsAtHand();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_con;
};

namespace {

constexpr int Days = 14;

struct Outputs
{
    QStringList printed; // the caption of each print
    int exported = 0;    // rows handed to the export
};

std::unique_ptr<Tfrm_Hataridok> makeWindow(Connection &con, Outputs &outputs)
{
    auto window = std::make_unique<Tfrm_Hataridok>(
        con, Days, QString(),
        Tfrm_Hataridok::Outputs{
            [&outputs](Query &, const QString &caption, QWidget *) { outputs.printed << caption; },
            [&outputs](Query &query, QWidget *) { outputs.exported += query.rowCount(); }});
    window->showList(DeadlineList::Overdue);
    return window;
}

QStringList column(const QTableView *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

void TestDeadlinesWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    REQUIRE_SQL(m_db->client(
        "INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi Bizottság'); "
        "INSERT INTO iktato (iktato, ev, csoport, az, datum, targy, van_hatid, dat_hatid, felelos, statusz, dat_figy, "
        "figy_szoveg) VALUES "
        "(1, 2026, 1, 1, '2026-01-05', 'Lejárt tárgy', 'I', CURDATE() - INTERVAL 2 DAY, 'Jegyző', 1, NULL, NULL), "
        "(2, 2026, 1, 2, '2026-01-05', 'Közelgő tárgy', 'I', CURDATE() + INTERVAL 3 DAY, 'Polgármester', 1, "
        "CURDATE(), 'Szólni a jegyzőnek'), "
        "(3, 2026, 1, 3, '2026-01-05', 'Távoli tárgy', 'I', CURDATE() + INTERVAL 30 DAY, 'Jegyző', 1, NULL, NULL), "
        "(4, 2026, 1, 4, '2026-01-05', 'Kész tárgy', 'I', CURDATE() - INTERVAL 9 DAY, 'Jegyző', 2, NULL, NULL)",
        "utf8mb4"));
    m_con = std::make_unique<Connection>(m_db->params());
    m_con->open();
}

void TestDeadlinesWindow::cleanup()
{
    VerifyNoDialogLeftOpen();
    m_con.reset();
    m_db.reset();
}

void TestDeadlinesWindow::listsAndCaptions()
{
    Outputs outputs;
    const auto window = makeWindow(*m_con, outputs);
    QTabBar *tabs = window->listTabs();
    QCOMPARE(tabs->tabText(0), u"Lejárt (1)"_s);
    QCOMPARE(tabs->tabText(1), u"14 napon belül (1)"_s);
    QCOMPARE(tabs->tabText(2), u"Figyelmeztetések (1)"_s);

    QTableView *grid = window->grid();
    QCOMPARE(column(grid, 2), QStringList{u"Lejárt tárgy"_s});
    QCOMPARE(column(grid, 5), QStringList{u"2 napja lejárt"_s});
    // The overdue row is marked.
    QVERIFY(grid->model()->index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color() != QColor());

    tabs->setCurrentIndex(1);
    QCOMPARE(column(grid, 0), QStringList{u"2/2026. (I. 5.)"_s});
    QCOMPARE(column(grid, 1), QStringList{u"Pénzügyi Bizottság"_s});
    QCOMPARE(column(grid, 4), QStringList{u"Polgármester"_s});
    QCOMPARE(column(grid, 5), QStringList{u"3 nap"_s});
    QVERIFY(!grid->model()->index(0, 2).data(Qt::ForegroundRole).isValid());

    tabs->setCurrentIndex(2);
    QCOMPARE(column(grid, 2), QStringList{u"Közelgő tárgy"_s});
    QCOMPARE(column(grid, 6), QStringList{u"Szólni a jegyzőnek"_s});
}

void TestDeadlinesWindow::keys_data()
{
    QTest::addColumn<bool>("inSearchBox");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("dialog"); // the dialog the key opens, empty for none
    for (const bool inSearchBox : {false, true}) {
        const char *where = inSearchBox ? "search box" : "grid";
        QTest::addRow("%s: Enter edits", where) << inSearchBox << QKeyCombination(Qt::Key_Return) << u"Szerkesztés"_s;
        QTest::addRow("%s: F2 edits", where) << inSearchBox << QKeyCombination(Qt::Key_F2) << u"Szerkesztés"_s;
        QTest::addRow("%s: F3 finishes", where) << inSearchBox << QKeyCombination(Qt::Key_F3) << QString();
        QTest::addRow("%s: Ctrl+P prints", where) << inSearchBox << (Qt::CTRL | Qt::Key_P) << QString();
        QTest::addRow("%s: Ctrl+E exports", where) << inSearchBox << (Qt::CTRL | Qt::Key_E) << QString();
    }
}

void TestDeadlinesWindow::keys()
{
    QFETCH(bool, inSearchBox);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, dialog);
    // As the program installs it: a text field on Linux would take Ctrl+E for itself.
    WindowShortcutsFirst filter;
    qApp->installEventFilter(&filter);
    const auto removeFilter = qScopeGuard([&filter] { qApp->removeEventFilter(&filter); });

    Outputs outputs;
    const auto window = makeWindow(*m_con, outputs);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget *target = window->grid();
    if (inSearchBox)
        target = window->searchEdit();
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // F3 asks before it finishes: answered yes. The editor is left unchanged.
    MessageBoxRecorder boxes;
    if (key.key() == Qt::Key_F3)
        boxes.queueAnswer(true);
    ModalAnswer editor;
    if (!dialog.isEmpty())
        editor = AnswerModal(dialog, [](QDialog *d) { d->reject(); });
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    if (!dialog.isEmpty())
        QVERIFY(editor.verify());
    QCOMPARE(boxes.texts(), key.key() == Qt::Key_F3 ? QStringList{u"Valóban készre állítod?"_s} : QStringList());
    const int status = QueryInt(*m_con, u"SELECT statusz FROM iktato WHERE iktato = 1"_s, -1);
    if (key.key() == Qt::Key_F3) {
        QCOMPARE(status, 2);
        // The finished record leaves the overdue list and its count.
        QCOMPARE(window->query()->rowCount(), 0);
        QCOMPARE(window->listTabs()->tabText(0), u"Lejárt (0)"_s);
    } else {
        QCOMPARE(status, 1);
    }
    QCOMPARE(outputs.printed, key == (Qt::CTRL | Qt::Key_P) ? QStringList{u"Lejárt (1)"_s} : QStringList());
    QCOMPARE(outputs.exported, key == (Qt::CTRL | Qt::Key_E) ? 1 : 0);
    // A key that is the window's never types into the search box.
    if (inSearchBox)
        QCOMPARE(window->searchEdit()->text(), QString());
}

void TestDeadlinesWindow::executionNotes_data()
{
    QTest::addColumn<bool>("upgraded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answerKey"); // the key that closes the dialog
    QTest::addColumn<QStringList>("notesAfter");
    QTest::newRow("Enter adds the note") << true << u"Levelet irt a jegyzo"_s << int(Qt::Key_Return)
                                         << QStringList{u"Előkészítve"_s, u"Levelet irt a jegyzo"_s};
    QTest::newRow("Esc adds nothing") << true << u"Levelet irt a jegyzo"_s << int(Qt::Key_Escape)
                                      << QStringList{u"Előkészítve"_s};
    QTest::newRow("blank text adds nothing") << true << u"   "_s << int(Qt::Key_Return)
                                             << QStringList{u"Előkészítve"_s};
    QTest::newRow("not upgraded: told, no dialog") << false << QString() << 0 << QStringList();
}

void TestDeadlinesWindow::executionNotes()
{
    QFETCH(bool, upgraded);
    QFETCH(QString, typed);
    QFETCH(int, answerKey);
    QFETCH(QStringList, notesAfter);
    if (upgraded) {
        const UpgradeResult result = UpgradeDatabase(*m_con);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(AddExecutionNote(*m_con, 1, QDate(2026, 3, 1), u"Előkészítve"_s, QVariant()) > 0);
    }
    WindowShortcutsFirst filter;
    qApp->installEventFilter(&filter);
    const auto removeFilter = qScopeGuard([&filter] { qApp->removeEventFilter(&filter); });
    Outputs outputs;
    const auto window = makeWindow(*m_con, outputs);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->grid()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->grid());

    MessageBoxRecorder boxes;
    QStringList shown;
    QDate offered;
    ModalAnswer notes;
    if (upgraded) {
        notes = AnswerModal(u"Végrehajtás"_s, [&](QDialog *d) {
            auto *dialog = qobject_cast<Dlg_Vegrehajtas *>(d);
            QVERIFY(dialog);
            for (int i = 0; i < dialog->notesList()->count(); ++i)
                shown << dialog->notesList()->item(i)->text();
            offered = dialog->dateEdit()->date();
            QCOMPARE(QApplication::focusWidget(), dialog->textEdit());
            QTest::keyClicks(dialog->textEdit(), typed);
            QTest::keyClick(dialog->textEdit(), Qt::Key(answerKey));
        });
    }
    QTest::keyClick(window->grid(), Qt::Key_J, Qt::ControlModifier);
    if (!upgraded) {
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains(u"orvanth --upgrade"_s));
        return;
    }
    QVERIFY(notes.verify());
    // The earlier note is shown dated; a new one is offered the server's date.
    QCOMPARE(shown, QStringList{u"2026.03.01.  Előkészítve"_s});
    const QDate today = Deadlines(*m_con).serverToday();
    QCOMPARE(offered, today);
    QStringList stored;
    const QList<ExecutionNote> after = ReadExecutionNotes(*m_con, 1);
    for (const ExecutionNote &note : after)
        stored << note.text;
    QCOMPARE(stored, notesAfter);
    if (after.size() > 1)
        QCOMPARE(after.last().date, today);
    QCOMPARE(boxes.texts(), QStringList());
}

void TestDeadlinesWindow::finishTakesLastNote_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answerKey");
    QTest::addColumn<QStringList>("notesAfter");
    QTest::newRow("a note") << u"Vegrehajtva"_s << int(Qt::Key_Return) << QStringList{u"Vegrehajtva"_s};
    QTest::newRow("Enter on nothing") << QString() << int(Qt::Key_Return) << QStringList();
    QTest::newRow("Esc") << u"Vegrehajtva"_s << int(Qt::Key_Escape) << QStringList();
}

void TestDeadlinesWindow::finishTakesLastNote()
{
    QFETCH(QString, typed);
    QFETCH(int, answerKey);
    QFETCH(QStringList, notesAfter);
    const UpgradeResult result = UpgradeDatabase(*m_con);
    QVERIFY2(result.ok, qPrintable(result.error));
    Outputs outputs;
    const auto window = makeWindow(*m_con, outputs);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->grid()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->grid());

    MessageBoxRecorder boxes;
    boxes.queueAnswer(true);
    ModalAnswer noteAnswer = AnswerModal(u"Utolsó jegyzet"_s, [&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(answerKey));
    });
    QTest::keyClick(window->grid(), Qt::Key_F3);
    QVERIFY(noteAnswer.verify());
    QCOMPARE(boxes.texts(), QStringList{u"Valóban készre állítod?"_s});
    // Finished whatever the answer, and out of the overdue list.
    QCOMPARE(QueryInt(*m_con, u"SELECT statusz FROM iktato WHERE iktato = 1"_s, -1), 2);
    QCOMPARE(window->query()->rowCount(), 0);
    QStringList stored;
    for (const ExecutionNote &note : ReadExecutionNotes(*m_con, 1))
        stored << note.text;
    QCOMPARE(stored, notesAfter);
}

// The window kept between openings shows the rows read ahead at once and says so until the rows
// read again behind it are in: a record another workstation made overdue between two openings
// appears, and the record the clerk is on stays current though its row moves.
void TestDeadlinesWindow::openingReadsAgainBehindTheRowsAtHand()
{
    using Freshness = Tfrm_Hataridok::Freshness;
    const ScopedDataFolder folder; // closing writes the window's bounds there
    QVERIFY(QDir().mkpath(folder.dataFolder()));
    MessageBoxRecorder boxes;
    const auto ids = [](Tfrm_Hataridok *window) { return column(window->grid(), 0); };
    DeadlinesKeeper keeper(*m_con, nullptr);
    keeper.refresh(Days);
    QTRY_VERIFY(!keeper.isReading());
    Tfrm_Hataridok *window = keeper.present({Days, QString(), 0, {}});
    QCOMPARE(window->shownList(), DeadlineList::Overdue);
    QCOMPARE(window->freshness(), Freshness::Refreshing);
    QTRY_COMPARE(window->freshness(), Freshness::Fresh);
    QCOMPARE(ids(window), QStringList{u"1/2026. (I. 5.)"_s});
    window->reject();
    QVERIFY(keeper.isReading()); // closing reads the lists again for the next opening
    QTRY_VERIFY(!keeper.isReading());

    // Another workstation: record 3 falls overdue, before record 1 in the deadline order.
    REQUIRE_SQL(m_db->client("UPDATE iktato SET dat_hatid = CURDATE() - INTERVAL 5 DAY WHERE iktato = 3"));
    window = keeper.present({Days, QString(), 0, {}});
    // At first the rows at hand, marked as being read again.
    QCOMPARE(ids(window), QStringList{u"1/2026. (I. 5.)"_s});
    QCOMPARE(window->freshness(), Freshness::Refreshing);
    QVERIFY(window->headingLabel()->text().contains(u"frissítés"_s));
    QCOMPARE(window->currentId(), 1);
    QTRY_COMPARE(window->freshness(), Freshness::Fresh);
    QCOMPARE(ids(window), (QStringList{u"3/2026. (I. 5.)"_s, u"1/2026. (I. 5.)"_s}));
    QCOMPARE(window->listTabs()->tabText(0), u"Lejárt (2)"_s);
    QCOMPARE(window->currentId(), 1);
    QCOMPARE(window->grid()->currentIndex().row(), 1);
    QCOMPARE(window->headingLabel()->text(), u"Határidők  "_s);

    // Rows read again while the clerk searches: the search holds on the fresh rows.
    window->searchEdit()->setText(u"lejárt"_s);
    QCOMPARE(ids(window), QStringList{u"1/2026. (I. 5.)"_s});
    keeper.refresh(Days);
    QTRY_COMPARE(window->freshness(), Freshness::Fresh);
    QCOMPARE(ids(window), QStringList{u"1/2026. (I. 5.)"_s});
    QCOMPARE(window->listTabs()->tabText(0), u"Lejárt (2)"_s);
    // The other tabs show the rows read with them.
    window->searchEdit()->clear();
    window->listTabs()->setCurrentIndex(int(DeadlineList::DueSoon));
    QCOMPARE(ids(window), QStringList{u"2/2026. (I. 5.)"_s});
    window->reject();
    QTRY_VERIFY(!keeper.isReading());
    QCOMPARE(boxes.texts(), QStringList());
}

QTEST_MAIN(TestDeadlinesWindow)
#include "tst_deadlineswindow.moc"
