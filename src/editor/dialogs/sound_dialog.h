#pragma once
// TSoundFrm: the modal dialog that inserts a sound into a document or changes one
// ("~BINSERT SOUND~b", client 408 x 420): the sound's file name (typed, or chosen with
// "Get..."), whether it is linked (when the document allows links) and the layout options
// of a floating object. "OK" is enabled exactly while the file name is not empty and can be
// stored as it stands (128 characters of the stored code page; a message says so); it stores
// the name (at most 128 characters), "Link" and the layout options into Info and calls
// OnEvent with the dialog. Main thread only.
#include "editor/dialogs/object_dialog.h"

namespace lumora::controls {
class TDibEdit;
}

namespace lumora::editor {

class TSoundFrm : public TObjectDialog {
public:
    TSoundFrm();

    const TObjectInfo& Info() const { return FInfo; }
    // Copies the record and fills the controls from it.
    void SetInfo(const TObjectInfo& info);
    TObjectItem* RefObject() const { return FObject; }
    void SetRefObject(TObjectItem* object) { FObject = object; }
    void SetAllowLink(bool allow);
    ui::TNotifyEvent OnEvent;

    // "Get...": a chosen file replaces the file name.
    void GetClick();

    // ---- controls, for tests ----
    controls::TDibEdit* edFileName = nullptr;
    base::TDexButton* cmdGet = nullptr;
    controls::TDFCheckbox* cbLink = nullptr;
    controls::TFxLabel* lbMessage = nullptr;
    TLayoutOptions Layout;

protected:
    void OkClick() override;

private:
    void UpdateOk();

    TObjectItem* FObject = nullptr;
    TObjectInfo FInfo;
};

ui::TModalResult ShowSoundDialog(TObjectItem* obj, const ui::TNotifyEvent& onEvent, bool allowLink);

} // namespace lumora::editor
