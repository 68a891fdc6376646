/*
 * Exercises the gap-filling scene object from its stored record to the learner's mark. The fixture
 * supplies two ways in: AddFilling puts an object into a live scene and gives it text as a script
 * would, while ReadFilling builds one from record bytes that stays outside the scene. Most tests
 * share the same three sentences, joined with whichever line break the case needs. Records keep
 * the whole text on one property line, so much of the checking is about breaks being turned into
 * escape characters and back. Tests that need input or a drawn result start play first and let
 * frames run before they look.
 */
#include "scene/interactive/filling_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "exercises/filling.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/byte_mutator.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumora::scene {
namespace {

// A present simple exercise for learners: three gaps, one on each line.
const QString kLines[] = {
    QStringLiteral("She #goes# to school every day. (go)"),
    QStringLiteral("My father #works# in a hospital. (work)"),
    QStringLiteral("They #play# football on Sundays. (play)"),
};

// Puts the mark between the lines but not after the last one, so three lines hold two marks. The
// records use "\x1B" here and scripts use "\r\n".
QString Joined(const char* breakMark)
{
    return kLines[0] + QLatin1StringView(breakMark) + kLines[1] + QLatin1StringView(breakMark) + kLines[2];
}

// Adds to the stage what these tests share: a filling in the scene, a filling read from bytes, and
// a look at whether an image holds anything.
class FillingTest : public test::InteractiveStage {
protected:
    // The text is given only after the object has joined the scene. The scene keeps the object,
    // which covers (10, 10) to (410, 170); the drawing test counts pixels in exactly that area.
    TDGObjFilling* AddFilling(const QString& text)
    {
        auto f = std::make_unique<TDGObjFilling>();
        f->FName = QStringLiteral("F");
        f->SetPosition(10, 10);
        f->SetSize(400, 160);
        TDGObjFilling* raw = Add(std::move(f));
        raw->SetDataText(text);
        return raw;
    }
    // Returns null both when the record is refused and when it holds another kind, so callers
    // assert the result before using it.
    static std::unique_ptr<TDGObjFilling> ReadFilling(TDGScene& scene, const QByteArray& record)
    {
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene, record);
        auto* f = dynamic_cast<TDGObjFilling*>(object.get());
        if (!f)
            return nullptr;
        // Ownership is released only once the cast has succeeded. On the failing path above, the
        // first pointer still owns the object and frees it.
        object.release();
        return std::unique_ptr<TDGObjFilling>(f);
    }
    // Counts any pixel that is not fully transparent as ink, whatever its colour, and stops at the
    // first one found.
    static bool HasInk(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    }
};

TEST_F(FillingTest, ReadsHandLaidRecordsWhateverTheLineOrder)
{
    struct Case {
        QByteArray text;
        int style;
        int minHeight;
        base::TColor label;
    };
    // A carriage return ends a property line, so breaks inside the text are stored as the escape
    // character and come back as "\r\n".
    const QByteArray esc("\x1B");
    const QByteArray body = kLines[0].toLatin1() + esc + kLines[1].toLatin1() + esc + kLines[2].toLatin1();
    // Besides the order of lines, the cases cover values that are not numbers or are missing:
    // "MinHeight:x" and "ExerStyle:none" both read as 0, and without a LabelColor line the colour
    // is 0xFFA100.
    const Case cases[] = {
        {"Name:F\rExerStyle:1\rText:" + body + "\rMinHeight:24\rLabelColor:$000000FF\r", 1, 24, 0xFF},
        // The text comes first: it is still laid out with the style read after it.
        {"Name:F\rText:" + body + "\rLabelColor:$00FF0000\rMinHeight:x\rExerStyle:3\r", 3, 0, 0xFF0000},
        {"Name:F\rExerStyle:none\rText:" + body + "\r", 0, 0, 0xFFA100},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGObjFilling> f = ReadFilling(scene(), test::KindRecord(kFillingKindCode, c.text));
        ASSERT_NE(f, nullptr) << c.text.constData();
        EXPECT_EQ(f->FStyle, kFillingKindCode);
        EXPECT_EQ(f->DataText(), Joined("\r\n"));
        // Nothing of the raw text may be left waiting once the record has been read; it has
        // already gone into the exercise.
        EXPECT_TRUE(f->FOrgText.isEmpty());
        EXPECT_EQ(f->ExerciseStyle(), c.style);
        EXPECT_EQ(f->MinimumLineHeight(), c.minHeight);
        EXPECT_EQ(f->LabelColor(), c.label);
        // Check styles give a box per gap (and the repair style a hidden field as well).
        EXPECT_EQ(f->Filling()->ItemCount(), 3) << c.text.constData();

        QByteArray written;
        // Writes the object and reads it again, so values that were repaired while reading must
        // also be stable when saved.
        ASSERT_TRUE(f->Write(written));
        std::unique_ptr<TDGObjFilling> again = ReadFilling(scene(), written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetPropsText(), f->GetPropsText());
        EXPECT_EQ(again->DataText(), f->DataText());
    }
}

TEST_F(FillingTest, EveryLineBreakOfAScriptTextIsStoredInsideItsOwnLine)
{
    struct Case {
        const char* breakMark;
    };
    const Case cases[] = {{"\r\n"}, {"\n"}, {"\r"}, {"\n\r"}};
    for (const Case& c : cases) {
        TDGObjFilling* f = AddFilling(QString());
        // 18 differs from the 99 inside the text, so if part of the text were read as a property
        // line, the height after reading would show it.
        f->SetMinimumLineHeight(18);
        // A text whose lines look like property lines must not be read as such.
        const QString text = Joined(c.breakMark) + QLatin1StringView(c.breakMark) + QStringLiteral("MinHeight:99");
        f->SetValue(pcDataText, 0, text, nullptr);
        const QString props = f->GetPropsText();
        // The last match is taken, and the carriage return in front keeps the search to the start
        // of a property line.
        const qsizetype at = props.lastIndexOf(QStringLiteral("\rText:"));
        ASSERT_GE(at, 0);
        // "\rText:" is 6 characters long, so the value starts at at + 6 and runs to the next
        // carriage return. With the match at 20 and that return at 120, it is 120 - 20 - 6 = 94
        // characters.
        const QString line = props.mid(at + 6, props.indexOf(QLatin1Char('\r'), at + 1) - at - 6);
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        EXPECT_TRUE(line.endsWith(QStringLiteral("MinHeight:99")));

        QByteArray written;
        ASSERT_TRUE(f->Write(written));
        std::unique_ptr<TDGObjFilling> again = ReadFilling(scene(), written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->MinimumLineHeight(), 18) << c.breakMark;
        QString expected = text;
        // The pair must be replaced before the single return, or "\r\n" would count as two breaks.
        // "\n\r" is not such a pair: it becomes two breaks, so an empty line stands between the
        // sentences.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(again->DataText(), expected);
    }
}

TEST_F(FillingTest, ScriptPropertiesReachTheModel)
{
    TDGObjFilling* f = AddFilling(Joined("\r\n"));
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    EXPECT_EQ(f->GetValue(pcDataText, number, text, object), kValueText);
    EXPECT_EQ(text, Joined("\r\n"));
    // Numbers from a script may have fractions, and the object rounds them: 4.4 is read back as 4
    // and 21.5 as 22.
    f->SetValue(pcExerciseStyle, 4.4, QString(), nullptr);
    f->SetValue(pcMinimumHeight, 21.5, QString(), nullptr);
    f->SetValue(pcLabelColor, 0x123456, QString(), nullptr);
    f->SetValue(pcTitleColor, 0x654321, QString(), nullptr);
    f->SetValue(pcExplainColor, 0xABCDEF, QString(), nullptr);
    // The three colours differ from each other, so a value stored under the wrong code would be
    // noticed.
    const struct {
        int code;
        double value;
    } reads[] = {{pcExerciseStyle, 4}, {pcMinimumHeight, 22}, {pcLabelColor, 0x123456}, {pcTitleColor, 0x654321},
                 {pcExplainColor, 0xABCDEF}};
    for (const auto& r : reads) {
        EXPECT_EQ(f->GetValue(r.code, number, text, object), kValueNumber) << r.code;
        EXPECT_EQ(number, r.value) << r.code;
    }
    // The option style checks by options, and another style after it keeps the model's choice.
    EXPECT_NE(f->Filling()->Options, 0);
    f->SetValue(pcDataText, 0, QString(), nullptr);
    EXPECT_TRUE(f->DataText().isEmpty());
}

TEST_F(FillingTest, TheLearnerTypesEachGapAndTheCheckGivesTheMark)
{
    struct Case {
        const char* answers[3];
        double mark;
    };
    // The mark is the share of gaps answered correctly: three of three give 1, one wrong form
    // leaves 2/3, and three wrong forms give 0.
    const Case cases[] = {
        {{"goes", "works", "play"}, 1.0},
        {{"goes", "work", "play"}, 2.0 / 3},
        {{"go", "work", "plays"}, 0.0},
    };
    TDGObjFilling* f = AddFilling(Joined("\r\n"));
    Play();
    Frames(1);
    for (const Case& c : cases) {
        // Puts the exercise back to work before each case, so answers and mark of the previous one
        // do not carry over.
        f->SetValue(pcStatus, 0, QStringLiteral("Redo"), nullptr);
        for (int i = 0; i < 3; ++i) {
            // The gap's area is in content coordinates; taking off the origin here and adding the
            // object's position below gives the scene point to press.
            const QPointF gap = QRectF(f->Filling()->GetItem(i)->frRegion).center() - f->Origin();
            scene().MouseDown(float(f->Fx + gap.x()), float(f->Fy + gap.y()));
            scene().MouseUp({false, false, 0, 0, true}, float(f->Fx + gap.x()), float(f->Fy + gap.y()));
            Frames(1);
            // The typing field opens only after the tap has been handled in a frame. Without it
            // the keys below would have nowhere to go, so the test stops here.
            ASSERT_NE(f->FieldControl(), nullptr) << i;
            for (QChar ch : QString::fromLatin1(c.answers[i]))
                scene().KeyPress(ch);
            // The return character ends the entry, and the frame after it lets the field close
            // before the next gap is tapped.
            scene().KeyPress(QChar(13));
            Frames(1);
        }
        // The mark is read only after the status is set to Done, which is what has the answers
        // checked.
        f->SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        f->GetValue(pcResultMark, number, text, object);
        EXPECT_NEAR(number, c.mark, 1e-6) << c.answers[1];
        EXPECT_EQ(f->GetExerciseStatus(), QStringLiteral("Done"));
    }
}

TEST_F(FillingTest, ACopyKeepsStyleAndColoursButStartsWithoutText)
{
    TDGObjFilling* f = AddFilling(Joined("\r\n"));
    f->SetExerciseStyle(2);
    f->SetMinimumLineHeight(30);
    f->SetLabelColor(0x0000FF);
    f->SetTitleColor(0x00FF00);
    f->SetBoldColor(0xFF0000);
    // Three different values, so that colours swapped during copying would be caught by the checks
    // on the first and the third.
    f->SetTextColors(0x111111, 0x222222, 0x333333);
    // The copy is made through the kind's registered factory, which knows the object only by its
    // base class, so the result has to be cast back.
    const KindInfo* info = Kinds().find(kFillingKindCode);
    ASSERT_NE(info, nullptr);
    std::unique_ptr<TDGObjBase> copy = info->copyFactory(*f);
    auto* c = dynamic_cast<TDGObjFilling*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FStyle, kFillingKindCode);
    EXPECT_EQ(c->ExerciseStyle(), 2);
    EXPECT_EQ(c->MinimumLineHeight(), 30);
    EXPECT_EQ(c->LabelColor(), 0x0000FFu);
    EXPECT_EQ(c->TitleColor(), 0x00FF00u);
    EXPECT_EQ(c->BoldColor(), 0xFF0000u);
    EXPECT_EQ(c->NormalColor(), 0x111111u);
    EXPECT_EQ(c->WrongColor(), 0x333333u);
    EXPECT_TRUE(c->DataText().isEmpty());
    EXPECT_EQ(c->Filling()->ItemCount(), 0);
    // Without text the content is the placeholder.
    c->SetParentScene(&scene());
    // The copy has not been added to the scene, so it is given a parent scene by hand and its
    // content is refreshed directly instead of by a frame.
    c->RefreshContent();
    ASSERT_NE(c->ContentDib(), nullptr);
    EXPECT_TRUE(HasInk(c->ContentDib()->Image()));
}

TEST_F(FillingTest, ATextLineAppliedAfterReadingIsTakenAtPlay)
{
    TDGObjFilling* f = AddFilling(QString());
    // Setting the property only stores the raw line, with the escape character still in it.
    // DataText stays empty until play starts, and then the raw copy is cleared.
    f->SetPropText(QStringLiteral("Text"), kLines[0] + QChar(27) + kLines[1]);
    EXPECT_TRUE(f->DataText().isEmpty());
    Play();
    EXPECT_EQ(f->DataText(), kLines[0] + QStringLiteral("\r\n") + kLines[1]);
    EXPECT_TRUE(f->FOrgText.isEmpty());
}

TEST_F(FillingTest, DrawsItsExerciseInAScene)
{
    TDGObjFilling* f = AddFilling(Joined("\r\n"));
    Play();
    Frames(2);
    f->RefreshContent();
    // The canvas is 10 pixels larger than the object on every side, which leaves a margin where
    // nothing may be drawn.
    base::TDGDibContext canvas(420, 180);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    f->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("filling_object"));
    int inked = 0;
    // Covers just the object's own rectangle, so what is counted was drawn inside it.
    for (int y = 10; y < 170; ++y)
        for (int x = 10; x < 410; ++x)
            inked += shot.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(inked, 100);
    // A point in the margin must still be white, which shows that the drawing did not spill over
    // there.
    EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(FillingTest, DamagedRecordsAreRefusedOrReadSafely)
{
    // Starts from a well-formed record with several property lines, so that cuts and changed bytes
    // can fall in the header, in a name, in a number or in the text.
    const QByteArray record = test::KindRecord(
        kFillingKindCode, "Name:F\rExerStyle:2\rText:" + Joined("\x1B").toLatin1() + "\rMinHeight:20\r");
    test::ExpectTruncationsRefused(scene(), record);
    // The result is ignored on purpose: a changed record may still be readable or may be refused,
    // and what counts is that reading it, and freeing whatever came out, ends normally.
    lumora::test::runCorruption(record, 2000, [this](const QByteArray& bytes) { (void)test::ReadRecord(scene(), bytes); });
}

} // namespace
} // namespace lumora::scene
