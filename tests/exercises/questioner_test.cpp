/*
 * Checks loading, saving, tapping and scoring of question exercises against bytes laid out by
 * hand. Small helpers build a question list, and HandBlockV1 puts a background and three buttons
 * in front of it to form a version 1 block. One test round-trips the list alone. Another feeds the
 * whole block, its rewritten form and damaged copies to the model, and the last one taps, answers,
 * scores and resets a loaded model.
 */
#include "exercises/questioner.h"

#include "base/image/dib_object.h"
#include "support/byte_mutator.h"
#include "render_model.h"
#include "support/test_output.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;

namespace {

QByteArray le16(std::uint16_t v) { return QByteArray() + char(v & 0xFF) + char(v >> 8); }
QByteArray le32(std::uint32_t v) { return le16(std::uint16_t(v)) + le16(std::uint16_t(v >> 16)); }
QByteArray utf16z(const QString& s)
{
    // QString::size() counts the same 16-bit units this loop writes, so size * 2 + 2 is the byte
    // length with the closing zero: "blue" takes 10.
    QByteArray b;
    for (QChar c : s)
        b += le16(c.unicode());
    return b + le16(0);
}

QByteArray Question(const QString& q, const QStringList& answers)
{
    // Text length and answer count come first, then three 32-bit fields; the 7 in the second comes
    // back as QuesSound.
    QByteArray b = le16(std::uint16_t(q.size() * 2 + 2)) + le16(std::uint16_t(answers.size())) + le32(0) + le32(7)
        + le32(9) + utf16z(q);
    for (const QString& a : answers)
        b += le16(std::uint16_t(a.size() * 2 + 2)) + utf16z(a);
    return b;
}

// Two questions laid out by hand.
QByteArray HandList()
{
    // The explicit length 4 keeps the signature's zero byte, where a plain C string would end.
    return QByteArray("RVQ\0", 4) + le16(2) + QByteArray(8, '\0')
        + Question(QStringLiteral("Con gì kêu meo meo?"), {QStringLiteral("cat"), QStringLiteral("a cat")})
        + Question(QStringLiteral("What colour is the sky?"), {QStringLiteral("blue")});
}

QByteArray OldButton(int x, int y, const QString& text)
{
    // The text length leads the record, but the text itself follows the coordinates.
    return le16(std::uint16_t(text.size() * 2 + 2)) + le32(0) + le16(1) + le32(std::uint32_t(x))
        + le32(std::uint32_t(y)) + utf16z(text);
}

// A version 1 block by hand: no colour, old buttons, the background as one DEX record.
QByteArray HandBlockV1()
{
    QImage img(200, 120, QImage::Format_ARGB32);
    img.fill(QColor(0xEE, 0xF4, 0xFA));
    base::TDibObject dib;
    dib.AssignBitmap(img);
    // Built before the header, which has to state the background's byte size ahead of it.
    QByteArray background;
    dib.SaveDexToBuffer(background, 100);
    // The header takes 22 bytes with the button count, 3, at offset 16; the damaged copies in
    // BlocksOfEveryVersion rely on both.
    return QByteArray("RVE\0\0\0", 6) + le32(std::uint32_t(background.size())) + le32(0) + le16(0) + le16(3)
        + le16(0) + le16(1) + background + OldButton(10, 10, QStringLiteral("1"))
        + OldButton(60, 10, QStringLiteral("2")) + OldButton(110, 10, QStringLiteral("9")) + HandList();
}

} // namespace

TEST(Questioner, QuestionListByHandAndBack)
{
    TExerQuestionList list;
    ASSERT_TRUE(list.LoadFromBuffer(HandList()));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetQuestion(0)->Question, QStringLiteral("Con gì kêu meo meo?"));
    EXPECT_EQ(list.GetQuestion(0)->Answers, (QStringList{"cat", "a cat"}));
    EXPECT_EQ(list.GetQuestion(0)->QuesSound, 7u);
    // ItemIndex counts from 1 while GetQuestion counts from 0.
    EXPECT_EQ(list.GetQuestion(1)->ItemIndex, 2);
    EXPECT_EQ(list.GetQuestion(2), nullptr);
    EXPECT_EQ(list.SaveToBuffer(), HandList());
    QTemporaryDir dir;
    ASSERT_TRUE(list.SaveToFile(dir.filePath(QStringLiteral("q.rvq"))));
    TExerQuestionList back;
    ASSERT_TRUE(back.LoadFromFile(dir.filePath(QStringLiteral("q.rvq"))));
    EXPECT_EQ(back.Count(), 2);
    // One byte less cuts the last answer's closing zero; the failed load must also drop the two
    // questions already held.
    EXPECT_FALSE(back.LoadFromBuffer(HandList().chopped(1)));
    EXPECT_EQ(back.Count(), 0);
    // 60000 questions are announced with no bytes behind them.
    EXPECT_FALSE(back.LoadFromBuffer(QByteArray("RVQ\0", 4) + le16(60000) + QByteArray(8, '\0')));
}

TEST(Questioner, BlocksOfEveryVersion)
{
    TExerQuestionerModel m(QRectF(0, 0, 200, 120));
    ASSERT_TRUE(m.SetQuestionerBuffer(HandBlockV1()));
    EXPECT_TRUE(m.OldVersion());
    ASSERT_EQ(m.ButtonCount(), 3);
    EXPECT_EQ(m.GetButton(0)->Frames, 2) << "old blocks have two-frame buttons";
    EXPECT_EQ(m.QuestionCount(), 2);
    // Button 2 carries the text "9", and there are only two questions to link to.
    EXPECT_EQ(m.LinkedQuestion(*m.GetButton(2)), nullptr);
    const QByteArray v3 = m.GetQuestionerBuffer();
    ASSERT_EQ(v3.left(6), QByteArray("RTQQE\0", 6));
    TExerQuestionerModel back(QRectF(0, 0, 200, 120));
    ASSERT_TRUE(back.SetQuestionerBuffer(v3));
    EXPECT_FALSE(back.OldVersion());
    EXPECT_EQ(back.ButtonCount(), 3);
    EXPECT_EQ(back.Questions().GetQuestion(1)->Answers, QStringList{"blue"});

    // A current block's question list carries its signature; older blocks are read without it.
    const qsizetype listAt = v3.size() - back.Questions().SaveToBuffer().size();
    // The list is the block's tail, so the size it saves to gives its offset.
    ASSERT_EQ(v3.mid(listAt, 4), QByteArray("RVQ\0", 4));
    EXPECT_FALSE(back.SetQuestionerBuffer(QByteArray(v3).replace(listAt, 3, "XYZ")));
    EXPECT_EQ(back.ButtonCount(), 0);
    QByteArray unsignedV1 = HandBlockV1();
    unsignedV1.replace(unsignedV1.size() - HandList().size(), 3, "XYZ");
    EXPECT_TRUE(back.SetQuestionerBuffer(unsignedV1));

    QByteArray lower = HandBlockV1();
    lower.replace(0, 3, "rve");
    EXPECT_TRUE(back.SetQuestionerBuffer(lower)) << "signatures compare ignoring case";
    // In turn: a header one byte short, an unknown signature, a last answer without its closing
    // zero, and 40 buttons announced where 3 are stored.
    for (const QByteArray& bad : {HandBlockV1().left(21), QByteArray(HandBlockV1()).replace(0, 3, "XYZ"),
                                  HandBlockV1().chopped(2), QByteArray(HandBlockV1()).replace(16, 2, le16(40))}) {
        EXPECT_FALSE(back.SetQuestionerBuffer(bad));
        EXPECT_EQ(back.ButtonCount(), 0);
        EXPECT_EQ(back.QuestionCount(), 0);
    }
    for (const QByteArray& fixture : {HandBlockV1(), v3}) {
        const int n = test::runCorruption(fixture, 1500, [](const QByteArray& bytes) {
            TExerQuestionerModel q(QRectF(0, 0, 200, 120));
            // Damaged bytes may still load, and the result must then stand scoring and saving; a
            // refused block must leave no buttons.
            if (q.SetQuestionerBuffer(bytes)) {
                (void)q.Done();
                (void)q.GetQuestionerBuffer();
            } else {
                EXPECT_EQ(q.ButtonCount(), 0);
            }
        });
        EXPECT_EQ(n, 1500);
    }
}

TEST(Questioner, TapsScoringAnswerRedo)
{
    TExerQuestionerModel m(QRectF(0, 0, 200, 120));
    ASSERT_TRUE(m.SetQuestionerBuffer(HandBlockV1()));
    m.AddButton(10, 60, QStringLiteral("1")); // question 1 linked twice
    TExerQuestionItem* opened = nullptr;
    m.OnClick = [&](TExerQuestionerModel*, TExerQuestionItem* q) { opened = q; };
    m.PressAt(15, 15);
    m.ReleaseAt(15, 15);
    ASSERT_EQ(opened, m.Questions().GetQuestion(0));
    // The stored answer is "a cat", so the score below also depends on ignoring case.
    opened->CurrentAnswer = QStringLiteral("A cat");
    m.PressAt(115, 15); // "9" links to nothing
    m.ReleaseAt(115, 15);
    EXPECT_EQ(opened, m.Questions().GetQuestion(0));
    RenderModel(m, "questioner_doing");
    // Counted: buttons 1, 2 and the second 1; right: both 1s -> 2 / 3.
    EXPECT_NEAR(m.Done(), 2.0f / 3, 1e-6);
    // Question 2 was left unanswered, which counts as wrong; the unlinked "9" gets no mark.
    EXPECT_TRUE(m.GetButton(1)->Wrong);
    EXPECT_FALSE(m.GetButton(2)->Wrong);
    RenderModel(m, "questioner_done");
    m.Answer();
    EXPECT_EQ(m.Questions().GetQuestion(1)->CurrentAnswer, QStringLiteral("blue"));
    RenderModel(m, "questioner_answered");
    m.ReDo();
    EXPECT_TRUE(m.Questions().GetQuestion(0)->CurrentAnswer.isEmpty());
    EXPECT_FALSE(m.GetButton(1)->Wrong);

    TExerQuestionerModel none(QRectF(0, 0, 100, 100));
    // With no linked button the score is 0, not the NaN of 0 / 0.
    EXPECT_EQ(none.Done(), 0.0f);
}
