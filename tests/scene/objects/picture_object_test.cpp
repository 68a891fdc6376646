/*
 * Checks how picture objects are read, written, scripted, hit-tested, drawn and released, by
 * running TDGObjDraw against a scene whose image table the test controls. Records are laid out as
 * raw bytes and read through the registered kinds, or pictures are made directly with their fields
 * preset. Drawing goes either to a recording canvas, whose bitmap rectangles are compared, or to a
 * plain bitmap, whose pixels are compared. Most expected numbers come from one 40 x 30 image with
 * a transparent strip at its left and top, so a change to that pattern upsets hit tests and pixel
 * checks alike.
 */
#include "scene/objects/picture_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/object_kinds.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

// The record bytes below hold no version, so the reader is told it separately.
constexpr std::uint32_t kVersion = 0x00090000;

// The 40 x 30 fixture: transparent in the left ten columns and the top five rows, red in
// columns 10..19 and blue from column 20 on.
std::shared_ptr<base::TDibObject> PatternImage(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Transparency is tested first and wins over colour: (15, 2) is in the red columns but stays
    // clear because its row is above 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < 10 || y < 5 ? 0u : x < 20 ? 0xFFDC2828u : 0xFF2828DCu);
    auto dib = std::make_shared<base::TDibObject>(true);
    // With a zero width or height the dib is returned without a bitmap, since there are no pixels
    // to assign.
    if (width > 0 && height > 0)
        dib->AssignBitmap(image);
    return dib;
}

// A scene whose image table the test holds: entry i is loaded when an object asks for it and
// handed back (the pixels dropped from every object showing them) by ReleaseImage.
class TImageTableScene : public TDGScene {
public:
    // The table owns the images while objects hold raw pointers into it. Images and Loaded run in
    // parallel and must grow together, which AddImage takes care of.
    std::vector<std::shared_ptr<base::TDibObject>> Images;
    std::vector<bool> Loaded;
    int Loads = 0;
    int Releases = 0;

    // Returns null for an id outside the table, -1 included. A load is counted when the entry goes
    // from unloaded to loaded, so repeated requests for a loaded image leave Loads alone.
    base::TDibObject* ImageOfID(int id) override
    {
        if (id < 0 || id >= int(Images.size()))
            return nullptr;
        if (!Loaded[std::size_t(id)]) {
            Loaded[std::size_t(id)] = true;
            ++Loads;
        }
        return Images[std::size_t(id)].get();
    }
    // The id must be a valid index. The dib itself stays in Images; the entry is marked unloaded
    // and the passed object is told through ValidateID that the id now has no image, so a later
    // ImageOfID counts as a fresh load and returns the same pointer.
    void ReleaseImage(int id, TDGObjBase& object) override
    {
        ++Releases;
        Loaded[std::size_t(id)] = false;
        object.ValidateID(nullptr, id);
    }
    int AddImage(std::shared_ptr<base::TDibObject> image)
    {
        Images.push_back(std::move(image));
        Loaded.push_back(false);
        return int(Images.size()) - 1;
    }
};

// An object record laid out byte by byte: image id 0, kind 1, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The length is given because the header contains NUL bytes, at which a plain C string would
    // end.
    QByteArray out("\x00\x00" "\x01" "\x00\x00", 5);
    // The size counts the closing NUL and is stored low byte first: "Repeat:3\r" has 9 characters,
    // giving 10 and the bytes 0A 00. Empty text still has size 1.
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class PictureTest : public ::testing::Test {
protected:
    // Reading a record looks up its kind, so the kinds are registered once before the first test
    // of the suite runs.
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A picture of the scene showing the fixture (entry 0).
    std::unique_ptr<TDGObjDraw> Picture(int width = 40, int height = 30)
    {
        // Entry 0 is added once, so several pictures made in one test share the same image.
        if (scene.Images.empty())
            scene.AddImage(PatternImage());
        // The width and height are the object's own and may differ from the image, which stays 40
        // x 30. The object is not added to the scene: the test owns it, and as a local it is gone
        // before the fixture's scene is destroyed.
        auto p = std::make_unique<TDGObjDraw>();
        p->SetParentScene(&scene);
        p->FID = 0;
        // This request marks entry 0 as loaded, which the release tests rely on as their starting
        // state.
        p->FDib = scene.ImageOfID(0);
        p->FWidth = width;
        p->FHeight = height;
        return p;
    }

    TImageTableScene scene;
};

TEST_F(PictureTest, ReadsTheHandLaidRecordThroughItsKind)
{
    // "Repeat:-5\rOrient:x\rMarginLeft:5\r" after the base's "Name:P\rWidth:100\r".
    const QByteArray bytes("\x00\x00\x01\x00\x00\x32\x00"
                           "Name:P\rWidth:100\rRepeat:-5\rOrient:x\rMarginLeft:5\r\x00",
                           7 + 49 + 1);
    std::unique_ptr<TDGObjBase> object = Read(bytes);
    ASSERT_NE(object, nullptr);
    auto* p = dynamic_cast<TDGObjDraw*>(object.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FStyle, 1);
    EXPECT_EQ(p->FName, QStringLiteral("P"));
    EXPECT_EQ(p->FWidth, 100);
    EXPECT_EQ(p->FRepeat, -5);
    // Text that is no number reads as 10 here, and as Vertical() shows, that value counts as
    // vertical.
    EXPECT_EQ(p->FOrient, 10);
    EXPECT_TRUE(p->Vertical());
    EXPECT_EQ(p->FMarginLeft, 5);
    EXPECT_EQ(p->FDibStyle, 0);
}

TEST_F(PictureTest, PropertyLinesReadAsStored)
{
    struct Case {
        const char* line;
        bool autoDie;
        int repeat, orient, left, top, right, bottom;
    };
    // The first row gives the defaults. Bad or extreme values differ by key: Repeat falls back to
    // 1 for text and stops at 32767, Orient falls back to 10 and stops at 255, and a margin of 1.5
    // becomes 0 instead of being cut to 1. A stored Repeat of 0 is kept as it is, unlike one set
    // by script.
    const Case cases[] = {
        {"", false, 1, 0, 0, 0, 0, 0},
        {"AutoDie:1\r", true, 1, 0, 0, 0, 0, 0},
        {"AutoDie:0\r", false, 1, 0, 0, 0, 0, 0},
        {"Repeat:3\r", false, 3, 0, 0, 0, 0, 0},
        {"Repeat:0\r", false, 0, 0, 0, 0, 0, 0},
        {"Repeat:abc\r", false, 1, 0, 0, 0, 0, 0},
        {"Repeat:99999\r", false, 32767, 0, 0, 0, 0, 0},
        {"Orient:1\r", false, 1, 1, 0, 0, 0, 0},
        {"Orient:\r", false, 1, 10, 0, 0, 0, 0},
        {"Orient:256\r", false, 1, 255, 0, 0, 0, 0},
        {"Orient:-1\r", false, 1, 1, 0, 0, 0, 0},
        {"MarginLeft:1\rMarginTop:-2\rMarginRight:3\rMarginBottom:4\r", false, 1, 0, 1, -2, 3, 4},
        {"MarginTop:1.5\r", false, 1, 0, 0, 0, 0, 0},
        {"repeat:4\r", false, 1, 0, 0, 0, 0, 0}, // keys are exact
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGObjBase> object = Read(Record(QByteArray(c.line)));
        // A dynamic_cast of a null pointer gives null, so the assertion below also catches a
        // record that could not be read.
        auto* p = dynamic_cast<TDGObjDraw*>(object.get());
        ASSERT_NE(p, nullptr) << c.line;
        EXPECT_EQ(p->FAutoDie, c.autoDie) << c.line;
        EXPECT_EQ(p->FRepeat, c.repeat) << c.line;
        EXPECT_EQ(p->FOrient, c.orient) << c.line;
        EXPECT_EQ(p->FMarginLeft, c.left) << c.line;
        EXPECT_EQ(p->FMarginTop, c.top) << c.line;
        EXPECT_EQ(p->FMarginRight, c.right) << c.line;
        EXPECT_EQ(p->FMarginBottom, c.bottom) << c.line;
    }
}

TEST_F(PictureTest, WritesItsLinesAfterTheBaseAndReadsThemBack)
{
    auto p = Picture();
    p->FAutoDie = true;
    p->FRepeat = -5;
    p->FOrient = 2;
    p->FMarginLeft = 1;
    p->FMarginTop = 2;
    p->FMarginRight = 3;
    p->FMarginBottom = -4;
    // The order of these lines is pinned, as is their place directly after the base's last one.
    // The earlier base lines are left open by comparing just the end of the text.
    const QString text = p->GetPropsText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("FloatID:0\rAutoDie:1\rRepeat:-5\rOrient:2\rMarginLeft:1\rMarginTop:2\r"
                                             "MarginRight:3\rMarginBottom:-4\r")))
        << qPrintable(text);
    QByteArray bytes;
    ASSERT_TRUE(p->Write(bytes));
    std::unique_ptr<TDGObjBase> back = Read(bytes);
    ASSERT_NE(back, nullptr);
    // Comparing the whole text covers the base properties as well as the picture's own.
    EXPECT_EQ(back->GetPropsText(), text);

    base::TDataStringList list;
    p->GetPropsToList(list);
    // Keeps the index Count() - 7 below from going negative.
    ASSERT_GE(list.Count(), 7);
    // The same order as in the property text, compared with the last seven names in the list.
    const int codes[] = {pcAutoDie, pcRepeat, pcOrientation, pcMarginLeft, pcMarginTop, pcMarginRight, pcMarginBottom};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 7 + i), PropertyName(codes[i]));
}

TEST_F(PictureTest, ScriptValuesAndTheSizeOfTiles)
{
    struct Case {
        int code;
        double value;
        double readBack;
        int width, height;
    };
    // The fixture is 40 x 30; the object starts at 40 x 30, horizontal, Repeat 1.
    const Case cases[] = {
        {pcRepeat, 3, 3, 120, 30},
        {pcRepeat, 0, 1, 40, 30},
        {pcRepeat, -5, 1, 40, 30},
        {pcRepeat, 2.5, 2, 80, 30},
        {pcRepeat, std::nan(""), 1, 40, 30},
        {pcOrientation, 1, 1, 40, 30}, // Repeat 1: no resize
        {pcAutoDie, 0.5, 1, 40, 30},
        {pcAutoDie, 0, 0, 40, 30},
        {pcMarginLeft, 2.5, 2, 40, 30},
        {pcMarginBottom, -3.5, -4, 40, 30},
    };
    for (const Case& c : cases) {
        auto p = Picture();
        p->SetValue(c.code, c.value, {}, nullptr);
        // No case expects -1, so a GetValue that leaves the number unset fails the comparison.
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(p->GetValue(c.code, number, text, object), kValueNumber);
        EXPECT_EQ(number, c.readBack) << c.code << " " << c.value;
        EXPECT_EQ(p->FWidth, c.width) << c.code << " " << c.value;
        EXPECT_EQ(p->FHeight, c.height) << c.code << " " << c.value;
    }
    // Turning a tiled picture resizes it.
    auto p = Picture();
    // The order matters for what is tested: Repeat first makes the object 120 x 30, then the turn
    // must restore the width to 40 and make the height 3 x 30 = 90.
    p->SetValue(pcRepeat, 3, {}, nullptr);
    p->SetValue(pcOrientation, 1, {}, nullptr);
    EXPECT_EQ(p->FWidth, 40);
    EXPECT_EQ(p->FHeight, 90);
}

TEST_F(PictureTest, HitTestCountsOpaquePixelsOfTheTile)
{
    struct Case {
        int repeat, orient, flipX, flipY;
        float x, y;
        bool hit;
    };
    // Points are relative to the object. The position is first reduced to a place within its tile
    // and then mirrored there: x 95 is 95 - 80 = 15, and flipped 39 - 15 = 24. The right and
    // bottom edges are outside, so 119.4 hits but 120 does not.
    const Case cases[] = {
        {3, 0, 1, 1, 95, 15, true},      // column 15 of the third tile
        {3, 0, 1, 1, 85, 15, false},     // column 5: transparent
        {3, 0, 1, 1, 75, 15, true},      // column 35
        {3, 0, 1, 1, 50, 2, false},      // row 2: transparent
        {3, 0, 1, 1, 120, 15, false},    // right edge
        {3, 0, 1, 1, 119.4f, 15, true},  // just inside, column 39
        {3, 0, 1, 1, 50, 30, false},     // bottom edge
        {3, 0, 1, 1, -1, 15, false},
        {3, 0, -1, 1, 75, 15, false},    // column 35 mirrored to 4
        {3, 0, -1, 1, 95, 15, true},     // column 15 mirrored to 24
        {3, 0, 1, -1, 50, 27, false},    // row 27 mirrored to 2
        {3, 0, 1, -1, 50, 2, true},      // row 2 mirrored to 27
        {2, 1, 1, 1, 15, 32, false},     // vertical: row 2 of the second tile
        {2, 1, 1, 1, 15, 40, true},
        {2, 1, 1, 1, 45, 40, false},     // beyond the object
        {1, 0, 1, 1, 25, 10, true},
        {1, 0, 1, 1, 5, 10, false},
        {1, 0, -1, -1, 35, 26, false},   // mirrored to (4, 3)
        {1, 0, -1, -1, 4, 3, true},      // mirrored to (35, 26)
        {1, 0, -1, -1, 31, 10, false},   // mirrored to (8, 19)
        {1, 0, -1, 1, 0, 15, true},      // the first column shows the image's last
        {1, 0, -1, 1, 30, 15, false},    // mirrored to column 9, the strip's last
        {1, 0, 1, -1, 15, 0, true},      // the first row shows the image's last
    };
    for (const Case& c : cases) {
        auto p = Picture();
        // The orientation is set before SetRepeat, which sizes the object along it: two vertical
        // tiles need 40 x 60, or the point (15, 40) would lie outside.
        p->FOrient = std::uint8_t(c.orient);
        p->SetRepeat(c.repeat);
        p->FFlipX = std::int16_t(c.flipX);
        p->FFlipY = std::int16_t(c.flipY);
        p->Fx = 10;
        p->Fy = 20;
        // IsSolidAt takes object coordinates and PtInObject scene coordinates, so the second call
        // adds the position (10, 20) to ask about the same point.
        EXPECT_EQ(p->IsSolidAt(c.x, c.y), c.hit) << c.repeat << " " << c.orient << " " << c.x << "," << c.y;
        EXPECT_EQ(p->PtInObject(c.x + 10, c.y + 20), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(PictureTest, AnImageWithoutPixelsIsNeverHit)
{
    // Nothing is assigned to this dib, so it exists but has no size. Tile arithmetic that divides
    // by the image's width or height must cope with that, in both orientations.
    auto empty = std::make_shared<base::TDibObject>(true);
    for (int repeat : {1, 3})
        for (int orient : {0, 1}) {
            auto p = Picture(40, 30);
            // The object holds a raw pointer; the shared pointer above keeps the dib alive
            // throughout the loops.
            p->FDib = empty.get();
            p->FOrient = std::uint8_t(orient);
            p->FRepeat = std::int16_t(repeat);
            EXPECT_FALSE(p->IsSolidAt(5, 5));
            EXPECT_TRUE(p->SolidBounds().isEmpty());
        }
    auto p = Picture();
    p->FDib = nullptr;
    // With the id at -1 the scene has no entry to offer, so there is no image to look up again
    // either.
    p->FID = -1;
    EXPECT_FALSE(p->IsSolidAt(20, 20));
}

TEST_F(PictureTest, MarginsInsetTheCollisionRectangle)
{
    auto p = Picture(100, 50);
    p->Fx = 10;
    p->Fy = 20;
    for (int code : {pcMarginLeft, pcMarginTop, pcMarginRight, pcMarginBottom})
        p->SetValue(code, 5, {}, nullptr);
    // Left and top move inwards from the position, 10 + 5 and 20 + 5; right and bottom come back
    // from the far edges, 10 + 100 - 5 = 105 and 20 + 50 - 5 = 65.
    EXPECT_EQ(p->CollidedRect(), QRectF(QPointF(15, 25), QPointF(105, 65)));
}

// Draws onto a 200 x 100 surface and keeps a list of the canvas operations.
struct Recorder {
    Recorder()
        : context(200, 100)
    {
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        // The plain pointer is taken before ownership moves to the context, and it is valid as
        // long as the context keeps that canvas.
        canvas = owned.get();
        context.AttachCanvas(std::move(owned));
    }
    // Lists bitmap operations in drawing order with their device rectangles. The list builds up
    // over successive Draw calls on the same recorder.
    std::vector<QRectF> Drawn() const
    {
        std::vector<QRectF> out;
        for (const base::TCanvasOp& op : canvas->Ops)
            if (op.Kind == base::TCanvasOpKind::Bitmap)
                out.push_back(op.DeviceRect());
        return out;
    }
    base::TDGDibContext context;
    base::TRecordingCanvas* canvas = nullptr;
};

TEST_F(PictureTest, DrawsTilesAndShrinksToItsImage)
{
    {   // Three tiles side by side; the object becomes 120 x 30.
        Recorder r;
        auto p = Picture();
        p->Fx = 10;
        p->Fy = 20;
        // Written to the field directly, so the object is still 40 x 30 here and it is Draw that
        // widens it to 120.
        p->FRepeat = 3;
        p->Draw(r.context);
        EXPECT_EQ(r.Drawn(), (std::vector<QRectF>{QRectF(10, 20, 40, 30), QRectF(50, 20, 40, 30), QRectF(90, 20, 40, 30)}));
        EXPECT_EQ(p->FWidth, 120);
        EXPECT_EQ(p->Fx, 10);
    }
    {   // Tiles off the surface are skipped.
        Recorder r;
        auto p = Picture();
        p->Fx = -50;
        p->Fy = 0;
        p->FOrient = 1;
        p->FRepeat = 5;
        p->Draw(r.context);
        // Vertical from y 0: rows 0, 30, 60, 90 are on the 200 x 100 surface, 120 is not; the
        // column at x -50 .. -10 is not either.
        EXPECT_TRUE(r.Drawn().empty());
        p->Fx = 0;
        p->Draw(r.context);
        // The first Draw recorded nothing, so all four rectangles come from this one. The height
        // still counts the skipped fifth tile: 5 x 30 = 150.
        EXPECT_EQ(r.Drawn().size(), 4u);
        EXPECT_EQ(p->FHeight, 150);
    }
    {   // A stored Repeat of -5 draws once; a larger object shrinks to its image.
        Recorder r;
        auto p = Picture(100, 80);
        p->FRepeat = -5;
        p->Draw(r.context);
        EXPECT_EQ(r.Drawn(), (std::vector<QRectF>{QRectF(0, 0, 40, 30)}));
        EXPECT_EQ(p->FWidth, 40);
        EXPECT_EQ(p->FHeight, 30);
        // Drawing treats -5 as a single tile but leaves the stored value alone, so saving the
        // object afterwards keeps it.
        EXPECT_EQ(p->FRepeat, -5);
    }
    {   // An origin beyond the image draws nothing; a negative one starts at 0.
        Recorder r;
        auto p = Picture();
        // The image is 40 wide, so an origin of 40 leaves no column to show.
        p->FOriginX = 40;
        p->Draw(r.context);
        EXPECT_TRUE(r.Drawn().empty());
        p->FOriginX = -3;
        p->Draw(r.context);
        EXPECT_EQ(p->FOriginX, 0);
        EXPECT_EQ(r.Drawn().size(), 1u);
    }
}

TEST_F(PictureTest, AutoDieGivesTheImageBackOffTheViewAndReloadsIt)
{
    // The view needs a size here, because an unsized view does not make the object count as off
    // the view.
    scene.SetViewTo(200, 100);
    Recorder r;
    auto p = Picture();
    p->FAutoDie = true;
    p->Fx = 250; // off the view
    // Fx is written directly, so the local rectangle is brought up to date before drawing.
    p->UpdateLocalRect();
    p->Draw(r.context);
    EXPECT_EQ(scene.Releases, 1);
    EXPECT_FALSE(scene.Loaded[0]);
    EXPECT_EQ(p->FDib, nullptr);
    EXPECT_EQ(p->FID, 0); // the entry stays
    EXPECT_TRUE(r.Drawn().empty());

    // The kept id is what lets Draw ask the scene for the image again.
    p->Fx = 20; // back on the view
    p->UpdateLocalRect();
    p->Draw(r.context);
    EXPECT_TRUE(scene.Loaded[0]);
    EXPECT_EQ(p->FDib, scene.Images[0].get());
    EXPECT_EQ(r.Drawn().size(), 1u);

    // The drawing pass gives it back when the object is hidden.
    p->ReleaseResource();
    EXPECT_EQ(scene.Releases, 2);
    EXPECT_EQ(p->FDib, nullptr);

    // Without AutoDie, or while the scene is designed, nothing is given back.
    p->FDib = scene.ImageOfID(0);
    scene.SetDesigning(true);
    p->Fx = 250;
    p->UpdateLocalRect();
    p->Draw(r.context);
    p->ReleaseResource();
    scene.SetDesigning(false);
    // Design mode is off again at this point, so the AutoDie flag alone has to prevent the
    // release.
    p->FAutoDie = false;
    p->ReleaseResource();
    EXPECT_EQ(scene.Releases, 2);
    EXPECT_NE(p->FDib, nullptr);
}

TEST_F(PictureTest, TouchingTheViewIsOffTheView)
{
    scene.SetViewTo(200, 100);
    Recorder r;
    auto p = Picture();
    p->FAutoDie = true;
    // The picture covers x 200 to 240 and the view ends at 200, so they share an edge but no area.
    p->Fx = 200; // its left edge on the view's right edge
    p->UpdateLocalRect();
    p->Draw(r.context);
    EXPECT_EQ(scene.Releases, 1);
}

TEST_F(PictureTest, AutoDieInAnUnsizedViewDrawsOnTheSurface)
{
    // SetViewTo is not called, so the view has no size and the 200 x 100 surface decides: x 20 to
    // 60 lies on it.
    Recorder r;
    auto p = Picture();
    p->FAutoDie = true;
    p->Fx = 20;
    p->UpdateLocalRect();
    p->Draw(r.context);
    EXPECT_EQ(scene.Releases, 0);
    EXPECT_EQ(r.Drawn().size(), 1u);
}

TEST_F(PictureTest, CopyTakesThePictureFields)
{
    auto p = Picture();
    p->FAutoDie = true;
    p->FRepeat = 4;
    p->FOrient = 1;
    p->FMarginRight = 7;
    // The scene returns a base pointer, so the cast also checks that the copy is of the picture
    // kind.
    std::unique_ptr<TDGObjBase> copy = scene.CreateNewFrom(p.get());
    auto* q = dynamic_cast<TDGObjDraw*>(copy.get());
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->FAutoDie);
    EXPECT_EQ(q->FRepeat, 4);
    EXPECT_EQ(q->FOrient, 1);
    EXPECT_EQ(q->FMarginRight, 7);
    EXPECT_EQ(q->FStyle, 1);
}

TEST_F(PictureTest, RendersTiledPictures)
{
    base::TDGDibContext context(200, 100);
    // On a white ground the image's transparent pixels show up as white.
    context.Bitmap()->fill(Qt::white);
    auto row = Picture();
    row->FRepeat = 3;
    row->Fx = 10;
    row->Fy = 10;
    auto column = Picture();
    column->FOrient = 1;
    column->FRepeat = 3;
    column->FFlipX = -1;
    column->Fx = 150;
    column->Fy = 5;
    context.BeginScene();
    row->Draw(context);
    column->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("picture_object_tiles"));
    // The second tile starts at x 50, so x 65 is image column 15, and y 25 is row 15, below the
    // transparent rows.
    EXPECT_EQ(image.pixel(10 + 40 + 15, 25), qRgb(0xDC, 0x28, 0x28)); // red column of the second tile
    EXPECT_EQ(image.pixel(10 + 80 + 5, 25), qRgb(255, 255, 255));     // transparent strip
    EXPECT_EQ(image.pixel(150 + 35, 5 + 60 + 15), qRgb(255, 255, 255)); // mirrored strip, third tile
    // The third tile starts at y 65. Flipped, column 5 shows image column 34, which is blue, while
    // column 35 above shows column 4, which is clear.
    EXPECT_EQ(image.pixel(150 + 5, 5 + 60 + 15), qRgb(0x28, 0x28, 0xDC));
}

#ifdef LUMORA_TEST_SCENES
// The Greetings test scene, built by the scene tool, reads its pictures as this kind and draws.
TEST_F(PictureTest, TheGreetingsSceneReadsItsPicturesAsThisKind)
{
    TDGScene greetings;
    ASSERT_TRUE(greetings.LoadFromFile(QStringLiteral(LUMORA_TEST_SCENES "/Greetings.gmf")));
    int pictures = 0;
    for (const auto& object : greetings.ObjectList())
        if (object->FStyle == kPictureKindCode) {
            EXPECT_NE(dynamic_cast<TDGObjDraw*>(object.get()), nullptr) << qPrintable(object->FName);
            ++pictures;
        }
    // Without this, a scene with no pictures would pass the loop above unchecked.
    EXPECT_GT(pictures, 0);
    base::TDGDibContext context(greetings.ViewWidth(), greetings.ViewHeight());
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    greetings.DoDraw(&context);
    context.EndScene();
    lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("picture_object_greetings"));
    const QImage& image = *context.Bitmap();
    int coloured = 0;
    // Samples one pixel in ten each way, so marks lying wholly between the sampled points are not
    // counted.
    for (int y = 0; y < image.height(); y += 10)
        for (int x = 0; x < image.width(); x += 10)
            coloured += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(coloured, 0);
}
#endif // LUMORA_TEST_SCENES

} // namespace
} // namespace lumora::scene
