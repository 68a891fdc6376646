// The illustration browser: the category filters over a small pack, the drifting strip over a
// fake item factory (its draws always end), the index kept in Data, and the page over the
// picture pack built with the program: thumbnails by category and by letter, the preview with
// word and meaning, the portrait layout, and the visit kept for the run. Timers are driven by
// hand.

#include "lessons/vocabulary/picture_browser.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/image_browser.h"
#include "controls/image_view.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_filter.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "platform/core/folders.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include "support/test_output.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace lumora;
using lessons::kAllPictures;
using lessons::kPictureCategories;
using lessons::TRandomImageItem;
using lessons::TRandomStrip;

// ---- categories ----

// A pack of 30 records whose "Attr" are the values below, in that order.
constexpr std::int32_t kAttrs[30] = {0, 2, 4, 1024, 2048, 32768, 512, 65536, 4096, 16, 8, 8192, 32, 256, 16384,
                                     128, 64, 0, 2 | 1024, 8 | 8192, 2, 4, 1024, 128, 128, 16384, 0, 512, 32, 64};

std::unique_ptr<database::TODFFile> attrTable(const QString& path)
{
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftString, QStringLiteral("Word"), 40);
    s->Add(database::ftLongInt, QStringLiteral("Attr"), 4);
    s->UpdatePosition();
    auto t = std::make_unique<database::TODFFile>(path, std::move(s));
    for (int i = 0; i < 30; ++i) {
        t->AppendBlank();
        t->setFs(QStringLiteral("Word"), QByteArray("w") + QByteArray::number(i));
        t->setFl(QStringLiteral("Attr"), kAttrs[i]);
    }
    t->Flush();
    return t;
}

int rowOf(const char* caption)
{
    for (std::size_t i = 0; i < kPictureCategories.size(); ++i)
        if (QLatin1String(kPictureCategories[i].Caption) == QLatin1String(caption))
            return int(i);
    return -1;
}

TEST(PictureCategories, FiltersTakeTheRecordsOfTheirBits)
{
    QTemporaryDir dir;
    auto t = attrTable(dir.filePath(QStringLiteral("p.odf")));
    ASSERT_EQ(t->Reccount(), 30u);
    struct Case {
        const char* caption;
        std::set<std::uint32_t> positions;
    };
    const Case cases[] = {
        {"Miscellaneous", {1, 18, 27}},
        {"Animals", {2, 3, 4, 5, 6, 7, 8, 19, 21, 22, 23, 28}},
        {"Birds", {2, 19, 21}},
        {"Mammals", {4, 19, 23}},
        {"Food", {12, 20}},
        {"Human Body", {17, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto filter = lessons::MakeCategoryFilter(*t, kPictureCategories[std::size_t(rowOf(c.caption))].Mask);
        ASSERT_NE(filter, nullptr);
        std::set<std::uint32_t> got;
        for (std::uint32_t i = 1; i <= filter->Count(); ++i)
            got.insert(filter->RecordAt(i));
        EXPECT_EQ(got, c.positions);
    }
    // "All" is no filter at all.
    EXPECT_EQ(lessons::MakeCategoryFilter(*t, kAllPictures), nullptr);
    // "Animals" is the union of its seven sub-categories, each of them indented.
    std::int32_t sub = 0;
    for (const auto& cat : kPictureCategories)
        if (cat.Indented)
            sub |= cat.Mask;
    EXPECT_EQ(sub, kPictureCategories[std::size_t(rowOf("Animals"))].Mask);
}

// ---- the strip ----

// Items of a fixed width (0: an unreadable picture); counts what it made.
struct FakeFactory {
    float width = 100;
    bool none = false;
    int made = 0;
    TRandomStrip::TItemFactory make()
    {
        return [this](float x) -> std::unique_ptr<TRandomImageItem> {
            if (none)
                return nullptr;
            ++made;
            QImage picture;
            if (width > 0) {
                picture = QImage(int(width), int(TRandomImageItem::kHeight), QImage::Format_ARGB32);
                picture.fill(Qt::red);
            }
            return std::make_unique<TRandomImageItem>(x, made, picture);
        };
    }
};

TEST(PictureStrip, FillsToTheWidthAndAReserveAndEnds)
{
    struct Case {
        float itemWidth;
        float panelWidth;
        std::size_t items;
    };
    // Items go on while the right end is within width + 200.
    const Case cases[] = {{100, 0, 3}, {100, 4000, 43}, {1, 0, 201}, {2000, 0, 1}, {2000, 4000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemWidth << " in " << c.panelWidth);
        FakeFactory f{c.itemWidth};
        TRandomStrip strip(f.make());
        strip.Fill(c.panelWidth);
        EXPECT_EQ(strip.Items().size(), c.items);
        EXPECT_GT(strip.RightEnd(), c.panelWidth + TRandomStrip::kReserve);
    }
}

TEST(PictureStrip, UnreadablePicturesAndAnEmptyPackStopTheFill)
{
    FakeFactory unreadable{0};
    TRandomStrip strip(unreadable.make());
    strip.Fill(800);
    EXPECT_EQ(unreadable.made, TRandomStrip::kMaxEmptyRun);
    // They are 0 wide and go at the next tick; the strip then waits for the next fill.
    strip.Tick(800);
    EXPECT_TRUE(strip.Items().empty());
    EXPECT_EQ(unreadable.made, TRandomStrip::kMaxEmptyRun);

    FakeFactory empty;
    empty.none = true;
    TRandomStrip none(empty.make());
    none.Fill(800);
    none.Tick(800);
    EXPECT_TRUE(none.Items().empty());
}

TEST(PictureStrip, ItemsMoveByTheSpeedAndLeaveAtTheLeft)
{
    FakeFactory f{100};
    TRandomStrip strip(f.make());
    strip.Fill(300); // 0, 100, ... 500
    ASSERT_EQ(strip.Items().size(), 6u);
    const int first = strip.Items().front()->Index;
    strip.Speed = 4;
    for (int i = 0; i < 25; ++i)
        strip.Tick(300);
    // Moved 100: the first one's right edge is at 0, not below it.
    EXPECT_EQ(strip.Items().front()->Index, first);
    EXPECT_FLOAT_EQ(float(strip.Items().front()->Region.left()), -100);
    strip.Tick(300);
    EXPECT_NE(strip.Items().front()->Index, first);
    EXPECT_LE(strip.Items().size(), 7u);
    EXPECT_GT(strip.RightEnd(), 500);
    // Hits go to the item under the point.
    const TRandomImageItem* hit = strip.ItemAt(QPointF(10, 30));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->Region.contains(QPointF(10, 30)));
    EXPECT_EQ(strip.ItemAt(QPointF(10, 80)), nullptr);
}

TEST(PictureStrip, SpeedFollowsThePointer)
{
    const std::pair<float, int> cases[] = {{0, 1}, {849, 1}, {850, 2}, {899, 2}, {900, 3}, {949, 3}, {950, 4}, {999, 4}};
    for (const auto& [x, speed] : cases)
        EXPECT_EQ(TRandomStrip::SpeedAt(x, 1000), speed) << x;
}

TEST(PictureStrip, AnItemIsItsPictureFittedTo74High)
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    TRandomImageItem item(30, 7, picture);
    ASSERT_TRUE(item.HasImage());
    EXPECT_EQ(item.image.size(), QSize(148, 74));
    EXPECT_EQ(item.Region, QRectF(30, 0, 148, 74));
    EXPECT_EQ(item.image.pixel(147, 37), TRandomImageItem::kRuleColour);
    EXPECT_EQ(QColor(item.image.pixel(70, 37)), QColor(Qt::blue));
    const TRandomImageItem empty(30, 8, QImage());
    EXPECT_FALSE(empty.HasImage());
    EXPECT_EQ(empty.Region, QRectF(30, 0, 0, 74));
}

// ---- the index in Data ----

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PictureIndex, CopiedWhenMissingShortOrOlderThanThePack)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program.idx"));
    const QString data = dir.filePath(QStringLiteral("Illustrations.idx"));
    const QString pack = dir.filePath(QStringLiteral("Illustrations.oda"));
    const QByteArray bytes(3 << 19, 'x'); // more than one copy buffer
    writeFile(program, bytes);
    writeFile(pack, "pack");
    const QDateTime packTime = QDateTime::currentDateTime().addSecs(-60);
    {
        QFile p(pack);
        ASSERT_TRUE(p.open(QIODevice::ReadWrite));
        p.setFileTime(packTime, QFileDevice::FileModificationTime);
    }

    // Missing: copied whole.
    EXPECT_TRUE(lessons::EnsurePictureIndex(program, data, pack));
    EXPECT_EQ(readFile(data), bytes);
    // Present and whole: left as it is.
    {
        QFile d(data);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        d.write("y");
    }
    EXPECT_TRUE(lessons::EnsurePictureIndex(program, data, pack));
    EXPECT_EQ(readFile(data).left(1), "y");
    // Cut short: replaced.
    writeFile(data, bytes.left(1000));
    EXPECT_TRUE(lessons::EnsurePictureIndex(program, data, pack));
    EXPECT_EQ(readFile(data), bytes);
    // Older than a newer pack: replaced.
    writeFile(data, QByteArray(bytes.size(), 'z'));
    {
        QFile d(data);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        d.setFileTime(packTime.addSecs(-60), QFileDevice::FileModificationTime);
    }
    EXPECT_TRUE(lessons::EnsurePictureIndex(program, data, pack));
    EXPECT_EQ(readFile(data), bytes);
    // No copy to make from: only an index already there counts.
    EXPECT_TRUE(lessons::EnsurePictureIndex(dir.filePath(QStringLiteral("none.idx")), data, pack));
    EXPECT_FALSE(lessons::EnsurePictureIndex(dir.filePath(QStringLiteral("none.idx")), dir.filePath(QStringLiteral("x.idx")), pack));
    // A copy that cannot be written leaves nothing under the name.
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/Illustrations.idx"));
    EXPECT_FALSE(lessons::EnsurePictureIndex(program, blocked, pack));
    EXPECT_FALSE(QFileInfo::exists(blocked));
}

// ---- the page over the built pack ----

struct PageFixture {
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    std::unique_ptr<services::TLMDataObj> data;
    dictionaries::TDictManager dictionary;
    ui::TForm form;
    lessons::TLMVocPicBrowseFrm* page = nullptr;

    PageFixture()
    {
        // Words are spoken on the silent sink the test program's environment sets up.
        qputenv("HOME", home.path().toLocal8Bit());
        data = std::make_unique<services::TLMDataObj>();
        const QString programData = os::programDataFolder();
        dictionary.Open(programData, data->DataAlias->Folder(), programData + QStringLiteral("/Data"));
        form.SetClientSize(1024, 700);
        lessons::PicBrowseMemory() = {};
    }
    ~PageFixture()
    {
        close();
        lessons::PicBrowseMemory() = {};
        qputenv("HOME", oldHome);
        dictionary.Speaker().Close();
    }
    lessons::TLMVocPicBrowseFrm* open()
    {
        page = new lessons::TLMVocPicBrowseFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->Random.Seed(7);
        page->Setup();
        return page;
    }
    void close()
    {
        delete page;
        page = nullptr;
    }
    QString wordAt(int cell)
    {
        database::TODFFile* t = page->odfPictures->ODF();
        t->Go(std::uint32_t(cell) + 1);
        return t->StringValue(QStringLiteral("Word"));
    }
    void chooseCell(int cell)
    {
        page->PicBrowser->SetSelIndex(cell);
        page->PicBrowserSelChanged();
    }
};

TEST(PictureBrowserPage, ThumbnailsByCategoryAndByLetter)
{
    PageFixture f;
    if (!f.dictionary.PicturesAvailable())
        GTEST_SKIP() << "the build has made no picture pack";
    auto* page = f.open();
    ASSERT_TRUE(page->HasIndex());
    ASSERT_TRUE(page->listAlphabet->Visible());
    const int all = page->PicBrowser->Count();
    EXPECT_GE(all, 100);
    // Word order through the index.
    for (int i = 1; i < all; ++i)
        EXPECT_LE(f.wordAt(i - 1), f.wordAt(i)) << i;
    EXPECT_EQ(page->Category(), kAllPictures);
    EXPECT_EQ(page->lbCategory->Text(), QStringLiteral("Category: All"));

    // Every row but "All" narrows the grid, and "Miscellaneous" shows the uncategorised.
    for (std::size_t row = 1; row < kPictureCategories.size(); ++row) {
        SCOPED_TRACE(kPictureCategories[row].Caption);
        page->ChooseCategory(int(row));
        EXPECT_GT(page->PicBrowser->Count(), 0);
        EXPECT_LT(page->PicBrowser->Count(), all);
        for (int c = 0; c < page->PicBrowser->Count(); ++c) {
            page->odfPictures->ODF()->Go(std::uint32_t(c) + 1);
            const std::int32_t attr = page->odfPictures->ODF()->fl(QStringLiteral("Attr"));
            const std::int32_t mask = kPictureCategories[row].Mask;
            EXPECT_TRUE(mask == 0 ? attr == 0 : (attr & mask) != 0) << c;
        }
    }
    page->ChooseCategory(rowOf("Fruit"));
    const int fruit = page->PicBrowser->Count();
    EXPECT_EQ(f.wordAt(0), QStringLiteral("apple"));
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("picture_browser_fruit"));
    // The letter seek under a category lands on the first fruit at or after the letter.
    const int pCell = page->ChooseLetter('p' - 'a');
    ASSERT_GE(pCell, 0);
    EXPECT_EQ(f.wordAt(pCell), QStringLiteral("pear"));
    EXPECT_EQ(f.wordAt(page->ChooseLetter(0)), QStringLiteral("apple"));
    // After the last fruit's letter: no cell, the grid stays.
    EXPECT_EQ(page->ChooseLetter('z' - 'a'), -1);
    // Choosing the category shown again changes nothing.
    page->PicBrowser->SetSelIndex(2);
    page->ChooseCategory(rowOf("Fruit"));
    EXPECT_EQ(page->PicBrowser->SelIndex(), 2);
    EXPECT_EQ(page->PicBrowser->Count(), fruit);
    page->ChooseCategory(0);
    EXPECT_EQ(page->PicBrowser->Count(), all);
    EXPECT_EQ(page->odfPictures->ODF()->Filter(), nullptr);
}

TEST(PictureBrowserPage, ALetterScrollsToItsFirstWord)
{
    PageFixture f;
    if (!f.dictionary.PicturesAvailable())
        GTEST_SKIP() << "the build has made no picture pack";
    auto* page = f.open();
    f.form.SetClientSize(1024, 700);
    // The seek gives the cell of the first word of the letter; the grid animates there.
    database::TODFFile* t = page->odfPictures->ODF();
    const int found = t->SeekNear(QStringLiteral("m"));
    ASSERT_GT(found, 0);
    EXPECT_TRUE(f.wordAt(found - 1).startsWith(u'm'));
    EXPECT_EQ(page->ChooseLetter('m' - 'a'), found - 1);
    EXPECT_EQ(page->listAlphabet->ItemIndex(), 'm' - 'a');
    // The grid animates there.
    page->PicBrowser->ScrollToOrigin(page->PicBrowser->IndexToPos(found - 1));
    EXPECT_FLOAT_EQ(page->PicBrowser->ViewportPos(), page->PicBrowser->IndexToPos(found - 1));
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("picture_browser_letter_m"));
}

TEST(PictureBrowserPage, APictureShowsWithItsWordAndMeaning)
{
    PageFixture f;
    if (!f.dictionary.PicturesAvailable())
        GTEST_SKIP() << "the build has made no picture pack";
    auto* page = f.open();
    int cat = -1;
    for (int c = 0; c < page->PicBrowser->Count(); ++c)
        if (f.wordAt(c) == QStringLiteral("cat"))
            cat = c;
    ASSERT_GE(cat, 0);
    f.chooseCell(cat);
    EXPECT_EQ(page->currentRandomIndex, 0);
    EXPECT_EQ(page->lbWord->Text(), QStringLiteral("~Bcat"));
    EXPECT_GT(page->currentSound, 0);
    EXPECT_TRUE(page->cmdSound->Visible());
    EXPECT_EQ(f.dictionary.LastWordSpoken(), page->currentSound);
    EXPECT_GT(page->docMeaning->TextLength(), 5u);
    EXPECT_FALSE(page->Preview->ImageRect().isEmpty());
    EXPECT_GE(page->docMeaning->Position().y(), page->Preview->Position().y() + page->Preview->Height() + 20);
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("picture_browser_cat"));

    // The strip: a press on a picture shows its record of the pack.
    page->timeRandoms->OnTimer(page->timeRandoms);
    ASSERT_FALSE(page->Randoms().Items().empty());
    const TRandomImageItem* first = nullptr;
    for (const auto& item : page->Randoms().Items())
        if (item->HasImage() && item->Region.left() >= 0) {
            first = item.get();
            break;
        }
    ASSERT_NE(first, nullptr);
    const int record = first->Index;
    page->panRandomsMouseDown(float(first->Region.center().x()), 30);
    EXPECT_EQ(page->currentRandomIndex, record);
    page->odfRandom->ODF()->Go(std::uint32_t(record));
    EXPECT_EQ(page->lbWord->Text(), QStringLiteral("~B") + page->odfRandom->ODF()->StringValue(QStringLiteral("Word")));

    // The next visit of the run shows it again without speaking, and the same cell.
    const std::int64_t spoken = f.dictionary.LastWordSpoken();
    f.chooseCell(cat);
    page->panRandomsMouseDown(float(first->Region.center().x()), 30);
    const float scrolled = page->PicBrowser->ViewportPos();
    f.close();
    f.dictionary.Speaker().Stop();
    page = f.open();
    EXPECT_EQ(page->currentRandomIndex, record);
    EXPECT_EQ(page->PicBrowser->SelIndex(), cat);
    EXPECT_FLOAT_EQ(page->PicBrowser->ViewportPos(), scrolled);
    EXPECT_EQ(f.dictionary.LastWordSpoken(), spoken);
    EXPECT_FALSE(page->FirstTime());
}

TEST(PictureBrowserPage, TheLayoutFollowsTheFrame)
{
    PageFixture f;
    if (!f.dictionary.PicturesAvailable())
        GTEST_SKIP() << "the build has made no picture pack";
    auto* page = f.open();
    EXPECT_FLOAT_EQ(page->panLeft->Width(), lessons::TLMVocPicBrowseFrm::kWideLeft);
    EXPECT_TRUE(page->sepRight->Visible());
    EXPECT_FALSE(page->sepBottom->Visible());
    f.form.SetClientSize(800, 900);
    page->FrameResize();
    EXPECT_FLOAT_EQ(page->panLeft->Height(), 300);
    EXPECT_FLOAT_EQ(page->Preview->Width(), 800.0f / 2 - 16);
    EXPECT_FALSE(page->sepRight->Visible());
    EXPECT_TRUE(page->sepBottom->Visible());
    f.chooseCell(0);
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("picture_browser_portrait"));
}

TEST(PictureBrowserPage, WithoutAnyIndexTheGridIsInRecordOrder)
{
    PageFixture f;
    if (!f.dictionary.PicturesAvailable())
        GTEST_SKIP() << "the build has made no picture pack";
    // An index of another pack in Data, and none in the program data to copy: not used.
    const QString dataIndex = f.data->DataAlias->GetFullPath(lessons::kPictureIndexName);
    writeFile(dataIndex, QByteArray(40, '\0'));
    auto* page = new lessons::TLMVocPicBrowseFrm(&f.form);
    f.page = page;
    page->SetParent(&f.form);
    f.data->AppAlias->SetPath(f.home.path());
    page->Setup();
    EXPECT_FALSE(page->HasIndex());
    EXPECT_FALSE(page->listAlphabet->Visible());
    EXPECT_GE(page->PicBrowser->Count(), 100);
    EXPECT_EQ(page->ChooseLetter(0), -1);
    EXPECT_EQ(page->listAlphabet->ItemIndex(), -1);
}

} // namespace

namespace {

TEST(PictureBrowserPage, WithoutThePackThePageStaysEmpty)
{
    // The module does not open the page without the pack; should it be made all the same
    // (the pack removed under it), nothing is shown and nothing breaks.
    ASSERT_EQ(dictionaries::DictManager(), nullptr);
    ui::TForm form;
    form.SetClientSize(1024, 700);
    auto* page = new lessons::TLMVocPicBrowseFrm(&form);
    page->SetParent(&form);
    page->SetAlign(ui::TAlignLayout::Client);
    page->Setup();
    EXPECT_EQ(page->PicBrowser->Count(), 0);
    EXPECT_TRUE(page->Randoms().Items().empty());
    page->timeRandoms->OnTimer(page->timeRandoms);
    page->ChooseCategory(2);
    EXPECT_EQ(page->ChooseLetter(0), -1);
    page->panRandomsMouseDown(10, 10);
    EXPECT_FALSE(page->cmdSound->Visible());
    delete page;
}

} // namespace
