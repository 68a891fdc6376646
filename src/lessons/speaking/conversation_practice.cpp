/*
 * Runs the role practice page: a bar with back button, title and chosen role above a shared
 * role-play view. PreparePractice attaches the dialogue's sounds and script to the view and opens
 * the role chooser, so Dialog and Document have to be set before it. ClosePractice stops the view
 * and hides the page, which can then be prepared again. The sounds and script are borrowed, so the
 * destructor detaches from them.
 */
#include "lessons/speaking/conversation_practice.h"

#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/role_play_view.h"
#include "services/data_module.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "editor/document_view.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

controls::TFxLabel* makeTitleLabel(ui::TComponent* owner, ui::TControl* parent, float size)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    base::TCanvasFont font;
    font.Family = QStringLiteral("MyriadProCond");
    font.Size = size;
    label->SetFont(font);
    label->SetFontColor(0xFFFFFF);
    label->SetMColor(0x66E0FF);
    label->SetTextAlign(controls::TTextAlign::Center);
    label->SetVertTextAlign(controls::TTextAlign::Center);
    // The labels take no mouse input, so they do not catch clicks meant for the bar.
    label->SetHitTest(false);
    return label;
}

} // namespace

TLMConvPracticeFrm::TLMConvPracticeFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetHitTest(true);
    panTop = new ui::TRectangle(this);
    panTop->SetParent(this);
    panTop->SetAlign(TAlignLayout::Top);
    panTop->SetHeight(76);
    panTop->SetFill(QColor(0x1E, 0x5C, 0x7A));
    panTop->SetStroke(Qt::transparent);
    cmdBack = new base::TDexButton(this);
    cmdBack->SetParent(panTop);
    cmdBack->SetBounds(8, 20, 36, 36);
    cmdBack->SetCursor(ui::TCursor::HandPoint);
    cmdBack->OnClick = [this](TObject*) { cmdBackClick(); };
    lbTitle = makeTitleLabel(this, panTop, 20);
    lbChosen = makeTitleLabel(this, panTop, 16);
    lbChosen->SetVisible(false);

    View = new TRolePlayView(this);
    View->SetParent(this);
    View->SetAlign(TAlignLayout::Client);
    View->OnChosen = [this](const QString& name) {
        // The role's name as the button shows it, without the markup of the bar.
        lbChosen->SetText(QStringLiteral("You have chosen to be ~B") + name);
        lbChosen->SetVisible(true);
    };
    // Going back to the chooser makes the role shown in the bar out of date, so it is hidden until
    // OnChosen sets a new one.
    View->OnBackToChooser = [this] { lbChosen->SetVisible(false); };

    if (services::TLMDataObj* dm = services::LMDataObj()) {
        const auto pack = dm->OpenResourceFile();
        cmdBack->Glyph()->LoadFromResource(pack.get(), kEntryRoundBack);
        cmdBack->SetGlyphScale(2);
        View->LoadImages(pack.get());
    }
    OnResize = [this](TObject*) { arrange(); };
    // Places the labels once without waiting for a first resize.
    arrange();
}

TLMConvPracticeFrm::~TLMConvPracticeFrm()
{
    // The set belongs to the dialogues page and outlives this page only when the page is freed
    // first: its events must not reach the freed view.
    if (Dialog && View->Dialog() == Dialog) {
        // The test and the practice are stopped while the view is still attached; the events are
        // cleared afterwards, so nothing raised later can call into this page.
        Dialog->StopTesting();
        Dialog->StopPractice();
        View->Attach(nullptr, nullptr);
        Dialog->OnPeakChanged = nullptr;
        Dialog->OnSilentWarning = nullptr;
        Dialog->OnShowRecording = nullptr;
        Dialog->OnCharacterEvent = nullptr;
        Dialog->OnShowText = nullptr;
        Dialog->OnUpdateText = nullptr;
        Dialog->OnFinished = nullptr;
    }
}

void TLMConvPracticeFrm::SetChars(base::TDEXImage* images)
{
    dexChars = images;
    View->SetChars(images);
}

void TLMConvPracticeFrm::PreparePractice(const QString& dialogueName)
{
    // The view needs the set and script before it can offer roles. A role left in the bar from an
    // earlier practice is hidden below.
    View->Attach(Dialog, Document);
    View->ShowChooser();
    lbChosen->SetVisible(false);
    lbTitle->SetText(QStringLiteral("You are practicing the dialogue ~M") + dialogueName + QStringLiteral("~m"));
}

void TLMConvPracticeFrm::ClosePractice(bool notify)
{
    // The owner also calls this on page changes with no practice running, so it has to work when
    // there is nothing to stop.
    View->Stop();
    if (Document)
        Document->SetHighlight(0, 0, false);
    SetVisible(false);
    // The notice goes out last, so the handler finds the practice stopped and the page already
    // hidden.
    if (notify && FOnClosed)
        FOnClosed(this);
}

void TLMConvPracticeFrm::arrange()
{
    // Taking 112 off the width leaves 56 on both sides, so the text is centred in the bar and
    // clears the back button, which ends at 44. A width of 800 gives labels of 688. The two rows
    // meet at 42 and end at 70, inside the bar's 76.
    lbTitle->SetBounds(56, 6, std::max(0.0f, Width() - 112), 36);
    lbChosen->SetBounds(56, 42, std::max(0.0f, Width() - 112), 28);
}

} // namespace lumora::lessons
