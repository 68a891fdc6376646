#include "lessons/speaking/dialog_thumb_item.h"

#include "lessons/common/download_job.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/speaking/dialog_list.h"
#include "lessons/speaking/page_parts.h"
#include "services/common_routines.h"

#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "platform/ui/image.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace lumora::lessons {

namespace {

// Picture bytes decoded by their content, never by a name or a server's word on their type.
QImage decodeThumbnail(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxDialogThumbnailBytes)
        return {};
    return QImage::fromData(bytes);
}

} // namespace

TDialogThumbItem::TDialogThumbItem(ui::TComponent* owner, const QString& folder, base::TDEXImage* board,
                                   base::TDEXImage* styles)
    : TFrame(owner), FFolder(folder)
{
    SetSize(float(kDialogTileSize), float(kDialogTileSize));
    SetHitTest(false);
    picBoard = new base::TDexPicture(this);
    picBoard->SetParent(this);
    picBoard->SetBounds(0, 0, float(kDialogTileSize), float(kDialogTileSize));
    picBoard->SetStretch(true);
    picBoard->SetPicture(board);
    picBoard->SetHitTest(false);
    imgThumbnail = new ui::TImage(this);
    imgThumbnail->SetParent(this);
    imgThumbnail->SetBounds(11, 11, 128, 96);
    imgThumbnail->SetWrapMode(ui::TImageWrapMode::Stretch);
    imgThumbnail->SetHitTest(false);
    lbIndex = MakePageLabel(this, this, 12, true, 0x5A3A1E, QString());
    lbIndex->SetWordWrap(false);
    lbIndex->SetBounds(8, 109, 30, 15);
    // Below the number and the style icon, a title takes two lines of the strip.
    lbTitle = MakePageLabel(this, this, 10, false, 0x3A2A1A, QString());
    lbTitle->SetBounds(8, 122, 134, 27);
    picStyle = new base::TDexPicture(this);
    picStyle->SetParent(this);
    picStyle->SetBounds(118, 110, 22, 16);
    picStyle->SetStretch(true);
    picStyle->SetPicture(styles);
    picStyle->SetVisible(false);
    picStyle->SetHitTest(false);
}

TDialogThumbItem::~TDialogThumbItem() = default;

void TDialogThumbItem::SetInfoFromText(const QString& line, int number)
{
    TDialogListLine parsed;
    if (!ParseDialogListLine(line, number, parsed)) {
        // A refused file name gives the tile its number and nothing that leads to a file.
        parsed = TDialogListLine();
        parsed.Number = number;
    }
    SetInfo(parsed);
}

void TDialogThumbItem::SetInfo(const TDialogListLine& line)
{
    if (line.Complete) {
        picStyle->SetFrameIndex(line.StyleFrame);
        picStyle->SetVisible(true);
        FTitle = line.Title;
        lbTitle->SetText(FTitle);
        SetFilename(line.Filename);
    }
    FNumber = line.Number;
    lbIndex->SetText(QString::number(line.Number));
}

void TDialogThumbItem::SetFilename(const QString& filename)
{
    FFilename = IsDialogFilename(filename) ? filename : QString();
    FThumbnailName = FFilename.isEmpty() ? QString() : DialogThumbnailName(FFilename);
    CheckExisted();
}

QString TDialogThumbItem::FullFilename() const
{
    return FFilename.isEmpty() ? QString() : JoinPlainName(FFolder, FFilename);
}

QString TDialogThumbItem::ThumbnailFilename() const
{
    return FThumbnailName.isEmpty() ? QString() : JoinPlainName(FFolder, FThumbnailName);
}

int TDialogThumbItem::StyleFrame() const
{
    return picStyle->FrameIndex();
}

void TDialogThumbItem::CheckExisted()
{
    const QString file = FullFilename();
    picBoard->SetFrameIndex(!file.isEmpty() && QFileInfo(file).isFile() ? 1 : 0);
}

bool TDialogThumbItem::IsReady() const
{
    return picBoard->FrameIndex() == 1;
}

bool TDialogThumbItem::HasThumbnail() const
{
    return !imgThumbnail->Bitmap().isNull();
}

void TDialogThumbItem::LoadThumbnail(bool online)
{
    if (FDownload)
        return; // its end reports
    if (HasThumbnail() || FThumbnailName.isEmpty()) {
        thumbnailDone();
        return;
    }
    const QString local = ThumbnailFilename();
    if (const auto bytes = ReadBoundedFile(local, kMaxDialogThumbnailBytes)) {
        const QImage picture = decodeThumbnail(*bytes);
        if (!picture.isNull()) {
            imgThumbnail->SetBitmap(picture);
            thumbnailDone();
            return;
        }
    }
    if (!online) {
        thumbnailDone();
        return;
    }
    auto* job = new TDownloadJob(this);
    job->SetStallTimeoutMs(StallTimeoutMs);
    job->OnEnd = [this, local](const TDownloadJobResult& result) {
        FDownload->Release();
        FDownload = nullptr;
        if (result.Cancelled)
            return;
        // The job has compared the size with the announced one; the bytes must also be a picture.
        const QImage picture = result.Success ? decodeThumbnail(result.Body) : QImage();
        if (!picture.isNull()) {
            QSaveFile save(local);
            if (save.open(QIODevice::WriteOnly) && save.write(result.Body) == result.Body.size())
                save.commit();
            imgThumbnail->SetBitmap(picture);
        }
        thumbnailDone();
    };
    const QString url = services::ServerURL(QLatin1String(kDialogServerFolder) + PercentEncodedName(FThumbnailName));
    if (!job->StartMemory(url, kMaxDialogThumbnailBytes)) {
        job->Free();
        thumbnailDone();
        return;
    }
    FDownload = job;
}

void TDialogThumbItem::StopDownloading()
{
    if (!FDownload)
        return;
    // Freeing the job stops its transfer and drops its end.
    TDownloadJob* job = FDownload;
    FDownload = nullptr;
    job->Free();
}

void TDialogThumbItem::thumbnailDone()
{
    if (OnThumbnailDone)
        OnThumbnailDone(this);
}

} // namespace lumora::lessons
