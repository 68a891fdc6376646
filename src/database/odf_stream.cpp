#include "database/odf_stream.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora::database {

namespace {
std::atomic<qint64> g_writeBudget{-1};
std::atomic<qint64> g_writesBeforeKill{-1};

// The crash seam: counts writes, resizes and renames; the one that finds the count at 0
// stops the process with SIGKILL, a write after writing only its first half (a torn write).
// Returns normally when no kill is armed or the count is not used up.
void killPoint(int fd, qint64 pos, const void* src, qint64 n)
{
    if (g_writesBeforeKill.load() < 0)
        return;
    if (g_writesBeforeKill.fetch_sub(1) != 0)
        return;
    if (fd >= 0 && src && n > 1)
        (void)!::pwrite(fd, src, size_t(n / 2), off_t(pos));
    ::kill(::getpid(), SIGKILL);
}

// Takes n bytes from the test budget; false when the budget cannot cover them.
bool takeBudget(qint64 n)
{
    qint64 cur = g_writeBudget.load();
    while (cur >= 0) {
        if (cur < n) {
            g_writeBudget.store(0);
            return false;
        }
        if (g_writeBudget.compare_exchange_weak(cur, cur - n))
            return true;
    }
    return true;
}

QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
} // namespace

// One advisory lock per locked file of this process. flock() locks belong to an open file
// description, so two opens of one file in one process would refuse each other; instead every
// locked open of a file joins this entry, whose own descriptor carries the lock.
namespace detail {
struct TFileLock {
    int fd = -1;                       // carries the flock (a duplicate of the first open's descriptor)
    std::atomic<bool> held{false};     // false only when a failed conversion lost the lock
    bool exclusive = false;
    int readers = 0;
    std::atomic<int> writers{0};
    std::atomic<std::uint64_t> epoch{0}; // grows whenever a writer joins or leaves
};
} // namespace detail

namespace {
std::mutex g_lockMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, std::shared_ptr<detail::TFileLock>> g_locks;
} // namespace

// ---- memory ----

qint64 TOdfMemoryStream::readAt(qint64 pos, void* dst, qint64 n)
{
    if (pos < 0 || n < 0)
        return -1;
    if (pos >= m_bytes.size() || n == 0)
        return 0;
    const qint64 got = std::min<qint64>(n, m_bytes.size() - pos);
    std::memcpy(dst, m_bytes.constData() + pos, size_t(got));
    return got;
}

bool TOdfMemoryStream::writeAt(qint64 pos, const void* src, qint64 n)
{
    if (pos < 0 || n < 0)
        return false;
    if (n == 0)
        return true;
    if (pos + n > m_bytes.size())
        m_bytes.resize(pos + n, '\0');
    std::memcpy(m_bytes.data() + pos, src, size_t(n));
    return true;
}

bool TOdfMemoryStream::resize(qint64 newSize)
{
    if (newSize < 0)
        return false;
    m_bytes.resize(newSize, '\0');
    return true;
}

// ---- file ----

TOdfFileStream::~TOdfFileStream() { close(); }

void TOdfFileStream::setWriteBudgetForTesting(qint64 bytes) { g_writeBudget.store(bytes); }

void TOdfFileStream::setKillAfterWritesForTesting(qint64 writes) { g_writesBeforeKill.store(writes); }

bool TOdfFileStream::open(const QString& path, Mode mode, Lock lock)
{
    close();
    m_path = path;
    m_error.clear();
    const QByteArray native = QFile::encodeName(path);
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateReplace: flags |= O_RDWR | O_CREAT; break;
    }
    const int fd = ::open(native.constData(), flags, 0644);
    if (fd < 0) {
        m_error = sysError(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = QStringLiteral("not a regular file");
        ::close(fd);
        return false;
    }
    if (lock != Lock::None
        && !joinLock(fd, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), lock, mode == Mode::CreateReplace)) {
        ::close(fd);
        return false;
    }
    // Emptying comes after the lock, so a file another writer holds is never cut.
    if (mode == Mode::CreateReplace && ::ftruncate(fd, 0) != 0) {
        m_error = sysError(errno);
        leaveLock();
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_writable = mode != Mode::ReadOnly;
    m_size = mode == Mode::CreateReplace ? 0 : qint64(st.st_size);
    m_reads = 0;
    m_dev = std::uint64_t(st.st_dev);
    m_ino = std::uint64_t(st.st_ino);
    return true;
}

bool TOdfFileStream::joinLock(int fd, std::uint64_t dev, std::uint64_t ino, Lock lock, bool replacing)
{
    const bool writer = lock == Lock::Exclusive;
    const std::lock_guard<std::mutex> guard(g_lockMutex);
    const auto key = std::make_pair(dev, ino);
    const auto it = g_locks.find(key);
    if (it == g_locks.end()) {
        if (::flock(fd, (writer ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (writer) {
                m_error = QStringLiteral("the file is in use by another writer");
                return false;
            }
            return true; // a reader beside another program's writer: no lock, nothing kept
        }
        auto entry = std::make_shared<detail::TFileLock>();
        entry->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (entry->fd < 0) {
            m_error = sysError(errno);
            ::flock(fd, LOCK_UN);
            return false;
        }
        entry->held = true;
        entry->exclusive = writer;
        if (writer)
            entry->writers = 1;
        else
            entry->readers = 1;
        g_locks.emplace(key, entry);
        m_lock = std::move(entry);
        m_lockWriter = writer;
        m_lockEpoch = m_lock->epoch;
        return true;
    }
    const std::shared_ptr<detail::TFileLock>& entry = it->second;
    if (replacing) {
        // Emptying the file would cut it under this program's own readers and writer.
        m_error = QStringLiteral("the file is open in this program");
        return false;
    }
    if (writer) {
        if (entry->writers > 0) {
            m_error = QStringLiteral("the file is in use by another writer");
            return false;
        }
        if (!entry->held || !entry->exclusive) {
            if (::flock(entry->fd, LOCK_EX | LOCK_NB) != 0) {
                // Another program reads the file. A failed conversion may have dropped the
                // shared lock: take it again for the readers.
                m_error = QStringLiteral("the file is in use by another program");
                entry->held = ::flock(entry->fd, LOCK_SH | LOCK_NB) == 0;
                entry->exclusive = false;
                return false;
            }
            entry->held = true;
            entry->exclusive = true;
        }
        entry->writers += 1;
        entry->epoch += 1;
    } else {
        if (!entry->held && entry->writers == 0 && ::flock(entry->fd, LOCK_SH | LOCK_NB) == 0) {
            // A lost lock is taken again when it can be; the file may have changed meanwhile,
            // so the readers look at its size again.
            entry->held = true;
            entry->epoch += 1;
        }
        entry->readers += 1;
    }
    m_lock = entry;
    m_lockWriter = writer;
    m_lockEpoch = m_lock->epoch;
    return true;
}

void TOdfFileStream::leaveLock()
{
    if (!m_lock)
        return;
    const std::lock_guard<std::mutex> guard(g_lockMutex);
    detail::TFileLock& e = *m_lock;
    if (m_lockWriter) {
        e.writers -= 1;
        e.epoch += 1;
        if (e.readers > 0 && e.held) {
            // The readers keep the file from other programs' writers.
            e.held = ::flock(e.fd, LOCK_SH | LOCK_NB) == 0;
            e.exclusive = false;
        }
    } else {
        e.readers -= 1;
    }
    if (e.readers == 0 && e.writers == 0) {
        ::close(e.fd); // releases the lock
        for (auto it = g_locks.begin(); it != g_locks.end(); ++it) {
            if (it->second.get() == &e) {
                g_locks.erase(it);
                break;
            }
        }
    }
    m_lock.reset();
    m_lockWriter = false;
}

bool TOdfFileStream::stable() const
{
    if (!m_lock)
        return false;
    if (m_lockWriter)
        return true;
    return m_lock->held.load(std::memory_order_relaxed) && m_lock->writers.load(std::memory_order_relaxed) == 0
        && m_lock->epoch.load(std::memory_order_relaxed) == m_lockEpoch;
}

bool TOdfFileStream::mapAtLeast(qint64 end)
{
    // Only read-only streams map: a writer reads a record at a time and keeps no mapping
    // that a tool rewriting the user's file in place could cut under it.
    if (m_writable || end > m_size || !stable())
        return false;
    if (m_map && end <= m_mapLen)
        return true;
    unmap();
    if (m_size <= 0)
        return false;
    void* p = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED)
        return false;
    m_map = static_cast<const char*>(p);
    m_mapLen = m_size;
    return true;
}

void TOdfFileStream::unmap()
{
    if (m_map)
        ::munmap(const_cast<char*>(m_map), size_t(m_mapLen));
    m_map = nullptr;
    m_mapLen = 0;
}

void TOdfFileStream::close()
{
    unmap();
    leaveLock();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_writable = false;
}

qint64 TOdfFileStream::size() const
{
    if (m_fd < 0)
        return -1;
    if (stable())
        return m_size;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return -1;
    return qint64(st.st_size);
}

qint64 TOdfFileStream::readAt(qint64 pos, void* dst, qint64 n)
{
    if (m_fd < 0 || pos < 0 || n < 0)
        return -1;
    if (m_lock && !m_lockWriter && m_lock->writers.load(std::memory_order_relaxed) == 0
        && m_lock->epoch.load(std::memory_order_relaxed) != m_lockEpoch) {
        // A writer of this program came and went: the file may have grown.
        unmap();
        struct stat st {};
        if (::fstat(m_fd, &st) == 0) {
            m_size = qint64(st.st_size);
            m_lockEpoch = m_lock->epoch.load(std::memory_order_relaxed);
        }
    }
    if (stable()) {
        const qint64 avail = std::max<qint64>(0, std::min(n, m_size - pos));
        if (avail == 0)
            return 0;
        // Within the mapping already made (the common case of a scan), no new checks.
        if ((m_map && pos + avail <= m_mapLen) || (m_reads >= kReadsBeforeMapping && mapAtLeast(pos + avail))) {
            std::memcpy(dst, m_map + pos, size_t(avail));
            return avail;
        }
    }
    m_reads += m_reads < kReadsBeforeMapping ? 1 : 0;
    qint64 total = 0;
    auto* out = static_cast<char*>(dst);
    while (total < n) {
        const ssize_t r = ::pread(m_fd, out + total, size_t(n - total), off_t(pos + total));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_error = sysError(errno);
            return -1;
        }
        if (r == 0)
            break;
        total += r;
    }
    return total;
}

bool TOdfFileStream::writeAt(qint64 pos, const void* src, qint64 n)
{
    if (m_fd < 0 || !m_writable || pos < 0 || n < 0) {
        m_error = QStringLiteral("the file is not open for writing");
        return false;
    }
    killPoint(m_fd, pos, src, n);
    if (!takeBudget(n)) {
        m_error = sysError(ENOSPC);
        return false;
    }
    qint64 total = 0;
    const auto* in = static_cast<const char*>(src);
    while (total < n) {
        const ssize_t w = ::pwrite(m_fd, in + total, size_t(n - total), off_t(pos + total));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            m_error = sysError(errno);
            struct stat st {};
            if (::fstat(m_fd, &st) == 0)
                m_size = qint64(st.st_size); // a partial write may have grown the file
            return false;
        }
        total += w;
    }
    m_size = std::max(m_size, pos + n);
    return true;
}

bool TOdfFileStream::resize(qint64 newSize)
{
    if (m_fd < 0 || !m_writable || newSize < 0)
        return false;
    const qint64 old = size();
    killPoint(-1, 0, nullptr, 0);
    if (newSize > old && !takeBudget(newSize - old)) {
        m_error = sysError(ENOSPC);
        return false;
    }
    if (newSize < m_mapLen)
        unmap(); // never keep a mapping past the end of the file
    if (::ftruncate(m_fd, off_t(newSize)) != 0) {
        m_error = sysError(errno);
        return false;
    }
    m_size = newSize;
    return true;
}

bool TOdfFileStream::sync()
{
    if (m_fd < 0)
        return false;
    if (m_writable && ::fsync(m_fd) != 0) {
        m_error = sysError(errno);
        return false;
    }
    return true;
}

bool TOdfFileStream::stillPresent() const
{
    if (m_fd < 0)
        return false;
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return false;
    return std::uint64_t(st.st_dev) == m_dev && std::uint64_t(st.st_ino) == m_ino;
}

namespace {
// The file a rename over `target` must replace: the target of a symbolic link, so that the
// link stays and the file it names takes the new bytes.
QString renameTarget(const QString& target)
{
    const QFileInfo fi(target);
    if (fi.isSymLink()) {
        const QString real = fi.canonicalFilePath();
        if (!real.isEmpty())
            return real;
    }
    return target;
}
} // namespace

bool TOdfFileStream::openUniqueBeside(const QString& target)
{
    close();
    const QByteArray real = QFile::encodeName(renameTarget(target));
    // Created with the target's permission bits (a new file's usual ones when there is no
    // target yet), so the copy is never open to more users than the file it replaces.
    struct stat ts {};
    const mode_t mode = ::stat(real.constData(), &ts) == 0 ? mode_t(ts.st_mode & 0777) : mode_t(0666);
    QByteArray templ;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        templ = real + ".tmp." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::open(templ.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_error = sysError(errno);
        return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    // Nobody else knows the name yet, so the lock is there to be had.
    if (!joinLock(fd, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), Lock::Exclusive, false)) {
        ::unlink(templ.constData());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_writable = true;
    m_size = 0;
    m_path = QFile::decodeName(templ);
    m_dev = std::uint64_t(st.st_dev);
    m_ino = std::uint64_t(st.st_ino);
    return true;
}

bool TOdfFileStream::commitOver(const QString& target)
{
    if (m_fd < 0)
        return false;
    const QString real = renameTarget(target);
    const QByteArray to = QFile::encodeName(real);
    struct stat st {};
    if (::stat(to.constData(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
    if (!sync())
        return false;
    killPoint(-1, 0, nullptr, 0);
    if (::rename(QFile::encodeName(m_path).constData(), to.constData()) != 0) {
        m_error = sysError(errno);
        return false;
    }
    m_path = target;
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void TOdfFileStream::discard()
{
    if (m_fd >= 0)
        ::unlink(QFile::encodeName(m_path).constData());
    close();
}

// ---- gaps ----

namespace {
constexpr qint64 kMoveBlock = 64 * 1024;
}

bool StreamInsertGap(TOdfStream& stream, qint64 pos, qint64 len)
{
    const qint64 oldSize = stream.size();
    if (oldSize < 0 || pos < 0 || len < 0 || pos > oldSize)
        return false;
    if (len == 0)
        return true;
    // Grow by writing real bytes (not a sparse hole), so a full disk shows here, before any
    // record has moved.
    {
        const std::vector<char> zeros(size_t(std::min(len, kMoveBlock)), 0);
        for (qint64 done = 0; done < len;) {
            const qint64 n = std::min<qint64>(qint64(zeros.size()), len - done);
            if (!stream.writeAt(oldSize + done, zeros.data(), n)) {
                stream.resize(oldSize);
                return false;
            }
            done += n;
        }
    }
    std::vector<char> buf(size_t(std::min(kMoveBlock, std::max<qint64>(oldSize - pos, 1))));
    qint64 end = oldSize;
    while (end > pos) {
        const qint64 n = std::min<qint64>(qint64(buf.size()), end - pos);
        const qint64 from = end - n;
        if (!stream.readExact(from, buf.data(), n) || !stream.writeAt(from + len, buf.data(), n))
            return false;
        end = from;
    }
    const std::vector<char> zeros(size_t(std::min(len, kMoveBlock)), 0);
    for (qint64 done = 0; done < len;) {
        const qint64 n = std::min<qint64>(qint64(zeros.size()), len - done);
        if (!stream.writeAt(pos + done, zeros.data(), n))
            return false;
        done += n;
    }
    return true;
}

bool StreamDeleteGap(TOdfStream& stream, qint64 pos, qint64 len)
{
    const qint64 oldSize = stream.size();
    if (oldSize < 0 || pos < 0 || len < 0 || pos + len > oldSize)
        return false;
    if (len == 0)
        return true;
    std::vector<char> buf(size_t(std::min(kMoveBlock, std::max<qint64>(oldSize - pos - len, 1))));
    for (qint64 from = pos + len; from < oldSize;) {
        const qint64 n = std::min<qint64>(qint64(buf.size()), oldSize - from);
        if (!stream.readExact(from, buf.data(), n) || !stream.writeAt(from - len, buf.data(), n))
            return false;
        from += n;
    }
    return stream.resize(oldSize - len);
}

} // namespace lumora::database
