// The scene's drawing and text services for scripts: the pen on the scene canvas or a
// background, text through font objects, images of texts, frames, items, fields, list
// commands and clearing every macro from inside a running one.
#include "scene/core/support/frame_stage.h"
#include "scene/core/support/service_stubs.h"

#include "base/canvas/dib_canvas.h"
#include "scene/core/procedures.h"
#include "scene/core/scene_tables.h"
#include "support/test_output.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace lumora;
using namespace lumora::scene;
using namespace lumora::scene::test;

namespace {

// Fixture for the drawing and service tests. Drawing that reaches the canvas is recorded in
// `stage.canvas->Ops`, while calls handed to an object are recorded in that stub's `Calls`, so a
// test can tell which of the two routes the scene took.
class SceneServices : public ::testing::Test {
protected:
    // The scene draws through a context that the stage keeps owning, since just the raw pointer is
    // passed. It must be attached before a test draws, or the operations would not land in
    // `stage.canvas`.
    void SetUp() override { stage.scene.Canvas().SetCanvasContext(stage.context.get()); }

    // Creates a stub, names it and gives it to the scene. The raw pointer is taken before the move
    // because the `unique_ptr` is empty afterwards; it is valid for as long as the scene keeps the
    // object.
    template <typename T>
    T* Add(const char* name)
    {
        auto object = std::make_unique<T>();
        T* raw = object.get();
        raw->FName = QString::fromLatin1(name);
        stage.scene.AddObject(std::move(object));
        return raw;
    }
    // What reached the scene canvas, one line an operation.
    QStringList CanvasOps() const
    {
        // Operations of other kinds than these four are left out, so an empty result means no
        // line, fill, bitmap or text. Fill sizes keep their sign, and the line colour is written
        // in hex.
        QStringList out;
        for (const base::TCanvasOp& op : stage.canvas->Ops) {
            if (op.Kind == base::TCanvasOpKind::Line)
                out << QStringLiteral("line %1,%2-%3,%4 w%5 o%6 c%7")
                           .arg(op.P1.x()).arg(op.P1.y()).arg(op.P2.x()).arg(op.P2.y())
                           .arg(op.Stroke.Thickness).arg(op.Opacity).arg(op.Stroke.Color, 0, 16);
            else if (op.Kind == base::TCanvasOpKind::FillRect)
                out << QStringLiteral("fill %1,%2 %3x%4 o%5")
                           .arg(op.Dst.x()).arg(op.Dst.y()).arg(op.Dst.width()).arg(op.Dst.height()).arg(op.Opacity);
            else if (op.Kind == base::TCanvasOpKind::Bitmap)
                out << QStringLiteral("bitmap");
            else if (op.Kind == base::TCanvasOpKind::Text)
                out << QStringLiteral("text ") + op.Text;
        }
        return out;
    }
    // The pen as "x,y", in the form the case tables hold it.
    QString Pen() const { return QStringLiteral("%1,%2").arg(stage.scene.GraphX).arg(stage.scene.GraphY); }

    // Must stay declared before `scene`: members are initialised in declaration order, and the
    // reference binds to a part of the stage.
    FrameStage stage;
    TDGScene& scene = stage.scene;
};

using Script = std::function<void(TDGScene&, TDGObjBase* target)>;

// One script with the results of its two runs, one without a target and one with a background. The
// pen must end at the same place in both, so there is a single `pen`.
struct PenCase {
    const char* name;
    // The target is null for the canvas run. Scripts pass it on to every call rather than choosing
    // a route themselves.
    Script run;
    QStringList onCanvas;     // with no target
    QStringList onBackground; // with a background target (nothing then reaches the canvas)
    const char* pen;
};

// Besides the route of the drawing, the cases show that the pen moves even when nothing is drawn:
// the ellipse without a target and the path without a mover leave no operation, yet the pen ends
// at their end point.
TEST_F(SceneServices, PenOperationsDrawOnTheCanvasOrHandTheBackgroundTheWork)
{
    const PenCase cases[] = {
        {"two lines continue from the pen",
         [](TDGScene& s, TDGObjBase* t) {
             // The background's log shows the plain colour in decimal, 0x0000FF as 255, while the
             // canvas stroke carries the colour after `ColorToAlpha`.
             s.SetGraphAttr(t, 0x0000FF, 3);
             s.MoveTo(t, 5, 5);
             s.LineTo(t, 30, 20);
             s.LineTo(t, 40, 10);
         },
         {"line 5,5-30,20 w3 o1 c" + QString::number(base::ColorToAlpha(0x0000FF), 16),
          "line 30,20-40,10 w3 o1 c" + QString::number(base::ColorToAlpha(0x0000FF), 16)},
         {"SetGraphAttr 255 3", "MoveTo 5 5", "LineTo 30 20", "LineTo 40 10"},
         "40,10"},
        {"a bar from the pen is passed as given",
         [](TDGScene& s, TDGObjBase* t) {
             // The size is end minus pen: 10 - 50 = -40 and 10 - 40 = -30. The rectangle is not
             // normalised, so the canvas has to accept negative sizes.
             s.MoveTo(t, 50, 40);
             s.BarTo(t, 10, 10);
         },
         {"fill 50,40 -40x-30 o1"},
         {"MoveTo 50 40", "BarTo 10 10"},
         "10,10"},
        {"an ellipse only on a background",
         [](TDGScene& s, TDGObjBase* t) {
             s.MoveTo(t, 1, 2);
             s.EllipseTo(t, 7, 8);
         },
         {},
         {"MoveTo 1 2", "EllipseTo 7 8"},
         "7,8"},
        {"a path needs a mover",
         [](TDGScene& s, TDGObjBase* t) { s.PathTo(t, 9, 4); },
         {},
         {},
         "9,4"},
        {"an opacity above 100 is stored and drawn opaque",
         [](TDGScene& s, TDGObjBase* t) {
             // The raw 150 stays in `GraphOpacity` and is limited when drawing, hence o1 for the
             // line; 40 then gives o0.4. The background's expected calls hold no opacity entry, as
             // the value is not handed on to it. The bar starts where the line ended, so 2,2 to
             // 0,0 gives -2x-2.
             s.SetGraphOpacity(t, 150);
             EXPECT_EQ(s.GraphOpacity, 150);
             s.LineTo(t, 2, 2);
             s.SetGraphOpacity(t, 40);
             s.BarTo(t, 0, 0);
         },
         {"line 0,0-2,2 w1 o1 c" + QString::number(base::ColorToAlpha(0), 16), "fill 2,2 -2x-2 o0.4"},
         {"LineTo 2 2", "BarTo 0 0"},
         "0,0"},
    };
    for (const PenCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool background : {false, true}) {
            // Scene and canvas are shared by all runs. Without the reset, a run would start from
            // the previous pen, width, colour and opacity, and the opacity case, which expects its
            // line to start at 0,0 with width 1, would fail on its second pass.
            scene.ResetState();
            stage.canvas->Ops.clear();
            TPenBackgroundStub target;
            c.run(scene, background ? &target : nullptr);
            EXPECT_EQ(CanvasOps(), background ? QStringList() : c.onCanvas);
            // In the canvas run the stub is never passed in, so its log has to stay empty.
            EXPECT_EQ(target.Calls, background ? c.onBackground : QStringList());
            EXPECT_EQ(Pen(), QString::fromLatin1(c.pen));
        }
    }
}

TEST_F(SceneServices, PenWidthIsAtLeastOneAndTheBackgroundGetsIt)
{
    // Widths below 1 are raised to 1 and others kept, so 0 and -3 both store 1 while 7 stays 7.
    // Naming the pair type in the first entry lets the other entries be plain braces.
    for (const auto& [width, stored] : {std::pair{0, 1}, {-3, 1}, {7, 7}}) {
        TPenBackgroundStub background;
        scene.SetGraphAttr(&background, 0x123456, width);
        EXPECT_EQ(scene.GraphWidth, stored);
        EXPECT_EQ(scene.GraphColor, 0x123456u);
        // The background is told the corrected width, not the requested one: for -3 it logs
        // "SetGraphAttr 1193046 1".
        EXPECT_EQ(background.Calls, QStringList{QStringLiteral("SetGraphAttr %1 %2").arg(0x123456).arg(stored)});
    }
}

// A call is forwarded by what the target can do. The sprite takes both moves, the path mover just
// `PathTo`, and a stamp needs a background as target and an object to draw. The pen follows the
// last call whatever the target was.
TEST_F(SceneServices, MoversAndStampsGoToTheirKinds)
{
    auto* sprite = Add<TFramesSpriteStub<kSpriteKind>>("Sprite");
    auto* mover = Add<TPathMoverStub>("Mover");
    auto* background = Add<TPenBackgroundStub>("Back");
    scene.MoveTo(sprite, 3, 4);
    scene.PathTo(sprite, 5, 6);
    scene.MoveTo(mover, 7, 8); // moves only along paths
    scene.PathTo(mover, 9, 1);
    scene.DrawObjectOn(background, sprite, true);
    // A sprite is no background, so this does nothing; neither does the next call, which has no
    // object to stamp. The exact logs below would show an extra entry otherwise.
    scene.DrawObjectOn(sprite, background, true);
    scene.DrawObjectOn(background, nullptr, false);
    EXPECT_EQ(sprite->Calls, (QStringList{"MoveTo 3 4", "PathTo 5 6"}));
    EXPECT_EQ(mover->Calls, QStringList{"PathTo 9 1"});
    EXPECT_EQ(background->Calls, QStringList{"DrawObject Sprite true"});
    EXPECT_EQ(Pen(), QStringLiteral("9,1"));
}

TEST_F(SceneServices, DrawDibItemStampsTheEntryAtThePen)
{
    // The first picture added becomes entry 0, so 1 and -1 below lie just outside the table at
    // either end. They must draw nothing, which leaves the single 6 by 4 bitmap at the pen, 11,12.
    scene.AddDib(SolidPicture(qRgb(0, 128, 0), 6, 4));
    scene.MoveTo(nullptr, 11, 12);
    scene.DrawDibItem(0);
    scene.DrawDibItem(1);
    scene.DrawDibItem(-1);
    const auto bitmaps = stage.canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].DeviceRect(), QRectF(11, 12, 6, 4));
    EXPECT_EQ(bitmaps[0].Opacity, 1.0f);
}

// ---- text ----

class SceneText : public SceneServices {
protected:
    // Adds one object for each way of finding a font. `dibLabel` wants a bitmap font and has a
    // source for it, `orphanLabel` wants one but has no source, `label` and `field` use the system
    // font, and `plain` has no text services.
    void SetUp() override
    {
        // The base step comes first because it attaches the canvas on which system text is
        // measured and drawn.
        SceneServices::SetUp();
        // A fatal failure here leaves `SetUp` at once and the test body is not run, so no test
        // meets the object pointers while they are still null.
        ASSERT_TRUE(reference.LoadFromBuffer(fonttest::SyntheticFont().file()));
        font = Add<TFontObjStub>("Font");
        dibLabel = Add<TLabelStub>("DibLabel");
        dibLabel->UseDib = true;
        dibLabel->FontSource = font;
        orphanLabel = Add<TLabelStub>("Orphan");
        orphanLabel->UseDib = true;
        label = Add<TLabelStub>("Label");
        field = Add<TTextFieldStub>("Field");
        plain = Add<TPictureStub>("Plain");
    }
    // The width the system font of settings gives text on a new canvas.
    static int SystemWidth(const TTextFontSettings& settings, const QString& text)
    {
        // A separate canvas keeps the expected width independent of the scene's own canvas and
        // whatever font that currently holds. Bold is carried over because it can change the
        // width; underline is left out, as the scene measures without it.
        base::TDibCanvas canvas;
        canvas.SetScaleFactor(1);
        canvas.SetFont({settings.Name, float(settings.Size), base::TFontStyles(settings.Bold ? base::fsBold : 0)});
        return qRound(canvas.TextWidth(text));
    }

    // Loaded from the same synthetic font file as the test's reference for widths, apart from the
    // font objects under test.
    base::TDibFont reference;
    // These pointers are borrowed: the scene owns the objects once `Add` has handed them over.
    TFontObjStub* font = nullptr;
    TLabelStub* dibLabel = nullptr;
    TLabelStub* orphanLabel = nullptr;
    TLabelStub* label = nullptr;
    TTextFieldStub* field = nullptr;
    TPictureStub* plain = nullptr;
};

TEST_F(SceneText, MeasuringFollowsTheFontOfEachKind)
{
    const int dibWidth = qRound(reference.TextWidth(QStringLiteral("abc")));
    // Without this check a broken reference of width 0 would match a scene that also measures 0,
    // and the rows would prove nothing. The same holds for the system width below.
    ASSERT_GT(dibWidth, 0);
    const int systemWidth = SystemWidth(label->Settings, QStringLiteral("abc"));
    ASSERT_GT(systemWidth, 0);
    struct Case {
        const char* name;
        TDGObjBase* object;
        int width;
        // Compared just as above 0 or not, since the height of a system font depends on the fonts
        // of the machine.
        bool height; // a line height above 0
    } cases[] = {
        {"font object", font, dibWidth, true},
        {"label taking its bitmap font first", dibLabel, dibWidth, true},
        {"label whose bitmap font is not there", orphanLabel, 0, false},
        {"label with the system font", label, systemWidth, true},
        {"text field with the system font", field, systemWidth, true},
        {"no font object", plain, 0, false},
        {"none", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene.DATextWidth(c.object, QStringLiteral("abc")), c.width);
        EXPECT_EQ(scene.DATextHeight(c.object, QStringLiteral("abc")) > 0, c.height);
    }
    // The height comes from the font, not from the characters, so an empty text still has the full
    // line height.
    EXPECT_EQ(scene.DATextHeight(font, {}), fonttest::SyntheticFont::kHeight);
    EXPECT_EQ(dibLabel->FontChanges, 1); // asked once, kept the font since
    // Measuring leaves the system font on the canvas, never underlined.
    EXPECT_EQ(scene.Canvas().Font().Family, label->Settings.Name);
    EXPECT_EQ(scene.Canvas().Font().Style, base::fsBold);
}

TEST_F(SceneText, TextOutWritesLabelsWithTheSystemFontAndFontObjectsWithTheirOwn)
{
    // This label measures with its bitmap font, yet its text is written with the system font: one
    // text operation in the label's style and colour, and no bitmap.
    EXPECT_EQ(scene.DATextOut(dibLabel, 4, 6, QStringLiteral("hi")), 0);
    const auto texts = stage.canvas->OfKind(base::TCanvasOpKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, QStringLiteral("hi"));
    EXPECT_TRUE(texts[0].Font.bold());
    EXPECT_TRUE(texts[0].Font.underline());
    EXPECT_EQ(texts[0].Color, base::ColorToAlpha(0x112233));
    EXPECT_TRUE(stage.canvas->OfKind(base::TCanvasOpKind::Bitmap).empty());

    // Cleared so that the next checks see just what the font object draws. It goes the other way,
    // as bitmaps with no text operation.
    stage.canvas->Ops.clear();
    EXPECT_EQ(scene.DATextOut(font, 4, 6, QStringLiteral("hi")), 0);
    EXPECT_TRUE(stage.canvas->OfKind(base::TCanvasOpKind::Text).empty());
    EXPECT_FALSE(stage.canvas->OfKind(base::TCanvasOpKind::Bitmap).empty());
    // Drawing puts the object's colour, outline and shadow into the loaded font itself, where they
    // can be read back afterwards.
    ASSERT_NE(font->Font(), nullptr);
    EXPECT_EQ(font->Font()->FontColor(), 0x0000FFu);
    EXPECT_TRUE(font->Font()->Outline);
    EXPECT_EQ(font->Font()->ShadowColor(), 0x808080u);

    stage.canvas->Ops.clear();
    // Objects without a font and a null object are passed over silently and leave no operation.
    scene.DATextOut(plain, 0, 0, QStringLiteral("hi"));
    scene.DATextOut(nullptr, 0, 0, QStringLiteral("hi"));
    EXPECT_TRUE(stage.canvas->Ops.empty());
}

TEST_F(SceneText, AnImageOfATextIsTheMeasuredPaddedText)
{
    const std::unique_ptr<base::TDibObject> image =
        scene.CreateDibFromText(font, QStringLiteral("abc"), 0x3366CC);
    ASSERT_NE(image, nullptr);
    // The text gets one space on either side before it is measured, so the image for "abc" is as
    // wide as " abc ".
    EXPECT_EQ(image->Width(), qRound(reference.TextWidth(QStringLiteral(" abc "))));
    EXPECT_EQ(image->Height(), fonttest::SyntheticFont::kHeight);
    // The font keeps the colour, its layers off.
    EXPECT_EQ(font->Font()->FontColor(), 0x3366CCu);
    EXPECT_FALSE(font->Font()->Outline);
    EXPECT_FALSE(font->Font()->Shadow);
    lumora::test::SaveTestOutput(image->Image(), QStringLiteral("scene_text_image_font_object"));

    const std::unique_ptr<base::TDibObject> written =
        scene.CreateDibFromText(label, QStringLiteral("Xin chào"), 0x000080);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Width(), scene.DATextWidth(label, QStringLiteral(" Xin chào ")));
    EXPECT_GT(written->Height(), 0);
    // The text image is transparent around its letters. Painting it on white makes the saved
    // picture readable; the temporary painter ends with its statement, so the image is finished
    // before it is saved.
    QImage onWhite(written->Width(), written->Height(), QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, written->Image());
    lumora::test::SaveTestOutput(onWhite, QStringLiteral("scene_text_image_label"));
    // Which pixels are covered depends on the system font, so the test asks just that some pixel
    // is not fully transparent.
    int inked = 0;
    for (int y = 0; y < written->Height(); ++y)
        for (int x = 0; x < written->Width(); ++x)
            inked += qAlpha(written->Image().pixel(x, y)) > 0;
    EXPECT_GT(inked, 0);

    // A null object gives no image at all, unlike an object that has no usable font, which gives
    // an empty one.
    EXPECT_EQ(scene.CreateDibFromText(nullptr, QStringLiteral("abc"), 0), nullptr);
}

TEST_F(SceneText, ATextTooWideForAnImageGivesNoneAndANothingMeasuringFontAnEmptyImage)
{
    // Two million letters exceed the side limit, and the answer is null rather than a shortened
    // image.
    EXPECT_EQ(scene.CreateDibFromText(font, QString(2'000'000, QLatin1Char('m')), 0), nullptr);
    // Just inside the limit still makes its image.
    const int m = qRound(reference.TextWidth(QStringLiteral("m")));
    // The two padding spaces count towards the limit, so they are taken off before dividing. The
    // division rounds down: with a limit of 100, spaces of 8 and an m of 9 it would give 10
    // letters and a width of 98.
    const int spaces = qRound(reference.TextWidth(QStringLiteral("  ")));
    const int count = (TDGScene::kMaxTextImageSide - spaces) / m;
    const auto widest = scene.CreateDibFromText(font, QString(count, QLatin1Char('m')), 0);
    ASSERT_NE(widest, nullptr);
    EXPECT_LE(widest->Width(), TDGScene::kMaxTextImageSide);

    font->Loadable = false;
    auto unloaded = std::make_unique<TFontObjStub>();
    unloaded->Loadable = false;
    // Both a font object that cannot load and an object with no font at all measure nothing.
    // Callers get an image of 0 by 0 and must not take a non-null result for one with pixels.
    for (TDGObjBase* object : {static_cast<TDGObjBase*>(unloaded.get()), static_cast<TDGObjBase*>(plain)}) {
        std::unique_ptr<base::TDibObject> empty = scene.CreateDibFromText(object, QStringLiteral("abc"), 0);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->Width(), 0);
        EXPECT_EQ(empty->Height(), 0);
        // Shown by an object, the empty image has no pixels to hit or scale.
        TPictureStub shown;
        // The point 5,5 lies inside this 20 by 10 box, so the hit test can fail only for want of
        // pixels. `UpdateLocalRect` follows the size being set.
        shown.FWidth = 20;
        shown.FHeight = 10;
        // Borrowed while `empty` still owns the image, so these checks come before the move into
        // the table below.
        shown.FDib = empty.get();
        shown.UpdateLocalRect();
        EXPECT_FALSE(shown.PtInObject(5, 5));
        EXPECT_FALSE(shown.AlphaAt(0, 0));
        const int entry = scene.AddDib(std::shared_ptr<base::TDibObject>(std::move(empty)));
        // Scaling an image without pixels has to leave it at width 0 instead of failing.
        scene.GetDibEntry(entry)->Scale(2.5f);
        EXPECT_EQ(scene.GetDib(entry)->Width(), 0);
    }
}

// The notice also goes down into groups, shown by the label that exists only as a member of one.
// The count of 1 shows that each of the checked objects hears it once, and the font object not at
// all.
TEST_F(SceneText, FontChangesReachEveryObjectButFontObjects)
{
    TGroupStub* group = stage.AddGroup("Group");
    auto member = std::make_unique<TLabelStub>();
    TLabelStub* inGroup = member.get();
    group->InsertObjectAt(nullptr, std::move(member));
    scene.DibFontChanged();
    EXPECT_EQ(font->FontChanges, 0);
    EXPECT_EQ(inGroup->FontChanges, 1);
    EXPECT_EQ(label->FontChanges, 1);
    EXPECT_EQ(field->FontChanges, 1);
}

// ---- frames, items, fields, list commands ----

TEST_F(SceneServices, FramesOfSpritesCountFromTheCurrentOrSourceFrameAndDialogsTakeTheNumbers)
{
    // Both stubs start at frame 3 and have 10 frames. With a source frame, numbers count from it
    // with 1 as the source itself: source 5 with 2 to 4 gives 5+2-1=6 to 5+4-1=8. A first of 0
    // means the current frame, and a last of 0 counts as 1. The largest int must end at 10, so
    // adding the source to it may not overflow.
    struct Case {
        bool ex;
        int source;
        int first, last;
        int start, end;
    } cases[] = {
        {false, 0, 0, 0, 3, 1},  // the current frame to frame 1
        {false, 0, 2, 4, 2, 4},
        {false, 0, 5, 99, 5, 10}, // the sprite keeps it to its frames
        {false, 5, 2, 4, 2, 4},   // the source frame counts only for PlayFramesEx
        {true, 5, 2, 4, 6, 8},
        {true, 5, 0, 0, 3, 5},
        {true, 0, 2, 4, 2, 4},
        {true, 5, 2, 2'147'483'647, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ex << " " << c.source << " " << c.first << " " << c.last);
        for (const bool extended : {false, true}) {
            std::unique_ptr<TDGObjBase> sprite;
            // A borrowed view of the object that `sprite` owns. It is set before the move and lets
            // both sprite kinds share the code below.
            TFramesKind* frames = nullptr;
            if (extended) {
                auto s = std::make_unique<TFramesSpriteStub<kSpriteExKind>>();
                s->Source = c.source;
                frames = s.get();
                sprite = std::move(s);
            } else {
                auto s = std::make_unique<TFramesSpriteStub<kSpriteKind>>();
                s->Source = c.source;
                frames = s.get();
                sprite = std::move(s);
            }
            if (c.ex)
                scene.PlayFramesEx(sprite.get(), c.first, c.last);
            else
                scene.PlayFrames(sprite.get(), c.first, c.last);
            // The two template kinds are separate types, so one of these casts gives null and the
            // checks read from the other.
            const auto* played = dynamic_cast<TFramesSpriteStub<kSpriteKind>*>(frames);
            const auto* playedEx = dynamic_cast<TFramesSpriteStub<kSpriteExKind>*>(frames);
            EXPECT_EQ(played ? played->Start : playedEx->Start, c.start);
            EXPECT_EQ(played ? played->End : playedEx->End, c.end);
        }
    }
    // A dialog receives the numbers untouched: 0 is not turned into a current frame, and neither
    // 99 nor -1 is limited.
    TPlayingDialogStub dialog;
    scene.PlayFrames(&dialog, 0, 99);
    scene.PlayFramesEx(&dialog, 2, -1);
    EXPECT_EQ(dialog.Calls, (QStringList{"Play 0 99", "Play 2 -1"}));
    TPictureStub plain;
    // Neither call has anything to play; the test is that they return without failing.
    scene.PlayFrames(&plain, 1, 2);
    scene.PlayFrames(nullptr, 1, 2);
}

TEST_F(SceneServices, ItemsAnswerForListsAndEmptyForOthers)
{
    TIconListBoxStub list;
    list.Items = {QStringLiteral("one"), QStringLiteral("two")};
    TStringListStub strings;
    strings.Items = {QStringLiteral("s")};
    TDialogStub dialog;
    dialog.Items = {QStringLiteral("hello.wav")};
    TPictureStub plain;
    // The list box stub derives its icons from the index, 10 times it and one more, so index 1
    // gives 10 and 11. Index 5 still gives 50 and 51 although text and data are empty there: the
    // icon question reaches the list without a range check. Where there are no icons the answer is
    // -1.
    struct Case {
        const char* name;
        TDGObjBase* object;
        int index;
        const char* text;
        int data, icon, trail;
    } cases[] = {
        {"list box", &list, 1, "two", 2, 10, 11},
        {"list box outside", &list, 5, "", 0, 50, 51},
        {"string list", &strings, 0, "s", 1, -1, -1},
        {"dialog", &dialog, 0, "hello.wav", 1, -1, -1},
        {"other", &plain, 0, "", 0, -1, -1},
        {"none", nullptr, 0, "", 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene.GetItemText(c.object, c.index), QString::fromUtf8(c.text));
        EXPECT_EQ(scene.GetItemData(c.object, c.index), c.data);
        EXPECT_EQ(scene.GetItemIcon(c.object, c.index), c.icon);
        EXPECT_EQ(scene.GetItemTrailIcon(c.object, c.index), c.trail);
    }
}

TEST_F(SceneServices, TableFieldsAnswerFalseForAFieldTheTableLacks)
{
    TTableStub table;
    table.Fields[QStringLiteral("Score")] = QStringLiteral("12.5");
    // Both are filled by one read: the stored text "12.5" comes back as the number 12.5 and as the
    // text itself.
    double number = 0;
    QString text;
    EXPECT_TRUE(scene.GetODFFieldInfo(&table, QStringLiteral("Score"), number, text));
    EXPECT_EQ(number, 12.5);
    EXPECT_EQ(text, QStringLiteral("12.5"));
    EXPECT_FALSE(scene.GetODFFieldInfo(&table, QStringLiteral("Name"), number, text));
    EXPECT_FALSE(scene.SetODFFieldInfo(&table, QStringLiteral("Name"), 1, QStringLiteral("x")));
    // Writing the number 7 is stored as the text "7", because the table stub keeps its fields as
    // strings.
    EXPECT_TRUE(scene.SetODFFieldInfo(&table, QStringLiteral("Score"), 7, {}));
    EXPECT_EQ(table.Fields[QStringLiteral("Score")], QStringLiteral("7"));
    TPictureStub plain;
    EXPECT_FALSE(scene.GetODFFieldInfo(&plain, QStringLiteral("Score"), number, text));
    EXPECT_FALSE(scene.SetODFFieldInfo(nullptr, QStringLiteral("Score"), 1, {}));
}

TEST_F(SceneServices, ListCommandsReachTheKindsThatHaveThem)
{
    TIconListBoxStub list;
    TStringListStub strings;
    TPathMoverStub mover;
    TPenBackgroundStub background;
    TTableStub table;
    TPictureStub plain;
    // Sends the three table commands in a fixed order, so the rows below differ only in the target
    // and its state.
    const auto tableCommands = [&](TDGObjBase* target) {
        scene.executeAppendBlank(target);
        scene.executeInsertBlank(target);
        scene.executeFlush(target);
    };
    // Each row runs commands and then compares the whole log of one object, so a command that
    // should have been ignored shows up as an extra entry.
    struct Case {
        const char* name;
        std::function<void()> run;
        TCallLog* log;
        QStringList calls;
    } cases[] = {
        {"list clear", [&] { scene.executeClear(&list); }, &list, {"Clear"}},
        {"list items",
         [&] {
             scene.executeAddItem(&list, QStringLiteral("w"), 4);
             scene.executeDeleteItem(&list, 0);
             scene.executeSort(&list);
         },
         &list,
         {"AddItem w 4", "DeleteItem 0", "Sort"}},
        {"string list",
         [&] {
             scene.executeClear(&strings);
             scene.executeAddItem(&strings, QStringLiteral("s"), 2);
         },
         &strings,
         {"Clear", "AddItem s 2"}},
        {"path mover clear",
         [&] {
             // A path mover can be cleared but not sorted, so the second command must leave no
             // trace. The background row does the same with `AddItem`.
             scene.executeClear(&mover);
             scene.executeSort(&mover);
         },
         &mover,
         {"Clear"}},
        {"background clear",
         [&] {
             scene.executeClear(&background);
             scene.executeAddItem(&background, QStringLiteral("x"), 1);
         },
         &background,
         {"Clear"}},
        {"active table", [&] { tableCommands(&table); }, &table, {"AppendBlank", "InsertBlank", "Flush"}},
        {"inactive closed table",
         [&] {
             // These flags stay set for the rows that follow. The next table row sets just `Open`
             // and relies on `FActive` still being false, so the order of the rows matters.
             // Together they show that appending and inserting need an active table, while
             // flushing also works on an inactive one that is open.
             table.FActive = false;
             table.Open = false;
             tableCommands(&table);
         },
         &table,
         {}},
        {"inactive open table flushes", [&] { table.Open = true; tableCommands(&table); }, &table, {"Flush"}},
        {"others and none are ignored",
         [&] {
             // Neither target has a log to compare, so the row shows that the commands return
             // quietly and that the table hears nothing.
             for (TDGObjBase* other : {static_cast<TDGObjBase*>(&plain), static_cast<TDGObjBase*>(nullptr)}) {
                 scene.executeClear(other);
                 scene.executeSort(other);
                 scene.executeEnableItem(other, QStringLiteral("x"), true);
                 tableCommands(other);
             }
         },
         &table,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows share an object, and without this the calls of an earlier row would be
        // counted again.
        c.log->Calls.clear();
        c.run();
        EXPECT_EQ(c.log->Calls, c.calls);
    }
}

// ---- macros ----

TEST_F(SceneServices, ClearingEveryMacroFromAHostEventWaitsForTheRunningMacro)
{
    // Macros are placed on a scene object, on a member of a group, on a scene event, on a key and
    // in a procedure, so that the clearing is checked in all these places.
    TProbe* button = stage.Add("Button");
    TGroupStub* group = stage.AddGroup("Group");
    TProbe* member = stage.Add("Member", 0, 0, 10, 10, group);
    stage.On(button, ecClick, QStringLiteral("raise"));
    stage.On(member, ecClick, QStringLiteral("member click"));
    scene.SetSceneMacro(smOnInit, std::make_unique<TMacroList>(QStringLiteral("init")));
    scene.SetKeyMacro(1, true, std::make_unique<TMacroList>(QStringLiteral("left")));
    auto procedure = std::make_unique<TProcedureInfo>();
    procedure->piName = QStringLiteral("Work");
    procedure->piMacro = std::make_unique<TMacroList>(QStringLiteral("work"));
    scene.ProcList().Add(std::move(procedure));

    // The host event clears everything while the button's own click macro is still running.
    // Destroying that macro list at once would pull it from under the code that is executing it.
    scene.OnUserEvent = [](TDGScene& s, TDGObjBase*, int, int) { s.ClearAllMacros(); };
    bool keptWhileRunning = false;
    stage.host.On(QStringLiteral("raise"), [&](TDGScene& s, TDGObjBase* sender) {
        s.OnUserEvent(s, sender, 1, 2);
        // Taken inside the run, after the clearing was asked for: the macros and the procedure
        // must still exist and the request must be pending.
        keptWhileRunning = sender->Macro(ecClick) && s.ProcList().Count() == 1 && s.SceneMacro(smOnInit) &&
                           s.ClearAllMacrosDue();
        return RunResult::Completed;
    });
    button->DoClickEvent();

    // One entry means that just the click macro ran; its list was still alive when it ended. The
    // pending clearing was carried out before `DoClickEvent` returned, so the checks below need no
    // further step.
    ASSERT_EQ(stage.host.Log.size(), 1u);
    EXPECT_TRUE(stage.host.Log[0].macroAlive);
    EXPECT_TRUE(keptWhileRunning);
    EXPECT_FALSE(scene.ClearAllMacrosDue());
    EXPECT_EQ(button->Macro(ecClick), nullptr);
    EXPECT_EQ(member->Macro(ecClick), nullptr);
    EXPECT_EQ(scene.SceneMacro(smOnInit), nullptr);
    EXPECT_EQ(scene.KeyMacro(1, true), nullptr);
    EXPECT_EQ(scene.ProcList().Count(), 0);
    // Outside a run it clears at once.
    stage.On(button, ecClick, QStringLiteral("again"));
    // No macro is running now, so nothing has to be put off and the new click macro is gone as
    // soon as the call returns.
    scene.ClearAllMacros();
    EXPECT_EQ(button->Macro(ecClick), nullptr);
}

} // namespace
