// "Határidők" on a large register:
//
//   bench-deadlines --port P --socket S --database D [--runs N]
//
// For each of its three lists: from the window's making to the list shown and painted, against
// the mariadb client reading the same statement (medians of the runs).

#include "benchclient.h"
#include "db/connection.h"
#include "register/deadlines.h"
#include "register/frm_hataridok.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Days = 14;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    AddServerOptions(parser, 5);
    parser.process(app);
    const BenchServer server = ServerOptions(parser);
    Connection con(server.params());
    con.open();
    const MariadbClient client = server.client();
    const struct
    {
        DeadlineList list;
        const char *name;
    } lists[] = {{DeadlineList::Overdue, "overdue"},
                 {DeadlineList::DueSoon, "due soon"},
                 {DeadlineList::RemindersDue, "reminders due"}};
    for (const auto &l : lists) {
        QStringList sql = DeadlineListStatement(l.list);
        sql[1] = u"WHERE "_s + DeadlineListCondition(l.list, Days);
        const double clientMs = client.ms(sql.join(u'\n') + u';', server.runs);
        QList<double> opens;
        int rows = 0;
        for (int run = 0; run < server.runs; ++run) {
            QElapsedTimer t;
            t.start();
            Tfrm_Hataridok window(con, Days, QString(), {});
            window.showList(l.list);
            window.show();
            window.grid()->viewport()->repaint();
            QCoreApplication::processEvents();
            opens.append(msSince(t));
            rows = window.grid()->model()->rowCount();
        }
        const double windowMs = Median(opens);
        std::printf("Határidők, %s (%d rows): %.1f ms shown and painted, mariadb client %.1f ms: %.2f x (limit 0.3)\n",
                    l.name, rows, windowMs, clientMs, windowMs / clientMs);
    }
    return 0;
}
