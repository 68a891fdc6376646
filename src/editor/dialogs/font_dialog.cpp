/*
 * Lets the user edit one character format and previews it in a bitmap. FFormat is the working
 * copy: a control's handler stores its own field there, then FormatChanged hands the font to
 * FDibCanvas and redraws. FEnableUpdate is the gate they share; while it is false the handlers
 * that store into FFormat return at once, so code that fills controls closes it first. The kind of
 * font has to be chosen before the format is set, because SetFormat looks the family up in the
 * list then loaded. APPLY reports through OnEvent, and the handler takes the result from the
 * dialog.
 */
#include "editor/dialogs/font_dialog.h"

#include "editor/dialogs/format_dialog_parts.h"
#include "editor/model/editor_fonts.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/draw/dib_context.h"
#include "base/font/font_manager.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/platform_extensions.h"
#include "controls/single_line_edit.h"
#include "platform/ui/label.h"
#include "platform/os/os.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

constexpr int kStyleCount = 4;
// Styles run from 1 to 14 and row 0 of the list is "(none)", so a row index is the ftUnderline
// value itself, with no conversion either way.
constexpr int kUnderlineStyles = 14;
// The preview draws its guide along the baseline in this colour (red 0, green 217, blue 255).
constexpr base::TColor kGuideColor = 0xFFD900;
// Samples of the underline styles are drawn light on the dark list.
constexpr base::TColor kSampleColor = 0xDDDDDD;
constexpr base::TColor kListText = 0xF5F5F5;

// The whole of ftAttr is replaced by the style chosen: the item index is the bit pattern.
constexpr std::uint8_t kStyleAttr[kStyleCount] = {0, kAttrBold, kAttrItalic, kAttrBold | kAttrItalic};

} // namespace

// Leading spaces make text order agree with number order: unpadded, "12" would sort before "8". A
// size looked up in the list has to be padded the same way to match.
QString PadSizeText(int size) { return QString::number(size).rightJustified(8, u' '); }

// Text that is no number, an empty box included, gives 12, while a number out of range gives
// current. With current 20, "" returns 12 and a number above kMaxFontPoints returns 20.
int SizeBoxHeight(const QString& text, int current)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return 12;
    // A size outside the range fonts are made for, or one the 16-bit field would wrap, is
    // not taken: the box may hold a half-typed number.
    return value >= kMinFontPoints && value <= kMaxFontPoints ? value : current;
}

// Turns ftAttr into a row of the style list. Bold italic needs exactly 3; with further bits set,
// italic is tested before bold and wins.
int StyleItemOfAttr(std::uint8_t attr)
{
    if (attr == 3)
        return 3;
    if (attr & kAttrItalic)
        return 2;
    if (attr & kAttrBold)
        return 1;
    return 0;
}

// Keeps just the sign, as the buttons show a direction and no amount: 5 gives 1 and -3 gives -1.
int ScriptButtonOf(std::int16_t script) { return script >= 1 ? 1 : script < 0 ? -1 : 0; }

// Turns a family's pixel sizes into padded list rows and finds the row for height. At scale 1.5,
// pixel sizes 18 and 24 become rows 12 and 16; height 12 asks for 18 pixels and selects row 0.
// Height 10 asks for 15, which is missing, so height itself is changed to 12. An empty family
// leaves height alone and gives item -1.
QStringList BitmapFontSizes(const QStringList& available, float scale, std::int16_t& height, int& item)
{
    QStringList sizes;
    bool hasHeight = false;
    const int wanted = base::RoundToInt(height * scale);
    for (const QString& size : available) {
        const int pixels = size.trimmed().toInt();
        hasHeight = hasHeight || pixels == wanted;
        sizes << PadSizeText(base::RoundToInt(pixels / scale));
    }
    // Text comparison is enough here because the rows are padded to one length.
    std::sort(sizes.begin(), sizes.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    item = -1;
    if (sizes.isEmpty())
        return sizes;
    if (!hasHeight) {
        // height is a reference, so the caller's format takes the family's smallest size.
        height = std::int16_t(sizes.first().trimmed().toInt());
        item = 0;
        return sizes;
    }
    // A pixel match does not ensure a row match, as rounding happens twice. At scale 0.5, height
    // 11 asks for 6 pixels, which is listed as 12, so 11 is not found and item becomes -1.
    const QString padded = PadSizeText(height);
    item = int(std::find(sizes.begin(), sizes.end(), padded) - sizes.begin());
    if (item >= int(sizes.size()))
        item = -1;
    return sizes;
}

TCharFormat PlainCharFormat(const QString& face)
{
    TCharFormat f;
    f.SetFaceName(face);
    f.ftHeight = 12;
    f.ftScale = 100;
    return f;
}

TCharFormat DefaultDialogFormat() { return PlainCharFormat(QStringLiteral("Times New Roman")); }

// ShowFontDialog calls the hook once the dialog is filled, just before it goes modal; an empty
// function switches it off.
void SetFontDialogShownHook(std::function<void(TFontDialog*)> hook) { DialogShownHook<TFontDialog>() = std::move(hook); }

TFontDialog::TFontDialog(ui::TComponent* owner) : ui::TForm(owner)
{
    SetUpDialogForm(this, kWidth, kHeight, QStringLiteral("Character format"));
    buildComponents();

    // FormCreate: the lists, the canvas, the default format; then the handlers may run.
    FUseDibFont = false;
    FillLists();
    FDibCanvas = std::make_unique<base::TDibCanvas>();
    FDibCanvas->SetScaleFactor(os::ScreenScale());
    // Comes after SetScaleFactor, since the bitmap's size is computed from the canvas's scale.
    ResizePreviewCanvas();
    FFormat = DefaultDialogFormat();
    FDefaultPreviewText.clear();
    UpdateCanvasFont();
    FPreviewText = FFormat.FaceName();
    PaintPreview();
    // Opened last: the handlers reach FDibCanvas through FormatChanged, which does not test it for
    // null.
    FEnableUpdate = true;
    ShowPage(0);
}

TFontDialog::~TFontDialog() = default;

// Creates and wires the controls. It runs before FDibCanvas exists, so nothing in here may lead to
// PaintPreview.
void TFontDialog::buildComponents()
{
    ui::TControl* body = AddDialogFrame(this, QStringLiteral("~BCHARACTER FORMAT~B"));

    cmdFont = AddDialogButton(body, QStringLiteral("FONT"), 12, 6, 110);
    cmdEffects = AddDialogButton(body, QStringLiteral("EFFECTS"), 128, 6, 110);
    for (base::TDexButton* tab : {cmdFont, cmdEffects}) {
        tab->SetGroupName(QStringLiteral("grTabs"));
        tab->SetStaysPressed(true);
    }
    cmdFont->OnClick = [this](ui::TObject*) { ShowPage(0); };
    cmdEffects->OnClick = [this](ui::TObject*) { ShowPage(1); };

    constexpr float kPageTop = 48, kPageHeight = 262;
    pgFont = new ui::TControl(this);
    pgFont->SetParent(body);
    pgFont->SetBounds(0, kPageTop, kWidth, kPageHeight);
    pgFont->SetHitTest(false);
    pgEffects = new ui::TControl(this);
    pgEffects->SetParent(body);
    pgEffects->SetBounds(0, kPageTop, kWidth, kPageHeight);
    pgEffects->SetHitTest(false);

    // ---- FONT: family, style, size, underline, colours ----
    AddDialogLabel(pgFont, QStringLiteral("Family name:"), 12, 0, 180);
    SearchBox1 = AddDialogEdit(pgFont, 12, 24, 180);
    SearchBox1->SetPromptText(QStringLiteral("type fontname to search"));
    SearchBox1->OnChange = [this](ui::TObject*) { SearchBoxChanged(); };
    FontList = AddDialogList(pgFont, 12, 58, 180, 198);
    FontList->SetOnChanged([this](ui::TObject*) { FontListChanged(); });

    AddDialogLabel(pgFont, QStringLiteral("Font style:"), 204, 0, 110);
    StyleList = AddDialogList(pgFont, 204, 24, 110, 112);
    StyleList->SetStringItems({QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                               QStringLiteral("Bold Italic")});
    StyleList->SetOnChanged([this](ui::TObject*) { StyleListChanged(); });

    // The size header holds the label and, with system fonts, the size box.
    SizeHeader = new ui::TControl(this);
    SizeHeader->SetParent(pgFont);
    SizeHeader->SetBounds(326, 0, 80, 59);
    SizeHeader->SetHitTest(false);
    AddDialogLabel(SizeHeader, QStringLiteral("Font size:"), 0, 0, 80);
    edSize = AddDialogEdit(SizeHeader, 0, 24, 80);
    // With digits only, typed text can fail in SizeBoxHeight just by being empty or out of range.
    edSize->SetFilterChar(QStringLiteral("0123456789"));
    edSize->SetMaxLength(4);
    edSize->SetAlignment(controls::TTextAlign::Center);
    edSize->OnChange = [this](ui::TObject*) { SizeEditChanged(); };
    SizeList = AddDialogList(pgFont, 326, 58, 80, 198);
    SizeList->SetOnChanged([this](ui::TObject*) { SizeListClicked(); });

    AddDialogLabel(pgFont, QStringLiteral("Underline style:"), 418, 0, 96);
    UnderlineList = AddDialogList(pgFont, 418, 24, 90, 232);
    UnderlineList->Model().SetMinimumHeight(32);
    UnderlineList->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& p,
                                        bool selected) {
        const QRectF row(p.x, p.y, UnderlineList->Model().ItemWidth(), p.Height);
        if (selected)
            canvas.FillRect(row, UnderlineList->Model().HighlightBarColor, 1);
        if (index == 0) {
            canvas.SetTextColor(UnderlineList->Model().TextColor);
            canvas.DrawText(row, p.Content, {base::dtoCenter, base::dtoVCenter});
            return;
        }
        const float s = canvas.ScaleFactor();
        // The sample is drawn on the raw canvas, which takes device pixels and knows nothing of
        // the list's origin or scale, so both are applied by hand. At scale 1.5 with origin 0, a
        // row at y 32 starts at pixel 48.
        const QRect device(base::RoundToInt((row.x() + canvas.OriginX()) * s),
                           base::RoundToInt((row.y() + canvas.OriginY()) * s), base::RoundToInt(row.width() * s),
                           base::RoundToInt(row.height() * s));
        base::DrawUnderlineSample(canvas.Canvas(), device, std::uint16_t(index), kSampleColor, s);
    });
    UnderlineList->SetOnChanged([this](ui::TObject*) { UnderlineListChanged(); });

    AddDialogLabel(pgFont, QStringLiteral("Font color:"), 204, 148, 110);
    cbFontColor = AddDialogColorBox(pgFont, 204, 172, 110);
    // The three colour boxes share one handler, which tells them apart by this pointer.
    cbFontColor->OnChange = [this](ui::TObject*) { ColorBoxChanged(cbFontColor); };
    lbUColor = AddDialogLabel(pgFont, QStringLiteral("Underline color:"), 204, 206, 120);
    cbUColor = AddDialogColorBox(pgFont, 204, 230, 110);
    cbUColor->OnChange = [this](ui::TObject*) { ColorBoxChanged(cbUColor); };

    // ---- EFFECTS: strike-out and position ----
    AddDialogLabel(pgEffects, QStringLiteral("Strikethrough:"), 12, 0, 200);
    cmdStrikeNone = AddDialogButton(pgEffects, QStringLiteral("(None)"), 12, 26, 150);
    cmdStrikethrough = AddDialogButton(pgEffects, QStringLiteral("Strikethrough"), 170, 26, 150);
    cmdDoubleStrike = AddDialogButton(pgEffects, QStringLiteral("Double Strikethrough"), 328, 26, 180);
    for (base::TDexButton* b : {cmdStrikeNone, cmdStrikethrough, cmdDoubleStrike}) {
        b->SetGroupName(QStringLiteral("grStrikethrough"));
        b->SetStaysPressed(true);
        b->OnClick = [this](ui::TObject*) { StrikeButtonClicked(); };
    }
    lbStrikeColor = AddDialogLabel(pgEffects, QStringLiteral("Strikethrough color:"), 12, 76, 200);
    cbStrikeColor = AddDialogColorBox(pgEffects, 12, 100, 150);
    cbStrikeColor->OnChange = [this](ui::TObject*) { ColorBoxChanged(cbStrikeColor); };

    AddDialogLabel(pgEffects, QStringLiteral("Position:"), 12, 150, 200);
    cmdScripNone = AddDialogButton(pgEffects, QStringLiteral("Normal"), 12, 176, 150);
    cmdSuperscript = AddDialogButton(pgEffects, QStringLiteral("Superscript"), 170, 176, 150);
    cmdSubScript = AddDialogButton(pgEffects, QStringLiteral("Subscript"), 328, 176, 150);
    for (base::TDexButton* b : {cmdScripNone, cmdSuperscript, cmdSubScript}) {
        b->SetGroupName(QStringLiteral("grScripts"));
        b->SetStaysPressed(true);
        b->OnClick = [this](ui::TObject*) { ScriptButtonClicked(); };
    }

    // ---- preview and buttons ----
    auto* previewLabel = new controls::TFxLabel(this);
    previewLabel->SetParent(body);
    previewLabel->SetBounds(12, kPageTop + kPageHeight + 6, 200, 22);
    previewLabel->SetFontColor(kListText);
    previewLabel->SetText(QStringLiteral("~BPreview"));
    PreviewBox = new ui::TControl(this);
    PreviewBox->SetParent(body);
    PreviewBox->SetBounds(11.5f, kPageTop + kPageHeight + 32, 497, 130);
    PreviewBox->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r(0, 0, PreviewBox->Width(), PreviewBox->Height());
        canvas.fillRect(r, QColor::fromRgba(0xFFF4F6F8u));
        // The bitmap is in device pixels and r in form units, so drawing into r scales it back.
        // Until there is a bitmap, the plain background shows.
        if (QImage* bitmap = FDibCanvas ? FDibCanvas->Bitmap() : nullptr)
            canvas.drawImage(r, *bitmap);
    };
    // Assigned after SetBounds, so the sizing above cannot call PaintPreview while FDibCanvas is
    // still null.
    PreviewBox->OnResize = [this](ui::TObject*) {
        ResizePreviewCanvas();
        PaintPreview();
    };

    cmdOK = AddDialogButton(body, QStringLiteral("APPLY"), kWidth - 2 * 112, kPageTop + kPageHeight + 172, 100);
    cmdCancel = AddDialogButton(body, QStringLiteral("CANCEL"), kWidth - 112, kPageTop + kPageHeight + 172, 100);
    cmdOK->OnClick = [this](ui::TObject*) { cmdOKClick(); };
    cmdCancel->OnClick = [this](ui::TObject*) { cmdCancelClick(); };

    // A neutral starting look; SetFormat later sets these controls from the format it is given.
    cbFontColor->SetColor(0xFF000000u);
    cbUColor->SetColor(0xFF000000u);
    cbStrikeColor->SetColor(0xFFFFFFFFu);
    cmdStrikeNone->SetIsPressed(true);
    cmdScripNone->SetIsPressed(true);
    EnableUnderlineColor();
    EnableStrikeColor();
}

void TFontDialog::FillLists()
{
    FillFontList();
    QStringList sizes;
    for (int size : kFontDialogSizes)
        sizes << PadSizeText(size);
    FillSizeList(sizes);
    QStringList underlines{QStringLiteral("(none)")};
    for (int i = 1; i <= kUnderlineStyles; ++i)
        underlines << QString::number(i);
    UnderlineList->SetStringItems(underlines);
}

// Loads either the bitmap families or the system's, as FUseDibFont says. Bitmap mode without a
// current font manager leaves the list empty.
void TFontDialog::FillFontList()
{
    QStringList families;
    if (FUseDibFont) {
        if (base::TDibFontManager* manager = base::CurrentFontManager())
            manager->GetFontList(families);
    } else {
        controls::PlatformExtensions().GetSystemFonts(families);
    }
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    FontList->SetStringItems(families);
}

void TFontDialog::FillSizeList(const QStringList& sizes) { SizeList->SetStringItems(sizes); }

void TFontDialog::ResizePreviewCanvas()
{
    if (!FDibCanvas)
        return;
    // The canvas is sized in device pixels so that text stays sharp: at scale 1.5 the 497 x 130
    // box gets a 746 x 195 bitmap.
    const float s = FDibCanvas->ScaleFactor();
    FDibCanvas->SetCanvasSize(base::RoundToInt(PreviewBox->Width() * s), base::RoundToInt(PreviewBox->Height() * s));
}

// Copies the format, then fills the controls in two stages: the family with the gate open, the
// rest with it closed so that no handler writes back into FFormat.
void TFontDialog::SetFormat(const TCharFormat& format)
{
    FFormat = format;
    // The search runs with the handlers on, so a family found in the list is selected and
    // its list name becomes the format's.
    SearchBox1->SetText(FFormat.FaceName());
    FEnableUpdate = false;
    StyleList->SetItemIndex(StyleItemOfAttr(FFormat.ftAttr));
    // Set after the family search, because with bitmap fonts choosing the family may have replaced
    // ftHeight with a size it really has.
    edSize->SetText(QString::number(FFormat.ftHeight));
    cbFontColor->SetColor(base::ColorToAlpha(FFormat.ftColor));
    // A style above 14 selects no row, and FFormat keeps it until the user picks another.
    UnderlineList->SetItemIndex(FFormat.ftUnderline <= kUnderlineStyles ? int(FFormat.ftUnderline) : -1);
    cbUColor->SetColor(base::ColorToAlpha(FFormat.ftUnderlineColor));
    EnableUnderlineColor();
    // Values other than 1 and 2 show as "(None)", but the record is not changed by that.
    base::TDexButton* strike = FFormat.ftStrikethrough == 1   ? cmdStrikethrough
                               : FFormat.ftStrikethrough == 2 ? cmdDoubleStrike
                                                              : cmdStrikeNone;
    strike->SetIsPressed(true);
    EnableStrikeColor();
    cbStrikeColor->SetColor(base::ColorToAlpha(FFormat.ftStrikeColor));
    const int script = ScriptButtonOf(FFormat.ftScript);
    (script > 0 ? cmdSuperscript : script < 0 ? cmdSubScript : cmdScripNone)->SetIsPressed(true);
    // With the gate closed no handler has done this for the fields set above.
    UpdateCanvasFont();
    if (FDefaultPreviewText.isEmpty())
        FPreviewText = FFormat.FaceName();
    FEnableUpdate = true;
    PaintPreview();
}

// A text given here stays in the preview when the family changes. An empty one lets the preview
// follow the family name, starting with the next change of family or format.
void TFontDialog::SetPreviewText(const QString& text)
{
    FDefaultPreviewText = text;
    if (!text.isEmpty()) {
        FPreviewText = text;
        PaintPreview();
    }
}

void TFontDialog::SetUseDibFont(bool value)
{
    if (value == FUseDibFont)
        return;
    // Set before FillFontList, which reads it to decide where the families come from.
    FUseDibFont = value;
    FDibCanvas->SetUseDibFont(value);
    // Bitmap fonts come in the sizes they were made in: only the list chooses.
    edSize->SetVisible(!value);
    // Without the size box the header shrinks to its label.
    SizeHeader->SetHeight(value ? 28 : 59);
    FillFontList();
    UpdateCanvasFont();
    PaintPreview();
}

// Selects the nearest family while the user types, and the list's own handler then stores it.
// Empty text or no match leaves the selection and the format as they were. The gate is not tested
// here but in FontListChanged.
void TFontDialog::SearchBoxChanged()
{
    const QString text = SearchBox1->Text();
    if (text.isEmpty())
        return;
    const int i = FontList->Model().ScrollSeekNear(text);
    if (i >= 0)
        FontList->SetItemIndex(i);
}

void TFontDialog::FontListChanged()
{
    if (!FEnableUpdate || FontList->ItemIndex() < 0)
        return;
    const QString name = FontList->GetItem(FontList->ItemIndex());
    if (FUseDibFont) {
        QStringList available;
        if (base::TDibFontManager* manager = base::CurrentFontManager())
            manager->GetSizeListOfFont(name, available);
        int item = -1;
        // May change FFormat.ftHeight, which is passed by reference, when the new family lacks the
        // present size.
        const QStringList sizes = BitmapFontSizes(available, FDibCanvas->ScaleFactor(), FFormat.ftHeight, item);
        // Closed so that selecting the row does not run SizeListClicked, which would redraw before
        // the new family name is stored.
        FEnableUpdate = false;
        FillSizeList(sizes);
        SizeList->SetItemIndex(item);
        FEnableUpdate = true;
    }
    if (FDefaultPreviewText.isEmpty())
        FPreviewText = name;
    FFormat.SetFaceName(name);
    FormatChanged();
}

void TFontDialog::StyleListChanged()
{
    const int i = StyleList->ItemIndex();
    // The upper bound protects the index into kStyleAttr.
    if (!FEnableUpdate || i < 0 || i >= kStyleCount)
        return;
    FFormat.ftAttr = kStyleAttr[i];
    FormatChanged();
}

// Stores a typed size without rewriting the box, so the user's typing is not disturbed. Emptying
// the box sets 12 while it stays empty; a refused number keeps the present height and redraws
// nothing.
void TFontDialog::SizeEditChanged()
{
    if (!FEnableUpdate)
        return;
    const int height = SizeBoxHeight(edSize->Text(), FFormat.ftHeight);
    if (height == FFormat.ftHeight)
        return;
    FFormat.ftHeight = std::int16_t(height);
    FormatChanged();
}

void TFontDialog::SizeListClicked()
{
    const int i = SizeList->ItemIndex();
    if (!FEnableUpdate || i < 0)
        return;
    // The row's padding is trimmed on the way, so "      18" reaches the box as "18".
    const int height = SizeBoxHeight(SizeList->GetItem(i), FFormat.ftHeight);
    // The box's own handler stores the size when the text changes.
    FEnableUpdate = false;
    edSize->SetText(QString::number(height));
    FEnableUpdate = true;
    FFormat.ftHeight = std::int16_t(height);
    FormatChanged();
}

void TFontDialog::UnderlineListChanged()
{
    const int i = UnderlineList->ItemIndex();
    if (!FEnableUpdate || i < 0)
        return;
    // The cast is exact: negative rows were turned away above, and the last row is 14.
    FFormat.ftUnderline = std::uint16_t(i);
    EnableUnderlineColor();
    FormatChanged();
}

void TFontDialog::StrikeButtonClicked()
{
    if (!FEnableUpdate)
        return;
    // Reads the buttons' state, not the sender, so they must have switched by the time OnClick
    // runs.
    FFormat.ftStrikethrough = cmdStrikethrough->IsPressed() ? 1 : cmdDoubleStrike->IsPressed() ? 2 : 0;
    EnableStrikeColor();
    FormatChanged();
}

void TFontDialog::ScriptButtonClicked()
{
    if (!FEnableUpdate)
        return;
    // A click replaces any stored amount with plain 1, -1 or 0.
    FFormat.ftScript = cmdSuperscript->IsPressed() ? 1 : cmdSubScript->IsPressed() ? -1 : 0;
    FormatChanged();
}

void TFontDialog::ColorBoxChanged(controls::TQRTComboColorBox* box)
{
    if (!FEnableUpdate)
        return;
    // The boxes work with alpha colours and the record without; SetFormat converts the other way
    // with ColorToAlpha.
    const base::TColor color = base::AlphaToColor(box->Color());
    if (box == cbFontColor)
        FFormat.ftColor = color;
    else if (box == cbUColor)
        FFormat.ftUnderlineColor = color;
    else
        FFormat.ftStrikeColor = color;
    FormatChanged();
}

void TFontDialog::ShowPage(int page)
{
    pgFont->SetVisible(page == 0);
    pgEffects->SetVisible(page != 0);
    (page == 0 ? cmdFont : cmdEffects)->SetIsPressed(true);
}

// The event comes before the modal result, so the handler reads Format from a dialog that is still
// open. The result is mrOk whatever the handler does.
void TFontDialog::cmdOKClick()
{
    if (OnEvent)
        OnEvent(this);
    SetModalResult(ui::mrOk);
}

// OnEvent is not called, so the caller hears nothing of the edits.
void TFontDialog::cmdCancelClick() { SetModalResult(ui::mrCancel); }

// Goes by FFormat, so it has to run after ftUnderline is stored. The colour itself is kept while
// its box is disabled.
void TFontDialog::EnableUnderlineColor()
{
    const bool on = FFormat.ftUnderline != 0;
    lbUColor->SetEnabled(on);
    cbUColor->SetEnabled(on);
}

void TFontDialog::EnableStrikeColor()
{
    const bool on = FFormat.ftStrikethrough != 0;
    lbStrikeColor->SetEnabled(on);
    cbStrikeColor->SetEnabled(on);
}

// The font goes first, because PaintPreview measures and places the text with it.
void TFontDialog::FormatChanged()
{
    UpdateCanvasFont();
    PaintPreview();
}

void TFontDialog::UpdateCanvasFont()
{
    base::TCanvasFont font;
    font.Family = FFormat.FaceName();
    // The limit applies to the preview alone: a height of 0 is drawn at kMinFontPoints, and
    // FFormat still holds 0.
    font.Size = float(std::clamp(int(FFormat.ftHeight), kMinFontPoints, kMaxFontPoints));
    font.Style = base::TFontStyles((FFormat.ftAttr & kAttrBold ? base::fsBold : 0)
                                   | (FFormat.ftAttr & kAttrItalic ? base::fsItalic : 0));
    FDibCanvas->SetFont(font);
    FDibCanvas->SetScriptMode(FFormat.ftScript);
    FDibCanvas->SetTextColor(FFormat.ftColor);
}

void TFontDialog::PaintPreview()
{
    // Counts calls, including those where the scene cannot begin.
    ++FPreviewPaints;
    base::TDibCanvas& c = *FDibCanvas;
    if (!c.BeginScene())
        return;
    c.Clear();
    const float W = c.Width(), H = c.Height(), s = c.ScaleFactor();
    const float w = c.TextWidth(FPreviewText);
    // The baseline lies three quarters of the way down: 97.5 in a canvas 130 high.
    const float y = H - H / 4;
    // Text wider than the canvas gets a negative x and is cut equally at both ends: width 600 in
    // 497 starts at -51.5.
    const float x = (W - w) / 2;
    c.Line(0, y, W, y, kGuideColor, 1, 0.4f);
    c.SetTextAlignment({base::dtoBaseline});
    c.TextOut(x, y, FPreviewText);
    const int b = c.Baseline();
    // From here on positions are device pixels, because the line routines draw on the raw canvas.
    // b is used unscaled, while x, y and w are multiplied by s.
    float baseline = y * s;
    // Moves the lines along with shifted text: with b 40, a subscript's go down by 10 and a
    // superscript's up by about 13.
    if (FFormat.ftScript < 0)
        baseline += float(b) / 4;
    else if (FFormat.ftScript > 0)
        baseline -= float(b) / 3;
    const int width = base::RoundToInt(w * s);
    // At least one pixel, so the lines do not vanish at a scale below 0.5.
    const int unit = std::max(1, base::RoundToInt(s));
    if (FFormat.ftUnderline != 0)
        base::DrawTextUnderline(c.Canvas(), x * s, baseline, width, 0, FFormat.ftUnderline, 2 * unit, unit,
                                FFormat.ftUnderlineColor, 100);
    // The strike-out is given the band from b above the baseline down to it.
    if (FFormat.ftStrikethrough != 0)
        base::DrawTextStrikeOut(c.Canvas(), x * s, baseline - float(b), width, b, FFormat.ftStrikethrough, b / 4,
                                unit, FFormat.ftStrikeColor, 100);
    // The scene is closed before Repaint, whose handler draws the finished bitmap.
    c.EndScene();
    PreviewBox->Repaint();
}

// The order matters: the kind of font decides which list SetFormat searches, and the preview text
// comes last so that a given text replaces the family name SetFormat put there. The dialog lives
// on this stack frame, so onApply must not keep the pointer it is given.
void ShowFontDialog(const TCharFormat& format, const QString& previewText, const ui::TNotifyEvent& onApply,
                    bool useDibFont)
{
    TFontDialog dialog;
    dialog.OnEvent = onApply;
    dialog.SetUseDibFont(useDibFont);
    dialog.SetFormat(format);
    dialog.SetPreviewText(previewText);
    if (DialogShownHook<TFontDialog>())
        DialogShownHook<TFontDialog>()(&dialog);
    dialog.ShowModal();
}

} // namespace lumora::editor
