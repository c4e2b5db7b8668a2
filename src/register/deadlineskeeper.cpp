#include "deadlineskeeper.h"

#include "db/connection.h"

#include <QLayout>
#include <QTimer>

using namespace Qt::StringLiterals;

DeadlinesKeeper::DeadlinesKeeper(Connection &connection, QWidget *owner, QObject *parent)
    : QObject(parent), m_connection(connection), m_owner(owner)
{
}

DeadlinesKeeper::~DeadlinesKeeper()
{
    delete m_window.data();
}

DeadlineListsReader &DeadlinesKeeper::reader()
{
    if (!m_reader) {
        m_reader = std::make_unique<DeadlineListsReader>(
            m_connection.params(), [this](DeadlineLists lists) { deliver(std::move(lists)); }, [this](const QString &) { fail(); });
    }
    return *m_reader;
}

void DeadlinesKeeper::refresh(int days)
{
    reader().submit(days);
    if (m_window && m_window->isVisible())
        m_window->setFreshness(Tfrm_Hataridok::Freshness::Refreshing);
}

bool DeadlinesKeeper::isReading() const
{
    return m_reader && m_reader->isBusy();
}

void DeadlinesKeeper::deliver(DeadlineLists lists)
{
    emit countsRead(lists.counts, lists.days);
    if (m_window && m_window->isVisible() && lists.days == m_window->days()) {
        m_window->takeLists(std::move(lists));
        m_window->setFreshness(Tfrm_Hataridok::Freshness::Fresh);
    } else {
        m_lists = std::move(lists);
    }
}

void DeadlinesKeeper::fail()
{
    if (m_window && m_window->isVisible())
        m_window->setFreshness(Tfrm_Hataridok::Freshness::RefreshFailed);
    emit readFailed();
}

Tfrm_Hataridok &DeadlinesKeeper::build(const Options &options)
{
    if (!m_window) {
        m_window = new Tfrm_Hataridok(m_connection, options.days, options.documentStore, options.outputs, m_owner);
        m_window->setWindowModality(Qt::ApplicationModal);
        // What the clerk did in the window, and the window's closing, are followed by the other
        // lists and the status bar.
        connect(m_window, &Tfrm_Hataridok::recordChanged, this, [this] { refresh(m_window->days()); });
        connect(m_window, &QDialog::finished, this, [this] { refresh(m_window->days()); });
        m_fontSize = 0;
    } else {
        m_window->setOutputs(options.documentStore, options.outputs);
    }
    if (options.fontSize != m_fontSize) {
        m_window->setFontSize(options.fontSize);
        m_fontSize = options.fontSize;
    }
    m_window->setDays(options.days);
    return *m_window;
}

void DeadlinesKeeper::prepare(const Options &options)
{
    Tfrm_Hataridok &window = build(options);
    window.ensurePolished();
    window.layout()->activate();
}

Tfrm_Hataridok *DeadlinesKeeper::present(const Options &options, std::optional<DeadlineList> list)
{
    Tfrm_Hataridok &window = build(options);
    if (m_lists.isRead() && m_lists.days == options.days) {
        const DeadlineList first = list.value_or(m_lists.firstWithRows());
        window.takeLists(std::exchange(m_lists, {}), first);
        // Shown from what is at hand, and said so until the fresh rows are in; they are asked
        // for once the window is painted, so the reading does not hold up the painting.
        window.setFreshness(Tfrm_Hataridok::Freshness::Refreshing);
        QTimer::singleShot(0, this, [this, days = options.days] { refresh(days); });
    } else {
        DeadlineLists lists = ReadDeadlineLists(m_connection, options.days);
        emit countsRead(lists.counts, lists.days);
        const DeadlineList first = list.value_or(lists.firstWithRows());
        window.takeLists(std::move(lists), first);
        window.setFreshness(Tfrm_Hataridok::Freshness::Fresh);
    }
    window.show();
    return &window;
}

void DeadlinesKeeper::open(const Options &options)
{
    present(options)->exec();
}
