/*
 * Moves the learner's writing between the fill-in control and the store. LoadChapter rebuilds the
 * buttons and opens the first exercise through ChooseExercise, which saves the text shown and then
 * has showExercise fill the blanks. FCompleteRecno names the record the blanks belong to, and 0
 * means that nothing on the page may be saved. FShownText is what SaveCurrent and the timer
 * compare with, and FUnsaved holds texts until the store has taken them. A save therefore has to
 * come before the blanks or FCompleteRecno change.
 */
#include "lessons/speaking/completion_page.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "exercises/filling.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <algorithm>

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

const QString kExerciseTable = QStringLiteral("CNSComs.oda");
const QString kContentField = QStringLiteral("Content");
const QString kRequestField = QStringLiteral("CompQuest");
const QString kFirstField = QStringLiteral("Complete");
constexpr base::TColor kCaptionColor = 0xAA5C00;
constexpr base::TColor kCaptionDisabled = 0xFFFFFF;
constexpr base::TColor kBlankText = 0x9000BA;
constexpr base::TColor kWrongText = 255;
constexpr base::TColor kLabelColor = 10969121;
constexpr float kRequestOpacity = 0.85f;
constexpr float kRequestMargin = 24;
constexpr float kButtonX = 20;
constexpr float kButtonGap = 6;
constexpr float kButtonTop = 4;
// Without the pack's face the buttons keep the face's size, so they still line up.
constexpr float kFallbackButtonW = 52;
constexpr float kFallbackButtonH = 44;
constexpr float kBottomHeight = 52;

void showError(const QString& message)
{
    services::AppMessageDialog(message, services::TMsgDlgType::mtError, services::mbOK);
}

} // namespace

TLMConvCompleteFrm::TLMConvCompleteFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    // The page takes clicks itself, so that one beside the blanks reaches FrameClick.
    SetHitTest(true);
    OnClick = [this](ui::TObject*) { FrameClick(); };

    docRequest = new editor::TDocumentView(this);
    docRequest->SetParent(this);
    docRequest->SetAlign(TAlignLayout::Top);
    docRequest->SetOpacity(kRequestOpacity);
    docRequest->SetEnableSelecting(false);
    docRequest->FOnCreateFont = [this](ui::TControl*, editor::TCharFormatHelper& f) { docRequestCreateFont(f); };

    layoutBottom = new ui::TLayout(this);
    layoutBottom->SetParent(this);
    layoutBottom->SetAlign(TAlignLayout::Bottom);
    layoutBottom->SetHeight(kBottomHeight);
    lineBottom = new base::TAdvPanel(this);
    lineBottom->SetParent(layoutBottom);
    lineBottom->SetAlign(TAlignLayout::Top);
    lineBottom->SetHeight(1);
    lineBottom->SetMargins(ui::TBounds(20, 0, 20, 0));
    lineBottom->SetHitTest(false);
    base::TPanelFill line;
    line.Color = 0xFFAEBDD1u;
    lineBottom->SetFill(line);
    lbNote = new controls::TFxLabel(this);
    lbNote->SetParent(layoutBottom);
    lbNote->SetAlign(TAlignLayout::Client);
    lbNote->SetMargins(ui::TBounds(20, 4, 20, 4));
    base::TCanvasFont noteFont;
    noteFont.Family = QStringLiteral("Segoe UI");
    noteFont.Size = 11;
    lbNote->SetFont(noteFont);
    lbNote->SetFontColor(0x6B5A4A);
    lbNote->SetWordWrap(true);
    lbNote->SetText(kCompletionNote);

    layoutMain = new ui::TLayout(this);
    layoutMain->SetParent(this);
    layoutMain->SetAlign(TAlignLayout::Client);
    layoutButtons = new ui::TLayout(this);
    layoutButtons->SetParent(layoutMain);
    layoutButtons->SetAlign(TAlignLayout::Left);
    layoutButtons->SetWidth(kButtonsWidth);

    Filler = new exercises::TExerciseFilling(this);
    Filler->SetParent(layoutMain);
    Filler->SetAlign(TAlignLayout::Client);
    base::TCanvasFont fillFont;
    fillFont.Family = QStringLiteral("Merriweather");
    fillFont.Size = 16;
    Filler->SetFont(fillFont);
    exercises::TExerFillingModel& filling = Filler->Filling();
    filling.SetFillStyle(exercises::TExerciseFillingType::efsBlank);
    filling.LineHeightMultiply = 1.3f;
    filling.LabelColor = kLabelColor;
    filling.IndentFontname = QStringLiteral("MyriadProCond");
    filling.TitleFontname = QStringLiteral("Arial");
    filling.SetTextColors(kBlankText, kBlankText, kWrongText);

    // Has no parent, since it only holds the face that the buttons share. LoadChapter tests its
    // width to learn whether the face was loaded, and uses the fallback size if not.
    dexButton = new base::TDEXImage(this);
    if (services::TLMDataObj* dm = services::LMDataObj())
        if (const auto pack = dm->OpenResourceFile())
            dexButton->DEXBitmap()->LoadFromResource(pack.get(), kEntryCompleteButton);
    // The face is stored at twice its display size.
    dexButton->SetScale(2);

    // Typing does not restart the timer, so a change is saved at the next tick rather than after a
    // pause in the typing.
    timeSave = new ui::TTimer(this);
    timeSave->SetInterval(kAutoSaveMs);
    timeSave->OnTimer = [this](ui::TObject*) { AutoSaveTick(); };
}

// The timer stops first, so that no tick starts another save while this one runs or shows its
// message. The fill-in control, the store and the waiting texts still exist while this body runs.
TLMConvCompleteFrm::~TLMConvCompleteFrm()
{
    timeSave->SetEnabled(false);
    // Closing the module keeps what was written.
    SaveCurrent();
}

// Must not run inside a button's own click, which would delete the button under its handler.
// ChooseExercise therefore only enables and disables the buttons, and LoadChapter alone rebuilds
// them.
void TLMConvCompleteFrm::freeButtons()
{
    for (TDexButton* b : FCompleteButtons)
        delete b;
    FCompleteButtons.clear();
}

// Opens the table through a local object at each call, so the page holds no exercise table open
// between clicks. A result of 0 leaves every button disabled.
std::uint32_t TLMConvCompleteFrm::exerciseCount()
{
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return 0;
    database::TODFObj table;
    table.SetAlias(dm->AppAlias);
    table.SetFilename(kExerciseTable);
    table.SetActive(true);
    return table.Active() ? table.ODF()->Reccount() : 0;
}

void TLMConvCompleteFrm::LoadChapter(database::TODFObj* chapters, int n)
{
    // Prepared before anything else, so that a message about a damaged file comes before the
    // exercise is shown. The result is not needed here: exercises open without a usable store, and
    // a failed save reports itself.
    FStore.Prepare();
    if (!chapters || !chapters->Active()) {
        showError(services::kCannotOpenDatabase);
        return;
    }
    // What the learner wrote in the chapter left behind is kept before its exercise goes.
    SaveCurrent();
    // From here until showExercise has finished, the blanks belong to no record, so the
    // SaveCurrent inside ChooseExercise returns at once. A text that failed to save above is
    // already in FUnsaved and is not lost by this.
    FCompleteRecno = 0;
    FShownText.clear();
    freeButtons();
    editor::LoadDocumentFromMemo(chapters, std::uint32_t(std::max(n, 0)), docRequest, kRequestField);
    docRequest->RecreateFonts();
    FrameResize();

    // Read from the record the chapter table stands on, not looked up by n.
    const int first = chapters->ODF()->fw(kFirstField);
    const std::uint32_t count = exerciseCount();
    const float w = dexButton->Width() > 0 ? float(dexButton->Width()) : kFallbackButtonW;
    const float h = dexButton->Height() > 0 ? float(dexButton->Height()) : kFallbackButtonH;
    for (int i = 1; i <= kExercises; ++i) {
        auto* b = new TDexButton(this);
        b->SetParent(layoutButtons);
        b->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
        if (dexButton->Width() > 0)
            b->SetImage(dexButton);
        // Button G (i = 7) gets row 6 % 5 = 1 in the second column. With the fallback face of 52
        // by 44 it stands at x 52 + 26 = 78 and y 4 + 1 * (44 + 6) = 54.
        const int row = (i - 1) % 5;
        b->SetBounds(i <= 5 ? kButtonX : w + 26, kButtonTop + float(row) * (h + kButtonGap), w, h);
        // Character 65 is A, so i from 1 to 10 gives A to J.
        b->SetText(QString(QChar(64 + i)));
        base::TCanvasFont font;
        font.Family = QStringLiteral("Seravek");
        font.Size = 14;
        b->SetFont(font);
        b->SetUseDibFont(true);
        b->SetOutline(false);
        b->Colors().SetTextNormal(kCaptionColor);
        b->Colors().SetTextHot(kCaptionColor);
        b->Colors().SetTextPressed(kCaptionColor);
        b->Colors().SetTextDisabled(kCaptionDisabled);
        b->SetCursor(ui::TCursor::HandPoint);
        // The tag is the exercise's record: with first at 41, button C gets 43. With first at 0
        // the tags would run from 0 to 9 and nine of them would look like real records, which is
        // why first is tested as well as the tag.
        b->Tag = first + i - 1;
        // A chapter without exercises, or whose exercises lie past the table's end, offers
        // nothing to open there.
        b->SetEnabled(first > 0 && std::uint32_t(b->Tag) <= count);
        // A copy for the handler, which outlives the loop. It is also the button's place in
        // FCompleteButtons, so the buttons must be added in letter order.
        const int index = i - 1;
        b->OnClick = [this, index](ui::TObject*) { ChooseExercise(index); };
        FCompleteButtons.push_back(b);
    }
    FCompleteIndex = 0;
    // Clears the dialogue of the chapter left behind, which would otherwise stay when this one has
    // no exercises.
    Filler->SetDataText(QString());
    if (first > 0 && count > 0)
        ChooseExercise(0);
}

// The index and the record are checked before anything is saved or changed, so a bad choice leaves
// the page as it is. A failed save does not stop the change of exercise, because the text waits in
// FUnsaved.
void TLMConvCompleteFrm::ChooseExercise(int i)
{
    if (i < 0 || i >= int(FCompleteButtons.size()))
        return;
    const int recno = int(FCompleteButtons[std::size_t(i)]->Tag);
    const std::uint32_t count = exerciseCount();
    if (recno < 1 || std::uint32_t(recno) > count)
        return;
    SaveCurrent();
    // The chosen button is disabled, which marks it and keeps it from being chosen again. With
    // tags 41 to 50 and 45 records, choosing B leaves A, C, D and E enabled.
    for (std::size_t k = 0; k < FCompleteButtons.size(); ++k) {
        TDexButton* b = FCompleteButtons[k];
        const bool holds = b->Tag >= 1 && std::uint32_t(b->Tag) <= count;
        b->SetEnabled(int(k) != i && holds);
    }
    FCompleteIndex = i;
    showExercise(recno);
}

void TLMConvCompleteFrm::showExercise(int recno)
{
    services::TLMDataObj* dm = services::LMDataObj();
    database::TODFObj table;
    if (dm) {
        table.SetAlias(dm->AppAlias);
        table.SetFilename(kExerciseTable);
        table.SetActive(true);
    }
    // Cleared before the table is checked, so that a failure leaves no record to save the emptied
    // blanks under.
    FCompleteRecno = 0;
    FShownText.clear();
    if (!table.Active()) {
        Filler->SetDataText(QString());
        showError(services::kCannotOpenDatabase);
        return;
    }
    Filler->SetDataText(database::ReadMemoText(&table, std::uint32_t(recno), kContentField));
    Filler->Refresh();
    // A waiting text is newer than the stored one, so it is shown in its place.
    const auto pending = FUnsaved.find(recno);
    const QString text = pending != FUnsaved.end() ? pending->second : FStore.Find(std::uint16_t(recno));
    if (!text.isEmpty())
        Filler->Filling().SetEditContents(text);
    // Set only once the blanks hold this record's text. The text to compare with is then read back
    // from the blanks, so an untouched exercise compares equal in whatever form they return it.
    FCompleteRecno = recno;
    // What a save compares with: the blanks as they now show, or, for a text still waiting
    // for its save, nothing, so that it is written by the next one.
    FShownText = pending != FUnsaved.end() ? QString() : Filler->Filling().GetEditContents();
}

bool TLMConvCompleteFrm::SaveCurrent()
{
    if (FCompleteRecno <= 0)
        return true;
    const QString text = Filler->Filling().GetEditContents();
    if (text == FShownText && FUnsaved.empty())
        return true;
    // The text enters FUnsaved before the store is tried, so a failure cannot lose it. If record
    // 41 is still waiting and 42 has changed, the loop tries both and keeps those that fail.
    if (text != FShownText)
        FUnsaved[FCompleteRecno] = text;
    // Every text still waiting goes now, the one shown with them.
    TCompletionStore::TSaveResult failed = TCompletionStore::TSaveResult::Saved;
    for (auto it = FUnsaved.begin(); it != FUnsaved.end();) {
        const TCompletionStore::TSaveResult r = FStore.Save(std::uint16_t(it->first), it->second);
        // A store that cannot be used has nothing to free for a text that holds nothing.
        if (r == TCompletionStore::TSaveResult::Saved
            || (CompletionTextEmpty(it->second) && FStore.State() == TCompletionStore::TState::Unusable)) {
            it = FUnsaved.erase(it);
        } else {
            // Later failures replace earlier ones, so the message is chosen by the last text that
            // failed.
            failed = r;
            ++it;
        }
    }
    // FShownText stays as it was even if the text shown was among those stored. The next call then
    // hands that text to the store again, which writes nothing when it equals the stored one.
    if (failed != TCompletionStore::TSaveResult::Saved) {
        reportFailure(failed);
        return false;
    }
    FShownText = text;
    FFailureShown = false;
    return true;
}

void TLMConvCompleteFrm::reportFailure(TCompletionStore::TSaveResult result)
{
    if (FFailureShown)
        return;
    // Set before the dialog opens, so that a tick arriving meanwhile does not open a second one.
    // Only a SaveCurrent that stores everything clears it.
    FFailureShown = true;
    showError(result == TCompletionStore::TSaveResult::NotOpened ? services::kCannotOpenDatabase : kCompletionNotSaved);
}

// While the shown text fails to save it still differs from FShownText, so each tick tries again,
// without a new message. Texts waiting for other exercises do not start a save here, but go along
// with one.
void TLMConvCompleteFrm::AutoSaveTick()
{
    if (FCompleteRecno > 0 && Filler->Filling().GetEditContents() != FShownText)
        SaveCurrent();
}

void TLMConvCompleteFrm::AbsoluteVisibleChanged()
{
    ui::TFrame::AbsoluteVisibleChanged();
    if (!AbsoluteVisible())
        SaveCurrent();
}

void TLMConvCompleteFrm::docRequestCreateFont(editor::TCharFormatHelper& font) const
{
    font.ftFaceName = QStringLiteral("Segoe UI");
    font.ftHeight = 12;
    font.ftColor = 0x93571D;
}

// Needed after each new request and each change of size, since either can change the document's
// height. A document 130 high gives 154.
void TLMConvCompleteFrm::FrameResize()
{
    docRequest->SetHeight(float(docRequest->DocumentHeight()) + kRequestMargin);
}

void TLMConvCompleteFrm::Resize()
{
    // The base class goes first, so that the request is measured after its own resizing is done.
    ui::TFrame::Resize();
    FrameResize();
}

void TLMConvCompleteFrm::FrameClick()
{
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->KillFocus();
}

} // namespace lumora::lessons
