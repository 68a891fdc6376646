/*
 * Presents one book at a time, either from a table on the device or from an entry of the server
 * list, and runs a server book's download. The device path reads cover and introduction at once;
 * the server path shows two waiting indicators, which CoverLoaded and IntroLoaded end separately
 * as the data arrives. A download goes from cmdDownloadClick through the internet check to
 * startDownload and ends in bookDownloaded, which tells the host. FDownload is non-null while a
 * job runs: it blocks a second one and decides which bottom panel shows. FCurrentFile names a book
 * on disk and is empty while a server book has not been downloaded.
 */
#include "lessons/reading/book_preview.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/download_job.h"
#include "lessons/common/page_controls.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_item.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "editor/model/editor_fonts.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

namespace {

constexpr int kEntryBookVolume = 184;
constexpr int kEntryAudioBadge = 185;
constexpr int kEntryRemoveGlyph = 96;
constexpr float kGlyphScale = 2;
constexpr float kWaiterSize = 40;
// Label colours are blue-green-red.
constexpr base::TColor kTitleColour = 0x7BF7FF;
constexpr base::TColor kStyleColour = 0xFFE553;
constexpr base::TColor kRemoveBack = 205;
constexpr base::TColor kDownloadBack = 13331456;
constexpr base::TColor kReadBack = 27647;
// Alpha comes first here and then red, green, blue, the order QColor::fromRgba reads when the
// frame paints its background.
constexpr base::TAlphaColor kBackColour = 0xFF1E2A3A;

// The volume drawn when the interface pack has no picture of it: a face and a spine.
editor::TAniIndicator* makeWaiter(ui::TComponent* owner, ui::TControl* parent)
{
    auto* waiter = new editor::TAniIndicator(owner);
    waiter->SetParent(parent);
    waiter->SetSize(kWaiterSize, kWaiterSize);
    waiter->SetVisible(false);
    return waiter;
}

// The corners fit the places where MakeBookPicture draws: the spine starts at (185, 57) and the
// face at (224, 74). Moving either here means moving the skewed drawing there too.
TBitmap drawnVolume()
{
    TBitmap volume = ui::NewBitmap(700, 860);
    volume.fill(Qt::transparent);
    QPainter p(&volume);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x2A, 0x1E));
    p.drawPolygon(QPolygonF({QPointF(185, 57), QPointF(224, 74), QPointF(224, 800), QPointF(185, 780)}));
    p.setBrush(QColor(0xF2, 0xEE, 0xE4));
    p.drawPolygon(QPolygonF({QPointF(224, 74), QPointF(670, 48), QPointF(670, 780), QPointF(224, 800)}));
    return volume;
}

// The title across the spine: white capitals centred on a strip of 682 x 34, turned upright.
QImage titleStrip(const QString& title)
{
    // The strip is as long as the cover is high. Turned by 90 degrees it becomes 34 wide and 682
    // high, and the title reads from top to bottom.
    QImage strip = ui::NewBitmap(kBookCoverHeight, 34);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    QFont font(QStringLiteral("Myriad Condense"));
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(strip.rect(), Qt::AlignCenter, title.toUpper());
    // The painter is closed first, so that the rotation reads a finished strip.
    p.end();
    return strip.transformed(QTransform().rotate(90));
}

// Draws image with its top left at (x, y), its columns sheared by angleDeg (positive: the
// right side lower).
void drawSkewed(QPainter& p, const QImage& image, qreal x, qreal y, qreal angleDeg, qreal opacity)
{
    p.save();
    p.setOpacity(opacity);
    // The transform is replaced, not combined, so x and y are pixels of the target image. A column
    // at distance c from the left edge moves down by c * tan(angle): at 27.5 degrees the right
    // side of a 34 wide strip sits about 18 lower, which follows the slope of the spine's top edge
    // from y 57 to y 74.
    p.setTransform(QTransform(1, std::tan(angleDeg * M_PI / 180.0), 0, 1, x, y));
    p.drawImage(QPointF(0, 0), image);
    p.restore();
}

} // namespace

// A frame 1200 wide gives 600; from 1400 on the result stays at 700.
float BookCoverAreaWidth(float frameWidth)
{
    return std::min(frameWidth / 2, kBookCoverAreaMax);
}

// The number must open the text or follow a space, comma or semicolon, and the unit must end it.
// So "A2, 850 KB" reads 850 and not the 2 of "A2", and "A2 MB" gives no size. Units step by 1024:
// "1,5 GB" becomes 1536 and "850 KB" about 0.83.
std::optional<float> ParseBookSizeMB(const QString& sizeText)
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|[\\s,;])(\\d+(?:[.,]\\d+)?)\\s*(B|KB|MB|GB)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(sizeText);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The pattern ignores case, so the unit is raised to capitals before the comparisons; what is
    // left after GB, MB and KB is plain bytes.
    const QString unit = m.captured(2).toUpper();
    const double mb = unit == u"GB" ? value * 1024 : unit == u"MB" ? value : unit == u"KB" ? value / 1024
                                                                                          : value / (1024 * 1024);
    return float(mb);
}

base::TAlphaColor PreviewTextColour(base::TAlphaColor colour)
{
    // The alpha byte is set aside so that the black test sees the colour alone: 0x80000000 is
    // black here and becomes 0x80FFFFFF. Black must be tested before the luminance, or it would
    // take the lightening branch meant for other dark colours.
    const base::TAlphaColor alpha = colour & 0xFF000000u;
    const base::TColor rgb = colour & 0xFFFFFFu;
    if (rgb == 0)
        return alpha | 0xFFFFFFu;
    if (base::ColorLuminance(rgb) < 128)
        return base::ChangeColorLuminance(colour, 120);
    return colour;
}

void docPreviewCreateFont(editor::TCharFormatHelper& format)
{
    format.ftColor = PreviewTextColour(format.ftColor);
    services::SubstituteDocFont(format.ftFaceName, format.ftHeight, format.ftEmSize);
    // The test comes after the substitution, so it looks at the face name which that call leaves
    // behind.
    if (format.ftFaceName.compare(QLatin1String("Cambria"), Qt::CaseInsensitive) == 0)
        format.ftFaceName = QStringLiteral("Merriweather");
}

// Paints in layers from back to front: the volume, the cover, the spine title, the badge. The
// offsets are pixels of the volume picture, so a replacement volume must have its face and spine
// in the same places. The result has the volume's size.
TBitmap MakeBookPicture(const TBitmap& volume, const TBitmap& badge, const TBitmap& cover, const QString& title,
                        bool hasAudio)
{
    const TBitmap book = volume.isNull() ? drawnVolume() : volume;
    TBitmap result = ui::NewBitmap(book.width(), book.height());
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), book);
    // The face starts transparent, so without a cover the volume's own face shows through. A cover
    // is stretched to the full 433 x 682 without keeping its proportions.
    QImage face = ui::NewBitmap(kBookCoverWidth, kBookCoverHeight);
    face.fill(Qt::transparent);
    if (!cover.isNull() && cover.width() > 0 && cover.height() > 0) {
        QPainter fp(&face);
        fp.setRenderHint(QPainter::SmoothPixmapTransform);
        fp.drawImage(face.rect(), cover);
    }
    // The right edge of the cover ends about 26 higher than the left one (433 * tan 3.5°), in line
    // with the volume's upper edge. The opacities of 0.8 and 0.4 let the volume's shading show
    // through cover and title.
    drawSkewed(p, face, 224, 74, -3.5, 0.8);
    drawSkewed(p, titleStrip(title), 185, 57, 27.5, 0.4);
    if (hasAudio && !badge.isNull())
        p.drawImage(QPointF(18, 369), badge);
    return result;
}

TBookPreviewFrm::TBookPreviewFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetVisible(false);
    // The default check receives a context object that the frame owns, so the context goes when
    // the frame goes. InternetCheck is a public member and may be replaced after construction.
    FCheckContext = std::make_unique<QObject>();
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };

    ltInfo = MakeLayout(this, this, ui::TAlignLayout::MostBottom);
    ltInfo->SetHeight(64);
    layoutTop = MakeLayout(this, this, ui::TAlignLayout::MostTop);
    layoutTop->SetHeight(110);
    layoutCover = MakeLayout(this, this, ui::TAlignLayout::Left);
    layoutCover->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF& rect) {
        if (FBigBook.isNull())
            return;
        // The picture keeps its proportions and is centred: a 700 x 860 book in a 600 x 430 area
        // is drawn 350 x 430, with 125 free on either side.
        const QSizeF fit = QSizeF(FBigBook.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        const QRectF target(rect.center() - QPointF(fit.width() / 2, fit.height() / 2), fit);
        canvas.save();
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is painted by hand, so the layout's own opacity is applied to the canvas
        // here.
        canvas.setOpacity(layoutCover->Opacity());
        canvas.drawImage(target, FBigBook);
        canvas.restore();
    };

    lbTitle = MakeLabel(this, layoutTop, PageFont(32, false, QStringLiteral("MyriadProCond")), kTitleColour, false);
    lbTitle->SetAlign(ui::TAlignLayout::Top);
    lbTitle->SetHeight(56);
    lbTitle->SetTextAlign(controls::TTextAlign::Center);
    cmdHidePreview = MakeButton(this, layoutTop, QStringLiteral("<"), PageFont(18), 4, [this] { cmdHidePreviewClick(); });
    cmdHidePreview->SetBounds(8, 8, 40, 40);
    lbBookStyle = MakeLabel(this, layoutTop, PageFont(22, false, QStringLiteral("Cambria")), kStyleColour, false);
    lbBookStyle->SetAlign(ui::TAlignLayout::Client);
    lbBookStyle->SetTextAlign(controls::TTextAlign::Center);
    cmdRemove = MakeButton(this, layoutTop, QStringLiteral(" Remove"), PageFont(16), 4, [this] { cmdRemoveClick(); });
    cmdRemove->SetAlign(ui::TAlignLayout::Right);
    cmdRemove->SetWidth(110);
    cmdRemove->SetMargins(ui::TBounds(0, 8, 8, 8));
    cmdRemove->Colors().SetBackColor(kRemoveBack);

    docPreview = new editor::TDocumentView(this);
    docPreview->SetParent(this);
    docPreview->SetAlign(ui::TAlignLayout::Client);
    docPreview->SetEnableSelecting(false);
    // The hook adapts the formats the view creates itself; the OnRecolor handler below covers
    // those that come with a document.
    docPreview->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& format) { docPreviewCreateFont(format); };
    docPreview->OnRecolor = [this](ui::TObject*) {
        // A loaded document brings its own character formats, made without the view's font
        // hook: the hook runs over them here, so dark text turns light on the dark page.
        docPreview->Engine()->eiFonts->RecreateFonts();
        ScaleViewFormats(*docPreview);
    };

    // This panel and layoutDownloading fill the same space of ltInfo, so at most one of them may
    // be visible. Code that shows one has to hide the other.
    layoutDownload = MakeLayout(this, ltInfo, ui::TAlignLayout::Client);
    layoutDownload->SetVisible(false);
    lbSizeInfo = MakeLabel(this, layoutDownload, PageFont(16), 0xFFFFFF, false);
    lbSizeInfo->SetAlign(ui::TAlignLayout::Client);
    lbSizeInfo->SetTextAlign(controls::TTextAlign::Center);
    cmdDownload = MakeButton(this, layoutDownload, QStringLiteral("DOWNLOAD"),
                             PageFont(18, false, QStringLiteral("MyriadProCond")), 4, [this] { cmdDownloadClick(); });
    cmdDownload->SetAlign(ui::TAlignLayout::Right);
    cmdDownload->SetWidth(160);
    cmdDownload->Colors().SetBackColor(kDownloadBack);
    layoutDownloading = MakeLayout(this, ltInfo, ui::TAlignLayout::Client);
    layoutDownloading->SetVisible(false);
    lbDownloading = MakeLabel(this, layoutDownloading, PageFont(16), 0xFFFFFF, false,
                              QStringLiteral("Downloading . . ."));
    lbDownloading->SetAlign(ui::TAlignLayout::Top);
    lbDownloading->SetHeight(28);
    pbDownload = MakeLayout(this, layoutDownloading, ui::TAlignLayout::Client);
    pbDownload->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& rect) {
        PaintProgressBar(canvas, rect.adjusted(16, 6, -16, -10), FProgress, QColor(0x00, 0x6B, 0xFF));
    };
    cmdRead = MakeButton(this, ltInfo, QStringLiteral("READ"), PageFont(18, false, QStringLiteral("MyriadProCond")), 4,
                         [this] { cmdReadClick(); });
    cmdRead->SetAlign(ui::TAlignLayout::Right);
    cmdRead->SetWidth(160);
    cmdRead->Colors().SetBackColor(kReadBack);
    cmdRead->SetVisible(false);

    cmdDownload->SetMargins(ui::TBounds(0, 10, 12, 10));
    cmdRead->SetMargins(ui::TBounds(0, 10, 12, 10));
    for (base::TDexButton* button : {cmdRemove, cmdDownload, cmdRead}) {
        button->SetFill(true);
        button->Colors().SetTextNormal(0xFFFFFF);
    }
    waiterCover = makeWaiter(this, layoutCover);
    waiterIntro = makeWaiter(this, docPreview);
    // The indicators have a fixed size and no alignment, so they are centred again whenever their
    // parent changes size.
    layoutCover->OnResize = [this](ui::TObject*) { centreWaiter(waiterCover); };
    docPreview->OnResize = [this](ui::TObject*) { centreWaiter(waiterIntro); };

    OnPainting = [](ui::TObject*, QPainter& canvas, const QRectF& rect) { canvas.fillRect(rect, QColor::fromRgba(kBackColour)); };
    OnResize = [this](ui::TObject*) { FrameResize(); };
    // Comes last because it sets the glyph of cmdRemove, which must exist by then. A virtual call
    // from a constructor runs this class's version, even when a derived class overrides it.
    LoadResources();
}

TBookPreviewFrm::~TBookPreviewFrm() = default;

// Without a data module or a pack the pictures stay null. MakeBookPicture then draws its own
// volume and leaves out the badge.
void TBookPreviewFrm::LoadResources()
{
    const services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    if (const auto pack = dm->OpenResourceFile()) {
        FBook = pack->GetBitmap(kEntryBookVolume);
        FAudioCover = pack->GetBitmap(kEntryAudioBadge);
        FDefaultCover = pack->GetBitmap(kEntryDefaultCover);
        cmdRemove->Glyph()->LoadFromResource(pack.get(), kEntryRemoveGlyph);
        // Normal, pressed, disabled and hot.
        cmdRemove->SetGlyphCount(4);
        cmdRemove->SetGlyphScale(kGlyphScale);
    }
}

// A folder set by the host wins over the data module's. The result is empty when neither is there,
// and startDownload then does not start.
QString TBookPreviewFrm::booksFolder() const
{
    if (!BooksFolder.isEmpty())
        return BooksFolder;
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->BookAlias ? dm->BookAlias->Folder() : QString();
}

void TBookPreviewFrm::showTitle(const QString& title, bool hasAudio)
{
    // Title and kind are kept because CoverLoaded composes the server book's picture later, when
    // only the cover's bytes are passed in.
    FTitle = title;
    FHasAudio = hasAudio;
    lbTitle->SetText(title.toUpper());
    lbBookStyle->SetText(hasAudio ? QStringLiteral("AUDIO BOOK") : QStringLiteral("NORMAL BOOK"));
}

void TBookPreviewFrm::ShowPreview(const QString& bookFile, const QString& title, bool hasAudio)
{
    // What the previous book left is dropped before the table is read, so a table that cannot be
    // read does not show the old introduction.
    FCurrentFile = bookFile;
    FBigBook = TBitmap();
    FIntroduction.clear();
    FCoverWaiting = FIntroWaiting = false;
    layoutDownload->SetVisible(false);
    cmdRead->SetVisible(true);
    cmdRemove->SetVisible(true);
    showTitle(title, hasAudio);
    TBitmap cover;
    {
        database::TODFFile table(bookFile, 0);
        // A table that does not open or has no record leaves the cover null and the introduction
        // empty: the preview then shows the default cover and a blank page. Both values come from
        // record 1.
        if (table.odfState == 0 && table.Reccount() >= 1) {
            table.Go(1);
            if (const auto jpeg = table.ReadFromMemo(QLatin1String(kBookFieldContents)))
                cover = base::BufferToBitmap(jpeg->constData(), std::size_t(jpeg->size()));
            if (const auto intro = ReadBookIntroduction(table))
                FIntroduction = *intro;
        }
    }
    // Hides the indicators that a server book shown earlier may have left turning.
    showWaiting(false, false);
    FBigBook = MakeBookPicture(FBook, FAudioCover, cover.isNull() ? FDefaultCover : cover, title, hasAudio);
    docPreview->Clear();
    if (!FIntroduction.isEmpty())
        editor::LoadDocumentFromBuffer(FIntroduction, docPreview);
    layoutCover->Repaint();
}

void TBookPreviewFrm::ShowServerItemPreview(const TBookListItem& item)
{
    FBigBook = TBitmap();
    // With no current file cmdRemoveClick does nothing, which suits a book that is not on the
    // device.
    FCurrentFile.clear();
    FIntroduction.clear();
    FDownloadItem = item;
    cmdRemove->SetVisible(false);
    showTitle(item.Title, item.Audio);
    lbSizeInfo->SetText(item.SizeText);
    docPreview->Clear();
    // The indicators turn only for an item that can be fetched; for any other no data will come to
    // stop them.
    showWaiting(item.CanFetch(), item.CanFetch());
    cmdRead->SetVisible(false);
    // While a job is running its progress takes the place of the DOWNLOAD button, whichever item
    // is presented.
    layoutDownload->SetVisible(!FDownload);
    layoutDownloading->SetVisible(FDownload != nullptr);
    cmdDownload->SetEnabled(item.CanFetch());
    layoutCover->Repaint();
}

void TBookPreviewFrm::ShowPreview(TReadingBookItem* item)
{
    // A null item is still remembered as the current one, but the page keeps what it showed.
    FCurrentItem = item;
    if (item)
        ShowPreview(item->FileName(), item->Title(), item->HasAudio());
}

void TBookPreviewFrm::ShowServerItemPreview(TReadingBookItem* item)
{
    FCurrentItem = item;
    if (!item)
        return;
    // The page is reset before the downloads start, because the reset clears docPreview, into
    // which the introduction is then loaded.
    ShowServerItemPreview(TBookListItem{item->Title(), item->HasAudio(), item->FileName(), item->DataSizeInfo()});
    if (!item->FileName().isEmpty()) {
        // Both handlers are in place before the downloads start, so an end reported at once is not
        // missed.
        item->OnFinishIntro = [this](TReadingBookItem*) { IntroLoaded(); };
        item->OnFinishCover = [this](TReadingBookItem*, const QByteArray& bytes) { CoverLoaded(bytes); };
        const QString base = services::ServerURL(QLatin1String(kBookServerFolder));
        item->DownloadIntroduction(base, docPreview);
        item->DownloadCover(base);
    }
}

// Sets both flags and both indicators together. A caller that ends one wait passes the other's
// present flag, as CoverLoaded does with FIntroWaiting, so that one goes on turning.
void TBookPreviewFrm::showWaiting(bool cover, bool intro)
{
    FCoverWaiting = cover;
    FIntroWaiting = intro;
    for (auto [waiter, on] : {std::pair{waiterCover, cover}, std::pair{waiterIntro, intro}}) {
        waiter->SetVisible(on);
        waiter->SetEnabled(on);
        centreWaiter(waiter);
    }
}

void TBookPreviewFrm::centreWaiter(editor::TAniIndicator* waiter)
{
    const ui::TControl* box = waiter->Parent();
    // In a parent of 600 x 300 the indicator goes to (280, 130).
    if (box)
        waiter->SetPosition((box->Width() - kWaiterSize) / 2, (box->Height() - kWaiterSize) / 2);
}

void TBookPreviewFrm::CoverLoaded(const QByteArray& bytes)
{
    showWaiting(false, FIntroWaiting);
    // The picture is cleared first, so empty bytes leave the cover area blank. The default cover
    // is used only for device books.
    FBigBook = TBitmap();
    if (!bytes.isEmpty()) {
        const TBitmap cover = base::BufferToBitmap(bytes.constData(), std::size_t(bytes.size()));
        // A cover that does not decode gives no picture, as a failed download does.
        if (!cover.isNull())
            FBigBook = MakeBookPicture(FBook, FAudioCover, cover, FTitle, FHasAudio);
    }
    layoutCover->Repaint();
}

void TBookPreviewFrm::IntroLoaded()
{
    showWaiting(FCoverWaiting, false);
}

void TBookPreviewFrm::StopDownloading()
{
    if (!FDownload)
        return;
    // The flag is set before Cancel, so that bookDownloaded finds it even if the job reports its
    // end from within that call. FDownload stays set until bookDownloaded clears it.
    FCancelled = true;
    FDownload->Cancel();
}

void TBookPreviewFrm::cmdDownloadClick()
{
    // FChecking is handed to the check below; while it is set, further taps are ignored.
    if (!FDownloadItem || !FDownloadItem->CanFetch() || FDownload || FChecking)
        return;
    CheckInternetThen(InternetCheck, FChecking, FLife, kBookNoInternet, [this] { startDownload(); });
}

void TBookPreviewFrm::startDownload()
{
    // Tested again because the answer to the internet check may come later than the tap.
    if (!FDownloadItem || FDownload)
        return;
    const TBookListItem item = *FDownloadItem;
    const QString folder = booksFolder();
    const QString name = BookFileName(item.Code, kBookTableExt);
    if (folder.isEmpty() || name.isEmpty())
        return;
    // The list's size text is the only size known before the transfer; a text that does not
    // read as a size leaves the check to the disk itself (a short write fails the job).
    if (const std::optional<float> mb = ParseBookSizeMB(item.SizeText)) {
        services::TLMDataObj* dm = services::LMDataObj();
        if (dm && !dm->CheckAvailableSpaces(*mb))
            return;
    }
    QDir().mkpath(folder);
    const QString url = services::ServerURL(BookServerPath(item.Code, kBookTableExt));
    TDownloadJob* job = StartPageDownload(
        this, StallTimeoutMs, url, folder, name, kBookCannotCreate,
        [this](float part) {
            FProgress = part;
            pbDownload->Repaint();
        },
        [this, file = QDir(folder).filePath(name)](bool success) { bookDownloaded(success, file); },
        [](TDownloadJob& j) {
            // Keeps a body that is not a book from being accepted as one, even when the transfer
            // itself went well.
            j.PackCheck = [](const QString& partFile) { return CheckBookArchive(partFile) != kNotABook; };
        });
    // Without a job nothing has changed on the page yet, so DOWNLOAD stays available for another
    // try.
    if (!job)
        return;
    FDownload = job;
    // Cleared for each new job; otherwise an earlier cancel would silence this one's end.
    FCancelled = false;
    FProgress = 0;
    layoutDownload->SetVisible(false);
    layoutDownloading->SetVisible(true);
}

void TBookPreviewFrm::bookDownloaded(bool success, const QString& file)
{
    // The job is still inside its own end: it goes from the event loop.
    if (FDownload)
        FDownload->Release();
    // Cleared before the host is told, so a handler of OnDownloadDone already finds Downloading()
    // false.
    FDownload = nullptr;
    layoutDownloading->SetVisible(false);
    // A cancel outweighs the result: there is no message, and OnDownloadDone is not called even if
    // the transfer succeeded. The next server preview decides again which bottom panel shows.
    if (FCancelled)
        return;
    if (success) {
        // Set before the event, so the host can ask CurrentFile() in its handler. From here the
        // page offers READ for the new file.
        FCurrentFile = file;
        cmdRead->SetVisible(true);
        if (OnDownloadDone)
            OnDownloadDone(file);
        return;
    }
    // DOWNLOAD is back before the message appears, so the learner can try again.
    layoutDownload->SetVisible(true);
    services::AppMessageDialog(kBookDownloadFailed, services::TMsgDlgType::mtError, services::mbOK);
}

void TBookPreviewFrm::cmdReadClick()
{
    if (OnReadBook)
        OnReadBook();
}

void TBookPreviewFrm::cmdRemoveClick()
{
    if (FCurrentFile.isEmpty())
        return;
    // The answer may come after the frame is gone, so the handler tests the weak pointer before it
    // touches any member. The path is copied so that a yes applies to the book the question was
    // about, even if the preview has moved on. The file is not deleted here; that is left to the
    // handler of OnRemoveBook.
    std::weak_ptr<int> life = FLife;
    const QString file = FCurrentFile;
    services::AppMessageDialogProc(kBookConfirmRemove, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life, file](ui::TModalResult r) {
                                       if (life.expired() || r != ui::mrYes)
                                           return;
                                       if (OnRemoveBook)
                                           OnRemoveBook(file);
                                   });
}

void TBookPreviewFrm::cmdHidePreviewClick()
{
    hidePreview();
}

void TBookPreviewFrm::hidePreview()
{
    // The download is stopped before the host hears that the preview is hidden.
    StopDownloading();
    SetVisible(false);
    if (OnHidePreview)
        OnHidePreview();
}

void TBookPreviewFrm::FrameResize()
{
    // Only the cover area's width is set; docPreview is aligned to the client area and takes the
    // rest.
    layoutCover->SetWidth(BookCoverAreaWidth(Width()));
}

} // namespace lumora::lessons
