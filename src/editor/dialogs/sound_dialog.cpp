/*
 * Builds and runs the modal sound dialog, which handles a file name and does not open or play the
 * sound. Typing and "Get..." both end in the name box, whose text UpdateOk judges. SetInfo fills
 * the controls from a record, and OkClick writes them back into FInfo before it calls OnEvent, so
 * the handler can read the result from the dialog.
 */
#include "editor/dialogs/sound_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/single_line_edit.h"

namespace lumora::editor {

TSoundFrm::TSoundFrm() : TObjectDialog(QStringLiteral("~BINSERT SOUND~b"), 408, 420)
{
    ui::TControl* body = Body();
    AddLabel(body, QStringLiteral("  ~BSound"), 16, 0, 376);
    AddLabel(body, QStringLiteral("Filename:"), 16, 29, 84);
    edFileName = new controls::TDibEdit(this);
    edFileName->SetParent(body);
    edFileName->SetBounds(100, 26, 200, 30);
    edFileName->OnChange = [this](ui::TObject*) { UpdateOk(); };
    cmdGet = AddButton(body, QStringLiteral("Get..."), 308, 25, 84);
    cmdGet->OnClick = [this](ui::TObject*) { GetClick(); };
    // Has no change handler, because UpdateOk does not look at "Link".
    cbLink = AddCheck(body, QStringLiteral("Link"), 16, 62, 100);
    lbMessage = AddMessage(body, 120, 60, 272, 32);

    AddLabel(body, QStringLiteral("  ~BLayout"), 16, 96, 376);
    Layout.Floating = AddCheck(body, QStringLiteral("Floating:"), 16, 122, 200);
    Layout.FloatingGroup = AddGroup(body, 16, 154, 376, 66);
    Layout.BuildSide(*this, Layout.FloatingGroup, 0, 0);
    Layout.Margins.Build(*this, body, QStringLiteral("  ~BMargins"), 16, 222, 376);
    Layout.Floating->OnChanged = [this](ui::TObject*) { Layout.UpdateVisibility(); };
    Layout.WrapText->OnChanged = [this](ui::TObject*) { Layout.UpdateVisibility(); };
    Layout.UpdateVisibility();
    OkButton()->SetEnabled(false);
}

void TSoundFrm::SetInfo(const TObjectInfo& info)
{
    FInfo = info;
    edFileName->SetText(IDTextToString(info.oiIDText));
    Layout.Fill(info);
    cbLink->SetIsChecked(info.oiLink);
    UpdateOk();
}

void TSoundFrm::SetAllowLink(bool allow) { cbLink->SetVisible(allow); }

void TSoundFrm::UpdateOk()
{
    const bool fits = IDTextFits(edFileName->Text());
    // The message reports text that cannot be stored; an empty name disables "OK" through the
    // separate test below.
    lbMessage->SetText(fits ? QString() : IDTextMessage());
    OkButton()->SetEnabled(fits && !edFileName->Text().isEmpty());
}

void TSoundFrm::GetClick()
{
    const QString file =
        ChooseOpenFile(this, QStringLiteral("All supported sound files|*.wav; *.mp3; *.ogg; *.aif"));
    // A cancelled choice returns an empty name and must not wipe what was typed.
    if (!file.isEmpty())
        edFileName->SetText(file);
    UpdateOk();
}

void TSoundFrm::OkClick()
{
    // Record first, event last: the handler receives the dialog and reads Info() and RefObject()
    // from it.
    FInfo.oiIDText = StringToIDText(edFileName->Text());
    FInfo.oiLink = cbLink->IsChecked();
    Layout.Store(FInfo);
    if (OnEvent)
        OnEvent(this);
}

ui::TModalResult ShowSoundDialog(TObjectItem* obj, const ui::TNotifyEvent& onEvent, bool allowLink)
{
    TSoundFrm dialog;
    dialog.OnEvent = onEvent;
    dialog.SetAllowLink(allowLink);
    if (obj)
        dialog.SetInfo(obj->Info);
    // Set for null too, which tells the handler that the sound is new.
    dialog.SetRefObject(obj);
    return dialog.Run();
}

} // namespace lumora::editor
