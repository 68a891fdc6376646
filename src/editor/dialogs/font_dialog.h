#pragma once
// TFontDialog: the modal character-format dialog of the document editor. It edits one
// TCharFormat (family, style, size, colour, underline style and colour, strike-out style and
// colour, script position) on two pages, FONT and EFFECTS, and draws a live preview of the
// format on an off-screen canvas. The dialog never writes into a document: APPLY calls
// OnEvent with the dialog as sender, and the handler reads Format() and applies all of it
// (ftShadow, ftShadColor, ftScale and ftReserved have no control and pass through as given).
//
// The size box takes 1 .. 1000 points (the range fonts are built from) and at most four
// digits: an emptied box or one that holds no number counts as 12, a number outside the
// range leaves the size as it was, so a size the 16-bit field cannot hold never reaches a
// document.
//
// Colours go into the colour boxes as opaque alpha colours and come back as TColor (red in
// the low byte, alpha dropped).
//
// Main thread only; the dialog is modal. Nothing throws.

#include "editor/model/records.h"

#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace lumora::ui {
class TLabel;
class TLayout;
}
namespace lumora::base {
class TDexButton;
class TDibCanvas;
}
namespace lumora::controls {
class TDibEdit;
class TFxLabel;
class TQRTComboColorBox;
class TQRTListControl;
}

namespace lumora::editor {

// The sizes the size list offers, smallest first.
inline constexpr int kFontDialogSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 42, 48, 54, 60, 72};

// A size as the size list writes it: decimal, blank-padded on the left to 8 characters, so
// that a plain text comparison orders the sizes by value.
QString PadSizeText(int size);
// The height the size box's text stands for, given the height held now: 12 for an empty
// text or one that is no number, the number within 1 .. 1000, else `current` unchanged.
int SizeBoxHeight(const QString& text, int current);
// The style list's item for ftAttr: 3 bold italic (exactly 3), 2 italic, 1 bold, 0 regular.
int StyleItemOfAttr(std::uint8_t attr);
// The position button of ftScript: 1 superscript (1 or more), -1 subscript, 0 normal.
int ScriptButtonOf(std::int16_t script);

// The size list of a bitmap font from the sizes it has (pixels at scale): each size in
// units, padded, sorted as text. When round(height x scale) is not among them, height
// becomes the first listed size and item 0; otherwise item is the row of height (-1 when
// no row shows it). An empty list changes nothing and gives item -1.
QStringList BitmapFontSizes(const QStringList& available, float scale, std::int16_t& height, int& item);

// face at 12 points, full scale, every other field 0 (black, regular, no decoration).
TCharFormat PlainCharFormat(const QString& face);
// The format a new dialog starts with: the plain "Times New Roman".
TCharFormat DefaultDialogFormat();

class TFontDialog : public ui::TForm {
public:
    static constexpr float kWidth = 520;
    static constexpr float kHeight = 584;

    explicit TFontDialog(ui::TComponent* owner = nullptr);
    ~TFontDialog() override;

    const TCharFormat& Format() const { return FFormat; }
    // Copies the whole format and fills the controls from it.
    void SetFormat(const TCharFormat& format);
    const QString& PreviewText() const { return FPreviewText; }
    // The caller's preview text; a non-empty one is what the preview draws from now on.
    void SetPreviewText(const QString& text);
    bool UseDibFont() const { return FUseDibFont; }
    // Switches between the registered bitmap fonts and the system fonts: the family list
    // is refilled and the size box shows only with system fonts.
    void SetUseDibFont(bool value);

    ui::TNotifyEvent OnEvent;

    // ---- the handlers (the controls call them; tests may too) ----
    void SearchBoxChanged();
    void FontListChanged();
    void StyleListChanged();
    void SizeEditChanged();
    void SizeListClicked();
    void UnderlineListChanged();
    void StrikeButtonClicked();
    void ScriptButtonClicked();
    void ColorBoxChanged(controls::TQRTComboColorBox* box);
    void ShowPage(int page); // 0 FONT, 1 EFFECTS
    void cmdOKClick();
    void cmdCancelClick();

    // ---- the preview ----
    base::TDibCanvas* PreviewCanvas() const { return FDibCanvas.get(); }
    // Draws the preview text with its decorations into the preview canvas.
    void PaintPreview();
    // How often PaintPreview ran (tests see that a change repaints).
    int PreviewPaints() const { return FPreviewPaints; }

    // ---- controls ----
    base::TDexButton* cmdFont = nullptr;
    base::TDexButton* cmdEffects = nullptr;
    ui::TControl* pgFont = nullptr;
    ui::TControl* pgEffects = nullptr;
    controls::TDibEdit* SearchBox1 = nullptr;
    controls::TQRTListControl* FontList = nullptr;
    controls::TQRTListControl* StyleList = nullptr;
    ui::TControl* SizeHeader = nullptr;
    controls::TDibEdit* edSize = nullptr;
    controls::TQRTListControl* SizeList = nullptr;
    controls::TQRTListControl* UnderlineList = nullptr;
    controls::TQRTComboColorBox* cbFontColor = nullptr;
    ui::TLabel* lbUColor = nullptr;
    controls::TQRTComboColorBox* cbUColor = nullptr;
    base::TDexButton* cmdStrikeNone = nullptr;
    base::TDexButton* cmdStrikethrough = nullptr;
    base::TDexButton* cmdDoubleStrike = nullptr;
    ui::TLabel* lbStrikeColor = nullptr;
    controls::TQRTComboColorBox* cbStrikeColor = nullptr;
    base::TDexButton* cmdScripNone = nullptr;
    base::TDexButton* cmdSuperscript = nullptr;
    base::TDexButton* cmdSubScript = nullptr;
    ui::TControl* PreviewBox = nullptr;
    base::TDexButton* cmdOK = nullptr;
    base::TDexButton* cmdCancel = nullptr;

private:
    void buildComponents();
    void FillLists();
    void FillFontList();
    void FillSizeList(const QStringList& sizes);
    void UpdateCanvasFont();
    void ResizePreviewCanvas();
    void FormatChanged(); // canvas font and preview after a handler changed the format
    void EnableUnderlineColor();
    void EnableStrikeColor();

    TCharFormat FFormat;
    bool FUseDibFont = false;
    QString FDefaultPreviewText;
    QString FPreviewText;
    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    bool FEnableUpdate = false;
    int FPreviewPaints = 0;
};

// Runs the dialog modally on format. onApply runs on APPLY, while the dialog is still open,
// with the dialog as sender (it reads Format()); CANCEL calls nothing. previewText empty:
// the preview shows the family name.
void ShowFontDialog(const TCharFormat& format, const QString& previewText, const ui::TNotifyEvent& onApply,
                    bool useDibFont);

// A hook that sees each dialog ShowFontDialog makes, before it runs modally (tests drive
// the dialog from it; null: none).
void SetFontDialogShownHook(std::function<void(TFontDialog*)> hook);

} // namespace lumora::editor
