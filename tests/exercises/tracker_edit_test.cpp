// The tracker's fill-in form (extended item texts, answer checks, the answer edit over a
// tapped item), its sound ids and sentences, and its table, archive, pack and file loads.

#include "exercises/tracker.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "database/odf_file.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "platform/ui/scroll_bar.h"
#include "support/byte_mutator.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace lumora::exercises {
namespace {

QImage Sheet(int w, int h)
{
    // The lines every 50 pixels only give the saved pictures something to recognise.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 252, 240));
    QPainter p(&image);
    p.setPen(QColor(180, 160, 120));
    for (int y = 0; y < h; y += 50)
        p.drawLine(0, y, w, y);
    return image;
}

// A block with a picture and the given item texts, one 40-unit row each, written by the model.
QByteArray Block(const QStringList& texts, int w = 300, int h = 400, bool horizontal = false)
{
    // This model keeps UseExtentText at its default, so the texts go into the block unsplit, and
    // the model that loads it decides whether to parse them.
    TTrackerModel m(QRectF(0, 0, w, h));
    if (horizontal)
        m.SetScrollOrient(TTrackerOrientation::dtoHorizontal);
    m.SetImage(Sheet(w, h));
    // Rows start 50 apart and are 30 high: the third item begins at y = 110.
    for (int i = 0; i < texts.size(); ++i)
        m.AddItem(QRect(10, 10 + 50 * i, 200, 30), texts[i]);
    return m.GetDataBuffer(100);
}

TEST(TrackerEdit, ExtendedItemTexts)
{
    // With two "#" the parts are leading text, text and extent; with one they are text and extent.
    // The character before "=" or "|" is dropped whatever it is, which is why "cat=kitten|" loses
    // its "t". Answers are kept as a list in which each one ends with a backslash. After "|", a
    // digit sets the alignment and a second "|" makes the item not editable.
    const struct {
        const char16_t* stored;
        const char16_t* text;
        const char16_t* leading;
        const char16_t* extent;
        const char16_t* answers;
        int alignment;
        bool editable;
    } cases[] = {
        {u"We#go#to school =went|", u"go", u"We ", u"to school", u"went\\", 0, true},
        {u"cat =kitten|", u"cat", u"", u"", u"kitten\\", 0, true},
        {u"cat=kitten|", u"ca", u"", u"", u"kitten\\", 0, true}, // one short: authors write a blank
        {u"x ||", u"x", u"", u"", u"", 0, false},
        {u"x |2", u"x", u"", u"", u"", 2, true},
        {u"=a|", u"", u"", u"", u"a\\", 0, true},
        {u"|=a", u"", u"", u"", u"a\\", 0, true},
        {u"a#b", u"a", u"", u"b", u"", 0, true},
        {u"plain", u"plain", u"", u"", u"", 0, true},
        {u"", u"", u"", u"", u"", 0, true},
    };
    for (const auto& c : cases) {
        TTrackerItem item;
        // Must be set before SetText, which does the splitting; the plain item at the end shows
        // what happens without it.
        item.UseExtentText = true;
        item.SetText(QString::fromUtf16(c.stored));
        const QString stored = QString::fromUtf16(c.stored);
        EXPECT_EQ(item.Text, QString::fromUtf16(c.text)) << stored.toStdString();
        EXPECT_EQ(item.LeadingText, QString::fromUtf16(c.leading)) << stored.toStdString();
        EXPECT_EQ(item.ExtentText, QString::fromUtf16(c.extent)) << stored.toStdString();
        EXPECT_EQ(item.Answers, QString::fromUtf16(c.answers)) << stored.toStdString();
        EXPECT_EQ(item.Alignment, c.alignment) << stored.toStdString();
        EXPECT_EQ(item.Editable, c.editable) << stored.toStdString();
    }
    TTrackerItem plain;
    plain.SetText(u"cat =kitten|"_qs);
    EXPECT_EQ(plain.Text, "cat =kitten|") << "without the extended form the text stays whole";
}

TEST(TrackerEdit, AnswerCheck)
{
    // Typed text passes if it equals one whole answer or the item's own text, ignoring case and
    // surplus blanks. A plain search in the stored list "gone\went\" would wrongly accept "ent"
    // and "gone\went", so both are here as refusals. Blank input never passes.
    const struct {
        const char16_t* stored;
        const char16_t* typed;
        bool right;
    } cases[] = {
        {u"go =went|", u"went", true},  {u"go =went|", u"ent", false}, // a piece of an answer is no answer
        {u"go =went|", u"", false},     {u"go =went|", u"   ", false},
        {u"go =went|", u"Went", true},  {u"go =Went|", u"went", true},
        {u"go =went|", u"GO", true},    {u"go to =x|", u"go  to", true},
        {u"go =went|", u"go ", true},   {u"go =gone\\went|", u"went", true},
        {u"go =gone\\went|", u"gone\\went", false},
    };
    for (const auto& c : cases) {
        TTrackerItem item;
        item.UseExtentText = true;
        item.SetText(QString::fromUtf16(c.stored));
        EXPECT_EQ(item.Check(QString::fromUtf16(c.typed)), c.right)
            << QString::fromUtf16(c.stored).toStdString() << " / " << QString::fromUtf16(c.typed).toStdString();
        // Check also has a side effect: a right answer turns ShowText on, and a wrong one leaves
        // it off.
        EXPECT_EQ(item.ShowText, c.right);
    }
}

TEST(TrackerEdit, SoundIdsAndSentences)
{
    const QByteArray block = Block({u"12:fish"_qs, u"bird"_qs, u"x:cat"_qs});
    TTrackerModel m(QRectF(0, 0, 300, 400));
    ASSERT_TRUE(m.SetDataBuffer(block));
    EXPECT_EQ(m.GetItem(0)->SoundID, 12);
    EXPECT_EQ(m.GetItem(1)->SoundID, 0);
    EXPECT_EQ(m.GetItem(2)->SoundID, 0) << "no number before the colon";
    // The same bytes go through the other entry point, and the id of 12 read before must not
    // survive in the reloaded item.
    ASSERT_TRUE(m.LoadFromStream(block));
    EXPECT_EQ(m.GetItem(0)->SoundID, 0) << "the archive form reads no sound ids";

    // Four items give two sentences: the equal pair shares one, the unreadable range gives none,
    // and 500-900 adds the other.
    ASSERT_TRUE(m.SetDataBuffer(Block({u"0:1200-3400"_qs, u"0:1200-3400"_qs, u"0:12a-3"_qs, u"5:500-900"_qs})));
    const std::unique_ptr<controls::TSentenceList> list = m.BuildSentences();
    ASSERT_EQ(list->Count(), 2);
    // Sentences are ordered by start, not by item: the range from the last item comes first. Its
    // content begins with "0:" although the item said "5:", and both numbers are padded to seven
    // digits.
    EXPECT_EQ(list->Items(0)->WaveStart, 500u);
    EXPECT_EQ(list->Items(0)->Content, "0:0000500-0000900");
    EXPECT_EQ(list->Items(1)->WaveStart, 1200u);
    EXPECT_EQ(list->Items(1)->WaveEnd, 3400u);
    EXPECT_EQ(list->Items(1)->Content, "0:0001200-0003400");
    // BuildSentences rewrites the item texts into the same padded form, so a sentence's content
    // can be matched to its region afterwards.
    EXPECT_EQ(m.GetItem(0)->Text, "0:0001200-0003400");
    EXPECT_EQ(m.GetItem(1)->Text, "0:0001200-0003400");
    EXPECT_EQ(m.GetItem(2)->Text, "0:12a-3") << "a range that does not parse stays as it was";
    m.SetSelText(list->Items(1)->Content);
    // Items 0 and 1 now carry the same text; the later one ends up selected.
    EXPECT_EQ(m.SelItem(), m.GetItem(1)) << "the sentence's content lights its region";
}

TEST(TrackerEdit, AnswerEditOverATappedItem)
{
    ui::TForm form;
    form.SetClientSize(320, 400);
    auto* control = new TTrackerControl(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 320, 400);
    TTrackerModel& m = control->Tracker();
    // Has to be on before the block is loaded, because the load splits the item texts; otherwise
    // item 0 would keep its whole stored text instead of "go".
    m.UseExtentText = true;
    ASSERT_TRUE(control->SetDataBuffer(Block({u"Yesterday we#go#to school =went|"_qs, u"She#is#a teacher"_qs,
                                              u"title ||"_qs})));
    EXPECT_EQ(m.GetItem(0)->Text, "go");
    // The "title ||" item is not editable and does not count.
    EXPECT_EQ(m.EditableCount(), 2);
    std::vector<QString> tapped, done;
    control->OnEditDone = [&](ui::TObject*, const QString& id) { done.push_back(id); };

    m.SetEditMode(true);
    ASSERT_NE(control->EditBox(), nullptr);
    // Entering edit mode creates the edit box hidden; a tap on an item is what shows it.
    EXPECT_FALSE(control->EditBox()->Visible());
    // Nothing has been painted yet, so the item's box must already have been laid out for the tap
    // to have a target.
    const QRectF box = m.GetItem(0)->DrawRegion;
    ASSERT_GT(box.width(), 0);
    // Kept as a copy, so the later taps hit the same spot whatever happens to the item's region.
    const QPointF at = box.center();

    // Without a tap handler a tap opens nothing, also in edit mode.
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(at.x()), float(at.y()));
    control->MouseUp(ui::TMouseButton::Left, 0, float(at.x()), float(at.y()));
    EXPECT_FALSE(control->EditBox()->Visible());

    control->OnHottrack = [&](ui::TObject*, const QRect&, const QString& id) { tapped.push_back(id); };
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(at.x()), float(at.y()));
    control->MouseUp(ui::TMouseButton::Left, 0, float(at.x()), float(at.y()));
    ASSERT_TRUE(control->EditBox()->Visible());
    EXPECT_EQ(m.CurrentEditItem, m.GetItem(0));
    EXPECT_TRUE(tapped.empty()) << "an unanswered item opens the edit instead";

    // Set afresh before each KeyDown, so the second call does not depend on what the first left in
    // it.
    std::uint16_t key = ui::vkReturn;
    QChar ch;
    control->EditBox()->SetText(u"goes"_qs);
    control->EditBox()->KeyDown(key, ch, 0);
    EXPECT_TRUE(control->EditBox()->Visible()) << "a wrong answer keeps the edit open";
    EXPECT_EQ(control->EditBox()->Text(), "goes");
    EXPECT_TRUE(done.empty());

    key = ui::vkReturn;
    // The blanks around the answer are deliberate: they must not make it wrong.
    control->EditBox()->SetText(u" went "_qs);
    control->EditBox()->KeyDown(key, ch, 0);
    EXPECT_FALSE(control->EditBox()->Visible());
    ASSERT_EQ(done.size(), 1u);
    // The handler receives the item's own text as its id, not what was typed.
    EXPECT_EQ(done[0], "go");
    EXPECT_TRUE(m.GetItem(0)->ShowText);
    EXPECT_EQ(m.CurrentEditItem, nullptr);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("tracker_edit_mode"));

    // An answered item reports its tap as outside edit mode.
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(at.x()), float(at.y()));
    control->MouseUp(ui::TMouseButton::Left, 0, float(at.x()), float(at.y()));
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], "go");

    m.SetEditMode(false);
    EXPECT_EQ(control->EditBox(), nullptr) << "the edit lives only in edit mode";
    m.SetEditMode(true);
    // Item 0 was answered above, so this shows that the second entry into edit mode hides the
    // answer again.
    EXPECT_FALSE(m.GetItem(0)->ShowText) << "entering edit mode clears the answers";
    // Leaving edit mode removed the earlier box, so a pointer to it must not be kept across the
    // switch; the box is fetched anew.
    ASSERT_NE(control->EditBox(), nullptr);
    ASSERT_TRUE(control->SetDataBuffer(Block({u"a"_qs})));
    EXPECT_FALSE(m.EditMode()) << "a load leaves edit mode";
    EXPECT_EQ(control->EditBox(), nullptr) << "and its answer edit with it";
}

TEST(TrackerEdit, TableArchivePackAndFileLoads)
{
    QTemporaryDir dir;
    const QByteArray block = Block({u"7:apple"_qs, u"pear"_qs});

    // File form: "\" stands for the delimiter; a model without a picture writes nothing.
    TTrackerModel m(QRectF(0, 0, 300, 400));
    ASSERT_TRUE(m.SetDataBuffer(block));
    // On the disk the file is "menu.trk" inside the folder, not a name with a backslash in it.
    const QString name = dir.path() + u"\\menu.trk"_qs;
    ASSERT_TRUE(m.SaveToFile(name));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"menu.trk"_qs)));
    TTrackerModel back(QRectF(0, 0, 300, 400));
    ASSERT_TRUE(back.LoadFromFile(name));
    EXPECT_EQ(back.ItemCount(), 2);
    EXPECT_EQ(back.GetItem(0)->SoundID, 7);
    EXPECT_EQ(m.DataSize(), block.size());
    TTrackerModel none(QRectF(0, 0, 300, 400));
    EXPECT_EQ(none.DataSize(), 0);
    // The save must fail before it creates anything; the next line checks that no empty file is
    // left.
    EXPECT_FALSE(none.SaveToFile(dir.filePath(u"none.trk"_qs)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"none.trk"_qs)));
    EXPECT_FALSE(back.LoadFromFile(dir.filePath(u"missing.trk"_qs)));
    EXPECT_EQ(back.ItemCount(), 2) << "a file that cannot be read leaves the model as it was";
    QFile cut(dir.filePath(u"cut.trk"_qs));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(block.left(block.size() / 2));
    // Closed so that the bytes are on the disk before the load opens the same path.
    cut.close();
    EXPECT_FALSE(back.LoadFromFile(cut.fileName())) << "a cut file is damage";
    // Unlike the missing file above, which kept both items, a file that was read but found damaged
    // leaves the model empty.
    EXPECT_EQ(back.ItemCount(), 0);

    // Table and archive forms: record 2 holds the block, record 3 a cut copy, record 1 nothing.
    using namespace database;
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, u"Contents"_qs);
    s->UpdatePosition();
    const QString odf = dir.filePath(u"menus.odf"_qs);
    {
        // The inner scope ends the writing table before the same path is opened again read-only.
        TODFFile t(odf, std::move(s));
        // Records count from 1 and memos go to the current one: the first blank stays empty, and
        // the second receives the whole block.
        ASSERT_TRUE(t.AppendBlank());
        ASSERT_TRUE(t.AppendBlank());
        ASSERT_EQ(t.SaveToMemo(u"Contents"_qs, block, mkData), 0);
        ASSERT_TRUE(t.AppendBlank());
        // 30 bytes are missing at the end, so the header is intact and the damage shows only
        // further in.
        ASSERT_EQ(t.SaveToMemo(u"Contents"_qs, block.left(block.size() - 30), mkData), 0);
        ASSERT_TRUE(t.Flush());
        ASSERT_TRUE(t.CreateArchive(dir.filePath(u"menus.oda"_qs)));
    }
    TODFFile table(odf, kOdfReadOnly);
    TODFFile archive(dir.filePath(u"menus.oda"_qs), kOdfReadOnly);
    ASSERT_EQ(table.odfState, 0);
    ASSERT_EQ(archive.odfState, 0);
    // Besides the records described above, record 9 lies past the end, a null file must be refused
    // and not followed, and the last row asks the archive form to read an ordinary table.
    const struct {
        TODFFile* file;
        bool oda;
        std::uint32_t record;
        bool ok;
        int items;
    } loads[] = {
        {&table, false, 2, true, 2},   {&table, false, 1, false, 0}, {&table, false, 3, false, 0},
        {&table, false, 9, false, 0},  {nullptr, false, 2, false, 0}, {&archive, true, 2, true, 2},
        {&archive, true, 3, false, 0}, {&archive, true, 1, false, 0}, {&table, true, 2, false, 0}, // not an archive
    };
    for (const auto& l : loads) {
        // A new model for each row, so an item count of 0 cannot be a leftover of the load before.
        TTrackerModel t(QRectF(0, 0, 300, 400));
        const bool ok = l.oda ? t.LoadFromODAMemo(l.file, u"Contents"_qs, l.record)
                              : t.LoadFromODFMemo(l.file, u"Contents"_qs, l.record);
        EXPECT_EQ(ok, l.ok) << l.oda << " " << l.record;
        EXPECT_EQ(t.ItemCount(), l.items) << l.oda << " " << l.record;
        // Checked for table loads only; the 7 comes from "7:apple", and the archive form reads no
        // sound ids.
        if (l.ok && !l.oda) {
            EXPECT_EQ(t.GetItem(0)->SoundID, 7);
        }
    }

    // Resource pack: entry 1 the block, entry 2 empty.
    base::TResourcePackWriter writer;
    // AddData returns the entry's number, counted from 1, and LoadFromResource takes the same
    // number.
    ASSERT_EQ(writer.AddData(u"menu"_qs, block), 1);
    ASSERT_EQ(writer.AddData(u"empty"_qs, QByteArrayView()), 2);
    const QString packName = dir.filePath(u"pack.rsf"_qs);
    ASSERT_TRUE(writer.SaveToFile(packName));
    base::TQRTResourceFile pack(packName);
    ASSERT_TRUE(pack.IsValid());
    ui::TForm form;
    auto* control = new TTrackerControl(&form);
    control->SetParent(&form);
    EXPECT_TRUE(control->LoadFromResource(pack, 1));
    EXPECT_EQ(control->Tracker().ItemCount(), 2);
    EXPECT_FALSE(control->LoadFromResource(pack, 2));
    // Entry 3 does not exist. Neither this nor the empty entry touches the two items already
    // loaded, while a cut block would have emptied the model.
    EXPECT_FALSE(control->LoadFromResource(pack, 3));
    EXPECT_EQ(control->Tracker().ItemCount(), 2) << "an empty entry loads nothing";
}

TEST(TrackerEdit, ItemOrderAndLookUps)
{
    TTrackerModel m(QRectF(0, 0, 300, 400));
    m.SetImage(Sheet(300, 400));
    for (const char16_t* t : {u"a", u"b", u"c"})
        m.AddItem(QRect(0, 0, 10, 10), QString::fromUtf16(t));
    // Front is the end of the list: a, b, c becomes b, c, a. Moving index 2 to the back then
    // restores a, b, c.
    m.MoveItemToFront(0);
    EXPECT_EQ(m.GetItem(2)->Text, "a");
    m.MoveItemToBack(2);
    EXPECT_EQ(m.GetItem(0)->Text, "a");
    m.MoveItemToFront(5);
    EXPECT_EQ(m.GetItem(0)->Text, "a") << "out of range: nothing moves";
    // Names are matched without regard to case, both here and in EnableItem below.
    EXPECT_EQ(m.FindItemName(u"B"_qs), m.GetItem(1));
    EXPECT_EQ(m.FindItemName(u"z"_qs), nullptr);
    m.EnableItem(u"C"_qs, false);
    EXPECT_FALSE(m.GetItem(2)->Enabled);
    // All three items share one rectangle, so the hit test has three candidates and returns the
    // one at index 0.
    EXPECT_EQ(m.FindItemAt(5, 5), m.GetItem(0)) << "hit testing does not look at Enabled";
}

TEST(TrackerEdit, PictureFilesAndReleasedImages)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(u"sheet.png"_qs);
    const QString dex = dir.filePath(u"sheet.dex"_qs);
    const QString bad = dir.filePath(u"bad.png"_qs);
    ASSERT_TRUE(Sheet(200, 500).save(png));
    base::TDibObject dib;
    // A size different from the PNG's 200 x 500, so the width and height checks tell which file
    // was loaded last.
    dib.AssignBitmap(Sheet(120, 300));
    ASSERT_TRUE(dib.SaveToFile(dex));
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Has the ending of a picture but no picture bytes, so a load can only fail on the content.
    junk.write("not a picture");
    junk.close();

    TTrackerModel m(QRectF(0, 0, 100, 100));
    ASSERT_TRUE(m.LoadImageFromFile(png));
    EXPECT_EQ(m.DataHeight(), 500);
    ASSERT_TRUE(m.LoadImageFromFile(dex));
    EXPECT_EQ(m.DataWidth(), 120);
    EXPECT_FALSE(m.LoadImageFromFile(bad));
    EXPECT_FALSE(m.LoadImageFromFile(dir.filePath(u"missing.dex"_qs)));
    EXPECT_EQ(m.DataWidth(), 120) << "a file that cannot be read keeps the picture";

    // The picture is still 120 wide and the background is 200, so the content takes 200 and must
    // fall back to 120 once the background is deleted.
    ASSERT_TRUE(m.LoadBackgroundFromFile(png));
    EXPECT_EQ(m.DataWidth(), 200) << "the content is as large as the larger picture";
    EXPECT_FALSE(m.LoadBackgroundFromFile(bad));
    // A failed background load keeps the one already there.
    EXPECT_EQ(m.BackgroundImage().Width(), 200);
    m.DeleteBackgroundImage();
    EXPECT_TRUE(m.BackgroundImage().IsEmpty());
    EXPECT_EQ(m.DataWidth(), 120);

    TTrackerModel seq(QRectF(0, 0, 100, 100));
    seq.LoadImageSequence({png, png});
    // The heights add up: 500 + 500.
    EXPECT_EQ(seq.DataHeight(), 1000) << "laid one after another down a vertical model";

    // Released pictures come back from the same block; another block is refused.
    const QByteArray block = Block({u"a"_qs, u"b"_qs}, 300, 1500);
    ASSERT_TRUE(m.SetDataBuffer(block));
    // Only the pictures go; the items stay, which is why a reload needs just the picture part of
    // the block.
    m.ReleaseImages();
    EXPECT_FALSE(m.HasPicture());
    EXPECT_EQ(m.ItemCount(), 2);
    // The refused reload must leave the model without a picture, not with a half-read one.
    EXPECT_FALSE(m.ReloadImagesFrom(block.left(100)));
    EXPECT_FALSE(m.HasPicture());
    ASSERT_TRUE(m.ReloadImagesFrom(block));
    EXPECT_EQ(m.DataHeight(), 1500);
}

TEST(TrackerEdit, CorruptedBlocksThroughTheArchiveFormAndReloads)
{
    // Extended texts, so that every damaged item text also goes through the parser, the box
    // layout and the answer check.
    const QByteArray good = Block({u"We#go#to school =went|"_qs, u"12:fish"_qs, u"0:100-200"_qs}, 120, 160);
    // One model serves all the runs, so whatever a damaged block leaves behind is carried into the
    // next load as well.
    TTrackerModel m(QRectF(0, 0, 120, 160));
    m.PrepareContext();
    m.UseExtentText = true;
    const int runs = lumora::test::runCorruption(good, 1500, [&](const QByteArray& bytes) {
        // Bytes that still load must stand the whole chain: entering edit mode, checking each item
        // against its own text, and building sentences from whatever ranges survived.
        if (m.LoadFromStream(bytes)) {
            m.SetEditMode(true);
            for (int i = 0; i < m.ItemCount(); ++i)
                (void)m.GetItem(i)->Check(m.GetItem(i)->Text);
            (void)m.BuildSentences();
        }
        // Runs whether or not the load above succeeded, so the reload also meets a model that was
        // just emptied. No result is checked: the calls only have to return.
        m.ReleaseImages();
        (void)m.ReloadImagesFrom(bytes);
        (void)m.SetDataBuffer(bytes);
    });
    EXPECT_EQ(runs, 1500);
}

TEST(TrackerEdit, ScrollBarFollowsTheScrollDirection)
{
    ui::TForm form;
    form.SetClientSize(300, 300);
    auto* control = new TTrackerControl(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 300, 300);
    ASSERT_TRUE(control->SetDataBuffer(Block({u"a"_qs}, 1200, 300, true)));
    EXPECT_EQ(control->Scrollbar()->Orientation(), ui::TOrientation::Horizontal);
    TTrackerModel& m = control->Tracker();
    // Content width less view width: 1200 - 300.
    EXPECT_EQ(m.MaxOrigin(), 900);
    control->HScrollChanged(0, 400);
    EXPECT_EQ(m.LocalOrigin(), QPoint(400, 0));
    // ChangeOrigin moves by an amount and does not set a position: 400 + 100 gives the 500
    // expected of the bar.
    m.ChangeOrigin(100);
    EXPECT_EQ(control->Scrollbar()->Value(), 500) << "the bar follows the content";

    // The same control takes a vertical block next; the direction comes with the block, so the bar
    // has to turn with the load.
    ASSERT_TRUE(control->SetDataBuffer(Block({u"a"_qs}, 300, 1200)));
    EXPECT_EQ(control->Scrollbar()->Orientation(), ui::TOrientation::Vertical);
    control->VScrollChanged(0, 250);
    EXPECT_EQ(m.LocalOrigin(), QPoint(0, 250));
}

TEST(TrackerEdit, ScrolledViewAcrossTilesShowsThePicturePixels)
{
    // Rows coloured by their y, so every pixel of the view names the picture row it came from.
    QImage picture(300, 2500, QImage::Format_ARGB32_Premultiplied);
    // Red repeats every 256 rows and green tells the repeats apart: row 1023 is red 255, green 60,
    // and row 1024 is red 0, green 80. A view shifted by one row or drawn from the wrong tile
    // therefore shows.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(y % 256, (y / 256) * 20, x % 256));
    for (const float scale : {1.0f, 2.0f}) {
        TTrackerModel m(QRectF(0, 0, 300, 400));
        m.PrepareContext();
        m.SetImage(picture);
        m.SetBitmapScale(scale);
        // With a single tile there would be no joint to check.
        ASSERT_GE(m.Dib().SubImageCount(), 2);
        // The origin is in view units, each covering scale picture rows, so the view starts at
        // picture row 900 at both scales.
        m.SetOrigin(QPointF(0, 900 / scale)); // the view crosses the first tile boundary at 1024
        base::TDibCanvas& canvas = m.DibCanvas();
        ASSERT_TRUE(canvas.BeginScene());
        m.DrawControl(canvas);
        canvas.EndScene();
        // Read only after EndScene, when the drawing is finished.
        const QImage& shown = *canvas.Bitmap();
        // At scale 1, view rows 123, 124 and 125 show picture rows 1023, 1024 and 1025, right
        // across the joint. At scale 2 the joint falls at view row 62, between the first two
        // samples.
        for (const int y : {0, 123, 124, 125, 399}) {
            const int row = scale == 1 ? 900 + y : 900 + int(y * scale);
            const QColor want = picture.pixelColor(10, row);
            const QColor got = shown.pixelColor(10, y);
            // Scaling may blend neighbouring rows, whose red differs by 1, hence the tolerance of
            // 3. Green must still match exactly, because no sampled row at scale 2 lies next to a
            // multiple of 256, where green steps.
            EXPECT_NEAR(got.red(), want.red(), scale == 1 ? 0 : 3) << scale << " " << y;
            EXPECT_EQ(got.green(), want.green()) << scale << " " << y;
        }
    }
}

} // namespace
} // namespace lumora::exercises
