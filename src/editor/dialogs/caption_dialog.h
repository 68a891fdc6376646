#pragma once
// TCaptionFrm: the modal dialog that makes or changes a caption, an object that shows one
// large character in a font of its own on an optional background ("~BCAPTION OBJECT~b",
// client 600 x 516). It edits the character, its family (a search box over the sorted list
// of installed families), size (24 to 125 points), bold, italic and colour, the background
// colour or none ("Transparent:") and the four margins, with a live preview.
//
// The caption is one character: a character typed while the edit holds one replaces it (a
// key before it reaches the edit, an input method's commit after), and an emptied edit
// leaves the caption's character as it was. The record keeps one UTF-16
// unit, so a character outside the Basic Multilingual Plane (which would need two) is not
// taken either.
//
// "OK" calls OnEvent with the dialog; the handler reads ObjectInfo (which first takes the
// four margin boxes in), Attributes and RefObject. Main thread only.
#include "editor/dialogs/object_attributes.h"
#include "editor/dialogs/object_dialog.h"

#include <QImage>

namespace lumora::controls {
class TDibEdit;
class TQRTListControl;
}

namespace lumora::editor {

// The font the caption preview draws with: the shipped family standing for the format's,
// ftHeight x 96 / 72 pixels, bold and italic from ftAttr.
QFont CaptionPreviewFont(const TCharFormat& format);

class TCaptionFrm : public TObjectDialog {
public:
    TCaptionFrm();

    TObjectItem* RefObject() const { return FObject; }
    void SetRefObject(TObjectItem* object) { FObject = object; }
    // Reading takes the margin boxes into the record first.
    const TObjectInfo& ObjectInfo();
    // Copies the record and puts its margins into the boxes.
    void SetObjectInfo(const TObjectInfo& info);
    const TCaptionInfo& Attributes() const { return FCaption; }
    // Copies the properties and fills every control from them.
    void SetAttributes(const TCaptionInfo& caption);
    ui::TNotifyEvent OnEvent;

    // The preview as last drawn (the panel's size).
    const QImage& PreviewImage() const { return FPreviewFace; }

    // ---- controls, for tests ----
    ui::TControl* Preview = nullptr;
    controls::TDibEdit* edText = nullptr;
    controls::TDibEdit* edSearch = nullptr;
    controls::TQRTListControl* lsFamily = nullptr;
    controls::TAdvSpinBox* edSize = nullptr;
    controls::TDFCheckbox* cbBold = nullptr;
    controls::TDFCheckbox* cbItalic = nullptr;
    controls::TQRTComboColorBox* cbTextColor = nullptr;
    controls::TDFCheckbox* cbTransparent = nullptr;
    controls::TQRTComboColorBox* cbBackground = nullptr;
    TMarginBoxes Margins;

protected:
    void OkClick() override;
    void ValuesChanged() override { UpdatePreview(); }

private:
    void TextChanged();
    void SearchChanged();
    void FamilyChanged();
    void SelectFamily(const QString& family);
    void UpdatePreview();

    TObjectItem* FObject = nullptr;
    TObjectInfo FInfo;
    TCaptionInfo FCaption;
    QImage FPreviewFace;
};

ui::TModalResult ShowCaptionDialog(TObjectItem* obj, const ui::TNotifyEvent& onEvent);

} // namespace lumora::editor
