/*
 * Turns readable UTF-8 sources and WordNet files into the data the note builder stores. The
 * readers load a file through one line reader, parse it into plain structs and hand back an empty
 * result with an error text at the first bad line. Notes and thesaurus entries then go through a
 * tagged-text function, and NoteDocument turns that text into an editor data block. Phrase lessons
 * skip the editor: their reader writes the page's own phrase markup directly. The readers test the
 * error string itself after loading, so a caller must pass it in empty.
 */
#include "note_sources.h"

#include "../tagged_escape.h"

#include "editor/model/data_block.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"

#include "base/core/general_types.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace lumora::tools {

namespace {

QStringList readLines(const QString& path, QString& error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    const QByteArray raw = in.readAll();
    const QString text = QString::fromUtf8(raw);
    // Decoding replaces bad byte sequences instead of failing, so encoding the text again and
    // comparing it with the raw bytes is what reveals them.
    if (text.toUtf8() != raw) {
        error = QStringLiteral("%1 is not UTF-8").arg(path);
        return {};
    }
    // Empty lines are kept, so an index into the list plus one is the line number used in error
    // texts. A file that ends in a line break gives one empty last line.
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

// Markup characters of the tagged text written as their escapes.
QString escaped(const QString& s)
{
    return EscapeTaggedText(s);
}

// A Vietnamese line: "[...]" in format 4, the rest in textFormat.
QString textRun(const QString& line, int textFormat)
{
    // The closing tag is the same as the opening one: with format 5, "a [b] c" becomes "<f5>a
    // <f4>b<f5> c". The square brackets themselves are dropped.
    const QString text = QStringLiteral("<f%1>").arg(textFormat);
    QString out = text;
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype open = line.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : line.indexOf(u']', open);
        // A "[" with no "]" after it is not a marker; the rest of the line, bracket included, goes
        // out as plain text.
        if (open < 0 || close < 0) {
            out += escaped(line.mid(i));
            break;
        }
        out += escaped(line.mid(i, open - i)) + QStringLiteral("<f4>") + escaped(line.mid(open + 1, close - open - 1)) + text;
        i = close + 1;
    }
    return out;
}

// The letter comes from the second field of an index line. Anything other than n, v or a counts as
// an adverb, so a new letter needs its own case here.
QString kindName(QChar pos)
{
    switch (pos.unicode()) {
    case 'n': return QStringLiteral("noun (danh từ)");
    case 'v': return QStringLiteral("verb (động từ)");
    case 'a': return QStringLiteral("adjective (tính từ)");
    default: return QStringLiteral("adverb (phó từ)");
    }
}

// Admits lemmas of 1 to 40 characters made of a to z, "-" and "'", starting with a letter.
// Underscores fail the test, which keeps multi-word lemmas from getting an entry of their own,
// though they can still appear as synonyms.
bool thesaurusWord(const QString& w)
{
    if (w.isEmpty() || w.size() > 40)
        return false;
    for (QChar c : w)
        if (!(c >= u'a' && c <= u'z') && c != u'-' && c != u'\'')
            return false;
    return w[0] >= u'a' && w[0] <= u'z';
}

// A lemma as shown: underscores to spaces, the adjective markers "(a)", "(p)", "(ip)" gone.
QString lemmaText(QString w)
{
    // A bracket in first place is left alone, so the cut cannot empty the word. "galore(ip)"
    // becomes "galore".
    if (const qsizetype p = w.indexOf(u'('); p > 0)
        w.truncate(p);
    return w.replace(u'_', u' ');
}

struct TSynset {
    QStringList Words;
    // Antonym pointers: (word number in this synset, target synset, target word number).
    struct TAnt {
        // Both numbers count words from 1. A From of 0 means the pointer belongs to the whole
        // synset, and a To of 0 names no particular target word.
        int From, To;
        QString Target;
    };
    std::vector<TAnt> Antonyms;
};

} // namespace

bool FitsHeadField(const QString& head)
{
    // Encoding and decoding again must give the same text, which catches characters the code page
    // cannot hold. The limit is on encoded bytes, not on characters.
    const QByteArray bytes = base::EncodeAnsi(head);
    return !head.isEmpty() && bytes.size() <= kNoteHeadBytes && base::DecodeAnsi(bytes) == head;
}

std::vector<TWordNote> ReadNotes(const QString& path, QString& error)
{
    std::vector<TWordNote> notes;
    const QStringList lines = readLines(path, error);
    if (!error.isEmpty())
        return {};
    // Heads are collected over the whole file, so a repeat is caught in another note as well as in
    // the same "@" line. The comparison is case-sensitive.
    QSet<QString> heads;
    auto where = [&](int i) { return QStringLiteral("%1:%2").arg(path).arg(i + 1); };
    for (int i = 0; i < lines.size(); ++i) {
        const QString l = lines[i];
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1String("##")))
            continue;
        // The prefixes are matched on the untrimmed line, so an indented "@ " or "> " is read as
        // ordinary text.
        if (l.startsWith(QLatin1String("@ "))) {
            // A note can only be judged empty once the next one starts; the last note gets the
            // same test after the loop.
            if (!notes.empty() && notes.back().Lines.empty()) {
                error = notes.back().Where + QStringLiteral(": a note without text");
                return {};
            }
            TWordNote n;
            n.Where = where(i);
            for (const QString& h : l.mid(2).split(u',')) {
                const QString head = h.trimmed();
                if (head.isEmpty() || heads.contains(head)) {
                    error = n.Where + QStringLiteral(": an empty or repeated head \"%1\"").arg(head);
                    return {};
                }
                heads.insert(head);
                n.Heads << head;
            }
            notes.push_back(n);
            continue;
        }
        if (notes.empty()) {
            error = where(i) + QStringLiteral(": text before the first \"@ \" line");
            return {};
        }
        TNoteLine line;
        if (l.startsWith(QLatin1String("> "))) {
            line.Example = true;
            // In "> go home = về nhà" the separator is at 9, so the English is the 7 characters
            // from 2 and the translation starts at 12. The spaces around "=" are part of the
            // separator, so "a=b" is not split.
            const qsizetype eq = l.indexOf(QLatin1String(" = "));
            line.Text = (eq < 0 ? l.mid(2) : l.mid(2, eq - 2)).trimmed();
            line.Translation = eq < 0 ? QString() : l.mid(eq + 3).trimmed();
        } else {
            line.Text = l.trimmed();
            if (line.Text.count(u'[') != line.Text.count(u']')) {
                error = where(i) + QStringLiteral(": unbalanced [ ]");
                return {};
            }
        }
        notes.back().Lines.push_back(line);
    }
    if (!notes.empty() && notes.back().Lines.empty())
        error = notes.back().Where + QStringLiteral(": a note without text");
    if (notes.empty() && error.isEmpty())
        error = QStringLiteral("%1 holds no note").arg(path);
    return error.isEmpty() ? notes : std::vector<TWordNote>{};
}

std::vector<TThesaurusEntry> ReadThesaurus(const QString& dir, QString& error)
{
    // The index p ties a file name to its synset map in both passes. Offsets are looked up only
    // within one part of speech, so the four maps must stay separate.
    static const char* const kFiles[4] = {"noun", "verb", "adj", "adv"};
    // The synsets of each part of speech by their offsets.
    std::map<QString, TSynset> synsets[4];
    for (int p = 0; p < 4; ++p) {
        const QStringList lines = readLines(dir + QStringLiteral("/data.") + QLatin1String(kFiles[p]), error);
        if (!error.isEmpty())
            return {};
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(u' '))
                continue;
            // Cuts off the explanation after the bar before splitting; without a bar, left(-1)
            // keeps the whole line.
            const QStringList f = line.left(line.indexOf(QLatin1String(" | "))).split(u' ', Qt::SkipEmptyParts);
            if (f.size() < 4)
                continue;
            TSynset s;
            bool ok = false;
            // The word count is hexadecimal, while the pointer count further on is decimal. Each
            // word takes two fields: with "02" the words are fields 4 and 6, the pointer count is
            // field 8 and the pointers start at 9.
            const int count = f[3].toInt(&ok, 16);
            int k = 4;
            for (int w = 0; ok && w < count && k + 1 < f.size(); ++w, k += 2)
                s.Words << lemmaText(f[k]);
            if (k >= f.size())
                continue;
            const int pointers = f[k].toInt();
            ++k;
            for (int ptr = 0; ptr < pointers && k + 3 < f.size(); ++ptr, k += 4) {
                // Each pointer takes four fields, and only antonyms, marked "!", are kept. The
                // loop header still steps k by 4 on a skip.
                if (f[k] != QLatin1String("!"))
                    continue;
                const QString& st = f[k + 3];
                // The last field packs two hexadecimal word numbers: "0a01" gives From 10 and To
                // 1, and "0000" links the synsets as wholes.
                s.Antonyms.push_back({st.left(2).toInt(nullptr, 16), st.mid(2).toInt(nullptr, 16), f[k + 1]});
            }
            synsets[p].emplace(f[0], std::move(s));
        }
    }
    // Keying by encoded bytes gives the output order and joins the parts of speech of one word
    // into one entry, in the order noun, verb, adjective, adverb.
    std::map<QByteArray, TThesaurusEntry> entries;
    for (int p = 0; p < 4; ++p) {
        const QStringList lines = readLines(dir + QStringLiteral("/index.") + QLatin1String(kFiles[p]), error);
        if (!error.isEmpty())
            return {};
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(u' '))
                continue;
            const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
            if (f.size() < 4 || !thesaurusWord(f[0]))
                continue;
            const QString word = f[0];
            const int senses = f[2].toInt();
            TThesaurusPart part;
            part.Kind = kindName(f[1][0]);
            // Starting with the word itself keeps it out of its own synonyms. The set lasts over
            // all senses, so a synonym is listed only under the first sense that has it.
            QSet<QString> seen{word};
            // The synset offsets are the last fields of the line: with 10 fields and 2 senses they
            // are fields 8 and 9.
            for (qsizetype k = f.size() - senses; k < f.size(); ++k) {
                const auto it = synsets[p].find(f[k]);
                if (it == synsets[p].end())
                    continue;
                const TSynset& s = it->second;
                QStringList group;
                for (const QString& w : s.Words)
                    if (!seen.contains(w.toLower())) {
                        seen.insert(w.toLower());
                        group << w;
                    }
                // Past 12 groups further synonyms are dropped, but the loop goes on because later
                // senses may still add antonyms.
                if (!group.isEmpty() && part.Synonyms.size() < 12)
                    part.Synonyms.push_back(group);
                // Antonyms of this lemma's own word in the synset (or of the whole synset).
                const int own = int(s.Words.indexOf(word)) + 1;
                for (const TSynset::TAnt& a : s.Antonyms) {
                    if (a.From != 0 && a.From != own)
                        continue;
                    const auto target = synsets[p].find(a.Target);
                    if (target == synsets[p].end())
                        continue;
                    const QStringList& tw = target->second.Words;
                    // A target number of 0 or out of range falls back to the synset's first word,
                    // or to an empty text that the next test rejects.
                    const QString antonym = a.To > 0 && a.To <= tw.size() ? tw[a.To - 1] : tw.value(0);
                    if (!antonym.isEmpty() && !part.Antonyms.contains(antonym))
                        part.Antonyms << antonym;
                }
            }
            // This must come before the map lookup, which creates the entry; otherwise words with
            // nothing to show would get empty entries.
            if (part.Synonyms.empty() && part.Antonyms.isEmpty())
                continue;
            TThesaurusEntry& e = entries[base::EncodeAnsi(word)];
            e.Word = word;
            e.Parts.push_back(std::move(part));
        }
    }
    std::vector<TThesaurusEntry> out;
    out.reserve(entries.size());
    for (auto& [key, e] : entries)
        out.push_back(std::move(e));
    if (out.empty())
        error = QStringLiteral("%1 gives no thesaurus entry").arg(dir);
    return out;
}

// Each line opens with its character format and closes with its paragraph tag, so no format
// carries over. An example with a translation gives "<f2>go home<f5> (về nhà)<p4:0>" when
// textFormat is 5.
QString NoteTaggedText(const QString& title, const TWordNote& note, int textFormat)
{
    QString t = QStringLiteral("<f1>") + escaped(title) + QStringLiteral("<p1:0>");
    for (const TNoteLine& l : note.Lines) {
        if (!l.Example) {
            t += textRun(l.Text, textFormat) + QStringLiteral("<p2:0>");
            continue;
        }
        t += QStringLiteral("<f2>") + escaped(l.Text);
        if (!l.Translation.isEmpty())
            t += QStringLiteral("<f%1> (").arg(textFormat) + escaped(l.Translation) + u')';
        t += QStringLiteral("<p4:0>");
    }
    return t;
}

QString ThesaurusTaggedText(const TThesaurusEntry& e)
{
    QString t = QStringLiteral("<f1>") + escaped(e.Word) + QStringLiteral("<p1:0>");
    for (const TThesaurusPart& part : e.Parts) {
        // Kind goes in unescaped because it comes from the fixed texts of kindName, unlike the
        // words taken from the source.
        t += QStringLiteral("<f3>") + part.Kind + QStringLiteral("<p3:0>");
        if (!part.Synonyms.empty()) {
            t += QStringLiteral("<f5>Từ đồng nghĩa (synonyms):<p2:0>");
            for (const QStringList& group : part.Synonyms)
                t += QStringLiteral("<f2>") + escaped(group.join(QStringLiteral(", "))) + QStringLiteral("<p4:0>");
        }
        if (!part.Antonyms.isEmpty())
            t += QStringLiteral("<f5>Từ trái nghĩa (antonyms): <f4>") + escaped(part.Antonyms.join(QStringLiteral(", "))) +
                 QStringLiteral("<p2:0>");
    }
    return t;
}

QByteArray NoteDocument(const QString& tagged)
{
    static editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    struct TFont {
        int Height, Attr;
        std::uint32_t Rgb;
    };
    // Row order matters: the rows are the formats that the tags f1 to f5 name, so a new one
    // belongs at the end. The same holds for the paragraph rows and p1 to p4.
    static const TFont kFonts[5] = {{14, 1, 0xCB6C00}, {11, 2, 0x1F4E79}, {11, 1, 0x5A3A10}, {11, 1, 0x7414A0}, {11, 0, 0x202020}};
    for (const TFont& f : kFonts) {
        editor::TCharFormat c = editor::IEditorView::DefaultFontFormat();
        c.SetFaceName(QStringLiteral("Segoe UI"));
        c.ftHeight = std::int16_t(f.Height);
        c.ftAttr = std::uint8_t(f.Attr);
        // Stored colours keep red in the low byte.
        c.ftColor = ((f.Rgb >> 16) & 0xFF) | (f.Rgb & 0xFF00) | ((f.Rgb & 0xFF) << 16);
        info.eiFonts->AddFontFormat(c);
    }
    static const int kParas[4][2] = {{0, 6}, {2, 2}, {8, 2}, {1, 1}};
    for (const auto& p : kParas) {
        editor::TParaFormat f = editor::TParagraphItem::DefaultFormat();
        f.ptBefore = std::uint16_t(p[0]);
        f.ptAfter = std::uint16_t(p[1]);
        info.eiParas->AppendParaFormat(f);
    }
    // The last paragraph's break becomes the end of the text.
    QString text = tagged;
    // Only the letter of the final tag changes, so "<p2:0>" becomes "<e2:0>" and the last
    // paragraph keeps its format number.
    if (text.endsWith(u'>')) {
        const qsizetype p = text.lastIndexOf(QLatin1String("<p"));
        if (p >= 0)
            text = text.left(p) + QStringLiteral("<e") + text.mid(p + 2);
    }
    editor::SetFormatText(info, text);
    // The check reports problems as text, so an empty result means success. The caller learns of a
    // failure only from the empty byte array.
    if (!editor::CheckWellFormed(info, true).isEmpty())
        return {};
    return editor::GetData(info);
}

TPhraseLessons ReadPhraseLessons(const QString& path, QString& error)
{
    TPhraseLessons out;
    const QStringList lines = readLines(path, error);
    if (!error.isEmpty())
        return {};
    QStringList content;
    int number = 0;
    // Stores the gathered text in the last row if that is a lesson, dropping gaps at its end. It
    // must run before a new row is pushed, since it writes to the last one. After a heading there
    // is nothing to store, as text there is refused.
    const auto closeLesson = [&] {
        if (out.Rows.empty() || out.Rows.back().Level == 0)
            return;
        while (!content.isEmpty() && content.last().isEmpty())
            content.removeLast();
        out.Rows.back().Content = content.join(QStringLiteral("\r\n"));
        content.clear();
    };
    int lessons = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        const QString line = lines[i].trimmed();
        const auto bad = [&](const QString& why) {
            error = where + QStringLiteral(": ") + why;
            return TPhraseLessons{};
        };
        if (line.startsWith(QLatin1String("##")))
            continue;
        // The page reads "~" as markup and "\\n" as a line break: a source cannot hold them.
        if (line.contains(u'~') || line.contains(QLatin1String("\\n")))
            return bad(QStringLiteral("\"~\" and \"\\n\" are not allowed"));
        if (line.startsWith(QLatin1String("=="))) {
            closeLesson();
            const QString title = line.mid(2).trimmed();
            if (title.isEmpty())
                return bad(QStringLiteral("a heading needs a title"));
            out.Rows.push_back({title, 0, QString()});
        } else if (line.startsWith(u'*')) {
            closeLesson();
            const QString title = line.mid(1).trimmed();
            if (title.isEmpty())
                return bad(QStringLiteral("a lesson needs a title"));
            if (out.Rows.empty())
                return bad(QStringLiteral("the first lesson needs a heading above it"));
            out.Rows.push_back({title, ++lessons, QString()});
            // Phrase numbers restart in each lesson, while sound numbers follow the size of
            // Sentences and run on through the file.
            number = 0;
        } else if (line.isEmpty()) {
            // A gap counts only after some content, which drops those at the start of a lesson.
            if (!content.isEmpty())
                content.append(QString());
        } else if (out.Rows.empty() || out.Rows.back().Level == 0) {
            return bad(QStringLiteral("text outside a lesson"));
        } else if (line.startsWith(u'>')) {
            const QString note = line.mid(1).trimmed();
            if (note.isEmpty())
                return bad(QStringLiteral("an empty note"));
            content.append(u'|' + note);
        } else if (line.startsWith(u'+')) {
            const QStringList parts = line.mid(1).split(u'|');
            // Exactly one "|" is allowed, so neither language can contain that character.
            if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
                return bad(QStringLiteral("expected \"+ English | Vietnamese\""));
            if (out.Sentences.size() >= kMaxLessonSounds)
                return bad(QStringLiteral("more than %1 phrases").arg(kMaxLessonSounds));
            // Appending first makes the new size the sound number, counted from 1.
            out.Sentences.append(parts[0].trimmed());
            // The third phrase of a lesson and twentieth of the file starts "#3#@20@". The line
            // break is written as a backslash and an "n", not a real one. Both texts go into one
            // arg call so that a "%4" inside the English is not taken for a placeholder.
            content.append(QStringLiteral("#%1#@%2@~B%3~B\\n~I%4~I")
                               .arg(++number)
                               .arg(out.Sentences.size())
                               .arg(parts[0].trimmed(), parts[1].trimmed()));
        } else {
            return bad(QStringLiteral("a line starts with \"==\", \"*\", \">\" or \"+\""));
        }
    }
    // No later heading or lesson line closes the last lesson, so its content would be lost without
    // this call.
    closeLesson();
    if (lessons == 0)
        error = QStringLiteral("%1: no lesson").arg(path);
    return error.isEmpty() ? out : TPhraseLessons{};
}

} // namespace lumora::tools
