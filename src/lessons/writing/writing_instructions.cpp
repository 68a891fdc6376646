/*
 * Shows one picture that can be scrolled inside a clipping box. The constructor builds the layers,
 * loads the pictures and sizes panContent. Drag and wheel go through ScrollBy, which changes
 * FScroll and leaves the limits to ScrollBox1Resize; that method is the one place where the scroll
 * is clamped and the picture positioned.
 */
#include "lessons/writing/writing_instructions.h"

#include "lessons/writing/writing_pictures.h"

#include "services/data_module.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr QRgb kBackground = 0xFFE9EEF2u;

// The place of one axis: centred in a larger box, else at the edge less the scroll.
float placeAlong(float box, float size, float& scroll)
{
    if (box > size) {
        // Forgets the old scroll, so a box that shrinks again starts at the picture's near edge.
        scroll = 0;
        return (box - size) / 2;
    }
    // A picture 800 long in a box of 600 scrolls from 0 to 800 + 40 - 600 = 240, which places it
    // from 20 to -220; at the end its far edge lies at 580. Here size is at least box, so the
    // upper limit is never below 40 and the clamp's bounds stay in order.
    scroll = std::clamp(scroll, 0.0f, size + 2 * TWritingInstFrm::kEdge - box);
    return TWritingInstFrm::kEdge - scroll;
}

} // namespace

TWritingInstFrm::TWritingInstFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    panBackground = new ui::TLayout(this);
    panBackground->SetParent(this);
    panBackground->SetAlign(TAlignLayout::Client);
    panBackground->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = panBackground->LocalRect();
        canvas.fillRect(r, QColor::fromRgba(kBackground));
        PaintWritingTile(canvas, r, FTile);
    };

    ScrollBox1 = new ui::TLayout(this);
    ScrollBox1->SetParent(panBackground);
    ScrollBox1->SetAlign(TAlignLayout::Client);
    ScrollBox1->SetClipChildren(true);
    ScrollBox1->SetHitTest(true);
    ScrollBox1->OnResize = [this](ui::TObject*) { ScrollBox1Resize(); };
    ScrollBox1->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        FDragFrom = QPointF(x, y);
        FDragging = true;
    };
    ScrollBox1->OnMouseMove = [this](ui::TObject*, ui::TShiftState, float x, float y) {
        if (!FDragging)
            return;
        // A pointer moved 10 to the left scrolls by +10, which moves the picture 10 to the left.
        // FDragFrom follows the pointer even at a limit, so turning back moves the picture at
        // once.
        ScrollBy(float(FDragFrom.x()) - x, float(FDragFrom.y()) - y);
        FDragFrom = QPointF(x, y);
    };
    ScrollBox1->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
        FDragging = false;
    };
    ScrollBox1->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        ScrollBy(0, -float(delta) / 2);
        handled = true;
    };

    panContent = new ui::TLayout(this);
    panContent->SetParent(ScrollBox1);
    // The mouse must reach ScrollBox1: its coordinates stay still during a drag, while panContent
    // moves.
    panContent->SetHitTest(false);
    panContent->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FContent && !FContent->IsEmpty())
            FContent->DrawLargeImage(canvas, QRectF(0, 0, FContent->Width(), FContent->Height()),
                                     panContent->LocalRect(), panContent->AbsoluteOpacity());
    };

    services::TLMDataObj* dm = services::LMDataObj();
    if (const auto pack = dm ? dm->OpenResourceFile() : nullptr) {
        FTile = pack->GetBitmap(kEntryWritingInstTile);
        FContent = pack->GetDibObject(kEntryWritingInstPicture);
    }
    if (FContent && !FContent->IsEmpty())
        panContent->SetSize(float(FContent->Width()) / kWritingPictureScale,
                            float(FContent->Height()) / kWritingPictureScale);
    else
        panContent->SetSize(0, 0);
    // Needed after the size is set, because the box's OnResize does not follow a change of
    // panContent.
    ScrollBox1Resize();
}

// Defined here, where TDibObject is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TWritingInstFrm::~TWritingInstFrm() = default;

void TWritingInstFrm::ScrollBox1Resize()
{
    float sx = float(FScroll.x()), sy = float(FScroll.y());
    const float x = placeAlong(ScrollBox1->Width(), panContent->Width(), sx);
    const float y = placeAlong(ScrollBox1->Height(), panContent->Height(), sy);
    FScroll = QPointF(sx, sy);
    panContent->SetPosition(x, y);
    Repaint();
}

void TWritingInstFrm::ScrollBy(float dx, float dy)
{
    FScroll += QPointF(dx, dy);
    ScrollBox1Resize();
}

} // namespace lumora::lessons
