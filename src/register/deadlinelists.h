#pragma once

#include "db/connection.h"
#include "db/resultset.h"
#include "deadlines.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The rows of the three lists of "Határidők" as read at one moment, for `days` days of the
// due-soon list. Their lengths are the status bar's counts: one reading serves both.
// The rows are handed on, not copied: a list whose rows went to a window is no longer held here.
struct DeadlineLists
{
    int days = -1; // -1: nothing read yet
    DeadlineCounts counts;
    std::optional<ResultSet> rows[3];

    bool isRead() const { return days >= 0; }
    bool holds(DeadlineList list) const { return rows[int(list)].has_value(); }
    // Gives the list's rows away (it must be held).
    ResultSet take(DeadlineList list);
    // The first list that has rows (the overdue one when none has).
    DeadlineList firstWithRows() const;
};

// Reads the three lists with the statements the window shows them by. Throws DbError.
DeadlineLists ReadDeadlineLists(Connection &con, int days);

// Reads the three lists on a thread of its own, over a connection of its own, so the window and
// the status bar are fed without waiting for the server. Only the newest request counts: one
// made while a reading runs is served by the next reading, and the running one is dropped.
// A request left without an answer when the reader goes is simply dropped.
class DeadlineListsReader : public QObject
{
    Q_OBJECT

public:
    using Deliver = std::function<void(DeadlineLists lists)>;
    using Fail = std::function<void(const QString &error)>;
    // `deliver` and `fail` run on the owner's thread, for the newest request only.
    DeadlineListsReader(ConnectionParams params, Deliver deliver, Fail fail, QObject *parent = nullptr);
    ~DeadlineListsReader() override;

    void submit(int days);
    // A request is waiting or being read.
    bool isBusy() const { return m_busy; }

private:
    void loop();
    void answer(quint64 generation, std::shared_ptr<DeadlineLists> lists, const QString &error);

    Deliver m_deliver;
    Fail m_fail;

    Connection m_connection; // used on the reader's thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<int> m_pendingDays;
    quint64 m_pendingGeneration = 0;
    bool m_quit = false;
    bool m_busy = false; // on the owner's thread
    quint64 m_submitted = 0; // on the owner's thread
    std::thread m_thread;
};
