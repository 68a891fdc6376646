/*
 * Turns dictionary records into fill-in-the-blank questions. DrawExampleTurn walks the records in
 * random order: ExampleRecordUsable filters them, and PickExample reads a passing one through the
 * caller's reader, chooses a sentence, tidies it and blanks the word's form. More words then come
 * from other usable records, for DealExampleChoices to shuffle and IsExampleAnswer to check. A
 * draw moves the table's current record, so a caller must go to the answer's record again before
 * reading it.
 */
#include "lessons/vocabulary/example_words.h"

#include "lessons/common/random_source.h"

#include "database/odf_format.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/entry_document.h"
#include "editor/document_view.h"

#include <algorithm>

namespace lumora::lessons {

namespace {

// The characters that end a blanked form. An apostrophe is one of them, so "dog's" becomes
// "_____'s"; a hyphen is not, so the blank runs on across it.
const QString kBoundaries = QStringLiteral(" ,.:;)(!?'\"][/=");

// One unit at a time, so positions in the result are positions in the text: a full case
// mapping may turn one unit into two ("İ") and shift every later match.
QString lowerByUnits(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

int countSpaces(const QString& s) { return int(s.count(QLatin1Char(' '))); }

QString withoutColons(QString s)
{
    // Colons go before the trim, so blanks that stood behind a leading colon go too: ": He ran"
    // gives "He ran".
    s.remove(QLatin1Char(':'));
    return s.trimmed();
}

} // namespace

// Each rule starts from the word itself, not from the preceding stem, so the changes never pile
// up. "city" gives "citie" under rule 2 and "leaf" gives "leave" under rule 3; a word without that
// ending comes back merely lower-cased.
QString MakeExampleStem(const QString& word, int rule, const QString& previous)
{
    const QString w = lowerByUnits(word);
    // Rule 4 reads the last character, which an empty word does not have.
    if (w.isEmpty())
        return previous;
    switch (rule) {
    case 1:
        return w + QLatin1Char('e');
    case 2:
        return w.endsWith(QLatin1Char('y')) ? w.chopped(1) + QStringLiteral("ie") : w;
    case 3:
        return w.endsWith(QLatin1Char('f')) ? w.chopped(1) + QStringLiteral("ve") : w;
    case 4:
        return w + w.back();
    default:
        return previous;
    }
}

QString BlankWordInExample(const QString& word, const QString& sentence)
{
    if (word.isEmpty() || sentence.isEmpty())
        return QString();
    const QString lower = lowerByUnits(sentence);
    QString stem = lowerByUnits(word);
    qsizetype p = lower.indexOf(stem);
    // The plain word is tried first and a rule only after a miss. For "city" in "Two cities grew",
    // "citie" is found at 4, the loop below takes in the "s", and the result is "Two _____ grew".
    for (int rule = 1; p < 0 && rule <= 5; ++rule) {
        stem = MakeExampleStem(word, rule, stem);
        p = lower.indexOf(stem);
    }
    if (p < 0)
        return QString();
    qsizetype end = p + stem.size();
    while (end < sentence.size() && !kBoundaries.contains(sentence.at(end)))
        ++end;
    return sentence.left(p) + kExampleBlank + sentence.mid(end);
}

QString TidyExampleText(const QString& text)
{
    QString s = text;
    if (!s.endsWith(QLatin1Char('.')) && !s.endsWith(QLatin1Char('!')) && !s.endsWith(QLatin1Char('?')))
        s += QLatin1Char('.');
    // The length tested is that of the text before the full stop was added, so "ab" becomes "ab."
    // and keeps its small letter.
    if (text.size() >= 3)
        s[0] = s.at(0).toUpper();
    return s;
}

std::vector<TExampleText> DocumentExamples(editor::TDocumentView& doc)
{
    std::vector<TExampleText> out;
    const char16_t* t = doc.GetTextBuffer();
    const std::uint8_t* f = doc.GetFormatBuffer();
    const std::int64_t n = doc.GetTextLength();
    if (!t || !f)
        return out;
    std::int64_t start = 0;
    // Runs one step past the last character, so that a final paragraph without a break is closed
    // as well.
    for (std::int64_t i = 0; i <= n; ++i) {
        if (i < n && t[i] != u'\r' && t[i] != u'\n')
            continue;
        // A paragraph's format is the byte of its break; the last one's is the terminator's.
        const std::uint8_t para = i < n ? f[i] : doc.GetParaFormatID(start);
        if (i > start && para == kExampleParaFormat) {
            TExampleText x;
            for (std::int64_t k = start; k < i; ++k) {
                // Object placeholders are no characters of the text.
                if (t[k] == 1)
                    continue;
                // Only the low seven bits are compared with the format numbers; the top bit is
                // ignored.
                const std::uint8_t format = f[k] & 0x7F;
                if (format == kExampleEnglishFormat)
                    x.Sentence += QChar(t[k]);
                else if (format == kExampleTranslationFormat)
                    x.Translation += QChar(t[k]);
            }
            out.push_back({withoutColons(x.Sentence), withoutColons(x.Translation)});
        }
        // CR LF counts as one break, and the format byte of the CR has already decided the
        // paragraph.
        if (i < n && t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return out;
}

std::vector<TExampleText> TextEntryExamples(const QString& text)
{
    std::vector<TExampleText> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QStringLiteral("  ")))
            continue;
        const qsizetype eq = line.indexOf(QStringLiteral(" = "));
        if (eq < 0)
            continue;
        // The first " = " divides the line, so a later one stays in the translation. In "  Go on =
        // Tiếp tục" it is found at 7: the sentence is the first 7 characters, trimmed, and the
        // translation starts at 10.
        out.push_back({withoutColons(line.left(eq)), withoutColons(line.mid(eq + 3))});
    }
    return out;
}

std::vector<TExampleText> EntryExamples(dictionaries::TDictTable& table, editor::TDocumentView& doc)
{
    const std::uint8_t kind = table.MemoKind(dictionaries::kFieldMeanings);
    if (kind == dictionaries::kMemoUnicodeText) {
        const QByteArray bytes = table.Memo(dictionaries::kFieldMeanings);
        // The reader takes a count of 16-bit units, hence half the byte count.
        return TextEntryExamples(database::ReadUtf16Text(bytes.constData(), bytes.size() / 2));
    }
    if (dictionaries::LoadEntryField(table, dictionaries::kFieldMeanings, doc) != editor::TDocumentLoad::Loaded)
        return {};
    return DocumentExamples(doc);
}

// Leaves the table on the record when it returns true; DrawExampleTurn relies on this when it
// reads the word straight afterwards.
bool ExampleRecordUsable(dictionaries::TDictTable& table, int rec)
{
    if (!table.Go(rec))
        return false;
    const std::int64_t attributes = table.Number(dictionaries::kFieldAttributes);
    return (attributes & kAttrHasExamples) != 0 && (attributes & kAttrExampleSecondary) == 0 &&
           table.Word().size() >= 3;
}

bool PickExample(dictionaries::TDictTable& table, int rec, const TExampleReader& read, TLessonRandom& random,
                 TExampleTurn& turn)
{
    if (!table.Go(rec))
        return false;
    std::vector<TExampleText> candidates;
    for (TExampleText& x : read(table))
        if (countSpaces(x.Sentence) >= kExampleMinSpaces)
            candidates.push_back(std::move(x));
    if (candidates.empty())
        return false;
    // A single candidate uses up no random number. If the chosen one fails a test below, the whole
    // record is given up without trying its other sentences.
    const TExampleText& chosen = candidates[std::size_t(candidates.size() == 1 ? 0 : random.Random(int(candidates.size())))];
    if (chosen.Sentence.isEmpty() || chosen.Translation.isEmpty())
        return false;
    const QString word = table.Word();
    const QString sentence = TidyExampleText(chosen.Sentence).trimmed();
    const QString blanked = BlankWordInExample(word, sentence);
    if (blanked.isEmpty())
        return false;
    // The turn is written only after every test has passed, so a rejected record leaves nothing of
    // itself in it.
    turn.Record = rec;
    turn.Word = word;
    turn.Example = sentence;
    turn.Blanked = blanked;
    turn.Meaning = TidyExampleText(chosen.Translation.trimmed());
    return true;
}

bool DrawExampleTurn(dictionaries::TDictTable& table, const TExampleReader& read, TLessonRandom& random,
                     TExampleTurn& turn)
{
    turn = TExampleTurn();
    if (!table.Active())
        return false;
    const int count = table.RecCount();
    // The test does the work as well: when PickExample accepts a record, it has already filled the
    // turn.
    const int answer = random.DrawFitting(1, count, [&](int r) {
        return ExampleRecordUsable(table, r) && PickExample(table, r, read, random, turn);
    });
    if (answer < 1)
        return false;
    turn.Choices = QStringList{turn.Word};
    // Records runs parallel to Choices: the same index gives a word and the record it came from.
    turn.Records = {answer};
    auto differs = [&](const QString& w) {
        return std::none_of(turn.Choices.cbegin(), turn.Choices.cend(),
                            [&](const QString& c) { return c.compare(w, Qt::CaseInsensitive) == 0; });
    };
    while (turn.Choices.size() < kExampleChoices) {
        const int other = random.DrawFitting(1, count - 1, [&](int r) {
            // Records already used are ruled out before the table is moved, and the word is
            // compared last because it needs the table on the record.
            return std::find(turn.Records.begin(), turn.Records.end(), r) == turn.Records.end() &&
                   ExampleRecordUsable(table, r) && differs(table.Word());
        });
        if (other < 1)
            break;
        table.Go(other);
        turn.Choices << table.Word();
        turn.Records.push_back(other);
    }
    return true;
}

QStringList DealExampleChoices(const QStringList& choices, TLessonRandom& random)
{
    QStringList out = choices;
    // Walks from the end and swaps each item with one at or before it, itself included, so no word
    // is lost or doubled. Six words take five swaps; an empty or one-word list is returned as it
    // is.
    for (qsizetype i = out.size() - 1; i > 0; --i)
        out.swapItemsAt(i, random.Random(int(i + 1)));
    return out;
}

bool IsExampleAnswer(const QString& boxText, const QString& answer)
{
    QString word = boxText;
    if (word.startsWith(QStringLiteral("~B"), Qt::CaseInsensitive))
        word.remove(0, 2);
    // An empty answer matches nothing, not even an empty box.
    return !answer.isEmpty() && word.compare(answer, Qt::CaseInsensitive) == 0;
}

} // namespace lumora::lessons
