/*
 * Builds and runs the modal picture dialog, along with the small rules that it uses for scale,
 * size text and preview placement. A picture arrives through "Get..." or a drop on the preview;
 * both end in LoadPicture, which hands the decoded image to SetPicture. SetPicture keeps the image
 * and draws it into FPreviewFace, the bitmap that the preview paints and the loupe magnifies.
 * Edits to the description or "Link" run UpdateOk, which is muted by FEnableUpdate while code
 * fills the controls. OkClick writes the controls back into FInfo and passes it on with the
 * picture.
 */
#include "editor/dialogs/picture_dialog.h"

#include "base/draw/canvas_painter.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "platform/ui/magnifier.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

constexpr float kPreviewW = 294, kPreviewH = 230;
constexpr float kLoupeSize = 120;
const QString kImageFilter = QStringLiteral("All supported images|*.png; *.jpg; *.bmp");

// Null data or a drag without local files gives an empty list, which AcceptsDroppedFiles refuses.
// The order is kept, so the "first file" is the first local one.
QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (mime)
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

// Takes files dropped on the dialog's window from other programs to the preview.
class DropFilter : public QObject {
public:
    explicit DropFilter(TPicturesFrm* dialog) : FDialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Tested again on each move, because the answer changes as the pointer enters or leaves
        // the preview. Qt derives both drag events from QDropEvent, so the cast holds for either.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            if (overPreview(e->position()) && TPicturesFrm::AcceptsDroppedFiles(localFiles(e->mimeData()))) {
                // Copy is set explicitly, so a source that proposed a move is not told that its
                // file was moved.
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            // The event ends here even when it was refused; the host widget does not handle it as
            // well.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (overPreview(e->position()) && FDialog->DropFiles(localFiles(e->mimeData()))) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The event position is in the host widget's coordinates, so AbsoluteRect has to use the same
    // origin and units.
    bool overPreview(QPointF p) const { return FDialog->Preview->AbsoluteRect().contains(p); }

    TPicturesFrm* FDialog;
};

} // namespace

int PictureScaleOfInfo(std::uint8_t scale) { return scale == 2 ? 2 : 1; }

std::uint8_t PictureScaleOfBox(double value)
{
    // Rounds first and then limits: 1.4 gives 1, 1.5 gives 2, 0 gives 1 and 7 gives 2.
    return std::uint8_t(std::clamp<long>(std::lround(value), 1, 2));
}

QString PictureSizeText(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("(Empty)");
    return QStringLiteral("%1 x %2 pixels").arg(image.width()).arg(image.height());
}

QRectF PicturePreviewRect(const QSize& size, const QRectF& r)
{
    // Also keeps a zero width or height out of the divisions below.
    if (size.isEmpty())
        return QRectF();
    if (size.width() < r.width() && size.height() < r.height()) {
        QRectF out{QPointF(0, 0), QSizeF(size)};
        out.moveCenter(r.center());
        return out;
    }
    // The tighter direction sets the factor. A 588 x 230 picture in 294 x 230 gets min(0.5, 1) =
    // 0.5 and is drawn 294 x 115, with 57.5 free above and below.
    const double k = std::min(r.width() / size.width(), r.height() / size.height());
    QRectF out{QPointF(0, 0), QSizeF(size.width() * k, size.height() * k)};
    out.moveCenter(r.center());
    return out;
}

TPicturesFrm::TPicturesFrm() : TObjectDialog(QStringLiteral("~BINSERT PICTURE~b"), 640, 464)
{
    ui::TControl* body = Body();
    // Handlers are attached while later controls are still null; with updates off, a change during
    // construction cannot make UpdateOk touch them.
    FEnableUpdate = false;
    AddLabel(body, QStringLiteral("  ~BPicture"), 16, 4, 290);
    cmdGet = AddButton(body, QStringLiteral("Get..."), 16, 30, 100);
    cmdGet->OnClick = [this](ui::TObject*) { GetClick(); };
    cbLink = AddCheck(body, QStringLiteral("Link"), 150, 32, 150);
    // Stays disabled until LoadPicture succeeds for a new picture.
    cbLink->SetEnabled(false);
    cbLink->OnChanged = [this](ui::TObject*) { UpdateOk(); };
    AddLabel(body, QStringLiteral("Description:"), 16, 70, 290);
    edDescription = new controls::TDibEdit(this);
    edDescription->SetParent(body);
    edDescription->SetBounds(16, 94, 290, 30);
    edDescription->SetMaxLength(128);
    edDescription->OnChange = [this](ui::TObject*) { UpdateOk(); };
    lbDescription = AddMessage(body, 16, 125, 290, 26);

    Layout.Floating = AddCheck(body, QStringLiteral("Floating:"), 16, 152, 200);
    Layout.Floating->SetEnabled(false);
    Layout.FloatingGroup = AddGroup(body, 16, 184, 290, 66);
    Layout.BuildSide(*this, Layout.FloatingGroup, 0, 0);
    Layout.Margins.Build(*this, body, QStringLiteral("  ~BMargins"), 16, 252, 290);
    Layout.Floating->OnChanged = [this](ui::TObject*) { Layout.UpdateVisibility(); };
    Layout.WrapText->OnChanged = [this](ui::TObject*) { Layout.UpdateVisibility(); };
    Layout.UpdateVisibility();

    Preview = AddGroup(body, 330, 8, kPreviewW, kPreviewH);
    Preview->SetHitTest(true);
    // Capture keeps move and up events coming after the pointer leaves the preview with the button
    // down. Without the up event FLoupeDown would stay set.
    Preview->SetAutoCapture(true);
    Preview->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.drawImage(QPointF(0, 0), FPreviewFace);
    };
    Preview->OnMouseDown = [this](ui::TObject*, ui::TMouseButton button, ui::TShiftState, float x, float y) {
        if (button != ui::TMouseButton::Left)
            return;
        FLoupeDown = true;
        MoveLoupe(x, y);
    };
    Preview->OnMouseMove = [this](ui::TObject*, ui::TShiftState, float x, float y) {
        if (FLoupeDown)
            MoveLoupe(x, y);
    };
    Preview->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
        FLoupeDown = false;
        FLoupe->SetVisible(false);
    };
    FLoupe = new ui::TMagnifierGlass(this);
    FLoupe->SetParent(Preview);
    FLoupe->SetSize(kLoupeSize, kLoupeSize);
    FLoupe->SetLoupeMode(ui::TLoupeMode::Rectangle);
    FLoupe->SetLoupeScale(2);
    // The loupe lies under the pointer, so it must let the mouse through or the preview would lose
    // its move and up events.
    FLoupe->SetHitTest(false);
    FLoupe->SetVisible(false);
    // Hands out the address of the member, so the loupe follows each new face that SetPicture
    // assigns.
    FLoupe->Source = [this] { return ui::TMagnifierGlass::TSource{&FPreviewFace, 1}; };
    lbSize = AddLabel(body, QString(), 330, 242, kPreviewW);
    lbSize->SetTextAlign(controls::TTextAlign::Center);

    AddLabel(body, QStringLiteral("Bitmap scale:"), 330, 279, 140);
    edScale = AddSpin(body, 470, 276, 120, 1, 2, 1);
    cbAutoDark = AddCheck(body, QStringLiteral("Auto dark mode:"), 330, 316, 260);

    OkButton()->SetEnabled(false);
    // Draws the empty preview; it writes to lbSize and Preview, so both must exist by now.
    SetPicture(QImage());
    FEnableUpdate = true;

    FDropFilter = std::make_unique<DropFilter>(this);
    if (QWidget* host = Host()) {
        host->setAcceptDrops(true);
        host->installEventFilter(FDropFilter.get());
    }
}

TPicturesFrm::~TPicturesFrm()
{
    // Taken off while Preview and the other members still exist, since the filter reaches them
    // through a plain pointer.
    if (QWidget* host = Host())
        host->removeEventFilter(FDropFilter.get());
}

void TPicturesFrm::SetInfo(const TObjectInfo& info)
{
    FInfo = info;
    // Without this each setter could run UpdateOk on half-filled controls; one call at the end
    // judges the finished state.
    FEnableUpdate = false;
    edDescription->SetText(IDTextToString(info.oiIDText));
    cbLink->SetIsChecked(info.oiLink);
    Layout.Fill(info);
    edScale->SetValue(PictureScaleOfInfo(info.oiScale));
    cbAutoDark->SetIsChecked(info.oiAutoDark);
    FEnableUpdate = true;
    UpdateOk();
}

void TPicturesFrm::SetModifyMode(TObjectItem* object)
{
    FObject = object;
    FModifyMode = object != nullptr;
    // A linked object leaves the preview as it is, and OkClick then passes on whatever FPicture
    // holds.
    if (object && !object->Info.oiLink)
        SetPicture(object->Picture());
    cbLink->SetEnabled(false);
    Layout.Floating->SetEnabled(true);
    UpdateOk();
}

void TPicturesFrm::SetAllowLink(bool allow) { cbLink->SetVisible(allow); }

void TPicturesFrm::UpdateOk()
{
    if (!FEnableUpdate)
        return;
    const bool fits = IDTextFits(edDescription->Text());
    lbDescription->SetText(fits ? QString() : IDTextMessage());
    // With "Link" checked a loaded picture does not count: an empty description still disables
    // "OK".
    const bool ok = cbLink->IsChecked() ? !edDescription->Text().isEmpty() : !FPicture.isNull();
    OkButton()->SetEnabled(ok && fits);
}

void TPicturesFrm::SetPicture(const QImage& image)
{
    FPicture = image;
    // A new QImage has undefined pixels, so the face relies on PaintCheckered to cover all of r
    // before the picture goes on top.
    FPreviewFace = QImage(int(kPreviewW), int(kPreviewH), QImage::Format_ARGB32_Premultiplied);
    FPreviewFace.setDotsPerMeterX(base::kDotsPerMeter96);
    FPreviewFace.setDotsPerMeterY(base::kDotsPerMeter96);
    {
        // The block ends the painter before the face is shown.
        QPainter p(&FPreviewFace);
        const QRectF r(0, 0, kPreviewW, kPreviewH);
        PaintCheckered(p, r);
        if (!image.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(PicturePreviewRect(image.size(), r), image);
        }
    }
    // Puts back the normal colour after a failed load has changed it.
    lbSize->SetFontColor(0xF5F5F5);
    lbSize->SetText(PictureSizeText(image));
    Preview->Repaint();
}

void TPicturesFrm::GetClick()
{
    // An empty name means that no file was chosen, and everything stays as it was.
    const QString file = ChooseOpenFile(this, kImageFilter);
    if (!file.isEmpty())
        LoadPicture(file);
}

bool TPicturesFrm::LoadPicture(const QString& file)
{
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        // The preview and "OK" stay as they were; the user learns why nothing changed.
        lbSize->SetFontColor(0x5050FF);
        // Both values go into one arg call, so a "%2" inside a file name is not taken for a
        // placeholder.
        lbSize->SetText(QStringLiteral("Cannot read \"%1\": %2").arg(QFileInfo(file).fileName(), reader.errorString()));
        return false;
    }
    SetPicture(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    if (!FModifyMode)
        cbLink->SetEnabled(true);
    Layout.Floating->SetEnabled(true);
    UpdateOk();
    return true;
}

bool TPicturesFrm::AcceptsDroppedFiles(const QStringList& files)
{
    if (files.isEmpty())
        return false;
    // The content decides, not the name: a text file called "a.png" is refused.
    return !QImageReader::imageFormat(files.first()).isEmpty();
}

bool TPicturesFrm::DropFiles(const QStringList& files)
{
    // The first test looks at the format only; a damaged file can pass it and still fail to load,
    // and the drop is then refused.
    return AcceptsDroppedFiles(files) && LoadPicture(files.first());
}

void TPicturesFrm::MoveLoupe(float x, float y)
{
    const bool inside = Preview->LocalRect().contains(QPointF(x, y));
    // Leaving the preview hides the loupe but keeps FLoupeDown, so it returns when the pointer
    // comes back with the button still down.
    FLoupe->SetVisible(inside);
    if (!inside)
        return;
    // Centred over the pointer, its lower edge 10 below it: the finger or pointer hides
    // little of what it magnifies.
    const QPointF topLeft(x - kLoupeSize / 2, y + 10 - kLoupeSize);
    FLoupe->SetPosition(topLeft);
    // The centre is given relative to the middle of the loupe. For a pointer at (100, 100) the
    // loupe starts at (40, -10), its middle is (100, 50) and the offset is (0, 50).
    FLoupe->SetZoomRegionCenter(QPointF(x, y) - (topLeft + QPointF(kLoupeSize / 2, kLoupeSize / 2)));
    FLoupe->Repaint();
}

void TPicturesFrm::OkClick()
{
    // Fields that are not written here or by Layout.Store keep the values that SetInfo copied in.
    FInfo.oiIDText = StringToIDText(edDescription->Text());
    FInfo.oiLink = cbLink->IsChecked();
    Layout.Store(FInfo);
    FInfo.oiScale = PictureScaleOfBox(edScale->Value());
    FInfo.oiAutoDark = cbAutoDark->IsChecked();
    if (OnEvent)
        OnEvent(FObject, &FInfo, FPicture);
}

ui::TModalResult ShowPictureDialog(TObjectItem* obj, const TFEPictureObjectDialogEvent& onEvent, bool allowLink)
{
    // The dialog is a local, so the record that OnEvent receives a pointer to is gone after the
    // return; a handler copies what it wants to keep.
    TPicturesFrm dialog;
    dialog.OnEvent = onEvent;
    dialog.SetAllowLink(allowLink);
    if (obj) {
        dialog.SetInfo(obj->Info);
        dialog.SetModifyMode(obj);
    }
    return dialog.Run();
}

} // namespace lumora::editor
