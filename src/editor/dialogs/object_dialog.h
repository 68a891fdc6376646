#pragma once
// What the object dialogs of the document editor share (the picture, sound, caption,
// text-box and drawing dialogs): the modal form with its title bar, body and the OK and
// CANCEL buttons; the makers of their labels, switches, spin boxes, buttons and colour
// boxes; the layout options of a floating object (side, text wrap and the four margins);
// the two-page switch; the checkered background of their previews; and the seams that let
// tests drive a dialog without a window (the shown hook) and answer the file chooser
// without Qt's modal file dialog.
//
// A dialog writes nothing into a document: "OK" stores its controls into its records,
// calls its handler and closes with mrOk; "CANCEL" closes with mrCancel and calls nothing.
// The check boxes draw the editor's shared switch picture (PublicResources().dexSwitch).
//
// Main thread only. Nothing throws.
#include "editor/model/objects.h"
#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QPainter;

namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TAdvSpinBox;
class TDFCheckbox;
class TFxLabel;
class TQRTComboColorBox;
}

namespace lumora::editor {

// Called with every object dialog after it is filled and before it runs modally (tests
// press its buttons from here); empty: none.
void SetObjectDialogShownHook(std::function<void(ui::TForm*)> hook);

// Asks the user for a file to open: the filter in the form "Name|*.a; *.b"; the chosen
// path, empty when the user cancelled. The default shows Qt's own file dialog; tests set
// their own. An empty chooser brings the default back.
using TOpenFileChooser = std::function<QString(ui::TForm* parent, const QString& filter)>;
void SetOpenFileChooser(TOpenFileChooser chooser);
QString ChooseOpenFile(ui::TForm* parent, const QString& filter);
// "Name|*.a; *.b" as Qt's file dialogs take it: "Name (*.a *.b)".
QString QtFileFilter(const QString& filter);

// An object's id text (8-bit, at most 128 characters) as text, and text cut to 128
// characters through the stored code page.
QString IDTextToString(const QByteArray& idText);
QByteArray StringToIDText(const QString& text);
// Whether text is stored as it stands: at most 128 characters, each one of the code page.
// A name that is not would be kept changed ("?" for a letter such as "ư") and, for a link,
// would name another file.
bool IDTextFits(const QString& text);
// What the dialogs say under a name that does not fit.
QString IDTextMessage();

// Squares of cell x cell in light and darker grey over r (what shows through a transparent
// picture or background).
void PaintCheckered(QPainter& canvas, const QRectF& r, int cell = 8);

class TObjectDialog : public ui::TForm {
public:
    // title with the "~" markup; the client size.
    TObjectDialog(const QString& title, float width, float height);

    // Runs the shown hook, then the dialog modally; the modal result.
    ui::TModalResult Run();

    base::TDexButton* OkButton() const { return FOk; }
    base::TDexButton* CancelButton() const { return FCancel; }
    // The area between the title bar and the buttons, where the dialogs place their controls.
    ui::TControl* Body() const { return FBody; }

    // ---- makers (parent takes the control; the form owns it) ----
    controls::TFxLabel* AddLabel(ui::TControl* parent, const QString& text, float x, float y, float w);
    // A small warning text, empty at first (h high, wrapped).
    controls::TFxLabel* AddMessage(ui::TControl* parent, float x, float y, float w, float h);
    controls::TDFCheckbox* AddCheck(ui::TControl* parent, const QString& text, float x, float y, float w);
    controls::TAdvSpinBox* AddSpin(ui::TControl* parent, float x, float y, float w, double min, double max,
                                   double value);
    base::TDexButton* AddButton(ui::TControl* parent, const QString& text, float x, float y, float w, float h = 32);
    // A button that stays pressed, one of its group.
    base::TDexButton* AddToggle(ui::TControl* parent, const QString& text, float x, float y, float w,
                                const QString& group);
    // color with red in the low byte.
    controls::TQRTComboColorBox* AddColorBox(ui::TControl* parent, float x, float y, std::uint32_t color);
    ui::TControl* AddGroup(ui::TControl* parent, float x, float y, float w, float h);

protected:
    // "OK": store the controls, call the handler; the dialog then closes with mrOk.
    virtual void OkClick() = 0;
    // After a bound control stored its value (the previews draw again).
    virtual void ValuesChanged() {}
    // A change of the control hands its value to store, then calls ValuesChanged; neither
    // happens while the dialog is being filled.
    void BindCheck(controls::TDFCheckbox* box, std::function<void(bool)> store);
    void BindColor(controls::TQRTComboColorBox* box, std::function<void(std::uint32_t)> store);
    void BindSpin(controls::TAdvSpinBox* box, std::function<void(double)> store);
    // A row of count toggles of one group, each w wide with a gap of 6, the first pressed;
    // pressing button i hands i to pick (while not filling), then calls ValuesChanged.
    void AddToggleRow(ui::TControl* parent, const QString* names, int count, float x, float y, float w,
                      const QString& group, base::TDexButton** buttons, std::function<void(int)> pick);
    // Handlers do nothing while this is false (the dialog is being filled).
    bool FEnableUpdate = true;

private:
    base::TDexButton* FOk = nullptr;
    base::TDexButton* FCancel = nullptr;
    ui::TControl* FBody = nullptr;
};

// A colour box's colour with red in the low byte, and the reverse.
std::uint32_t BoxColor(const controls::TQRTComboColorBox* box);
void SetBoxColor(controls::TQRTComboColorBox* box, std::uint32_t color);

// The four margin boxes (points) of a floating object under their section title.
struct TMarginBoxes {
    ui::TControl* Section = nullptr;
    controls::TAdvSpinBox* Left = nullptr;
    controls::TAdvSpinBox* Top = nullptr;
    controls::TAdvSpinBox* Right = nullptr;
    controls::TAdvSpinBox* Bottom = nullptr;

    // A section of width w and 96 high at x, y of parent.
    void Build(TObjectDialog& dialog, ui::TControl* parent, const QString& title, float x, float y, float w);
    void Fill(const TObjectMargins& margins);
    TObjectMargins Value() const;
};

// "Align:" with "Left" and "Right" (group "LayoutAlign"), "Wrap text:" and the margins;
// the picture and sound dialogs put "Floating:" over them.
struct TLayoutOptions {
    controls::TDFCheckbox* Floating = nullptr; // null in the size-and-position page
    ui::TControl* FloatingGroup = nullptr;     // what "Floating:" shows and hides
    base::TDexButton* AlignLeft = nullptr;
    base::TDexButton* AlignRight = nullptr;
    controls::TDFCheckbox* WrapText = nullptr;
    TMarginBoxes Margins;

    // "Align:" with its two buttons at x, y of group and "Wrap text:" below them (the margins
    // are built on their own with Margins.Build).
    void BuildSide(TObjectDialog& dialog, ui::TControl* group, float x, float y);
    // Side, wrap and the margins from the record.
    void Fill(const TObjectInfo& info);
    // Side, wrap, floating (when there is a "Floating:") and the margins into the record.
    void Store(TObjectInfo& info) const;
    // The floating group shows while "Floating:" is checked; the margins while it and
    // "Wrap text:" both are.
    void UpdateVisibility();
};

// The "SIZE & POSITION" page of the text-box and drawing dialogs: "Width:" 50 to 500 and
// "Height:" 20 to 500 under "  ~BSize", the side and "Wrap text:" under "  ~BPosition", and
// the margins. With wrapHidesMargins "Wrap text:" shows the margins exactly while checked.
struct TSizePositionPage {
    controls::TAdvSpinBox* Width = nullptr;
    controls::TAdvSpinBox* Height = nullptr;
    TLayoutOptions Layout;
    bool WrapHidesMargins = false;

    void Build(TObjectDialog& dialog, ui::TControl* page, bool wrapHidesMargins);
    // Wrap, margins, width, height and side from the record.
    void Fill(const TObjectInfo& info);
    // What "OK" of both dialogs stores: no id text, not linked, floating, the wrap, the
    // margins, the rounded width and height, the side and oiData 0.
    void Store(TObjectInfo& info) const;
};

// Two pages switched by two tab buttons (group "grTabs"): one shows, the other hides.
struct TTwoPages {
    base::TDexButton* Tabs[2] = {};
    ui::TControl* Pages[2] = {};

    void Build(TObjectDialog& dialog, ui::TControl* parent, const QString& first, const QString& second, float top);
    void Show(int page);
    int Current() const;
};

} // namespace lumora::editor
