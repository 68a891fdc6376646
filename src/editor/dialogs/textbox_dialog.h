#pragma once
// TTextboxFrm: the modal dialog that makes or changes a text box, a floating framed and
// optionally filled box of formatted text ("~BTEXT OBJECT~b", client 652 x 508). Page
// "TEXT": the text, its character format (through the character-format dialog), alignment,
// fill, border, border style (ten frame styles drawn as samples) and a preview drawn as the
// document draws the box. Page "SIZE & POSITION": width, height, side, wrap and margins.
//
// "Border:" and the style list go together: checking the box takes style 1, unchecking it
// takes no frame and clears the list; choosing a style checks the box. A box opened on a
// record with no frame (tiFrame 0) shows "Border:" checked but keeps no frame until the
// user touches the border.
//
// "OK" stores the size-and-position page into the record (no id text, not linked, floating)
// and calls OnEvent with the dialog; the handler reads ObjectInfo (which first takes the
// margin boxes in), Attributes, Text and RefObject. Main thread only.
#include "editor/dialogs/object_attributes.h"
#include "editor/dialogs/object_dialog.h"

#include <QImage>

#include <memory>

namespace lumora::controls {
class TMultilineDibEdit;
class TQRTListControl;
}

namespace lumora::editor {

class TEditorInfo;

// How the text-box dialog opens the character-format dialog: with the format and the
// document's bitmap-font choice; apply is called with each format the user applies. The
// default runs ShowFontDialog; tests may set their own (empty: the default).
using TTextboxFormatDialog =
    std::function<void(const TCharFormat& format, bool useDibFont, const std::function<void(const TCharFormat&)>& apply)>;
void SetTextboxFormatDialog(TTextboxFormatDialog dialog);

class TTextboxFrm : public TObjectDialog {
public:
    TTextboxFrm();
    ~TTextboxFrm() override;

    // The document the box belongs to (its fonts, scale and bitmap-font choice); null uses
    // a document of the dialog's own.
    void SetEditorInfo(TEditorInfo* info);
    TObjectItem* RefObject() const { return FObject; }
    void SetRefObject(TObjectItem* object) { FObject = object; }
    // Reading takes the margin boxes into the record first.
    const TObjectInfo& ObjectInfo();
    void SetObjectInfo(const TObjectInfo& info);
    const TTextInfo& Attributes() const { return FProps; }
    void SetAttributes(const TTextInfo& props);
    QString Text() const;
    void SetText(const QString& text);
    ui::TNotifyEvent OnEvent;

    // The format button's action.
    void FormatClick();
    // Draws the preview canvas again; the canvas as last drawn.
    void PaintPreview();
    const QImage& PreviewImage() const { return FPreviewImage; }

    // ---- controls, for tests ----
    TTwoPages Pages;
    controls::TMultilineDibEdit* edText = nullptr;
    base::TDexButton* cmdFormat = nullptr;
    base::TDexButton* cmdAlign[4] = {};
    controls::TDFCheckbox* cbFilled = nullptr;
    controls::TQRTComboColorBox* cbFillColor = nullptr;
    controls::TDFCheckbox* cbBorder = nullptr;
    controls::TQRTComboColorBox* cbBorderColor = nullptr;
    controls::TQRTListControl* lsBorderStyle = nullptr;
    ui::TControl* PreviewBox = nullptr;
    TSizePositionPage SizePage;

protected:
    void OkClick() override;
    void ValuesChanged() override { PaintPreview(); }

private:
    void BorderChanged();
    void BorderStyleChanged();
    void UpdateEditFont();
    TEditorInfo* Document();

    TObjectItem* FObject = nullptr;
    TEditorInfo* FEditorInfo = nullptr;
    std::unique_ptr<TEditorInfo> FOwnInfo;
    TObjectInfo FInfo;
    TTextInfo FProps;
    QImage FPreviewImage;
    bool FBorderSync = false;
};

ui::TModalResult ShowTextboxDialog(TObjectItem* obj, TEditorInfo* info, const ui::TNotifyEvent& onEvent);

} // namespace lumora::editor
