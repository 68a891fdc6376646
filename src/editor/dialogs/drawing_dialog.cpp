/*
 * Runs the modal editor for a floating line, rectangle or ellipse and draws its preview. FAttr
 * holds the shape's properties and FInfo its size and position. The bound controls write into
 * FAttr as the user works, while the size page is read into FInfo when OK is pressed. PaintPreview
 * renders FAttr into FPreviewImage, and the panel's paint handler just copies that image.
 */
#include "editor/dialogs/drawing_dialog.h"

#include "base/draw/canvas_painter.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/spin_box.h"

#include <QPainter>

#include <cmath>

namespace lumora::editor {

namespace {

// The starting record of a new drawing: no margins and no wrapping, until SetInfo replaces it.
TObjectInfo zeroInfo()
{
    TObjectInfo info;
    info.oiMargins = TObjectMargins{0, 0, 0, 0};
    info.oiWrapText = false;
    return info;
}

} // namespace

void DrawDrawingPreview(base::TCanvas& canvas, const TDrawingInfo& attr, const QRectF& r)
{
    // A width of 0 still strokes lines and ellipses one unit wide; the rectangle case counts
    // diWidth itself, so there 0 draws no border.
    const float width = std::max<float>(1, attr.diWidth);
    canvas.Stroke.Color = base::ColorToAlpha(attr.diLineColor);
    canvas.Stroke.Thickness = width;
    canvas.Stroke.Dash = base::TStrokeDash::Solid;
    canvas.Fill.Color = base::ColorToAlpha(attr.diFillColor);
    switch (attr.diStyle) {
    case 0:
        canvas.DrawLine(r.topLeft(), r.bottomRight(), 1);
        break;
    case 1: {
        if (attr.diFill)
            canvas.FillRect(r, 1);
        if (attr.diOutline) {
            // diWidth one-unit rectangles, each inside the last: the border grows inwards.
            canvas.Stroke.Thickness = 1;
            // The size tests stop the nesting once a border would pass the middle. With r 130 high
            // and diWidth 3, the insets are 0.5, 1.5 and 2.5, so the border covers the outermost
            // three units.
            for (int i = 0; i < attr.diWidth && 2 * i < r.width() && 2 * i < r.height(); ++i)
                canvas.DrawRect(r.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5), 1);
        }
        break;
    }
    case 2: {
        QPainterPath fill;
        fill.addEllipse(r);
        if (attr.diFill)
            canvas.FillPath(fill, 1);
        if (attr.diOutline) {
            QPainterPath outline;
            // The stroke is centred on its path, so moving the path in by half the width puts the
            // outer edge on r: width 6 insets it by 3.
            outline.addEllipse(r.adjusted(width / 2, width / 2, -width / 2, -width / 2));
            canvas.DrawPath(outline, 1);
        }
        break;
    }
    default:
        break;
    }
}

TDrawingFrm::TDrawingFrm() : TObjectDialog(QStringLiteral("~BDRAWING OBJECT~b"), 380, 500)
{
    FInfo = zeroInfo();
    Pages.Build(*this, Body(), QStringLiteral("SHAPE"), QStringLiteral("SIZE & POSITION"), 48);
    ui::TControl* page = Pages.Pages[0];
    const QString names[3] = {QStringLiteral("Line"), QStringLiteral("Rectangle"), QStringLiteral("Ellipse")};
    AddToggleRow(page, names, 3, 16, 0, 112, QStringLiteral("Shapes"), cmdShape,
                 [this](int i) { FAttr.diStyle = std::uint8_t(i); });
    AddLabel(page, QStringLiteral("Line width:"), 16, 47, 120);
    edWidth = AddSpin(page, 140, 44, 120, 1, 10, 1);
    BindSpin(edWidth, [this](double v) { FAttr.diWidth = std::uint16_t(std::lround(v)); });
    cbOutline = AddCheck(page, QStringLiteral("Outline:"), 16, 84, 150);
    cbOutline->SetIsChecked(true);
    BindCheck(cbOutline, [this](bool on) { FAttr.diOutline = on ? 1 : 0; });
    cbLineColor = AddColorBox(page, 200, 83, 0);
    BindColor(cbLineColor, [this](std::uint32_t c) { FAttr.diLineColor = c; });
    cbFilled = AddCheck(page, QStringLiteral("Filled:"), 16, 120, 150);
    cbFilled->SetIsChecked(true);
    BindCheck(cbFilled, [this](bool on) { FAttr.diFill = on ? 1 : 0; });
    cbFillColor = AddColorBox(page, 200, 119, 0xFFFFFF);
    BindColor(cbFillColor, [this](std::uint32_t c) { FAttr.diFillColor = c; });
    AddLabel(page, QStringLiteral("Preview:"), 16, 156, 200);
    PreviewPanel = AddGroup(page, 16, 180, 348, 170);
    PreviewPanel->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.drawImage(QPointF(0, 0), FPreviewImage);
    };

    SizePage.Build(*this, Pages.Pages[1], true);
    // Needs PreviewPanel, whose size gives the size of the image.
    PaintPreview();
}

void TDrawingFrm::SetInfo(const TObjectInfo& info)
{
    FInfo = info;
    SizePage.Fill(info);
}

void TDrawingFrm::SetAttributes(const TDrawingInfo& attr)
{
    FAttr = attr;
    // The handlers run on the way and store the same values back.
    if (attr.diStyle < 3)
        cmdShape[attr.diStyle]->SetIsPressed(true);
    SetBoxColor(cbLineColor, attr.diLineColor);
    SetBoxColor(cbFillColor, attr.diFillColor);
    cbOutline->SetIsChecked(attr.diOutline != 0);
    cbFilled->SetIsChecked(attr.diFill != 0);
    edWidth->SetValue(attr.diWidth);
    // Undoes whatever the handlers wrote on the way: a width of 12 lies outside the box's 1 to 10,
    // yet the record keeps 12 until the user edits it.
    FAttr = attr;
    PaintPreview();
}

void TDrawingFrm::PaintPreview()
{
    FPreviewImage = base::MakeBitmap(int(PreviewPanel->Width()), int(PreviewPanel->Height()));
    base::TPainterCanvas canvas(&FPreviewImage);
    canvas.BeginScene();
    canvas.Clear(0xFFFFFFFFu);
    DrawDrawingPreview(canvas, FAttr, QRectF(20, 20, FPreviewImage.width() - 40, FPreviewImage.height() - 40));
    canvas.EndScene();
    PreviewPanel->Repaint();
}

void TDrawingFrm::OkClick()
{
    // Stored before the event, because the handler reads Info from the dialog.
    SizePage.Store(FInfo);
    if (OnEvent)
        OnEvent(this);
}

ui::TModalResult ShowDrawingDialog(TObjectItem* obj, const ui::TNotifyEvent& onEvent)
{
    TDrawingFrm dialog;
    dialog.SetRefObject(obj);
    // Without an object the constructor's defaults stay.
    if (obj) {
        dialog.SetInfo(obj->Info);
        dialog.SetAttributes(TDrawingInfo::FromBytes(obj->KindData));
    } else {
        dialog.Pages.Tabs[1]->SetEnabled(false);
    }
    dialog.OnEvent = onEvent;
    // The dialog lives on this stack frame, so the pointer OnEvent receives must not be kept after
    // the call.
    return dialog.Run();
}

} // namespace lumora::editor
