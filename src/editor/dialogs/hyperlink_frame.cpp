/*
 * Builds the hyperlink pop-up in code and turns its buttons into a single answer.
 * ShowHyperlinkFrame makes the frame, stores the handler, fills the fields and offers the frame to
 * the pop-up manager; the slide starts once the manager has taken it. The OK, REMOVE and CANCEL
 * handlers end in answer, which runs the handler at most once and then releases the frame. Sizing
 * the frame later goes through Resize to SlideIn, which takes the resting place from layOut.
 */
#include "editor/dialogs/hyperlink_frame.h"

#include "editor/popup_frame_parts.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/input/popup_manager.h"
#include "controls/fx_label.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QColor>

#include <cmath>

namespace lumora::editor {

namespace {

// The content layout: narrower than the frame, so that it comes to rest centred.
constexpr float kContentWidth = 374;
constexpr float kCaptionHeight = 40; // the background's caption bar

} // namespace

THyperlinkFrm::THyperlinkFrm(ui::TComponent* owner) : TFrame(owner)
{
    // Background is still null here, so a Resize raised by this call starts no slide on controls
    // that do not exist yet.
    SetSize(kWidth, kHeight);
    SetHitTest(true);
    buildComponents();
}

// Get gives null when no manager was set, and then there is nobody to tell.
THyperlinkFrm::~THyperlinkFrm()
{
    // The animation is owned by the frame and goes with it; the pop-up closes here.
    if (base::TQRTPopupManager* m = FManager.Get())
        m->PopupDestroyed(this);
}

void THyperlinkFrm::buildComponents()
{
    Background = AddFrameBackground(this, QStringLiteral("~BHYPERLINK~b"), lbCaption);

    ContentLayout = new ui::TControl(this);
    ContentLayout->SetParent(this);
    ContentLayout->SetHitTest(false);
    // Of this position just the y lasts: layOut replaces the x and keeps the y.
    ContentLayout->SetBounds(kWidth, kCaptionHeight, kContentWidth, kHeight - kCaptionHeight);

    AddFrameLabel(ContentLayout, QStringLiteral("Display text:"), 0, 10, kContentWidth);
    lbDisplay = AddFrameLabel(ContentLayout, QString(), 0, 34, kContentWidth);
    lbDisplay->SetTrimming(ui::TTextTrimming::Character);

    AddFrameLabel(ContentLayout, QStringLiteral("Text:"), 0, 66, kContentWidth);
    // Made before the text edit, which copies its fill and stroke, though it is placed further
    // down.
    edData = new controls::TAdvSpinBox(ContentLayout);
    edText = new controls::TDibEdit(ContentLayout);
    edText->SetParent(ContentLayout);
    edText->SetBounds(0, 90, kContentWidth, 32);
    edText->SetTextColor(0x000000);
    // The link edit wears the data box's own background.
    edText->SetFill(edData->Fill());
    edText->SetStroke(edData->Stroke());
    edText->SetStrokeThickness(edData->StrokeThickness());
    edText->SetRadius(4, 4);
    edData->SetRadius(4, 4);
    edText->OnChange = [this](ui::TObject*) { edTextChange(); };

    AddFrameLabel(ContentLayout, QStringLiteral("Data:"), 0, 134, kContentWidth);
    edData->SetParent(ContentLayout);
    edData->SetBounds(0, 158, 160, 32);
    edData->SetMin(kMinData);
    edData->SetMax(kMaxData);
    edData->SetValue(0);

    cmdRemove = AddFrameButton(ContentLayout, QStringLiteral("REMOVE"), 0, 216);
    // The sums take a button as 100 wide: OK starts at (374 - 100) / 2 = 137, CANCEL at 274, flush
    // with the right edge.
    cmdOK = AddFrameButton(ContentLayout, QStringLiteral("OK"), (kContentWidth - 100) / 2, 216);
    cmdCancel = AddFrameButton(ContentLayout, QStringLiteral("CANCEL"), kContentWidth - 100, 216);
    cmdRemove->OnClick = [this](ui::TObject*) { cmdRemoveClick(); };
    cmdOK->OnClick = [this](ui::TObject*) { cmdOKClick(); };
    cmdCancel->OnClick = [this](ui::TObject*) { cmdCancelClick(); };
    cmdOK->SetEnabled(false);

    FAni = new ui::TFloatAnimation(this);
    FAni->SetDuration(0.25f);
    FAni->SetInterpolation(ui::TInterpolationType::Quadratic);
    FAni->SetAnimationType(ui::TAnimationType::Out);
    FAni->Setter = [this](float x) { ContentLayout->SetPosition(x, ContentLayout->Position().y()); };
    layOut();
}

QString THyperlinkFrm::Text() const { return edText->Text(); }

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int THyperlinkFrm::Data() const { return int(std::trunc(edData->Value())); }

void THyperlinkFrm::SetLink(const QString& displayText, const QString& text, int data)
{
    edText->SetText(text);
    lbDisplay->SetText(displayText);
    edData->SetValue(data);
    edTextChange(); // setting the same text raises no change
}

void THyperlinkFrm::edTextChange() { cmdOK->SetEnabled(!edText->Text().isEmpty()); }

// CANCEL passes call as false, so it skips the handler but still releases the frame. The frame is
// used again after OnEvent returns, so a handler must not delete it itself.
void THyperlinkFrm::answer(bool call, bool remove)
{
    if (FAnswered)
        return;
    // Set before the handler runs, so that a press arriving during it cannot answer twice.
    FAnswered = true;
    if (call && OnEvent)
        OnEvent(this, remove);
    Release();
}

void THyperlinkFrm::cmdOKClick()
{
    // A press that reaches a disabled button through its handler adds no empty link.
    if (edText->Text().isEmpty())
        return;
    answer(true, false);
}

// Needs no link text, unlike OK.
void THyperlinkFrm::cmdRemoveClick() { answer(true, true); }

void THyperlinkFrm::cmdCancelClick() { answer(false, false); }

void THyperlinkFrm::layOut()
{
    // Starts 4 left of the frame and is 4 wider, so it still ends at the right edge.
    Background->SetBounds(-4, 0, Width() + 4, Height());
    ContentLayout->SetPosition(std::round((Width() - ContentLayout->Width()) / 2), ContentLayout->Position().y());
}

void THyperlinkFrm::SlideIn()
{
    // Puts the content at rest first, because the stop value is read from its position: at width
    // 406 it slides from 406 to (406 - 374) / 2 = 16. Moving it to the edge before that read would
    // make the slide stop where it starts.
    layOut();
    FAni->SetStartValue(Width());
    FAni->SetStopValue(float(ContentLayout->Position().x()));
    ContentLayout->SetPosition(Width(), ContentLayout->Position().y());
    FAni->Start();
}

void THyperlinkFrm::Resize()
{
    TFrame::Resize();
    if (Background)
        SlideIn();
}

THyperlinkFrm* ShowHyperlinkFrame(const QString& displayText, const QString& text, int data,
                                  THyperlinkFormEvent onEvent, ui::TComponent* owner,
                                  base::TQRTPopupManager& manager)
{
    auto* frame = new THyperlinkFrm(owner);
    frame->OnEvent = std::move(onEvent);
    frame->SetLink(displayText, text, data);
    frame->SetPopupManager(&manager);
    // A refused frame was not shown, so it is deleted at once instead of released. Its destructor
    // still reports to the manager, which was set just above.
    if (!manager.CreateNewPopup(frame)) {
        delete frame;
        return nullptr;
    }
    frame->SlideIn();
    return frame;
}

THyperlinkFrm* ShowHyperlinkFrame(const QString& displayText, const QString& text, int data,
                                  THyperlinkFormEvent onEvent, ui::TComponent* owner)
{
    return ShowHyperlinkFrame(displayText, text, data, std::move(onEvent), owner, base::PopupManager());
}

} // namespace lumora::editor
