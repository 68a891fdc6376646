/*
 * Builds and runs the modal dialog for text objects, with one page for text and looks and one for
 * size and position. FProps holds the text attributes and FInfo the object record; the controls
 * write into FProps as the user works, while the size page is stored on "OK". PaintPreview redraws
 * the sample from FProps and the edit's text into FPreviewImage, using the scale and fonts of
 * Document(). FEnableUpdate mutes the handlers while code fills the controls, and FBorderSync
 * keeps the border box and the style list from overwriting each other.
 */
#include "editor/dialogs/textbox_dialog.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/draw/canvas_painter.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/markup/canvas_markup.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "editor/dialogs/font_dialog.h"
#include "editor/dialogs/format_dialog_parts.h"
#include "editor/model/border_drawing.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "platform/os/os.h"

#include <QPainter>

#include <cmath>

namespace lumora::editor {

namespace {

// Styles are numbered 1 to 10 in tiFrame and sit in list rows 0 to 9, so code converts by one in
// both directions.
constexpr int kFrameStyles = 10;

// One replaceable handler shared by all text dialogs of the process; while it is empty,
// runFormatDialog uses ShowFontDialog.
TTextboxFormatDialog& formatDialog()
{
    static TTextboxFormatDialog dialog;
    return dialog;
}

void runFormatDialog(const TCharFormat& format, bool useDibFont, const std::function<void(const TCharFormat&)>& apply)
{
    if (formatDialog()) {
        formatDialog()(format, useDibFont, apply);
        return;
    }
    // The handler is captured by copy, so it does not depend on the caller's reference. The cast
    // needs the sender to be the font dialog itself.
    ShowFontDialog(
        format, QString(), [apply](ui::TObject* sender) { apply(static_cast<TFontDialog*>(sender)->Format()); },
        useDibFont);
}

} // namespace

void SetTextboxFormatDialog(TTextboxFormatDialog dialog) { formatDialog() = std::move(dialog); }

TTextboxFrm::TTextboxFrm() : TObjectDialog(QStringLiteral("~BTEXT OBJECT~b"), 652, 508)
{
    // Stays off until SetAttributes at the end, so handlers that fire during construction do not
    // paint into a PreviewBox that is not there yet.
    FEnableUpdate = false;
    FInfo = NewTextboxObjectInfo();
    Pages.Build(*this, Body(), QStringLiteral("TEXT"), QStringLiteral("SIZE & POSITION"), 48);
    ui::TControl* page = Pages.Pages[0];

    AddLabel(page, QStringLiteral("Text:"), 16, 0, 200);
    edText = new controls::TMultilineDibEdit(this);
    edText->SetParent(page);
    edText->SetBounds(16, 24, 300, 150);
    edText->OnChange = [this](ui::TObject*) {
        if (FEnableUpdate)
            PaintPreview();
    };
    cmdFormat = AddButton(page, QStringLiteral("Aa"), 324, 24, 40, 36);
    cmdFormat->OnClick = [this](ui::TObject*) { FormatClick(); };

    AddLabel(page, QStringLiteral("Alignment:"), 16, 184, 200);
    // The position in this array is the stored tiAlignment, 0 for "Left" to 3 for "Justify";
    // reordering the names would change what saved objects mean.
    const QString names[4] = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"),
                              QStringLiteral("Justify")};
    AddToggleRow(page, names, 4, 16, 208, 70, QStringLiteral("Alignment"), cmdAlign,
                 [this](int i) { FProps.tiAlignment = std::uint8_t(i); });

    cbFilled = AddCheck(page, QStringLiteral("Filled:"), 16, 248, 150);
    cbFilled->SetIsChecked(true);
    BindCheck(cbFilled, [this](bool on) { FProps.tiFill = on ? 1 : 0; });
    cbFillColor = AddColorBox(page, 200, 247, 0xFFFFFF);
    BindColor(cbFillColor, [this](std::uint32_t c) { FProps.tiBackground = c; });
    cbBorder = AddCheck(page, QStringLiteral("Border:"), 16, 284, 150);
    cbBorder->SetIsChecked(true);
    cbBorder->OnChanged = [this](ui::TObject*) { BorderChanged(); };
    cbBorderColor = AddColorBox(page, 200, 283, 0);
    BindColor(cbBorderColor, [this](std::uint32_t c) { FProps.tiFrameColor = c; });

    AddLabel(page, QStringLiteral("Border style:"), 380, 0, 256);
    lsBorderStyle = AddDialogList(page, 380, 24, 256, 200);
    lsBorderStyle->Model().SetMinimumHeight(32);
    lsBorderStyle->SetEnableUpdate(false);
    for (int i = 1; i <= kFrameStyles; ++i)
        lsBorderStyle->AddItem(QString::number(i), false);
    lsBorderStyle->SetEnableUpdate(true);
    lsBorderStyle->SetOnDrawItem(
        [this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& p, bool selected) {
            const QRectF row(p.x, p.y, lsBorderStyle->Model().ItemWidth(), p.Height);
            if (selected)
                canvas.FillRect(row, lsBorderStyle->Model().HighlightBarColor, 1);
            const float s = canvas.ScaleFactor();
            const int l = int(row.left()) + canvas.OriginX() + 12, t = int(row.top()) + canvas.OriginY() + 6;
            // The sample is inset by 12 at the sides and 6 above and below, so a row 32 high shows
            // a frame 20 high. Positions are passed unscaled with the scale beside them, and row 0
            // draws style 1.
            DrawFrameStyle(canvas.Canvas(), l, t, l + int(row.width()) - 24, t + int(row.height()) - 12, index + 1,
                           0xFFFFFF, s);
        });
    lsBorderStyle->SetOnChanged([this](ui::TObject*) { BorderStyleChanged(); });

    AddLabel(page, QStringLiteral("Preview:"), 380, 232, 256);
    PreviewBox = AddGroup(page, 380, 256, 256, 104);
    PreviewBox->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        canvas.drawImage(PreviewBox->LocalRect(), FPreviewImage);
    };

    SizePage.Build(*this, Pages.Pages[1], false);

    // Both calls paint the preview, so they come after all the controls. SetAttributes also
    // replaces the check states set above with those of a default TTextInfo.
    SetEditorInfo(nullptr);
    SetAttributes(TTextInfo());
}

TTextboxFrm::~TTextboxFrm() = default;

TEditorInfo* TTextboxFrm::Document()
{
    if (FEditorInfo)
        return FEditorInfo;
    // Without a caller's document the dialog makes its own once and keeps it, so painting and font
    // code have one to work with. The constructor already gets here through
    // SetEditorInfo(nullptr).
    if (!FOwnInfo)
        FOwnInfo = std::make_unique<TEditorInfo>(nullptr, QRectF(0, 0, 600, 800), nullptr, os::ScreenScale());
    return FOwnInfo.get();
}

void TTextboxFrm::SetEditorInfo(TEditorInfo* info)
{
    FEditorInfo = info;
    edText->SetUseDibFont(Document()->eiUseDibFont);
    UpdateEditFont();
    PaintPreview();
}

const TObjectInfo& TTextboxFrm::ObjectInfo()
{
    // Margins are read live from the page; the other fields that the page stores reach FInfo in
    // OkClick.
    FInfo.oiMargins = SizePage.Layout.Margins.Value();
    return FInfo;
}

void TTextboxFrm::SetObjectInfo(const TObjectInfo& info)
{
    FInfo = info;
    SizePage.Fill(info);
}

void TTextboxFrm::SetAttributes(const TTextInfo& props)
{
    FEnableUpdate = false;
    FProps = props;
    cbBorder->SetIsChecked(props.tiFrame >= 0);
    cbFilled->SetIsChecked(props.tiFill != 0);
    SetBoxColor(cbFillColor, props.tiBackground);
    SetBoxColor(cbBorderColor, props.tiFrameColor);
    // Guards the four-button array; a larger stored value presses none of them.
    if (props.tiAlignment < 4)
        cmdAlign[props.tiAlignment]->SetIsPressed(true);
    // Style 3 selects row 2; 0, negative values or 11 clear the selection, while FProps keeps the
    // number it was given.
    lsBorderStyle->SetItemIndex(props.tiFrame >= 1 && props.tiFrame <= kFrameStyles ? props.tiFrame - 1 : -1);
    UpdateEditFont();
    FEnableUpdate = true;
    PaintPreview();
}

QString TTextboxFrm::Text() const { return edText->Text(); }

void TTextboxFrm::SetText(const QString& text)
{
    edText->SetText(text);
    PaintPreview();
}

void TTextboxFrm::BorderChanged()
{
    if (!FEnableUpdate || FBorderSync)
        return;
    if (cbBorder->IsChecked()) {
        // Checking the box starts with style 1 in row 0. If the list reports that selection,
        // BorderStyleChanged arrives at the same style.
        FProps.tiFrame = 1;
        lsBorderStyle->SetItemIndex(0);
    } else {
        FProps.tiFrame = 0;
        lsBorderStyle->SetItemIndex(-1);
    }
    PaintPreview();
}

void TTextboxFrm::BorderStyleChanged()
{
    const int row = lsBorderStyle->ItemIndex();
    // A cleared selection (as unchecking "Border:" makes) changes nothing else.
    if (!FEnableUpdate || row < 0)
        return;
    FProps.tiFrame = std::int16_t(row + 1);
    // Without this flag, checking the box would run BorderChanged and reset the choice to style 1:
    // picking row 4 sets tiFrame to 5, which would fall back to 1 at once.
    FBorderSync = true;
    cbBorder->SetIsChecked(true);
    FBorderSync = false;
    PaintPreview();
}

void TTextboxFrm::UpdateEditFont()
{
    base::TCanvasFont font;
    font.Family = os::mapFontFamily(FProps.tiFormat.FaceName());
    // Keeps the edit's font at a size of at least 1, even for a stored height of 0. Of the
    // attributes, bold and italic are carried over here, while the preview uses the whole format.
    font.Size = std::max<float>(1, FProps.tiFormat.ftHeight);
    font.Style = base::TFontStyles(((FProps.tiFormat.ftAttr & kAttrBold) ? base::fsBold : 0) |
                                   ((FProps.tiFormat.ftAttr & kAttrItalic) ? base::fsItalic : 0));
    edText->SetFont(font);
}

void TTextboxFrm::FormatClick()
{
    // Nothing changes until the format dialog calls back; then the edit and the preview are
    // refreshed together. The handler holds this dialog, which must still exist at that time.
    runFormatDialog(FProps.tiFormat, Document()->eiUseDibFont, [this](const TCharFormat& format) {
        FProps.tiFormat = format;
        UpdateEditFont();
        PaintPreview();
    });
}

void TTextboxFrm::PaintPreview()
{
    TEditorInfo* doc = Document();
    // A zero, negative or non-finite scale would give a useless bitmap size, so 1 takes its place.
    const float s = doc->eiScale > 0 && std::isfinite(doc->eiScale) ? doc->eiScale : 1.0f;
    const int w = int(PreviewBox->Width()), h = int(PreviewBox->Height());
    // The bitmap is in device pixels: a 256 x 104 box at scale 1.5 makes 384 x 156. OnPaint
    // stretches it back over the box.
    FPreviewImage = base::MakeBitmap(std::max(1, int(std::lround(w * s))), std::max(1, int(std::lround(h * s))));
    base::TPainterCanvas canvas(&FPreviewImage);
    canvas.BeginScene();
    canvas.Clear(0xFFFFFFFFu);
    canvas.Stroke.Color = 0xFF000000u;
    canvas.Stroke.Thickness = 1;
    // The half-pixel offset centres the 1 wide line on the outermost pixels, so it is neither cut
    // off nor blurred.
    canvas.DrawRect(QRectF(0.5, 0.5, FPreviewImage.width() - 1, FPreviewImage.height() - 1), 1);
    // In unscaled units: 256 x 104 leaves 240 x 88 at (8, 8). The fill multiplies by s itself,
    // while DrawFrameStyle is given s.
    const QRect box(8, 8, w - 16, h - 16);
    if (FProps.tiFill) {
        canvas.Fill.Color = base::ColorToAlpha(FProps.tiBackground);
        canvas.FillRect(QRectF(box.left() * s, box.top() * s, box.width() * s, box.height() * s), 1);
    }
    // The edges are computed as left plus width because QRect::right() is one less, 247 instead of
    // 248 here.
    if (FProps.tiFrame > 0)
        DrawFrameStyle(&canvas, box.left(), box.top(), box.left() + box.width(), box.top() + box.height(),
                       FProps.tiFrame, FProps.tiFrameColor, s);
    const QString text = edText->Text();
    if (!text.isEmpty()) {
        TFontItem font(FProps.tiFormat);
        // The font gets its document before it is created, so that it is built with that document
        // set.
        font.EditorInfo = doc;
        font.ReCreateFont();
        const QRectF inner(box.left() + 16, box.top() + 8, box.width() - 32, box.height() - 16);
        font.DrawText(&canvas, inner, text.constData(), int(text.size()), FProps.tiAlignment);
    }
    canvas.EndScene();
    PreviewBox->Repaint();
}

void TTextboxFrm::OkClick()
{
    // The page goes into FInfo before the event, since the handler gets the dialog and reads the
    // results from it.
    SizePage.Store(FInfo);
    if (OnEvent)
        OnEvent(this);
}

ui::TModalResult ShowTextboxDialog(TObjectItem* obj, TEditorInfo* info, const ui::TNotifyEvent& onEvent)
{
    TTextboxFrm dialog;
    // Comes before the attributes and the text, which repaint the preview and should do so with
    // the caller's document. A null obj keeps the constructor's defaults for a new text object.
    dialog.SetEditorInfo(info);
    dialog.SetRefObject(obj);
    if (obj) {
        dialog.SetObjectInfo(obj->Info);
        dialog.SetAttributes(TTextInfo::FromBytes(obj->KindData));
        dialog.SetText(obj->Text);
    }
    dialog.OnEvent = onEvent;
    return dialog.Run();
}

} // namespace lumora::editor
