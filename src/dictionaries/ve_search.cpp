#include "dictionaries/ve_search.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace lumora::dictionaries {

namespace {

// Records scanned between two hand-overs of the matches found: small enough that the first
// results show at once, large enough that the main thread is not called for every record.
constexpr int kScanBatch = 512;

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
    return (QLatin1Char(' ') + headWord + QLatin1Char(' ')).contains(query, Qt::CaseSensitive);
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

TVEFullTextSearch::TVEFullTextSearch() : m_receiver(std::make_unique<QObject>()) {}

TVEFullTextSearch::~TVEFullTextSearch()
{
    m_onDone = nullptr; // the owner is going away: tell it nothing
    Stop();
}

void TVEFullTextSearch::joinWorker()
{
    if (!m_worker) return;
    m_worker->wait();
    m_worker.reset();
}

void TVEFullTextSearch::Stop()
{
    if (!m_current) {
        joinWorker();
        return;
    }
    m_current->Cancelled = true;
    m_current.reset(); // its queued hand-overs find another state and drop their matches
    joinWorker();
    if (m_onDone) m_onDone(false);
}

void TVEFullTextSearch::Start(const QStringList& words, const QString& query)
{
    Stop();
    auto state = std::make_shared<TState>();
    m_current = state;
    QObject* receiver = m_receiver.get();
    // The worker holds the state and its own copy of the words; the receiver outlives it
    // (Stop joins the thread before the receiver can go).
    m_worker.reset(QThread::create([this, state, receiver, words, query] {
        auto handOver = [&](QStringList& batch, bool last) {
            bool post = false;
            {
                QMutexLocker lock(&state->Lock);
                post = state->Pending.isEmpty() || last;
                state->Pending += batch;
                state->Finished = last;
            }
            batch.clear();
            if (post && !state->Cancelled)
                QMetaObject::invokeMethod(receiver, [this, state] { deliver(state); }, Qt::QueuedConnection);
        };
        QStringList batch;
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (state->Cancelled) return;
            if (VEMatches(words[i], query)) batch += words[i];
            if ((i + 1) % kScanBatch == 0 && !batch.isEmpty()) handOver(batch, false);
        }
        handOver(batch, true);
    }));
    m_worker->start();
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
    joinWorker();
    if (m_onDone) m_onDone(true);
}

} // namespace lumora::dictionaries
