/*
 * Holds the steps both kinds of edit share, as free functions that work on the edit, face and
 * selection passed in and keep no state of their own. The closures set on the handles and the
 * loupe hold references to the caller's objects, so the selection, its flag and the face must live
 * as long as those child controls.
 */
#include "controls/edit_parts.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "platform/core/keys.h"
#include "platform/os/os.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <utility>

namespace lumora::controls {

ui::TCaret* SetUpTextBox(ui::TControl& edit, base::TDibCanvas& face)
{
    edit.SetCanFocus(true);
    edit.SetTabStop(true);
    edit.SetHitTest(true);
    edit.SetAutoCapture(true);
    edit.SetCursor(ui::TCursor::IBeam);
    auto* caret = new ui::TCaret(&edit);
    caret->SetColor(QColor(0, 0, 0));
    face.SetScaleFactor(os::ScreenScale());
    return caret;
}

void PaintEditFace(QPainter& canvas, const ui::TControl& edit, const base::TDibCanvas& face, bool rendered,
                   const ui::TCaret& caret)
{
    // Until the first render the face is skipped and the caret alone is painted.
    if (const QImage* bmp = face.Bitmap(); bmp && !bmp->isNull() && rendered)
        canvas.drawImage(QRectF(0, 0, base::RoundToInt(edit.Width()), base::RoundToInt(edit.Height())), *bmp);
    caret.Paint(canvas);
}

void CreateSelectionHandles(ui::TControl* edit, bool horizontalOnly, QPoint& selected, const bool& selecting,
                            std::function<void(TEditHandle*)> track, std::function<void()> released,
                            TEditHandle*& start, TEditHandle*& end)
{
    start = new TEditHandle(edit, 0);
    end = new TEditHandle(edit, 1);
    for (TEditHandle* h : {start, end}) {
        h->SetParent(edit);
        h->SetHorizontalOnly(horizontalOnly);
        h->OnTrack = [track](ui::TObject* s) { track(static_cast<TEditHandle*>(s)); };
        h->OnChange = [released](ui::TObject*) { released(); };
        // The swap is made before the first OnTrack of a drag: a selection made backwards, stored
        // as (9, 4), becomes (4, 9), so the start handle moves x and the end handle y.
        h->OnStartMoving = [&selected, &selecting](TEditHandle*) {
            if (selecting && selected.y() < selected.x())
                selected = QPoint(selected.y(), selected.x());
            return true;
        };
    }
}

bool HandlesWanted(TEditHandle* start, TEditHandle* end, bool selecting, bool focused)
{
    // An edit without handles leaves here, so a true result also tells the caller that both
    // pointers can be used.
    if (!start || !end)
        return false;
    if (!selecting || !focused) {
        start->SetVisible(false);
        end->SetVisible(false);
        return false;
    }
    return true;
}

void ShowHandlesInside(const ui::TControl& edit, TEditHandle* start, TEditHandle* end)
{
    for (TEditHandle* h : {start, end})
        h->SetVisible(h->BoundsRect().intersects(edit.LocalRect()));
}

ui::TMagnifierGlass* CreateEditLoupe(ui::TControl* edit, const base::TDibCanvas& face)
{
    auto* glass = new ui::TMagnifierGlass(edit);
    glass->SetParent(edit);
    glass->SetLoupeMode(ui::TLoupeMode::Rectangle);
    glass->SetZoomRegionCenter(QPointF(0, 36));
    glass->SetLoupeScale(1.5f);
    glass->SetVisible(false);
    // The bitmap and scale are fetched at each call, so the glass never keeps a pointer to a
    // bitmap that a later render has replaced.
    glass->Source = [&face] { return ui::TMagnifierGlass::TSource{face.Bitmap(), face.ScaleFactor()}; };
    return glass;
}

bool WordAt(const QString& text, int caret, int& start, int& end)
{
    if (text.isEmpty())
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(caret);
    // In "ab cd" a caret at 3 starts a word and stays there, one at 4 goes back to 3, and one at
    // 2, just behind "ab", goes back to 0. The finder answers -1 when no boundary is left, hence
    // the limits below.
    start = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                ? caret
                : int(finder.toPreviousBoundary());
    if (start < 0)
        start = 0;
    finder.setPosition(start);
    end = int(finder.toNextBoundary());
    if (end < 0)
        end = int(text.size());
    return end > start;
}

TEditShortcut EditShortcut(std::uint16_t key, bool command, bool extend)
{
    // Shift+Insert pastes without Command, so it has to be tested before the check that turns away
    // keys without it.
    if (key == ui::vkInsert && extend)
        return TEditShortcut::Paste;
    if (!command)
        return TEditShortcut::None;
    switch (key) {
    case 'C': return TEditShortcut::Copy;
    case 'X': return TEditShortcut::Cut;
    case 'V': return TEditShortcut::Paste;
    case 'A': return TEditShortcut::SelectAll;
    default: return TEditShortcut::None;
    }
}

} // namespace lumora::controls
