// The editor window on a cluster: the node the program is connected to dies while the clerk types
// a new record, or just as OK writes it. What was typed stays, and the record is stored once,
// through the next node of the profile's list.
#include "../register/editorfields.h"
#include "common/cp1250.h"
#include "db/connection.h"
#include "db/dbroutines.h"
#include "galeracluster.h"
#include "gui/messagebox.h"
#include "modaldialogs.h"
#include "register/frm_szerkeszt.h"
#include "register/resolutioneditor.h"
#include "schema/schemaupgrade.h"
#include "testdatabase.h"
#include "testutil.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace editorfields;

namespace tst_galeraeditor {

// What the editor shows of the record, as one line to compare.
QString shown(Tfrm_Szerkeszt *f)
{
    return dateEdit(f)->text() + u'|' + subjectCombo(f)->currentText() + u'|' + textEditor(f)->text();
}

} // namespace tst_galeraeditor

using namespace tst_galeraeditor;

class TestGaleraEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void nodeKilledUnderTheEditor_data();
    void nodeKilledUnderTheEditor();
};

void TestGaleraEditor::initTestCase()
{
    REQUIRE_GALERA();
}

void TestGaleraEditor::cleanup()
{
    VerifyNoDialogLeftOpen();
    for (int node = 1; node <= 3; ++node) {
        if (!GaleraCluster::isRunning(node))
            QVERIFY2(GaleraCluster::restart(node), "the killed node did not come back");
    }
}

void TestGaleraEditor::nodeKilledUnderTheEditor_data()
{
    QTest::addColumn<QString>(
        "killBefore");                    // the statement of the save the node dies before; empty: before OK
    QTest::addColumn<int>("failedSaves"); // OKs that told the clerk the record was not saved

    QTest::newRow("killed while the clerk types") << QString() << 0;
    QTest::newRow("killed as OK writes the record") << u"INSERT INTO iktato"_s << 1;
}

void TestGaleraEditor::nodeKilledUnderTheEditor()
{
    QFETCH(QString, killBefore);
    QFETCH(int, failedSaves);
    GaleraDatabase db;
    {
        Connection admin(db.params({1}));
        admin.open();
        QVERIFY(UpgradeDatabase(admin).ok);
    }
    REQUIRE_SQL(
        db.client(1, ToCp1250(u"INSERT INTO csoport (csoport, csoport_nev) VALUES (1, 'Pénzügyi');"_s)));
    QTemporaryDir store;
    Connection con(db.params({2, 1}));
    con.open();
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(GaleraCluster::port(2)));

    MessageBoxRecorder boxes;
    QString typed;
    QStringList shownAfterEachOk;
    const ModalAnswer editor = AnswerModal([&](QWidget *w) {
        auto *f = qobject_cast<Tfrm_Szerkeszt *>(w);
        if (!f) {
            w->close();
            return;
        }
        REQUIRE_EDITOR_FIELDS(f);
        QApplication::setActiveWindow(f);
        dateEdit(f)->setText(u"04.05"_s);
        subjectCombo(f)->setEditText(u"Árvíztűrő tükörfúrógép"_s);
        typeLines(textEditor(f), u"A bizottság elfogadja.\nŐszi ülésén dönt."_s);
        typed = shown(f);
        if (killBefore.isEmpty()) {
            QVERIFY(GaleraCluster::kill(2));
        } else {
            con.setBeforeSendHook([&](QByteArrayView sql) {
                if (sql.startsWith(killBefore.toLatin1()) && GaleraCluster::isRunning(2))
                    QVERIFY(GaleraCluster::kill(2));
            });
        }
        for (int ok = 0; ok < 3 && f->isVisible(); ++ok) {
            okButton(f)->click();
            if (f->isVisible())
                shownAfterEachOk.append(shown(f));
        }
        if (f->isVisible())
            f->reject();
    });
    const int id = EditResolution(con, -1, 1, QDate(2026, 5, 6), store.path());

    QVERIFY2(!GaleraCluster::isRunning(2), "node 2 was killed");
    QCOMPARE(boxes.count(), failedSaves);
    for (const QString &text : boxes.texts())
        QVERIFY2(text.contains(u"nem került mentésre. A beírt adatok megmaradtak"_s), qPrintable(text));
    // After a failed OK the editor still held everything typed.
    QCOMPARE(shownAfterEachOk, QStringList(failedSaves, typed));
    QVERIFY(id > 0);
    QCOMPARE(con.currentServer(), u"127.0.0.1:%1"_s.arg(GaleraCluster::port(1)));
    const QString text = typed.section(u'|', 2);
    for (int node : {1, 3}) {
        QCOMPARE(db.client(node, "SELECT COUNT(*), MAX(iktato), MAX(az), MAX(datum), MAX(targy) FROM iktato;")
                     .trimmed(),
                 ToCp1250(u"1\t%1\t1\t2026-04-05\tÁrvíztűrő tükörfúrógép"_s.arg(id)));
        QCOMPARE(db.client(node, "SELECT HEX(hatarozat) FROM iktato;").trimmed(),
                 ToCp1250(text).toHex().toUpper());
    }
}

QTEST_MAIN(TestGaleraEditor)
#include "tst_galeraeditor.moc"
