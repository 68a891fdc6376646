#include "dictionaries/core/ve_search.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumora::dictionaries {

namespace {


QString withoutMarks(const QString& word)
{
    const QString d = word.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (const QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c == QChar(0x0111)) out += QLatin1Char('d');
        else if (c == QChar(0x0110)) out += QLatin1Char('D');
        else out += c;
    }
    return out;
}

} // namespace

bool MakeVEQuery(const QString& typed, QString& query)
{
    query.clear();
    if (typed.size() < kVEMinQuery || typed.size() > kVEMaxQuery) return false;
    const QString t = typed.trimmed();
    if (t.isEmpty()) return false;
    query = QLatin1Char(' ') + t + QLatin1Char(' ');
    return true;
}

bool VEMatches(const QString& headWord, const QString& query)
{
    if (query.isEmpty()) return false;
    const QChar blank = QLatin1Char(' ');
    if (query.size() < 3 || query.front() != blank || query.back() != blank)
        return (blank + headWord + blank).contains(query, Qt::CaseSensitive);
    // The query " text " stands in " head word " exactly where text stands in the head word
    // with a blank or an end on each side: found without building the padded copy of every
    // head word, by a plain loop over the code units (head words are a few syllables long,
    // where setting up a general string search costs more than the search).
    const char16_t* text = QStringView(query).utf16() + 1;
    const qsizetype m = query.size() - 2;
    const char16_t* head = QStringView(headWord).utf16();
    const qsizetype n = headWord.size();
    for (qsizetype at = 0; at + m <= n; ++at) {
        if (head[at] != text[0] || (at > 0 && head[at - 1] != u' ')) continue;
        const qsizetype end = at + m;
        if (end != n && head[end] != u' ') continue;
        if (std::equal(text + 1, text + m, head + at + 1)) return true;
    }
    return false;
}

QString VESeekKey(const QString& word)
{
    const QString lower = word.toLower();
    return withoutMarks(lower) + QLatin1Char('\t') + lower;
}

QString VESortKey(const QString& word)
{
    return VESeekKey(word) + QLatin1Char('\t') + word;
}

void TVEWordList::Assign(QStringList words)
{
    m_words = std::move(words);
    m_keys.clear();
    m_keys.reserve(std::size_t(m_words.size()));
    for (const QString& w : m_words) m_keys.push_back(VESeekKey(w));
}

int TVEWordList::Seek(const QString& word) const
{
    if (word.isEmpty()) return 0;
    const QString key = VESeekKey(word);
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    return it != m_keys.end() && *it == key ? int(it - m_keys.begin()) + 1 : 0;
}

int TVEWordList::SeekNear(const QString& text) const
{
    if (m_keys.empty()) return 0;
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), VESeekKey(text));
    return it == m_keys.end() ? int(m_keys.size()) : int(it - m_keys.begin()) + 1;
}

// One search: what the worker and the main thread share.
struct TVEFullTextSearch::TState {
    std::atomic<bool> Cancelled{false};
    QMutex Lock;
    QStringList Pending; // matches not yet handed over (under Lock)
    bool Finished = false; // the scan reached the end (under Lock)
};

// The one worker thread of a search object, started with its first search and kept for the
// next ones, so a search costs no thread start and join. It takes one job at a time; a job
// given while it scans waits until the old one has seen its cancel flag.
struct TVEFullTextSearch::TWorker {
    std::mutex Lock;
    std::condition_variable Wake;
    std::shared_ptr<TState> Job; // the next search (under Lock)
    QStringList Words;           // its words, query and hooks (under Lock)
    QString Query;
    TScanHooks Hooks;
    bool Quit = false;
    std::thread Thread;
};

TVEFullTextSearch::TVEFullTextSearch() : m_receiver(std::make_unique<QObject>()) {}

TVEFullTextSearch::~TVEFullTextSearch()
{
    m_onDone = nullptr; // the owner is going away: tell it nothing
    Stop();
    if (m_worker) {
        {
            std::lock_guard<std::mutex> lock(m_worker->Lock);
            m_worker->Quit = true;
        }
        m_worker->Wake.notify_one();
        // Joined before the receiver goes: the worker posts to it.
        m_worker->Thread.join();
    }
}

void TVEFullTextSearch::Stop()
{
    if (!m_current) return;
    m_current->Cancelled = true;
    if (m_worker) {
        std::lock_guard<std::mutex> lock(m_worker->Lock);
        if (m_worker->Job == m_current) m_worker->Job.reset(); // not taken yet: never scanned
    }
    m_current.reset(); // its queued hand-overs find another state and drop their matches
    if (m_onDone) m_onDone(false);
}

void TVEFullTextSearch::Start(const QStringList& words, const QString& query)
{
    Stop();
    auto state = std::make_shared<TState>();
    m_current = state;
    if (!m_worker) {
        m_worker = std::make_unique<TWorker>();
        m_worker->Thread = std::thread([this] { workerLoop(); });
    }
    {
        std::lock_guard<std::mutex> lock(m_worker->Lock);
        m_worker->Job = state;
        m_worker->Words = words; // shared, not copied: the list is never changed in place
        m_worker->Query = query;
        m_worker->Hooks = m_hooks;
    }
    m_worker->Wake.notify_one();
}

void TVEFullTextSearch::workerLoop()
{
    TWorker& w = *m_worker;
    for (;;) {
        std::shared_ptr<TState> state;
        QStringList words;
        QString query;
        TScanHooks hooks;
        {
            std::unique_lock<std::mutex> lock(w.Lock);
            w.Wake.wait(lock, [&] { return w.Quit || w.Job; });
            if (w.Quit) return;
            state = std::move(w.Job);
            words = std::move(w.Words);
            query = std::move(w.Query);
            hooks = w.Hooks;
        }
        scan(state, words, query, hooks);
    }
}

void TVEFullTextSearch::scan(const std::shared_ptr<TState>& state, const QStringList& words, const QString& query,
                             const TScanHooks& hooks)
{
    QObject* receiver = m_receiver.get();
    QElapsedTimer steady;
    steady.start();
    const auto now = [&]() -> std::int64_t { return hooks.Clock ? hooks.Clock() : steady.elapsed(); };
    std::int64_t lastHandOver = now();
    auto handOver = [&](QStringList& batch, bool last) {
        bool post = false;
        {
            QMutexLocker lock(&state->Lock);
            post = state->Pending.isEmpty() || last;
            state->Pending += batch;
            state->Finished = last;
        }
        batch.clear();
        lastHandOver = now();
        if (post && !state->Cancelled)
            QMetaObject::invokeMethod(receiver, [this, state] { deliver(state); }, Qt::QueuedConnection);
    };
    QStringList batch;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (state->Cancelled) return;
        if (VEMatches(words[i], query)) batch += words[i];
        // Matches go over every kVEHandOverMs (sooner than the eye notices), so a long scan
        // shows its results as they come without waking the main thread for each few, and a
        // short one hands them all over once, at its end.
        if ((i + 1) % kVEScanBatch != 0) continue;
        if (hooks.AtBoundary) hooks.AtBoundary();
        if (!batch.isEmpty() && now() - lastHandOver >= kVEHandOverMs) handOver(batch, false);
    }
    handOver(batch, true);
}

void TVEFullTextSearch::deliver(const std::shared_ptr<TState>& state)
{
    if (state != m_current) return; // a stopped search: its matches are not shown
    QStringList batch;
    bool finished = false;
    {
        QMutexLocker lock(&state->Lock);
        batch.swap(state->Pending);
        finished = state->Finished;
    }
    if (!batch.isEmpty() && m_onFound) m_onFound(batch);
    if (!finished || state != m_current) return; // OnFound may have started another search
    m_current.reset();
    if (m_onDone) m_onDone(true);
}

} // namespace lumora::dictionaries
