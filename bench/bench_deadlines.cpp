// "Határidők" on a large register:
//
//   bench-deadlines --port P --socket S --database D [--runs N]
//
// For each of its three lists, against the mariadb client reading the same statement (medians
// of the runs):
// - as the clerk opens it: from the open call (F4), once the lists were read after the start and
//   the window built ahead, to the list shown and painted; and on to the fresh rows read behind
//   it shown in their place;
// - cold: a window made from nothing, reading its list, to the list shown and painted.

#include "benchclient.h"
#include "db/connection.h"
#include "register/deadlineskeeper.h"
#include "register/frm_hataridok.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTableView>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench_deadlines {

constexpr int Days = 14;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void paint(Tfrm_Hataridok &window)
{
    window.show();
    window.grid()->viewport()->repaint();
    QCoreApplication::processEvents();
}

// Until the keeper's background reading is in.
void settle(DeadlinesKeeper &keeper)
{
    while (keeper.isReading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

double coldMs(Connection &con, DeadlineList list)
{
    QElapsedTimer t;
    t.start();
    Tfrm_Hataridok window(con, Days, QString(), {});
    window.showList(list);
    paint(window);
    return msSince(t);
}

struct Figures
{
    double clerkMs = 0;
    double freshMs = 0;
    int rows = 0;
};

Figures clerkRun(DeadlinesKeeper &keeper, DeadlineList list)
{
    Figures f;
    QElapsedTimer t;
    t.start();
    Tfrm_Hataridok *window = keeper.present({Days, QString(), 0, {}}, list);
    paint(*window);
    f.clerkMs = msSince(t);
    settle(keeper);
    f.freshMs = msSince(t);
    f.rows = window->grid()->model()->rowCount();
    // Closed as the clerk closes it, less the writing of its bounds to a settings file: the
    // lists are read again for the next opening.
    window->hide();
    keeper.refresh(Days);
    settle(keeper);
    return f;
}

} // namespace bench_deadlines

int main(int argc, char *argv[])
{
    using namespace bench_deadlines;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    AddServerOptions(parser, 5);
    parser.process(app);
    const BenchServer server = ServerOptions(parser);
    Connection con(server.params());
    con.open();
    const MariadbClient client = server.client();
    // The start: the lists read in the background, the window built when idle.
    DeadlinesKeeper keeper(con, nullptr);
    keeper.refresh(Days);
    settle(keeper);
    keeper.prepare({Days, QString(), 0, {}});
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
        QList<double> clerk, fresh, cold;
        int rows = 0;
        for (int run = 0; run < server.runs; ++run) {
            const Figures f = clerkRun(keeper, l.list);
            clerk.append(f.clerkMs);
            fresh.append(f.freshMs);
            rows = f.rows;
            cold.append(coldMs(con, l.list));
        }
        const double clerkMs = Median(clerk), freshMs = Median(fresh), coldMedian = Median(cold);
        std::printf("Határidők, %s (%d rows), mariadb client %.2f ms:\n"
                    "  F4 to painted (lists read ahead) %.2f ms: %.2f x (limit 0.3)\n"
                    "  F4 to the fresh rows read behind it shown %.2f ms: %.2f x\n"
                    "  cold (window made, list read, painted) %.2f ms: %.2f x\n",
                    l.name, rows, clientMs, clerkMs, clerkMs / clientMs, freshMs, freshMs / clientMs, coldMedian,
                    coldMedian / clientMs);
    }
    return 0;
}
