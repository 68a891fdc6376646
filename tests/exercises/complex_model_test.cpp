/*
 * Tests the composite exercise model from stored bytes to drawing and scoring. Blocks come from
 * HandBlock or from a model filled through AddItem. Reading a block with SetDataBuffer makes the
 * answer fields and embedded exercises, so tests that need them write a block and read it back.
 * Scoring is followed through Done, Answer and ReDo, and drawing needs PrepareContext before the
 * scene begins. A refused block has to leave the model without items. No model is shared between
 * tests.
 */
#include "exercises/complex_model.h"

#include "complex_fixture.h"
#include "controls/picture_fixtures.h"

#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"
#include "support/byte_mutator.h"
#include "render_model.h"
#include "support/test_output.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

using namespace lumora;
using namespace lumora::exercises;
using Kind = TExerComplexItemType;

namespace {

using fixture::le16;
using fixture::le32;
using fixture::Record;

// The white line in row 20 is what the drawing test samples. At scale 2 the 60x40 picture gives a
// 30x20 exercise.
QImage TestPicture()
{
    QImage img(60, 40, QImage::Format_ARGB32);
    img.fill(QColor(0x30, 0x90, 0xE0));
    for (int x = 0; x < 60; ++x)
        img.setPixelColor(x, 20, QColor(Qt::white));
    return img;
}

QByteArray DexRecord() { return fixture::DexRecordOf(TestPicture()); }

// A block laid out by hand: one DEX record as its picture (form 0), family "Arial", scale 2.
QByteArray HandBlock(const char* signature = "QRTDF", QByteArray items = {}, int count = 3)
{
    // An empty items argument means the three default records, so a block without items cannot be
    // asked for here. A caller with its own records must also pass their number as count.
    if (items.isEmpty())
        items = Record(Kind::diEdit, 2, 3, 30, 13, 1, QStringLiteral("went\\goes"))
            + Record(Kind::diTrack, 20, 10, 5, 2, 7, QString()) // reversed corners, empty text
            + Record(Kind::diUnderline, 0, 0, 10, 10, 1, QStringLiteral("đẹp"));
    return fixture::ComplexBlock(signature, DexRecord(), items, count, 2);
}

// A failed ASSERT returns from this helper only, which is why it returns void. The item checks
// rely on the count having been confirmed first.
void ExpectHandItems(const TExerComplexModel& m)
{
    ASSERT_EQ(m.ItemCount(), 3);
    const TExerComplexItem* a = m.GetItem(0);
    EXPECT_EQ(a->frStyle, Kind::diEdit);
    // The stored right and bottom lie just outside the region, while QRect's second corner lies
    // inside it: 30, 13 becomes 29, 12.
    EXPECT_EQ(a->frRegion, QRect(QPoint(2, 3), QPoint(29, 12)));
    EXPECT_EQ(a->frData, 1);
    EXPECT_EQ(a->Text(), QStringLiteral("went\\goes"));
    EXPECT_EQ(a->GetSize(), 23 + 20);
    const TExerComplexItem* b = m.GetItem(1);
    // The record's corners are 20, 10 and 5, 2. Swapped, they give left 5, top 2, width 20 - 5 =
    // 15 and height 10 - 2 = 8.
    EXPECT_EQ(b->frRegion, QRect(5, 2, 15, 8)) << "normalised";
    EXPECT_EQ(b->TextSize(), 0);
    EXPECT_EQ(b->GetSize(), 23);
    EXPECT_EQ(m.GetItem(2)->Text(), QStringLiteral("đẹp"));
    // The record holds 1 here, so the reader has to reset the value and not just copy it.
    EXPECT_EQ(m.GetItem(2)->frData, 0) << "an underline starts not underlined";
}

} // namespace

TEST(ComplexModel, ReadsAHandLaidBlockAndWritesItBackTiled)
{
    // Both signatures are read the same way, but the writer puts out QRTDF whichever one came in.
    for (const char* sig : {"QRTDF", "HJVDF"}) {
        SCOPED_TRACE(sig);
        TExerComplexModel m(QRectF(0, 0, 200, 100));
        ASSERT_TRUE(m.SetDataBuffer(HandBlock(sig)));
        ExpectHandItems(m);
        EXPECT_EQ(m.Style, 5);
        EXPECT_EQ(m.Font().Size, 14);
        EXPECT_EQ(m.FontName(), QStringLiteral("Arial"));
        EXPECT_EQ(m.PictureScale(), 2);
        // The exercise size is the picture size divided by the scale: 60 / 2 = 30 and 40 / 2 = 20.
        EXPECT_EQ(m.GetExerciseWidth(), 30);
        EXPECT_EQ(m.GetExerciseHeight(), 20);

        const QByteArray again = m.GetDataBuffer();
        ASSERT_FALSE(again.isEmpty());
        EXPECT_EQ(again.left(5), QByteArray("QRTDF"));
        EXPECT_EQ(std::uint8_t(again[21]), 1) << "written back tiled: the tile count";
        // The total at offset 6 counts the whole block, its own 23-byte header included.
        EXPECT_EQ(base::readU32(again.constData() + 6), std::uint32_t(again.size()));
        TExerComplexModel back(QRectF(0, 0, 200, 100));
        ASSERT_TRUE(back.SetDataBuffer(again));
        ExpectHandItems(back);
        EXPECT_EQ(back.Dib()->Width(), 60);
    }
}

// Sides anywhere in the stored range (found by fuzzing) are kept as they are, so saving
// writes them back unchanged, and the model works with them without overflow.
TEST(ComplexModel, SidesAtTheEndsOfTheRangeAreKeptAndWrittenBack)
{
    // The first record spans the full range, the second is reversed on both axes, and the third is
    // one unit wide, has no height and is reversed from left to right.
    const QByteArray far = Record(Kind::diTrack, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, QStringLiteral("far"))
        + Record(Kind::diLeftConnect, INT32_MAX, -1111638595, 1086176700, INT32_MIN, 0, QStringLiteral("x"))
        + Record(Kind::diUnderline, INT32_MIN + 1, 5, INT32_MIN, 5, 0, QString());
    // The same records with each axis put in order by itself. Nothing is clamped, so the very same
    // numbers appear, only swapped.
    const QByteArray normalised = Record(Kind::diTrack, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0,
                                         QStringLiteral("far"))
        + Record(Kind::diLeftConnect, 1086176700, INT32_MIN, INT32_MAX, -1111638595, 0, QStringLiteral("x"))
        + Record(Kind::diUnderline, INT32_MIN, 5, INT32_MIN + 1, 5, 0, QString());
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    ASSERT_TRUE(m.SetDataBuffer(HandBlock("QRTDF", far, 3)));
    ASSERT_EQ(m.ItemCount(), 3);
    const QRectF r = m.GetItem(0)->RegionF();
    EXPECT_EQ(r.left(), double(INT32_MIN));
    // 2147483647 + 2147483648 = 4294967295 does not fit a 32-bit int, so the width must be worked
    // out in double.
    EXPECT_EQ(r.width(), 4294967295.0);
    // After the swap the bottom is -1111638595 and the top INT32_MIN, which gives a height of
    // 1035845053.
    EXPECT_EQ(m.GetItem(1)->RegionF().height(), -1111638595.0 - double(INT32_MIN));
    // Only the first region can hold this point: the second starts at 1086176700 on the left, and
    // the third lies at the far negative end.
    EXPECT_EQ(m.FindItemAt(10, 10), m.GetItem(0));
    m.Options = dmHighlight;
    // Selecting a text makes the item with that text the hot one, so the drawing below runs with a
    // highlighted region of extreme size.
    m.SetSelText(QStringLiteral("far"));
    EXPECT_EQ(m.HotItem(), m.GetItem(0));
    m.PrepareContext();
    base::TDibCanvas& canvas = m.DibCanvas();
    ASSERT_TRUE(canvas.BeginScene());
    m.DrawControl(canvas);
    canvas.EndScene();
    const QByteArray written = m.GetDataBuffer();
    EXPECT_TRUE(written.contains(normalised));
    TExerComplexModel back(QRectF(0, 0, 200, 100));
    ASSERT_TRUE(back.SetDataBuffer(written));
    // Once the sides are in order, another read and write must change no byte.
    EXPECT_EQ(back.GetDataBuffer(), written);
}

TEST(ComplexModel, FamilyCountZeroKeepsTheFamilyButSetsTheSize)
{
    QByteArray b = HandBlock();
    const QByteArray family = QByteArray("Arial") + '\0';
    // The family bytes go first and the total is set last, because it is taken from the shortened
    // size. A total still counting the removed bytes would get the block refused for another
    // reason.
    b.remove(23, family.size());
    b.replace(19, 2, le16(0));
    b.replace(6, 4, le32(std::uint32_t(b.size())));
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    const QString before = m.Font().Family;
    ASSERT_TRUE(m.SetDataBuffer(b));
    // Font keeps the family it had before, while FontName reports what the block named, which is
    // nothing here.
    EXPECT_EQ(m.Font().Family, before);
    EXPECT_TRUE(m.FontName().isEmpty());
    EXPECT_EQ(m.Font().Size, 14);
}

TEST(ComplexModel, DamagedBlocksAreRefusedWithTheModelEmpty)
{
    const QByteArray good = HandBlock();
    const int pictureAt = 23 + 6;
    // The picture size sits at offset 10, and the picture follows the 23-byte header and the 6
    // bytes of "Arial" with its zero. The items start right after it.
    const int picSize = int(base::readU32(good.constData() + 10));
    const int itemsAt = pictureAt + picSize;
    // Overwrites bytes in a copy of the good block without changing its length, so each case
    // differs from a readable block in one field.
    auto with = [&](int at, const QByteArray& bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    // The offsets follow the header: total 6, picture size 10, item count 14, family count 19,
    // picture form 21. In a record the kind is at 0 and the text size at 21, after one kind byte
    // and five 32-bit values.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"22 bytes", good.left(22)},
        {"wrong signature", with(0, "QRTDX")},
        {"no zero after the signature", with(5, QByteArray(1, 'F'))},
        {"total past the bytes", with(6, le32(std::uint32_t(good.size() + 1)))},
        {"cut short", good.chopped(1)},
        {"family count 300", with(19, le16(300))},
        {"picture size past the total", with(10, le32(0x7FFFFFF0u))},
        {"picture size cuts the record", with(10, le32(std::uint32_t(picSize - 4)))},
        {"item count too high", with(14, le16(4))},
        {"kind 11", with(itemsAt, QByteArray(1, char(11)))},
        {"text size past the total", with(itemsAt + 21, le16(0xFFFF))},
        {"tiled form over a DEX record", with(21, QByteArray(1, char(1)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExerComplexModel m(QRectF(0, 0, 200, 100));
        // The good block is loaded first, so the checks below prove that a refusal clears old
        // content. On a fresh model they would pass without any clearing.
        ASSERT_TRUE(m.SetDataBuffer(good));
        EXPECT_FALSE(m.SetDataBuffer(c.bytes));
        EXPECT_EQ(m.ItemCount(), 0);
        EXPECT_EQ(m.Dib(), nullptr);
        EXPECT_EQ(m.GetExerciseHeight(), 0);
    }
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    EXPECT_FALSE(m.SetDataBuffer(QByteArrayView()));
}

TEST(ComplexModel, SurvivesCorruption)
{
    const QByteArray good = HandBlock();
    TExerComplexModel tiled(QRectF(0, 0, 200, 100));
    ASSERT_TRUE(tiled.SetDataBuffer(good));
    // Both picture forms are damaged: the hand-laid block holds one DEX record, and the model's
    // own output is tiled.
    for (const QByteArray& fixture : {good, tiled.GetDataBuffer()}) {
        const int n = test::runCorruption(fixture, 2000, [](const QByteArray& bytes) {
            TExerComplexModel m(QRectF(0, 0, 200, 100));
            // Damage may still leave a readable block. Then there must be a picture, and writing
            // and taking sentences must work; a refused block must leave no items.
            if (m.SetDataBuffer(bytes)) {
                EXPECT_NE(m.Dib(), nullptr);
                (void)m.GetDataBuffer();
                (void)m.TakeSentences();
            } else {
                EXPECT_EQ(m.ItemCount(), 0);
            }
        });
        EXPECT_EQ(n, 2000);
    }
}

TEST(ComplexModel, WriterLimitsAndFiles)
{
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    EXPECT_TRUE(m.GetDataBuffer().isEmpty()) << "no picture, no block";
    EXPECT_EQ(m.GetExerciseHeight(), 0);
    EXPECT_EQ(m.GetExerciseWidth(), 0);
    m.SetPicture(TestPicture());
    // The longest text allowed still has to be written, so the limit itself is inside the accepted
    // range.
    m.AddItem(QRect(0, 0, 10, 10), QString(TExerComplexModel::kMaxItemText, u'a'), Kind::diEdit, 0);
    EXPECT_FALSE(m.GetDataBuffer().isEmpty());
    // 40000 characters need 40000 * 2 + 2 = 80002 bytes, above the 65535 that the size field can
    // hold. The writer gives back nothing, and not a block with a cut size.
    m.AddItem(QRect(0, 0, 10, 10), QString(40000, u'a'), Kind::diEdit, 0);
    EXPECT_TRUE(m.GetDataBuffer().isEmpty()) << "a 16-bit size cannot describe it";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.qrt"));
    // The same refusal must reach the file: saving fails and no empty file is left behind.
    EXPECT_FALSE(m.SaveToFile(path));
    EXPECT_FALSE(QFile::exists(path));

    TExerComplexModel many(QRectF(0, 0, 200, 100));
    many.SetPicture(TestPicture());
    // The item count is also 16 bits wide. 70000 would wrap to 4464, so the writer has to refuse.
    for (int i = 0; i < 70000; ++i)
        many.AddItem(QRect(0, 0, 1, 1), QString(), Kind::diSpace, 0);
    EXPECT_TRUE(many.GetDataBuffer().isEmpty());

    TExerComplexModel ok(QRectF(0, 0, 200, 100));
    ASSERT_TRUE(ok.SetDataBuffer(HandBlock()));
    ASSERT_TRUE(ok.SaveToFile(path));
    TExerComplexModel loaded(QRectF(0, 0, 200, 100));
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ExpectHandItems(loaded);
    QFile f(path);
    // Opening for writing empties the saved file, and the close below puts the short block on disk
    // before it is loaded again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(HandBlock().chopped(3));
    f.close();
    EXPECT_FALSE(loaded.LoadFromFile(path)) << "a damaged file is no success";
    EXPECT_FALSE(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing"))));
}

TEST(ComplexModel, PictureScaleAbove0Only)
{
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    m.SetPicture(TestPicture());
    // NaN fails every comparison, so a test for "zero or less" would let it through. All three
    // values must end as scale 1.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        m.SetPictureScale(bad);
        EXPECT_EQ(m.PictureScale(), 1);
    }
    m.SetPictureScale(0.5f);
    // A scale below 1 enlarges: 60 / 0.5 = 120.
    EXPECT_EQ(m.GetExerciseWidth(), 120);
}

TEST(ComplexModel, SentencesFromHotRegions)
{
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    m.AddItem(QRect(0, 0, 5, 5), QStringLiteral("s:2000-3500"), Kind::diTrack, 0);
    m.AddItem(QRect(0, 0, 5, 5), QStringLiteral("s:100-900"), Kind::diTrack, 0);
    m.AddItem(QRect(0, 0, 5, 5), QStringLiteral("x:100-900"), Kind::diTrack, 0); // duplicate range
    m.AddItem(QRect(0, 0, 5, 5), QStringLiteral("menu"), Kind::diTrack, 0);
    m.AddItem(QRect(0, 0, 5, 5), QStringLiteral("e:1-2"), Kind::diEdit, 0);
    // Only diTrack items whose text is a range count, so "menu" and the edit's "e:1-2" are passed
    // over. The list is ordered by start and holds equal ranges once: four ranges and texts in
    // track items give two sentences.
    const auto list = m.TakeSentences();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0)->WaveStart, 100u);
    EXPECT_EQ(list->Items(0)->WaveEnd, 900u);
    EXPECT_EQ(list->Items(0)->Content, QStringLiteral("0:0000100-0000900"));
    EXPECT_EQ(list->Items(1)->WaveStart, 2000u);
    // Taking the sentences also rewrites the item's own text to the padded form, with seven digits
    // a side. Texts that gave no sentence stay as they were.
    EXPECT_EQ(m.GetItem(0)->Text(), QStringLiteral("0:0002000-0003500"));
    EXPECT_EQ(m.GetItem(3)->Text(), QStringLiteral("menu"));
    EXPECT_EQ(m.GetItem(4)->Text(), QStringLiteral("e:1-2"));
}

TEST(ComplexModel, DrawsTheVisiblePicture)
{
    TExerComplexModel m(QRectF(0, 0, 60, 30));
    ASSERT_TRUE(m.SetDataBuffer(HandBlock()));
    // The block sets scale 2, which would put the white line at row 10. At scale 1 picture and
    // canvas pixels match, and row 20 is still inside the 30 rows of the view.
    m.SetPictureScale(1);
    m.PrepareContext();
    base::TDibCanvas& canvas = m.DibCanvas();
    ASSERT_TRUE(canvas.BeginScene());
    canvas.Canvas()->Clear(0);
    m.DrawControl(canvas);
    canvas.EndScene();
    const QImage& out = *canvas.Bitmap();
    test::SaveTestOutput(out, QStringLiteral("complex_model_picture"));
    // This point lies inside the edit's region, yet the picture's colour is expected: DrawControl
    // itself paints nothing over it.
    EXPECT_EQ(out.pixelColor(5, 5).rgb(), QColor(0x30, 0x90, 0xE0).rgb());
    EXPECT_EQ(out.pixelColor(5, 20).rgb(), QColor(Qt::white).rgb());
}

namespace {

// A composite exercise on a 300x200 picture: a typed field, an option box in group 3, two
// underline regions (one to underline, one to leave), and two left ends with one right end.
void FillExercise(TExerComplexModel& m, std::uint8_t options)
{
    QImage picture(300, 200, QImage::Format_ARGB32);
    picture.fill(QColor(0xF8, 0xF4, 0xE8));
    m.SetPicture(picture);
    m.AddItem(QRect(10, 10, 80, 20), QStringLiteral("went\\goes"), Kind::diEdit, 0);
    m.AddItem(QRect(10, 40, 16, 16), QStringLiteral("yes#3"), Kind::diCheck, 0);
    m.AddItem(QRect(10, 70, 60, 20), QStringLiteral("x"), Kind::diUnderline, 0);
    m.AddItem(QRect(80, 70, 60, 20), QString(), Kind::diUnderline, 0);
    m.AddItem(QRect(10, 110, 60, 20), QStringLiteral("cat"), Kind::diLeftConnect, 0);
    m.AddItem(QRect(10, 150, 60, 20), QStringLiteral("dog"), Kind::diLeftConnect, 0);
    m.AddItem(QRect(200, 110, 60, 20), QStringLiteral("cat"), Kind::diRightConnect, 0);
    // Options must be set before the block is read back, because they decide which kind of check
    // box is made from a diCheck item.
    m.Options = options;
    const QByteArray block = m.GetDataBuffer();
    ASSERT_TRUE(m.SetDataBuffer(block)); // fields are made when a block is read
}

} // namespace

TEST(ComplexModel, AnswerFieldsFromTheBlock)
{
    TExerComplexModel m(QRectF(0, 0, 300, 200));
    FillExercise(m, dmOptionCheck);
    ASSERT_EQ(m.Children().Count(), 3 - 1) << "the edit and the check box";
    auto* check = dynamic_cast<controls::TExerciseCheck*>(m.GetItem(1)->frEditor);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Mode, controls::TExerciseCheckMode::cmOption);
    // The number after # in "yes#3" is the option group, and the text before it gives the expected
    // state, 1 for checked.
    EXPECT_EQ(check->GroupID, 3);
    EXPECT_EQ(check->Answer(), QStringLiteral("1"));
    EXPECT_EQ(check->Tag, 1);
    EXPECT_EQ(m.GetItem(0)->frEditor->Answer(), QStringLiteral("went\\goes"));

    // The item text and the mode together give the expected state. Empty text means 2 in normal
    // mode but 0 in three-state mode, so the text cannot be judged without the options.
    struct Case {
        std::uint8_t options;
        const char* text;
        const char* value;
    } cases[] = {
        {dmNormalCheck, "-1", "0"}, {dmNormalCheck, "", "2"},   {dmNormalCheck, "2", "2"},
        {dmNormalCheck, "ok", "1"}, {dmThreeState, "", "0"},    {dmThreeState, "1", "1"},
        {dmThreeState, "x", "2"},   {dmOptionCheck, "0#x", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TExerComplexModel one(QRectF(0, 0, 100, 100));
        one.SetPicture(QImage(20, 20, QImage::Format_ARGB32));
        one.AddItem(QRect(0, 0, 16, 16), QString::fromUtf8(c.text), Kind::diCheck, 0);
        one.Options = c.options;
        ASSERT_TRUE(one.SetDataBuffer(one.GetDataBuffer()));
        EXPECT_EQ(one.GetItem(0)->frEditor->Answer(), QString::fromLatin1(c.value));
    }
    // A new block drops the old fields with the old items.
    ASSERT_TRUE(m.SetDataBuffer(HandBlock()));
    // HandBlock holds one edit and no check box, so a count of 1 shows that the two earlier fields
    // are gone.
    EXPECT_EQ(m.Children().Count(), 1);
}

TEST(ComplexModel, ScoringAnsweringAndDraggingConnections)
{
    TExerComplexModel m(QRectF(0, 0, 300, 200));
    FillExercise(m, dmNormalCheck);
    // Scored items: edit, check, two underlines, two left ends = 6.
    EXPECT_NEAR(m.Done(), 1.0f / 6, 1e-6) << "only the empty underline is right untouched";
    // The answers can be changed only while the exercise is being done, so it is put back into
    // that state after scoring.
    m.ReDo();

    // Underline the first region by tapping it; join "cat" to "cat" by dragging its dot.
    auto tap = [&](const QRectF& r) {
        m.MouseDown(float(r.center().x()), float(r.center().y()));
        m.MouseUp(float(r.center().x()), float(r.center().y()));
    };
    tap(QRectF(10, 70, 60, 20));
    EXPECT_EQ(m.GetItem(2)->frData, 1);
    // The dot is 16 wide, 8 away from the region and centred on its height: the left end ends at
    // 70, so x is 78, and y is 110 + (20 - 16) / 2 = 112. For the right end x is 200 - 8 - 16 =
    // 176.
    const QPointF dot = m.GetItem(4)->ConnectRegion.center();
    EXPECT_EQ(m.GetItem(4)->ConnectRegion, QRectF(78, 112, 16, 16));
    EXPECT_EQ(m.GetItem(6)->ConnectRegion, QRectF(176, 112, 16, 16));
    ASSERT_TRUE(m.MouseDown(float(dot.x()), float(dot.y())));
    EXPECT_TRUE(m.Dragging());
    // The release point is the middle of the right end's region, not its dot, so dropping anywhere
    // on the region is enough to join.
    m.MouseUp(230, 120);
    EXPECT_EQ(m.GetItem(4)->CurrentConnect, m.GetItem(6));
    // "dog" joined to the same right end: allowed, and wrong.
    EXPECT_TRUE(m.Join(m.GetItem(5), m.GetItem(6)));
    // The backslash in "went\goes" separates accepted answers, so either word alone scores.
    m.GetItem(0)->frEditor->SetText(QStringLiteral("goes"));
    RenderModel(m, "complex_model_doing");
    // Right: edit, both underlines, cat; wrong: check (empty), dog -> 4 / 6.
    EXPECT_NEAR(m.Done(), 4.0f / 6, 1e-6);
    RenderModel(m, "complex_model_done");
    m.Answer();
    EXPECT_EQ(m.GetItem(5)->CurrentConnect, nullptr) << "no right end says dog";
    // Answer replaces what the user joined by matching texts: "cat" keeps its partner, and the
    // wrong "dog" link is dropped.
    EXPECT_EQ(m.GetItem(4)->CurrentConnect, m.GetItem(6));
    EXPECT_EQ(m.HintCount(), 2);
    EXPECT_EQ(m.Status(), controls::TExerciseState::esAnswered);
    RenderModel(m, "complex_model_answered");
    EXPECT_FALSE(m.Join(m.GetItem(5), m.GetItem(6))) << "joined only while doing";
    m.ReDo();
    // ReDo clears the links and the underlining, including those that Answer had put in.
    EXPECT_EQ(m.GetItem(4)->CurrentConnect, nullptr);
    EXPECT_EQ(m.GetItem(2)->frData, 0);
    EXPECT_TRUE(m.Doing());
}

TEST(ComplexModel, EmbeddedHeadersReadOnlyInsideTheirText)
{
    // 3 N | N name | 3 size | 3 bold | 9 colour | 3 numbers | 3 first | 9 number colour | ...
    const QString full = QStringLiteral("005Arial012  1$0000FF    1  5clRed    ") + QStringLiteral("  1clBlue   $00FF00  ")
        + QStringLiteral("one\ntwo");
    // The name length 005 decides where all later columns start, so one wrong length would shift
    // each field after it.
    const TEmbeddedHeader a = ParseArrangerHeader(full);
    EXPECT_EQ(a.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(a.FontSize, 12);
    EXPECT_TRUE(a.Bold);
    EXPECT_EQ(a.TextColor, 0x0000FFu);
    EXPECT_TRUE(a.ShowNumbers);
    EXPECT_EQ(a.FirstNumber, 5);
    // Red is in the low byte: clRed and $0000FF give the same value, and clBlue gives 0xFF0000.
    EXPECT_EQ(a.NumberColor, 0x0000FFu);
    EXPECT_TRUE(a.ShowLines);
    EXPECT_EQ(a.LineColor, 0xFF0000u);
    EXPECT_EQ(a.BarColor, 0x00FF00u);
    EXPECT_EQ(a.DataText, QStringLiteral("  one\ntwo").mid(2));

    // "999short" claims a name far past its end. Such texts must give the default header with no
    // data text, without reading outside the string.
    for (const QString& text : {QString(), QStringLiteral("00"), QStringLiteral("005Ari"),
                                QStringLiteral("999short"), QString(30, u'x')}) { // all shorter than both headers
        SCOPED_TRACE(text.toStdString());
        for (const TEmbeddedHeader& h : {ParseArrangerHeader(text), ParseQAHeader(text)}) {
            EXPECT_EQ(h.FontSize, 0);
            EXPECT_EQ(h.FirstNumber, 1);
            EXPECT_EQ(h.TextColor, 0u);
            EXPECT_TRUE(h.DataText.isEmpty());
        }
        EXPECT_EQ(ParseQAHeader(text).NumberWidth, 40);
    }
}

TEST(ComplexModel, EmbeddedExercisesCountByTheirItems)
{
    TExerComplexModel m(QRectF(0, 0, 300, 200));
    m.SetPicture(QImage(300, 200, QImage::Format_ARGB32));
    // Name length 0, size 12, not bold, numbers off, first number 1, lines off. With no name the
    // header takes 54 characters, and the lines to arrange follow it.
    const QString header = QStringLiteral("000012  0000000000  0  1000000000  0000000000000000000");
    m.AddItem(QRect(10, 10, 200, 120), header + QStringLiteral("a\nb\nc\nd"), Kind::diArranger, 0);
    m.AddItem(QRect(10, 150, 80, 20), QStringLiteral("went"), Kind::diEdit, 0);
    // Must be set before the block is read, since the list is made then. A shuffled list would
    // make the score below depend on chance.
    m.AutoShuffle = false;
    ASSERT_TRUE(m.SetDataBuffer(m.GetDataBuffer()));
    TExerciseArrangerModel* list = m.GetItem(0)->Arranger.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Font().Size, 12);
    // Two of four lines in place (swap the last two), and the field right: (2 + 1) / 5.
    list->MoveItem(3, 2);
    m.GetItem(1)->frEditor->SetText(QStringLiteral("went"));
    // Each line of the list counts as one scored item beside the edit, so the total is 4 + 1 and
    // not 2. The result is 3 / 5 = 0.6.
    EXPECT_NEAR(m.Done(), 0.6f, 1e-6);
    m.Answer();
    EXPECT_TRUE(list->InRightOrder());
    // The embedded list follows its owner: Answer put its lines in order, and ReDo puts it back to
    // doing.
    m.ReDo();
    EXPECT_EQ(list->Status(), controls::TExerciseState::esDoing);

    TExerComplexModel qa(QRectF(0, 0, 300, 200));
    qa.SetPicture(QImage(300, 200, QImage::Format_ARGB32));
    // This header is 36 characters long. Its last column, " 25", is the number width, which would
    // be 40 if the header could not be read.
    qa.AddItem(QRect(0, 0, 300, 200), QStringLiteral("000012  1000000000  1  1000000000 25") + QStringLiteral("Q\\1\\a\nb\\"),
               Kind::diQA, 0);
    ASSERT_TRUE(qa.SetDataBuffer(qa.GetDataBuffer()));
    ASSERT_NE(qa.GetItem(0)->QA, nullptr);
    EXPECT_EQ(qa.GetItem(0)->QA->Count(), 1);
    EXPECT_EQ(qa.GetItem(0)->QA->NumberWidth, 25);
    qa.GetItem(0)->QA->GetItem(0)->CurrentSelect = 0;
    EXPECT_NEAR(qa.Done(), 1.0f, 1e-6);
}

// Opaque tiles are copied, others blended: both must show what blending shows.
TEST(ComplexModel, OpaqueAndTranslucentPicturesDrawAsBlended)
{
    for (bool translucent : {false, true}) {
        SCOPED_TRACE(translucent);
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(QColor(20, 120, 220));
        // Only the right half becomes transparent, so one picture tests both kinds of pixel. Red
        // from the background must show through at x = 30 but not at x = 5.
        if (translucent)
            for (int y = 0; y < 30; ++y)
                for (int x = 20; x < 40; ++x)
                    picture.setPixelColor(x, y, QColor(0, 0, 0, 0));
        TExerComplexModel m(QRectF(0, 0, 60, 40));
        m.SetPicture(picture);
        const QImage out = DrawnModel(m, 0xFFFF0000u);
        EXPECT_EQ(out.pixelColor(5, 5), QColor(20, 120, 220));
        EXPECT_EQ(out.pixelColor(30, 5), translucent ? QColor(255, 0, 0) : QColor(20, 120, 220));
        EXPECT_EQ(out.pixelColor(50, 5), QColor(255, 0, 0)) << "beside the picture";
    }
}

TEST(ComplexModel, ConnectionDotsTakeTheirImageList)
{
    // The model is given a plain pointer to this list, which is declared first and so outlives the
    // model.
    base::TDEXImage dots;
    controlstest::FillSquares(dots, 12, {QColor(255, 0, 0), QColor(0, 160, 0)});
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    m.ConnectBitmap = &dots;
    // The list is set before this read, so the dots are laid out with its 12-pixel size. The
    // explicit 2 is needed because the default count is 3.
    ASSERT_TRUE(m.SetDataBuffer(HandBlock("QRTDF",
                                          Record(Kind::diLeftConnect, 2, 2, 20, 14, 0, QStringLiteral("a"))
                                              + Record(Kind::diRightConnect, 40, 2, 58, 14, 0, QStringLiteral("a")),
                                          2)));
    const TExerComplexItem* left = m.GetItem(0);
    const TExerComplexItem* right = m.GetItem(1);
    // x is 20 + 8 = 28. The region is 12 high like the dot, so the top stays at 2.
    EXPECT_EQ(left->ConnectRegion, QRectF(28, 2, 12, 12)) << "the dot is the list's size, 8 beside the region";
    EXPECT_EQ(right->ConnectRegion, QRectF(40 - 8 - 12, 2, 12, 12));
    // Draws the whole model again on each call, so a check made after Join sees the new state.
    auto colourAt = [&](const QPointF& p) { return DrawnModel(m, 0xFFFFFFFFu).pixelColor(p.toPoint()); };
    EXPECT_EQ(colourAt(left->ConnectRegion.center()), QColor(255, 0, 0)) << "open";
    EXPECT_EQ(colourAt(right->ConnectRegion.center()), QColor(0, 160, 0)) << "a right end is always frame 1";
    ASSERT_TRUE(m.Join(m.GetItem(0), m.GetItem(1)));
    // The sample moves from the centre (34, 8) to (31, 5). That is still inside the dot, but off
    // the straight path between the two dot centres, which runs along y = 8.
    EXPECT_EQ(colourAt(left->ConnectRegion.center() + QPointF(-3, -3)), QColor(0, 160, 0)) << "joined";
}

TEST(ComplexModel, LoadImageFromFileKeepsThePictureOnFailure)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("paper.png");
    QImage picture(1200, 90, QImage::Format_ARGB32);
    picture.fill(QColor(240, 230, 200));
    ASSERT_TRUE(picture.save(png));
    TExerComplexModel m(QRectF(0, 0, 200, 100));
    // A path with backslashes has to open on each platform, so the separators are turned round
    // before the call.
    ASSERT_TRUE(m.LoadImageFromFile(QString(png).replace(u'/', u'\\')));
    EXPECT_EQ(m.GetExerciseWidth(), 1200);
    EXPECT_EQ(m.GetExerciseHeight(), 90);
    EXPECT_EQ(m.Dib()->SubImageCount(), 1) << "tiles as wide as the picture when it is wider than 1024";
    QFile bad(dir.filePath("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is no image, so the failure comes from decoding. The
    // next load fails because the file does not exist.
    bad.write("not a picture");
    bad.close();
    EXPECT_FALSE(m.LoadImageFromFile(bad.fileName()));
    EXPECT_FALSE(m.LoadImageFromFile(dir.filePath("missing.dex")));
    // Unlike a refused block, which empties the model, a failed image load changes nothing.
    EXPECT_EQ(m.GetExerciseWidth(), 1200) << "the picture stays";
}
