#pragma once
// The quick tool frame: the small floating palette of editing commands that the editing
// control shows near the caret or the selection. It has two faces, each a grid of ten 44 x 44
// tool squares showing the glyphs of the shared tool image list:
//   ToolNormal (239 x 96, callout on its left edge), for a caret without selection:
//     row y = 3:  x = 16, 60, 104, 148, 192, tasks 13 paste, 15 select all, 2 character
//                 format, 3 paragraph format, 5 modify formats;
//     row y = 47: tasks 14, 24, 25, 26, 27 (clear, align left, centre, right, justified).
//   ToolSelected (227 x 109, callout on its bottom or top edge), for a selection:
//     rows as above at x = 3, 47, 91, 135, 179, tasks 12 copy, 13, 2, 3, 5 / 14, 24-27.
// Each square carries its task number in Tag, which is also the glyph it shows. A tap
// reports the task to the owner through FOnTask and runs nothing itself; the tag-14 square
// reports 144 (clear the document) while the normal face is shown, 14 (delete the selection)
// on the selected face.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QPainter>
#include <QRectF>

#include <array>
#include <functional>

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
}

namespace lumora::ui {
class TCalloutPanel;
class TLayout;
}

namespace lumora::editor {

using TEditorQuickToolTaskEvent = std::function<void(ui::TObject* sender, int TaskID)>;

// The task a tap on the clear square reports on the normal face.
inline constexpr int kQuickTaskClearDocument = 144;

class TFEQuickToolFrm : public ui::TFrame {
public:
    explicit TFEQuickToolFrm(ui::TComponent* owner = nullptr);

    ui::TCalloutPanel* ToolNormal;
    ui::TCalloutPanel* ToolSelected;
    ui::TLayout* Layout1;
    // The squares of each face, left to right, top row first.
    std::array<base::TAdvPanel*, 10> NormalSquares{};
    std::array<base::TAdvPanel*, 10> SelectedSquares{};

    // Shows one face and gives the frame its size.
    void ShowNormal();
    void ShowSelected();
    // Puts the selected face's callout on its top edge (true) or its bottom edge; its
    // squares move to the other side of the callout.
    void SetToolPosition(bool top);
    bool SelectedShown() const;

    // The glyphs the squares draw; the shared editor images' tool list unless set.
    const base::TDEXImage* Tools() const;
    void SetTools(const base::TDEXImage* tools) { FTools = tools; }

    TEditorQuickToolTaskEvent FOnTask;

private:
    void ToolNormalApplyStyleLookup(ui::TObject* sender);
    void Rectangle1Paint(ui::TObject* sender, QPainter& canvas, const QRectF& rect);
    void Rectangle1Click(ui::TObject* sender);

    const base::TDEXImage* FTools = nullptr;
};

} // namespace lumora::editor
