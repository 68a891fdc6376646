/*
 * Runs an exam on one page: it builds the question list from a library or a design file, times the
 * exam, shows the passage belonging to the questions in view and scores the result.
 * CreateFromOptions is the way in; it has FQAItems filled with one item per question, in display
 * order, and then calls StartExam. UpdatePassage uses FQAItems to get from the question indexes of
 * the view to a library record or design item, and FPassageIndex remembers which passage is
 * loaded. Timer1 and the DONE button both end in FinishExam, which stops the clock and offers
 * ANSWER. cmdRedoClick releases the runner and hands control to FOnNewQA.
 */
#include "lessons/exams/exam_normal_runner.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/random_source.h"
#include "lessons/common/word_clicks.h"
#include "lessons/exams/exam_draw.h"
#include "lessons/exams/exam_runner_parts.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/image_view.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "exercises/qa_exercise.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

// Interface pictures of the runner (the pack stores them at two pixels a unit).
constexpr int kEntryBackground = 224;
constexpr int kEntryGutter = 225;
constexpr int kEntryPen = 226;
constexpr int kEntryPassage = 227;
constexpr int kEntryClock = 228;
constexpr int kEntryClockHand = 229;
constexpr int kEntryDone = 230;
constexpr int kEntryRedo = 231;
constexpr int kEntryClosePassage = 219;
constexpr int kEntryAnswer = 43;
constexpr int kEntryChecks = 46;
constexpr float kPictureScale = 2;

// The clock's frames: running, lit (the blink), stopped.
constexpr int kClockRunning = 0;
constexpr int kClockLit = 1;
constexpr int kClockStopped = 2;

constexpr float kTopHeight = 56;
constexpr float kButtonsHeight = 52;
constexpr float kPassageTitleHeight = 34;
constexpr float kGutterWidth = 12;
constexpr base::TAlphaColor kTopBorder = 0xFF568199;
constexpr base::TAlphaColor kTitleBar = 0xFF597BA0;
constexpr base::TColor kTextColor = 0x3A2A1A;

// Put in front of the values in the bar above, so the total and the time share one look.
const QString kValueMark = QStringLiteral("~C1A66A4~B");

// The items count questions from 0 and the learner sees them from 1: a passage from 4 to 8 reads
// "5-9".
QString passageNumbers(const TLMQAItem& item)
{
    return QStringLiteral("%1-%2").arg(item.passageFrom + 1).arg(item.passageTo + 1);
}

editor::TDocumentView* makeView(ui::TComponent* owner, ui::TControl* parent)
{
    auto* view = new editor::TDocumentView(owner);
    view->SetParent(parent);
    view->SetAlign(TAlignLayout::Client);
    return view;
}

base::TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, float width,
                             std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, text, PageFont(13, true), 4, std::move(click));
    button->SetSize(width, 36);
    return button;
}

} // namespace

// Turns the fraction of right answers into a number of questions. Rounding instead of cutting
// matters because the fraction is a float: 0.7 is held as slightly less, and times 10 it would be
// cut to 6, while rounding gives 7. A total of 0 gives 0.
int QAExamScore(float done, int total)
{
    // Hints are taken off the right answers, so an exam answered with many hints could score
    // below nothing.
    const double fraction = std::clamp(double(done), 0.0, 1.0);
    return int(std::nearbyint(fraction * total));
}

// Shares the width between questions, passage and right strip. With passages a width of 1000 gives
// the questions 495, and the 505 left are enough to show the passage beside them. Without passages
// the questions stop at 700 and the right strip gets (1000 - 110 - 700) / 2 = 95.
TQANormalLayout QANormalLayout(float width, bool passageExists)
{
    TQANormalLayout l;
    float a = passageExists ? (width - 10) / 2 : width - 110;
    if (a > 700)
        a = 700;
    // Half of a narrow page is too little for the questions, so they take all but 100 of it. With
    // passages this starts below a width of 810: at 700 the half is 345, the questions get 600,
    // and the 100 left make PassageCanShow false.
    if (a < 400)
        a = width - 100;
    // The floor holds even when the page itself is narrower, so the result can exceed the width
    // passed in.
    l.QAWidth = std::max(a, 400.0f);
    l.PassageCanShow = width - l.QAWidth > 300;
    if (passageExists)
        l.RightWidth = kGutterWidth;
    else
        l.RightWidth = l.QAWidth < width - 110 ? (width - 110 - l.QAWidth) / 2 : kGutterWidth;
    return l;
}

// Builds the controls in code, with the cover of ltCreating on top until an exam is ready. The
// pictures come last, because loadImages puts glyphs into buttons that must exist by then.
TLMQANormalFrm::TLMQANormalFrm(ui::TComponent* owner) : TFrame(owner)
{
    Data = std::make_unique<database::TODFObj>();
    // The default way to speak a word; a caller may replace it, or empty it to have no speech,
    // since both users test it first.
    SpeakAt = [](editor::TDocumentView& view, QPointF point) { SpeakWordAt(view, point); };
    const base::TCanvasFont font = PageFont(14, false, QStringLiteral("Arial"));

    // The bar above: the clock, what the exam is and the new-exam button.
    panTop = new base::TAdvPanel(this);
    panTop->SetParent(this);
    panTop->SetAlign(TAlignLayout::Top);
    panTop->SetHeight(kTopHeight);
    base::TPanelFill white;
    panTop->SetFill(white);
    base::TPanelStroke border;
    border.Color = kTopBorder;
    panTop->SetStroke(border);
    panTop->SetSides(base::skBottom);
    dexClock = new base::TDEXImage(this);
    Clock = MakePicture(this, panTop, dexClock);
    Clock->SetBounds(12, 6, 44, 44);
    Clock->SetStretch(true);
    // The hand is a child of the clock and fills it, so turning the hand turns it over the clock's
    // face. It takes no hits of its own.
    ClockHand = new controls::TQRTImageViewControl(Clock);
    ClockHand->SetParent(Clock);
    ClockHand->SetAlign(TAlignLayout::Client);
    ClockHand->SetScaleMode(controls::TQRTImageViewScaleMode::imageViewFitScale);
    ClockHand->SetHitTest(false);
    // Labels start in the upper row. The total and the time are then moved to 26, where their
    // height of 28 ends at 54, inside the bar of 56.
    auto topLabel = [&](float left, float width, const QString& text) {
        controls::TFxLabel* label = MakeLabel(this, panTop, font, kTextColor, false, text);
        label->SetBounds(left, 0, width, 28);
        return label;
    };
    lbLevel = topLabel(68, 520, QStringLiteral("~BLevel"));
    lbTotal = topLabel(68, 260, QStringLiteral("Total"));
    lbTotal->SetPosition(QPointF(68, 26));
    lbTime = topLabel(330, 260, QStringLiteral("Time"));
    lbTime->SetPosition(QPointF(330, 26));
    cmdRedo = makeButton(this, panTop, QStringLiteral("  NEW EXAM"), 130, [this] { cmdRedoClick(); });
    cmdRedo->SetAlign(TAlignLayout::Right);
    cmdRedo->SetMargins(ui::TBounds(0, 10, 12, 10));

    ltRight = MakeLayout(this, this, TAlignLayout::Right);
    ltRight->SetWidth(kGutterWidth);
    // The strip is decorated only when QANormalLayout made it wider than the plain gutter, which
    // happens in exams without passages.
    ltRight->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        if (FGutter && ltRight->Width() > kGutterWidth) {
            const float h = FGutter->Height() / kPictureScale;
            // Tiles the picture downwards. The test of h keeps a picture without height from
            // looping for ever, as y would not grow.
            for (float y = 0; h > 0 && y < r.height(); y += h)
                FGutter->Draw(canvas, QPointF(0, y), kPictureScale, 1);
        }
        // The pen is drawn at twice the scale number, so at half the size of the other pictures:
        // one 200 pixels wide takes 50 units, and the strip must be wider than that.
        if (FPen && ltRight->Width() > FPen->Width() / kPictureScale / 2)
            FPen->Draw(canvas, QPointF(0, 40), kPictureScale * 2, 1);
    };

    ltMain = MakeLayout(this, this, TAlignLayout::Client);
    ltQA = MakeLayout(this, ltMain, TAlignLayout::Right);
    ltQA->SetWidth(400);
    ltRequest = MakeLayout(this, ltQA, TAlignLayout::Top);
    ltRequest->SetHeight(40);
    docRequest = makeView(this, ltRequest);
    docRequest->SetOpacity(0.8f);
    docRequest->SetMargins(ui::TBounds(8, 8, 8, 4));
    docRequest->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        f.ftFaceName = QStringLiteral("Arial");
        f.ftHeight = 14;
    };
    ltButtons = MakeLayout(this, ltQA, TAlignLayout::Bottom);
    ltButtons->SetHeight(kButtonsHeight);
    lbResult = MakeLabel(this, ltButtons, PageFont(18, false, QStringLiteral("Arial")), 0xA4661A, false,
                         QStringLiteral("~BResult: 100/100"));
    lbResult->SetBounds(0, 8, 170, 36);
    lbResult->SetVisible(false);
    // Slides the result in from the left. The start of -170 is the label's own width, so it begins
    // just outside the bar; the setter changes x alone and keeps the row.
    aniResult = new ui::TFloatAnimation(lbResult);
    aniResult->SetStartValue(-170);
    aniResult->SetStopValue(0);
    aniResult->SetDuration(0.2f);
    aniResult->SetInterpolation(ui::TInterpolationType::Bounce);
    aniResult->SetAnimationType(ui::TAnimationType::Out);
    aniResult->Setter = [this](float x) { lbResult->SetPosition(QPointF(x, lbResult->Position().y())); };
    cmdDone = makeButton(this, ltButtons, QStringLiteral("    DONE"), 120, [this] { cmdDoneClick(); });
    cmdAnswer = makeButton(this, ltButtons, QStringLiteral("  ANSWER"), 120, [this] { cmdAnswerClick(); });
    for (base::TDexButton* b : {cmdDone, cmdAnswer}) {
        b->SetAlign(TAlignLayout::Right);
        b->SetMargins(ui::TBounds(0, 8, 12, 8));
    }
    // DONE and ANSWER take turns: StartExam shows the first and FinishExam swaps them.
    cmdAnswer->SetVisible(false);
    dexChecks = new base::TDEXImage(this);
    QAExercises = new exercises::TQAExerciseControl(this);
    QAExercises->SetParent(ltQA);
    QAExercises->SetAlign(TAlignLayout::Client);
    QAExercises->SetFont(PageFont(16, false, QStringLiteral("Merriweather")));
    QAExercises->SetAutoColumns(true);
    QAExercises->SetIndent(89);
    QAExercises->SetNumberWidth(64);

    ltPassage = MakeLayout(this, ltMain, TAlignLayout::Client);
    // Has no alignment, so nothing sizes it by itself: sizePassageContent must run whenever it is
    // shown or ltPassage changes size.
    ltPassageContent = MakeLayout(this, ltPassage, TAlignLayout::None);
    ltPassageContent->SetPosition(QPointF(8, 8));
    ltPassageContent->SetVisible(false);
    ui::TLayout* passageTitle = MakeLayout(this, ltPassageContent, TAlignLayout::Top);
    passageTitle->SetHeight(kPassageTitleHeight);
    lbPassageTitle = MakeLabel(this, passageTitle, PageFont(14, true, QStringLiteral("Arial")), 0xA4661A, false,
                               QStringLiteral("Read this passage to answer sentences"));
    lbPassageTitle->SetAlign(TAlignLayout::Client);
    lbPassageTitle->SetMargins(ui::TBounds(10, 0, 10, 0));
    docPassage = makeView(this, ltPassageContent);
    docPassage->SetMargins(ui::TBounds(10, 4, 10, 10));
    // The passage reads as a sheet of paper on the desk.
    ltPassageContent->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(QColor(0xC9, 0xD5, 0xE0));
        canvas.setBrush(QColor(0xFF, 0xFF, 0xFF, 0xF0));
        canvas.drawRoundedRect(ltPassageContent->LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        canvas.restore();
    };
    // Shown when the passage has no room beside the questions: the strip left for it is then
    // too narrow for a button too, so it sits in the bottom bar beside DONE.
    cmdPassage = makeButton(this, ltButtons, QStringLiteral("99 - 100"), 110, [this] { cmdPassageClick(); });
    cmdPassage->SetAlign(TAlignLayout::Right);
    cmdPassage->SetMargins(ui::TBounds(0, 8, 12, 8));
    cmdPassage->SetVisible(false);
    // A hidden passage is skipped here, because showPassage sizes it again when it turns visible.
    ltPassage->OnResize = [this](ui::TObject*) {
        if (ltPassageContent->Visible())
            sizePassageContent();
    };

    // Laid over the page by hand: cmdPassageClick gives it its bounds, and FrameResize calls that
    // again while it is open.
    ltFullPassage = MakeLayout(this, this, TAlignLayout::None);
    ltFullPassage->SetVisible(false);
    base::TAdvPanel* fullBar = MakePanel(this, ltFullPassage, TAlignLayout::Top, kTitleBar);
    fullBar->SetHeight(40);
    lbFullTitle = MakeLabel(this, fullBar, PageFont(14, true, QStringLiteral("Arial")), 0xFFFFFF, false,
                            QStringLiteral("Passage for sentences 100-100"));
    lbFullTitle->SetAlign(TAlignLayout::Client);
    lbFullTitle->SetMargins(ui::TBounds(12, 0, 0, 0));
    cmdClosePassage = makeButton(this, fullBar, QStringLiteral("×"), 40, [this] { cmdClosePassageClick(); });
    cmdClosePassage->SetAlign(TAlignLayout::Right);
    docFullPassage = makeView(this, ltFullPassage);
    docFullPassage->SetMargins(ui::TBounds(12, 8, 12, 8));
    ltFullPassage->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBackground)
            FBackground->Draw9Patches(canvas, ltFullPassage->LocalRect(), kPictureScale, 1);
    };

    // Both views show the same passage, so they share the font rules and the word handling; a
    // change to one of them belongs in both.
    for (editor::TDocumentView* view : {docPassage, docFullPassage}) {
        view->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
            // Small text is raised to 14 before the substitution, which therefore sees the
            // corrected height and face.
            if (f.ftHeight <= 13)
                f.ftHeight = 14;
            if (f.ftFaceName == QLatin1String("MS Reference Serif"))
                f.ftFaceName = QStringLiteral("Merriweather");
            services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
        };
        // The pointer is captured by copy. A capture by reference would refer to the loop
        // variable, which is gone when the event comes.
        view->OnTextClick = [this, view](ui::TObject*) { docPassageTextClick(*view); };
        view->OnLongPressed = [this, view](ui::TObject*) { docPassageLongPressed(*view); };
        view->OnMouseDown = [this, view](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
            docPassageMouseDown(*view, b, s, x, y);
        };
    }

    // Over the whole runner while the exam is made.
    ltCreating = MakeLayout(this, this, TAlignLayout::Contents);
    ltCreatingInfo = MakeLayout(this, ltCreating, TAlignLayout::Center);
    ltCreatingInfo->SetHeight(60);
    controls::TFxLabel* creating =
        MakeLabel(this, ltCreatingInfo, PageFont(16, false, QStringLiteral("Arial")), kTextColor, false,
                  QStringLiteral("Creating exercises . . ."));
    creating->SetAlign(TAlignLayout::Client);
    creating->SetTextAlign(controls::TTextAlign::Center);
    // The text takes half of what is left after 140: a width of 1000 gives 430.
    ltCreating->OnResize = [this](ui::TObject*) { ltCreatingInfo->SetWidth((ltCreating->Width() - 140) / 2); };
    ltCreating->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBackground)
            FBackground->Draw9Patches(canvas, ltCreating->LocalRect(), kPictureScale, 1);
    };
    ltCreating->SetVisible(true);
    ltCreating->BringToFront();

    // The background begins under the top bar, which paints its own white fill.
    OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBackground)
            FBackground->Draw9Patches(canvas, QRectF(0, kTopHeight, Width(), Height() - kTopHeight),
                                      kPictureScale, 1);
    };

    // Both timers are made stopped. StartExam turns on the first for a timed exam, and the first
    // turns on the second for the blink.
    Timer1 = new ui::TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(kClockInterval);
    Timer1->OnTimer = [this](ui::TObject*) { Timer1Timer(); };
    Timer2 = new ui::TTimer(this);
    Timer2->SetEnabled(false);
    Timer2->SetInterval(kBlinkInterval);
    Timer2->OnTimer = [this](ui::TObject*) { Timer2Timer(); };

    loadImages();
    // Must follow loadImages, since the sheet is empty before it. Without a picture the control is
    // given null instead of an empty sheet.
    QAExercises->SetCheckBitmap(dexChecks->IsEmpty() ? nullptr : dexChecks);
}

// The handler leads to UpdatePassage, which reads FQAItems. Members are destroyed before the base
// class, so a change reported by the model while the controls are being freed would reach a list
// that no longer exists.
TLMQANormalFrm::~TLMQANormalFrm()
{
    QAExercises->QAModel().OnTopChange = nullptr;
}

// Loads the pictures from the resource pack. Without a data module or a pack it returns early and
// the picture pointers stay null, which is why the paint handlers test them before drawing.
void TLMQANormalFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    FBackground = RunnerPicture(*pack, kEntryBackground, 24);
    FGutter = RunnerPicture(*pack, kEntryGutter);
    FPen = RunnerPicture(*pack, kEntryPen);
    const std::pair<base::TDexButton*, int> glyphs[] = {{cmdPassage, kEntryPassage},
                                                        {cmdClosePassage, kEntryClosePassage},
                                                        {cmdDone, kEntryDone},
                                                        {cmdAnswer, kEntryAnswer},
                                                        {cmdRedo, kEntryRedo}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphCount(4);
        button->SetGlyphScale(kPictureScale);
    }
    dexClock->DEXBitmap()->LoadFromResource(pack.get(), kEntryClock);
    dexClock->SetScale(kPictureScale);
    // A sheet with a frame table takes the table's count; one without is cut in three.
    dexClock->SetCount(3);
    Clock->SetFrameIndex(kClockRunning);
    ClockHand->SetFromBitmap(pack->GetBitmap(kEntryClockHand));
    dexChecks->DEXBitmap()->LoadFromResource(pack.get(), kEntryChecks);
    dexChecks->SetScale(kPictureScale);
    dexChecks->SetCount(3);
}

// A generator set from outside makes the draw repeatable; otherwise the shared one is used.
TLessonRandom& TLMQANormalFrm::random()
{
    return FRandom ? *FRandom : LessonRandom();
}

// Read once at the start and again at each tick; the exam uses just the difference between the
// two, so the time zone does not matter.
QDateTime TLMQANormalFrm::now() const
{
    return Now ? Now() : QDateTime::currentDateTimeUtc();
}

// ---------------------------------------------------------------- making the exam

void TLMQANormalFrm::CreateFromOptions(const TQAOptions& options)
{
    // For the libraries the time comes from the options and is set before the draw. A design file
    // carries its own time, which LoadExamFile sets, so options.TimeToDo is not used there.
    switch (options.style) {
    case qaStandardLibrary: {
        // Levels outside the range are pulled in: 0 becomes 1 and 7 becomes 3, so caption and path
        // are asked for the same valid level.
        const int level = std::clamp(int(options.Level), 1, 3);
        lbLevel->SetText(QAStandardLibraryCaption(level));
        SetTime(options.TimeToDo);
        BuildRandomExam(QABankPath(level), options.TotalSentences);
        StartExam();
        break;
    }
    case qaUserLibrary:
        lbLevel->SetText(QAUserLibraryCaption(options.LibFilename));
        SetTime(options.TimeToDo);
        BuildRandomExam(options.LibFilename, options.TotalSentences);
        StartExam();
        break;
    case qaDesignFile:
    case qaServerExam: {
        const QString fileName = options.style == qaServerExam ? QADownloadedDesignPath() : options.QAFilename;
        // Unlike a library, an unreadable design never reaches StartExam: designUnreadable tells
        // the learner and leaves for the options.
        if (LoadExamFile(fileName))
            StartExam();
        else
            designUnreadable(fileName);
        break;
    }
    default:
        break;
    }
}

// Adds one item for each question of an entry, so that an index in FQAItems equals the index of
// the question in the view. Entries of several questions are the passage groups: count 3 with
// first 5 adds three items that each carry 5 to 7, shown as "6-8". recIndex must be 1 or more,
// because showPassage takes 0 as no passage.
void TLMQANormalFrm::addItems(int recIndex, int reqIndex, int count, int first)
{
    for (int k = 0; k < count; ++k) {
        TLMQAItem item;
        item.recIndex = recIndex;
        item.reqIndex = reqIndex;
        item.hasPassage = count > 1;
        if (item.hasPassage) {
            item.passageFrom = first;
            item.passageTo = first + count - 1;
        }
        FQAItems.push_back(item);
    }
}

// Draws an exam from a library: it reads all entries, lets DrawExamRecords choose among them by
// their question counts, and joins the chosen contents into one text for the exercise control. The
// library is open just for the reading; showPassage opens it again when a passage is needed.
bool TLMQANormalFrm::BuildRandomExam(const QString& libraryPath, int requested)
{
    FQAItems.clear();
    FQAFromFile = false;
    FPassageExists = false;
    FLibraryPath = libraryPath;
    if (!OpenQALibrary(*Data, libraryPath, true)) {
        services::AppMessageDialog(services::kCannotOpenDatabase, services::TMsgDlgType::mtError, services::mbOK);
        arrange();
        return false;
    }
    // The counts are those of the contents, so the items match the questions shown.
    const std::uint32_t records = Data->ODF()->Reccount();
    // Both lists are indexed by record number, which starts at 1; slot 0 stays empty with a count
    // of 0. A record that cannot be read also keeps the count 0.
    std::vector<int> counts(std::size_t(records) + 1, 0);
    std::vector<std::optional<TQALibraryEntry>> entries(std::size_t(records) + 1);
    for (std::uint32_t r = 1; r <= records; ++r) {
        entries[r] = ReadQALibraryEntry(Data.get(), r);
        if (entries[r])
            counts[r] = entries[r]->QACount;
    }
    QString content;
    int n = 0;
    for (const int r : DrawExamRecords(counts, requested, TExamDrawKind::WholeEntries, random())) {
        // Needs the draw to return only records that were read, since the entry is used without a
        // test.
        const TQALibraryEntry& entry = *entries[std::size_t(r)];
        if (!entry.Passage.isEmpty())
            FPassageExists = true;
        // The line break keeps the last line of one entry from running into the first line of the
        // next.
        content += entry.Content + QStringLiteral("\r\n");
        // n must still be the index of the entry's first question here, so it grows afterwards.
        // After an entry of 1 question, an entry of 4 gets first = 1 and its passage reads "2-5".
        addItems(r, int(QARequestRecord(Data.get(), std::uint32_t(r))), entry.QACount, n);
        n += entry.QACount;
    }
    QAExercises->SetDataText(content);
    // One request stands above the whole exam: that of the first question's record. It has to be
    // read before the library is closed below.
    if (!FQAItems.empty())
        editor::LoadDocumentFromBuffer(ReadQARequest(Data.get(), std::uint32_t(FQAItems.front().recIndex)),
                                       docRequest);
    else
        docRequest->Clear();
    Data->SetActive(false);
    FTotal = n;
    // Forgets the passage of an earlier exam; otherwise an equal record number would count as
    // already loaded.
    FPassageIndex = 0;
    QAExercises->QAModel().OnTopChange = nullptr;
    // The view's scrolling is followed only when there is a passage to change.
    if (FPassageExists)
        QAExercises->QAModel().OnTopChange = [this](exercises::TQAExerciseModel*) { QAExercisesTopChange(); };
    // Comes after the text, the items and the request are in place, as it picks the first passage
    // and measures the request.
    arrange();
    lbTotal->SetText(QStringLiteral("Total of sentences: ") + kValueMark + QString::number(n));
    ltCreating->SetVisible(false);
    return true;
}

// Fills the same state as BuildRandomExam, but from a design file, taken whole and in its own
// order. On failure the item lists have been cleared, the function returns false, and the caller
// must not start the exam.
bool TLMQANormalFrm::LoadExamFile(const QString& fileName)
{
    QAFileItems.clear();
    FQAItems.clear();
    TQADesignHeader header;
    if (!ReadExamDesignFile(QAFileItems, header, fileName))
        return false;
    if (!header.qatRequest.isEmpty())
        editor::LoadDocumentFromBuffer(header.qatRequest, docRequest);
    else
        docRequest->Clear();
    FTotal = 0;
    FPassageExists = false;
    QString content;
    for (std::size_t i = 0; i < QAFileItems.size(); ++i) {
        const TQADesignItem& item = *QAFileItems[i];
        if (item.HasPassage())
            FPassageExists = true;
        content += item.FContent + QStringLiteral("\r\n");
        // The position is stored plus one to keep 0 free for no passage; showPassage takes the one
        // off again. QAFileItems must stay unchanged during the exam, since passages are read from
        // it later.
        addItems(int(i) + 1, 0, item.FQACount, FTotal);
        FTotal += item.FQACount;
    }
    FQAFromFile = true;
    FPassageIndex = 0;
    QAExercises->SetDataText(content);
    QAExercises->QAModel().OnTopChange = nullptr;
    if (FPassageExists)
        QAExercises->QAModel().OnTopChange = [this](exercises::TQAExerciseModel*) { QAExercisesTopChange(); };
    arrange();
    lbLevel->SetText(QStringLiteral("~B") + header.Title());
    FDoingTime = header.qatTime;
    FRemainTime = header.qatTime;
    // Has the last word on FDoingTime: a negative time in the header becomes 0, which means no
    // limit.
    SetTime(header.qatTime);
    lbTotal->SetText(QStringLiteral("Total of sentences: ") + kValueMark + QString::number(FTotal));
    return true;
}

void TLMQANormalFrm::designUnreadable(const QString& fileName)
{
    // The message names the file without its folder.
    services::AppMessageDialog(kQANotDesignFile.arg(QFileInfo(fileName).fileName()), services::TMsgDlgType::mtError,
                               services::mbOK);
    // Nothing to do in an exam that is not there: back to the options.
    cmdRedoClick();
}

// ---------------------------------------------------------------- the clock

void TLMQANormalFrm::SetTime(int minutes)
{
    // Zero or less means an exam without a limit: the time and the hand are hidden and the clock
    // shows its stopped frame.
    FDoingTime = std::max(0, minutes);
    const bool timed = FDoingTime != 0;
    if (timed)
        lbTime->SetText(QStringLiteral("Time to do: ") + kValueMark + QString::number(FDoingTime) +
                        QStringLiteral(" minutes"));
    lbTime->SetVisible(timed);
    Clock->SetFrameIndex(timed ? kClockRunning : kClockStopped);
    ClockHand->SetVisible(timed);
    ClockHand->SetRotationAngle(0);
}

void TLMQANormalFrm::StartExam()
{
    // Starts the clock and puts the buttons in their first state. It must follow the loading and
    // SetTime, because FTotal and FDoingTime decide whether the timer runs.
    ltCreating->SetVisible(false);
    cmdDone->SetVisible(true);
    cmdAnswer->SetVisible(false);
    Timer2->SetEnabled(false);
    StartTime = now();
    // Marks an exam not scored yet, as 0 is a possible score.
    FScore = -1;
    // An exam without questions (a library that did not open, an empty design) has nothing
    // to time.
    if (FDoingTime != 0 && FTotal > 0) {
        FRemainTime = FDoingTime;
        Timer1->SetEnabled(true);
        lbTime->SetVisible(true);
    } else {
        Timer1->SetEnabled(false);
    }
    lbLevel->SetVisible(true);
    lbTotal->SetVisible(true);
}

void TLMQANormalFrm::Timer1Timer()
{
    if (FDoingTime == 0)
        return;
    // Whole minutes passed, cut down. With 45 minutes to do and 12 minutes 40 seconds gone, 760 /
    // 60 gives 12, so 33 remain and the hand stands at 360 - 33 / 45 * 360 = 96 degrees.
    const qint64 elapsed = StartTime.secsTo(now()) / 60;
    // In the first minute FRemainTime keeps the full time set by StartExam. A system clock set
    // back before the start gives a negative value, and the last remaining time is kept.
    if (elapsed > 0) {
        FRemainTime = int(std::max<qint64>(0, FDoingTime - elapsed));
        if (QAExercises->Doing())
            ClockHand->SetRotationAngle(360 - float(FRemainTime) / float(FDoingTime) * 360);
    }
    // A tick may come late (a machine asleep): the minutes are counted, not the ticks, and
    // every tick at five minutes or fewer keeps the clock blinking.
    if (FRemainTime <= 0) {
        FinishExam();
        return;
    }
    if (FRemainTime <= kBlinkMinutes && !Timer2->Enabled())
        Timer2->SetEnabled(true);
}

void TLMQANormalFrm::Timer2Timer()
{
    // Swaps the running and the lit frame; FinishExam disables this timer so that the stopped
    // frame stays.
    Clock->SetFrameIndex(Clock->FrameIndex() == kClockRunning ? kClockLit : kClockRunning);
}

// ---------------------------------------------------------------- finishing

void TLMQANormalFrm::FinishExam()
{
    // The clock is stopped in every case, but the score is taken only while the exercise is being
    // done, so a later call leaves the result as it is.
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    Clock->SetFrameIndex(kClockStopped);
    ClockHand->SetVisible(false);
    if (!QAExercises->Doing())
        return;
    // Done gives a fraction of the whole: 0.85 of 20 questions shows as 17/20.
    FScore = QAExamScore(QAExercises->Done(), FTotal);
    lbResult->SetText(QStringLiteral("~BResult: %1/%2").arg(FScore).arg(FTotal));
    lbResult->SetVisible(true);
    aniResult->Start();
    cmdDone->SetVisible(false);
    cmdAnswer->SetVisible(true);
}

void TLMQANormalFrm::cmdDoneClick()
{
    FinishExam();
}

void TLMQANormalFrm::cmdAnswerClick()
{
    QAExercises->Answer();
    // Hidden after use, so the answers are asked for once.
    cmdAnswer->SetVisible(false);
}

void TLMQANormalFrm::cmdRedoClick()
{
    // FReleasing lets one click through; further clicks before the runner is gone would otherwise
    // release it and raise the event again. Without a handler there is no page to go to, so the
    // runner stays.
    if (!FOnNewQA || FReleasing)
        return;
    FReleasing = true;
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    // The handler may show the options page over this runner; the runner goes once the
    // event has run.
    const std::function<void()> newQA = FOnNewQA;
    Release();
    newQA();
}

// ---------------------------------------------------------------- layout and passages

void TLMQANormalFrm::Resize()
{
    // The base class goes first, so that the layout below works from the new size.
    TFrame::Resize();
    FrameResize();
}

void TLMQANormalFrm::FrameResize()
{
    arrange();
    // The open full passage has no alignment; showing it again gives it the new bounds.
    if (ltFullPassage->Visible())
        cmdPassageClick();
}

void TLMQANormalFrm::arrange()
{
    // The order counts: UpdatePassage reads FPassageCanShow, and the height of the request depends
    // on how its text wraps in the new width. Of the 20 added, 12 are the view's margins above and
    // below: a document of 100 gets 120.
    const TQANormalLayout l = QANormalLayout(Width(), FPassageExists);
    FPassageCanShow = l.PassageCanShow;
    ltQA->SetWidth(l.QAWidth);
    ltRight->SetWidth(l.RightWidth);
    UpdatePassage();
    ltRequest->SetHeight(float(docRequest->DocumentHeight()) + 20);
}

void TLMQANormalFrm::QAExercisesTopChange()
{
    UpdatePassage();
}

void TLMQANormalFrm::UpdatePassage()
{
    // Both stay -1 when the view names no items, and -1 then counts as no passage.
    int first = -1;
    int last = -1;
    QAExercises->QAModel().GetItemsInView(first, last);
    // The view's indexes are those of the questions shown; an index the items do not hold
    // names no passage.
    auto item = [this](int i) -> const TLMQAItem* {
        if (i < 0 || i >= int(FQAItems.size()) || !FQAItems[std::size_t(i)].hasPassage)
            return nullptr;
        return &FQAItems[std::size_t(i)];
    };
    // The question at the top decides. If it stands alone, the last one in view may bring its
    // passage: with question 1 single and 2-5 a group, a view from 1 to 4 shows the passage of
    // 2-5.
    const TLMQAItem* shown = item(first);
    if (!shown)
        shown = item(last);
    showPassage(shown);
}

// Loads the passage of the item when it differs from the one loaded, then decides where it can be
// seen. A null item means that no passage belongs to the view.
void TLMQANormalFrm::showPassage(const TLMQAItem* item)
{
    const int idx = item ? item->recIndex : 0;
    // Scrolling within one group ends up here again and again; the comparison saves reading the
    // passage and resetting the views each time.
    if (idx != FPassageIndex) {
        FPassageIndex = idx;
        if (idx > 0) {
            if (FQAFromFile) {
                const TQADesignItem& design = *QAFileItems[std::size_t(idx - 1)];
                // Both views are filled together, so opening the full passage needs no loading.
                design.SetPassageToDocument(docPassage);
                design.SetPassageToDocument(docFullPassage);
            } else if (OpenQALibrary(*Data, FLibraryPath, true)) {
                editor::LoadDocumentFromMemo(Data.get(), std::uint32_t(idx), docPassage, kQAPassageField);
                editor::LoadDocumentFromMemo(Data.get(), std::uint32_t(idx), docFullPassage, kQAPassageField);
                Data->SetActive(false);
            }
            lbPassageTitle->SetText(QStringLiteral("Read this passage to answer sentences ") + passageNumbers(*item));
            lbFullTitle->SetText(QStringLiteral("Passage for sentences ") + passageNumbers(*item));
        }
    }
    // Three cases: no passage hides everything, enough room shows it beside the questions, and too
    // little room leaves the button with the question numbers, which opens the full page.
    if (FPassageIndex <= 0) {
        ltPassageContent->SetVisible(false);
        cmdPassage->SetVisible(false);
    } else if (FPassageCanShow) {
        ltPassageContent->SetVisible(true);
        cmdPassage->SetVisible(false);
        sizePassageContent();
    } else {
        ltPassageContent->SetVisible(false);
        if (item)
            cmdPassage->SetText(passageNumbers(*item));
        cmdPassage->SetVisible(true);
    }
}

void TLMQANormalFrm::sizePassageContent()
{
    // The 16 are the 8 units at the left and the same at the right; the height runs to the bottom
    // edge. An area of 500 by 600 gives 484 by 592. A very small area gives 0 instead of a
    // negative size.
    ltPassageContent->SetSize(std::max(0.0f, ltPassage->Width() - 16),
                              std::max(0.0f, ltPassage->Height() - float(ltPassageContent->Position().y())));
}

void TLMQANormalFrm::cmdPassageClick()
{
    // Starts below the top bar, so the clock and the new-exam button stay in sight while the
    // passage is read.
    ltFullPassage->SetBounds(0, panTop->Height(), Width(), std::max(0.0f, Height() - panTop->Height()));
    ltFullPassage->SetVisible(true);
    ltFullPassage->BringToFront();
}

void TLMQANormalFrm::cmdClosePassageClick()
{
    ltFullPassage->SetVisible(false);
}

// ---------------------------------------------------------------- words of the passage

void TLMQANormalFrm::docPassageTextClick(editor::TDocumentView& view)
{
    LookUpWord(LookUpText(view));
}

void TLMQANormalFrm::docPassageLongPressed(editor::TDocumentView& view)
{
    // The long press event brings no position, so the view's last pressed point is used.
    if (SpeakAt)
        SpeakAt(view, view.LastPressedPos());
}

void TLMQANormalFrm::docPassageMouseDown(editor::TDocumentView& view, ui::TMouseButton button,
                                         ui::TShiftState shift, float x, float y)
{
    // Here the point comes with the event itself; presses that IsSpeakPress does not accept are
    // ignored.
    if (IsSpeakPress(button, shift) && SpeakAt)
            SpeakAt(view, QPointF(x, y));
}

} // namespace lumora::lessons
