#pragma once

#include <QElapsedTimer>
#include <QTimer>

// How long the thread's event loop went without a turn, from the meter's making until stop(): a
// timer ticks every `intervalMs` and each tick measures the gap since the last.
//
// A busy machine also leaves the thread without a turn while it waits for a processor, which says
// nothing about the program. The kernel counts that wait (schedstat), so each gap is also taken
// without it: longest() is the longest gap the program itself caused, by working or by blocking;
// longestWall() the plain clock.
class StallMeter
{
public:
    explicit StallMeter(int intervalMs = 5);
    // A tick after the end, so that work that held the thread to its end is measured too.
    void stop();
    qint64 longest() const { return m_longest; }
    qint64 longestWall() const { return m_longestWall; }
    qint64 elapsed() const { return m_clock.elapsed(); }
    int ticks() const { return m_ticks; }
    // "N ms without events (M ms by the clock)", for a failure message.
    QString describe() const;

private:
    void tick();

    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastNs = 0;
    qint64 m_lastQueuedNs = 0;
    qint64 m_longest = 0;
    qint64 m_longestWall = 0;
    int m_ticks = 0;
};

// Nanoseconds the calling thread has waited, runnable, for a processor since it started; 0 where
// the kernel does not tell.
qint64 ThreadRunQueueWaitNs();
