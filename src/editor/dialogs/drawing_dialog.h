#pragma once
// TDrawingFrm: the modal dialog that sets up a drawing, a floating line, rectangle or
// ellipse ("~BDRAWING OBJECT~b", client 380 x 500). Page "SHAPE": the shape, line width
// (1 to 10), outline and its colour, fill and its colour, and a preview. Page "SIZE &
// POSITION" (disabled for a new drawing, which gets its size when the user drags it out in
// the document): width, height, side, wrap and, while wrapping, the margins.
//
// Preview: the shape rectangle is the panel inset by 20. A line is always stroked (a line
// with no outline would be nothing); a rectangle's outline is diWidth nested one-unit
// rectangles inside the shape rectangle; an ellipse's outline stays inside it too.
//
// "OK" stores the size-and-position page (no id text, not linked, floating) and calls
// OnEvent with the dialog; the handler reads Info, Attributes and RefObject (diDirection
// passes through unchanged). Main thread only.
#include "editor/dialogs/object_attributes.h"
#include "editor/dialogs/object_dialog.h"

#include <QImage>

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

// Draws the drawing's shape for r (the shape rectangle) on canvas, as the preview does.
void DrawDrawingPreview(base::TCanvas& canvas, const TDrawingInfo& attr, const QRectF& r);

class TDrawingFrm : public TObjectDialog {
public:
    TDrawingFrm();

    TObjectItem* RefObject() const { return FObject; }
    void SetRefObject(TObjectItem* object) { FObject = object; }
    const TObjectInfo& Info() const { return FInfo; }
    void SetInfo(const TObjectInfo& info);
    const TDrawingInfo& Attributes() const { return FAttr; }
    void SetAttributes(const TDrawingInfo& attr);
    ui::TNotifyEvent OnEvent;

    void PaintPreview();
    const QImage& PreviewImage() const { return FPreviewImage; }

    // ---- controls, for tests ----
    TTwoPages Pages;
    base::TDexButton* cmdShape[3] = {};
    controls::TAdvSpinBox* edWidth = nullptr;
    controls::TDFCheckbox* cbOutline = nullptr;
    controls::TQRTComboColorBox* cbLineColor = nullptr;
    controls::TDFCheckbox* cbFilled = nullptr;
    controls::TQRTComboColorBox* cbFillColor = nullptr;
    ui::TControl* PreviewPanel = nullptr;
    TSizePositionPage SizePage;

protected:
    void OkClick() override;
    void ValuesChanged() override { PaintPreview(); }

private:
    TObjectItem* FObject = nullptr;
    TObjectInfo FInfo;
    TDrawingInfo FAttr;
    QImage FPreviewImage;
};

ui::TModalResult ShowDrawingDialog(TObjectItem* obj, const ui::TNotifyEvent& onEvent);

} // namespace lumora::editor
