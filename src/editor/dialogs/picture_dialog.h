#pragma once
// TPicturesFrm: the modal dialog that inserts a picture into a document or changes one
// ("~BINSERT PICTURE~b", client 640 x 464). The user gets a picture from a file (or drops
// one on the preview), gives it a description, may link it instead of embedding it (when
// the document allows links), chooses whether it floats, on which side, whether text wraps
// round it and with which margins, its bitmap scale and whether it is inverted in dark mode.
//
// "OK" is enabled when "Link" is checked and the description is not empty, or when "Link"
// is not checked and a picture is loaded, and the description can be stored as it stands
// (characters of the stored code page; a message under it says when not). It stores the description (at most 128
// characters), "Link", the layout options, the scale and "Auto dark mode:" into Info and
// calls OnEvent with the object being changed (null for a new picture), the info and the
// preview bitmap.
//
// Bitmap scale: pictures keep a scale of 1 or 2 (a stored 0 or anything above 2 is shown as
// 1, which is what the picture draws with), so the box offers 1 and 2 only.
//
// A file that cannot be read as a picture leaves the preview and "OK" as they were and says
// so under the preview. Main thread only.
#include "editor/dialogs/object_dialog.h"

#include <QImage>
#include <QStringList>

#include <memory>

class QObject;

namespace lumora::controls {
class TDibEdit;
}
namespace lumora::ui {
class TMagnifierGlass;
}

namespace lumora::editor {

// The object being changed (null for a new picture), the dialog's record and the preview
// bitmap (null when none is loaded).
using TFEPictureObjectDialogEvent = std::function<void(TObjectItem* sender, TObjectInfo* info, const QImage& image)>;

// The scale box's value for a stored oiScale, and the stored value for the box's value.
int PictureScaleOfInfo(std::uint8_t scale);
std::uint8_t PictureScaleOfBox(double value);
// The size label: "(Empty)" for a null picture, else "W x H pixels".
QString PictureSizeText(const QImage& image);
// Where the preview draws a picture of size inside r: centred at its own size when smaller
// in both directions, else fitted (proportions kept) and centred.
QRectF PicturePreviewRect(const QSize& size, const QRectF& r);

class TPicturesFrm : public TObjectDialog {
public:
    TPicturesFrm();
    ~TPicturesFrm() override;

    const TObjectInfo& Info() const { return FInfo; }
    void SetInfo(const TObjectInfo& info);
    // Remembers the object; an embedded one shows its picture. "Link" is disabled (a picture
    // cannot change between linked and embedded), "Floating:" enabled.
    void SetModifyMode(TObjectItem* object);
    // Hides "Link" unless allowed.
    void SetAllowLink(bool allow);
    TFEPictureObjectDialogEvent OnEvent;

    // "Get...": asks for a file (ChooseOpenFile) and loads it.
    void GetClick();
    // Loads a picture file into the preview; false when it cannot be read (nothing changes
    // but the message under the preview).
    bool LoadPicture(const QString& file);
    // Files dropped from outside: accepted when the first one is of a picture type the
    // platform reads (judged by its content), which is then loaded.
    static bool AcceptsDroppedFiles(const QStringList& files);
    bool DropFiles(const QStringList& files);
    const QImage& Picture() const { return FPicture; }
    // The magnifying loupe over the preview (shown while the left button is down there).
    ui::TMagnifierGlass* Loupe() const { return FLoupe; }

    // ---- controls, for tests ----
    base::TDexButton* cmdGet = nullptr;
    controls::TDibEdit* edDescription = nullptr;
    controls::TFxLabel* lbDescription = nullptr; // says when the description cannot be stored
    controls::TDFCheckbox* cbLink = nullptr;
    TLayoutOptions Layout;
    controls::TAdvSpinBox* edScale = nullptr;
    controls::TDFCheckbox* cbAutoDark = nullptr;
    ui::TControl* Preview = nullptr;
    controls::TFxLabel* lbSize = nullptr;

protected:
    void OkClick() override;

private:
    void UpdateOk();
    void SetPicture(const QImage& image);
    void PaintPreview(QPainter& canvas);
    void MoveLoupe(float x, float y);

    TObjectItem* FObject = nullptr;
    TObjectInfo FInfo;
    bool FModifyMode = false;
    QImage FPicture;
    QImage FPreviewFace; // the preview as drawn, the loupe's source
    ui::TMagnifierGlass* FLoupe = nullptr;
    bool FLoupeDown = false;
    std::unique_ptr<QObject> FDropFilter;
};

// Shows the dialog for obj (null: a new picture) with the handler; "Link" only when
// allowLink. The modal result.
ui::TModalResult ShowPictureDialog(TObjectItem* obj, const TFEPictureObjectDialogEvent& onEvent, bool allowLink);

} // namespace lumora::editor
