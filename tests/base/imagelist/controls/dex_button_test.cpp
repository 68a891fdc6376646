// The button on a form: glyph frames per state from the shipped interface pictures, the
// layouts' glyph places, the pressed/hot/disabled faces driven by pointer events, toggles
// and groups, and the rules of its setters.

#include "base/imagelist/controls/dex_button.h"

#include "platform/core/folders.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::base;

namespace {

// The loudspeaker glyph of the program data: 4 frames of 48 x 48 pixels (normal, pressed,
// disabled, hot) in a frame table.
std::unique_ptr<TDEXImage> SpeakerList(ui::TComponent* owner = nullptr)
{
    auto list = std::make_unique<TDEXImage>(owner);
    EXPECT_TRUE(list->LoadFromFile(os::programDataFolder() + "/Interface/speaker.dex"));
    list->SetScale(2);
    return list;
}

// The frame colours of speaker.pic.
const QColor kNormal(0x24, 0x50, 0x7A), kPressed(0x12, 0x34, 0x52), kDisabled(0xA8, 0xB0, 0xB8),
    kHot(0x2F, 0x7F, 0xD0);

struct ButtonForm {
    ui::TForm form;
    ButtonForm()
    {
        form.SetClientSize(320, 120);
        form.SetFill(QColor(230, 230, 230));
    }
    TDexButton* Add(float x, float y, float w, float h)
    {
        auto* b = new TDexButton(&form);
        b->SetParent(&form);
        b->SetBounds(x, y, w, h);
        return b;
    }
    void Press(QPointF p) { form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p); }
    void Release(QPointF p) { form.HandleMouseUp(ui::TMouseButton::Left, 0, p); }
    void Click(QPointF p) { Press(p); Release(p); }
    QColor At(QPointF p) { return form.PaintToImage().pixelColor(p.toPoint()); }
};

} // namespace

TEST(DexButton, SetterRulesAndTheFrameOfEachState)
{
    TDexButton b;
    b.SetGlyphScale(0.5f);
    EXPECT_FLOAT_EQ(b.GlyphScale(), 1);
    b.SetGlyphScale(9);
    EXPECT_FLOAT_EQ(b.GlyphScale(), 5);
    b.SetOutlineWidth(0);
    EXPECT_EQ(b.OutlineWidth(), 1);
    b.SetOutlineWidth(10);
    EXPECT_EQ(b.OutlineWidth(), 6);
    b.SetGlyphMargin(-3);
    EXPECT_EQ(b.GlyphMargin(), 0);
    EXPECT_EQ(b.Width(), 64);
    EXPECT_EQ(b.Height(), 25);

    // Rows: glyph count; columns: normal, pressed, disabled, hot.
    const int table[4][5] = {{1, 0, 0, 0, 0}, {2, 0, 1, 1, 0}, {3, 0, 1, 2, 0}, {4, 0, 1, 2, 3}};
    for (const auto& row : table) {
        TDexButton t;
        t.SetGlyphCount(row[0]);
        for (int state = 0; state < 4; ++state)
            EXPECT_EQ(t.GlyphIndexOfState(state), row[state + 1]) << row[0] << " glyphs, state " << state;
    }
}

TEST(DexButton, AnOwnStripWithoutFrameTableIsOneGlyph)
{
    QImage strip(40, 10, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::red);
    auto dib = std::make_unique<TDibObject>(false);
    dib->AssignBitmap(strip);
    TDEXBitmap glyph;
    glyph.SetDEX(std::move(dib));
    TDexButton b;
    b.SetGlyphCount(4);
    b.SetGlyph(&glyph);
    EXPECT_EQ(b.GlyphCount(), 1);
    EXPECT_EQ(b.Width(), 40); // blTwoPic takes the glyph's size
    EXPECT_EQ(b.Height(), 10);
}

TEST(DexButton, GlyphOnlyButtonShowsTheFrameOfEachState)
{
    ButtonForm f;
    auto list = SpeakerList(&f.form);
    TDexButton* b = f.Add(10, 10, 80, 80);
    b->SetImage(list.get());
    EXPECT_EQ(b->GlyphCount(), 4);
    EXPECT_FLOAT_EQ(b->GlyphScale(), 2);
    EXPECT_EQ(b->Width(), 24); // resized to one frame at the list's density
    EXPECT_EQ(b->Height(), 24);
    const QPointF body(10 + 6, 10 + 12); // inside the loudspeaker's body in every frame

    EXPECT_EQ(f.At(body), kNormal);
    f.form.HandleMouseMove(0, body);
    EXPECT_EQ(b->CurrentState(), 3);
    const QImage hot = f.form.PaintToImage();
    EXPECT_EQ(hot.pixelColor(body.toPoint()), kHot);
    f.Press(body);
    EXPECT_EQ(b->CurrentState(), 1);
    EXPECT_EQ(f.At(body), kPressed);
    f.Release(body);
    b->SetEnabled(false);
    EXPECT_EQ(f.At(body), kDisabled);
    lumora::test::SaveTestOutput(hot, "dex_button_glyph");
}

TEST(DexButton, CaptionLayoutsPlaceTheGlyphAndPressedFacesMoveIt)
{
    ButtonForm f;
    auto list = SpeakerList(&f.form);
    TDexButton* left = f.Add(10, 10, 120, 32);
    left->SetGlyphLayout(TPicButtonLayout::blLeft);
    left->SetImage(list.get());
    left->SetText(QStringLiteral("Nghe"));
    left->SetXRadius(6);
    left->SetYRadius(6);
    EXPECT_EQ(left->Width(), 120); // a captioned layout keeps its size
    // Glyph at (p + m + 2, (H - gh) / 2 + p) = (6, 4): the body pixel (6, 12) of the frame.
    EXPECT_EQ(f.At(QPointF(10 + 6 + 6, 10 + 4 + 12)), kNormal);
    EXPECT_NE(f.At(QPointF(10 + 2, 10 + 4 + 12)), kNormal);

    TDexButton* right = f.Add(150, 10, 120, 32);
    right->SetGlyphLayout(TPicButtonLayout::blRight);
    right->SetImage(list.get());
    right->SetText(QStringLiteral("Tiếp theo"));
    right->SetFill(true);
    right->Colors().SetBackColor(0xF0E0D0);
    // Glyph at (W - gw - 2 - m, 4) = (90, 4).
    EXPECT_EQ(f.At(QPointF(150 + 90 + 6, 10 + 4 + 12)), kNormal);
    EXPECT_EQ(f.At(QPointF(150 + 60, 10 + 2)), QColor(0xD0, 0xE0, 0xF0)); // filled: TColor red low

    TDexButton* top = f.Add(10, 50, 120, 60);
    top->SetGlyphLayout(TPicButtonLayout::blTop);
    top->SetImage(list.get());
    top->SetText(QStringLiteral("Phát âm"));
    top->SetCircleShape(false);
    // Pressed: with several glyphs frame 1 at the place moved by 1.
    f.Press(QPointF(70, 100));
    const QImage pressed = f.form.PaintToImage();
    EXPECT_EQ(pressed.pixelColor(10 + 48 + 6, 50 + 7 + 12), kPressed); // ((W - gw) / 2 + 1, m + 2 + 1)
    // The pressed face is filled with the highlight colour (blue 192).
    EXPECT_EQ(pressed.pixelColor(10 + 5, 50 + 55), QColor(0, 0, 192));
    lumora::test::SaveTestOutput(pressed, "dex_button_layouts");
    f.Release(QPointF(70, 100));
}

TEST(DexButton, ClicksTogglesAndGroups)
{
    ButtonForm f;
    TDexButton* a = f.Add(0, 0, 60, 30);
    TDexButton* b = f.Add(70, 0, 60, 30);
    TDexButton* c = f.Add(140, 0, 60, 30);
    int clicks = 0;
    a->OnClick = [&](ui::TObject*) { ++clicks; };
    f.Click(QPointF(30, 15));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(a->IsPressed());
    f.Press(QPointF(30, 15));
    EXPECT_TRUE(a->IsPressed()); // the pressed face while held
    f.Release(QPointF(300, 100)); // released elsewhere: no click
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(a->IsPressed());

    a->SetStaysPressed(true);
    f.Click(QPointF(30, 15));
    EXPECT_TRUE(a->IsPressed());
    f.Click(QPointF(30, 15));
    EXPECT_FALSE(a->IsPressed());

    for (TDexButton* g : {a, b, c})
        g->SetGroupName(QStringLiteral("Speed"));
    c->SetGroupName(QStringLiteral("speed")); // the case of the letters does not matter
    f.Click(QPointF(100, 15));
    EXPECT_TRUE(b->IsPressed());
    f.Click(QPointF(170, 15));
    EXPECT_TRUE(c->IsPressed());
    EXPECT_FALSE(b->IsPressed());
    f.Click(QPointF(170, 15)); // a grouped button stays down
    EXPECT_TRUE(c->IsPressed());

    // A button of the same group on another form is not released.
    ButtonForm other;
    TDexButton* elsewhere = other.Add(0, 0, 60, 30);
    elsewhere->SetGroupName(QStringLiteral("Speed"));
    elsewhere->SetIsPressed(true);
    f.Click(QPointF(30, 15));
    EXPECT_TRUE(a->IsPressed());
    EXPECT_FALSE(c->IsPressed());
    EXPECT_TRUE(elsewhere->IsPressed());
}

TEST(DexButton, FacesAreMadeOnceAndPaintingCanBeTakenOver)
{
    ButtonForm f;
    TDexButton* b = f.Add(10, 10, 100, 30);
    b->SetText(QStringLiteral("Kiểm tra"));
    b->SetOutlineWidth(2);
    f.form.PaintToImage();
    EXPECT_TRUE(b->HasCachedFaces());
    EXPECT_EQ(f.At(QPointF(10.5, 30)), QColor(Qt::black)); // the outline
    b->SetOutlineWidth(3);
    EXPECT_FALSE(b->HasCachedFaces());
    b->Colors().SetOutlineColor(0x0000FF);
    EXPECT_EQ(f.At(QPointF(11, 30)), QColor(255, 0, 0));

    std::vector<int> states;
    b->SetOwnerDraw(true);
    b->OnDrawItem = [&](TDexButton*, TDibCanvas&, int state) { states.push_back(state); };
    f.form.PaintToImage();
    EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(f.At(QPointF(11, 30)), QColor(230, 230, 230)); // the handler drew nothing

    b->SetOwnerDraw(false);
    b->OnPainting = [](ui::TObject*, QPainter&, const QRectF&) {};
    EXPECT_EQ(f.At(QPointF(11, 30)), QColor(230, 230, 230));
}

namespace lumora::base {
namespace {

// A two-picture button with a caption (the picture its face, the caption over it) draws the
// picture over the whole button and the caption at its centre, whatever the list's density.
TEST(DexButton, ACaptionedPictureButtonCentresItsCaptionOverThePicture)
{
    ButtonForm f;
    auto list = SpeakerList(&f.form);
    TDexButton* plain = f.Add(10, 10, 80, 80);
    plain->SetImage(list.get());
    TDexButton* captioned = f.Add(60, 10, 80, 80);
    captioned->SetImage(list.get());
    captioned->SetText(QStringLiteral("8"));
    captioned->Colors().SetTextNormal(0x0000FF); // red in the low byte
    EXPECT_EQ(captioned->Width(), 24);
    EXPECT_EQ(captioned->Height(), 24);
    const QImage image = f.form.PaintToImage();
    lumora::test::SaveTestOutput(image, "dex_button_captioned_picture");
    // The picture: the same pixels as the plain button's at every point of the loudspeaker.
    const QPointF body(6, 12);
    EXPECT_EQ(image.pixelColor((QPointF(60, 10) + body).toPoint()), image.pixelColor((QPointF(10, 10) + body).toPoint()));
    // The caption's red ink lies around the button's centre.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 55; x < 100; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                ink |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 60 + 12, 2);
    EXPECT_NEAR(ink.center().y(), 10 + 12, 3);
}

} // namespace
} // namespace lumora::base
