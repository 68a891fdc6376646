/*
 * Shows what a keyboard map binds and turns key combinations into readable text.
 * ShowCustomizeFrame hands a new frame the map and the manager, and only then asks for it to be
 * displayed. After that two paths read the same map: picking a routine looks up its slot and
 * prints the combination there, while releasing a key builds a combination and asks the map which
 * slot holds it. Both print through ShortCutText, so a combination reads alike in either place.
 * The map is borrowed and read again at each event, so it must outlive its use by the frame.
 */
#include "editor/customize_frame.h"

#include "editor/popup_frame_parts.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/input/popup_manager.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "platform/core/keys.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QColor>

namespace lumora::editor {

namespace {

// Names of the keys that have no character of their own.
QString keyName(std::uint16_t key)
{
    // The key code itself becomes the character, which relies on letter and digit keys being
    // numbered like the characters they type.
    if ((key >= ui::vkA && key <= ui::vkA + 25) || (key >= ui::vk0 && key <= ui::vk0 + 9))
        return QString(QChar(key));
    // Covers 24 function keys, F1 to F24: vkF1 + 4 gives 4 + 1, so "F5".
    if (key >= ui::vkF1 && key < ui::vkF1 + 24)
        return QStringLiteral("F%1").arg(key - ui::vkF1 + 1);
    switch (key) {
    case ui::vkBack: return QStringLiteral("Backspace");
    case ui::vkTab: return QStringLiteral("Tab");
    case ui::vkReturn: return QStringLiteral("Return");
    case ui::vkEscape: return QStringLiteral("Esc");
    case ui::vkSpace: return QStringLiteral("Space");
    case ui::vkPrior: return QStringLiteral("PgUp");
    case ui::vkNext: return QStringLiteral("PgDown");
    case ui::vkEnd: return QStringLiteral("End");
    case ui::vkHome: return QStringLiteral("Home");
    case ui::vkLeft: return QStringLiteral("Left");
    case ui::vkUp: return QStringLiteral("Up");
    case ui::vkRight: return QStringLiteral("Right");
    case ui::vkDown: return QStringLiteral("Down");
    case ui::vkInsert: return QStringLiteral("Ins");
    case ui::vkDelete: return QStringLiteral("Del");
    case ui::vkSemicolon: return QStringLiteral(";");
    case ui::vkEqual: return QStringLiteral("=");
    case ui::vkComma: return QStringLiteral(",");
    case ui::vkMinus: return QStringLiteral("-");
    case ui::vkPeriod: return QStringLiteral(".");
    case ui::vkSlash: return QStringLiteral("/");
    case ui::vkTilde: return QStringLiteral("`");
    case ui::vkLeftBracket: return QStringLiteral("[");
    case ui::vkBackslash: return QStringLiteral("\\");
    case ui::vkRightBracket: return QStringLiteral("]");
    case ui::vkQuote: return QStringLiteral("'");
    // A key without a name still shows something the user can tell apart: an unnamed code 200
    // reads "#200".
    default: return QStringLiteral("#%1").arg(key);
    }
}

} // namespace

QString ShortCutText(TShortCut shortCut)
{
    // Without this test, 0 would go through keyName and read "#0" instead of empty.
    if (shortCut == 0)
        return {};
    QString text;
    // Command is the Ctrl key here, so either bit reads "Ctrl".
    if (shortCut & (scCommand | scCtrl))
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    // The low byte is the key and the modifier flags lie outside it. The prefixes are added in a
    // fixed order, so Shift with F3 reads "Shift+F3" and all three modifiers read
    // "Ctrl+Alt+Shift+" before the key.
    return text + keyName(std::uint16_t(shortCut & 0xFF));
}

TShortCut KeyBoxShortCut(std::uint16_t key, ui::TShiftState shift)
{
    // Cut to the byte ShortCutText reads back, so that a larger key code cannot spill into the
    // modifier flags.
    TShortCut sc = TShortCut(key & 0xFF);
    if (shift & ui::ssShift)
        sc |= scShift;
    // The Ctrl key stands for Command and comes with both flags; taking Ctrl in as well would
    // form a combination the key map never forms, so that Command+Insert named no routine.
    if (shift & ui::ssCommand)
        sc |= scCommand;
    else if (shift & ui::ssCtrl)
        sc |= scCtrl;
    // F released with Shift, Command and Ctrl all set gives F | scShift | scCommand, which
    // ShortCutText prints as "Ctrl+Shift+F".
    return sc;
}

TCustomizeFrm::TCustomizeFrm(ui::TComponent* owner) : TFrame(owner)
{
    SetSize(kWidth, kHeight);
    SetHitTest(true);
    buildComponents();
}

TCustomizeFrm::~TCustomizeFrm()
{
    // The reference may be null, since a frame built directly has no manager until SetPopupManager
    // is called.
    if (base::TQRTPopupManager* m = FManager.Get())
        m->PopupDestroyed(this);
}

void TCustomizeFrm::buildComponents()
{
    base::TAdvPanel* background = AddFrameBackground(this, QStringLiteral("~BPREFERENCES~b"), lbCaption);
    background->SetAlign(ui::TAlignLayout::Client);

    auto* mainLayout = new ui::TControl(background);
    mainLayout->SetParent(background);
    mainLayout->SetAlign(ui::TAlignLayout::Client);
    mainLayout->SetHitTest(false);

    // kInner is 360 - 32 = 328, so the right edge is 344. The value columns keep to it: 156 + (328
    // - 140) and 176 + (328 - 160) both end at 344. A changed column start needs its width changed
    // by the same amount.
    constexpr float kLeft = 16, kInner = kWidth - 2 * kLeft;
    AddFrameLabel(mainLayout, QStringLiteral("Commands:"), kLeft, 8, kInner, false);
    ListCommands = new controls::TQRTListControl(mainLayout);
    ListCommands->SetParent(mainLayout);
    ListCommands->SetBounds(kLeft, 32, kInner, 190);
    ListCommands->SetFill(QColor::fromRgba(0x1E000000u));
    // Rows as high as their text (not the touch height), without item numbers: 87 names
    // are scrolled through with the wheel and the keys.
    ListCommands->Model().SetMinimumHeight(0);
    ListCommands->Model().SetShowNumber(false);
    ListCommands->SetOnChanged([this](ui::TObject*) { ListCommandsChanged(); });

    AddFrameLabel(mainLayout, QStringLiteral("Command:"), kLeft, 232, 140, false);
    lbCommand = AddFrameLabel(mainLayout, QString(), 156, 232, kInner - 140, true);
    AddFrameLabel(mainLayout, QStringLiteral("Current assigned:"), kLeft, 260, 140, false);
    lbCurrent = AddFrameLabel(mainLayout, QString(), 156, 260, kInner - 140, true);
    AddFrameLabel(mainLayout, QStringLiteral("Press a new key:"), kLeft, 292, 140, false);
    edKey = new controls::TDibEdit(mainLayout);
    edKey->SetParent(mainLayout);
    edKey->SetBounds(176, 288, kInner - 160, 30);
    edKey->SetFill(QColor::fromRgba(0xFF434D5Bu));
    edKey->SetStroke(QColor::fromRgba(0xFF5A6473u));
    edKey->SetTextColor(0xFFFFFF);
    edKey->SetPromptText(QStringLiteral("press a new key"));
    edKey->OnKeyUp = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState shift) { edKeyKeyUp(key, shift); };
    AddFrameLabel(mainLayout, QStringLiteral("Currently assigned to:"), kLeft, 326, 160, false);
    lbAssign = AddFrameLabel(mainLayout, QString(), 176, 326, kInner - 160, true);

    cmdAssign = AddFrameButton(mainLayout, QStringLiteral("Assign"), kLeft, 370);
    cmdDefault = AddFrameButton(mainLayout, QStringLiteral("DEFAULT"), kLeft + 114, 370);
    cmdClose = AddFrameButton(mainLayout, QStringLiteral("CLOSE"), kLeft + 228, 370);
    cmdClose->OnClick = [this](ui::TObject*) { cmdCloseClick(); };

    // Nothing is selected yet.
    edKey->SetEnabled(false);
    // These three controls are switched together in ListCommandsChanged; the starting state has to
    // match its result for no selection.
    lbAssign->SetEnabled(false);
    cmdAssign->SetEnabled(false);
}

void TCustomizeFrm::SetKeyboard(TEditorKeyboard* keys)
{
    // Stored before the null test, so that null detaches the old map and both handlers stop
    // reading it.
    FKeys = keys;
    if (!keys)
        return;
    // Updates are held back while the rows are replaced; the matching call after the loop must be
    // reached for the list to show them.
    ListCommands->SetEnableUpdate(false);
    ListCommands->Clear();
    // The bound is inclusive because GetMaxRoutine() is the highest routine number, not a count.
    // Each row carries its number as Data, which the selection handler uses instead of the row
    // index.
    for (int i = 0; i <= GetMaxRoutine(); ++i)
        if (controls::TQRTListItem* item = ListCommands->AddItemData(GetRoutineName(i), i))
            item->TextColor = 0xFFFFFF;
    ListCommands->SetEnableUpdate(true);
}

void TCustomizeFrm::ListCommandsChanged()
{
    const int i = ListCommands->ItemIndex();
    const bool selected = i >= 0;
    edKey->SetEnabled(selected);
    lbAssign->SetEnabled(selected);
    cmdAssign->SetEnabled(selected);
    if (!selected)
        return;
    const controls::TQRTListItem* item = ListCommands->GetListItem(i);
    if (!item)
        return;
    // The item's Data is its routine number, which is also its slot after DefaultKeys.
    const int slot = item->Data;
    // Keys is indexed directly, so a number outside the table must be kept out; such a routine, or
    // a frame without a map, shows a blank combination.
    if (FKeys && slot >= 0 && slot < kEditorKeySlots)
        lbCurrent->SetText(ShortCutText(FKeys->Keys[std::size_t(slot)].keyShortcut));
    else
        lbCurrent->SetText(QString());
    lbCommand->SetText(item->Content + QLatin1Char(' '));
    edKey->SetText(QString());
}

void TCustomizeFrm::edKeyKeyUp(std::uint16_t key, ui::TShiftState shift)
{
    // Releasing a modifier after the key would name the modifier alone and wipe out what the
    // combination showed.
    if (key == 0 || key == ui::vkShift || key == ui::vkControl || key == ui::vkMenu)
        return;
    // The modifiers are those the release event reports, so they have to be held still when the
    // key goes up.
    const TShortCut sc = KeyBoxShortCut(key, shift);
    edKey->SetText(ShortCutText(sc));
    // GetRoutine answers a slot counted from one, with 0 for no match: an answer of 5 means
    // Keys[4], whose keyRoutine supplies the name. A nonzero s also implies that FKeys is set, so
    // the next line needs no test of its own.
    const std::uint16_t s = FKeys ? FKeys->GetRoutine(sc) : 0;
    lbAssign->SetText(s != 0 ? GetRoutineName(FKeys->Keys[s - 1u].keyRoutine) : QString());
}

// Released rather than deleted on the spot, because this runs inside the click of a button that
// belongs to the frame.
void TCustomizeFrm::cmdCloseClick() { Release(); }

TCustomizeFrm* ShowCustomizeFrame(TEditorKeyboard* keys, ui::TComponent* owner, base::TQRTPopupManager& manager)
{
    auto* frame = new TCustomizeFrm(owner);
    frame->SetKeyboard(keys);
    // Set before the pop-up is requested, so that the destructor can sign off from the manager on
    // every later path, including the delete below when the request is refused.
    frame->SetPopupManager(&manager);
    if (!manager.CreateNewPopup(frame)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

TCustomizeFrm* ShowCustomizeFrame(TEditorKeyboard* keys, ui::TComponent* owner)
{
    return ShowCustomizeFrame(keys, owner, base::PopupManager());
}

} // namespace lumora::editor
