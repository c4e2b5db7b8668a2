#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class QIODevice;

// A ZIP package written front to back into a device, entry after entry, without knowing an
// entry's size in advance (each entry ends with a data descriptor). Deflating runs on a thread
// of its own while the caller produces the next bytes, so packing costs little more than the
// writing; memory stays within a few chunks whatever the entry's size. Packages over 4 GiB are
// refused rather than written in a form older readers cannot open.
class ZipStream
{
public:
    // level: zlib's 1 (fastest) to 9.
    ZipStream(QIODevice &out, QString fileName, int level);
    ~ZipStream();
    ZipStream(const ZipStream &) = delete;
    ZipStream &operator=(const ZipStream &) = delete;

    void beginEntry(const QByteArray &name);
    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    void endEntry();
    // Writes the central directory. Throws ExportError on a write failure.
    void finish();

    // An entry written whole (a small part of the package).
    void addEntry(const QByteArray &name, const QByteArray &data);

private:
    struct Entry
    {
        QByteArray name;
        quint32 crc = 0;
        quint64 packedSize = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    struct Chunk
    {
        QByteArray data;
        bool last = false;
    };

    void handOver(bool last);
    void deflateLoop();
    void drainPacked(bool wait);
    void put(const QByteArray &bytes);
    void checkSize(quint64 size) const;

    QIODevice &m_out;
    QString m_fileName;
    int m_level;
    quint64 m_written = 0;
    QList<Entry> m_entries;
    bool m_inEntry = false;
    QByteArray m_buffer; // what the caller wrote since the last hand-over

    // Between the caller and the deflating thread: plain chunks in, packed chunks out.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk> m_plain;
    std::deque<Chunk> m_packed;
    bool m_stopping = false;
    bool m_failed = false;
    quint32 m_crc = 0;
    quint64 m_size = 0;
    std::thread m_worker;
};
