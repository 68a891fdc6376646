/*
 * Runs the composite exercise object in a live test scene, from loading a data block to typing
 * answers, marking and drawing. GapBlock builds a model with a painted page and three typed gaps
 * and returns its bytes, which SetDataBuffer loads into an object that the scene owns. Input goes
 * in through the scene as taps and key presses, and a frame has to run before the typed text can
 * be read back from the model. The other tests cover deletion in mid-edit, data handles, the
 * property record, including damaged ones, copying, scrolling and the hot-track callback.
 */
#include "scene/interactive/exercise_complex.h"

#include "../../exercises/complex_fixture.h"
#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "controls/exercise_types.h"
#include "exercises/complex_model.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/text_field_object.h"
#include "scene/interactive/support/retiring_stage.h"
#include "support/byte_mutator.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

using Kind = exercises::TExerComplexItemType;
// Given to readFactory for the first read and for the read-back alike, so a difference between the
// two texts cannot come from a change of version.
constexpr int kVersion = 0x00090000;

// A page of three gap-filling sentences for learners of English, each gap a typed answer
// field of its own row.
struct Gap {
    const char* before;
    const char* answer;
    const char* after;
};
// The doubled backslash in the third answer is one character in memory and parts two accepted
// forms. The marking test types each form in turn and expects the full mark for both.
constexpr Gap kGaps[] = {
    {"1. She", "goes", "(go) to school every day."},
    {"2. They", "play", "(play) football on Sundays."},
    {"3. He", "doesn't like\\does not like", "(not like) coffee."},
};
// The rows lie 50 pixels apart, so the gap tops are 40, 90 and 140. The last gap ends at 166,
// inside the default page height of 200.
QRect GapRect(int i) { return QRect(70, 40 + 50 * i, 110, 26); }

QImage PagePicture(int w, int h)
{
    QImage page(w, h, QImage::Format_ARGB32);
    page.fill(QColor(0xFB, 0xF7, 0xEC));
    QPainter p(&page);
    p.setPen(QColor(0x20, 0x30, 0x40));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(10, 24, QStringLiteral("Fill in the gaps with the right form of the verb."));
    for (int i = 0; i < 3; ++i) {
        const QRect r = GapRect(i);
        // QRect::bottom() and right() give the last pixel inside the rectangle, not the edge after
        // it. For row 0 they are 65 and 179, so the text baseline is at 59 and the words after the
        // gap start at 187.
        p.drawText(10, r.bottom() - 6, QString::fromLatin1(kGaps[i].before));
        p.drawText(r.right() + 8, r.bottom() - 6, QString::fromLatin1(kGaps[i].after));
    }
    return page;
}

// The gaps keep their places whatever the height. A taller page only adds empty paper below them,
// which the wheel test uses to get something to scroll.
QByteArray GapBlock(int pictureHeight = 200)
{
    exercises::TExerComplexModel m(QRectF(0, 0, 460, pictureHeight));
    m.SetPicture(PagePicture(460, pictureHeight));
    for (int i = 0; i < 3; ++i)
        m.AddItem(GapRect(i), QString::fromLatin1(kGaps[i].answer), Kind::diEdit, 0);
    return m.GetDataBuffer();
}

class ExerciseComplexTest : public test::RetiringStage {
protected:
    // Returns a plain pointer for the test to work with, while the scene owns the object. After
    // DeleteThis and the frames that follow, the pointer must not be used.
    TDGObjComplex* AddComplex(const QString& name, float x, float y, int w = 460, int h = 200)
    {
        auto object = std::make_unique<TDGObjComplex>();
        object->FName = name;
        object->Fx = x;
        object->Fy = y;
        object->SetParentScene(&scene());
        object->SetSize(w, h);
        // Taken before the move, because the unique_ptr is empty afterwards.
        TDGObjComplex* raw = object.get();
        scene().AddObject(std::move(object));
        return raw;
    }
    void OnCustom(TDGObjBase& object, int number, const QString& text)
    {
        auto macro = Compiled(text);
        object.SetCustomMacro(number, macro);
        object.BindMacros();
    }
    // A tap at a point of the unturned object, turned with it into the scene.
    void Tap(TDGObjComplex& ex, QPointF local)
    {
        // LocalPoint takes a scene point and returns an offset from the object's corner, so Fx and
        // Fy are added again. With the object unturned at (20, 30), the local point (124, 52) is
        // tapped at (144, 82) in the scene.
        const QPointF p = ex.LocalPoint(float(ex.Fx + local.x()), float(ex.Fy + local.y())) + QPointF(ex.Fx, ex.Fy);
        scene().MouseDown(float(p.x()), float(p.y()));
        scene().MouseUp({false, false, 0, 0, true}, float(p.x()), float(p.y()));
        Frames(1);
    }
    // Sends the characters one by one to whatever has the focus, so a gap must be open first. The
    // frame at the end lets the object take the text over from its field.
    void Type(const QString& text)
    {
        for (QChar c : text)
            scene().KeyPress(c);
        Frames(1);
    }
    // Reads the editor inside the model, not the text field object in the scene, so a match shows
    // that the typed text arrived in the exercise itself.
    static QString FieldText(TDGObjComplex& ex, int item) { return ex.GetItem(item)->frEditor->Text(); }
};

TEST_F(ExerciseComplexTest, TheLearnerTypesEachGapAndTheCheckGivesTheMark)
{
    struct Case {
        const char* text;
        const char* answers[3];
        double mark;
    };
    // The mark is the share of right gaps, so two of three give 2/3. In the third row "goes" is
    // typed into the last gap, where it is wrong although it is the right answer of the first.
    const Case cases[] = {
        {"all right", {"goes", "play", "doesn't like"}, 1.0},
        {"the second accepted form", {"goes", "play", "does not like"}, 1.0},
        {"none right", {"go", "plays", "goes"}, 0.0},
        {"two right, one empty", {"goes", "play", ""}, 2.0 / 3},
    };
    for (const Case& c : cases) {
        Retire();
        TDGObjComplex* ex = AddComplex(QStringLiteral("Gaps"), 20, 30);
        ASSERT_TRUE(ex->SetDataBuffer(GapBlock()));
        OnCustom(*ex, 1, QStringLiteral("Log \"changed\""));
        Play();
        // Only the first gap is tapped. Enter opens the later ones, so this loop also tests the
        // order in which the gaps follow each other.
        Tap(*ex, GapRect(0).center());
        for (int i = 0; i < 3; ++i) {
            // Fetched again in each round, since Enter moves the editing on and an older pointer
            // might not be the field of the current gap.
            TDGObjTextfield* field = ex->FieldControl();
            ASSERT_NE(field, nullptr) << c.text << i;
            // The tag is the link between the scene's text field and the gap it edits, and it
            // shows here which gap is open.
            EXPECT_EQ(field->FTag, ex->GetItem(i)->frEditor->Tag) << c.text;
            Type(QString::fromLatin1(c.answers[i]));
            scene().KeyPress(QChar(13));
            Frames(1);
            EXPECT_EQ(FieldText(*ex, i), QString::fromLatin1(c.answers[i])) << c.text << i;
        }
        // Enter in the last gap went round to the first.
        ASSERT_NE(ex->FieldControl(), nullptr);
        EXPECT_EQ(ex->FieldControl()->FTag, ex->GetItem(0)->frEditor->Tag);
        // Done computes the mark, which is then read through the property code as a script would
        // read it.
        ex->SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        ex->GetValue(pcResultMark, number, text, object);
        EXPECT_NEAR(number, c.mark, 1e-6) << c.text;
        // Every typed answer told the scripts.
        EXPECT_TRUE(Log().startsWith(QStringLiteral("changed"))) << c.text;
        // A redo of a composite exercise keeps the mark.
        ex->SetValue(pcStatus, 0, QStringLiteral("Redo"), nullptr);
        ex->GetValue(pcResultMark, number, text, object);
        EXPECT_NEAR(number, c.mark, 1e-6) << c.text;
    }
}

TEST_F(ExerciseComplexTest, TheTextFieldStandsOverTheGapTurnedWithTheObject)
{
    for (const float angle : {0.0f, 12.0f}) {
        Retire();
        TDGObjComplex* ex = AddComplex(QStringLiteral("Gaps"), 20, 30);
        ASSERT_TRUE(ex->SetDataBuffer(GapBlock()));
        ex->SetAngle(angle);
        // The skew is used only in the turned case, where an angle of 12 gives a skew distance of
        // 6.
        ex->SetSkew(angle != 0);
        ex->SetSkewDistance(angle / 2);
        Play();
        Tap(*ex, GapRect(1).center());
        TDGObjTextfield* field = ex->FieldControl();
        ASSERT_NE(field, nullptr) << angle;
        const QRect r = GapRect(1);
        // The middle of the gap is mapped, not its corner, because the field has the gap's own
        // size and the object's angle. The added 1 puts the field one pixel lower: unturned, the
        // middle is (125, 104), which gives a corner at 20 + 125 - 55 = 90 and 30 + 104 - 13 =
        // 121.
        const QPointF q = ex->LocalPoint(float(20 + r.left() + r.width() / 2.0), float(30 + r.top() + 1 + r.height() / 2.0));
        EXPECT_NEAR(field->Fx, 20 + q.x() - r.width() / 2.0, 1e-3) << angle;
        EXPECT_NEAR(field->Fy, 30 + q.y() - r.height() / 2.0, 1e-3) << angle;
        EXPECT_EQ(field->FWidth, r.width());
        EXPECT_EQ(field->FHeight, r.height());
        EXPECT_FLOAT_EQ(field->FAngle, angle);
        EXPECT_EQ(field->FSkew, angle != 0);
        // Without a border or a fill the field leaves the page picture behind it visible.
        EXPECT_EQ(field->FBorderSize, 0);
        EXPECT_FALSE(field->FFill);
        EXPECT_TRUE(field->FExternalDibFont);
        EXPECT_EQ(scene().FocusedObject(), field);
        if (angle == 0) {
            EXPECT_FLOAT_EQ(field->Fx, 20 + 70);
            EXPECT_FLOAT_EQ(field->Fy, 30 + 90 + 1);
        }
    }
}

TEST_F(ExerciseComplexTest, EnterWithOneGapKeepsEditingIt)
{
    TDGObjComplex* ex = AddComplex(QStringLiteral("One"), 0, 0);
    exercises::TExerComplexModel m(QRectF(0, 0, 460, 200));
    m.SetPicture(PagePicture(460, 200));
    // With a single item the gap after the last is the same gap, so Enter has to come back to it
    // without losing its text.
    m.AddItem(GapRect(0), QStringLiteral("goes"), Kind::diEdit, 0);
    ASSERT_TRUE(ex->SetDataBuffer(m.GetDataBuffer()));
    Play();
    Tap(*ex, GapRect(0).center());
    ASSERT_NE(ex->FieldControl(), nullptr);
    Type(QStringLiteral("goes"));
    scene().KeyPress(QChar(13));
    Frames(1);
    // Scrolling the gap into view opens its text field again, with the typed text.
    ASSERT_NE(ex->FieldControl(), nullptr);
    EXPECT_EQ(ex->FieldControl()->FTag, ex->GetItem(0)->frEditor->Tag);
    EXPECT_EQ(ex->FieldControl()->GetText(), QStringLiteral("goes"));
    EXPECT_EQ(scene().FocusedObject(), ex->FieldControl());
    EXPECT_EQ(FieldText(*ex, 0), QStringLiteral("goes"));
    // The model's active item and the scene's focus are kept apart and must name the same gap
    // after the round trip.
    EXPECT_EQ(ex->Model()->Children().ActiveItem(), ex->GetItem(0)->frEditor);
}

TEST_F(ExerciseComplexTest, AScriptMayDeleteTheTextFieldOrTheObjectAtAnyTime)
{
    // The text field goes first: the next Enter, tap and new data find nothing freed.
    {
        TDGObjComplex* ex = AddComplex(QStringLiteral("Gaps"), 20, 30);
        ASSERT_TRUE(ex->SetDataBuffer(GapBlock()));
        Play();
        Tap(*ex, GapRect(0).center());
        Type(QStringLiteral("goes"));
        TDGObjTextfield* field = ex->FieldControl();
        ASSERT_NE(field, nullptr);
        // DeleteThis only queues the object. It goes with the next frame, and after that the
        // exercise must report that it has no field.
        scene().DeleteThis(field);
        Frames(1);
        EXPECT_EQ(ex->FieldControl(), nullptr);
        EXPECT_EQ(FieldText(*ex, 0), QStringLiteral("goes")); // taken at the frame before
        // Enter arrives here with no field open. The tap after it must still be able to open
        // another gap.
        scene().KeyPress(QChar(13));
        Tap(*ex, GapRect(2).center());
        ASSERT_NE(ex->FieldControl(), nullptr);
        Type(QStringLiteral("likes"));
        EXPECT_TRUE(ex->SetDataBuffer(GapBlock()));
        // Loading new data closes the open field at once, before a frame has run, since the field
        // belongs to a gap of the old data.
        EXPECT_EQ(ex->FieldControl(), nullptr);
        Frames(2);
    }
    // The object goes first, while its text field and drag picture live.
    Retire();
    TDGObjComplex* ex = AddComplex(QStringLiteral("Gaps"), 20, 30);
    ASSERT_TRUE(ex->SetDataBuffer(GapBlock()));
    Play();
    Tap(*ex, GapRect(1).center());
    ex->CreateDragger(QImage(120, 20, QImage::Format_ARGB32_Premultiplied), 30, 60);
    Frames(1);
    // ObjRef gives null once its object is gone, so the checks below can ask for the field and the
    // drag picture without touching freed memory.
    const ObjRef field = ex->FieldControl()->Ref();
    const ObjRef dragger = ex->Dragger()->Ref();
    scene().DeleteThis(ex);
    scene().KeyPress(QChar('x')); // the field still takes keys in the same frame
    Frames(2);
    EXPECT_EQ(field.Get(), nullptr);
    EXPECT_EQ(dragger.Get(), nullptr);
    scene().KeyPress(QChar(13));
    Frames(1);
}

TEST_F(ExerciseComplexTest, TheDragPictureMovesOnlySidewaysInsideTheObject)
{
    struct Case {
        int width;
        float moveTo;
        float expected; // relative to the object's left edge
    };
    // The picture is 80 wide. In the 300 wide object its left edge goes no further than 200, which
    // is 300 less the 80 and a further 20. An object of 60 has no room for it, so it stays at 0
    // wherever it is sent.
    const Case cases[] = {
        {300, -50, 0}, {300, 10, 10}, {300, 1000, 200},
        {60, -50, 0},  {60, 10, 0},   {60, 1000, 0},
    };
    for (const Case& c : cases) {
        Retire();
        TDGObjComplex* ex = AddComplex(QStringLiteral("Drag"), 40, 50, c.width, 200);
        Play();
        ex->CreateDragger(QImage(80, 24, QImage::Format_ARGB32_Premultiplied), 5, 70);
        TDGObjBase* dragger = ex->Dragger();
        ASSERT_NE(dragger, nullptr);
        int entered = 0;
        // The object's own handler is copied first and then called from the counting one, so the
        // limits still apply. Putting the picture back can move it again and so enter the handler
        // a second time, and a count above 2 would mean that it keeps calling itself.
        auto inner = dragger->FOnMoved;
        dragger->FOnMoved = [&](TDGObjBase& moved) {
            ++entered;
            inner(moved);
        };
        // Positions are scene positions, so the object's left edge of 40 is added. The height
        // stays at 50 + 70 = 120, even after SetYPos asks for 10.
        dragger->SetXPos(40 + c.moveTo);
        EXPECT_FLOAT_EQ(dragger->Fx, 40 + c.expected) << c.width << " " << c.moveTo;
        EXPECT_FLOAT_EQ(dragger->Fy, 120) << c.width << " " << c.moveTo;
        EXPECT_LE(entered, 2) << c.width << " " << c.moveTo;
        dragger->SetYPos(10);
        EXPECT_FLOAT_EQ(dragger->Fy, 120);
        // Hidden between pick-ups, shown again at the next.
        ex->HideDragger();
        EXPECT_FALSE(dragger->FEnabled);
        ex->CreateDragger(QImage(80, 24, QImage::Format_ARGB32_Premultiplied), 5, 20);
        // The second pick-up uses the same scene object with a new picture and place: 50 + 20
        // gives the height of 70.
        EXPECT_EQ(ex->Dragger(), dragger);
        EXPECT_TRUE(dragger->FEnabled);
        EXPECT_FLOAT_EQ(dragger->Fy, 70);
        EXPECT_EQ(dragger->FDib, ex->DragBitmap());
    }
}

TEST_F(ExerciseComplexTest, DataHandlesCarryCopiesOfTheExercise)
{
    TDGObjComplex* a = AddComplex(QStringLiteral("A"), 0, 0);
    TDGObjComplex* b = AddComplex(QStringLiteral("B"), 0, 220);
    ASSERT_TRUE(a->SetDataBuffer(GapBlock()));
    Play();
    double h1 = 0, h2 = 0;
    QString text;
    TDGObjBase* object = nullptr;
    a->GetValue(pcData, h1, text, object);
    // Each query makes a new handle, so asking twice must give two different numbers.
    a->GetValue(pcData, h2, text, object);
    ASSERT_GT(h1, 0);
    ASSERT_GT(h2, 0);
    EXPECT_NE(h1, h2);
    const TDGData* d1 = scene().ObjectManager().GetData(int(h1));
    const TDGData* d2 = scene().ObjectManager().GetData(int(h2));
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(d1->Bytes(), d2->Bytes());
    // QByteArray shares its storage between copies, so equal bytes alone would not prove separate
    // data. Different addresses do.
    EXPECT_NE(d1->Bytes().constData(), d2->Bytes().constData());

    b->SetValue(pcData, h1, {}, nullptr);
    ASSERT_EQ(b->ItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b->GetItem(i)->Text(), QString::fromLatin1(kGaps[i].answer));
    EXPECT_NE(scene().ObjectManager().GetData(int(h1)), nullptr); // the handle stays
    EXPECT_EQ(b->GetDataBuffer(), a->GetDataBuffer());

    // A block cut short is refused whole; an unknown handle changes nothing.
    const QByteArray whole = GapBlock();
    const int cut = scene().ObjectManager().AddDataFromBuffer(whole.left(whole.size() - 7));
    EXPECT_FALSE(b->LoadDataHandle(cut));
    // A refused block still empties the exercise: the three items loaded before are gone. The full
    // block is therefore loaded again below, so that the unknown handle has something to leave
    // unchanged.
    EXPECT_EQ(b->ItemCount(), 0);
    EXPECT_FALSE(b->SetDataBuffer(QByteArrayView(whole.constData(), 40)));
    ASSERT_TRUE(b->SetDataBuffer(whole));
    b->SetValue(pcData, 987654, {}, nullptr);
    EXPECT_EQ(b->ItemCount(), 3);
}

TEST_F(ExerciseComplexTest, PropertyTextAndCodesReadBackAsWritten)
{
    const QByteArray text = "Name:Cx\rWidth:300\rHeight:160\rFontname:Arial\rSize:14\rNormalColor:$00203040\r"
                            "AnswerColor:$00A60080\rWrongColor:$00D00000\rDrawDots:1\rDotColor:$0034B0BE\r"
                            "CheckMode:7\rHighColor:$00B4D6F2\rConnectColor:$00009600\rAutoShuffle:0\r";
    // The record by hand: two 0xFF bytes, the kind code, two zero bytes, the text length in two
    // bytes with the low one first, the text and a closing zero. The length counts that zero,
    // hence the + 1.
    QByteArray record("\xFF\xFF", 2);
    record.append(char(kComplexKindCode));
    record.append("\x00\x00", 2);
    record.append(char((text.size() + 1) & 0xFF));
    record.append(char((text.size() + 1) >> 8));
    record.append(text);
    record.append('\0');
    const KindInfo* info = Kinds().find(kComplexKindCode);
    ASSERT_NE(info, nullptr);
    // The factory reads from after the kind code, which has already served to find it in the
    // registry. That is why three bytes are passed over here and again for the written record.
    base::ByteReader in(record.constData() + 3, record.size() - 3);
    std::unique_ptr<TDGObjBase> read = info->readFactory(scene(), nullptr, in, kVersion);
    ASSERT_NE(read, nullptr);
    auto* ex = dynamic_cast<TDGObjComplex*>(read.get());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->FWidth, 300);
    EXPECT_EQ(ex->CheckMode(), 7);
    EXPECT_EQ(ex->Options(), exercises::dmNormalCheck | exercises::dmHighlight); // outside 0..2: as 0
    EXPECT_TRUE(ex->DrawDots());
    EXPECT_FALSE(ex->AutoShuffle());
    EXPECT_EQ(ex->NormalColor(), base::TColor(0x00203040));
    EXPECT_EQ(ex->macroUserName, QStringLiteral("OnHotrack"));

    EXPECT_EQ(ex->FStyle, kComplexKindCode);
    QByteArray written;
    ASSERT_TRUE(ex->Write(written));
    ASSERT_GT(written.size(), 3);
    EXPECT_EQ(std::uint8_t(written[2]), kComplexKindCode);
    base::ByteReader back(written.constData() + 3, written.size() - 3);
    std::unique_ptr<TDGObjBase> again = info->readFactory(scene(), nullptr, back, kVersion);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), ex->GetPropsText());
    EXPECT_TRUE(ex->GetPropsText().endsWith(QStringLiteral(
        "\rNormalColor:$00203040\rAnswerColor:$00A60080\rWrongColor:$00D00000\rDrawDots:1\rDotColor:$0034B0BE\r"
        "CheckMode:7\rHighColor:$00B4D6F2\rConnectColor:$00009600\rAutoShuffle:0\r")));

    struct Mode {
        int mode;
        std::uint8_t options;
    };
    // The check mode picks one of three options, and the highlight option stays joined to each of
    // them.
    for (const Mode& m : {Mode{1, exercises::dmOptionCheck | exercises::dmHighlight},
                          Mode{2, exercises::dmThreeState | exercises::dmHighlight},
                          Mode{0, exercises::dmNormalCheck | exercises::dmHighlight}}) {
        ex->SetValue(pcCheckMode, m.mode, {}, nullptr);
        EXPECT_EQ(ex->Options(), m.options) << m.mode;
    }
    ex->SetValue(pcNormalColor, 0x112233, {}, nullptr);
    ex->SetValue(pcEnableTracking, 0, {}, nullptr);
    double number = 0;
    QString value;
    TDGObjBase* object = nullptr;
    ex->GetValue(pcNormalColor, number, value, object);
    EXPECT_EQ(number, 0x112233);
    ex->GetValue(pcEnableTracking, number, value, object);
    EXPECT_EQ(number, 0);
}

TEST_F(ExerciseComplexTest, DamagedRecordsFailOrGiveAnObjectThatReadsBack)
{
    const QByteArray text = "Name:Cx\rWidth:300\rHeight:160\rFontname:Arial\rSize:14\rUseDibFont:1\r"
                            "Scrollbar:Bar\rAngle:15.00\rSkew:1\rOrient:1\rSkewDis:95.00\rDrawDots:1\r"
                            "CheckMode:2\rAutoShuffle:0\r";
    QByteArray record("\xFF\xFF", 2);
    record.append(char(kComplexKindCode));
    record.append("\x00\x00", 2);
    record.append(char((text.size() + 1) & 0xFF));
    record.append(char((text.size() + 1) >> 8));
    record.append(text);
    record.append('\0');
    const KindInfo* info = Kinds().find(kComplexKindCode);
    ASSERT_NE(info, nullptr);
    int read = 0;
    // An ASSERT inside this lambda leaves only the current round, so the count of rounds stays
    // 2000 whatever fails in it.
    const int rounds = lumora::test::runCorruption(record, 2000, [&](const QByteArray& mutated) {
        // Shorter input would give the reader a negative size.
        if (mutated.size() < 3)
            return;
        base::ByteReader in(mutated.constData() + 3, mutated.size() - 3);
        std::unique_ptr<TDGObjBase> object = info->readFactory(scene(), nullptr, in, kVersion);
        if (!object)
            return;
        // Counts the records that still gave an object. Without the lower bound at the end, the
        // test would also pass if every damaged record were refused.
        ++read;
        auto* ex = dynamic_cast<TDGObjComplex*>(object.get());
        ASSERT_NE(ex, nullptr);
        ASSERT_EQ(ex->FStyle, kComplexKindCode);
        if (ex->ContentDib()) {
            ASSERT_LE(ex->ContentDib()->Width(), kExerciseContentMaxSide);
            ASSERT_LE(ex->ContentDib()->Height(), kExerciseContentMaxSide);
        }
        ASSERT_TRUE(std::isfinite(ex->FLocalRect.width()) && std::isfinite(ex->FLocalRect.height()));
        QByteArray written;
        if (!ex->Write(written))
            return;
        base::ByteReader back(written.constData() + 3, written.size() - 3);
        std::unique_ptr<TDGObjBase> again = info->readFactory(scene(), nullptr, back, kVersion);
        ASSERT_NE(again, nullptr);
        // The first read may have changed damaged values, so the second is compared with what the
        // first object holds, not with the original text.
        ASSERT_EQ(again->GetPropsText(), ex->GetPropsText());
    });
    EXPECT_EQ(rounds, 2000);
    EXPECT_GT(read, 100);
}

TEST_F(ExerciseComplexTest, ACopyHasTheSettingsButNoItems)
{
    TDGObjComplex* source = AddComplex(QStringLiteral("A"), 0, 0);
    ASSERT_TRUE(source->SetDataBuffer(GapBlock()));
    source->SetCheckMode(2);
    source->SetAnswerColor(0x00123456);
    source->SetHighlightColor(0x00ABCDEF);
    source->SetAutoShuffle(false);
    source->SetDrawDots(true);
    // The copy belongs to the test and is not added to the scene.
    std::unique_ptr<TDGObjBase> copy = scene().CreateNewFrom(source);
    auto* ex = dynamic_cast<TDGObjComplex*>(copy.get());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->CheckMode(), 2);
    EXPECT_EQ(ex->Options(), exercises::dmThreeState | exercises::dmHighlight);
    EXPECT_EQ(ex->AnswerColor(), base::TColor(0x00123456));
    EXPECT_EQ(ex->HighlightColor(), base::TColor(0x00ABCDEF));
    EXPECT_FALSE(ex->AutoShuffle());
    EXPECT_TRUE(ex->DrawDots());
    EXPECT_EQ(ex->ItemCount(), 0);
    EXPECT_TRUE(ex->EnableUpdate());
    EXPECT_EQ(ex->macroUserName, QStringLiteral("OnHotrack"));
}

TEST_F(ExerciseComplexTest, TheWheelScrollsTwelvePixelsANotch)
{
    TDGObjComplex* ex = AddComplex(QStringLiteral("Tall"), 0, 0, 460, 150);
    // A page 400 high in an object of 150 leaves room to scroll both ways from 60.
    ASSERT_TRUE(ex->SetDataBuffer(GapBlock(400)));
    Play();
    ex->SetValue(pcPosition, 60, {}, nullptr);
    ASSERT_DOUBLE_EQ(ex->Origin().y(), 60);
    EXPECT_TRUE(ex->MouseWheel(120, 100, 100));
    EXPECT_DOUBLE_EQ(ex->Origin().y(), 48);
    EXPECT_TRUE(ex->MouseWheel(-120, 100, 100));
    EXPECT_TRUE(ex->MouseWheel(-120, 100, 100));
    EXPECT_DOUBLE_EQ(ex->Origin().y(), 72);
    // The point at x = 600 lies outside the 460 wide object, so the wheel is refused. The position
    // is still 72 afterwards, as the step of 8 to 80 shows.
    EXPECT_FALSE(ex->MouseWheel(120, 600, 100));
    ex->VScroll(8);
    EXPECT_DOUBLE_EQ(ex->Origin().y(), 80);
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    ex->GetValue(pcPosition, number, text, object);
    EXPECT_EQ(number, 80);
}

TEST_F(ExerciseComplexTest, AHotTrackTapRunsTheUserMacroAndTellsTheHost)
{
    TDGObjComplex* ex = AddComplex(QStringLiteral("Hot"), 0, 0);
    On(*ex, ecUser, QStringLiteral("Log \"hot\""));
    QString told;
    ex->SetOnHottrack([&](TDGObjCustomComplex&, const QRect&, const QString& text) { told = text; });
    Play();
    // The model's callback is called directly, in place of a tap. Its text reaches the host as it
    // is and the scene as the number 42.
    ex->Complex()->OnHottrack(ex->Complex(), QRect(1, 2, 3, 4), QStringLiteral("42"));
    EXPECT_EQ(Log(), QStringLiteral("hot"));
    EXPECT_EQ(told, QStringLiteral("42"));
    EXPECT_EQ(scene().EventValue1, 42);
}

TEST_F(ExerciseComplexTest, DrawsTheAnsweredPageAndThePlaceholderWhileDesigning)
{
    TDGObjComplex* ex = AddComplex(QStringLiteral("Gaps"), 10, 10);
    ASSERT_TRUE(ex->SetDataBuffer(GapBlock()));
    ex->SetAngle(4);
    Play();
    Tap(*ex, GapRect(0).center());
    // The first gap is answered rightly, the second wrongly and the third not at all, so the drawn
    // page has a gap of each sort.
    Type(QStringLiteral("goes"));
    scene().KeyPress(QChar(13));
    Type(QStringLiteral("plays"));
    scene().KeyPress(QChar(13));
    Frames(1);
    ex->SetExerciseStatus(QStringLiteral("Done"));
    Frames(1);

    base::TDGDibContext canvas(500, 460);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    ex->Draw(canvas);
    // The text field is an object of its own and is drawn separately, over the exercise.
    if (TDGObjTextfield* field = ex->FieldControl())
        field->Draw(canvas);
    EXPECT_EQ(FieldText(*ex, 1), QStringLiteral("plays"));

    // The same kind in a designing scene shows its placeholder.
    Retire();
    scene().SetDesigning(true);
    TDGObjComplex* design = AddComplex(QStringLiteral("Design"), 10, 240, 300, 200);
    design->RefreshContent();
    design->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("exercise_complex_page"));
    // Four pixels inside the corner of the second object at (10, 240). The white canvas also has
    // plenty of blue, so it is the limit on red that tells the placeholder from an empty
    // background.
    const QColor box = shot.pixelColor(14, 244);
    EXPECT_GT(box.blue(), 100);
    EXPECT_LT(box.red(), 60);
}

} // namespace
} // namespace lumora::scene
