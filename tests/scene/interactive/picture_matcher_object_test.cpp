/*
 * Plays a picture exercise in which words are dragged onto targets, and checks its scoring,
 * events, copies, records, files and drawing, with the questioner kind beside it where the two are
 * compared. AnimalsBlock builds the exercise as a data block, Load hands it to an object through a
 * data handle, and Drag sends pointer input through the scene. Matchers sit at (0, 0) and are as
 * large as the picture, so model, scene and canvas coordinates agree and the tests can use one set
 * of numbers for all three.
 */
#include "scene/interactive/picture_matcher_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "exercises/picture_matcher.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/script_objects.h"
#include "scene/interactive/questioner_object.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/byte_mutator.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

// Animals in a picture: the learner drags each word onto its animal.
const char* const kWords[] = {"cat", "dog", "bird"};
// Targets start at x 20, 120 and 220 and span y 120 to 170. The last one ends at x 290, which
// leaves (300, 190) as bare picture for the tests below.
QRect TargetRect(int i) { return QRect(20 + 100 * i, 120, 70, 50); }
constexpr int kWordX[] = {20, 120, 220};
constexpr int kWordY = 20;

// Builds the exercise in a temporary model and returns only its serialised form, so every load
// gets objects of its own.
QByteArray AnimalsBlock()
{
    exercises::TExerPicMatchModel model(QRectF(0, 0, 320, 200));
    QImage farm(320, 200, QImage::Format_RGB32);
    farm.fill(QColor(0xDD, 0xEE, 0xCC));
    model.SetPicture(farm);
    // Target i and word i share the same text, which makes dropping word i on target i the right
    // answer.
    for (int i = 0; i < 3; ++i)
        model.AddItem(TargetRect(i), QString::fromLatin1(kWords[i]), exercises::TExerComplexItemType::diSpace, 0);
    for (int i = 0; i < 3; ++i)
        model.AddButton(QImage(), kWordX[i], kWordY, QString::fromLatin1(kWords[i]));
    return model.GetPicMatchBuffer();
}

// Fixture with the helpers for loading, dragging and reading properties. Number and Text also
// check the kind of value that GetValue reports, so a property that changes its type fails even if
// its content looks right.
class PicMatcherTest : public test::InteractiveStage {
protected:
    // The name matters where a script addresses the object: the macros that set P.Data rely on the
    // default.
    TDGObjPicMatcher* AddMatcher(const QString& name = QStringLiteral("P"))
    {
        auto p = std::make_unique<TDGObjPicMatcher>();
        p->FName = name;
        p->SetPosition(0, 0);
        p->SetSize(320, 200);
        return Add(std::move(p));
    }
    void Load(TDGObjPicMatcher& p)
    {
        const int handle = scene().ObjectManager().AddDataFromBuffer(AnimalsBlock());
        p.SetValue(pcData, handle, QString(), nullptr);
        // A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_EQ(p.PicMatch()->ButtonCount(), 3);
    }
    // The macro is set first and bound after; number 2 is the click event and 3 the attach event,
    // as the prototypes checked below show.
    void Custom(TDGObjBase& object, int number, const QString& text)
    {
        auto macro = Compiled(text);
        object.SetCustomMacro(number, macro);
        object.BindMacros();
    }
    static QPointF ButtonCentre(const TDGObjPicMatcher& p, int i)
    {
        // Reads where the button is now, so it stays right after the word has been moved or put
        // back.
        return QRectF(p.PicMatch()->GetButton(i)->Rect()).center();
    }
    // A press on word i, dragged through the scene onto target t (or released where it was).
    void Drag(TDGObjPicMatcher& p, int i, int t)
    {
        const QPointF from = ButtonCentre(p, i);
        // With t below 0 both ends are the same point, so the press and release make a plain
        // click.
        const QPointF to = t < 0 ? from : QRectF(TargetRect(t)).center();
        scene().MouseDown(float(from.x()), float(from.y()));
        // The move goes through the midpoint, so the word is dragged in two steps and not in one
        // jump. Word 0 dropped on target 0 ends at (55, 145).
        const QPointF half = (from + to) / 2;
        scene().MouseMove(float(half.x()), float(half.y()));
        scene().MouseMove(float(to.x()), float(to.y()));
        scene().MouseUp({false, false, 0, 0, true}, float(to.x()), float(to.y()));
        Frames(1);
    }
    static double Number(const TDGObjBase& o, int code)
    {
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(o.GetValue(code, number, text, object), kValueNumber) << code;
        return number;
    }
    static QString Text(const TDGObjBase& o, int code)
    {
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(o.GetValue(code, number, text, object), kValueText) << code;
        return text;
    }
};

TEST_F(PicMatcherTest, WordsDraggedOntoTheirAnimalsAreScored)
{
    struct Case {
        int targets[3]; // the target each word is dropped on; -1 left where it is
        double mark;
    };
    // In the second case cat and dog are swapped and only bird is right, giving 1/3. In the last
    // the words are merely clicked and nothing is attached, giving 0.
    const Case cases[] = {
        {{0, 1, 2}, 1.0},
        {{1, 0, 2}, 1.0 / 3},
        {{-1, -1, -1}, 0.0},
    };
    TDGObjPicMatcher* p = AddMatcher();
    Load(*p);
    Play();
    for (const Case& c : cases) {
        // One matcher serves all the cases, so Redo has to clear the last attempt before new drags
        // begin.
        p->SetValue(pcStatus, 0, QStringLiteral("Redo"), nullptr);
        for (int i = 0; i < 3; ++i)
            Drag(*p, i, c.targets[i]);
        p->SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
        EXPECT_NEAR(Number(*p, pcResultMark), c.mark, 1e-6) << c.targets[0] << c.targets[1];
    }
}

TEST_F(PicMatcherTest, ClicksAndDropsRaiseTheEventsThenTheHost)
{
    TDGObjPicMatcher* p = AddMatcher();
    Load(*p);
    std::vector<QString> host;
    // The host's callbacks write to their own list, apart from the script log, so each side's
    // order of events can be checked by itself.
    p->SetOnButtonClick([&](TDGObjPicMatcher&, const QString& text) { host.push_back(QStringLiteral("click ") + text); });
    p->SetOnAttached([&](TDGObjBase&) { host.push_back(QStringLiteral("attached")); });
    Play();
    EXPECT_TRUE(Text(*p, pcClickedText).isEmpty());

    // Without macros the host hears of both, and the clicked text is kept.
    Drag(*p, 1, -1);
    EXPECT_EQ(Text(*p, pcClickedText), QStringLiteral("dog"));
    EXPECT_EQ(host, std::vector<QString>{QStringLiteral("click dog")});

    Custom(*p, 2, test::Lines({"Log \"clicked\"", "Log $Text"}));
    Custom(*p, 3, QStringLiteral("Log \"attached\""));
    host.clear();
    stage.log.clear();
    // A single drag onto a target raises both events, the click first and the attach second; the
    // click in place above raised no attach.
    Drag(*p, 0, 0);
    EXPECT_EQ(Log(), QStringLiteral("clicked cat attached"));
    EXPECT_EQ(host, (std::vector<QString>{QStringLiteral("click cat"), QStringLiteral("attached")}));
    EXPECT_EQ(Text(*p, pcClickedText), QStringLiteral("cat"));
    EXPECT_EQ(p->GetCustomMacroCount(), 3);
    EXPECT_EQ(p->GetCustomMacroPrototype(2), QStringLiteral("OnButtonClicked ($Text)"));
    EXPECT_EQ(p->GetCustomMacroName(3), QStringLiteral("OnButtonAttached"));
}

TEST_F(PicMatcherTest, AMacroThatLoadsDataDuringAClickLeavesTheModelWhole)
{
    TDGObjPicMatcher* p = AddMatcher();
    Load(*p);
    const int handle = scene().ObjectManager().AddDataFromBuffer(AnimalsBlock());
    // Both events replace the data while the matcher is still handling the pointer, so the buttons
    // it was working on are exchanged in the middle of the drag.
    Custom(*p, 2, QStringLiteral("Set P.Data %1").arg(handle));
    Custom(*p, 3, QStringLiteral("Set P.Data %1").arg(handle));
    Play();
    Drag(*p, 2, 2);
    // The word was dropped on the old buttons; the new ones start again where they were made.
    ASSERT_EQ(p->PicMatch()->ButtonCount(), 3);
    EXPECT_EQ(p->PicMatch()->GetButton(2)->Pos, QPoint(kWordX[2], kWordY));
    // The clicked text belongs to the object and not to the buttons, so it outlives the reload.
    EXPECT_EQ(Text(*p, pcClickedText), QStringLiteral("bird"));
}

TEST_F(PicMatcherTest, ACopyKeepsItsSettingsAndRaisesItsOwnEvents)
{
    TDGObjPicMatcher* source = AddMatcher(QStringLiteral("S"));
    Load(*source);
    // Settings are given values that can be told apart, so a copy that mixed up two colours would
    // be noticed.
    source->SetCheckMode(2);
    source->SetButtonColor(0x3366CC);
    source->SetButtonOutline(0x112233);
    source->SetShowText(true);
    source->SetHighlightColor(0x00FFFF);
    int sourceClicks = 0;
    source->SetOnButtonClick([&](TDGObjPicMatcher&, const QString&) { ++sourceClicks; });
    Custom(*source, 2, QStringLiteral("Log \"source\""));

    const KindInfo* info = Kinds().find(kPicMatcherKindCode);
    ASSERT_NE(info, nullptr);
    std::unique_ptr<TDGObjBase> made = info->copyFactory(*source);
    auto* copy = dynamic_cast<TDGObjPicMatcher*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FStyle, kPicMatcherKindCode);
    EXPECT_EQ(copy->CheckMode(), 2);
    EXPECT_EQ(copy->ButtonColor(), 0x3366CCu);
    EXPECT_EQ(copy->ButtonOutline(), 0x112233u);
    EXPECT_TRUE(copy->ShowText());
    EXPECT_EQ(copy->HighlightColor(), 0x00FFFFu);
    // The clicked text is state of play, not a setting, so the copy starts without one.
    EXPECT_TRUE(copy->ClickText().isEmpty());

    copy->FName = QStringLiteral("C");
    // Add needs a pointer of the derived type, so ownership moves from the base pointer to a new
    // one. The release must come first, or two owners would delete the same object; copy stays
    // usable because the object itself does not move.
    made.release();
    Add(std::unique_ptr<TDGObjPicMatcher>(copy));
    copy->SetPosition(0, 0);
    // Reading pcData from the source yields a handle to its data, which the copy then loads as its
    // own.
    copy->SetValue(pcData, Number(*source, pcData), QString(), nullptr);
    Custom(*copy, 2, QStringLiteral("Log \"copy\""));
    Play();
    const QPointF at = ButtonCentre(*copy, 0);
    // Source and copy lie on top of each other, so the pointer is sent straight to the copy
    // instead of through the scene, which would have to choose between them.
    copy->ModelMouseDown(float(at.x()), float(at.y()));
    copy->ModelMouseUp(float(at.x()), float(at.y()));
    EXPECT_EQ(Log(), QStringLiteral("copy"));
    EXPECT_EQ(copy->ClickText(), QStringLiteral("cat"));
    EXPECT_TRUE(source->ClickText().isEmpty());
    EXPECT_EQ(sourceClicks, 0);
}

TEST_F(PicMatcherTest, PointerResultsOfThePictureKindsDiffer)
{
    // Over a word both kinds take the pointer; over the bare picture neither does.
    TDGObjPicMatcher* p = AddMatcher();
    Load(*p);
    auto q = std::make_unique<TDGObjQuestioner>();
    q->SetSize(320, 200);
    TDGObjQuestioner* questioner = Add(std::move(q));
    Play();
    const QPointF word = ButtonCentre(*p, 0);
    EXPECT_TRUE(p->ModelMouseMove(float(word.x()), float(word.y())));
    // This point is beyond the last target, which ends at (290, 170), and well below the words.
    EXPECT_FALSE(p->ModelMouseMove(300, 190));
    EXPECT_FALSE(questioner->ModelMouseMove(300, 190));
}

TEST_F(PicMatcherTest, RecordsDataAndFilesReadBackUnchanged)
{
    const QByteArray text = "Name:P\rCheckMode:1\rHighColor:$0000FF00\rConnectColor:$00FF00FF\rAutoShuffle:0\r"
                            "ButtonColor:$00CC6633\rButtonOutline:$00FFFFFF\rShowText:1\r";
    std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kPicMatcherKindCode, text));
    auto* p = dynamic_cast<TDGObjPicMatcher*>(object.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CheckMode(), 1);
    EXPECT_EQ(p->ButtonColor(), 0xCC6633u);
    EXPECT_TRUE(p->ShowText());
    // Skips the seven characters of Name:P and its CR, because other properties may stand between
    // the name and this kind's own. The rest must close the text in the same order and the same
    // format.
    EXPECT_TRUE(p->GetPropsText().endsWith(QString::fromLatin1(text.mid(7))));
    QByteArray written;
    ASSERT_TRUE(p->Write(written));
    std::unique_ptr<TDGObjBase> again = test::ReadRecord(scene(), written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), p->GetPropsText());

    // Script properties: Booleans as 1 or 0, colours as numbers, every Data read a new handle.
    TDGObjPicMatcher* live = AddMatcher();
    Load(*live);
    // A Boolean is true for a value such as 0.4, which rounding to a whole number would have
    // turned into 0.
    live->SetValue(pcShowText, 0.4, QString(), nullptr);
    // Colours are rounded, not cut off: 255.5 becomes 256.
    live->SetValue(pcButtonColor, 255.5, QString(), nullptr);
    EXPECT_EQ(Number(*live, pcShowText), 1);
    EXPECT_EQ(Number(*live, pcButtonColor), 256);
    EXPECT_EQ(Number(*live, pcCount), 3);
    // Each read hands out a handle of its own, so two handles cannot be compared to find out
    // whether the data is the same.
    const double a = Number(*live, pcData), b = Number(*live, pcData);
    EXPECT_NE(a, b);
    // Handles without data change nothing.
    live->SetValue(pcData, 424242, QString(), nullptr);
    EXPECT_EQ(live->PicMatch()->ButtonCount(), 3);

    // A file holds the picture matcher's own block and loads back the same.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("animals.pm"));
    ASSERT_TRUE(live->SaveToFile(file));
    TDGObjPicMatcher* other = AddMatcher(QStringLiteral("O"));
    ASSERT_TRUE(other->LoadFromFile(file));
    // Compares the full data blocks, so the file has to bring back the picture, targets and words
    // byte for byte.
    EXPECT_EQ(other->GetDataBuffer(), live->GetDataBuffer());
    EXPECT_FALSE(other->LoadFromFile(dir.filePath(QStringLiteral("missing.pm"))));
}

TEST_F(PicMatcherTest, DrawsItsWordsInAScene)
{
    TDGObjPicMatcher* p = AddMatcher();
    Load(*p);
    Play();
    Frames(2);
    // Brings the content up to date before it is drawn onto a canvas of the test's own.
    p->RefreshContent();
    base::TDGDibContext canvas(320, 200);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    p->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("picture_matcher_object"));
    EXPECT_EQ(QColor(shot.pixel(300, 190)), QColor(0xDD, 0xEE, 0xCC));
    const QPoint word = ButtonCentre(*p, 1).toPoint();
    // Only asks that something covers the picture at the word; the exact look is left to the saved
    // image.
    EXPECT_NE(QColor(shot.pixel(word.x(), word.y() - 6)), QColor(0xDD, 0xEE, 0xCC));
}

TEST_F(PicMatcherTest, WithoutAPlayingSceneBothPictureKindsShowTheirCaption)
{
    // True as soon as one pixel is not fully transparent. An object without a content image counts
    // as blank, so the helper can be used before anything has been drawn.
    auto inked = [](const TDGObjCustomComplex& object) {
        const base::TDibObject* dib = object.ContentDib();
        if (!dib)
            return false;
        const QImage& image = dib->Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    // These two objects stand alone, never added to a scene, and still have to show something.
    TDGObjPicMatcher matcher;
    matcher.SetSize(200, 80);
    matcher.RefreshContent();
    EXPECT_TRUE(inked(matcher));
    TDGObjQuestioner questioner;
    questioner.SetSize(200, 80);
    questioner.RefreshContent();
    EXPECT_TRUE(inked(questioner));

    // While designing too; in play an empty exercise shows nothing of it.
    scene().SetDesigning(true);
    TDGObjPicMatcher* designed = AddMatcher();
    designed->RefreshContent();
    EXPECT_TRUE(inked(*designed));
    // Designing must be off before the next matcher is added and played, or it would show its
    // caption like the one above.
    scene().SetDesigning(false);
    TDGObjPicMatcher* played = AddMatcher(QStringLiteral("Q"));
    Play();
    played->RefreshContent();
    // No data was loaded, so in play there is nothing to draw and the caption must not appear
    // either.
    EXPECT_FALSE(inked(*played));
}

TEST_F(PicMatcherTest, DamagedRecordsAreRefusedOrReadSafely)
{
    const QByteArray record =
        test::KindRecord(kPicMatcherKindCode, "Name:P\rCheckMode:1\rButtonColor:$00CC6633\rShowText:1\r");
    test::ExpectTruncationsRefused(scene(), record);
    // Damaged bytes may give an object or none, and both are accepted, so the result is dropped;
    // the test asks only that each read comes to an end.
    lumora::test::runCorruption(record, 2000, [this](const QByteArray& bytes) { (void)test::ReadRecord(scene(), bytes); });
}

} // namespace
} // namespace lumora::scene
