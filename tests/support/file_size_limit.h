// A full disk for tests: a file-size limit on the running process. Writes past it fail with
// EFBIG, as they would with no space left, and unlike a full disk it binds the superuser too.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace lumora::test {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        // Past the limit a write fails instead of raising SIGXFSZ.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

// Runs a save over the existing file `path` on a disk that fills up `room` bytes into the
// new file: the save must report failure, the old file must stay as it was, and nothing else
// may be left in its folder.
inline void ExpectFullDiskKeepsTheOldFile(const QString& path, rlim_t room, const std::function<bool()>& save)
{
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray before = old.readAll();
    old.close();
    const QDir folder = QFileInfo(path).dir();
    const QStringList files = folder.entryList(QDir::Files);
    bool saved = true;
    {
        ScopedFileSizeLimit limit(room);
        ASSERT_TRUE(limit.ok());
        saved = save();
    }
    EXPECT_FALSE(saved);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(folder.entryList(QDir::Files), files);
}

} // namespace lumora::test
