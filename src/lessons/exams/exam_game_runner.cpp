/*
 * Runs a quiz game on one sheet: it gathers questions from a library or a design file, shows them
 * one at a time and collects right and wrong answers as blocks in a battery. Building fills
 * FQuestions and FTotal, and StartGame must come after it because the score and the first question
 * are taken from them. From there play is a chain of animations in which each end handler starts
 * the next step: question fades in, answers fly in, a tap opens the lid, a block falls, the score
 * is counted, the lid closes, the next question comes. FWaiting lets a tap in just between the
 * last landing and the first tap, and FLidClosing tells the two lid movements apart. Stopping the
 * chain therefore means detaching the handlers as well as stopping the animations.
 */
#include "lessons/exams/exam_game_runner.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/random_source.h"
#include "lessons/exams/exam_design_page.h"
#include "lessons/exams/exam_draw.h"
#include "lessons/exams/exam_runner_parts.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "database/table_component.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

// Entries of the interface pack.
constexpr int kEntryRedo = 231;
constexpr int kEntryBackground = 232;
constexpr int kEntryDeco = 233;
constexpr int kEntryNumber = 234;
constexpr int kEntryBox = 235;
constexpr int kEntryLid = 236;
constexpr int kEntryGreen = 237;
constexpr int kEntryRed = 238;
constexpr int kEntryBlocks = 239;
constexpr int kEntryPaper = 240;
constexpr int kEntryRight = 241;
constexpr int kEntryWrong = 242;
constexpr int kEntrySwitch = 332;
constexpr int kEntrySoundRight = 327;
constexpr int kEntrySoundPop = 328;
constexpr int kEntrySoundWrong = 329;

constexpr float kPictureScale = 2;
// The corners of the nine-patch pictures, in their pixels.
constexpr int kBackgroundInset = 16;
constexpr int kPaperInset = 40;
constexpr base::TAlphaColor kResultColor = 0xFF091B29;
constexpr base::TAlphaColor kRedColor = 0xFFF80101;
constexpr base::TAlphaColor kGreenColor = 0xFF3DC550;
constexpr float kTopHeight = 64;
constexpr float kResultWidth = 170;
constexpr float kBatteryWidth = 90;
constexpr float kBatteryHeight = 330;
constexpr float kBatteryTop = 130;
// Room kept under the battery for lbMark: a gap of 16 and the label's 36 leave 12 to spare.
constexpr float kMarkRoom = 64;
// The glass of the battery picture around its inside.
constexpr float kBatteryWall = 8;
constexpr float kBlockSize = 60;
constexpr float kLidWidth = 98;
constexpr float kLidHeight = 16;
constexpr float kPaperTop = 18;
constexpr float kQuestionInset = 30;
constexpr float kQuestionTop = 40;
constexpr float kMaxQuestionWidth = 600;
constexpr float kNumberSize = 72;

// Detaches the end handler before stopping, so that the stop cannot set off the next step of the
// game. The handler is not put back, so a halted animation no longer drives the chain.
void halt(ui::TFloatAnimation* animation)
{
    animation->OnFinish = nullptr;
    animation->StopAtCurrent();
}

// The animation belongs to the control it moves, and its setter receives the current value at each
// step; callers add start, stop and end handler as needed.
ui::TFloatAnimation* makeAnimation(ui::TControl* owner, float seconds, std::function<void(float)> setter)
{
    auto* animation = new ui::TFloatAnimation(owner);
    animation->SetDuration(seconds);
    animation->Setter = std::move(setter);
    return animation;
}

// The first question of a content text when it holds exactly one the game can play.
std::optional<TQAQuestion> singleQuestion(const QString& content)
{
    // Content with no question, or with several, gives nothing, so a passage with its group of
    // questions stays out of the game.
    std::vector<TQAQuestion> questions = ParseQAContent(content);
    if (questions.size() != 1 || !GameQuestionPlayable(questions.front()))
        return std::nullopt;
    TQAQuestion q = std::move(questions.front());
    // Surplus answers are cut from the end. The correct one survives, because GameQuestionPlayable
    // has already refused a Correct beyond the last box.
    if (q.Answers.size() > kGameAnswerBoxes)
        q.Answers = q.Answers.mid(0, kGameAnswerBoxes);
    return q;
}

} // namespace

// A question needs at least one answer, and its correct answer, numbered from 1, must have a box.
// More answers than boxes are no obstacle, since singleQuestion drops the surplus.
bool GameQuestionPlayable(const TQAQuestion& question)
{
    return !question.Answers.isEmpty() && question.Correct <= kGameAnswerBoxes;
}

TLMQAFunnyFrm::TLMQAFunnyFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(1000, 640);
    // The image objects are created empty before the controls that refer to them; loadPictures
    // fills them at the end of the constructor, and without the pack they stay empty.
    for (base::TDEXImage** image : {&dexNumber, &dexSwitch, &dexBlocks, &dexBox, &dexLid, &dexDeco, &dexRight,
                                    &dexWrong}) {
        *image = new base::TDEXImage(this);
        (*image)->SetScale(kPictureScale);
    }
    soundCorrect = new services::TBassSoundPlayer(this);
    soundWrong = new services::TBassSoundPlayer(this);
    for (auto& pop : PopSounds)
        pop = new services::TBassSoundPlayer(this);

    const base::TCanvasFont font = PageFont(14);
    const base::TCanvasFont big = PageFont(24, false, QStringLiteral("Merriweather"));

    panTop = MakePanel(this, this, TAlignLayout::Top, 0xFFFFFFFF);
    panTop->SetHeight(kTopHeight);
    // The left padding of 102 clears the number picture, which spans 16 to 88, and leaves a gap of
    // 14 before the titles.
    panTop->SetPadding(ui::TBounds(kNumberSize + 30, 6, 12, 6));
    cmdRedo = MakeButton(this, panTop, QStringLiteral("NEW EXAM"), PageFont(14, true), 6, [this] { cmdRedoClick(); });
    cmdRedo->SetAlign(TAlignLayout::Right);
    cmdRedo->SetWidth(150);
    cmdRedo->SetMargins(ui::TBounds(0, 8, 0, 8));
    ui::TLayout* titles = MakeLayout(this, panTop, TAlignLayout::Client);
    lbLevel = MakeLabel(this, titles, PageFont(16), 0x20303A, false);
    lbLevel->SetAlign(TAlignLayout::Top);
    lbLevel->SetHeight(28);
    lbTotal = MakeLabel(this, titles, font, 0x505A60, false);
    lbTotal->SetAlign(TAlignLayout::Client);

    panResult = MakePanel(this, this, TAlignLayout::Right, kResultColor);
    panResult->SetWidth(kResultWidth);
    panResult->SetClipChildren(true);
    lbSound = MakeLabel(this, panResult, font, 0xFFFFFF, false, QStringLiteral("Sound effects:"));
    lbSound->SetBounds(16, 16, kResultWidth - 32, 24);
    swSound = new controls::TDFCheckbox(this);
    swSound->SetParent(panResult);
    swSound->SetBounds(16, 44, 60, 30);
    swSound->SetImages(dexSwitch);
    swSound->SetIsChecked(true);
    swSound->SetCursor(ui::TCursor::HandPoint);

    panBattery = MakeLayout(this, panResult, TAlignLayout::None);
    // This padding keeps the two piles off the glass; batteryRoom subtracts the same wall twice,
    // so both must change together.
    panBattery->SetPadding(ui::TBounds(kBatteryWall, kBatteryWall, kBatteryWall, kBatteryWall));
    picBox = MakePicture(this, panBattery, dexBox);
    picBox->SetAlign(TAlignLayout::Contents);
    picBox->SetStretch(true);
    panRed = MakePanel(this, panBattery, TAlignLayout::Top, kRedColor);
    panGreen = MakePanel(this, panBattery, TAlignLayout::Bottom, kGreenColor);
    // The block pictures of the pack, when there, fill the piles.
    panRed->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (!FRed.isNull())
            canvas.drawImage(panRed->LocalRect(), FRed);
    };
    panGreen->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (!FGreen.isNull())
            canvas.drawImage(panGreen->LocalRect(), FGreen);
    };
    for (base::TAdvPanel* pile : {panRed, panGreen})
        pile->SetVisible(false);

    picBlock = MakePicture(this, panResult, dexBlocks);
    picBlock->SetStretch(true);
    picBlock->SetVisible(false);
    // The setter changes y alone and reads x afresh at each step, so a new horizontal place set by
    // layoutResult is kept during the fall.
    aniBlock = makeAnimation(picBlock, 0.5f, [this](float y) { picBlock->SetPosition(picBlock->Position().x(), y); });
    aniBlock->OnFinish = [this](ui::TObject*) { aniBlockFinish(); };

    picLid = MakePicture(this, panResult, dexLid);
    picLid->SetStretch(true);
    // The lid turns about its top left corner, like a hinge. The same animation opens it from 0 to
    // 90 degrees and, set to inverse, closes it again.
    picLid->SetRotationCenter(QPointF(0, 0));
    aniLid = makeAnimation(picLid, 0.2f, [this](float angle) { picLid->SetRotationAngle(angle); });
    aniLid->SetStartValue(0);
    aniLid->SetStopValue(90);
    aniLid->OnFinish = [this](ui::TObject*) { aniLidFinish(); };

    // Resize tests just this pointer to learn whether the parts exist, so lbMark has to be created
    // after the other controls that layoutResult and UpdateScore touch.
    lbMark = MakeLabel(this, panResult, PageFont(22), 0xFFFFFF, false);
    lbMark->SetTextAlign(controls::TTextAlign::Center);

    ltMain = MakeLayout(this, this, TAlignLayout::Client);
    ltMain->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBackground)
            FBackground->Draw9Patches(canvas, ltMain->LocalRect(), 1, 1);
        else
            canvas.fillRect(ltMain->LocalRect(), QColor(0xE8, 0xEE, 0xF2));
    };
    picDeco = MakePicture(this, ltMain, dexDeco);
    picDeco->SetAlign(TAlignLayout::Contents);
    picDeco->SetCenter(true);
    Container = MakeLayout(this, ltMain, TAlignLayout::Client);
    Container->SetClipChildren(true);
    Container->SetHitTest(true);
    Container->OnResize = [this](ui::TObject*) { ContainerResize(); };
    Container->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        // A paper taller than the view scrolls; a short one stays where it is.
        const float lowest = std::min(kPaperTop, Container->Height() - ltPaper->Height() - kPaperTop);
        // In a view 600 high, a paper of 700 may move between -118 and 18, and a wheel delta of
        // 120 moves it by 30. For a short paper both limits are 18. The minimum taken for the
        // lower limit also keeps the range valid for clamp.
        const float y = std::clamp(float(ltPaper->Position().y()) + float(delta) / 4, lowest, kPaperTop);
        ltPaper->SetPosition(ltPaper->Position().x(), y);
        handled = true;
    };

    ltPaper = MakeLayout(this, Container, TAlignLayout::None);
    ltPaper->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FPaper) {
            FPaper->Draw9Patches(canvas, ltPaper->LocalRect(), 2, 1);
        } else {
            canvas.setPen(QColor(0xC8, 0xC8, 0xC0));
            canvas.setBrush(QColor(0xFF, 0xFE, 0xF8));
            canvas.drawRoundedRect(ltPaper->LocalRect().adjusted(1, 1, -1, -1), 10, 10);
        }
    };
    lbQuestion = MakeLabel(this, ltPaper, big, 0x1A2A3A, true);
    lbQuestion->SetVisible(false);
    aniQuestion = makeAnimation(lbQuestion, 0.5f, [this](float v) { lbQuestion->SetOpacity(v); });
    aniQuestion->SetStartValue(0);
    aniQuestion->SetStopValue(1);
    aniQuestion->OnFinish = [this](ui::TObject*) { aniQuestionFinish(); };
    for (int k = 0; k < kGameAnswerBoxes; ++k) {
        auto* box = new controls::TDFCheckbox(this);
        box->SetParent(ltPaper);
        box->SetFont(big);
        box->SetWordWrap(true);
        box->SetCursor(ui::TCursor::HandPoint);
        box->SetVisible(false);
        box->SetSpacing(10);
        box->OnClick = [this, box](ui::TObject*) { ckAnswer1Click(box); };
        // Each box has its own flight, which changes y and leaves x alone. The bounce comes at the
        // landing because the interpolation is applied to the end of the movement.
        ui::TFloatAnimation* fly =
            makeAnimation(box, 0.5f, [box](float y) { box->SetPosition(box->Position().x(), y); });
        fly->SetInterpolation(ui::TInterpolationType::Bounce);
        fly->SetAnimationType(ui::TAnimationType::Out);
        // One handler serves the whole row: the flights run one after another, so counting the
        // landings is enough to know which box is next.
        fly->OnFinish = [this](ui::TObject*) { aniAnswer1Finish(); };
        AnswerLabels[std::size_t(k)] = box;
        AnswerAnis[std::size_t(k)] = fly;
    }

    ltFinish = MakeLayout(this, Container, TAlignLayout::Center);
    ltFinish->SetSize(560, 200);
    ltFinish->SetVisible(false);
    lbFinishInfo = MakeLabel(this, ltFinish, PageFont(20, false, QStringLiteral("Merriweather")), 0xFFFFFF, true);
    lbFinishInfo->SetAlign(TAlignLayout::Top);
    lbFinishInfo->SetHeight(110);
    lbFinishInfo->SetTextAlign(controls::TTextAlign::Center);
    lbFinishResult = MakeLabel(this, ltFinish, PageFont(34, false, QStringLiteral("Merriweather")), 0xFFFFFF, false);
    lbFinishResult->SetAlign(TAlignLayout::Client);
    lbFinishResult->SetTextAlign(controls::TTextAlign::Center);
    lbFinishResult->SetMColor(0x8AE07C);
    // This fade has no end handler, since the finish sheet is the last step of the chain.
    aniFinish = makeAnimation(ltFinish, 1.0f, [this](float v) { ltFinish->SetOpacity(v); });
    aniFinish->SetStartValue(0);
    aniFinish->SetStopValue(1);

    // The question number sits over the top bar's left end and the paper's corner.
    picNumber = MakePicture(this, this, dexNumber);
    picNumber->SetBounds(16, 8, kNumberSize, kNumberSize);
    picNumber->SetStretch(true);
    lbNumber = MakeLabel(this, picNumber, PageFont(26), 0xFFFFFF, false);
    lbNumber->SetAlign(TAlignLayout::Client);
    lbNumber->SetTextAlign(controls::TTextAlign::Center);

    // The cover lies over the whole runner and takes the mouse while the questions are being
    // gathered; StartGame hides it.
    ltCreating = MakeLayout(this, this, TAlignLayout::Contents);
    ltCreating->SetHitTest(true);
    ltCreating->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBackground)
            FBackground->Draw9Patches(canvas, ltCreating->LocalRect(), 1, 1);
        else
            canvas.fillRect(ltCreating->LocalRect(), QColor(0xE8, 0xEE, 0xF2));
    };
    controls::TFxLabel* creating = MakeLabel(this, ltCreating, PageFont(18), 0x20303A, false, kGameCreating);
    creating->SetAlign(TAlignLayout::Center);
    creating->SetSize(300, 40);
    creating->SetTextAlign(controls::TTextAlign::Center);
    ltCreating->BringToFront();

    for (ui::TControl* c : {static_cast<ui::TControl*>(cmdRedo), static_cast<ui::TControl*>(lbLevel),
                            static_cast<ui::TControl*>(lbTotal)})
        c->SetVisible(false);
    loadPictures();
    // The sizing at the start of the constructor left Resize early, so the battery, lid and mark
    // get their first places here.
    layoutResult();
}

TLMQAFunnyFrm::~TLMQAFunnyFrm()
{
    // An animation step or end after this point must reach nothing of the runner.
    haltAnimations();
}

// Serves both the destructor and cmdRedoClick. It is final for this runner: the handlers are gone,
// so a halted game cannot be resumed.
void TLMQAFunnyFrm::haltAnimations()
{
    for (ui::TFloatAnimation* a : {aniBlock, aniLid, aniQuestion, aniFinish})
        halt(a);
    for (ui::TFloatAnimation* a : AnswerAnis)
        halt(a);
}

void TLMQAFunnyFrm::loadPictures()
{
    // Without the data module or the pack, the method leaves the images, sounds and nine-patches
    // unset, and the paint handlers fall back to plain fills.
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    const std::pair<base::TDEXImage*, int> images[] = {
        {dexNumber, kEntryNumber}, {dexSwitch, kEntrySwitch}, {dexBlocks, kEntryBlocks}, {dexBox, kEntryBox},
        {dexLid, kEntryLid},       {dexDeco, kEntryDeco},     {dexRight, kEntryRight},   {dexWrong, kEntryWrong}};
    for (const auto& [image, entry] : images)
        image->DEXBitmap()->LoadFromResource(pack.get(), entry);
    cmdRedo->Glyph()->LoadFromResource(pack.get(), kEntryRedo);
    cmdRedo->SetGlyphScale(kPictureScale);
    FBackground = RunnerPicture(*pack, kEntryBackground, kBackgroundInset);
    FPaper = RunnerPicture(*pack, kEntryPaper, kPaperInset);
    FGreen = pack->GetBitmap(kEntryGreen);
    FRed = pack->GetBitmap(kEntryRed);
    soundCorrect->LoadFromResource(pack.get(), kEntrySoundRight);
    soundWrong->LoadFromResource(pack.get(), kEntrySoundWrong);
    for (services::TBassSoundPlayer* pop : PopSounds)
        pop->LoadFromResource(pack.get(), kEntrySoundPop);
}

TLessonRandom& TLMQAFunnyFrm::random()
{
    return FRandom ? *FRandom : LessonRandom();
}

// The start and the end of a game both read this clock, so a replaced Now governs the whole
// measured time.
QDateTime TLMQAFunnyFrm::now() const
{
    return Now ? Now() : QDateTime::currentDateTime();
}

// The switch is asked at each sound, so turning it off takes effect with the next one. A set
// PlaySound takes the place of the player, but still obeys the switch.
void TLMQAFunnyFrm::play(services::TBassSoundPlayer* player)
{
    if (!swSound->IsChecked())
        return;
    if (PlaySound)
        PlaySound(player);
    else
        player->Play();
}

// ---------------------------------------------------------------- building the game

void TLMQAFunnyFrm::CreateFromOptions(const TQAOptions& options)
{
    // A source that fails to open still goes on to StartGame with no questions, which leads
    // straight to the finish sheet with 0/0.
    switch (options.style) {
    case qaStandardLibrary:
        // A level the options did not check is no bank: nothing opens.
        lbLevel->SetText(QAStandardLibraryCaption(options.Level));
        BuildRandomExam(QABankPath(options.Level), options.TotalSentences);
        break;
    case qaUserLibrary:
        lbLevel->SetText(QAUserLibraryCaption(options.LibFilename));
        BuildRandomExam(options.LibFilename, options.TotalSentences);
        break;
    case qaDesignFile:
        LoadExamFile(options.QAFilename);
        break;
    case qaServerExam:
        LoadExamFile(QADownloadedDesignPath());
        break;
    default:
        break;
    }
    StartGame();
}

// Fills FQuestions with a random choice of single questions. The old questions and the total are
// cleared before the library is opened, so a failure leaves an empty game and not a stale one.
void TLMQAFunnyFrm::BuildRandomExam(const QString& libraryFile, int requested)
{
    FQAFromFile = false;
    FQuestions.clear();
    FTotal = 0;
    database::TODFObj data;
    if (libraryFile.isEmpty() || !OpenQALibrary(data, libraryFile, true)) {
        services::AppMessageDialog(services::kCannotOpenDatabase, services::TMsgDlgType::mtError, services::mbOK);
        lbTotal->SetText(kGameTotalPrefix + QString::number(0));
        return;
    }
    // Only entries of one question the sheet can show take part; their questions are kept
    // so that the game plays what was counted.
    const int records = int(data.ODF()->Reccount());
    // Records count from 1, so slot 0 stays unused. Unreadable or unplayable records keep 0 and
    // cannot be drawn: with records 2 and 4 playable out of 5, counts is {0, 0, 1, 0, 1, 0} and a
    // request for 10 yields 2 questions.
    std::vector<int> counts(std::size_t(records) + 1, 0);
    std::map<int, TQAQuestion> playable;
    for (int r = 1; r <= records; ++r) {
        const auto entry = ReadQALibraryEntry(&data, std::uint32_t(r));
        if (!entry)
            continue;
        if (auto q = singleQuestion(entry->Content)) {
            counts[std::size_t(r)] = 1;
            playable.emplace(r, std::move(*q));
        }
    }
    // The lookup with at() cannot miss, because a record is drawn only with a count of 1, and that
    // is set together with its entry in playable.
    for (int r : DrawExamRecords(counts, requested, TExamDrawKind::SingleQuestions, random()))
        FQuestions.push_back(playable.at(r));
    // The total is what was really drawn, which may be less than requested; the score and the pile
    // heights are measured against it.
    FTotal = std::int32_t(FQuestions.size());
    lbTotal->SetText(kGameTotalPrefix + QString::number(FTotal));
}

void TLMQAFunnyFrm::LoadExamFile(const QString& fileName)
{
    FQuestions.clear();
    FTotal = 0;
    TQADesignItems items;
    TQADesignHeader header;
    if (fileName.isEmpty() || !ReadExamDesignFile(items, header, fileName)) {
        // The learner hears why the game has nothing to play.
        services::AppMessageDialog(kQANotDesignFile.arg(QFileInfo(fileName).fileName()),
                                   services::TMsgDlgType::mtError, services::mbOK);
        lbTotal->SetText(kGameTotalPrefix + QString::number(0));
        return;
    }
    // The design's order is kept. Items that do not hold exactly one playable question are left
    // out, so the total may be smaller than the number of items in the file.
    for (const auto& item : items)
        if (auto q = singleQuestion(item->FContent))
            FQuestions.push_back(std::move(*q));
    FTotal = std::int32_t(FQuestions.size());
    lbLevel->SetText(QStringLiteral("~B") + header.Title());
    lbTotal->SetText(kGameTotalPrefix + QString::number(FTotal));
    FQAFromFile = true;
}

// ---------------------------------------------------------------- playing

void TLMQAFunnyFrm::StartGame()
{
    ltCreating->SetVisible(false);
    for (ui::TControl* c : {static_cast<ui::TControl*>(cmdRedo), static_cast<ui::TControl*>(lbLevel),
                            static_cast<ui::TControl*>(lbTotal)})
        c->SetVisible(true);
    FCurrentIndex = 0;
    FMark = 0;
    FWrongCount = 0;
    FFinished = false;
    // The marks must be zeroed before this call, which empties both piles and shows the score
    // against the FTotal set while building.
    UpdateScore();
    FStartingTime = now();
    if (FQuestions.empty())
        FinishGame();
    else
        ShowQuestion(0);
}

// The height inside the glass: a battery of 330 leaves 314 for the piles. It never goes below 0.
float TLMQAFunnyFrm::batteryRoom() const
{
    return std::max(0.0f, panBattery->Height() - 2 * kBatteryWall);
}

void TLMQAFunnyFrm::UpdateScore()
{
    lbMark->SetText(QStringLiteral("~B%1/%2").arg(FMark).arg(FTotal));
    const auto pile = [this](base::TAdvPanel* panel, std::int32_t count) {
        // With 3 right out of 10 and a room of 314, the green pile is 94.2 high. Each answered
        // question counts in one pile, so the two together do not outgrow the room. The test of
        // FTotal avoids a division by zero in an empty game.
        const float height = FTotal > 0 ? float(count) / float(FTotal) * batteryRoom() : 0;
        // A pile under one unit is hidden, which covers the count of zero.
        if (height < 1) {
            panel->SetVisible(false);
            return;
        }
        panel->SetHeight(height);
        panel->SetVisible(true);
    };
    pile(panGreen, FMark);
    pile(panRed, FWrongCount);
}

void TLMQAFunnyFrm::hideAnswers()
{
    for (controls::TDFCheckbox* box : AnswerLabels)
        box->SetVisible(false);
}

// FWaiting and the boxes' hit tests change together here; ckAnswer1Click checks the flag as well,
// for a click that reaches it in another way.
void TLMQAFunnyFrm::setAnswersTouchable(bool on)
{
    FWaiting = on;
    for (controls::TDFCheckbox* box : AnswerLabels)
        box->SetHitTest(on);
}

// Lays out the question and parks its answers out of sight, then starts the fade that sets the
// chain going. An index out of range changes nothing.
void TLMQAFunnyFrm::ShowQuestion(int index)
{
    if (index < 0 || index >= int(FQuestions.size()))
        return;
    hideAnswers();
    setAnswersTouchable(false);
    FChosen = nullptr;
    lbNumber->SetText(QStringLiteral("~B%1").arg(index + 1));
    lbNumber->SetVisible(true);
    picNumber->SetVisible(true);
    const TQAQuestion& q = FQuestions[std::size_t(index)];
    FAnswerCount = std::min<int>(int(q.Answers.size()), kGameAnswerBoxes);

    // In a runner 1000 wide the main area has 830; less 100 that is 730, cut to 600, and the paper
    // becomes 660 wide.
    const float w = std::min(ltMain->Width() - 100, kMaxQuestionWidth);
    const float paperWidth = w + 2 * kQuestionInset;
    // The width has to be set before the text is measured, since the wrapped height depends on it;
    // the height follows two lines further down.
    lbQuestion->SetBounds(kQuestionInset, kQuestionTop, std::max(w, 1.0f), lbQuestion->Height());
    lbQuestion->SetText(q.Question);
    lbQuestion->SetHeight(float(lbQuestion->GetTextSize().height()) + 16);
    lbQuestion->SetOpacity(0);
    lbQuestion->SetVisible(true);

    const float answerWidth = std::max(w - 80, 1.0f);
    const float x = float(lbQuestion->Position().x()) + 8;
    float y = float(lbQuestion->Position().y()) + lbQuestion->Height() + 20;
    const float below = ltMain->Height();
    for (int k = 0; k < FAnswerCount; ++k) {
        controls::TDFCheckbox* box = AnswerLabels[std::size_t(k)];
        const QString& answer = q.Answers[k];
        // Correct counts from 1, while k counts from 0. The box gets its right or wrong frames
        // now, so a tap merely has to check it to reveal the result.
        box->SetImages(q.Correct == k + 1 ? dexRight : dexWrong);
        const QSizeF size = box->CalcTextSize(answer, answerWidth);
        ui::TFloatAnimation* fly = AnswerAnis[std::size_t(k)];
        fly->StopAtCurrent();
        // The flight begins a full view height below the final place, where Container clips the
        // box away until it rises.
        fly->SetStartValue(y + below);
        fly->SetStopValue(y);
        box->SetBounds(x, y + below, answerWidth, float(size.height()));
        box->SetText(answer);
        box->SetIsChecked(false);
        // The same 1-based number as Correct, with which ckAnswer1Click compares it.
        box->Tag = k + 1;
        box->SetVisible(true);
        box->SetHitTest(false);
        y += float(size.height()) + 20;
    }
    // The step of 20 after the last answer is already in y, so the paper ends 100 below that
    // answer. If y ends at 220, with the question at 40, the content asks for 300, but a main area
    // 576 high raises this to 476.
    const float paperHeight =
        std::max(y - float(lbQuestion->Position().y()) + 120, ltMain->Height() - 100);
    // Setting the top again also undoes any scrolling done on the previous question.
    ltPaper->SetBounds(std::max((Container->Width() - paperWidth) / 2, 10.0f), kPaperTop, paperWidth, paperHeight);
    aniQuestion->Start();
}

// Starts the first flight; the others follow from aniAnswer1Finish. Without answers the chain
// would stop here.
void TLMQAFunnyFrm::aniQuestionFinish()
{
    FAnswerShowIndex = 0;
    if (FAnswerCount <= 0)
        return;
    AnswerAnis[0]->Start();
    play(PopSounds[0]);
}

void TLMQAFunnyFrm::aniAnswer1Finish()
{
    // With three answers, the first and second landings start boxes 1 and 2, counted from 0, and
    // the third opens the sheet for a tap.
    ++FAnswerShowIndex;
    if (FAnswerShowIndex < FAnswerCount) {
        play(PopSounds[std::size_t(FAnswerShowIndex)]);
        AnswerAnis[std::size_t(FAnswerShowIndex)]->Start();
    } else if (FAnswerShowIndex == FAnswerCount) {
        setAnswersTouchable(true);
    }
}

void TLMQAFunnyFrm::ckAnswer1Click(controls::TDFCheckbox* sender)
{
    // A tap counts once per question, and only once every answer has landed; a box tapped
    // at another time keeps the face it had.
    if (!FWaiting || FFinished || FCurrentIndex >= int(FQuestions.size())) {
        // Before a tap has counted, FChosen is null and the box is unchecked again; afterwards the
        // chosen box stays checked and the others stay clear.
        sender->SetIsChecked(sender == FChosen);
        return;
    }
    setAnswersTouchable(false);
    // The tap has checked the box: it shows the checked face of its right or wrong frames.
    FChosen = sender;
    sender->SetIsChecked(true);
    const bool right = FQuestions[std::size_t(FCurrentIndex)].Correct == int(sender->Tag);
    FLastWrong = !right;
    play(right ? soundCorrect : soundWrong);
    picBlock->SetFrameIndex(right ? 0 : 1);
    // Must be cleared before the lid starts, because aniLidFinish reads it to know that the lid
    // has opened and a block is due.
    FLidClosing = false;
    aniLid->SetInverse(false);
    aniLid->Start();
}

// Called at the end of both movements: after opening it drops the block, after closing it moves on
// to the next question.
void TLMQAFunnyFrm::aniLidFinish()
{
    if (!FLidClosing) {
        aniBlock->SetStartValue(-picBlock->Height());
        aniBlock->SetStopValue(float(panBattery->Position().y()));
        // The block is put above the panel's edge before it is shown; otherwise it would appear
        // for a moment where the last one ended.
        picBlock->SetPosition(picBlock->Position().x(), -picBlock->Height());
        picBlock->SetVisible(true);
        picBlock->BringToFront();
        // Raised after the block, so that the block passes behind the open lid.
        picLid->BringToFront();
        aniBlock->Start();
        return;
    }
    FLidClosing = false;
    NextQuestion();
}

// The answer is counted when the block lands, not at the tap, so the mark and the piles change as
// it reaches the battery.
void TLMQAFunnyFrm::aniBlockFinish()
{
    picBlock->SetVisible(false);
    if (FLastWrong)
        ++FWrongCount;
    else
        ++FMark;
    UpdateScore();
    FLidClosing = true;
    aniLid->SetInverse(true);
    aniLid->Start();
}

void TLMQAFunnyFrm::NextQuestion()
{
    ++FCurrentIndex;
    if (FCurrentIndex < int(FQuestions.size()))
        ShowQuestion(FCurrentIndex);
    else
        FinishGame();
}

void TLMQAFunnyFrm::FinishGame()
{
    FFinished = true;
    setAnswersTouchable(false);
    hideAnswers();
    lbQuestion->SetVisible(false);
    lbNumber->SetVisible(false);
    picNumber->SetVisible(false);
    ltPaper->SetVisible(false);
    // A clock set back during the game would give a negative time, which is taken as 0. The
    // division below drops the remainder: 119 seconds show as 1 minute.
    const qint64 seconds = std::max<qint64>(0, FStartingTime.secsTo(now()));
    lbFinishInfo->SetText(kGameFinishInfo.arg(FTotal).arg(seconds / 60));
    lbFinishResult->SetText(QStringLiteral("~BResult: ~b ~M%1/%2").arg(FMark).arg(FTotal));
    ltFinish->SetOpacity(0);
    ltFinish->SetVisible(true);
    aniFinish->Start();
}

void TLMQAFunnyFrm::cmdRedoClick()
{
    // The runner goes once the host's handler has returned, whoever called.
    ui::TDispatchGuard guard;
    haltAnimations();
    // The handler is copied out of the runner before Free, and nothing of the runner is used after
    // that call.
    const std::function<void()> handler = FOnNewQA;
    Free();
    if (handler)
        handler();
}

// ---------------------------------------------------------------- layout

void TLMQAFunnyFrm::ContainerResize()
{
    // Only x is centred again, with at least 10 at the left; y is kept, so a scrolled paper stays
    // where the learner left it.
    ltPaper->SetPosition(std::max((Container->Width() - ltPaper->Width()) / 2, 10.0f), ltPaper->Position().y());
}

void TLMQAFunnyFrm::layoutResult()
{
    // A low runner gets a shorter battery, so that the mark below it stays in sight.
    const float left = (kResultWidth - kBatteryWidth) / 2;
    // A result panel 576 high would allow 382 and gets the full 330; one of 436 gets 242. The
    // lower limit is the size of one block.
    const float height = std::clamp(panResult->Height() - kBatteryTop - kMarkRoom, kBlockSize, kBatteryHeight);
    panBattery->SetBounds(left, kBatteryTop, kBatteryWidth, height);
    picLid->SetBounds(left - 4, kBatteryTop - kLidHeight, kLidWidth, kLidHeight);
    // This puts the block above the panel even during a fall; the next step of aniBlock brings its
    // y back.
    picBlock->SetBounds((kResultWidth - kBlockSize) / 2, -kBlockSize, kBlockSize, kBlockSize);
    lbMark->SetBounds(0, kBatteryTop + height + 16, kResultWidth, 36);
}

void TLMQAFunnyFrm::Resize()
{
    ui::TFrame::Resize();
    // The battery and its piles follow the height (the frame is sized once before its parts
    // exist).
    if (!lbMark)
        return;
    // The layout comes first, because UpdateScore works out the piles from the new battery height.
    layoutResult();
    UpdateScore();
}

} // namespace lumora::lessons
