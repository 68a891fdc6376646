// The Vietnamese-English head words: whole-word matching, the query's length rule, the
// look-up order, and the full-text search on its worker thread (progressive results, a search
// started over another, the object freed while a search runs).
#include "dictionaries/core/ve_search.h"

#include "support/event_loop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace lumora::dictionaries;

using lumora::test::RunFor;
using lumora::test::WaitUntil;

namespace {
// Results come from the worker thread; a slow (sanitizer) build gets ten seconds.
constexpr int kWaitMs = 10000;
} // namespace

TEST(VESearch, WholeWordMatchTable)
{
    struct Case {
        const char* head;
        const char* typed;
        bool listed;
    };
    const Case cases[] = {
        {"nhà", "nha", false},          // the tone mark counts
        {"nhà cửa", "nhà", true},       // a word of its own
        {"cửa nhà", "nhà", true},
        {"nhàn", "nhà", false},         // part of a longer syllable
        {"Nhà", "nhà", false},          // case counts
        {"cửa nhà", "nhà cửa", false},  // order counts
        {"ngôi nhà cửa sổ", "nhà cửa", true},
        {"nhà", "  nhà  ", true},       // blanks around the typed text are trimmed
        {"nhàn nhà", "nhà", true},      // a later occurrence that stands alone
        {"nhàn anhà", "nhà", false},    // no occurrence stands alone
        {"nhà cửa nhà", "cửa nhà", true},
        {"người... đã biết", "người", false}, // punctuation joins the word
    };
    for (const Case& c : cases) {
        QString query;
        ASSERT_TRUE(MakeVEQuery(QString::fromUtf8(c.typed), query)) << c.typed;
        EXPECT_EQ(VEMatches(QString::fromUtf8(c.head), query), c.listed) << c.head << " / " << c.typed;
    }
}

TEST(VESearch, QueryLengthCountsTheBlanksAsTyped)
{
    struct Case {
        QString typed;
        bool starts;
    };
    const Case cases[] = {
        {QStringLiteral("a"), false},
        {QStringLiteral("ab"), true},
        {QString(25, QLatin1Char('a')), true},
        {QString(26, QLatin1Char('a')), false},
        {QStringLiteral(" a"), true},                           // 2 as typed, "a" searched
        {QLatin1Char(' ') + QString(24, QLatin1Char('a')) + QLatin1Char(' '), false}, // 26 with its blanks
        {QStringLiteral("   "), false},                         // blank after trimming
    };
    for (const Case& c : cases) {
        QString query;
        EXPECT_EQ(MakeVEQuery(c.typed, query), c.starts) << c.typed.toStdString();
        if (c.starts) {
            EXPECT_EQ(query, QLatin1Char(' ') + c.typed.trimmed() + QLatin1Char(' '));
        } else {
            EXPECT_TRUE(query.isEmpty());
        }
    }
}

TEST(VESearch, WordListSeeksInKeyOrder)
{
    QStringList words = {QStringLiteral("ăn"),  QStringLiteral("an"),   QStringLiteral("đá"),
                         QStringLiteral("da"),  QStringLiteral("Nhà"),  QStringLiteral("nhà cửa"),
                         QStringLiteral("nhàn"), QStringLiteral("xe đạp")};
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return VESortKey(a) < VESortKey(b); });
    TVEWordList list;
    list.Assign(words);
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Seek(words[i]), i + 1) << words[i].toStdString();
    EXPECT_EQ(list.Seek(QStringLiteral("nhà")), list.Seek(QStringLiteral("Nhà"))); // case ignored
    EXPECT_EQ(list.Seek(QStringLiteral("nha")), 0);                                 // tone counts
    EXPECT_EQ(list.Seek(QString()), 0);
    EXPECT_EQ(list.Words()[list.SeekNear(QStringLiteral("nh")) - 1], QStringLiteral("Nhà"));
    EXPECT_EQ(list.SeekNear(QStringLiteral("đ")), list.Seek(QStringLiteral("da"))); // marks folded first
    EXPECT_EQ(list.SeekNear(QStringLiteral("zzz")), list.Count());
    EXPECT_EQ(TVEWordList().SeekNear(QStringLiteral("a")), 0);
}

namespace {

// 100,000 head words; one in ten holds "nhà", one in seven "cửa".
QStringList bigTable()
{
    QStringList words;
    for (int i = 0; i < 100000; ++i) {
        QString w = QStringLiteral("từ %1").arg(i);
        if (i % 10 == 0) w += QStringLiteral(" nhà");
        if (i % 7 == 0) w += QStringLiteral(" cửa");
        words += w;
    }
    return words;
}

// Drives the scan of a search instead of racing it: its clock moves past the hand-over
// interval at every boundary of the scan, so every stretch with matches is handed over
// whatever the speed of the build, and HoldAt stops the worker at a boundary until Release.
// The state is shared with the hooks, which the worker may still call after the driver goes.
class TScanDriver {
public:
    TVEFullTextSearch::TScanHooks Hooks() const
    {
        return {[s = m_s] { return s->now.load(); },
                [s = m_s] {
                    s->now += kVEHandOverMs + 1;
                    std::unique_lock<std::mutex> lock(s->lock);
                    if (++s->boundaries == s->holdAt)
                        s->changed.wait(lock, [&] { return s->released; });
                }};
    }
    // The worker waits at the n-th boundary it reaches from now on.
    void HoldAt(int n)
    {
        std::lock_guard<std::mutex> lock(m_s->lock);
        m_s->boundaries = 0;
        m_s->holdAt = n;
        m_s->released = false;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_s->lock);
        m_s->released = true;
        m_s->changed.notify_all();
    }
    ~TScanDriver() { Release(); }

private:
    struct TShared {
        std::atomic<std::int64_t> now{0};
        std::mutex lock;
        std::condition_variable changed;
        int boundaries = 0, holdAt = 0;
        bool released = false;
    };
    std::shared_ptr<TShared> m_s = std::make_shared<TShared>();
};

QStringList expected(const QStringList& words, const QString& typed)
{
    QString q;
    MakeVEQuery(typed, q);
    QStringList out;
    for (const QString& w : words)
        if (VEMatches(w, q)) out += w;
    return out;
}

} // namespace

TEST(VESearch, ResultsArriveProgressivelyAndInOrder)
{
    const QStringList words = bigTable();
    TScanDriver driver;
    TVEFullTextSearch search;
    search.SetScanHooks(driver.Hooks());
    QStringList got;
    int batches = 0;
    int done = 0;
    bool completed = false;
    search.SetOnFound([&](const QStringList& b) {
        got += b;
        ++batches;
    });
    search.SetOnDone([&](bool c) {
        ++done;
        completed = c;
    });
    QString q;
    ASSERT_TRUE(MakeVEQuery(QStringLiteral("nhà"), q));
    // The scan waits at its third boundary, two stretches of matches handed over by then.
    driver.HoldAt(3);
    search.Start(words, q);
    EXPECT_TRUE(search.Running());
    ASSERT_TRUE(WaitUntil([&] { return !got.isEmpty(); }, kWaitMs));
    // Shown while the scan goes on (it cannot pass the held boundary), not once at its end.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(search.Running());
    driver.Release();
    ASSERT_TRUE(WaitUntil([&] { return done > 0; }, kWaitMs));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(search.Running());
    EXPECT_EQ(got, expected(words, QStringLiteral("nhà")));
    EXPECT_GT(batches, 1);
}

// A search over the big table with what it hands over: the matches and the two kinds of end.
struct TSearchRun {
    const QStringList words = bigTable();
    TVEFullTextSearch search;
    QStringList got;
    int completedCount = 0, stoppedCount = 0;
    TScanDriver driver;
    TSearchRun()
    {
        search.SetScanHooks(driver.Hooks());
        search.SetOnFound([this](const QStringList& b) { got += b; });
        search.SetOnDone([this](bool c) { (c ? completedCount : stoppedCount)++; });
    }
};

TEST(VESearch, SecondSearchShowsOnlyItsOwnResults)
{
    TSearchRun run;
    auto& [words, search, got, completedCount, stoppedCount, driver] = run;
    QString a, b;
    ASSERT_TRUE(MakeVEQuery(QStringLiteral("nhà"), a));
    ASSERT_TRUE(MakeVEQuery(QStringLiteral("cửa"), b));
    for (int round = 0; round < 3; ++round) {
        got.clear();
        completedCount = stoppedCount = 0;
        // The first search hands some results over and is held in the middle of its scan
        // (round 0), or hands over none at all (later rounds: the second starts at once, as a
        // double press of Go does).
        driver.HoldAt(round == 0 ? 3 : 0);
        search.Start(words, a);
        if (round == 0) {
            ASSERT_TRUE(WaitUntil([&] { return !got.isEmpty(); }, kWaitMs));
        }
        got.clear(); // the view clears its result list when a search starts
        search.Start(words, b);
        driver.Release();
        ASSERT_TRUE(WaitUntil([&] { return completedCount > 0; }, kWaitMs));
        EXPECT_EQ(stoppedCount, 1);
        EXPECT_EQ(got, expected(words, QStringLiteral("cửa"))) << "round " << round;
    }
}

TEST(VESearch, ManySearchesInARowEndWithTheLastOnly)
{
    // One worker serves every search of the object: searches given faster than it scans are
    // each stopped, and only the last one's matches arrive; the object then serves another.
    TSearchRun run;
    auto& [words, search, got, completedCount, stoppedCount, driver] = run;
    // The first scan is held at its first boundary until every search has been given, so no
    // search can end before the next one stops it, however fast the scan runs.
    driver.HoldAt(1);
    const QStringList typed = {QStringLiteral("nhà"), QStringLiteral("cửa"), QStringLiteral("xe")};
    for (int i = 0; i < 12; ++i) {
        QString q;
        ASSERT_TRUE(MakeVEQuery(typed[i % typed.size()], q));
        got.clear();
        search.Start(words, q);
        if (i % 4 == 1) QCoreApplication::processEvents();
    }
    driver.Release();
    ASSERT_TRUE(WaitUntil([&] { return completedCount > 0; }, kWaitMs));
    EXPECT_EQ(stoppedCount, 11);
    EXPECT_EQ(completedCount, 1);
    EXPECT_EQ(got, expected(words, typed[11 % typed.size()]));
    got.clear();
    QString q;
    ASSERT_TRUE(MakeVEQuery(QStringLiteral("nhà"), q));
    search.Start(words, q);
    ASSERT_TRUE(WaitUntil([&] { return completedCount > 1; }, kWaitMs));
    EXPECT_EQ(got, expected(words, QStringLiteral("nhà")));
}

TEST(VESearch, StoppedSearchHandsNothingOver)
{
    const QStringList words = bigTable();
    TVEFullTextSearch search;
    int found = 0;
    bool stopped = false;
    search.SetOnFound([&](const QStringList&) { ++found; });
    search.SetOnDone([&](bool c) { stopped = !c; });
    QString q;
    MakeVEQuery(QStringLiteral("nhà"), q);
    search.Start(words, q);
    search.Stop();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(search.Running());
    const int before = found;
    RunFor(300); // queued hand-overs of the stopped search, if any
    EXPECT_EQ(found, before);
}

TEST(VESearch, FreedWhileSearchingRunsNothingAfterwards)
{
    // Under ASan a hand-over reaching the freed object (or a thread outliving it) is reported.
    const QStringList words = bigTable();
    for (int i = 0; i < 5; ++i) {
        auto owner = std::make_unique<int>(0); // stands for the view the callbacks reach
        int* counter = owner.get();
        auto search = std::make_unique<TVEFullTextSearch>();
        search->SetOnFound([counter](const QStringList& b) { *counter += int(b.size()); });
        search->SetOnDone([counter](bool) { *counter += 1; });
        QString q;
        MakeVEQuery(QStringLiteral("cửa"), q);
        search->Start(words, q);
        if (i % 2) QCoreApplication::processEvents();
        search.reset();
        owner.reset();
        QCoreApplication::processEvents();
    }
    RunFor(300);
    SUCCEED();
}
