/*
 * Tests an exercise object that shows a picture with named regions, from the bytes of its record
 * to a tap on a region. HandBlock lays out a data block by hand, TrackerRecord wraps it into an
 * object record, and AddClassroom loads the same block into a live tracker named Map. The tests
 * then follow that block through reading, writing, copying, hiding, database memos and scripts,
 * often by comparing GetDataBuffer before and after. Input goes through Press and Tap, and the
 * results are read from the log, a host callback or the selection.
 */
#include "scene/interactive/tracker_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "exercises/sentence_list.h"
#include "exercises/tracker.h"
#include "scene/core/kind_caps.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/objects/support/kind_record.h"
#include "scene/script/support/script_stage.h"
#include "support/interactive_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace lumora::scene {
namespace {

using exercises::TTrackerItem;
using exercises::TTrackerModel;
using exercises::TTrackerOrientation;
using exercises::TTrackerRegionType;
using test::kRecordVersion;

// A classroom picture: pale paper with a ruled line every 40 pixels and coloured boxes where
// the items lie, so a drawn tracker shows its regions.
QImage Classroom(int w, int h)
{
    // The three boxes have the same rectangles as the items of kClassroom, so the two must be
    // changed together. In a smaller picture the painter cuts off whatever does not fit.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 248, 236));
    QPainter p(&image);
    for (int y = 0; y < h; y += 40)
        p.fillRect(0, y, w, 1, QColor(150, 150, 150));
    p.fillRect(10, 10, 80, 40, QColor(170, 120, 60));  // desk
    p.fillRect(100, 10, 90, 40, QColor(40, 90, 60));   // board
    p.fillRect(10, 200, 80, 40, QColor(120, 170, 230)); // window
    return image;
}

// Packs a picture the way a data block carries it. HandBlock needs the length of these bytes for
// its header, so the packing comes first.
QByteArray Dex(const QImage& image)
{
    base::TDibObject dib;
    dib.AssignBitmap(image);
    QByteArray out;
    dib.SaveDexToBuffer(out, 100);
    return out;
}

void P16(QByteArray& b, std::uint16_t v) { base::ByteWriter(b).u16(v); }
void P32(QByteArray& b, std::uint32_t v) { base::ByteWriter(b).u32(v); }

using Items = std::vector<std::pair<QRect, QString>>;

// A tracker data block laid out from its header table: one untiled picture, variable items.
QByteArray HandBlock(const QImage& image, const Items& items, bool horizontal = false)
{
    // The header fields add up to 27 bytes: four 32-bit numbers, one byte and five 16-bit numbers.
    // The total size counts the header itself, then the picture and the items. The picture and the
    // records are built first because their sizes go into the header.
    const QByteArray picture = Dex(image);
    QByteArray records;
    for (const auto& [r, text] : items) {
        // The right and bottom edges are stored as the first pixel outside. QRect::right() gives
        // the last pixel inside, hence the + 1: the desk at 10, 10 with size 80 x 40 is stored as
        // 10, 10, 90, 50.
        for (int v : {r.left(), r.top(), r.right() + 1, r.bottom() + 1})
            P32(records, std::uint32_t(v));
        // The size is in bytes and includes a closing 16-bit NUL: desk gives 4 * 2 + 2 = 10. An
        // empty text is stored as size 0 with no NUL after it, so the size and the bytes that
        // follow stay in step.
        P16(records, std::uint16_t(text.isEmpty() ? 0 : text.size() * 2 + 2));
        for (QChar c : text)
            P16(records, c.unicode());
        if (!text.isEmpty())
            P16(records, 0);
    }
    QByteArray b;
    // The model refuses a block whose first byte differs from this number's, which the test of
    // damaged records uses.
    P32(b, 0x00EDCFEC);
    P32(b, std::uint32_t(27 + picture.size() + records.size()));
    P32(b, std::uint32_t(picture.size()));
    P32(b, 0);
    b.append(char(horizontal ? 1 : 0));
    P16(b, std::uint16_t(items.size()));
    P16(b, 1);
    P16(b, 0);
    P16(b, 0);
    P16(b, 1);
    return b + picture + records;
}

// The window starts at y 200, below the 150 visible pixels of the tracker that AddClassroom makes.
// It can therefore be reached only by scrolling, while desk and board are in view from the start.
const Items kClassroom = {{QRect(10, 10, 80, 40), QStringLiteral("desk")},
                          {QRect(100, 10, 90, 40), QStringLiteral("board")},
                          {QRect(10, 200, 80, 40), QStringLiteral("window")}};

// The tracker's record as a scene file holds it: image id -1, kind 34, no macros, the
// property text, then the 32-bit size of the data block and the block.
QByteArray TrackerRecord(const QByteArray& text, const QByteArray& block, std::uint32_t storedSize)
{
    // The stored size is a parameter of its own, apart from the block, so that a test can write a
    // size that does not match the bytes.
    QByteArray out = test::KindRecord(kTrackerKindCode, text);
    P32(out, storedSize);
    return out + block;
}

// Every test runs in a fresh scene fixture with designing switched off. Trackers made by
// AddClassroom belong to the scene; the tests hold plain pointers to them.
class TrackerTest : public test::InteractiveStage {
protected:
    void SetUp() override { scene().SetDesigning(false); }

    // A tracker 200 x 150 at the scene's corner with the classroom (200 x 400, vertical).
    TDGObjTracker* AddClassroom()
    {
        auto object = std::make_unique<TDGObjTracker>();
        // Scripts and lookups in the tests reach the tracker by this name, as in "Bury Map" or
        // ObjectOfName.
        object->FName = QStringLiteral("Map");
        object->FWidth = 200;
        object->FHeight = 150;
        object->UpdateLocalRect();
        TDGObjTracker* tracker = Add(std::move(object));
        tracker->SizeChanged();
        // This is an EXPECT because GoogleTest's ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(tracker->SetDataBuffer(HandBlock(Classroom(200, 400), kClassroom)));
        return tracker;
    }
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene().ReadAnObject(reader, kRecordVersion);
    }
    void Tap(float x, float y) { Press(x, y, x, y); }
    void Press(float x, float y, float upX, float upY)
    {
        scene().MouseDown(x, y);
        TMouseGestureInfo info;
        // The gesture counts as a tap only if the pointer goes up exactly where it went down. A
        // press that ends elsewhere arrives as a plain release.
        info.JustTapped = x == upX && y == upY;
        scene().MouseUp(info, upX, upY);
    }
};

// ---- the stored record ----

TEST_F(TrackerTest, HandLaidRecordReadsItsBlockAndStandsAfterIt)
{
    const QByteArray block = HandBlock(Classroom(200, 400), kClassroom);
    const QByteArray text("Name:Map\rX:0\rY:0\rWidth:200\rHeight:150\rColor:$0000FF00\rFrameRegion:1\r");
    QByteArray bytes = TrackerRecord(text, block, std::uint32_t(block.size()));
    // One byte stands behind the record. It must be the only one left in the reader, which shows
    // that the block was consumed to its end and no further.
    bytes.append("\x7E", 1); // what follows the record
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kRecordVersion);
    auto* tracker = dynamic_cast<TDGObjTracker*>(object.get());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(reader.remaining(), 1u);
    EXPECT_EQ(*reader.current(), 0x7E);
    EXPECT_EQ(tracker->FDataSize, std::uint32_t(block.size()));
    // The position is counted from the start of the bytes: take the whole length, less the one
    // extra byte, less the block.
    EXPECT_EQ(tracker->FDataPosition, std::int64_t(bytes.size() - 1 - block.size()));
    EXPECT_EQ(tracker->ItemCount(), 3);
    EXPECT_EQ(tracker->GetItem(1)->Text, QStringLiteral("board"));
    EXPECT_EQ(tracker->DataWidth(), 200);
    EXPECT_EQ(tracker->DataHeight(), 400);
    EXPECT_EQ(tracker->HotColor(), base::TColor(65280));
    EXPECT_TRUE(tracker->UseFrameRegion());
    EXPECT_EQ(tracker->HotType(), TTrackerRegionType::hrFrame);
    EXPECT_EQ(tracker->FStyle, kTrackerKindCode);
}

TEST_F(TrackerTest, StoredSizesThatDoNotFitMakeTheRecordDamaged)
{
    const QByteArray block = HandBlock(Classroom(40, 40), {{QRect(0, 0, 10, 10), QStringLiteral("pen")}});
    const QByteArray text("Name:Map\rWidth:40\rHeight:40\r");
    // One byte more than there is must already fail. The two large sizes have the top bit set and
    // would turn negative as signed 32-bit numbers, so a check done with signed values could let
    // them pass.
    const struct {
        std::uint32_t size;
        bool reads;
        int items;
    } cases[] = {
        {std::uint32_t(block.size()), true, 1},
        {0, true, 0}, // nothing loaded, the block's bytes then follow as the next record
        {std::uint32_t(block.size()) + 1, false, 0},
        {0x80000000u, false, 0},
        {0xFFFFFFFFu, false, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TDGObjBase> object = Read(TrackerRecord(text, block, c.size));
        EXPECT_EQ(object != nullptr, c.reads) << c.size;
        // A refused record gives a null pointer, and dynamic_cast passes null on, so the item
        // count is checked only for records that were read.
        if (auto* tracker = dynamic_cast<TDGObjTracker*>(object.get())) {
            EXPECT_EQ(tracker->ItemCount(), c.items) << c.size;
        }
    }
    // A block the model refuses is still skipped whole: the tracker stays empty.
    QByteArray damaged = block;
    damaged[0] = 'X';
    std::unique_ptr<TDGObjBase> object = Read(TrackerRecord(text, damaged, std::uint32_t(damaged.size())));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TDGObjTracker*>(object.get())->ItemCount(), 0);

    test::ExpectTruncationsRefused(scene(), TrackerRecord(text, block, std::uint32_t(block.size())));
}

TEST_F(TrackerTest, GarbledRecordsAreRefusedOrRead)
{
    const QByteArray block = HandBlock(Classroom(48, 48), {{QRect(0, 0, 20, 20), QStringLiteral("book")},
                                                           {QRect(20, 20, 20, 20), QStringLiteral("bag")}});
    const QByteArray record = TrackerRecord("Name:Map\rWidth:48\rHeight:48\rColor:$000000FF\r", block,
                                            std::uint32_t(block.size()));
    // The seed is fixed, so a failing round comes back when the same build runs again.
    std::mt19937 random(34);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = record;
        // A round cuts the record short by at least one byte, adds up to 63 equal bytes at its
        // end, or overwrites four bytes at random places, which may coincide.
        switch (random() % 3) {
        case 0: bytes.truncate(qsizetype(random() % unsigned(bytes.size()))); break;
        case 1: bytes.append(QByteArray(int(random() % 64), char(random() & 0xFF))); break;
        default:
            for (int n = 0; n < 4; ++n)
                bytes[qsizetype(random() % unsigned(bytes.size()))] = char(random() & 0xFF);
        }
        std::unique_ptr<TDGObjBase> object = Read(bytes);
        if (auto* tracker = dynamic_cast<TDGObjTracker*>(object.get())) {
            // The record holds two items. Damage may lose some of them, but a reader that reports
            // more has made up items from bytes that are not there.
            EXPECT_LE(tracker->ItemCount(), 2);
        }
    }
}

TEST_F(TrackerTest, WrittenRecordReadsBackUnchanged)
{
    TDGObjTracker* tracker = AddClassroom();
    tracker->SetPropText(QStringLiteral("Color"), QStringLiteral("$00FF0000"));
    tracker->SetUseFrameRegion(true);
    QByteArray written;
    ASSERT_TRUE(tracker->Write(written));
    std::unique_ptr<TDGObjBase> object = Read(written);
    auto* again = dynamic_cast<TDGObjTracker*>(object.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), tracker->GetPropsText());
    // The property text does not contain the block, so the data is compared separately, byte for
    // byte.
    EXPECT_EQ(again->GetDataBuffer(), tracker->GetDataBuffer());
    EXPECT_EQ(again->ItemCount(), 3);

    // Without a picture only the size 0 follows the record.
    TDGObjTracker empty;
    QByteArray bare;
    ASSERT_TRUE(empty.Write(bare));
    EXPECT_EQ(bare.right(4), QByteArray(4, '\0'));
}

// ---- picture memory ----

TEST_F(TrackerTest, HiddenTrackerGivesUpItsPicturesYetSavesCopiesAndHandsOutItsExercise)
{
    TDGObjTracker* tracker = AddClassroom();
    const QByteArray before = tracker->GetDataBuffer();
    ASSERT_FALSE(before.isEmpty());
    Play();
    // The tracker is hidden after play has started. The ASSERT matters because the checks below
    // prove something only if the pictures are really gone at this point.
    tracker->SetEnabled(false);
    ASSERT_TRUE(tracker->ImagesReleased());
    EXPECT_FALSE(tracker->Tracker()->HasPicture());

    // Saved while hidden: the exercise is all there.
    QByteArray written;
    ASSERT_TRUE(tracker->Write(written));
    std::unique_ptr<TDGObjBase> read = Read(written);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<TDGObjTracker*>(read.get())->GetDataBuffer(), before);
    // Copied while hidden.
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kTrackerKindCode)->copyFactory(*tracker);
    EXPECT_EQ(static_cast<TDGObjTracker*>(copy.get())->GetDataBuffer(), before);
    // "Data" while hidden.
    double number = 0;
    QString text;
    TDGObjBase* none = nullptr;
    // The property gives the number of a data object held by the scene's object manager, not the
    // bytes themselves. The bytes are then fetched by that number.
    tracker->GetValue(pcData, number, text, none);
    const TDGData* data = scene().ObjectManager().GetData(int(number));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Bytes(), before);
    // The pictures stay given up through all of that, and come back when shown.
    EXPECT_FALSE(tracker->Tracker()->HasPicture());
    tracker->SetEnabled(true);
    EXPECT_TRUE(tracker->Tracker()->HasPicture());
    EXPECT_FALSE(tracker->ImagesReleased());
    EXPECT_EQ(tracker->GetDataBuffer(), before);
}

TEST_F(TrackerTest, SceneSavedWithAHiddenTrackerLoadsItsExerciseAgain)
{
    TDGObjTracker* tracker = AddClassroom();
    const QByteArray before = tracker->GetDataBuffer();
    // The tracker is hidden before play starts, then shown and hidden again during play, so it
    // goes through both orders before it is saved.
    tracker->SetEnabled(false);
    Play();
    tracker->SetEnabled(true);
    tracker->SetEnabled(false);
    ASSERT_TRUE(tracker->ImagesReleased());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("classroom.scn"));
    ASSERT_TRUE(scene().SaveToFile(name));
    // The same scene is loaded over itself. The tracker is looked up by name afterwards, and the
    // pointer from before the load is not used again.
    ASSERT_TRUE(scene().LoadFromFile(name));
    auto* again = dynamic_cast<TDGObjTracker*>(scene().ObjectOfName(u"Map"));
    ASSERT_NE(again, nullptr);
    // Read hidden, so given up at once; shown after play starts (however often it started).
    EXPECT_TRUE(again->ImagesReleased());
    // Starting play twice must not lose what is needed to bring the pictures back.
    again->BeforePlay();
    again->BeforePlay();
    again->SetEnabled(true);
    EXPECT_TRUE(again->Tracker()->HasPicture());
    EXPECT_EQ(again->GetDataBuffer(), before);
}

TEST_F(TrackerTest, PicturesWithoutAKeptSourceStayWhileHidden)
{
    Play();
    TDGObjTracker* tracker = AddClassroom();
    // The new picture did not come from the block loaded before. Bringing that block back would
    // show the old picture of height 400, so the tracker must hold on to what it has.
    tracker->SetImage(Classroom(200, 600));
    tracker->SetEnabled(false);
    EXPECT_FALSE(tracker->ImagesReleased());
    EXPECT_TRUE(tracker->Tracker()->HasPicture());
    EXPECT_EQ(tracker->DataHeight(), 600);

    // A copy keeps its own bytes: hidden and shown, it has what the source had.
    std::unique_ptr<TDGObjBase> made = Kinds().find(kTrackerKindCode)->copyFactory(*tracker);
    auto* copy = static_cast<TDGObjTracker*>(made.get());
    copy->SetParentScene(&scene());
    // The source was hidden when it was copied, so the copy is switched on first to give it a full
    // round of shown, hidden and shown. Height 600 at the end proves that the replaced picture
    // came back and not the classroom of 400.
    copy->SetEnabled(true);
    copy->SetEnabled(false);
    copy->SetEnabled(true);
    EXPECT_TRUE(copy->Tracker()->HasPicture());
    EXPECT_EQ(copy->DataHeight(), 600);
    EXPECT_EQ(copy->ItemCount(), 3);
}

// ---- input ----

TEST_F(TrackerTest, OnHotrackRunsForPressAndReleaseOnTheSameItemOnly)
{
    const struct {
        QPointF down, up;
        bool tracking;
        const char* log;
    } cases[] = {
        {{40, 30}, {40, 30}, true, "desk"},
        {{150, 30}, {150, 30}, true, "board"},
        {{40, 30}, {150, 30}, true, ""},   // released on another item
        {{40, 30}, {40, 100}, true, ""},   // released on no item
        {{40, 100}, {40, 100}, true, ""},  // pressed on no item
        {{40, 30}, {40, 30}, false, ""},   // tracking off
    };
    TDGObjTracker* tracker = AddClassroom();
    On(*tracker, ecUser, QStringLiteral("Log $DataText"));
    Play();
    for (const auto& c : cases) {
        tracker->SetEnableTracking(c.tracking);
        // One tracker serves all rows, so the log is emptied before each press, and the tracking
        // switch is set anew for each row.
        stage.log.clear();
        Press(float(c.down.x()), float(c.down.y()), float(c.up.x()), float(c.up.y()));
        EXPECT_EQ(Log(), QString::fromLatin1(c.log)) << c.down.x() << " " << c.up.x();
    }
}

TEST_F(TrackerTest, PointerLightsTheItemUnderItUnlessTrackingIsOff)
{
    TDGObjTracker* tracker = AddClassroom();
    Play();
    // The return value tells whether the pointer is on an item. Moving to an empty place, or
    // outside the tracker, must also take away the light of the item before.
    EXPECT_TRUE(tracker->MouseMove(150, 30));
    EXPECT_EQ(tracker->SelText(), QStringLiteral("board"));
    EXPECT_FALSE(tracker->MouseMove(150, 100));
    EXPECT_EQ(tracker->SelText(), QString());
    tracker->MouseMove(40, 30);
    EXPECT_FALSE(tracker->MouseMove(400, 30)); // outside
    EXPECT_EQ(tracker->SelText(), QString());
    tracker->SetEnableTracking(false);
    EXPECT_FALSE(tracker->MouseMove(40, 30));
    EXPECT_EQ(tracker->SelText(), QString());
}

TEST_F(TrackerTest, MacroThatLoadsNewDataLeavesTheHostTheTappedItem)
{
    TDGObjTracker* tracker = AddClassroom();
    const int handle = scene().ObjectManager().AddDataFromBuffer(
        HandBlock(Classroom(200, 300), {{QRect(0, 0, 50, 50), QStringLiteral("chair")}}));
    // The number of the new data is pasted into the macro text, so the tap itself replaces the
    // items while it is still being handled. The host must nevertheless get the text and region of
    // the board, which the tracker no longer has afterwards.
    On(*tracker, ecUser, QStringLiteral("Set Map.Data %1").arg(handle));
    QString hostText;
    QRect hostRegion;
    tracker->SetOnHottrack([&](TDGObjTracker&, const QRect& rect, const QString& text) {
        hostRegion = rect;
        hostText = text;
    });
    Play();
    Tap(150, 30);
    EXPECT_EQ(hostText, QStringLiteral("board"));
    EXPECT_EQ(hostRegion, QRect(100, 10, 90, 40));
    ASSERT_EQ(tracker->ItemCount(), 1);
    EXPECT_EQ(tracker->GetItem(0)->Text, QStringLiteral("chair"));
    // The pressed item belonged to the old data. A pointer kept to it would be left dangling for
    // the next release.
    EXPECT_EQ(tracker->Tracker()->MouseDownItem, nullptr);
    // A later release finds no item of before.
    Tap(20, 20);
    EXPECT_EQ(hostText, QStringLiteral("chair"));
}

TEST_F(TrackerTest, MacroThatFreesTheTrackerEndsTheTap)
{
    TDGObjTracker* tracker = AddClassroom();
    On(*tracker, ecUser, QStringLiteral("Bury Map"));
    QString hostText;
    tracker->SetOnHottrack([&](TDGObjTracker&, const QRect&, const QString& text) { hostText = text; });
    Play();
    // The tracker pointer is not used after this tap, because the macro has the object removed.
    // The host's text is kept in a local variable and can still be read.
    Tap(40, 30);
    Frames(2);
    EXPECT_EQ(hostText, QStringLiteral("desk"));
    EXPECT_EQ(scene().ObjectOfName(u"Map"), nullptr);
}

TEST_F(TrackerTest, WheelAndScrollMoveTheOrigin)
{
    TDGObjTracker* tracker = AddClassroom();
    Play();
    // One wheel step moves the origin by 12, and a negative amount scrolls forward. An amount of 0
    // counts as forward too: 12 becomes 24. The positive step goes back to 12.
    EXPECT_TRUE(tracker->MouseWheel(-120, 50, 50));
    EXPECT_EQ(tracker->Tracker()->Org(), 12);
    EXPECT_TRUE(tracker->MouseWheel(0, 50, 50));
    EXPECT_EQ(tracker->Tracker()->Org(), 24);
    EXPECT_TRUE(tracker->MouseWheel(120, 50, 50));
    EXPECT_EQ(tracker->Tracker()->Org(), 12);
    // The point is to the right of the 200 pixel wide tracker, so the wheel is not taken and the
    // origin stays at 12. VScroll then adds to it: 12 + 100 = 112.
    EXPECT_FALSE(tracker->MouseWheel(120, 500, 50));
    tracker->VScroll(100);
    EXPECT_EQ(tracker->Tracker()->Org(), 112);
    tracker->SetValue(pcPosition, 40, {}, nullptr);
    double number = 0;
    QString text;
    TDGObjBase* none = nullptr;
    tracker->GetValue(pcPosition, number, text, none);
    EXPECT_EQ(number, 40);
}

// ---- selection and sentences ----

TEST_F(TrackerTest, SelDataSelectsTheItemOfThatTextAndScrollsToIt)
{
    TDGObjTracker* tracker = AddClassroom();
    // Cleared first, so that finding it set afterwards shows that the selection itself asked for a
    // new drawing.
    scene().NeedDrawNow = false;
    tracker->SetValue(pcSelData, 0, QStringLiteral("WINDOW"), nullptr);
    EXPECT_EQ(tracker->SelText(), QStringLiteral("window"));
    EXPECT_TRUE(scene().NeedDrawNow);
    // The window lies from y 200 to 239, outside the 150 pixels shown at origin 0, so selecting it
    // has to scroll. The search ignores case, and a text that no item has clears the selection.
    EXPECT_GT(tracker->Tracker()->Org(), 0);
    tracker->SetValue(pcSelData, 0, QStringLiteral("ruler"), nullptr);
    EXPECT_EQ(tracker->Tracker()->SelItem(), nullptr);
}

TEST_F(TrackerTest, SoundPositionFollowsTheSentencesOncePerChange)
{
    // This tracker only knows the scene as its parent and is not added to it, so the test owns it
    // and frees it at the end.
    auto tracker = std::make_unique<TDGObjTracker>();
    tracker->FWidth = 200;
    tracker->FHeight = 150;
    tracker->SetParentScene(&scene());
    // "I am a student." 1.0-2.0 s, "This is my classroom." 3.0-4.0 s.
    ASSERT_TRUE(tracker->SetDataBuffer(HandBlock(Classroom(200, 400), {{QRect(0, 0, 100, 40), QStringLiteral("0:1000-2000")},
                                                                       {QRect(0, 60, 100, 40), QStringLiteral("0:3000-4000")}})));
    // The items were stored with short times, 0:1000-2000. The tracker gives them back padded to
    // seven digits, so the expected texts differ from those in the block.
    const QString first = QStringLiteral("0:0001000-0002000");
    const QString second = QStringLiteral("0:0003000-0004000");
    const struct {
        double position;
        QString selected;
    } steps[] = {
        {1500, first}, {2500, first}, {3500, second}, {-1, QString()},
        {3600, QString()}, // the sentence followed before is not taken again
        {1200, first},
    };
    for (const auto& s : steps) {
        tracker->SetValue(pcSoundPos, s.position, {}, nullptr);
        EXPECT_EQ(tracker->SelText(), s.selected) << s.position;
    }
}

// ---- properties, copies, layout ----

TEST_F(TrackerTest, FrameRegionSetsTheHotTypeOnlyWhenItChanges)
{
    TDGObjTracker tracker;
    EXPECT_EQ(tracker.HotType(), TTrackerRegionType::hrBar);
    EXPECT_TRUE(tracker.ShowHotRegion());
    // hrFill belongs to neither value of FrameRegion, so it shows whether the property was really
    // applied. Writing the 0 it already has leaves hrFill alone. Going to 1 and back to 0 ends at
    // hrBar, and the hand-set type is not restored.
    tracker.SetHotType(TTrackerRegionType::hrFill);
    tracker.SetPropText(QStringLiteral("FrameRegion"), QStringLiteral("0"));
    EXPECT_EQ(tracker.HotType(), TTrackerRegionType::hrFill); // the stored value: nothing changes
    tracker.SetPropText(QStringLiteral("FrameRegion"), QStringLiteral("1"));
    EXPECT_EQ(tracker.HotType(), TTrackerRegionType::hrFrame);
    tracker.SetValue(pcFrameRegion, 0, {}, nullptr);
    EXPECT_EQ(tracker.HotType(), TTrackerRegionType::hrBar);
    EXPECT_TRUE(tracker.GetPropsText().endsWith(QStringLiteral("Color:$000000FF\rFrameRegion:0\r")));
}

TEST_F(TrackerTest, CopyHasTheItemsAndPictureWithDefaultHotColourAndTracking)
{
    TDGObjTracker* tracker = AddClassroom();
    // All three settings are moved away from their defaults, so the checks can tell what is copied
    // from what is not: the frame region goes along, while the hot colour returns to 255 and
    // tracking to on.
    tracker->SetHotColor(0x00FF00);
    tracker->SetEnableTracking(false);
    tracker->SetUseFrameRegion(true);
    std::unique_ptr<TDGObjBase> made = Kinds().find(kTrackerKindCode)->copyFactory(*tracker);
    auto* copy = dynamic_cast<TDGObjTracker*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDataBuffer(), tracker->GetDataBuffer());
    EXPECT_EQ(copy->HotColor(), base::TColor(255));
    EXPECT_TRUE(copy->EnableTracking());
    EXPECT_TRUE(copy->UseFrameRegion());
    EXPECT_EQ(copy->HotType(), TTrackerRegionType::hrFrame);
    EXPECT_EQ(copy->macroUserName, QStringLiteral("OnHotrack"));
}

TEST_F(TrackerTest, HorizontalTrackerTakesThePictureHeightAndLaysItsBarUnderIt)
{
    auto bar = std::make_unique<TDGObjScrollbar>();
    bar->FName = QStringLiteral("Bar");
    bar->FWidth = 16;
    bar->FHeight = 100;
    // The scroll bar starts out upright, 16 wide and 100 high, so the test can see it being
    // turned.
    bar->FOrient = 1;
    TDGObjScrollbar* scrollbar = Add(std::move(bar));
    auto object = std::make_unique<TDGObjTracker>();
    object->FName = QStringLiteral("Strip");
    object->Fx = 10;
    object->Fy = 20;
    object->FWidth = 400;
    object->FHeight = 100;
    // The tracker finds its scroll bar by name. Both are in the scene before play starts, and the
    // data comes after that.
    object->SetPropText(QStringLiteral("Scrollbar"), QStringLiteral("Bar"));
    TDGObjTracker* tracker = Add(std::move(object));
    Play();
    ASSERT_TRUE(tracker->SetDataBuffer(HandBlock(Classroom(1200, 300), kClassroom, true)));
    // The picture is 300 high, so the tracker grows from 100 to 300 and keeps its width of 400.
    // The bar is put at the tracker's left edge and right below it, at 20 + 300 = 320, as wide as
    // the tracker. Its thickness of 16, its width before, becomes its height.
    EXPECT_EQ(tracker->FHeight, 300);
    EXPECT_EQ(tracker->FWidth, 400);
    EXPECT_EQ(scrollbar->Fx, 10);
    EXPECT_EQ(scrollbar->Fy, 320);
    EXPECT_EQ(scrollbar->FWidth, 400);
    EXPECT_EQ(scrollbar->FHeight, 16);
    EXPECT_EQ(scrollbar->FOrient, 0);
}

TEST_F(TrackerTest, ScriptsEnableItemsAndReplaceThePicture)
{
    TDGObjTracker* tracker = AddClassroom();
    // The item is found by its text without regard to case, and only that item is switched off.
    scene().executeEnableItem(tracker, QStringLiteral("BOARD"), false);
    EXPECT_FALSE(tracker->GetItem(1)->Enabled);
    EXPECT_TRUE(tracker->GetItem(0)->Enabled);
    // The cast starts from the common base class on purpose: the picture interface must be
    // reachable from an object whose exact type is not known. A new picture leaves the three items
    // in place.
    auto* picture = dynamic_cast<TTrackerPictureKind*>(static_cast<TDGObjBase*>(tracker));
    ASSERT_NE(picture, nullptr);
    picture->SetTrackerPicture(Classroom(200, 800));
    EXPECT_EQ(tracker->DataHeight(), 800);
    EXPECT_EQ(tracker->ItemCount(), 3);
}

TEST_F(TrackerTest, MemoFieldsLoadTheExerciseOfTheirRecord)
{
    // Declared first and so destroyed last: the table that holds the database file is gone before
    // the folder is removed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto structure = std::make_unique<database::TODFStructure>();
    ASSERT_TRUE(structure->Add(database::ftString, QStringLiteral("Title"), 30));
    ASSERT_TRUE(structure->Add(database::ftMemo, QStringLiteral("Map")));
    structure->UpdatePosition();
    auto file = std::make_unique<database::TODFFile>(folder.filePath(QStringLiteral("maps.odf")), std::move(structure));
    ASSERT_EQ(file->odfState, 0);
    const QByteArray classroom = HandBlock(Classroom(200, 400), kClassroom);
    const QByteArray kitchen =
        HandBlock(Classroom(200, 300), {{QRect(0, 0, 60, 40), QStringLiteral("cup")}, {QRect(80, 0, 60, 40), QStringLiteral("spoon")}});
    ASSERT_TRUE(file->AppendBlank());
    file->setFs(QStringLiteral("Title"), "In the classroom");
    ASSERT_EQ(file->SaveToMemo(QStringLiteral("Map"), classroom, database::mkData), 0);
    ASSERT_TRUE(file->AppendBlank());
    file->setFs(QStringLiteral("Title"), "In the kitchen");
    ASSERT_EQ(file->SaveToMemo(QStringLiteral("Map"), kitchen, database::mkData), 0);
    ASSERT_TRUE(file->AppendBlank()); // no exercise yet
    // All records are written out before the file is handed to the table, which takes it over.
    ASSERT_TRUE(file->Flush());
    database::TODFObj table;
    table.SetODF(std::move(file));
    ASSERT_TRUE(table.Active());

    TDGObjTracker* tracker = AddClassroom();
    Play();
    const struct {
        std::uint32_t record;
        bool loaded;
        int items;
    } cases[] = {{2, true, 2}, {3, false, 2}, {4, false, 2}, {0, false, 2}, {1, true, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(tracker->LoadFromODFMemo(&table, QStringLiteral("Map"), c.record), c.loaded) << c.record;
        EXPECT_EQ(tracker->ItemCount(), c.items) << c.record;
    }
    // Loaded from a memo, the exercise is given up and brought back like one of the scene file.
    const QByteArray before = tracker->GetDataBuffer();
    tracker->SetEnabled(false);
    EXPECT_TRUE(tracker->ImagesReleased());
    tracker->SetEnabled(true);
    EXPECT_TRUE(tracker->Tracker()->HasPicture());
    EXPECT_EQ(tracker->GetDataBuffer(), before);
    EXPECT_EQ(tracker->DataHeight(), 400);
    // Without a table the call just reports failure.
    EXPECT_EQ(tracker->LoadFromODFMemo(nullptr, QStringLiteral("Map"), 1), false);
}

TEST_F(TrackerTest, DrawnInAScene)
{
    TDGObjTracker* tracker = AddClassroom();
    Play();
    // The pointer is put on the board first, so the tracker is drawn with an item lit.
    tracker->MouseMove(150, 30);
    tracker->RefreshContent();
    QImage surface(220, 170, QImage::Format_ARGB32_Premultiplied);
    surface.fill(0xFF203040u);
    auto drawing = base::TDGDibContext::CreateFrom(&surface);
    drawing->BeginScene();
    tracker->Draw(*drawing);
    drawing->EndScene();
    lumora::test::SaveTestOutput(surface, QStringLiteral("tracker_object"));
    // The picture shows where the tracker lies.
    EXPECT_NE(surface.pixel(60, 120), 0xFF203040u);
    // The surface is 20 pixels larger than the tracker each way. This point lies beyond 200 x 150
    // and must keep the background, so nothing was drawn outside the tracker there.
    EXPECT_EQ(surface.pixel(210, 160), 0xFF203040u);
}

} // namespace
} // namespace lumora::scene
