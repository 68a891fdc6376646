/*
 * Edits a caption object, a single character with its font, colours and margins, beside a live
 * preview. The dialog works on its own copies: SetObjectInfo and SetAttributes load them into the
 * controls, the controls' handlers write single fields back, and UpdatePreview redraws from
 * FCaption. FEnableUpdate is off while controls are filled, so that the handlers testing it do not
 * take the filling for user input. Margins stay in their boxes until ObjectInfo collects them. OK
 * only raises OnEvent with the dialog as sender; applying the values to the object is left to that
 * handler.
 */
#include "editor/dialogs/caption_dialog.h"

#include "base/draw/canvas_painter.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "editor/dialogs/format_dialog_parts.h"
#include "platform/os/os.h"

#include <QPainter>

#include <cmath>

namespace lumora::editor {

namespace {

// Also the pixel size of the preview bitmap, which is painted unscaled at the group's origin.
constexpr float kPreviewW = 270, kPreviewH = 170;

void setBit(std::uint8_t& bits, std::uint8_t bit, bool on)
{
    // Changes one flag and keeps the rest: bits 5 with bit 1 switched off gives 4. The casts
    // narrow the int that the bit operators produce.
    bits = on ? std::uint8_t(bits | bit) : std::uint8_t(bits & ~bit);
}

} // namespace

QFont CaptionPreviewFont(const TCharFormat& format)
{
    QFont font(os::mapFontFamily(format.FaceName()));
    // Points become pixels at 96 per inch, so 36 points give 48 pixels and 125 give 167. The lower
    // limit of 1 is there because QFont takes no pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(format.ftHeight * 96.0 / 72.0))));
    font.setBold((format.ftAttr & kAttrBold) != 0);
    font.setItalic((format.ftAttr & kAttrItalic) != 0);
    return font;
}

TCaptionFrm::TCaptionFrm() : TObjectDialog(QStringLiteral("~BCAPTION OBJECT~b"), 600, 516)
{
    // Off until SetAttributes at the end of the constructor, since the handlers are attached while
    // later controls do not exist yet.
    FEnableUpdate = false;
    FInfo = NewCaptionObjectInfo();
    ui::TControl* body = Body();
    AddLabel(body, QStringLiteral("  ~BCaption"), 16, 4, 270);
    Preview = AddGroup(body, 16, 30, kPreviewW, kPreviewH);
    // Painting only copies the finished bitmap; a change of the caption shows after UpdatePreview
    // has redrawn it.
    Preview->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.drawImage(QPointF(0, 0), FPreviewFace);
    };
    AddLabel(body, QStringLiteral("Text:"), 16, 213, 100);
    edText = new controls::TDibEdit(this);
    edText->SetParent(body);
    edText->SetBounds(120, 210, 80, 30);
    edText->SetAlignment(controls::TTextAlign::Center);
    // Control characters such as Backspace pass without clearing the edit. A space passes too:
    // typed after "A" it makes two characters, and TextChanged then keeps the one before the
    // caret.
    edText->OnKeyPressed = [this](ui::TObject*, QChar& ch) {
        // One character: a new one replaces the old instead of joining it.
        if (ch.unicode() > ' ' && !edText->Text().isEmpty())
            edText->SetText(QString());
    };
    edText->OnChange = [this](ui::TObject*) { TextChanged(); };
    AddLabel(body, QStringLiteral("Font size:"), 16, 249, 100);
    edSize = AddSpin(body, 120, 246, 120, 24, 125, 36);
    BindSpin(edSize, [this](double v) { FCaption.ciFormat.ftHeight = std::int16_t(std::lround(v)); });
    cbBold = AddCheck(body, QStringLiteral("Bold:"), 16, 284, 120);
    cbItalic = AddCheck(body, QStringLiteral("Italic:"), 150, 284, 120);
    BindCheck(cbBold, [this](bool on) { setBit(FCaption.ciFormat.ftAttr, kAttrBold, on); });
    BindCheck(cbItalic, [this](bool on) { setBit(FCaption.ciFormat.ftAttr, kAttrItalic, on); });
    AddLabel(body, QStringLiteral("Color:"), 16, 323, 100);
    cbTextColor = AddColorBox(body, 120, 320, 0);
    BindColor(cbTextColor, [this](std::uint32_t c) { FCaption.ciFormat.ftColor = c; });

    AddLabel(body, QStringLiteral("Font family:"), 310, 4, 274);
    // Painted like the margin boxes: their fill, then their stroke inset by half its width.
    edSearch = AddDialogEdit(body, 310, 30, 274);
    edSearch->SetPromptText(QStringLiteral("type fontname to search"));
    edSearch->OnChange = [this](ui::TObject*) { SearchChanged(); };
    lsFamily = AddDialogList(body, 310, 66, 274, 180);
    QStringList families = os::installedFontFamilies();
    // The order matters to the search box as well, which takes the first family that matches.
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    lsFamily->SetEnableUpdate(false);
    for (const QString& family : families)
        if (controls::TQRTListItem* item = lsFamily->AddItem(family, false))
            item->TextColor = 0xFFFFFF;
    lsFamily->SetEnableUpdate(true);
    lsFamily->SetOnChanged([this](ui::TObject*) { FamilyChanged(); });

    AddLabel(body, QStringLiteral("  ~BBackground"), 310, 254, 274);
    cbTransparent = AddCheck(body, QStringLiteral("Transparent:"), 310, 282, 160);
    BindCheck(cbTransparent, [this](bool on) { FCaption.ciTransparent = on ? 1 : 0; });
    AddLabel(body, QStringLiteral("Color:"), 468, 283, 50);
    cbBackground = AddColorBox(body, 520, 280, 0xFFFFFF);
    BindColor(cbBackground, [this](std::uint32_t c) { FCaption.ciBackground = c; });
    Margins.Build(*this, body, QStringLiteral("  ~BMargins"), 310, 316, 274);

    // Has to come last: it fills the controls made above, turns updates on and draws the first
    // preview.
    SetAttributes(TCaptionInfo());
}

const TObjectInfo& TCaptionFrm::ObjectInfo()
{
    // The margin boxes are read at each call, so the returned reference shows the margins as they
    // were at the latest call. It refers to the dialog's own record and ends with the dialog.
    FInfo.oiMargins = Margins.Value();
    return FInfo;
}

void TCaptionFrm::SetObjectInfo(const TObjectInfo& info)
{
    FInfo = info;
    Margins.Fill(info.oiMargins);
}

void TCaptionFrm::SetAttributes(const TCaptionInfo& caption)
{
    FCaption = caption;
    FEnableUpdate = false;
    cbTransparent->SetIsChecked(caption.ciTransparent != 0);
    SetBoxColor(cbBackground, caption.ciBackground);
    edText->SetText(QString(QChar(caption.ciText)));
    cbBold->SetIsChecked((caption.ciFormat.ftAttr & kAttrBold) != 0);
    cbItalic->SetIsChecked((caption.ciFormat.ftAttr & kAttrItalic) != 0);
    SelectFamily(caption.ciFormat.FaceName());
    edSize->SetValue(caption.ciFormat.ftHeight);
    SetBoxColor(cbTextColor, caption.ciFormat.ftColor);
    // Turned on only after the last control is filled, so one redraw covers all the fields.
    FEnableUpdate = true;
    UpdatePreview();
}

void TCaptionFrm::SelectFamily(const QString& family)
{
    int i = lsFamily->IndexOf(family);
    // A family this machine lacks shows the family that stands for it; the stored name
    // stays (the list's handler does nothing while the dialog is being filled).
    if (i < 0)
        i = lsFamily->IndexOf(os::mapFontFamily(family));
    // When neither name is listed the index is negative and no family is selected; FamilyChanged
    // ignores that state, so the stored name survives.
    lsFamily->SetItemIndex(i);
}

void TCaptionFrm::TextChanged()
{
    if (!FEnableUpdate)
        return;
    const QString text = edText->Text();
    // An empty edit is a passing state, as when a key press has just cleared it; the stored
    // character and the preview stay.
    if (text.isEmpty())
        return;
    // Typed keys replace the character before they reach the edit; an input method's commit
    // (how Vietnamese is typed) lands beside it instead: the newest character is the one
    // before the caret, and it replaces the old one here.
    QChar ch = text.front();
    // With "A" in the edit, a commit after it gives "Aâ" with the caret at 2, so text[1] is taken;
    // a commit before it gives "âA" with the caret at 1, so text[0] is. A caret at 0 has nothing
    // before it and the last character is used.
    if (text.size() > 1) {
        const int caret = edText->CaretPosition();
        ch = caret > 0 && caret <= text.size() ? text[caret - 1] : text.back();
    }
    // The record holds one UTF-16 unit: half of a surrogate pair would store a broken
    // character, so such a character is not taken.
    if (!ch.isSurrogate())
        FCaption.ciText = ch.unicode();
    if (text.size() > 1 || ch.isSurrogate())
        edText->SetText(QString(QChar(FCaption.ciText))); // the edit shows what is kept
    UpdatePreview();
}

void TCaptionFrm::SearchChanged()
{
    const QString typed = edSearch->Text();
    if (typed.isEmpty())
        return;
    // Takes the first family in list order that starts with the typed text, whatever its case.
    // Without a match the selection stays as it is.
    for (int i = 0; i < lsFamily->Count(); ++i) {
        if (lsFamily->GetItem(i).startsWith(typed, Qt::CaseInsensitive)) {
            lsFamily->SetItemIndex(i);
            return;
        }
    }
}

void TCaptionFrm::FamilyChanged()
{
    if (!FEnableUpdate || lsFamily->ItemIndex() < 0)
        return;
    // The name is cut to the length the record allows, so a longer family name is stored
    // shortened.
    FCaption.ciFormat.SetFaceName(lsFamily->GetItem(lsFamily->ItemIndex()).left(kFaceNameLength));
    UpdatePreview();
}

void TCaptionFrm::UpdatePreview()
{
    FPreviewFace = base::MakeBitmap(int(kPreviewW), int(kPreviewH));
    {
        // The inner block ends the painter before the repaint, so the bitmap is complete and free
        // when the preview draws it.
        QPainter p(&FPreviewFace);
        const QRectF r(0, 0, kPreviewW, kPreviewH);
        // The checker pattern goes down first and stays visible for a transparent caption;
        // otherwise the background colour covers it.
        PaintCheckered(p, r);
        if (!FCaption.ciTransparent)
            p.fillRect(r, QColor::fromRgba(base::ColorToAlpha(FCaption.ciBackground)));
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(CaptionPreviewFont(FCaption.ciFormat));
        p.setPen(QColor::fromRgba(base::ColorToAlpha(FCaption.ciFormat.ftColor)));
        // TextDontClip lets a glyph larger than its layout rectangle run on to the bitmap's edge;
        // at 125 points the font is 167 pixels high in a face of 170.
        p.drawText(r, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, QString(QChar(FCaption.ciText)));
    }
    Preview->Repaint();
}

void TCaptionFrm::OkClick()
{
    if (OnEvent)
        OnEvent(this);
}

ui::TModalResult ShowCaptionDialog(TObjectItem* obj, const ui::TNotifyEvent& onEvent)
{
    TCaptionFrm dialog;
    dialog.SetRefObject(obj);
    dialog.OnEvent = onEvent;
    // Without an object the dialog keeps the defaults its constructor filled in.
    if (obj) {
        dialog.SetObjectInfo(obj->Info);
        dialog.SetAttributes(TCaptionInfo::FromBytes(obj->KindData));
    }
    // The dialog lives on this stack frame, so a handler must copy what it needs from the sender
    // and not keep the pointer.
    return dialog.Run();
}

} // namespace lumora::editor
