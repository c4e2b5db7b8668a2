// The year's book against the list report of the same year, both written as PDF.
//
//   bench-yearbook --port P --socket S --database D [--year Y] [--runs N] [--folder F]
//
// Both are timed from the query to the closed file: the list as it is saved from its preview
// (the year's rows, the owner block, the report written), the book as `orvanth --book` writes it
// (the same rows, laid out once to learn the pages, then written with its contents and index as
// PDF/A-1b). Times are medians of several runs.

#include "app/setup.h"
#include "benchclient.h"
#include "db/connection.h"
#include "db/query.h"
#include "output/qrkonyv.h"
#include "output/qrlista.h"
#include "output/reportoutput.h"
#include "output/reportsource.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace benchyearbook {

double ElapsedMs(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The year with the most records, when none is given.
int BusiestYear(Connection &con)
{
    const ResultSet years =
        con.query(u"SELECT ev FROM iktato GROUP BY ev ORDER BY COUNT(*) DESC, ev DESC LIMIT 1;"_s);
    return years.rowCount() == 0 ? 0 : years.text(0, 0).toInt();
}

} // namespace benchyearbook

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    QCommandLineParser parser;
    AddServerOptions(parser, 3);
    parser.addOption({u"year"_s, u"the year (the one with the most records by default)"_s, u"year"_s});
    parser.addOption(
        {u"folder"_s, u"folder for the files written (a temporary one by default)"_s, u"folder"_s});
    parser.process(app);
    const BenchServer server = ServerOptions(parser);
    QTemporaryDir temporary;
    const QDir folder(parser.isSet(u"folder"_s) ? parser.value(u"folder"_s) : temporary.path());

    Connection con(server.params());
    con.open();
    const int year =
        parser.isSet(u"year"_s) ? parser.value(u"year"_s).toInt() : benchyearbook::BusiestYear(con);
    const QString listSql = u"SELECT * FROM vw_iktato\nWHERE (ev = %1)\nORDER BY sorrend;"_s.arg(year);
    const QString listPdf = folder.filePath(u"Lista.pdf"_s);
    const QString bookPdf = folder.filePath(u"Konyv.pdf"_s);

    QList<double> listMs, bookMs;
    int rows = 0, listPages = 0;
    for (int i = 0; i < server.runs; ++i) {
        QElapsedTimer t;
        t.start();
        {
            Query query(&con);
            query.setSql(listSql);
            query.open();
            QrLista report(query.result(), LoadReportOwner(con), QString::number(year));
            WriteReportPdf(report, listPdf, [&listPages](int pages, int, int) {
                listPages = pages;
                return true;
            });
            rows = query.rowCount();
        }
        listMs.append(benchyearbook::ElapsedMs(t));

        t.restart();
        WriteYearBookPdf(con, year, bookPdf);
        bookMs.append(benchyearbook::ElapsedMs(t));
    }
    const double list = Median(listMs), book = Median(bookMs);
    std::printf("Year's book benchmark: %d records in %d; %d runs per figure (medians)\n", rows, year,
                server.runs);
    std::printf("  book of the year (PDF/A)    : %8.1f ms   list report's PDF %8.1f ms   ratio %.2f  "
                "(target <= 1.5)\n",
                book, list, book / list);
    std::printf("    (list %d pages, %.1f MB; book %.1f MB)\n", listPages,
                double(QFileInfo(listPdf).size()) / (1024.0 * 1024.0),
                double(QFileInfo(bookPdf).size()) / (1024.0 * 1024.0));
    return 0;
}
