#include "app/setup.h"
#include "backupsample.h"
#include "commandlineprogram.h"
#include "common/sqltext.h"
#include "config/conprofile.h"
#include "config/inifile.h"
#include "db/connection.h"
#include "output/qrkonyv.h"
#include "pdfwords.h"
#include "reportfixture.h"
#include "testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Year = 2025;
// The same line of a page: word tops this close (mm).
constexpr qreal SameLine = 1.0;

// The words on the phrase's line to the right of it, joined by spaces; empty when the phrase is
// not on the page.
QString RightOf(const PdfWords &pdf, int page, const QString &phrase)
{
    const QList<QRectF> found = pdf.find(page, phrase);
    if (found.isEmpty())
        return QString();
    const QRectF &box = found.constFirst();
    QStringList words;
    for (const PdfWord &w : pdf.wordsOnPage(page)) {
        if (std::abs(w.box.top() - box.top()) < SameLine && w.box.left() > box.right())
            words.append(w.text);
    }
    return words.join(u' ');
}

// The first page (0-based) of [from, to) that holds the phrase; -1 when none does.
int FirstPageWith(const PdfWords &pdf, const QString &phrase, int from, int to)
{
    for (int page = from; page < to; ++page) {
        if (!pdf.find(page, phrase).isEmpty())
            return page;
    }
    return -1;
}

// The standard output of a poppler tool; empty when it failed.
QString ToolOutput(const QString &tool, const QStringList &arguments)
{
    const ToolRun run = RunTool(tool, arguments);
    return run.exitCode == 0 ? QString::fromUtf8(run.out) : QString();
}

} // namespace

// The year's book written as PDF and read back by poppler: its contents and subject index give
// the pages where the committees and resolutions really stand, it is a PDF/A-1b with embedded
// fonts, and `orvanth --book` writes it or says why not.
class TestYearBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void contentsAndIndexGiveTheRealPages();
    void archivalPdf();
    void commandLine_data();
    void commandLine();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
    QTemporaryDir m_dir;
    QString m_book;
};

void TestYearBook::initTestCase()
{
    REQUIRE_TEST_SERVER();
    SetUpApplication(*qApp);
    m_db = std::make_unique<TestDatabase>();
    m_connection = std::make_unique<Connection>(m_db->params());
    m_connection->open();
    FillReportFixture(*m_connection);
    // 2025: the first committee's second resolution runs over several pages, so its third stands
    // pages later; a subject of two committees; one with an empty subject; inserted out of order.
    m_connection->exec(
        u"INSERT INTO iktato (iktato, ev, csoport, az, datum, targy, hatarozat, statusz) VALUES "
        "(101, 2025, 2, 1, '2025-04-02', 'Ágazati terv', 'A bizottság a tervet véleményezte.', 1),"
        "(102, 2025, 1, 3, '2025-03-03', 'Ágazati terv', 'A testület a tervet elfogadja.', 1),"
        "(103, 2025, 1, 1, '2025-01-20', 'Zöldterület', 'A testület a park felújításáról dönt.', 1),"
        "(104, 2025, 1, 2, '2025-02-10', 'Zöldterület', "_s +
        SqlQuoted(LongText()) +
        u", 2),"
        "(105, 2025, 2, 2, '2025-05-05', '', 'Tárgy nélküli határozat szövege.', 1);"_s);
    m_book = m_dir.filePath(u"konyv.pdf"_s);
    WriteYearBookPdf(*m_connection, Year, m_book);
    if (const QByteArray keep = qgetenv("ORVANTH_KEEP_REPORTS"); !keep.isEmpty())
        QFile::copy(m_book, QString::fromLocal8Bit(keep) + u"/konyv.pdf"_s);
}

void TestYearBook::cleanupTestCase()
{
    m_connection.reset();
    m_db.reset();
}

// Every page number the contents and the index print is read against the page where poppler
// finds the entry in the body, and that page's footer.
void TestYearBook::contentsAndIndexGiveTheRealPages()
{
    const PdfWords pdf(m_book);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    const int contents = FirstPageWith(pdf, u"Tartalomjegyzék"_s, 0, pdf.pageCount());
    const int index = FirstPageWith(pdf, u"Tárgymutató"_s, 0, pdf.pageCount());
    QVERIFY2(contents > 0 && index >= contents, qPrintable(pdf.text()));
    // The long text really moved the later resolutions to other pages.
    QVERIFY2(contents >= 3, qPrintable(QString::number(contents)));

    // The printed number of the body page (0-based) where the phrase first stands.
    auto printedPage = [&](const QString &phrase) {
        const int page = FirstPageWith(pdf, phrase, 0, contents);
        if (page < 0)
            return QString();
        const QString footer = u"oldal: %1"_s.arg(page + 1);
        return pdf.find(page, footer).isEmpty() ? u"no footer "_s + footer : QString::number(page + 1);
    };

    for (const QString &committee : {u"Képviselő-testület"_s, u"Pénzügyi Bizottság"_s}) {
        const QString expected = printedPage(committee);
        QVERIFY2(!expected.isEmpty() && !expected.startsWith(u"no"_s), qPrintable(committee + expected));
        QCOMPARE(RightOf(pdf, contents, committee), expected);
    }

    const QString first = printedPage(u"Képviselő-testület 1/2025."_s);
    const QString long_ = printedPage(u"Képviselő-testület 2/2025."_s);
    const QString third = printedPage(u"Képviselő-testület 3/2025."_s);
    const QString other = printedPage(u"Pénzügyi Bizottság 1/2025."_s);
    QVERIFY(!first.isEmpty() && !long_.isEmpty() && !third.isEmpty() && !other.isEmpty());
    QVERIFY2(third.toInt() > first.toInt(), qPrintable(first + u' ' + third));

    auto pages = [](QList<int> list) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        QStringList texts;
        for (int p : list)
            texts.append(QString::number(p));
        return texts.join(u", "_s);
    };
    QCOMPARE(RightOf(pdf, index, u"Ágazati terv"_s), pages({third.toInt(), other.toInt()}));
    QCOMPARE(RightOf(pdf, index, u"Zöldterület"_s), pages({first.toInt(), long_.toInt()}));

    // Hungarian order: Á with A, before Z (by code point it would come after).
    const QList<QRectF> a = pdf.find(index, u"Ágazati terv"_s);
    const QList<QRectF> z = pdf.find(index, u"Zöldterület"_s);
    QCOMPARE(a.size(), 1);
    QCOMPARE(z.size(), 1);
    QVERIFY(a.constFirst().top() < z.constFirst().top());

    // Only the year's resolutions, each once.
    const QString body = pdf.text();
    QVERIFY(!body.contains(u"Költségvetés elfogadása"_s));
    QCOMPARE(body.count(u"Tárgy nélküli határozat szövege."_s), 1);
}

void TestYearBook::archivalPdf()
{
    const QString meta = ToolOutput(u"pdfinfo"_s, {u"-meta"_s, m_book});
    static const QRegularExpression part(uR"(pdfaid:part(>|="|=')1)"_s);
    static const QRegularExpression conformance(uR"(pdfaid:conformance(>|="|=')B)"_s);
    QVERIFY2(part.match(meta).hasMatch() && conformance.match(meta).hasMatch(), qPrintable(meta));

    const QString info = ToolOutput(u"pdfinfo"_s, {m_book});
    QVERIFY2(info.contains(QRegularExpression(u"Title: +Határozatok könyve 2025"_s)), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(u"Creator: +OrvantH"_s)), qPrintable(info));

    // pdffonts: two heading lines, then a font a line with its "emb" column.
    const QStringList lines = ToolOutput(u"pdffonts"_s, {m_book}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 2, qPrintable(lines.join(u'\n')));
    const qsizetype emb = lines.at(0).indexOf(u"emb"_s);
    QVERIFY(emb > 0);
    for (qsizetype i = 2; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).mid(emb, 3) == u"yes"_s, qPrintable(lines.at(i)));
}

void TestYearBook::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("loginAsked");
    QTest::newRow("written") << QStringList{u"2"_s, u"2025"_s, u"book.pdf"_s} << 0 << false;
    QTest::newRow("year not a number") << QStringList{u"2"_s, u"20x5"_s, u"book.pdf"_s} << 2 << false;
    QTest::newRow("year missing") << QStringList{u"2"_s, u"book.pdf"_s} << 2 << false;
    QTest::newRow("not a pdf name") << QStringList{u"2"_s, u"2025"_s, u"book.txt"_s} << 2 << false;
    QTest::newRow("no such profile") << QStringList{u"7"_s, u"2025"_s, u"book.pdf"_s} << 2 << false;
    QTest::newRow("server not there") << QStringList{u"3"_s, u"2025"_s, u"book.pdf"_s} << 1 << false;
    QTest::newRow("log-in asked, no user given")
        << QStringList{u"2"_s, u"2025"_s, u"book.pdf"_s} << 3 << true;
}

void TestYearBook::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, loginAsked);
    m_connection->exec(loginAsked ? u"UPDATE beallit SET vanbelep = 'I';"_s
                                  : u"UPDATE beallit SET vanbelep = 'N';"_s);
    QTemporaryDir home;
    WriteCommandLineProfiles(home.path(), *m_db, ClosedPort());
    const QString file = home.filePath(arguments.last());
    arguments.last() = file;
    const ProgramRun run = RunCommandLineProgram(QStringLiteral(ORVANTH_PROGRAM), home.path(), QStringList{u"--book"_s} + arguments);
    m_connection->exec(u"UPDATE beallit SET vanbelep = 'N';"_s);
    QVERIFY2(run.exitCode == exitCode, qPrintable(u"exit %1: "_s.arg(run.exitCode) + run.err));
    if (exitCode == 0) {
        const PdfWords pdf(file);
        QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
        QVERIFY2(pdf.text().contains(u"A testület a tervet elfogadja."_s), qPrintable(pdf.text()));
        QVERIFY(!pdf.find(0, u"Határozatok könyve"_s).isEmpty());
    } else {
        QVERIFY(!QFile::exists(file));
        QVERIFY2(!run.err.trimmed().isEmpty(), "a refusal says why");
    }
}

QTEST_MAIN(TestYearBook)
#include "tst_yearbook.moc"
