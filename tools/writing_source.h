#pragma once
// The readable source of the writing assistant's tables (the lessons, the common errors and
// the sample essays), read into their records by lumora_writingbuild.
//
// The source is UTF-8. Before the first entry stand the "#font" and "#para" lines of
// tools/document_source.h that every document of the file shares, "##" comments and blank
// lines. Each entry starts with
//     @entry LEVEL|TITLE
// (LEVEL a number, TITLE the record's title of at most 100 UTF-16 units); in the errors'
// source it may be followed by
//     @words word one, word two,word three
// (the entry's key words: ASCII, separated by commas with or without a space). The lines
// after it, up to the next entry, are the entry's document in the tagged form of
// document_source.h; an entry without document lines has no document (a heading without a
// page). Any other line starting with "@" is refused, so a mistyped directive never becomes
// text of a lesson.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace lumora::tools {

enum class TWritingSourceKind { Lessons, Errors, Essays };

inline constexpr int kWritingTitleUnits = 100;

struct TWritingSourceEntry {
    int Level = 0;
    QString Title;
    QString Words;       // as written after "@words", trimmed; errors only
    QStringList Keys;    // the key words split from Words
    int Line = 0;        // the line of "@entry", from 1
    int BodyLine = 0;    // the line of the first document line, 0 without a document
    QStringList Body;    // the document lines (blank lines at both ends dropped)
};

struct TWritingSource {
    QStringList Formats;  // the "#font"/"#para" lines, in order
    QStringList Header;   // lines 1 .. the line before the first entry, comments in place of
                          // blank lines, so document line numbers stay those of the file
    std::vector<TWritingSourceEntry> Entries;
};

namespace writing_source_detail {

inline bool isAscii(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

inline void finishEntry(TWritingSourceEntry& e)
{
    while (!e.Body.isEmpty() && e.Body.back().trimmed().isEmpty())
        e.Body.removeLast();
    const bool hasText = std::any_of(e.Body.begin(), e.Body.end(), [](const QString& l) {
        return !l.trimmed().isEmpty() && !l.startsWith(QLatin1String("##"));
    });
    if (!hasText) {
        e.Body.clear();
        e.BodyLine = 0;
    }
}

} // namespace writing_source_detail

// The key words of an "@words" line: split at commas, each trimmed.
inline QStringList SplitWritingKeyWords(const QString& words)
{
    QStringList keys;
    for (const QString& k : words.split(u','))
        keys.append(k.trimmed());
    return keys;
}

// Reads the source text; false with "LINE: reason" in error for a line it refuses.
inline bool ReadWritingSource(const QString& text, TWritingSourceKind kind, TWritingSource& out, QString& error)
{
    using namespace writing_source_detail;
    out = {};
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    const auto bad = [&](qsizetype i, const QString& why) {
        error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
        return false;
    };
    TWritingSourceEntry* current = nullptr;
    bool wordsAllowed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.startsWith(QLatin1String("@entry ")) || l == QLatin1String("@entry")) {
            if (current)
                finishEntry(*current);
            const QString rest = l.mid(7).trimmed();
            const qsizetype bar = rest.indexOf(u'|');
            bool ok = false;
            const int level = bar < 0 ? -1 : rest.left(bar).trimmed().toInt(&ok);
            if (!ok || level < 0 || level > 255)
                return bad(i, QStringLiteral("an entry starts \"@entry LEVEL|TITLE\" with a level of 0 to 255"));
            if (kind == TWritingSourceKind::Essays && (level < 1 || level > 3))
                return bad(i, QStringLiteral("an essay's level is 1, 2 or 3"));
            const QString title = rest.mid(bar + 1).trimmed();
            if (title.isEmpty() || title.size() > kWritingTitleUnits || title.contains(QChar(0)))
                return bad(i, QStringLiteral("a title is 1 to %1 characters").arg(kWritingTitleUnits));
            current = &out.Entries.emplace_back();
            current->Level = level;
            current->Title = title;
            current->Line = int(i + 1);
            wordsAllowed = kind == TWritingSourceKind::Errors;
            continue;
        }
        if (l.startsWith(QLatin1String("@words"))) {
            if (!current || !wordsAllowed)
                return bad(i, kind == TWritingSourceKind::Errors
                                  ? QStringLiteral("\"@words\" stands right after its entry's \"@entry\" line")
                                  : QStringLiteral("only the common errors have key words"));
            wordsAllowed = false;
            if (current->Level == 0)
                return bad(i, QStringLiteral("a heading (level 0) has no key words"));
            const QString words = l.mid(6).trimmed();
            const QStringList keys = SplitWritingKeyWords(words);
            if (!isAscii(words) || words.contains(u':'))
                return bad(i, QStringLiteral("key words are ASCII without \":\""));
            if (std::any_of(keys.begin(), keys.end(), [](const QString& k) { return k.isEmpty(); }))
                return bad(i, QStringLiteral("an empty key word (two commas together, or one at an end)"));
            current->Words = words;
            current->Keys = keys;
            continue;
        }
        if (l.startsWith(u'@'))
            return bad(i, QStringLiteral("unknown directive (a line may start with \"@entry\" or \"@words\")"));
        wordsAllowed = false;
        if (!current) {
            if (l.startsWith(QLatin1String("#font ")) || l.startsWith(QLatin1String("#para ")))
                out.Formats.append(l);
            else if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1String("##")))
                return bad(i, QStringLiteral("text before the first \"@entry\""));
            out.Header.append(l.trimmed().isEmpty() ? QStringLiteral("##") : l);
            continue;
        }
        if (l.startsWith(QLatin1String("#font ")) || l.startsWith(QLatin1String("#para ")))
            return bad(i, QStringLiteral("formats are declared before the first entry"));
        if (current->Body.isEmpty() && l.trimmed().isEmpty())
            continue; // blank lines before the document
        if (current->Body.isEmpty())
            current->BodyLine = int(i + 1);
        current->Body.append(l);
    }
    if (current)
        finishEntry(*current);
    if (out.Entries.empty()) {
        error = QStringLiteral("no entry");
        return false;
    }
    return true;
}

// The document source lines of an entry with its file's formats before them, numbered from 1
// as the file is (the lines between stand as comments).
inline QStringList WritingEntryDocument(const TWritingSource& source, const TWritingSourceEntry& e)
{
    QStringList lines = source.Header;
    while (lines.size() < e.BodyLine - 1)
        lines.append(QStringLiteral("##"));
    lines.append(e.Body);
    return lines;
}

// The word index of the errors' table: "word:record" for every key word of every entry (the
// first record is 1), sorted case-insensitively (entries with the same word in their order).
inline QStringList WritingWordIndex(const std::vector<TWritingSourceEntry>& entries)
{
    struct Item {
        QString word;
        int record;
    };
    std::vector<Item> items;
    for (std::size_t r = 0; r < entries.size(); ++r)
        for (const QString& k : entries[r].Keys)
            items.push_back({k, int(r + 1)});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return QString::compare(a.word, b.word, Qt::CaseInsensitive) < 0;
    });
    QStringList lines;
    for (const Item& i : items)
        lines.append(QStringLiteral("%1:%2").arg(i.word).arg(i.record));
    return lines;
}

} // namespace lumora::tools
