/*
 * Runs one course as a two-screen state machine. SetPathname reads the course file, then queues
 * the contents screen; a choice there queues the unit player. Both go through FWaitingTask and the
 * Waiting timer, whose handler does the actual building. The level and unit row are loaded when
 * the course opens, updated when a unit is chosen and written back by the destructor.
 */
#include "lessons/listening/listening_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/listening/contents_page.h"
#include "lessons/listening/item_frame.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "platform/core/timer.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace lumora::lessons {

namespace {
constexpr int kWaitingInterval = 100;
}

TLMListeningFrm::TLMListeningFrm(ui::TComponent* owner) : services::TLMChildFrm(owner)
{
    PathAlias1 = new base::TPathAlias(this);
    Waiting = new ui::TTimer(this);
    Waiting->SetEnabled(false);
    Waiting->SetInterval(kWaitingInterval);
    Waiting->OnTimer = [this](ui::TObject* sender) { WaitingTimer(sender); };

    FContent = new TLMLisContentFrm(this);
    FContent->SetParent(this);
    FContent->SetVisible(false);

    // The player's constructor has to create cmdBack, because its handler is attached here, long
    // before showUnit calls SetInfo.
    FUnitControl = new TLMLisInterface(this);
    FUnitControl->SetParent(this);
    FUnitControl->SetAlign(ui::TAlignLayout::Client);
    FUnitControl->SetVisible(false);
    FUnitControl->cmdBack->OnClick = [this](ui::TObject*) { backToContents(); };

    lbLoading = new controls::TFxLabel(this);
    lbLoading->SetParent(this);
    lbLoading->SetAlign(ui::TAlignLayout::Center);
    lbLoading->SetSize(200, 40);
    lbLoading->SetTextAlign(controls::TTextAlign::Center);
    lbLoading->SetVertTextAlign(controls::TTextAlign::Center);
    lbLoading->SetFontColor(0xFFFFFF);
    lbLoading->SetText(QStringLiteral("Loading . . ."));
}

TLMListeningFrm::~TLMListeningFrm()
{
    // Without this check, a frame whose course never opened would write its default level and row
    // under an empty course name.
    if (FOpened) {
        WriteModuleInt(CourseLevelKey(FListeningName), FCurrentLevel);
        WriteModuleInt(CourseUnitKey(FListeningName), FCurrentUnit);
    }
}

bool TLMListeningFrm::SetPathname(const QString& folder)
{
    PathAlias1->SetPath(folder);
    const auto course = ReadListeningCourse(PathAlias1->GetFullPath(QLatin1String(kListeningCourseFile)));
    if (!course)
        return false;
    FListeningName = course->Header.lhName;
    Title = FListeningName;
    FLevels = course->Levels;
    FGUIInfo = course->ItemInfo;
    FGUIContent = course->ContentGUI;
    FFill = FGUIContent.lcColor;
    // A course with no stored values starts at level 1, row 0: levels count from 1, rows from 0.
    FCurrentLevel = ReadModuleInt(CourseLevelKey(FListeningName), 1);
    FCurrentUnit = ReadModuleInt(CourseUnitKey(FListeningName), 0);
    FOpened = true;
    FWaitingTask = TWaitingTask::ShowContents;
    Waiting->SetEnabled(true);
    Repaint();
    return true;
}

void TLMListeningFrm::WaitingTimer(ui::TObject*)
{
    // Stopping the timer first makes it one-shot, and taking the task out before running it leaves
    // the field free for a new one. A call with nothing queued does nothing.
    Waiting->SetEnabled(false);
    const TWaitingTask task = std::exchange(FWaitingTask, TWaitingTask::None);
    if (task == TWaitingTask::ShowContents)
        showContents();
    else if (task == TWaitingTask::ShowUnit)
        showUnit();
}

void TLMListeningFrm::showContents()
{
    FContent->SetSettings(PathAlias1->Path());
    FContent->SetCurrent(FCurrentLevel, FCurrentUnit);
    placeContent();
    FContent->FOnChoosen = [this](ui::TObject*, int level, int row, const QString& file) {
        unitChosen(level, row, file);
    };
    FContentPlaced = true;
    FContent->SetVisible(true);
    lbLoading->SetVisible(false);
    Repaint();
}

void TLMListeningFrm::placeContent()
{
    // The page keeps its own width, so in a frame 1000 wide an 800 wide page starts at x = 100.
    // Style 0 stretches it from the top over the whole height; other styles keep its height and
    // centre it vertically too.
    const float w = FContent->Width();
    if (FGUIContent.lcStyle != 0)
        FContent->SetPosition((Width() - w) / 2, (Height() - FContent->Height()) / 2);
    else
        FContent->SetBounds((Width() - w) / 2, 0, w, Height());
}

void TLMListeningFrm::Resize()
{
    services::TLMChildFrm::Resize();
    // The page keeps its design width and stays centred; a stretching course also takes the
    // frame's height.
    if (FContentPlaced)
        placeContent();
}

// Only records the choice and queues ShowUnit; the player appears on the next timer tick, after
// the label has had a chance to paint.
void TLMListeningFrm::unitChosen(int level, int row, const QString& file)
{
    FContent->SetVisible(false);
    FCurrentLevel = level;
    FCurrentUnit = row;
    FFileToLoad = file;
    lbLoading->SetVisible(true);
    lbLoading->BringToFront();
    FWaitingTask = TWaitingTask::ShowUnit;
    Waiting->SetEnabled(true);
}

void TLMListeningFrm::showUnit()
{
    // SetInfo runs once per frame, on the first opened unit; later units reuse the loaded pictures
    // and layout. The player receives the address of FLevels, not a copy, so that vector must stay
    // in place while the player uses it.
    if (!FPlayerReady) {
        FUnitControl->SetInfo(PathAlias1->Path(), FGUIInfo, &FLevels);
        FPlayerReady = true;
    }
    // A stored level may exceed what the course now has: with 3 levels, 5 becomes 3. The inner max
    // keeps the upper bound at 1 for an empty list, since std::clamp needs low <= high.
    FCurrentLevel = std::clamp(FCurrentLevel, 1, std::max(1, int(FLevels.size())));
    FUnitControl->SetVisible(true);
    lbLoading->SetVisible(false);
}

void TLMListeningFrm::backToContents()
{
    FUnitControl->SetVisible(false);
    FContent->SetVisible(true);
}

// The unit player's frame takes no typing of its own yet; the answer fields of its exercises
// scroll themselves.
bool TLMListeningFrm::KeyboardShown(const QRectF& vkBounds, float& needScrollHeight)
{
    return services::TLMChildFrm::KeyboardShown(vkBounds, needScrollHeight);
}

void TLMListeningFrm::KeyboardHidden()
{
    services::TLMChildFrm::KeyboardHidden();
}

void TLMListeningFrm::Paint(QPainter& canvas)
{
    canvas.fillRect(LocalRect(), QColor::fromRgba(base::ColorToAlpha(FFill)));
}

} // namespace lumora::lessons
