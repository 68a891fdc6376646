#pragma once
// TFormatEditorForm: the ready-made document editor screens drop onto their forms. One
// editing control under a ruler, a toolbar of 44 x 44 glyph buttons along one edge whose
// buttons slide tool panels out beside it, the find and replace bars above the document,
// quick pickers of the document's formats (template documents only) and the file dialogs.
// Everything inside is built in code.
//
// At most one tool panel is open or opening at a time: a toolbar click closes the others,
// a click on the open panel's button closes it, a press in the document closes all, and
// resizing the editor hides them at once.
//
// Main thread only.

#include "base/core/general_types.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "editor/editor_events.h"
#include "editor/model/editor_processor.h"
#include "editor/model/editor_info.h"
#include "platform/ui/control.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace lumora::ui {
class TFloatAnimation;
class TLayout;
}
namespace lumora::controls {
class TCustomPopup;
class TDFComboBox;
class TQRTComboColorBox;
}

namespace lumora::editor {

class IFontEngine;
class TFormatEditor;
class TRuler;
class TFindFrm;
class TReplaceFrm;
class TFastFontFrm;
class TFastParaFrm;
class TEditorToolButton;

enum class TEditorToolbarAlign { etaRight, etaBottom, etaTop, etaLeft };

// The tool panels, in creation order.
enum class TEditorToolPanel { File, Edit, Font, Aligns, Border, Objects, ModifyObj };
inline constexpr int kEditorToolPanels = 7;

// The file chooser the editor asks for a document or template name; empty for a cancelled
// dialog. Tests replace it to answer without a modal window.
struct TEditorFileRequest {
    bool save = false;
    QString title;
    QString filter;
    QString defaultSuffix;
};
using TEditorFileChooser = std::function<QString(const TEditorFileRequest& request)>;

class TFormatEditorForm : public ui::TControl {
public:
    // engine: how the document measures and draws text; null takes the default engine.
    explicit TFormatEditorForm(ui::TComponent* owner = nullptr, IFontEngine* engine = nullptr);
    ~TFormatEditorForm() override;

    TFormatEditor* Document() const { return FDocument; }

    // ---- properties ----
    bool EnableDocTasks() const { return FEnableDocTask; }
    void SetEnableDocTasks(bool on);
    TEditorDocumentType DocumentType() const { return FDocumentType; }
    void SetDocumentType(TEditorDocumentType type);
    TEditorOptions Options() const { return FOptions; }
    void SetOptions(TEditorOptions options);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int margin);
    TEditorMarkType MarkType() const { return FMarkType; }
    void SetMarkType(TEditorMarkType type);
    base::TColor MarkColor() const { return FMarkColor; }
    void SetMarkColor(base::TColor colour);
    base::TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(base::TColor colour);
    TEditorHighlightType HighlightStyle() const { return FHighlightStyle; }
    void SetHighlightStyle(TEditorHighlightType style);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool on);
    base::TAlphaColor ToolbarColor() const { return FToolColor; }
    void SetToolbarColor(base::TAlphaColor colour);
    base::TAlphaColor ButtonHotColor() const { return FHighColor; }
    void SetButtonHotColor(base::TAlphaColor colour);
    base::TAlphaColor ButtonSelColor() const { return FSelectedColor; }
    void SetButtonSelColor(base::TAlphaColor colour);
    TEditorToolbarAlign ToolbarAlign() const { return FAlignStyle; }
    void SetToolbarAlign(TEditorToolbarAlign align);
    bool ShowRuler() const { return FShowRuler; }
    void SetShowRuler(bool on);

    // ---- events (passed on to the editing control whenever set) ----
    void SetOnChanged(ui::TNotifyEvent e);
    void SetOnFormatChanged(ui::TNotifyEvent e);
    void SetOnHyperLink(TEditorHyperLinkEvent e);
    void SetOnCommentClick(TEditorCommentEvent e);
    void SetOnBreakChar(TEditorBreakCharEvent e);
    void SetOnTextClick(ui::TNotifyEvent e);
    // After the editor brought its toolbar up to date with the caret's formats.
    TEditorUpdateStateEvent OnUpdateState;
    // The Save and Save As buttons of the File panel.
    ui::TNotifyEvent OnSave;
    ui::TNotifyEvent OnSaveAs;

    // Asked before the File panel's New or Open replaces the document; false keeps it (a
    // host asks there whether to save unsaved changes). Unset, the document is replaced.
    std::function<bool()> OnReplaceQuery;
    // After the File panel's Open loaded a document or its New emptied it: the file the
    // document now comes from (empty for a new document).
    std::function<void(const QString& fileName)> OnDocumentFile;

    // The file dialogs (Qt's own by default).
    TEditorFileChooser FileChooser;
    // Writes the document as the file; a failure is told through the document's OnMessage
    // and answers false.
    bool SaveDocument(const QString& fileName);

    // ---- the inner controls ----
    ui::TControl* Toolbar() const { return toolbarMain; }
    base::TAdvPanel* ToolPanel(TEditorToolPanel panel) const { return FPanels[int(panel)]; }
    // The panel that is open or opening (null for none).
    base::TAdvPanel* OpenPanel() const;
    // A button by its name ("cmdFile", "cmdBold", ...); null for none.
    TEditorToolButton* Button(const QString& name) const;
    controls::TQRTComboColorBox* ShadingBox() const { return cbShading; }
    controls::TQRTComboColorBox* FontColorBox() const { return cbFontColor; }
    controls::TDFComboBox* BorderStylesBox() const { return cbBdStyles; }
    controls::TQRTComboColorBox* BorderColorBox() const { return cbBdColor; }
    TRuler* Ruler() const { return FRuler; }
    TFindFrm* Finder() const { return FFinder; }
    TReplaceFrm* Replacer() const { return FReplacer; }
    controls::TCustomPopup* FontPopup() const { return FFontPopup; }
    controls::TCustomPopup* ParaPopup() const { return FParaPopup; }
    TFastFontFrm* FontPreview() const { return FFontPreview; }
    TFastParaFrm* ParaPreview() const { return FParaPreview; }
    int CurrentAlignment() const { return FCurrentAlignment; }
    bool CurrentBorderStyle() const { return FCurrentBoderStyle != 0; }

    // Brings the toolbar up to date with a state of the editing control (its OnUpdateState).
    void UpdateState(const TEditorState& state);
    // Runs the command of a toolbar or panel button as its click does.
    void ButtonClick(TEditorToolButton* button);
    // Opens or closes a panel as its toolbar button does.
    void TogglePanel(TEditorToolPanel panel);
    void CloseAllPanels();

    void Resize() override;

private:
    TEditorToolButton* MakeButton(ui::TControl* parent, const QString& name, int glyph, double command);
    void BuildToolbar();
    void BuildPanels();
    void LayoutToolbar();
    void PlacePanels();
    void ApplyPanelLook();
    bool Vertical() const;
    ui::TControl* PanelButton(TEditorToolPanel panel) const;
    void StartPanelAnimation(TEditorToolPanel panel, bool opening);
    void HidePanelsNow();
    void UpdateDocTypeButtons();
    void MainCommand(TEditorToolButton* button);
    void FileCommand(TEditorToolButton* button);
    void EditCommand(TEditorToolButton* button);
    void FontCommand(TEditorToolButton* button);
    void AlignCommand(TEditorToolButton* button);
    void BorderCommand(TEditorToolButton* button);
    void ObjectsCommand(TEditorToolButton* button);
    void ModifyObjCommand(TEditorToolButton* button);
    void ShowQuickPicker(bool paragraphs);
    void NewFile();
    void OpenFile();
    void SaveFileAs();
    QString ChooseFile(const TEditorFileRequest& request) const;
    void ShowFinder(bool replace);

    ui::TLayout* FMainLayout = nullptr;
    ui::TLayout* FDocLayout = nullptr;
    TEditorDocumentType FDocumentType = TEditorDocumentType::dtNormal;
    TEditorOptions FOptions;
    TEditorMarkType FMarkType = mtZigzag;
    base::TColor FMarkColor = 255;
    base::TColor FHighlightColor = 255;
    TEditorHighlightType FHighlightStyle = htText;
    bool FUseDibFont = false;
    base::TAlphaColor FToolColor = 0xFF848484u;
    base::TAlphaColor FHighColor = 0xFF005DACu;
    base::TAlphaColor FSelectedColor = 0xFF003B93u;
    TEditorToolbarAlign FAlignStyle = TEditorToolbarAlign::etaRight;
    int FCurrentAlignment = 0;
    int FCurrentBoderStyle = 0;
    int FLeftMargin = 16;
    bool FEnableDocTask = true;
    bool FShowRuler = true;
    TFormatEditor* FDocument = nullptr;

    base::TAdvPanel* toolbarMain = nullptr;
    std::array<base::TAdvPanel*, kEditorToolPanels> FPanels{};
    std::array<ui::TFloatAnimation*, kEditorToolPanels> FAnimations{};
    std::array<bool, kEditorToolPanels> FOpening{};
    std::vector<TEditorToolButton*> FButtons;
    TEditorToolButton* cmdFile = nullptr;
    TEditorToolButton* cmdEdit = nullptr;
    TEditorToolButton* cmdFont = nullptr;
    TEditorToolButton* cmdPara = nullptr;
    TEditorToolButton* cmdAlignment = nullptr;
    TEditorToolButton* cmdBullet = nullptr;
    TEditorToolButton* cmdBorders = nullptr;
    TEditorToolButton* cmdModifyFormat = nullptr;
    TEditorToolButton* cmdObjects = nullptr;
    TEditorToolButton* cmdCopy = nullptr;
    TEditorToolButton* cmdPaste = nullptr;
    TEditorToolButton* cmdBold = nullptr;
    TEditorToolButton* cmdItalic = nullptr;
    TEditorToolButton* cmdUnderline = nullptr;
    TEditorToolButton* cmdSuperscript = nullptr;
    TEditorToolButton* cmdSubscript = nullptr;
    std::array<TEditorToolButton*, 4> FAlignButtons{};  // left, centre, right, justify
    std::array<TEditorToolButton*, 4> FBorderSides{};   // top, bottom, left, right
    controls::TQRTComboColorBox* cbShading = nullptr;
    controls::TQRTComboColorBox* cbFontColor = nullptr;
    controls::TDFComboBox* cbBdStyles = nullptr;
    controls::TQRTComboColorBox* cbBdColor = nullptr;
    controls::TCustomPopup* FFontPopup = nullptr;
    controls::TCustomPopup* FParaPopup = nullptr;
    TFastFontFrm* FFontPreview = nullptr;
    TFastParaFrm* FParaPreview = nullptr;
    TRuler* FRuler = nullptr;
    TFindFrm* FFinder = nullptr;
    TReplaceFrm* FReplacer = nullptr;
    bool FBuilding = true;
};

// A 44 x 44 toolbar button: glyph frame Tag - 1 of the editor's tool glyphs, command
// TagFloat. It keeps the button's click, toggle and group behaviour and paints itself: a
// hot background under the pointer or while held, a rounded selection face on a pressed
// toggle, the glyph moved a pixel while an ordinary button is held.
class TEditorToolButton : public base::TDexButton {
public:
    TEditorToolButton(ui::TComponent* owner, const TFormatEditorForm* editor);

    // The glyph frame drawn (Tag - 1 unless the button shows a state of its own).
    int GlyphFrame() const { return FGlyphFrame; }
    void SetGlyphFrame(int frame);
    // The glyph moves two pixels while held (the alignment and border buttons).
    bool ShiftTwo = false;

    void Paint(QPainter& canvas) override;

private:
    const TFormatEditorForm* FEditor;
    int FGlyphFrame = 0;
};

// What the File panel's Open tells through the document's OnMessage when the chosen file
// cannot be read (the document stays as it was): "Cannot open the document "<name>"."
QString CannotOpenMessage(const QString& fileName);

} // namespace lumora::editor
