/*
 * Builds a message box from a veil over the whole frame, a centred panel with a coloured title, up
 * to two message lines and a row of buttons. MessageDialog fills in text, buttons and type and
 * keeps the caller's procedure in FProc; a click or a key ends in choose, which hides the frame
 * and hands the result to that procedure. FProc holds one procedure at most and is emptied before
 * it is called, so each gets one answer. Sizes are worked out in setText, because the panel's
 * height depends on the measured text.
 */
#include "services/message_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "platform/core/keys.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace lumora::services {

using namespace lumora::ui;
using lumora::base::TDexButton;

namespace {

constexpr float kMargin = 16;      // left and right of the message lines
constexpr float kTitleMargin = 4;  // around the title bar
constexpr float kTitleHeight = 28;
constexpr float kLineGap = 8;
constexpr float kMessageFontSize = 11;

// Dodger blue, as the button captions show it (red in the low byte).
constexpr lumora::base::TColor kCaptionColor = 0x00FF901E;

// The message lines carry the "~" markup (bold words, colours) like every text of the program.
lumora::controls::TFxLabel* makeLine(TComponent* owner, TControl* parent, float opacity)
{
    auto* label = new lumora::controls::TFxLabel(owner);
    label->SetParent(parent);
    lumora::base::TCanvasFont font;
    font.Size = kMessageFontSize;
    label->SetFont(font);
    label->SetFontColor(0x202020);
    label->SetTextAlign(lumora::controls::TTextAlign::Center);
    label->SetVertTextAlign(lumora::controls::TTextAlign::Leading);
    // Long messages wrap at the width setText gives the label, and setText then measures the
    // height they need.
    label->SetWordWrap(true);
    label->SetOpacity(opacity);
    return label;
}

} // namespace

TLMMessageFrm::TLMMessageFrm(TComponent* owner) : TFrame(owner)
{
    // FPanel is still null here, which is why placePanel tests for it.
    SetSize(386, 420);
    SetCanFocus(true);
    SetHitTest(true);

    FVeil = new TRectangle(this);
    FVeil->SetParent(this);
    FVeil->SetAlign(TAlignLayout::Client);
    FVeil->SetFill(QColor::fromRgba(0x96000000));
    FVeil->SetStroke(Qt::transparent);

    FPanel = new TRectangle(this);
    FPanel->SetParent(FVeil);
    FPanel->SetFill(Qt::white);
    FPanel->SetStroke(QColor(0xC8, 0xC8, 0xC8));
    FPanel->SetRadius(6, 6);
    // The height is provisional; setText below replaces it.
    FPanel->SetSize(kPanelWidth, 185);

    FTop = new TRectangle(this);
    FTop->SetParent(FPanel);
    FTop->SetHitTest(false);
    FTop->SetStroke(Qt::transparent);
    FTop->SetRadius(6, 6);
    FTop->SetCorners(crTopLeft | crTopRight);
    FTop->SetBounds(kTitleMargin, kTitleMargin, kPanelWidth - 2 * kTitleMargin, kTitleHeight);

    FType = new TLabel(this);
    FType->SetParent(FTop);
    FType->SetAlign(TAlignLayout::Client);
    FType->SetFont(TFontSpec{QStringLiteral("DejaVu Sans"), 14, fsBold});
    FType->SetFontColor(Qt::white);
    FType->SetTextAlign(TTextAlign::Center);

    FMessage = makeLine(this, FPanel, 1.0f);
    // The second line of a message is drawn fainter than the first.
    FSubMessage = makeLine(this, FPanel, 0.6f);

    FButtons = new TLayout(this);
    FButtons->SetParent(FPanel);
    FLine = new TRectangle(this);
    FLine->SetParent(FButtons);
    FLine->SetFill(QColor::fromRgba(0xFF9CBCE4));
    FLine->SetStroke(Qt::transparent);

    // Each button carries its own result and closes the box through choose, the same way the keys
    // do.
    auto makeButton = [this](const char* caption, TModalResult result) {
        auto* b = new TDexButton(this);
        b->SetParent(FButtons);
        b->SetSize(kButtonWidth, kButtonHeight);
        b->SetText(QString::fromLatin1(caption));
        b->SetOutline(false);
        lumora::base::TCanvasFont font;
        font.Size = 15;
        b->SetFont(font);
        b->Colors().SetTextNormal(kCaptionColor);
        b->Colors().SetTextHot(kCaptionColor);
        b->OnClick = [this, result](TObject*) { choose(result); };
        return b;
    };
    FOK = makeButton("OK", mrOk);
    FCancel = makeButton("CANCEL", mrCancel);
    FYes = makeButton("YES", mrYes);
    FNo = makeButton("NO", mrNo);

    // These calls come last because they use the panel, both labels, the separator line and all
    // four buttons, which must exist by then. They leave the box in a complete state, with an
    // empty message and one OK button, before the first MessageDialog.
    setText(QString());
    arrangeButtons(mbOK);
    applyType(TMsgDlgType::mtInformation);
    SetVisible(false);
}

QString TLMMessageFrm::TypeTitle(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("WARNING");
    case TMsgDlgType::mtError:
        return QStringLiteral("ERROR");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("CONFIRMATION");
    case TMsgDlgType::mtInformation:
    case TMsgDlgType::mtCustom:
        break;
    }
    // mtInformation and mtCustom share this title, and so would a value outside the enum;
    // TypeColor treats them alike.
    return QStringLiteral("INFORMATION");
}

QColor TLMMessageFrm::TypeColor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QColor::fromRgba(0xFFDFC046);
    case TMsgDlgType::mtError:
        return QColor::fromRgba(0xFF9F231A);
    case TMsgDlgType::mtConfirmation:
        return QColor::fromRgba(0xFF268A31);
    case TMsgDlgType::mtInformation:
    case TMsgDlgType::mtCustom:
        break;
    }
    return QColor::fromRgba(0xFF1687CC);
}

void TLMMessageFrm::MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // Without a procedure the box still closes on a button, but nobody is told the result.
    MessageDialog(message, type, buttons, nullptr);
}

void TLMMessageFrm::MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                                  TInputCloseDialogProc closeProc)
{
    // The open question is answered "none" before it is replaced, so its caller learns it
    // is over. Taken out first: the procedure may itself show a message.
    if (TInputCloseDialogProc open = std::exchange(FProc, nullptr))
        open(mrNone);
    setText(message);
    arrangeButtons(buttons);
    applyType(type);
    // Stored only after the previous procedure has been called and the new content is in place, so
    // the old caller cannot receive the new answer.
    FProc = std::move(closeProc);
}

void TLMMessageFrm::ShowMessage(const QString& message)
{
    MessageDialog(message, TMsgDlgType::mtInformation, mbOK);
}

void TLMMessageFrm::setText(const QString& message)
{
    // "\r\n" stands first in the pattern so that it counts as one break; otherwise "A\r\nB" would
    // give an empty second line. Only the first two lines are used, and an empty message still
    // yields one empty line.
    const QStringList lines = message.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const float width = kPanelWidth - 2 * kMargin;
    // 4 + 28 + 4 + 8 = 44, the first position below the title bar.
    const float top = kTitleMargin + kTitleHeight + kTitleMargin + kLineGap;

    // Measured at the width the line is shown in.
    FMessage->SetBounds(kMargin, top, width, kLineGap);
    FMessage->SetText(lines.value(0));
    const float h1 = float(FMessage->GetTextSize().height()) + kLineGap;
    FMessage->SetHeight(h1);
    float bottom = top + h1;
    // For a first line measured at 20, h1 is 28, bottom is 72 and the height is 88 plus the button
    // row, which leaves 16 between text and buttons.
    float height = bottom + 16 + kButtonHeight;
    if (lines.size() >= 2) {
        FSubMessage->SetBounds(kMargin, bottom + kLineGap, width, kLineGap);
        FSubMessage->SetText(lines[1]);
        const float h2 = float(FSubMessage->GetTextSize().height());
        FSubMessage->SetHeight(h2);
        FSubMessage->SetVisible(true);
        // The second line starts 8 below bottom, so adding its height and that gap keeps the same
        // 16 above the buttons. Measured at 15 in the example above, it runs from 80 to 95 and the
        // buttons start at 111.
        height += h2 + kLineGap;
    } else {
        // The frame is reused, so the second line of an earlier message has to be cleared.
        FSubMessage->SetText(QString());
        FSubMessage->SetVisible(false);
    }
    FPanel->SetHeight(height);
    FButtons->SetBounds(0, height - kButtonHeight, kPanelWidth, kButtonHeight);
    FLine->SetBounds(4, 0, kPanelWidth - 8, 1);
    // The height has changed, so the panel must be centred again.
    placePanel();
}

void TLMMessageFrm::arrangeButtons(TMsgDlgButtons buttons)
{
    // A set without any known button falls back to OK. The box can then be closed, and n below is
    // at least 1, so the division is sound.
    if ((buttons & (mbYes | mbNo | mbOK | mbCancel)) == 0)
        buttons = mbOK;
    // This is the order from left to right; bits must list its flags in the same order, as both
    // are read with one index.
    TDexButton* order[] = {FOK, FCancel, FYes, FNo};
    const TMsgDlgButtons bits[] = {mbOK, mbCancel, mbYes, mbNo};
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const bool shown = (buttons & bits[i]) != 0;
        order[i]->SetVisible(shown);
        n += shown ? 1 : 0;
    }
    // Three or four buttons of 129 would stick out of the 350-wide panel: they share it.
    const float w = n * kButtonWidth > kPanelWidth ? kPanelWidth / float(n) : kButtonWidth;
    // Two buttons take 258 of the 350, so the row starts at 46. Three would need 387, so each
    // shrinks to about 116.7 and the row starts at the panel's left edge.
    float x = (kPanelWidth - float(n) * w) / 2;
    for (TDexButton* b : order) {
        if (!b->Visible())
            continue;
        b->SetBounds(x, 0, w, kButtonHeight);
        x += w;
    }
}

void TLMMessageFrm::applyType(TMsgDlgType type)
{
    FType->SetText(TypeTitle(type));
    FTop->SetFill(TypeColor(type));
}

void TLMMessageFrm::placePanel()
{
    if (!FPanel) // sized while it is being made
        return;
    // The panel lies in the veil, which fills the frame, so the frame's own size serves for
    // centring: a frame 386 wide puts the 350-wide panel at 18.
    FPanel->SetPosition((Width() - FPanel->Width()) / 2, (Height() - FPanel->Height()) / 2);
}

void TLMMessageFrm::Resize()
{
    TFrame::Resize();
    placePanel();
}

void TLMMessageFrm::choose(TModalResult result)
{
    // Hidden before the procedure runs, so that whatever the procedure does to the frame's
    // visibility is not undone afterwards.
    SetVisible(false);
    // Emptied before the call because the procedure may ask a new question through MessageDialog,
    // which stores its own procedure in FProc; clearing it afterwards would lose that one.
    if (TInputCloseDialogProc proc = std::exchange(FProc, nullptr))
        proc(result);
}

void TLMMessageFrm::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift)
{
    TFrame::KeyDown(key, keyChar, shift);
    // The key is not consumed: the form's own handlers still see it.
    const std::uint16_t k = key;
    // A key counts only while its button is offered: Return does nothing on a box with just YES
    // and NO, and Escape needs CANCEL to be shown.
    if (k == vkReturn && FOK->Visible())
        choose(mrOk);
    else if (k == vkEscape && FCancel->Visible())
        choose(mrCancel);
    else if (k == 78 && FNo->Visible())
        choose(mrNo);
    else if (k == 89 && FYes->Visible())
        choose(mrYes);
}

} // namespace lumora::services
