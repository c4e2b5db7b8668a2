#include "zipstream.h"

#include "common/fileerror.h"
#include "exportsource.h"

#include <QDateTime>
#include <QIODevice>
#include <cerrno>
#include <limits>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace zipstream {

// Large enough that handing a chunk over costs nothing next to packing it, small enough that the
// few chunks in flight stay a few megabytes.
constexpr qsizetype ChunkSize = 1 << 20;
constexpr size_t MaxChunksWaiting = 2;

constexpr quint16 VersionNeeded = 20; // deflate, no ZIP64
constexpr quint16 DataDescriptorFlag = 0x0008;
constexpr quint16 Deflated = 8;

void append16(QByteArray &to, quint16 value)
{
    to.append(char(value & 0xff));
    to.append(char(value >> 8));
}

void append32(QByteArray &to, quint32 value)
{
    append16(to, quint16(value & 0xffff));
    append16(to, quint16(value >> 16));
}

// The MS-DOS date and time that ZIP headers carry.
QPair<quint16, quint16> dosDateTime(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const int year = std::max(d.year(), 1980);
    return {quint16((year - 1980) << 9 | d.month() << 5 | d.day()),
            quint16(t.hour() << 11 | t.minute() << 5 | t.second() / 2)};
}

} // namespace zipstream

using namespace zipstream;

ZipStream::ZipStream(QIODevice &out, QString fileName, int level)
    : m_out(out), m_fileName(std::move(fileName)), m_level(level)
{
    m_buffer.reserve(ChunkSize + 64 * 1024);
    m_worker = std::thread([this] { deflateLoop(); });
}

ZipStream::~ZipStream()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void ZipStream::put(const QByteArray &bytes)
{
    checkSize(m_written + quint64(bytes.size()));
    errno = 0;
    if (m_out.write(bytes) != bytes.size())
        throw ExportError(WriteFailedText(m_out, errno, m_fileName));
    m_written += quint64(bytes.size());
}

void ZipStream::checkSize(quint64 size) const
{
    if (size >= std::numeric_limits<quint32>::max())
        throw ExportError(u"Az állomány nem írható: "_s + m_fileName +
                          u" (nagyobb lenne 4 GiB-nál; kevesebb sort vagy mezőt válasszon)"_s);
}

void ZipStream::beginEntry(const QByteArray &name)
{
    Q_ASSERT(!m_inEntry);
    drainPacked(false);
    Entry entry;
    entry.name = name;
    entry.offset = m_written;
    const auto [date, time] = dosDateTime(QDateTime::currentDateTime());
    QByteArray header;
    append32(header, 0x04034b50);
    append16(header, VersionNeeded);
    append16(header, DataDescriptorFlag);
    append16(header, Deflated);
    append16(header, time);
    append16(header, date);
    append32(header, 0); // CRC and sizes follow the data
    append32(header, 0);
    append32(header, 0);
    append16(header, quint16(name.size()));
    append16(header, 0);
    header.append(name);
    put(header);
    m_entries.append(entry);
    m_inEntry = true;
}

void ZipStream::write(const char *data, qsizetype size)
{
    Q_ASSERT(m_inEntry);
    m_buffer.append(data, size);
    if (m_buffer.size() >= ChunkSize)
        handOver(false);
}

void ZipStream::handOver(bool last)
{
    drainPacked(false);
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_plain.size() < MaxChunksWaiting || m_failed; });
        m_plain.push_back(Chunk{m_buffer, last});
    }
    m_changed.notify_all();
    m_buffer.clear();
}

void ZipStream::endEntry()
{
    Q_ASSERT(m_inEntry);
    handOver(true);
    drainPacked(true);
    m_inEntry = false;
    Entry &entry = m_entries.last();
    {
        std::lock_guard lock(m_mutex);
        entry.crc = m_crc;
        entry.size = m_size;
    }
    entry.packedSize = m_written - entry.offset - 30 - quint64(entry.name.size());
    checkSize(entry.size);
    QByteArray descriptor;
    append32(descriptor, 0x08074b50);
    append32(descriptor, entry.crc);
    append32(descriptor, quint32(entry.packedSize));
    append32(descriptor, quint32(entry.size));
    put(descriptor);
}

void ZipStream::addEntry(const QByteArray &name, const QByteArray &data)
{
    beginEntry(name);
    write(data);
    endEntry();
}

void ZipStream::drainPacked(bool wait)
{
    for (;;) {
        std::deque<Chunk> ready;
        {
            std::unique_lock lock(m_mutex);
            if (wait)
                m_changed.wait(lock, [this] { return !m_packed.empty() || m_failed; });
            if (m_failed)
                throw ExportError(u"Az állomány nem írható: "_s + m_fileName + u" (a tömörítés nem sikerült)"_s);
            ready.swap(m_packed);
        }
        m_changed.notify_all();
        bool last = false;
        for (const Chunk &chunk : ready) {
            put(chunk.data);
            last = last || chunk.last;
        }
        if (!wait || last)
            return;
    }
}

void ZipStream::finish()
{
    Q_ASSERT(!m_inEntry);
    const auto [date, time] = dosDateTime(QDateTime::currentDateTime());
    const quint64 start = m_written;
    QByteArray directory;
    for (const Entry &entry : std::as_const(m_entries)) {
        append32(directory, 0x02014b50);
        append16(directory, VersionNeeded); // made by: MS-DOS attributes, version 2.0
        append16(directory, VersionNeeded);
        append16(directory, DataDescriptorFlag);
        append16(directory, Deflated);
        append16(directory, time);
        append16(directory, date);
        append32(directory, entry.crc);
        append32(directory, quint32(entry.packedSize));
        append32(directory, quint32(entry.size));
        append16(directory, quint16(entry.name.size()));
        append16(directory, 0); // extra field
        append16(directory, 0); // comment
        append16(directory, 0); // disk
        append16(directory, 0); // internal attributes
        append32(directory, 0); // external attributes
        append32(directory, quint32(entry.offset));
        directory.append(entry.name);
    }
    put(directory);
    QByteArray end;
    append32(end, 0x06054b50);
    append16(end, 0);
    append16(end, 0);
    append16(end, quint16(m_entries.size()));
    append16(end, quint16(m_entries.size()));
    append32(end, quint32(m_written - start));
    append32(end, quint32(start));
    append16(end, 0);
    put(end);
}

namespace zipstream {

// Deflates one chunk into `packed`; the last chunk of an entry ends the stream. False when zlib
// refuses.
bool deflateChunk(z_stream &stream, QByteArray &data, bool last, QByteArray &packed)
{
    stream.next_in = reinterpret_cast<Bytef *>(data.data());
    stream.avail_in = uInt(data.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    packed.resize(qsizetype(deflateBound(&stream, uLong(data.size()))) + 64);
    qsizetype used = 0;
    for (;;) {
        if (used == packed.size())
            packed.resize(packed.size() * 2);
        stream.next_out = reinterpret_cast<Bytef *>(packed.data() + used);
        stream.avail_out = uInt(packed.size() - used);
        const int result = deflate(&stream, flush);
        used = packed.size() - qsizetype(stream.avail_out);
        if (result == Z_STREAM_ERROR)
            return false;
        if (last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0)
            break;
    }
    packed.truncate(used);
    return true;
}

} // namespace zipstream

// The deflating thread: one raw deflate stream per entry, ended by the entry's last chunk.
void ZipStream::deflateLoop()
{
    z_stream stream{};
    bool open = false;
    quint32 crc = 0;
    quint64 size = 0;
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_plain.empty() || m_stopping; });
            if (m_stopping)
                break;
            chunk = std::move(m_plain.front());
            m_plain.pop_front();
        }
        m_changed.notify_all();
        bool ok = true;
        if (!open) {
            ok = deflateInit2(&stream, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
            open = ok;
            crc = quint32(crc32_z(0, nullptr, 0));
            size = 0;
        }
        QByteArray packed;
        if (ok) {
            crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(chunk.data.constData()),
                                  size_t(chunk.data.size())));
            size += quint64(chunk.data.size());
            ok = deflateChunk(stream, chunk.data, chunk.last, packed);
        }
        if (open && (chunk.last || !ok)) {
            deflateEnd(&stream);
            open = false;
        }
        {
            std::lock_guard lock(m_mutex);
            m_failed = m_failed || !ok;
            if (ok)
                m_packed.push_back(Chunk{std::move(packed), chunk.last});
            if (ok && chunk.last) {
                m_crc = crc;
                m_size = size;
            }
        }
        m_changed.notify_all();
    }
    if (open)
        deflateEnd(&stream);
}
