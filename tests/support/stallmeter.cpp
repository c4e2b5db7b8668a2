#include "stallmeter.h"

#include <QFile>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

qint64 ThreadRunQueueWaitNs()
{
    // "<on a processor> <waiting for one> <time slices>", in nanoseconds.
    QFile stats(u"/proc/thread-self/schedstat"_s);
    if (!stats.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stats.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

StallMeter::StallMeter(int intervalMs)
{
    m_ticker.setInterval(intervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    m_clock.start();
    m_lastQueuedNs = ThreadRunQueueWaitNs();
    m_ticker.start();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 queued = ThreadRunQueueWaitNs();
    const qint64 wall = now - m_lastNs;
    m_longestWall = std::max(m_longestWall, wall / 1000000);
    m_longest = std::max(m_longest, std::max<qint64>(0, wall - (queued - m_lastQueuedNs)) / 1000000);
    m_lastNs = now;
    m_lastQueuedNs = queued;
    ++m_ticks;
}

void StallMeter::stop()
{
    const int ticks = m_ticks;
    if (!QTest::qWaitFor([&] { return m_ticks > ticks; }, 5000))
        qWarning("the stall meter's timer did not tick again");
    m_ticker.stop();
}

QString StallMeter::describe() const
{
    return u"%1 ms without events (%2 ms by the clock)"_s.arg(m_longest).arg(m_longestWall);
}
