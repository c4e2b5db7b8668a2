#include "deadlinelists.h"

#include "common/sqltext.h"
#include "db/dberror.h"

using namespace Qt::StringLiterals;

ResultSet DeadlineLists::take(DeadlineList list)
{
    ResultSet taken = std::move(*rows[int(list)]);
    rows[int(list)].reset();
    return taken;
}

DeadlineList DeadlineLists::firstWithRows() const
{
    if (counts.overdue > 0 || (counts.dueSoon == 0 && counts.remindersDue == 0))
        return DeadlineList::Overdue;
    return counts.dueSoon > 0 ? DeadlineList::DueSoon : DeadlineList::RemindersDue;
}

DeadlineLists ReadDeadlineLists(Connection &con, int days)
{
    DeadlineLists lists;
    for (const DeadlineList list : {DeadlineList::Overdue, DeadlineList::DueSoon, DeadlineList::RemindersDue}) {
        QStringList sql = DeadlineListStatement(list);
        ReplaceWhere(sql, DeadlineListCondition(list, days));
        lists.rows[int(list)] = con.query(sql.join(u'\n'));
    }
    lists.counts = {lists.rows[0]->rowCount(), lists.rows[1]->rowCount(), lists.rows[2]->rowCount()};
    lists.days = days;
    return lists;
}

DeadlineListsReader::DeadlineListsReader(ConnectionParams params, Deliver deliver, Fail fail, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver)), m_fail(std::move(fail)), m_connection(std::move(params))
{
    m_thread = std::thread([this] { loop(); });
}

DeadlineListsReader::~DeadlineListsReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_pendingDays.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

void DeadlineListsReader::submit(int days)
{
    m_busy = true;
    {
        const std::lock_guard lock(m_mutex);
        m_pendingDays = days;
        m_pendingGeneration = ++m_submitted;
    }
    m_wake.notify_one();
}

void DeadlineListsReader::loop()
{
    for (;;) {
        int days = 0;
        quint64 generation = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_pendingDays.has_value(); });
            if (m_quit)
                return;
            days = *m_pendingDays;
            generation = m_pendingGeneration;
            m_pendingDays.reset();
        }
        std::shared_ptr<DeadlineLists> lists;
        QString error;
        try {
            if (!m_connection.isOpen())
                m_connection.open();
            lists = std::make_shared<DeadlineLists>(ReadDeadlineLists(m_connection, days));
        } catch (const DbError &e) {
            error = e.userText();
        }
        QMetaObject::invokeMethod(
            this, [this, generation, lists, error] { answer(generation, lists, error); }, Qt::QueuedConnection);
    }
}

void DeadlineListsReader::answer(quint64 generation, std::shared_ptr<DeadlineLists> lists, const QString &error)
{
    // A newer request is waiting or being read: its answer is the one that counts.
    if (generation != m_submitted)
        return;
    m_busy = false;
    if (lists)
        m_deliver(std::move(*lists));
    else if (m_fail)
        m_fail(error);
}
