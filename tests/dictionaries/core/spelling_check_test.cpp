// The spelling check over small documents: it ends, marks exactly the unknown words and
// leaves the progress at the range's length.

#include "dictionaries/core/spelling_check.h"

#include "fake_dict_table.h"

#include <gtest/gtest.h>

namespace lumora::dictionaries {
namespace {

// A document in memory that records what the check asks of it: the marked words and the number of
// repaints.
class TextDocument final : public TSpellDocument {
public:
    explicit TextDocument(QString text, int selStart = 0, int selLength = 0)
        : m_text(std::move(text)), m_selStart(selStart), m_selLength(selLength) {}
    QString Text() const override { return m_text; }
    int SelStart() const override { return m_selStart; }
    int SelLength() const override { return m_selLength; }
    void ClearWordMarks() override { Marked.clear(); }
    // The text of the mark is kept, not its position, so the cases can list plain words. A mark
    // with a wrong start or length shows up as a wrong word.
    void MarkWord(int start, int length) override { Marked << m_text.mid(start, length); }
    void Repaint() override { ++Repaints; }
    // Replacing the text tells the check nothing; the test must call TextChanged itself.
    void SetText(QString t) { m_text = std::move(t); }
    QStringList Marked;
    int Repaints = 0;

private:
    QString m_text;
    int m_selStart;
    int m_selLength;
};

TEST(DictSpelling, MarksUnknownWordsAndEnds)
{
    std::vector<test::FakeRecord> words;
    for (const QString& w : {u"blue"_qs, u"green"_qs, u"the"_qs, u"cat"_qs, u"run"_qs, u"is"_qs})
        words.push_back({w});
    test::FakeDictTable table(words);
    TDictSearch search(&table);

    // A selLength of 0 means that the whole text is checked.
    struct Case { QString text; int selStart; int selLength; QStringList marked; };
    // Signs such as # and % separate words, and the bare number 12 is not marked. In the selection
    // case the range 4 to 9 covers "cat t": the first "teh" lies outside, and the last is marked
    // whole although the selection ends inside it.
    const Case cases[] = {
        {u"the cat#teh%run"_qs, 0, 0, {u"teh"_qs}},
        {u"Hanoi is blue-green, McDonald runs"_qs, 0, 0, {u"McDonald"_qs}},
        {u"the * [ ' – ~ cat"_qs, 0, 0, {}},
        {u"teh cat teh"_qs, 4, 5, {u"teh"_qs}}, // only the words of the selection ("teh" crosses its end)
        {u"zzz"_qs, 0, 0, {u"zzz"_qs}},
        {u"cat 12 blue\r\nqqq"_qs, 0, 0, {u"qqq"_qs}},
        {u"####"_qs, 0, 0, {}},
        {QString(), 0, 0, {}},
    };
    for (const Case& c : cases) {
        TextDocument doc(c.text, c.selStart, c.selLength);
        // The old mark must be gone at the end, which shows that a new check clears the marks of
        // an earlier one.
        doc.Marked << u"stale mark"_qs;
        TSpellingCheck check(search);
        int steps = 0;
        check.Begin(doc);
        // The check goes in the smallest steps until Step returns false. The limit turns a check
        // that does not advance, say on a lone sign, into a failure instead of a hang.
        while (check.Step(1))
            ASSERT_LT(++steps, 1000) << c.text.toStdString();
        EXPECT_EQ(doc.Marked, c.marked) << c.text.toStdString();
        // Progress counts from the start of the range, so the selection case ends at 5 and not at
        // position 9.
        EXPECT_EQ(check.Progress(), c.selLength > 0 ? c.selLength : int(c.text.size()));
        // One repaint serves the whole check, however many words it marks or steps it takes.
        EXPECT_EQ(doc.Repaints, 1);
        EXPECT_FALSE(check.Running());
    }
}

TEST(DictSpelling, RestartsWhenTheTextChanges)
{
    test::FakeDictTable table(std::vector<test::FakeRecord>{{u"cat"_qs}});
    TDictSearch search(&table);
    TextDocument doc(u"cat dgo cat cat xyz"_qs);
    TSpellingCheck check(search);
    check.Begin(doc);
    // The result shows that work is left, so the text really changes in the middle of a check.
    EXPECT_TRUE(check.Step(1));
    doc.SetText(u"abc cat"_qs);
    check.TextChanged();
    check.RunToEnd();
    // The check starts again from the beginning of the new text: "abc" stands where the old scan
    // had already passed, and no mark from the old text remains.
    EXPECT_EQ(doc.Marked, QStringList{u"abc"_qs});
    EXPECT_EQ(check.Progress(), 7);
}

} // namespace
} // namespace lumora::dictionaries
