#pragma once
// Positioned byte streams under the table engine: a file stream over a POSIX descriptor
// (advisory locks, sync, detection of a file removed under us) and a memory stream.
// Every operation reports failure by its result; nothing throws.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::database {

namespace detail {
struct TFileLock;
}

class TOdfStream {
public:
    virtual ~TOdfStream() = default;

    // Current size in bytes, -1 when unknown (a broken stream).
    virtual qint64 size() const = 0;
    // Reads up to n bytes at pos; returns the count read (0..n, short at the end), -1 on error.
    virtual qint64 readAt(qint64 pos, void* dst, qint64 n) = 0;
    // Writes all n bytes at pos (growing the stream); false when not every byte was written.
    virtual bool writeAt(qint64 pos, const void* src, qint64 n) = 0;
    // Sets the size, zero-filling a grown part.
    virtual bool resize(qint64 newSize) = 0;
    // Makes the written bytes durable (a no-op for memory).
    virtual bool sync() { return true; }
    // False when the file under the stream is gone (removed or replaced under us).
    virtual bool stillPresent() const { return true; }

    // Reads exactly n bytes at pos; false when fewer were there.
    bool readExact(qint64 pos, void* dst, qint64 n) { return n >= 0 && readAt(pos, dst, n) == n; }
};

class TOdfMemoryStream final : public TOdfStream {
public:
    TOdfMemoryStream() = default;
    explicit TOdfMemoryStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    qint64 size() const override { return m_bytes.size(); }
    qint64 readAt(qint64 pos, void* dst, qint64 n) override;
    bool writeAt(qint64 pos, const void* src, qint64 n) override;
    bool resize(qint64 newSize) override;

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

class TOdfFileStream final : public TOdfStream {
public:
    enum class Mode { ReadOnly, ReadWrite, CreateReplace };
    enum class Lock { None, Shared, Exclusive };

    TOdfFileStream() = default;
    ~TOdfFileStream() override;
    TOdfFileStream(const TOdfFileStream&) = delete;
    TOdfFileStream& operator=(const TOdfFileStream&) = delete;

    // Opens path. With a lock asked for, an exclusive lock that another open holds makes the
    // open fail; a shared lock that cannot be had leaves the stream open without a lock (a
    // reader never changes the file). CreateReplace creates or empties the file.
    //
    // Locks are per file and per process: the locked opens of one file in this process share
    // one advisory lock, shared while only readers hold it and exclusive while one of them
    // writes. So this process may read a file it also writes (each open on its own), while
    // other processes can neither write it beside a reader nor open it beside the writer.
    // A second writer of one file in this process is refused like one in another process,
    // and CreateReplace is refused while this process has the file open with a lock.
    bool open(const QString& path, Mode mode, Lock lock = Lock::None);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool writable() const { return m_writable; }
    const QString& path() const { return m_path; }
    // The last system error text.
    const QString& errorString() const { return m_error; }

    qint64 size() const override;
    qint64 readAt(qint64 pos, void* dst, qint64 n) override;
    bool writeAt(qint64 pos, const void* src, qint64 n) override;
    bool resize(qint64 newSize) override;
    bool sync() override;
    bool stillPresent() const override;

    // Creates a new, empty file with a unique name beside `target` (same folder, so a rename
    // over the target is atomic), opened read-write and locked exclusively. For a symbolic
    // link, beside the file it names. It is created with the target's permission bits, or
    // those of any new file when there is no target (under the process's umask either way).
    bool openUniqueBeside(const QString& target);
    // Makes the file durable and renames it over `target` (over the file a symbolic link
    // names, so the link stays); the stream then stands for target (still open and locked).
    // The target's permission bits are copied first.
    bool commitOver(const QString& target);
    // Removes the file under the stream's name (a temporary file given up) and closes it.
    void discard();

    // Test seam standing in for a full disk: after `bytes` more bytes have been written by
    // any file stream, writes fail as with no space left. A negative value lifts the limit.
    static void setWriteBudgetForTesting(qint64 bytes);
    // Test seam standing in for a crash: after `writes` more writes, resizes or renames by
    // any file stream, the next one kills the process (SIGKILL), a write after half of its
    // bytes. For a child process of a test only; a negative value disarms it.
    static void setKillAfterWritesForTesting(qint64 writes);

private:
    // Reads of a file opened read-only with its shared lock come from a read-only mapping
    // once the stream has made kReadsBeforeMapping reads: with the lock held no writer can
    // change or cut the file. A short look (opening a table and seeking once: a few dozen
    // scattered reads) costs less read by read than mapping the file, faulting its pages in
    // and unmapping it. The mapping follows growth on demand and is dropped before any
    // shrink. While locked the size is kept, not asked.
    static constexpr int kReadsBeforeMapping = 64;
    bool mapAtLeast(qint64 end);
    void unmap();
    // True while nobody but this stream can change the file: a writer holding the lock, or a
    // reader whose lock no writer of this process shares.
    bool stable() const;
    // Joins (or starts) the process's lock on this file; false when the lock is refused.
    bool joinLock(int fd, std::uint64_t dev, std::uint64_t ino, Lock lock, bool replacing);
    void leaveLock();

    int m_fd = -1;
    bool m_writable = false;
    std::shared_ptr<detail::TFileLock> m_lock; // the process's lock on this file, when joined
    bool m_lockWriter = false;                 // this stream is the lock's writer
    std::uint64_t m_lockEpoch = 0;             // the writer comings and goings a reader has seen
    qint64 m_size = 0; // kept while stable
    int m_reads = 0;   // reads made, up to kReadsBeforeMapping
    const char* m_map = nullptr;
    qint64 m_mapLen = 0;
    QString m_path;
    QString m_error;
    std::uint64_t m_dev = 0;
    std::uint64_t m_ino = 0;
};

// Opens a gap of len zero bytes at pos: the bytes from pos to the end move len bytes on.
// Moves from the end backwards so no byte is overwritten before it has moved.
bool StreamInsertGap(TOdfStream& stream, qint64 pos, qint64 len);
// Removes the len bytes at pos: the bytes after them move len bytes back, the stream shrinks.
bool StreamDeleteGap(TOdfStream& stream, qint64 pos, qint64 len);

} // namespace lumora::database
