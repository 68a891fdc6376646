/*
 * Drives an animated strip button through a real scene and script stage: loading and writing
 * records, frame stepping, pointer states, up/down groups, hit testing and drawing. The fixture
 * owns the scene, the strip image and the drawing context, and its helpers build buttons, attach
 * macros, start play and send pointer input. Macros write to the stage's log, which the tests
 * compare as one joined string, so the order of events is checked as well as their values. Macros
 * are attached before Play, since it readies the scene and then clears the log. The radio tests
 * extend the fixture with three buttons that share a group id but sit in different containers.
 */
#include "scene/interactive/button_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/group_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;
// The strip's four frames, 10 x 10 each, in these colours; the top-left pixel of every frame
// is transparent.
constexpr QRgb kFrameColour[4] = {0xFFDC2828u, 0xFF28DC28u, 0xFF2828DCu, 0xFFDCDC28u};

std::shared_ptr<base::TDibObject> StripImage()
{
    // The frame index is x / 10, so x = 23 takes colour 2. The transparent pixels are x = 0, 10,
    // 20 and 30 on row 0, which lets a test tell alpha-sensitive hits from plain rectangle hits.
    QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x % 10 == 0 && y == 0 ? 0u : kFrameColour[x / 10]);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

// An object record laid out byte by byte: image id -1, kind 25, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The explicit length 5 keeps the zero bytes, where a NUL-terminated read of the literal would
    // stop short.
    QByteArray out("\xFF\xFF" "\x19" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    // Low byte first. For "Name:B\r" the text has 7 characters, so the size is 8 and the bytes are
    // 08 00. The low byte sits at offset 5 of the record.
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class ButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RadioTest inherits this function, so a run of both suites calls the two registrations
        // twice in one process; they must stand being repeated.
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
    }

    TDGScene& scene() { return stage.scene; }

    // A button of the 4-frame strip at (x, y): normal frames 1..2, hot 3, pressed 4.
    std::unique_ptr<TDGObjButton> Make(const char* name, float x, float y)
    {
        // The button has the scene as parent but is not yet in it, so the caller can still place
        // it in the scene or in a group. Position and frame fields are written directly, and
        // UpdateLocalRect follows once they are final.
        auto b = std::make_unique<TDGObjButton>();
        b->FName = QString::fromLatin1(name);
        b->SetParentScene(&scene());
        b->FID = 0;
        b->SetFrames(4);
        b->SetImage(image.get());
        b->FNEnd = 2;
        b->FHStart = b->FHEnd = 3;
        b->FPStart = b->FPEnd = 4;
        b->Fx = x;
        b->Fy = y;
        b->UpdateLocalRect();
        return b;
    }
    TDGObjButton* Add(const char* name, float x, float y)
    {
        auto b = Make(name, x, y);
        // The raw pointer is taken before the move empties b. The scene owns the button from then
        // on, so the pointer is good only while the scene keeps the object.
        TDGObjButton* raw = b.get();
        scene().AddObject(std::move(b));
        return raw;
    }
    void On(TDGObjBase& object, int event, const QString& text, bool custom)
    {
        auto macro = std::make_unique<TMacroList>(text);
        // A failed ASSERT here leaves only this helper, not the calling test. The check stops a
        // macro that does not compile from passing as one that logs nothing.
        ASSERT_NE(macro->Compiled(), nullptr) << qPrintable(text);
        if (custom)
            object.SetCustomMacro(event, macro);
        else
            object.SetMacro(event, macro);
        object.BindMacros();
    }
    void Play()
    {
        scene().BeforePlay();
        scene().SetPlaying(true);
        // Cleared last, so lines logged while the scene starts do not count in a test's expected
        // log.
        stage.log.clear();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            scene().DoAction(context.get());
    }
    void Click(float x, float y)
    {
        // The move comes first, so the button sees the pointer arrive before the press, as with a
        // real mouse. The release carries a default gesture info.
        scene().MouseMove(x, y);
        scene().MouseDown(x, y);
        scene().MouseUp({}, x, y);
    }
    QString Log() const { return stage.log.join(QLatin1Char(' ')); }

    // Log lines come as "<line>: <value>"; only the values are kept.
    test::ScriptStage stage{[](const QString& line) {
        // A line such as 2: "f" becomes f, and 3: 0.00 becomes 0.00, so expected logs need neither
        // line numbers nor quotes.
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }};
    std::shared_ptr<base::TDibObject> image = StripImage();
    // Must stay declared before context: members are initialised in this order and destroyed in
    // reverse, and context is created from a pointer to this image.
    QImage surface{8, 8, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&surface);
};

TEST_F(ButtonTest, ReadsTheHandLaidRecordAndWritesItBack)
{
    // Mixes good values with unreadable ones: the angle "x" ends as 0 and the centre "inf" as 0.5,
    // without the record being refused. NEnd 9 exceeds the 4 frames and still survives loading.
    const QByteArray text("Name:B\rUpDown:1\rDown:1\rGroup:3\rFrames:4\rNStart:2\rNEnd:9\rSpeed:0\r"
                          "Angle:x\rScaleX:2.5\rCenterY:inf\rAlphaSens:0\r");
    const QByteArray bytes = Record(text);
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto* b = dynamic_cast<TDGObjButton*>(object.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FName, QStringLiteral("B"));
    EXPECT_TRUE(b->FUpDownButton);
    EXPECT_TRUE(b->FDownState);
    EXPECT_EQ(b->FGroupID, 3);
    EXPECT_EQ(b->FFrames, 4);
    EXPECT_EQ(b->FNStart, 2);
    EXPECT_EQ(b->FNEnd, 9); // kept as written
    EXPECT_EQ(b->FSpeed, 0);
    EXPECT_EQ(b->FAngle, 0);
    EXPECT_FLOAT_EQ(b->FScaleX, 2.5f);
    EXPECT_DOUBLE_EQ(b->FCenterPos.y(), 0.5);
    EXPECT_FALSE(b->FAlphaSensitive);
    EXPECT_EQ(b->macroUserName, QStringLiteral("OnFrameChange"));
    // HStart, HEnd, PStart, PEnd and Recycled are not in the record, so this also pins the values
    // they take when absent.
    EXPECT_TRUE(b->GetPropsText().contains(
        QStringLiteral("UpDown:1\rDown:1\rGroup:3\rFrames:4\rNStart:2\rNEnd:9\rHStart:1\rHEnd:1\rPStart:1\r"
                       "PEnd:1\rSpeed:0\rRecycled:0\r")));

    // The round trip compares property texts rather than bytes, because the written record also
    // holds properties that the hand-laid one left out.
    QByteArray written;
    ASSERT_TRUE(b->Write(written));
    base::ByteReader again(written);
    std::unique_ptr<TDGObjBase> second = scene().ReadAnObject(again, kVersion);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPropsText(), b->GetPropsText());
}

TEST_F(ButtonTest, RefusesTruncatedAndGarbledRecords)
{
    const QByteArray whole = Record("Name:B\rFrames:4\rSpeed:2\r");
    // Starts once the image id and the kind byte are complete. The text has 24 characters, so the
    // record is 5 + 2 + 25 = 32 bytes and the cuts run from 3 to 31; the last one lacks just the
    // closing NUL.
    for (int n = 3; n < whole.size(); ++n) {
        const QByteArray part = whole.left(n);
        base::ByteReader reader(part);
        EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr) << n;
    }
    QByteArray oversized = whole;
    // Raises the low size byte from 25 to 255 while only 25 bytes follow.
    oversized[5] = char(0xFF); // text size beyond the bytes
    base::ByteReader reader(oversized);
    EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr);
}

// The playing range under a driven frame step: the frames shown on successive scene frames.
TEST_F(ButtonTest, PlaysItsRangeAtItsSpeed)
{
    struct Case {
        const char* text;
        int first, last;
        bool recycled;
        const char* speed; // as stored
        const char* frames; // after BeforePlay, then after each scene frame
    };
    // Without looping, the end frame is shown twice as the direction turns: 3 4 4 3. With looping,
    // 4 is followed directly by 1. At speed 3 each frame stays for three scene frames, and speeds
    // 0 and -5 play just like speed 1.
    const Case cases[] = {
        {"1..4 forth and back", 1, 4, false, "1", "1 2 3 4 4 3 2 1 1 2"},
        {"1..4 looped", 1, 4, true, "1", "1 2 3 4 1 2 3 4 1 2"},
        {"4..1 downwards", 4, 1, false, "1", "4 3 2 1 1 2 3 4 4 3"},
        {"2..2 stands", 2, 2, false, "1", "2 2 2 2 2 2 2 2 2 2"},
        {"speed 3", 1, 4, false, "3", "1 1 1 2 2 2 3 3 3 4"},
        {"stored speed 0 steps every frame", 1, 4, false, "0", "1 2 3 4 4 3 2 1 1 2"},
        {"stored speed -5 steps every frame", 1, 4, false, "-5", "1 2 3 4 4 3 2 1 1 2"},
    };
    std::vector<TDGObjButton*> buttons;
    for (const Case& c : cases) {
        TDGObjButton* b = Add("B", 0, 0);
        b->FNStart = std::int16_t(c.first);
        b->FNEnd = std::int16_t(c.last);
        b->FRecycled = c.recycled;
        // Speed goes in as text, the way a stored property does, so 0 and -5 pass through the same
        // parsing. The check at the end shows that the field keeps such a value although playback
        // treats it as 1.
        b->SetPropText(QStringLiteral("Speed"), QLatin1StringView(c.speed));
        buttons.push_back(b);
    }
    Play();
    std::vector<QStringList> shown(buttons.size());
    for (int f = 0; f < 10; ++f) {
        // Sampled before stepping, so the first entry is the frame left by BeforePlay and ten
        // entries cover nine steps.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            shown[i] << QString::number(buttons[i]->FCurrentFrame);
        Frames(1);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(shown[i].join(QLatin1Char(' ')), QLatin1StringView(cases[i].frames)) << cases[i].text;
        EXPECT_EQ(buttons[i]->FSpeed, QString::fromLatin1(cases[i].speed).toInt()) << cases[i].text;
    }
}

TEST_F(ButtonTest, FrameAndStateEventsFollowThePointer)
{
    TDGObjButton* b = Add("B", 20, 20);
    // Each frame change logs "f old new" and each state change "s state". Entering a state jumps
    // to the first frame of its range: 3 for hot, 4 for pressed, 1 for normal. The frame event
    // comes before the state event.
    On(*b, ecUser, test::Lines({"Log \"f\"", "Log $OldFrame", "Log $NewFrame"}), false);
    On(*b, 1, test::Lines({"Log \"s\"", "Log $State"}), true);
    On(*b, ecClick, QStringLiteral("Log \"click\""), false);
    Play();
    EXPECT_EQ(b->GetState(), TDGObjButton::bsNormal);

    struct Step {
        const char* what;
        int kind; // 0 move, 1 down, 2 up
        float x, y;
        int state;
        const char* log;
    };
    // The steps build on each other, so their order matters. Pressing from hot logs a pass through
    // state 1, while "press inside" starts from state 1 and logs only the change to 3. A press is
    // held while the pointer wanders off; releasing outside gives no click, and releasing inside
    // logs the hot state before the click.
    const Step steps[] = {
        {"hover", 0, 25, 25, 2, "f 0.00 3.00 s 2.00"},
        {"hover again", 0, 26, 25, 2, ""},
        // Resetting every button of the scene takes this one through its resting state too.
        {"press", 1, 25, 25, 3, "f 0.00 1.00 s 1.00 f 0.00 4.00 s 3.00"},
        {"wander off pressed", 0, 5, 5, 3, ""},
        {"release outside", 2, 5, 5, 1, "f 0.00 1.00 s 1.00"},
        {"hover on a transparent pixel", 0, 20, 20, 1, ""},
        {"press inside", 1, 25, 25, 3, "f 0.00 4.00 s 3.00"},
        {"release inside", 2, 25, 25, 2, "f 0.00 3.00 s 2.00 click"},
        {"leave", 0, 50, 50, 1, "f 0.00 1.00 s 1.00"},
    };
    for (const Step& s : steps) {
        stage.log.clear();
        if (s.kind == 0)
            scene().MouseMove(s.x, s.y);
        else if (s.kind == 1)
            scene().MouseDown(s.x, s.y);
        else
            scene().MouseUp({}, s.x, s.y);
        EXPECT_EQ(b->GetState(), s.state) << s.what;
        EXPECT_EQ(Log(), QLatin1StringView(s.log)) << s.what;
    }
}

TEST_F(ButtonTest, NotClickableIgnoresThePointer)
{
    TDGObjButton* b = Add("B", 0, 0);
    Play();
    // Switched off after play has started, so the property has to take effect on a running button.
    // The point (5, 5) is opaque and would otherwise be hit.
    b->SetValue(pcClickable, 0, {}, nullptr);
    Click(5, 5);
    EXPECT_EQ(b->GetState(), TDGObjButton::bsNormal);
    EXPECT_FALSE(b->FMousePressed);
}

TEST_F(ButtonTest, UpDownButtonToggles)
{
    TDGObjButton* b = Add("B", 0, 0);
    b->FUpDownButton = true;
    Play();
    Click(5, 5);
    EXPECT_TRUE(b->FDownState);
    EXPECT_EQ(b->GetState(), TDGObjButton::bsPressed); // resting look of a down button, pointer over it
    // A plain button is hot after a release with the pointer on it; this one ends in its normal
    // state.
    Click(5, 5);
    EXPECT_FALSE(b->FDownState); // no group: a second click brings it up
    EXPECT_EQ(b->GetState(), TDGObjButton::bsNormal);
}

int DownCount(TDGScene& scene)
{
    int downs = 0;
    // The walk has to reach buttons inside group objects, as AChoiceMadeDuringARelease counts one
    // held down there. Objects already marked for deletion are left out, since they may still be
    // listed.
    for (const ObjRef& ref : scene.AllObjects())
        if (auto* b = dynamic_cast<TDGObjButton*>(ref.Get()); b && !b->FWillDeleted && b->FDownState)
            ++downs;
    return downs;
}

// Three up/down buttons of group 3: one in the scene, one in a group object, one in the other
// group kind.
struct RadioGroup {
    TDGObjButton* a = nullptr;
    TDGObjButton* b = nullptr;
    TDGObjButton* c = nullptr;
};

class RadioTest : public ButtonTest {
protected:
    RadioGroup Build()
    {
        // The buttons lie 20 apart, so clicks at x = 5, 25 and 45 hit A, B and C. Raw pointers are
        // taken before each move. AddObject needs an lvalue pointer of the base type, hence
        // member, which is refilled for C.
        RadioGroup r;
        r.a = Add("A", 0, 0);
        auto group = std::make_unique<TDGObjGroup>();
        group->FName = QStringLiteral("G");
        group->SetParentScene(&scene());
        auto b = Make("B", 20, 0);
        r.b = b.get();
        std::unique_ptr<TDGObjBase> member = std::move(b);
        EXPECT_TRUE(group->AddObject(member));
        scene().AddObject(std::move(group));
        auto other = std::make_unique<TDGObjGroup>(57);
        other->FName = QStringLiteral("S");
        other->SetParentScene(&scene());
        auto c = Make("C", 40, 0);
        r.c = c.get();
        member = std::move(c);
        EXPECT_TRUE(other->AddObject(member));
        scene().AddObject(std::move(other));
        for (TDGObjButton* x : {r.a, r.b, r.c}) {
            x->FUpDownButton = true;
            x->FGroupID = 3;
        }
        return r;
    }
};

TEST_F(RadioTest, OneButtonOfTheGroupIsDown)
{
    const RadioGroup r = Build();
    On(*r.a, 1, test::Lines({"Log \"A\"", "Log $State"}), true);
    On(*r.a, ecClick, QStringLiteral("Log \"clickA\""), false);
    Play();
    Click(5, 5);
    EXPECT_TRUE(r.a->FDownState);
    stage.log.clear();
    Click(25, 5); // the one in the group object
    EXPECT_TRUE(r.b->FDownState);
    EXPECT_FALSE(r.a->FDownState);
    // Choosing B releases A, and A's own state macro must run exactly once for that, with the
    // normal state.
    EXPECT_EQ(Log(), QStringLiteral("A 1.00"));
    Click(45, 5); // the one in the other group kind is released too
    EXPECT_TRUE(r.c->FDownState);
    EXPECT_FALSE(r.b->FDownState);
    Click(5, 5);
    stage.log.clear();
    // Unlike an ungrouped up/down button, the chosen one of a group cannot be clicked up again, so
    // the group keeps its choice.
    Click(5, 5); // the chosen one takes no release and no click
    EXPECT_TRUE(r.a->FDownState);
    EXPECT_EQ(DownCount(scene()), 1);
    EXPECT_EQ(Log().contains(QLatin1StringView("clickA")), false);
}

// A state macro that picks another button of the group while the group is being released:
// the latest choice wins and only it stays down.
TEST_F(RadioTest, AChoiceMadeDuringARelease)
{
    const RadioGroup r = Build();
    // The inner choice runs while B's click is still releasing the group. If the outer click
    // simply carried on, B and C would both be down.
    On(*r.a, 1, test::Lines({"If $State = 1", "Set C.Downed 1", "EndIf"}), true);
    Play();
    Click(5, 5);
    ASSERT_TRUE(r.a->FDownState);
    Click(25, 5); // releasing A makes A's macro choose C
    EXPECT_TRUE(r.c->FDownState);
    EXPECT_FALSE(r.b->FDownState);
    EXPECT_FALSE(r.a->FDownState);
    EXPECT_EQ(DownCount(scene()), 1);
}

// Macros that copy and delete buttons while the buttons are reset and the group released.
TEST_F(RadioTest, MacrosThatAddAndDeleteButtonsDuringTheWalks)
{
    const RadioGroup r = Build();
    // B's macro adds to and removes from the objects while they are being walked, and C's buries C
    // at its first state change. After Play the test no longer touches r, because the buttons it
    // points to can be gone.
    On(*r.b, 1, test::Lines({"If $State = 1", "NewFrom B", "Bury A", "EndIf"}), true);
    On(*r.c, 1, test::Lines({"Bury C"}), true);
    Play();
    Click(25, 5);
    Click(45, 5);
    Frames(2);
    Click(25, 5);
    Frames(2);
    // Only an upper bound is checked: the macros may have removed the button that was down, but
    // two down at once would break the group rule.
    EXPECT_LE(DownCount(scene()), 1);
}

TEST_F(ButtonTest, StoredFrameCountBelowOneCountsAsOneFrame)
{
    const QByteArray bytes = Record("Name:B\rWidth:10\rHeight:10\rFrames:0\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto* b = dynamic_cast<TDGObjButton*>(object.get());
    ASSERT_NE(b, nullptr);
    b->SetParentScene(&scene());
    // Setting the field directly leaves the stored count of 0 in place, so the hit test itself
    // must cope with it. The last check shows the count is not corrected in the object.
    b->FDib = image.get(); // shown before any draw or SetImage
    EXPECT_TRUE(b->PtInObject(5, 5));
    EXPECT_FALSE(b->PtInObject(0, 0)); // transparent pixel
    EXPECT_EQ(b->FFrames, 0);
}

TEST_F(ButtonTest, TurningAStripButtonMovesItsHitAreaOnly)
{
    TDGObjButton* b = Add("B", 100, 100);
    // Alpha is off so that only geometry decides. The button's middle is (105, 105), and at scale
    // 3 its half side is 15, so it covers 90 to 120: 92 is in, 88 is out.
    b->FAlphaSensitive = false;
    b->SetScaleX(3);
    b->SetScaleY(3);
    EXPECT_TRUE(b->PtInObject(92, 92)); // within the scaled area about the middle
    EXPECT_FALSE(b->PtInObject(88, 88));
    // Turned by 45 degrees, the corners reach 15 x 1.41, about 21, from the middle. The top one is
    // near y = 84, so (105, 88) is now inside, though it lay above the unturned square.
    b->SetAngle(45);
    EXPECT_TRUE(b->PtInObject(105, 88));
}

TEST_F(ButtonTest, DrawsTheFrameOfEachState)
{
    TDGObjButton* normal = Add("N", 10, 10);
    TDGObjButton* hot = Add("H", 30, 10);
    TDGObjButton* pressed = Add("P", 50, 10);
    Play();
    hot->SetCurrentState(TDGObjButton::bsHot);
    pressed->SetCurrentState(TDGObjButton::bsPressed);
    base::TDGDibContext canvas(70, 30);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    for (TDGObjButton* b : {normal, hot, pressed})
        b->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("button_object_states"));
    // Frame numbers count from 1 and the colour array from 0: normal shows frame 1, hot frame 3
    // and pressed frame 4, hence indexes 0, 2 and 3.
    EXPECT_EQ(shot.pixel(15, 15), kFrameColour[0]);
    EXPECT_EQ(shot.pixel(35, 15), kFrameColour[2]);
    EXPECT_EQ(shot.pixel(55, 15), kFrameColour[3]);
    EXPECT_EQ(shot.pixel(50, 10), qRgb(255, 255, 255)); // the transparent corner
}

} // namespace
} // namespace lumora::scene
