#pragma once
// TFEFormatDlg: the modal "Review Formats" dialog of the document editor. It lists every
// character format of a document's font table, then every paragraph format of its
// paragraph table, each drawn as a sample with its number, shows the selected format's
// English description, and lets the user modify a format, add one, remove one, merge
// identical ones or apply the selected one to the editor's selection.
//
// The dialog works on the document's two tables in place (they stay the document's): every
// change is in the document when it returns, and OnEvent tells the editor what happened
// (task 1 closing, 2 apply SelFormat, 3 the tables changed: lay out and repaint). Adding
// stops at 128 entries a table, the most a format byte can name; the last format of a
// table is never removed.
//
// Character formats are modified and made in the character-format dialog, paragraph formats
// in the paragraph dialog, both modal over this one.
//
// Main thread only; the dialog is modal. Nothing throws.

#include "editor/model/editor_info.h"
#include "editor/model/editor_processor.h"
#include "editor/model/records.h"

#include "platform/ui/form.h"

#include <QRectF>

#include <cstdint>
#include <functional>

namespace lumora::base {
class TDexButton;
class TDibCanvas;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}

namespace lumora::editor {

class TEditorFonts;
class TEditorParagraphs;
class TFormatEditor;

// What the review dialog tells the editor: task 1 the dialog is closing, 2 apply the
// selected format (SelFormat), 3 the format tables were changed.
using TEditorFormatChangedEvent = std::function<void(ui::TObject* sender, int task)>;
inline constexpr int kFormatTaskClose = 1;
inline constexpr int kFormatTaskApply = 2;
inline constexpr int kFormatTaskChanged = 3;
// Format codes from this value on name paragraph formats (code - 256 the index).
inline constexpr int kParaFormatCode = 256;

class TFEFormatDlg : public ui::TForm {
public:
    static constexpr float kWidth = 468;
    static constexpr float kHeight = 596;

    explicit TFEFormatDlg(ui::TComponent* owner = nullptr);
    ~TFEFormatDlg() override;

    // Takes the document's tables (not owned), its type and options, and whether it draws
    // with bitmap fonts; fills the list and selects row 0.
    void Setup(TEditorFonts* fonts, TEditorParagraphs* paras, TEditorDocumentType type, TEditorOptions options,
               bool useDibFont);

    // The selected row as a format code: the character format's index, or 256 plus the
    // paragraph format's index; -1 without a selection.
    int SelFormat() const;
    // The format code of a row (-1 outside the list).
    int RowFormat(int row) const;
    int ParagraphPreviewWidth() const { return FWidth; }

    TEditorFormatChangedEvent OnEvent;

    // ---- the handlers ----
    void ListChanged();
    void cmdModifyClick();
    void cmdNewFontClick();
    void cmdNewParaClick();
    void cmdRemoveClick();
    void cmdCompactClick();
    void cmdApplyClick();
    void cmdCloseClick();

    // ---- controls ----
    controls::TFxLabel* lbTitle = nullptr;
    controls::TQRTListControl* FormatList = nullptr;
    controls::TFxLabel* lbDescription = nullptr;
    base::TDexButton* cmdNewFont = nullptr;
    base::TDexButton* cmdNewPara = nullptr;
    base::TDexButton* cmdModify = nullptr;
    base::TDexButton* cmdApply = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TDexButton* cmdCompact = nullptr;
    base::TDexButton* cmdClose = nullptr;

private:
    void buildComponents();
    void FillList();
    void Describe();
    void UpdateButtons();
    void Changed(int task);
    void Refresh();
    void SelectRow(int row);
    void MeasureRow(int row, int& height) const;
    void DrawRow(base::TDibCanvas& canvas, int row, const QRectF& r, bool selected);

    TEditorFonts* FFonts = nullptr;     // the document's
    TEditorParagraphs* FParas = nullptr; // the document's
    int FWidth = 200;
    TEditorDocumentType FDocumentType = TEditorDocumentType::dtNormal;
    TEditorOptions FDocOptions;
    bool FUseDibFont = false;
    bool FCanModify = true;
};

// Runs the dialog modally over editor's document and calls onEvent as described above.
void ShowFormatsDialog(TFormatEditor* editor, const TEditorFormatChangedEvent& onEvent);

// Has editor's font, paragraph and review commands open these dialogs (the character-format
// dialog, the paragraph dialog and the review dialog).
void UseFormatDialogs(TFormatEditor* editor);

// A hook that sees each dialog ShowFormatsDialog makes, before it runs modally (tests drive
// the dialog from it; null: none).
void SetFormatsDialogShownHook(std::function<void(TFEFormatDlg*)> hook);

} // namespace lumora::editor
