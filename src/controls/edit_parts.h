#pragma once
// Parts the single-line and multi-line edits build and use the same way: the text-box set-up
// and face painting, the selection handles, the loupe over the face, the word under the
// caret, the clipboard shortcuts and the setters' change check.

#include "controls/edit_handle.h"
#include "platform/ui/caret.h"
#include "platform/ui/magnifier.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;

namespace lumora::base {
class TDibCanvas;
}

namespace lumora::controls {

// Stores value in field; false when it held that value already (a setter then does nothing).
template <class T>
bool ChangeValue(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Makes edit a focusable, tab-stop, hit-tested text box that captures the pointer and shows
// an I-beam over it, with a black caret (returned) and its face at the screen's scale.
ui::TCaret* SetUpTextBox(ui::TControl& edit, base::TDibCanvas& face);
// Paints an edit: its face (once rendered) stretched to the edit's size, then its caret.
void PaintEditFace(QPainter& canvas, const ui::TControl& edit, const base::TDibCanvas& face, bool rendered,
                   const ui::TCaret& caret);

// Makes the two selection handles of `edit` (frames 0 and 1). Each step of a drag goes to
// `track`; the release to `released`. A drag starts with the selection's ends in order
// (anchor first), so the handle moved is the end it stands at. `selected` and `selecting`
// are the edit's own selection, which outlives the handles.
void CreateSelectionHandles(ui::TControl* edit, bool horizontalOnly, QPoint& selected, const bool& selecting,
                            std::function<void(TEditHandle*)> track, std::function<void()> released,
                            TEditHandle*& start, TEditHandle*& end);

// The first and last steps of placing the handles. HandlesWanted hides both (and is false)
// when the edit has none, no selection or no focus; ShowHandlesInside shows each handle only
// where it overlaps the edit.
bool HandlesWanted(TEditHandle* start, TEditHandle* end, bool selecting, bool focused);
void ShowHandlesInside(const ui::TControl& edit, TEditHandle* start, TEditHandle* end);

// Makes the hidden rectangular loupe of `edit`, magnifying the edit's face.
ui::TMagnifierGlass* CreateEditLoupe(ui::TControl* edit, const base::TDibCanvas& face);

// The word of `text` the caret at `caret` stands in or before; false when there is none.
bool WordAt(const QString& text, int caret, int& start, int& end);

// The text action a key with Command (and Shift) asks for, or None.
enum class TEditShortcut { None, Copy, Cut, Paste, SelectAll };
TEditShortcut EditShortcut(std::uint16_t key, bool command, bool extend);
// Runs a shortcut on an edit; false for None.
template <class Edit>
bool RunEditShortcut(Edit& edit, TEditShortcut shortcut)
{
    switch (shortcut) {
    case TEditShortcut::Copy: edit.CopyToClipboard(); return true;
    case TEditShortcut::Cut: edit.CutToClipboard(); return true;
    case TEditShortcut::Paste: edit.PasteFromClipboard(); return true;
    case TEditShortcut::SelectAll: edit.SelectAll(); return true;
    case TEditShortcut::None: break;
    }
    return false;
}

} // namespace lumora::controls
