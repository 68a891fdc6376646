/*
 * Runs a page of illustrations read from one picture pack that is opened through two tables.
 * Clicks in the grid and in the strip both end in ShowPicture, which loads the preview, word,
 * meaning and sound from one 1-based position of the table it is given. Grid cell i stands for
 * position i + 1 of odfPictures under its current index and filter, so code that changes either
 * must restore it or rebuild the cells. The constructor builds the controls, Setup opens the
 * tables and fills them, and the destructor stores the choice that the next Setup reads. A timer
 * moves the strip on its own, through a factory that draws records from odfRandom.
 */
#include "lessons/vocabulary/picture_browser.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/page_controls.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/image_browser.h"
#include "controls/image_view.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_filter.h"
#include "database/pictures/memo_pictures.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr float kPictureScale = 2;
constexpr base::TAlphaColor kPageColour = 0xFFF4F6F8;
constexpr base::TAlphaColor kLeftColour = 0xFFFFFFFF;
constexpr base::TAlphaColor kRuleColour = 0xFFD5DBE1;
constexpr base::TColor kTextColour = 0x4A3A2A;
constexpr base::TAlphaColor kChosenColour = 0xFF2A8FD0;
constexpr float kCategoryRowHeight = 34;
constexpr float kCategoryBarHeight = 40;
constexpr float kWordHeight = 44;
// Chunk size of the index copy, 1048576 bytes: an index of 2.5 times that size takes three writes,
// and a fourth read returning 0 ends the loop.
constexpr int kCopyBuffer = 1 << 20;
const QString kPictureField = QStringLiteral("Picture");
const QString kWordField = QStringLiteral("Word");

// The strip: each item painted into its region at the panel's opacity.
class TRandomsPanel : public ui::TControl {
public:
    TRandomsPanel(ui::TComponent* owner, const TRandomStrip& strip) : ui::TControl(owner), FStrip(strip) {}
    void Paint(QPainter& canvas) override
    {
        // White shows wherever no item reaches. The items are drawn with no offset, so panel and
        // strip coordinates are the same and mouse positions can go to ItemAt unchanged.
        canvas.fillRect(QRectF(0, 0, Width(), Height()), QColor(0xFF, 0xFF, 0xFF));
        for (const auto& item : FStrip.Items())
            item->Draw(canvas, 0, 0, AbsoluteOpacity());
    }

private:
    // Held by reference: the frame owns the strip, so this panel must not paint once FRandoms is
    // destroyed.
    const TRandomStrip& FStrip;
};

} // namespace

// ---- categories ----

std::unique_ptr<database::TODFFilter> MakeCategoryFilter(database::TODFFile& table, std::int32_t mask)
{
    // Null also means "no filter" to SetFilterTo, so callers can pass the result straight on.
    if (mask == kAllPictures || table.odfState != 0)
        return nullptr;
    // A filter still in place would limit Reccount and Go to its own records, and the positions
    // written would then be counted within that filter. The table is left unfiltered and on
    // another record; the caller puts the filter it wants on afterwards.
    table.SetFilterTo(std::unique_ptr<database::TODFFilter>());
    auto filter = database::TODFFilter::CreateMemory();
    const std::uint32_t count = table.Reccount();
    for (std::uint32_t pos = 1; pos <= count; ++pos) {
        table.Go(pos);
        const std::int32_t attr = table.fl(QStringLiteral("Attr"));
        // Mask 0 needs its own test, as attr & 0 is 0 for every record. The "Animals" mask 101894
        // is the sum of the seven indented masks (2 + 4 + 512 + 1024 + 2048 + 32768 + 65536), so a
        // record with attr 1024 passes for "Mammals" and for "Animals". The loop counts up, so
        // positions are written in ascending order, on which ChooseLetter relies.
        if (mask == 0 ? attr == 0 : (attr & mask) != 0)
            filter->Write(pos);
    }
    filter->Finish();
    return filter;
}

// ---- the index copy ----

bool EnsurePictureIndex(const QString& programIndex, const QString& dataIndex, const QString& packPath)
{
    const QFileInfo source(programIndex);
    const QFileInfo target(dataIndex);
    const bool present = target.isFile();
    // With no program copy to compare with, a data copy that is already there is used as it is.
    if (!source.isFile())
        return present;
    // A finished copy carries the time of copying, normally later than the pack's, so the next
    // visit finds it fresh and skips the copy. When there is no pack file, only presence and size
    // count.
    const bool stale = !present || target.size() != source.size()
                       || (QFileInfo(packPath).isFile() && target.lastModified() < QFileInfo(packPath).lastModified());
    if (!stale)
        return true;
    QFile in(programIndex);
    // QSaveFile writes to a temporary file and replaces the target in commit(); leaving before
    // that, as the error returns do, keeps the old file whole.
    QSaveFile out(dataIndex);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(kCopyBuffer, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        // A negative count is a read error. A short write counts as a failure too, otherwise an
        // index with a gap could be committed.
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    return out.commit();
}

// ---- the strip ----

TRandomImageItem::TRandomImageItem(float x, int index, const QImage& picture) : Index(index)
{
    // The width starts at 0 and is set only once there is an image, so the early return below
    // leaves an item that takes no room in the strip.
    Region = QRectF(x, 0, 0, kHeight);
    if (picture.isNull() || picture.height() <= 0 || picture.width() <= 0)
        return;
    const QRectF fit = controls::FitRectInto(QSizeF(picture.size()), QRectF(0, 0, picture.width(), kHeight));
    // Rounded to whole pixels and at least 1, so that a very narrow picture still gives a valid
    // image. A fit 110.4 wide makes an image 110 wide.
    const int w = std::max(1, int(std::lround(fit.width())));
    image = QImage(w, int(kHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends painting on the image before the image
        // is put to use.
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF dst(0, (kHeight - fit.height()) / 2, fit.width(), fit.height());
        p.drawImage(dst, picture);
        // Inside this constructor the name means the class's own kRuleColour, which hides the
        // page's constant of the same name.
        p.setPen(QColor::fromRgba(kRuleColour));
        p.drawLine(QPointF(dst.right() - 0.5, dst.top() - 1), QPointF(dst.right() - 0.5, dst.bottom() + 1));
    }
    // Taken from the image, not from the fit, so items keep whole-pixel widths and sit side by
    // side without gaps.
    Region.setWidth(image.width());
}

// Null means there is nothing to draw from, and fillFrom stops at once. A picture that cannot be
// read still gives an item, 0 wide, so that the caller can count it and try another record.
std::unique_ptr<TRandomImageItem> TRandomImageItem::Create(float x, database::TODFObj* pictures, TLessonRandom& random)
{
    // Activating an open table would open it again: only a closed one is opened.
    if (pictures && !pictures->Active())
        pictures->SetActive(true);
    database::TODFFile* table = pictures ? pictures->ODF() : nullptr;
    const int count = table ? int(std::min<std::uint32_t>(table->Reccount(), INT32_MAX)) : 0;
    if (count <= 0)
        return nullptr;
    // Adding 1 turns the zero-based draw into a 1-based record position. Draws are independent, so
    // the same picture can turn up twice in the strip.
    const int record = random.Random(count) + 1;
    QImage picture;
    if (auto dib = database::ReadMemoDibObject(pictures, std::uint32_t(record), kPictureField))
        picture = dib->Image();
    return std::make_unique<TRandomImageItem>(x, record, picture);
}

void TRandomImageItem::Draw(QPainter& canvas, float dx, float dy, float opacity) const
{
    if (image.isNull())
        return;
    canvas.save();
    canvas.setOpacity(opacity);
    canvas.drawImage(Region.translated(dx, dy), image);
    canvas.restore();
}

// Added up afresh from the first item, so new items join the moved ones exactly: a first item at
// -3 with widths 100 and 80 gives 177.
float TRandomStrip::RightEnd() const
{
    if (FItems.empty())
        return 0;
    float end = std::round(float(FItems.front()->Region.left()));
    for (const auto& item : FItems)
        end += float(item->Region.width());
    return end;
}

void TRandomStrip::fillFrom(float width)
{
    float x = RightEnd();
    int empties = 0;
    // For a panel 800 wide, filling goes on while x is at most 1000: pictures 100 wide starting at
    // 0 give 11 items and end at 1100. Unreadable pictures do not advance x, so without the limit
    // on empties in a row a pack of them would loop for ever; one readable picture sets that count
    // back to 0.
    while (x <= width + kReserve && empties < kMaxEmptyRun) {
        std::unique_ptr<TRandomImageItem> item = FFactory ? FFactory(x) : nullptr;
        if (!item)
            return; // nothing to draw from
        empties = item->HasImage() ? 0 : empties + 1;
        x += float(item->Region.width());
        FItems.push_back(std::move(item));
    }
}

void TRandomStrip::Fill(float width)
{
    FItems.clear();
    Speed = 1;
    fillFrom(width);
}

void TRandomStrip::Tick(float width)
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        (*it)->Region.translate(-Speed, 0);
    // An item whose right edge is exactly 0 stays until the next tick takes it below 0.
    std::erase_if(FItems, [](const auto& item) { return item->Region.right() < 0; });
    // Empty items are 0 wide: they go with the first tick, so a strip of unreadable pictures
    // tries again next time instead of growing.
    if (!FItems.empty())
        fillFrom(width);
}

int TRandomStrip::SpeedAt(float x, float width)
{
    // Tested from the right edge inwards, so the first match is the fastest zone. For a width of
    // 800, x = 760 gives 4, 710 gives 3, 660 gives 2 and 649 gives 1.
    if (x >= width - 50)
        return 4;
    if (x >= width - 100)
        return 3;
    if (x >= width - 150)
        return 2;
    return 1;
}

const TRandomImageItem* TRandomStrip::ItemAt(QPointF p) const
{
    for (const auto& item : FItems)
        if (item->HasImage() && item->Region.contains(p))
            return item.get();
    return nullptr;
}

// ---- the page ----

TPicBrowseMemory& PicBrowseMemory()
{
    // Created on first use and kept until the program ends, so it outlives each frame that writes
    // to it.
    static TPicBrowseMemory memory;
    return memory;
}

TLMVocPicBrowseFrm::TLMVocPicBrowseFrm(ui::TComponent* AOwner) : TLMVocChildFrm(AOwner)
{
    // Must exist before buildForm, which binds the strip panel to *FRandoms. The factory reads
    // odfRandom when it is called, not here, so it may be set later in buildForm.
    FRandoms = std::make_unique<TRandomStrip>([this](float x) { return TRandomImageItem::Create(x, odfRandom, Random); });
    buildForm();
}

TLMVocPicBrowseFrm::~TLMVocPicBrowseFrm()
{
    // Stopped first: a tick after this point would move and refill a strip that is being taken
    // down.
    timeRandoms->SetEnabled(false);
    TPicBrowseMemory& memory = PicBrowseMemory();
    // Read while the grid still has its table. RandomIndex is 0 when the last choice was made in
    // the grid, so the next visit then brings back the cell's picture and not an older one from
    // the strip.
    memory.SelIndex = PicBrowser->SelIndex();
    memory.ViewportPos = PicBrowser->ViewportPos();
    memory.RandomIndex = currentRandomIndex;
    FRandoms->Clear();
    // The grid goes with the frame's controls, after the tables.
    PicBrowser->ReloadTimer()->SetEnabled(false);
    // FTables is a member and is destroyed before the base class part of the frame, so the grid
    // must let go of its table here.
    PicBrowser->SetDatabase(nullptr);
}

void TLMVocPicBrowseFrm::buildForm()
{
    lbTitle->SetText(QStringLiteral("~BBROWSING ILLUSTRATIONS"));
    auto* page = MakePanel(this, this, TAlignLayout::Client, kPageColour);

    auto* strip = new TRandomsPanel(this, *FRandoms);
    strip->SetParent(page);
    strip->SetAlign(TAlignLayout::Top);
    strip->SetHeight(kStripHeight);
    strip->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) { panRandomsMouseDown(x, y); };
    strip->OnMouseMove = [this](ui::TObject*, ui::TShiftState, float x, float y) { panRandomsMouseMove(x, y); };
    strip->OnMouseLeave = [this](ui::TObject*) { panRandomsMouseLeave(); };
    strip->OnResize = [this](ui::TObject*) {
        // During Setup the fill is held back, as Setup does its own. Later a new width replaces
        // the whole strip, with the timer off until the new items are in place.
        if (!FFirstTime && timeRandoms) {
            timeRandoms->SetEnabled(false);
            FRandoms->Fill(panRandoms->Width());
            timeRandoms->SetEnabled(true);
        }
    };
    panRandoms = strip;
    timeRandoms = new ui::TTimer(this);
    timeRandoms->SetEnabled(false);
    timeRandoms->SetInterval(kStripInterval);
    timeRandoms->OnTimer = [this](ui::TObject*) { timeRandomsTimer(); };

    panLeft = MakePanel(this, page, TAlignLayout::Left, kLeftColour);
    panLeft->SetWidth(kWideLeft);
    panLeft->SetClipChildren(true);
    sepRight = MakePanel(this, page, TAlignLayout::Left, kRuleColour);
    sepRight->SetWidth(1);
    sepBottom = MakePanel(this, page, TAlignLayout::Top, kRuleColour);
    sepBottom->SetHeight(1);

    auto* catBar = MakeLayout(this, panLeft, TAlignLayout::Top);
    catBar->SetHeight(kCategoryBarHeight);
    cmdCategories = MakeButton(this, catBar, QStringLiteral("Categories"), PageFont(14, true), 6, [this] { cmdCategoriesClick(); });
    cmdCategories->SetAlign(TAlignLayout::Left);
    cmdCategories->SetWidth(120);
    cmdCategories->SetMargins(ui::TBounds{6, 6, 6, 6});
    lbCategory = MakeLabel(this, catBar, PageFont(13), kTextColour, false);
    lbCategory->SetAlign(TAlignLayout::Client);

    Preview = new controls::TQRTImageViewControl(this);
    Preview->SetParent(panLeft);
    Preview->SetScaleMode(controls::TQRTImageViewScaleMode::imageViewFitTop);
    Preview->SetHitTest(false);

    // Not aligned, like the preview and the meaning: placeMeaning works out its bounds, since they
    // depend on the layout in use.
    wordBar = MakeLayout(this, panLeft, TAlignLayout::None);
    dexSpeaker = new base::TDEXImage(this);
    dexSpeaker->SetScale(kPictureScale);
    cmdSound = MakeButton(this, wordBar, QString(), PageFont(12), 0, [this] { cmdSoundClick(); });
    cmdSound->SetAlign(TAlignLayout::Left);
    cmdSound->SetWidth(44);
    cmdSound->SetImage(dexSpeaker);
    cmdSound->SetGlyphScale(kPictureScale);
    cmdSound->SetOutline(false);
    cmdSound->SetFill(false);
    cmdSound->SetVisible(false);
    lbWord = MakeLabel(this, wordBar, PageFont(22), kTextColour, false);
    lbWord->SetAlign(TAlignLayout::Client);

    docMeaning = new editor::TDocumentView(this);
    docMeaning->SetParent(panLeft);
    docMeaning->SetAlign(TAlignLayout::None);
    docMeaning->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    docMeaning->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*docMeaning); };

    listAlphabet = new controls::TQRTListControl(this);
    listAlphabet->SetParent(page);
    listAlphabet->SetAlign(TAlignLayout::Right);
    listAlphabet->SetWidth(44);
    listAlphabet->SetOnMeasureItem([](ui::TObject*, int, controls::TQRTListItem&, int& h) { h = int(kLetterRowHeight); });
    listAlphabet->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& c, int, controls::TQRTListItem& item, bool chosen) {
        const controls::TQRTListModel& list = listAlphabet->Model();
        const QRectF rt(float(item.x), float(item.y), listAlphabet->Width(), float(item.Height));
        if (chosen)
            c.FillRect(rt, list.HighlightBarColor, 1);
        c.SetFont(PageFont(15, true));
        c.SetTextColor(chosen ? list.HighTextColor() : kTextColour);
        c.DrawText(rt, item.Content, {base::dtoCenter, base::dtoVCenter});
    });
    // Rows 0 to 25 are the letters in order; ChooseLetter turns a row back into its letter by
    // adding it to 'a'.
    for (char l = 'A'; l <= 'Z'; ++l)
        listAlphabet->AddItem(QString(QChar::fromLatin1(l)), false);
    listAlphabet->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) { ChooseLetter(listAlphabet->ItemIndex()); };

    PicBrowser = new controls::TQRTImageODFBrowser(this);
    PicBrowser->SetParent(page);
    PicBrowser->SetAlign(TAlignLayout::Client);
    PicBrowser->SetCellSize(QSize(150, 150));
    PicBrowser->Fieldname = kPictureField;
    PicBrowser->TextFieldname = kWordField;
    PicBrowser->TextColor = kTextColour;
    PicBrowser->SetFont(PageFont(13));
    PicBrowser->RepaintWhenLoaded = true;
    PicBrowser->SetHighlightColor(kChosenColour);
    PicBrowser->OnSelChanged = [this](ui::TObject*) { PicBrowserSelChanged(); };

    popupCats = MakePanel(this, this, TAlignLayout::None, kLeftColour);
    // Height for all 19 rows: 19 * 34 + 8 = 654. cmdCategoriesClick cuts it to the room there is
    // each time the list is opened or closed.
    popupCats->SetBounds(8, kTitleHeight + kStripHeight + 44, 290, kCategoryRowHeight * float(kPictureCategories.size()) + 8);
    popupCats->SetVisible(false);
    dexCategory = new base::TDEXImage(this);
    dexCategory->SetScale(kPictureScale);
    listCats = new controls::TQRTListControl(this);
    listCats->SetParent(popupCats);
    listCats->SetAlign(TAlignLayout::Client);
    listCats->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) { ChooseCategory(listCats->ItemIndex()); };

    // FTables owns both objects; odfPictures and odfRandom are plain pointers into it, valid as
    // long as the frame's members are.
    FTables[0] = std::make_unique<database::TODFObj>();
    FTables[1] = std::make_unique<database::TODFObj>();
    odfPictures = FTables[0].get();
    odfRandom = FTables[1].get();
    // Set last, because FrameResize and placeMeaning use the preview, the separators, the word bar
    // and the meaning, which must all have been built.
    OnResize = [this](ui::TObject*) { FrameResize(); };
}

void TLMVocPicBrowseFrm::openTables()
{
    const dictionaries::TDictManager* dm = dictionaries::DictManager();
    const QString folder = dm ? dm->PackFolder(7) : QString();
    const QString pack = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + dictionaries::kPicturePackFileName;
    odfPictures->SetFilename(pack);
    odfRandom->SetFilename(pack);
    // Opened without an index, so a position here is the record number in the pack; its count also
    // serves as the check on the index below.
    odfRandom->SetActive(true);
    FHasIndex = false;
    if (services::TLMDataObj* data = services::LMDataObj()) {
        const QString dataIndex = data->DataAlias->GetFullPath(kPictureIndexName);
        if (EnsurePictureIndex(data->AppAlias->GetFullPath(kPictureIndexName), dataIndex, pack)) {
            odfPictures->SetIndexFilename(dataIndex);
            FHasIndex = true;
        }
    }
    odfPictures->SetActive(true);
    // An index that does not cover the pack's records (damaged, or of another pack) would
    // show the wrong words under the pictures: the grid then goes in record order.
    database::TODFFile* t = odfPictures->ODF();
    // Equal counts are the test of whether the index covers the pack: 2900 positions through the
    // index against 3000 records in odfRandom drops it. The table is then activated again, which
    // opens it anew in record order.
    if (FHasIndex && (!t || !t->Index() || !odfRandom->ODF() || t->Reccount() != odfRandom->ODF()->Reccount())) {
        FHasIndex = false;
        odfPictures->SetIndexFilename(QString());
        odfPictures->SetActive(true);
    }
    // FHasIndex also guards ChooseLetter, as seeking by letter needs word order.
    listAlphabet->SetVisible(FHasIndex);
}

void TLMVocPicBrowseFrm::fillCategories()
{
    listCats->SetOnMeasureItem([](ui::TObject*, int, controls::TQRTListItem&, int& h) { h = int(kCategoryRowHeight); });
    listCats->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& c, int, controls::TQRTListItem& item, bool chosen) {
        const controls::TQRTListModel& list = listCats->Model();
        const QRectF rt(float(item.x), float(item.y), listCats->Width(), float(item.Height));
        if (chosen)
            c.FillRect(rt, list.HighlightBarColor, 1);
        const float x = rt.left() + 8 + float(item.Indent);
        // Data holds the category's icon number, counted from 1, while frames count from 0: "All"
        // has 1 and uses frame 0, "Miscellaneous" has 19 and uses frame 18. The icon goes straight
        // to the underlying painter, so the canvas origin is added by hand here and not for the
        // text.
        if (item.Data > 0)
            dexCategory->Draw(c.Canvas(), x + float(c.OriginX()), rt.top() + 5 + float(c.OriginY()), item.Data - 1, 1,
                              c.ScaleFactor());
        c.SetFont(PageFont(14));
        c.SetTextColor(chosen ? list.HighTextColor() : kTextColour);
        // The text starts 32 after the icon: at 40 for a main category and, with the indent of 30,
        // at 70 for a sub-category.
        c.DrawText(QRectF(x + 32, rt.top(), rt.right() - x - 32, rt.height()), item.Content, {base::dtoVCenter});
    });
    listCats->Clear();
    // Rows are added in the order of kPictureCategories, because ChooseCategory uses the row
    // number as an index into that array.
    for (const TPictureCategory& cat : kPictureCategories) {
        controls::TQRTListItem* item = listCats->AddItemData(QString::fromLatin1(cat.Caption), cat.Icon);
        item->Indent = cat.Indented ? int(kSubIndent) : 0;
        item->Enabled = true;
    }
    listCats->SetItemIndex(0);
    lbCategory->SetText(QStringLiteral("Category: ") + QString::fromLatin1(kPictureCategories[0].Caption));
}

void TLMVocPicBrowseFrm::Setup()
{
    BeginUpdate();
    // While this is set, ShowPicture does not speak and the strip's resize handler does nothing,
    // so the last picture comes back without a sound.
    FFirstTime = true;
    currentSound = 0;
    openTables();
    PicBrowser->SetDatabase(odfPictures);
    refreshGrid();
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        if (const auto pack = dm->OpenResourceFile()) {
            dexCategory->DEXBitmap()->LoadFromResource(pack.get(), kEntryPicCategories);
            dexSpeaker->DEXBitmap()->LoadFromResource(pack.get(), kEntryPicSpeaker);
        }
    }
    fillCategories();
    FCategory = kAllPictures;
    const TPicBrowseMemory& memory = PicBrowseMemory();
    if (memory.ViewportPos != 0)
        PicBrowser->SetViewportPos(memory.ViewportPos);
    PicBrowser->SetSelIndex(memory.SelIndex);
    // Needs odfRandom open and the panel's width; the timer starts only once there are items to
    // move.
    FRandoms->Fill(panRandoms->Width());
    timeRandoms->SetEnabled(true);
    EndUpdate();
    // The kept strip picture is checked against the pack as it is now.
    if (memory.RandomIndex > 0 && odfRandom->ODF() && std::uint32_t(memory.RandomIndex) <= odfRandom->ODF()->Reccount()) {
        // Done after the grid's selection is restored: PicBrowserSelChanged sets
        // currentRandomIndex to 0 and would otherwise wipe out the strip picture.
        currentRandomIndex = memory.RandomIndex;
        ShowPicture(odfRandom, std::uint32_t(memory.RandomIndex));
    }
    FFirstTime = false;
    FrameResize();
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(false);
}

// The position counts in the table's present order, index and filter included, so table and
// position must belong together. One that is 0 or beyond the last record leaves the page as it
// was.
void TLMVocPicBrowseFrm::ShowPicture(database::TODFObj* table, std::uint32_t position)
{
    database::TODFFile* t = table ? table->ODF() : nullptr;
    if (!t || position == 0 || position > t->Reccount())
        return;
    Preview->LoadFromMemo(table, kPictureField, position);
    editor::LoadDocumentFromMemo(table, position, docMeaning, QStringLiteral("Meanings"));
    // The word and the sound are read from the current record, so the table is moved there first.
    t->Go(position);
    lbWord->SetText(QStringLiteral("~B") + t->StringValue(kWordField));
    currentSound = t->fl(QStringLiteral("SoundPos"));
    placeMeaning();
    dictionaries::TDictManager* dm = dictionaries::DictManager();
    // A sound position below 1 means the record has none: the button is hidden and nothing is
    // spoken.
    if (currentSound < 1 || !dm) {
        cmdSound->SetOutline(false);
    cmdSound->SetFill(false);
    cmdSound->SetVisible(false);
        return;
    }
    dm->SetDicDatabase(nullptr);
    if (!FFirstTime)
        dm->SpeakWord(currentSound, true, false);
    cmdSound->SetVisible(true);
}

// Works from the preview's bounds and the left panel's alignment, so both must be set before the
// call. ShowPicture calls it too, since a new meaning has another height.
void TLMVocPicBrowseFrm::placeMeaning()
{
    // Wide: the word and its meaning under the preview; otherwise beside it.
    const bool beside = panLeft->Align() == TAlignLayout::Top;
    const QRectF p(Preview->Position(), QSizeF(Preview->Width(), Preview->Height()));
    const float left = beside ? float(p.right()) + 16 : 0;
    const float width = std::max(0.0f, panLeft->Width() - left - 8);
    // Wide layout: with the preview at (0, 40), 315 by 300, the word bar lies at y = 340, 307
    // wide, and the meaning at (8, 404), 299 wide.
    wordBar->SetBounds(left, beside ? float(p.top()) : float(p.bottom()), width, kWordHeight);
    const float top = float(wordBar->Position().y()) + kWordHeight + (beside ? 8 : 20);
    const float room = std::max(0.0f, panLeft->Height() - top - 8);
    const float height = float(docMeaning->DocumentHeight()) + 16;
    // Beside the preview the meaning is limited to the room left in the panel; under it, it gets
    // its full height and the panel clips what hangs over.
    docMeaning->SetBounds(left + 8, top, std::max(0.0f, width - 8), beside ? std::min(height, room) : height);
}

void TLMVocPicBrowseFrm::refreshGrid()
{
    // The grid's refresh opens the table afresh, which drops a filter: the category's filter
    // goes on after it, and the cells follow the filtered table.
    PicBrowser->Refresh();
    // Fetched after the refresh, as reopening the table may have replaced the file object.
    database::TODFFile* t = odfPictures->ODF();
    if (!t || FCategory == kAllPictures)
        return;
    // The argument is worked out first: MakeCategoryFilter clears the table's filter and scans all
    // of it, and only then does the new filter go on.
    t->SetFilterTo(MakeCategoryFilter(*t, FCategory));
    // From here Reccount and Go follow the filter, so the count and the captions match the cells:
    // cell 0 is the category's first picture, not the pack's.
    PicBrowser->SetCount(int(std::min<std::uint32_t>(t->Reccount(), INT32_MAX)));
    for (int i = 0; i < PicBrowser->Count(); ++i) {
        t->Go(std::uint32_t(i) + 1);
        PicBrowser->Item(i)->Text = t->StringValue(kWordField);
    }
    PicBrowser->UpdateLayout();
    PicBrowser->Repaint();
}

void TLMVocPicBrowseFrm::PicBrowserSelChanged()
{
    if (PicBrowser->SelIndex() < 0)
        return;
    // A choice in the grid replaces one from the strip, so the destructor will not keep the older
    // strip picture.
    currentRandomIndex = 0;
    ShowPicture(odfPictures, std::uint32_t(PicBrowser->SelIndex()) + 1);
}

void TLMVocPicBrowseFrm::ChooseCategory(int row)
{
    if (row < 0 || row >= int(kPictureCategories.size()))
        return;
    const TPictureCategory& cat = kPictureCategories[std::size_t(row)];
    // Hidden before the test below, so a click on the category already shown just closes the list.
    // The masks in the array all differ, so comparing masks is enough to tell the rows apart.
    popupCats->SetVisible(false);
    database::TODFFile* t = odfPictures->ODF();
    if (cat.Mask == FCategory || !t)
        return;
    FCategory = cat.Mask;
    refreshGrid();
    listCats->SetItemIndex(row);
    lbCategory->SetText(QStringLiteral("Category: ") + QString::fromLatin1(cat.Caption));
}

void TLMVocPicBrowseFrm::cmdCategoriesClick()
{
    // The list scrolls when the frame is too low for all its rows.
    const float top = float(popupCats->Position().y());
    // At least one row high and at most all of them. With the list's top at 170 in a frame 600
    // high, it gets 600 - 170 - 8 = 422 of the 654 it would need.
    popupCats->SetHeight(std::max(kCategoryRowHeight, std::min(kCategoryRowHeight * float(kPictureCategories.size()) + 8, Height() - top - 8)));
    popupCats->SetVisible(!popupCats->Visible());
    if (popupCats->Visible())
        popupCats->BringToFront();
}

int TLMVocPicBrowseFrm::ChooseLetter(int row)
{
    database::TODFFile* t = odfPictures->ODF();
    if (!t || !FHasIndex || row < 0 || row >= 26)
        return -1;
    listAlphabet->SetItemIndex(row);
    listAlphabet->Repaint();
    const QString letter(QChar::fromLatin1(char('a' + row)));
    // Under a category the seek runs over the whole index; the grid then goes to the first
    // picture of the category at or after the word found.
    std::unique_ptr<database::TODFFilter> filter = FCategory == kAllPictures ? nullptr : MakeCategoryFilter(*t, FCategory);
    t->SetFilterTo(std::unique_ptr<database::TODFFilter>());
    // The position found counts over the whole index, from 1; 0 or less means no word was found.
    const int found = t->SeekNear(letter);
    int cell = -1;
    if (found > 0) {
        cell = found - 1;
        if (filter) {
            cell = -1;
            for (std::uint32_t i = 1; i <= filter->Count(); ++i)
                if (filter->RecordAt(i) >= std::uint32_t(found)) {
                    cell = int(i) - 1;
                    break;
                }
        }
    }
    // Put back whether or not a word was found, otherwise the cells would stand for the wrong
    // records. The move empties the local pointer, so this comes after the search through it.
    t->SetFilterTo(std::move(filter));
    if (cell >= 0)
        PicBrowser->SetIndexInTop(cell);
    return cell;
}

void TLMVocPicBrowseFrm::cmdSoundClick()
{
    if (dictionaries::TDictManager* dm = dictionaries::DictManager(); dm && currentSound > 0)
        dm->SpeakWord(currentSound, false, true);
}

void TLMVocPicBrowseFrm::timeRandomsTimer()
{
    // Tick changes only the items' places; the repaint that follows makes the step visible.
    FRandoms->Tick(panRandoms->Width());
    panRandoms->Repaint();
}

void TLMVocPicBrowseFrm::panRandomsMouseDown(float x, float y)
{
    if (const TRandomImageItem* item = FRandoms->ItemAt(QPointF(x, y))) {
        currentRandomIndex = item->Index;
        // Index is a record number of the pack, so it goes with odfRandom; in odfPictures the same
        // number could be another picture.
        ShowPicture(odfRandom, std::uint32_t(item->Index));
    }
}

void TLMVocPicBrowseFrm::panRandomsMouseMove(float x, float)
{
    FRandoms->Speed = TRandomStrip::SpeedAt(x, panRandoms->Width());
}

void TLMVocPicBrowseFrm::panRandomsMouseLeave()
{
    FRandoms->Speed = 1;
}

void TLMVocPicBrowseFrm::FrameResize()
{
    if (!panLeft)
        return;
    // A square frame counts as not wide and gets the left panel across the top.
    const bool wide = Width() > Height();
    if (wide) {
        panLeft->SetAlign(TAlignLayout::Left);
        panLeft->SetWidth(kWideLeft);
        Preview->SetBounds(0, kCategoryBarHeight, kWideLeft, kPreviewHeight);
    } else {
        panLeft->SetAlign(TAlignLayout::Top);
        // In a frame 600 wide and 800 high the panel is min(400, 300) = 300 high and the preview
        // 284 by 252. The lower limit of 0 keeps the preview's height from going negative in a
        // very low frame.
        panLeft->SetHeight(std::min(Height() / 2, kPreviewHeight));
        Preview->SetBounds(0, kCategoryBarHeight, Width() / 2 - 16, std::max(0.0f, panLeft->Height() - kCategoryBarHeight - 8));
    }
    sepRight->SetVisible(wide);
    sepBottom->SetVisible(!wide);
    // Beside the word the box is lower than wide: the whole picture fits into it there,
    // where fitting it to the width would cut its foot off.
    Preview->SetScaleMode(wide ? controls::TQRTImageViewScaleMode::imageViewFitTop : controls::TQRTImageViewScaleMode::imageViewFitScale);
    // Comes last, as it reads the alignment and the preview bounds set above.
    placeMeaning();
}

} // namespace lumora::lessons
