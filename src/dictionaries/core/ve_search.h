#pragma once
// The Vietnamese-English table's head words and its whole-word full-text search.
//
// Head words are Vietnamese (stored as UTF-16 text, they do not fit the 8-bit fields of the
// English tables) and the table's records stand in the order of VESortKey, so a look-up is a
// binary search over the keys of the head words read once (TVEWordList).
//
// The full-text search collects every head word in which the typed text stands as a word or a
// run of whole words: the query, trimmed, with one blank before and after, must occur in the
// head word with one blank before and after it. Case and tone marks count ("nhà" does not find
// "nha", "Nhà" nor "nhàn").
//
// TVEFullTextSearch runs the scan on a worker thread over a copy of the head words (the table
// itself is touched by the main thread only). The thread is started with the first search and
// kept for the next ones. Matches go into a queue guarded by a mutex and are handed to the
// main thread through queued calls in batches every few milliseconds (a short scan hands
// them over once, at its end), so they arrive while a long scan goes on. Every search has its own
// state: starting a search or Stop() cancels the running one (the worker sees the flag at the
// next head word), and a batch of an old search is dropped, never shown. Destroying the object
// stops the search, ends and joins the thread, and the queued calls die with it, so nothing
// runs against a freed view.
//
// Callbacks run on the main thread (the thread that owns the object). Nothing here throws.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::dictionaries {

// The shortest and longest typed text (blanks included) a full-text search accepts.
constexpr int kVEMinQuery = 2;
constexpr int kVEMaxQuery = 25;
// Head words the full-text search scans between two looks at the clock.
constexpr int kVEScanBatch = 512;
// The least time between two hand-overs of the matches found, in milliseconds: well under a
// frame, so the results still show as they come.
constexpr int kVEHandOverMs = 8;

// The search text for a typed text: the trimmed text with one blank before and after; false
// (query empty) when the typed text is shorter than 2 or longer than 25 characters as typed,
// or blank.
bool MakeVEQuery(const QString& typed, QString& query);
// The query (as MakeVEQuery gives it) stands as whole words in the head word.
bool VEMatches(const QString& headWord, const QString& query);

// The sort key of a Vietnamese head word: the word lower-cased without its marks (đ as d),
// then TAB and the word lower-cased, then TAB and the word itself, so that words that differ
// only by tone or case still have one fixed order.
QString VESortKey(const QString& word);
// The key without its last part: what an exact look-up (ignoring case) compares.
QString VESeekKey(const QString& word);

// The head words of the table, in record order (record n is Word(n - 1)).
class TVEWordList {
public:
    void Assign(QStringList words);
    const QStringList& Words() const { return m_words; }
    int Count() const { return int(m_words.size()); }
    // Record of the word ignoring case (the first one), 0 when none.
    int Seek(const QString& word) const;
    // The first record whose word is not before the text in key order (the last record when
    // the text is after all); 0 on an empty list.
    int SeekNear(const QString& text) const;

private:
    QStringList m_words;
    std::vector<QString> m_keys; // VESeekKey of each word, in record order
};

class TVEFullTextSearch {
public:
    using TFoundEvent = std::function<void(const QStringList& words)>;
    // completed is false when the search was stopped.
    using TDoneEvent = std::function<void(bool completed)>;

    TVEFullTextSearch();
    ~TVEFullTextSearch();
    TVEFullTextSearch(const TVEFullTextSearch&) = delete;
    TVEFullTextSearch& operator=(const TVEFullTextSearch&) = delete;

    void SetOnFound(TFoundEvent e) { m_onFound = std::move(e); }
    void SetOnDone(TDoneEvent e) { m_onDone = std::move(e); }

    // Stops the running search and scans words for the query (MakeVEQuery's form). Matches
    // arrive through OnFound in record order; OnDone(true) follows the last of them.
    void Start(const QStringList& words, const QString& query);
    // Cancels the running search: none of its matches arrive after this, OnDone(false) is
    // called when it was running.
    void Stop();
    bool Running() const { return m_current != nullptr; }

    // Seams for tests, taken by each Start: the clock the worker spaces its hand-overs by
    // (milliseconds from any origin; a steady clock when unset), and a call the worker makes
    // on its own thread at every boundary of kVEScanBatch head words, before it looks at that
    // clock, so that a test can hold a scan there and drive it step by step.
    struct TScanHooks {
        std::function<std::int64_t()> Clock;
        std::function<void()> AtBoundary;
    };
    void SetScanHooks(TScanHooks hooks) { m_hooks = std::move(hooks); }

    struct TState;

private:
    struct TWorker;
    void deliver(const std::shared_ptr<TState>& state);
    void workerLoop();
    void scan(const std::shared_ptr<TState>& state, const QStringList& words, const QString& query,
              const TScanHooks& hooks);

    std::unique_ptr<QObject> m_receiver; // context of the queued calls; dies with the object
    std::unique_ptr<TWorker> m_worker;
    std::shared_ptr<TState> m_current;
    TFoundEvent m_onFound;
    TDoneEvent m_onDone;
    TScanHooks m_hooks;
};

} // namespace lumora::dictionaries
