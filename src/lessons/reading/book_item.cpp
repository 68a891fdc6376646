/*
 * Shows one book of the shelf as a tile or a list row and gets its cover from the cached
 * thumbnail, the book's own table or the server. SetHardDiskInfo or SetServerInfo comes first,
 * since the later loads build file names and URLs from FFileName. LoadCover works from local
 * files, while the Download methods go through startFetch, each with its own job slot. Work that
 * is queued or waits for an internet answer holds a weak reference to FLife, and StopDownloading
 * replaces FLife to drop it. The comparison functions order items by time, title or number.
 */
#include "lessons/reading/book_item.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/reading/book_files.h"
#include "services/common_routines.h"
#include "services/data_module.h"

#include "base/core/path_alias.h"
#include "controls/fx_label.h"
#include "database/pictures/memo_pictures.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "platform/ui/layout.h"

#include <QDir>
#include <QObject>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

#include <cmath>

namespace lumora::lessons {

namespace {

constexpr base::TColor kWhite = 0xFFFFFF;
// Sky blue, stored red in the low byte.
constexpr base::TColor kSkyBlue = 0xEBCE87;
// A QRgb has alpha in its top byte and blue in its lowest, the reverse colour order of the TColor
// values above, so the two kinds of constant can't be exchanged.
constexpr QRgb kInfoLine = 0xFFBBE2F9;
constexpr float kInfoLineOpacity = 0.3f;
constexpr float kTitleScale = 0.8f;
constexpr float kMadeTitleBand = 44;
constexpr float kFetchedTitleBand = 64;
constexpr float kItemWidth = 110;
// Less kMadeTitleBand this leaves 194 - 44 = 150 above the title, and less kFetchedTitleBand 194 -
// 64 = 130.
constexpr float kItemHeight = 194;

const QString kTitleFont = QStringLiteral("MyriadProCond");

// Picture bytes decoded by their content, never by a name or a server's word on their type.
QImage decodePicture(const QByteArray& bytes)
{
    // Empty, oversized and undecodable bytes all end as a null image, so callers need only test
    // isNull.
    if (bytes.isEmpty() || bytes.size() > kMaxBookThumbnailBytes)
        return {};
    return QImage::fromData(bytes);
}

QString booksFolder()
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->BookAlias ? dm->BookAlias->Folder() : QString();
}

} // namespace

QSize FitBookCover(QSize cover, int width, int height)
{
    if (cover.width() <= 0 || cover.height() <= 0 || width <= 0 || height <= 0)
        return {};
    // The smaller ratio makes both sides fit: a 300 x 600 cover in 100 x 150 has the ratios 0.33
    // and 0.25 and becomes 75 x 150. A cover smaller than the box is enlarged by the same rule.
    const double scale = std::min(double(width) / cover.width(), double(height) / cover.height());
    const int w = int(std::lround(cover.width() * scale));
    const int h = int(std::lround(cover.height() * scale));
    // Rounding can take a very thin cover to nothing: 1000 x 1 in 100 x 100 would be 0.1 high,
    // which rounds to 0.
    if (w <= 0 || h <= 0)
        return {};
    return {w, h};
}

QImage MakeBookThumbnail(const QImage& cover, int width, int height)
{
    const QSize fitted = FitBookCover(cover.size(), width, height);
    if (fitted.isEmpty())
        return {};
    // The image has exactly the fitted size, without borders. A new QImage holds uninitialised
    // pixels, so it is filled before a cover with transparent parts is blended onto it.
    QImage thumbnail(fitted, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), fitted), cover);
    return thumbnail;
}

TReadingBookItem::TReadingBookItem(ui::TComponent* owner)
    : TFrame(owner), FCheckContext(std::make_unique<QObject>()), FLife(std::make_shared<int>(0))
{
    // whenOnline calls this member for its answer, so it can be replaced by another check. A
    // replacement has to call done with the result, or the download that waits for it does not
    // start.
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    SetSize(kItemWidth, kItemHeight);
    SetHitTest(false);

    lbTitle = MakeLabel(this, this, PageFont(18, false, kTitleFont), kWhite, true);
    lbTitle->SetAlign(ui::TAlignLayout::Client);
    lbTitle->SetTextAlign(controls::TTextAlign::Center);
    lbTitle->SetTextScale(kTitleScale);

    ltViewList = MakeLayout(this, this, ui::TAlignLayout::Client);
    ltViewList->SetVisible(false);
    lbInfo = MakeLabel(this, ltViewList, PageFont(18), kSkyBlue, false);
    // The kind and size lie over the whole row, at its right; the title fills the row from
    // the left.
    lbInfo->SetAlign(ui::TAlignLayout::Contents);
    lbInfo->SetTextAlign(controls::TTextAlign::Trailing);
    lbTitle2 = MakeLabel(this, ltViewList, PageFont(24, false, kTitleFont), kWhite, false);
    lbTitle2->SetAlign(ui::TAlignLayout::Client);
    lbTitle2->SetMargins(ui::TBounds(16, 0, 0, 0));
    lbTitle2->SetOpacity(0.85f);
    lbTitle2->SetTextScale(kTitleScale);
}

TReadingBookItem::~TReadingBookItem() = default;

// The item keeps the defaultCover pointer, not a copy, and Cover() reads through it at each paint.
// The image must outlive the item or be replaced first with SetDefaultCover.
void TReadingBookItem::SetHardDiskInfo(const QString& fileName, bool audioBook, int index, const QImage* defaultCover)
{
    FServerBook = false;
    FFileName = fileName;
    FAudioBook = audioBook;
    FIndex = index;
    FDefaultCover = defaultCover;
    // loadTitle also writes lbTitle, so the clearing below has to follow it. lbTitle2 keeps the
    // title for the list row.
    loadTitle();
    // A device tile shows its cover without a title over it.
    lbTitle->SetText(QString());
    Repaint();
}

void TReadingBookItem::loadTitle()
{
    database::TODFObj table;
    table.SetFilename(FFileName);
    table.SetOpenMode(database::TODFOpenMode::omRead);
    table.SetActive(true);
    // A table that does not open or has no record leaves the title and the labels as they were.
    if (!table.Active() || table.ODF()->Reccount() < 1)
        return;
    table.ODF()->Go(1);
    FTitle = table.ODF()->StringValue(QLatin1String(kBookFieldTitle));
    lbTitle->SetText(FTitle);
    lbTitle2->SetText(FTitle.toUpper());
    setInfoText();
}

void TReadingBookItem::setInfoText()
{
    lbInfo->SetText(QStringLiteral("%1 (%2)").arg(BookStyle(), FDataSizeInfo));
}

void TReadingBookItem::SetServerInfo(const QString& info, int index, const QImage* defaultCover)
{
    FServerBook = true;
    // info is expected to be one line of the list; with no line or several, title, code and size
    // stay as they were. ParseBookList returns an item even for a short line, so the separators
    // are counted as well: three of them make four fields.
    const std::vector<TBookListItem> items = ParseBookList(info);
    // Fewer than four fields give an item without information.
    if (items.size() == 1 && info.count(u'\\') >= 3) {
        const TBookListItem& item = items.front();
        FTitle = item.Title;
        lbTitle->SetText(FTitle.toUpper());
        lbTitle2->SetText(FTitle.toUpper());
        FAudioBook = item.Audio;
        FFileName = item.Code;
        FDataSizeInfo = item.SizeText;
        setInfoText();
    }
    FIndex = index;
    FDefaultCover = defaultCover;
    Repaint();
}

void TReadingBookItem::SetCreatedTime(const QDateTime& time)
{
    // The parts run from year to second with fixed widths, so comparing these texts as text also
    // compares the times. An invalid time gives an empty text, which sorts before the others.
    FCreateTime = time.toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
}

// Opens the table and reads the cover from record 1 on each call, since nothing is kept.
// makeThumbnail therefore tries the cached thumbnail first.
QImage TReadingBookItem::GetJPEGCover() const
{
    if (FFileName.isEmpty())
        return {};
    database::TODFObj table;
    table.SetFilename(FFileName);
    table.SetOpenMode(database::TODFOpenMode::omRead);
    table.SetActive(true);
    if (!table.Active())
        return {};
    return database::ReadMemoBitmap(&table, 1, QLatin1String(kBookFieldContents));
}

QString TReadingBookItem::thumbnailFile() const
{
    // Only a server book has a cached thumbnail: a device book's is made from its cover.
    if (!FServerBook)
        return QString();
    const QString folder = booksFolder();
    const QString name = BookFileName(FFileName, kBookThumbnailSuffix);
    return folder.isEmpty() || name.isEmpty() ? QString() : JoinPlainName(folder, name);
}

bool TReadingBookItem::loadCachedThumbnail()
{
    const QString file = thumbnailFile();
    if (file.isEmpty())
        return false;
    // A cached file that can't be read within the limit or decoded counts as no cache and leaves
    // FCover alone. DownloadThumbnail then fetches the picture again, and a good one is saved
    // under the same name.
    const auto bytes = ReadBoundedFile(file, kMaxBookThumbnailBytes);
    if (!bytes)
        return false;
    QImage picture = decodePicture(*bytes);
    if (picture.isNull())
        return false;
    FCover = std::move(picture);
    return true;
}

void TReadingBookItem::makeThumbnail(int width, int height)
{
    if (loadCachedThumbnail())
        return;
    const QImage cover = GetJPEGCover();
    if (cover.isNull())
        return;
    // A cover without area gives no thumbnail: the default cover is drawn.
    FCover = MakeBookThumbnail(cover, width, height);
}

// With a thumbnail already present, OnThumbnailDone runs before this returns; otherwise it runs
// later from the event loop. Callers must cope with both.
void TReadingBookItem::LoadCover()
{
    if (HasThumbnail()) {
        coverDone();
        return;
    }
    // The making runs from the event loop so a shelf can show itself first; a stop or the
    // item's end drops it.
    std::weak_ptr<int> life = FLife;
    QTimer::singleShot(0, FCheckContext.get(), [this, life] {
        if (life.expired())
            return;
        makeThumbnail(kBookThumbnailWidth, kBookThumbnailHeight);
        coverDone();
    });
}

// Reports even when no cover could be made, so a shelf that waits for OnThumbnailDone can go on.
// The title gives up its place over the whole tile only when there is a cover to show.
void TReadingBookItem::coverDone()
{
    if (HasThumbnail()) {
        lbTitle->SetAlign(ui::TAlignLayout::Bottom);
        lbTitle->SetMargins(ui::TBounds(0));
        lbTitle->SetHeight(kMadeTitleBand);
        lbTitle->SetVertTextAlign(controls::TTextAlign::Leading);
    }
    Repaint();
    thumbnailDone();
}

void TReadingBookItem::placeTitleBelowCover()
{
    if (!HasThumbnail())
        return;
    lbTitle->SetAlign(ui::TAlignLayout::Bottom);
    lbTitle->SetMargins(ui::TBounds(0));
    lbTitle->SetHeight(kFetchedTitleBand);
    lbTitle->SetVertTextAlign(controls::TTextAlign::Leading);
    Repaint();
}

void TReadingBookItem::thumbnailDone()
{
    if (OnThumbnailDone)
        OnThumbnailDone(this, FIndex);
}

// Nothing is put between baseURL and the name, so baseURL must already end with its "/". An empty
// result makes startFetch refuse the fetch.
QString TReadingBookItem::serverURL(const QString& baseURL, const char* suffix) const
{
    if (!IsPlainName(FFileName))
        return QString();
    return baseURL + PercentEncodedName(FFileName) + QLatin1String(suffix);
}

void TReadingBookItem::saveThumbnail(const QByteArray& bytes)
{
    const QString file = thumbnailFile();
    if (file.isEmpty())
        return;
    QDir().mkpath(booksFolder());
    // Through a temporary name: a failed write never leaves a broken thumbnail for later visits.
    QSaveFile save(file);
    // After a short write there is no commit; QSaveFile then discards its temporary file and an
    // earlier thumbnail stays in place.
    if (save.open(QIODevice::WriteOnly) && save.write(bytes) == bytes.size())
        save.commit();
}

// slot is one of the item's own job members; it is held by reference so that the job's end can
// clear it. On false, ended has not been called and slot is unchanged, so the caller reports the
// failed start itself. A cancelled job does not call ended either.
bool TReadingBookItem::startFetch(TDownloadJob*& slot, const QString& url, qsizetype maxBytes,
                                  std::function<void(const TDownloadJobResult&)> ended)
{
    if (url.isEmpty())
        return false;
    auto* job = new TDownloadJob(this);
    job->SetStallTimeoutMs(StallTimeoutMs);
    job->OnEnd = [&slot, ended = std::move(ended)](const TDownloadJobResult& result) {
        // The slot is emptied before ended runs, so a handler called from there finds no job
        // running and may start the next fetch.
        slot->Release();
        slot = nullptr;
        if (!result.Cancelled)
            ended(result);
    };
    if (!job->StartMemory(url, maxBytes)) {
        job->Free();
        return false;
    }
    slot = job;
    return true;
}

// Reports through thumbnailDone whether or not a picture was found, and does so before returning
// when a cover is at hand or no fetch can start. A call during a running job adds no second
// report, and a cancelled job gives none.
void TReadingBookItem::DownloadThumbnail(const QString& baseURL)
{
    if (HasThumbnail()) {
        thumbnailDone();
        return;
    }
    if (FThumbJob)
        return; // its end reports
    if (loadCachedThumbnail()) {
        placeTitleBelowCover();
        thumbnailDone();
        return;
    }
    const bool started = startFetch(FThumbJob, serverURL(baseURL, kBookThumbnailSuffix), kMaxBookThumbnailBytes,
                                    [this](const TDownloadJobResult& result) {
        // The job compared the size with the announced one; the bytes must also be a picture.
        QImage picture = result.Success ? decodePicture(result.Body) : QImage();
        // Decoding comes before saving, so a body that is no picture, such as an error page, does
        // not reach the cache. The bytes are stored as received, not encoded again.
        if (!picture.isNull()) {
            FCover = std::move(picture);
            saveThumbnail(result.Body);
        }
        placeTitleBelowCover();
        thumbnailDone();
    });
    // Nothing to fetch: the shelf goes on with its next item.
    if (!started)
        thumbnailDone();
}

// The weak reference is taken when the question is asked, so an answer that comes after
// StopDownloading or the item's end is ignored. With no connection start is not called, and
// neither OnFinishIntro nor OnFinishCover follows.
void TReadingBookItem::whenOnline(std::function<void()> start)
{
    std::weak_ptr<int> life = FLife;
    InternetCheck([life, start = std::move(start)](bool available) {
        if (!life.expired() && available)
            start();
    });
}

void TReadingBookItem::DownloadIntroduction(const QString& baseURL, editor::TDocumentView* docView)
{
    if (FIntroJob)
        return;
    // The item asks to be told when the view is freed, and Notification then clears FIntroDoc. The
    // request to the former view is withdrawn before the pointer changes, so just one view is
    // watched at a time.
    if (FIntroDoc != docView) {
        if (FIntroDoc)
            RemoveFreeNotification(FIntroDoc);
        FIntroDoc = docView;
        if (FIntroDoc)
            FreeNotification(FIntroDoc);
    }
    whenOnline([this, baseURL] {
        // Tested again because two calls may both pass the first test while their internet answers
        // are awaited; only the first answer may start a job.
        if (FIntroJob)
            return;
        const auto ended = [this](bool success, const QByteArray& bytes) {
            // FIntroDoc is read when the bytes arrive, not when the fetch was asked for. A view
            // freed meanwhile is skipped, but OnFinishIntro is still called, as it is after a
            // failure.
            if (success && FIntroDoc)
                FIntroDoc->SetData(bytes);
            if (OnFinishIntro)
                OnFinishIntro(this);
        };
        if (!startFetch(FIntroJob, serverURL(baseURL, kBookIntroExt), kMaxBookIntroBytes,
                        [ended](const TDownloadJobResult& result) { ended(result.Success, result.Body); }))
            ended(false, QByteArray());
    });
}

// Takes the same two tests of the job slot as DownloadIntroduction, but stores nothing: the bytes
// go to OnFinishCover, and an empty array stands for a failure.
void TReadingBookItem::DownloadCover(const QString& baseURL)
{
    if (FCoverJob)
        return;
    whenOnline([this, baseURL] {
        if (FCoverJob)
            return;
        // Whatever arrived: the receiver decodes it and takes a failure as no cover.
        const auto ended = [this](const QByteArray& bytes) {
            if (OnFinishCover)
                OnFinishCover(this, bytes);
        };
        if (!startFetch(FCoverJob, serverURL(baseURL, kBookCoverExt), kMaxBookCoverBytes,
                        [ended](const TDownloadJobResult& result) { ended(result.Success ? result.Body : QByteArray()); }))
            ended(QByteArray());
    });
}

void TReadingBookItem::StopDownloading()
{
    // Freeing a job stops its transfer and drops its end; a new life drops the queued
    // thumbnail step and the internet answers still awaited.
    for (TDownloadJob** job : {&FThumbJob, &FIntroJob, &FCoverJob}) {
        // The slot is cleared before the job is freed, so no member is left pointing at a freed
        // job. The item stays usable, since later requests take the new FLife.
        if (TDownloadJob* running = *job) {
            *job = nullptr;
            running->Free();
        }
    }
    FLife = std::make_shared<int>(0);
}

bool TReadingBookItem::Downloading() const
{
    return FThumbJob != nullptr || FIntroJob != nullptr;
}

void TReadingBookItem::SetDefaultCover(const QImage* value)
{
    FDefaultCover = value;
    Repaint();
}

void TReadingBookItem::SetViewStyle(int value)
{
    if (value == FViewStyle)
        return;
    FViewStyle = value;
    // Any value other than kBookCellStyle counts as a list, here and in Paint. Exactly one of
    // ltViewList and lbTitle is visible after a change.
    const bool list = value != kBookCellStyle;
    ltViewList->SetVisible(list);
    lbTitle->SetVisible(!list);
    Repaint();
}

QImage TReadingBookItem::Cover() const
{
    if (!FCover.isNull())
        return FCover;
    return FDefaultCover ? *FDefaultCover : QImage();
}

QString TReadingBookItem::BookStyle() const
{
    return FAudioBook ? QStringLiteral("Audio Book") : QStringLiteral("Normal Book");
}

void TReadingBookItem::Notification(ui::TComponent* component, ui::TOperation operation)
{
    // Without this the end of a fetch would write into a freed view. The inherited method still
    // runs for each notification.
    if (operation == ui::TOperation::Remove && component == FIntroDoc)
        FIntroDoc = nullptr;
    TFrame::Notification(component, operation);
}

void TReadingBookItem::Paint(QPainter& canvas)
{
    if (FViewStyle != kBookCellStyle) {
        // The thin line under the row's information.
        QColor line = QColor::fromRgba(kInfoLine);
        line.setAlphaF(line.alphaF() * kInfoLineOpacity);
        canvas.fillRect(QRectF(0, Height() - 1, Width(), 1), line);
        return;
    }
    const QImage cover = Cover();
    if (cover.isNull())
        return;
    // The cover is scaled to fit a band at the top of the tile, no higher than the tile itself,
    // and centred in it, so the spare room is split evenly between opposite sides. The file's
    // thumbnail may have other proportions than the band.
    const QSizeF band(Width(), std::min<float>(kBookThumbnailHeight, Height()));
    QSizeF fitted = QSizeF(cover.size()).scaled(band, Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return;
    const QRectF target(QPointF((band.width() - fitted.width()) / 2, (band.height() - fitted.height()) / 2), fitted);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(target, cover);
}

// Folds only a to z and compares the other characters by their UTF-16 code, so the order does not
// depend on the system's language. "abc" comes before "ABD" because C is less than D, and when one
// text begins the other the shorter comes first: "Book" before "Book 2".
int CompareBookTexts(const QString& left, const QString& right)
{
    const auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : u;
    };
    const qsizetype n = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = fold(left[i]);
        const char16_t b = fold(right[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

int TBookCompare::Compare(const TReadingBookItem& left, const TReadingBookItem& right) const
{
    switch (SortBy) {
    case kBookSortByTime:
        return CompareBookTexts(left.CreatedTime(), right.CreatedTime());
    case kBookSortByTitle:
        return CompareBookTexts(left.Title(), right.Title());
    default: {
        // Leading zeros make text order agree with number order: 9 and 10 become "00000009" and
        // "00000010", while "10" would sort before "9" without them.
        const auto id = [](int v) { return QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')); };
        return CompareBookTexts(id(left.BookID()), id(right.BookID()));
    }
    }
}

} // namespace lumora::lessons
