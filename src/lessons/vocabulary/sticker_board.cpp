/*
 * Keeps the paper notes stuck on a board: places them, reads them aloud when the learner is idle,
 * and converts them to and from text. The page supplies words by index through callbacks, while
 * FStickers lists the notes in the order they were stuck and the board owns them as components.
 * One animation flies a single new note, FNewSticker, from its list row to its place, so filling
 * or clearing the board ends that flight first. After notes are added or removed,
 * UpdateStickerButtons brings the buttons, the help line and the idle timer into step.
 */
#include "lessons/vocabulary/sticker_board.h"

#include "base/core/general_types.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "lessons/vocabulary/sticker.h"
#include "lessons/vocabulary/voc_word.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"
#include "services/text_button.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace lumora::lessons {

namespace {

constexpr float kTitleHeight = 24;
constexpr float kBottomHeight = 58;
constexpr float kButtonWidth = 81;
constexpr float kButtonHeight = 44;
constexpr float kStripMargin = 10;
constexpr float kButtonGap = 8;
constexpr float kMinAreaWidth = 200;
// The nine-patch's corners when the picture brings no insets: 16 units at 2 pixels a unit.
constexpr int kBoardInsetPixels = 32;
constexpr float kBoardImageScale = 2;
constexpr int kIdleTicksToRead = 11;
// The count must exceed this value, so idle reading begins with the fourth sticker.
constexpr int kIdleMinStickers = 3;
constexpr base::TColor kButtonFill = 0x2F5A8B;
constexpr base::TColor kHelpColour = 0xFFFFFF;
constexpr base::TColor kPlainBoard = 0x5A8CB4;

int Round(double v) { return base::RoundToInt(v); }

// The board panel: the board picture as a nine-patch over the whole panel.
class TStickerBoardPanel : public ui::TControl {
public:
    explicit TStickerBoardPanel(ui::TComponent* owner) : ui::TControl(owner) { SetHitTest(false); }
    ~TStickerBoardPanel() override { BeforeDestruction(); }

    ui::TWeakRef<base::TDEXImage> Picture;

    void Paint(QPainter& canvas) override
    {
        ui::TControl::Paint(canvas);
        const base::TDEXImage* pic = Picture.Get();
        const base::TDibObject* dib = pic && pic->DEXBitmap() ? pic->DEXBitmap()->DEX() : nullptr;
        if (dib && !dib->IsEmpty()) {
            dib->Draw9Patches(canvas, LocalRect(), kBoardImageScale, AbsoluteOpacity());
            return;
        }
        canvas.save();
        canvas.setOpacity(AbsoluteOpacity());
        canvas.fillRect(LocalRect(), QColor::fromRgba(base::ColorToAlpha(kPlainBoard)));
        canvas.restore();
    }
};

} // namespace

TLMStickerBoard::TLMStickerBoard(ui::TComponent* AOwner, ui::TControl* AParent) : ui::TComponent(AOwner)
{
    auto* panel = new TStickerBoardPanel(this);
    panel->SetName(QStringLiteral("StickerBoard"));
    panel->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
    panel->SetSize(400, 400);
    panel->SetParent(AParent);
    panel->OnDestroy = [this](ui::TObject*) { PanelFreed(); };
    StickerBoard = panel;

    imgTitle = new base::TDexPicture(this);
    imgTitle->SetParent(panel);
    imgTitle->SetHitTest(false);
    imgTitle->SetAlign(ui::TAlignLayout::Top);
    imgTitle->SetHeight(kTitleHeight);
    imgTitle->SetCenter(true);

    layoutBottom = new ui::TLayout(this);
    layoutBottom->SetParent(panel);
    layoutBottom->SetAlign(ui::TAlignLayout::Bottom);
    layoutBottom->SetHeight(kBottomHeight);

    HelpRemove = new controls::TFxLabel(this);
    HelpRemove->SetParent(layoutBottom);
    HelpRemove->SetFontColor(kHelpColour);
    HelpRemove->SetWordWrap(false);
    HelpRemove->SetFont(base::TCanvasFont{QStringLiteral("Segoe UI"), 10, 0});
    // A provisional width, roomy enough to measure the text on one line; the block below narrows
    // the label to the text plus 4.
    HelpRemove->SetSize(1000, kBottomHeight);
    HelpRemove->SetText(kHelpRemoveSticker);
    {
        // The label as wide as its one line of text.
        QRectF box = HelpRemove->LocalRect();
        int right = 0;
        HelpRemove->DibCanvas().DrawFormatText(box, kHelpRemoveSticker, base::TDibFontDrawTextOptions{base::dtoCalculate},
                                               &right);
        HelpRemove->SetWidth(float(right) + 4);
    }
    HelpRemove->SetPosition(kStripMargin, 0);
    HelpRemove->SetVisible(false);

    cmdArrange = services::MakeTextButton(this, layoutBottom, QStringLiteral("ARRANGE"), kButtonWidth, kButtonHeight,
                                          11, kButtonFill);
    cmdArrange->OnClick = [this](ui::TObject*) { ArrangeStickers(); };
    cmdArrange->SetVisible(false);
    cmdTidy = services::MakeTextButton(this, layoutBottom, QStringLiteral("TIDY UP"), kButtonWidth, kButtonHeight, 11,
                                       kButtonFill);
    cmdTidy->OnClick = [this](ui::TObject*) { RemoveAllStickers(); };
    cmdTidy->SetVisible(false);

    timeIdle = new ui::TTimer(this);
    timeIdle->SetEnabled(false);
    timeIdle->SetInterval(1000);
    timeIdle->OnTimer = [this](ui::TObject*) { IdleTick(); };

    showStickerAni = new ui::TFloatAnimation(this);
    showStickerAni->SetStartValue(0.2f);
    showStickerAni->SetStopValue(1.0f);
    showStickerAni->SetDuration(0.2f);
    showStickerAni->Setter = [this](float v) { SetStickPhase(v); };
    showStickerAni->Getter = [this] { return StickPhase(); };
    showStickerAni->OnFinish = [this](ui::TObject*) { FlightFinished(); };

    layoutStickers = new ui::TLayout(this);
    layoutStickers->SetParent(panel);
    layoutStickers->SetAlign(ui::TAlignLayout::Client);
    // Set only now, because LayoutBottomStrip uses the buttons and the help label and AreaResized
    // uses the sticker area, so all of them must exist before the first resize arrives.
    layoutBottom->OnResize = [this](ui::TObject*) { LayoutBottomStrip(); };
    layoutStickers->OnResize = [this](ui::TObject*) { AreaResized(); };
    panel->Realign();
    LayoutBottomStrip();
}

TLMStickerBoard::~TLMStickerBoard()
{
    BeforeDestruction();
    // The panel and the stickers go with the board's components; nothing may call back.
    if (StickerBoard)
        StickerBoard->OnDestroy = nullptr;
    showStickerAni->OnFinish = nullptr;
    showStickerAni->Setter = nullptr;
    showStickerAni->StopAtCurrent();
    timeIdle->SetEnabled(false);
    FNewSticker = nullptr;
    FStickers.clear();
}

void TLMStickerBoard::PanelFreed()
{
    // The page freed the panel's parent first: the stickers go with it.
    showStickerAni->OnFinish = nullptr;
    showStickerAni->StopAtCurrent();
    // The handler was detached only for the stop; the board itself outlives its panel here.
    showStickerAni->OnFinish = [this](ui::TObject*) { FlightFinished(); };
    timeIdle->SetEnabled(false);
    FNewSticker = nullptr;
    FStickers.clear();
    // Null pointers mark the panel as gone; sticking, arranging and resizing test them and return
    // early.
    StickerBoard = layoutStickers = layoutBottom = nullptr;
    HelpRemove = nullptr;
    cmdArrange = cmdTidy = nullptr;
    imgTitle = nullptr;
}

void TLMStickerBoard::SetImages(base::TDEXImage* ABoard, base::TDEXImage* ATitle, base::TDEXImage* APapers)
{
    if (ABoard && ABoard->DEXBitmap()) {
        if (base::TDibObject* dib = ABoard->DEXBitmap()->DEX())
            dib->DefaultCapInsets(kBoardInsetPixels);
    }
    if (auto* panel = static_cast<TStickerBoardPanel*>(StickerBoard)) {
        panel->Picture = ABoard;
        panel->Repaint();
    }
    if (imgTitle)
        imgTitle->SetPicture(ATitle);
    FPapers = APapers;
}

void TLMStickerBoard::SetGestureRecognizer(base::TGestureRecognizer* recognizer)
{
    FGestures = recognizer;
    for (TSticker* s : FStickers)
        s->SetGestureRecognizer(recognizer);
}

// ---------------------------------------------------------------- words

int TLMStickerBoard::Words() const { return WordCount ? std::max(0, WordCount()) : 0; }

TLMVocWord* TLMStickerBoard::Word(int index) const
{
    if (index < 0 || index >= Words() || !WordAt)
        return nullptr;
    return WordAt(index);
}

// ---------------------------------------------------------------- sticking

TSticker* TLMStickerBoard::NewSticker()
{
    // The board owns the note at once, but it is not in FStickers yet: the caller adds it there or
    // deletes it.
    auto* sticker = new TSticker(this);
    sticker->Random = Random;
    sticker->SetGestureRecognizer(FGestures.Get());
    sticker->SetParent(layoutStickers);
    sticker->OnStickTap = [this, sticker](ui::TObject*) { StickerTapped(sticker); };
    sticker->OnSpeak = [this, sticker](ui::TObject*) { StickerSpeak(sticker); };
    sticker->OnRemove = [this, sticker](ui::TObject*) { StickerRemoved(sticker); };
    return sticker;
}

void TLMStickerBoard::StickSelectedWord(int index)
{
    if (StickerCount() >= kMaxStickers) {
        services::AppMessageDialog(kTooManyStickers, services::TMsgDlgType::mtWarning, services::mbOK);
        return;
    }
    StickWordOnBoard(index, true);
}

// With animated false the note gets no place and the buttons are not updated; the caller does both
// afterwards, as StickAllWords does through ArrangeStickers and UpdateStickerButtons.
void TLMStickerBoard::StickWordOnBoard(int index, bool animated)
{
    TLMVocWord* word = Word(index);
    // FindStickerOfWord also raises the note it finds, so sticking a word twice shows its existing
    // note.
    if (!word || !layoutStickers || FindStickerOfWord(index))
        return;
    // Start, end and flying note are single fields, so only one flight can run; a request during
    // it is dropped, not queued.
    if (StickerCount() >= kMaxStickers || showStickerAni->Running())
        return;
    StopIdleTimer();
    // Without the callback the flight starts at the middle of the area's left edge.
    const QPointF rowCentre = RowCentreAbsolute ? RowCentreAbsolute(index)
                                                : layoutStickers->LocalToAbsolute(QPointF(0, layoutStickers->Height() / 2));
    FStickerStartPos = layoutStickers->AbsoluteToLocal(rowCentre);

    TSticker* sticker = NewSticker();
    sticker->SetParams(word, FPapers);
    FStickers.push_back(sticker);

    // The range comes from the whole panel, so a note can still cross the smaller area's edge. A
    // panel 400 high leaves 318 (400 - 24 - 58): a draw of 245 for a note 80 high would end at
    // 325, and the note is moved up to 238. SetParams has to come first, as it gives the note its
    // size.
    double x = Random->Random(Round(StickerBoard->Width()) - 150);
    double y = Random->Random(Round(StickerBoard->Height()) - 150);
    if (x + sticker->Width() > layoutStickers->Width())
        x = layoutStickers->Width() - sticker->Width();
    if (y + sticker->Height() > layoutStickers->Height())
        y = layoutStickers->Height() - sticker->Height();
    FStickerEndPos = QPointF(x, y);

    if (!animated)
        return;
    UpdateStickerButtons();
    // Set before Start, since SetStickPhase ignores steps without a flying note.
    FNewSticker = sticker;
    showStickerAni->Start();
}

float TLMStickerBoard::StickPhase() const { return FNewSticker ? FNewSticker->RatioScale() : 1.0f; }

void TLMStickerBoard::SetStickPhase(float v)
{
    if (!FNewSticker)
        return;
    // The value v is the scale, running from 0.2 to 1, so the path uses the animation's own
    // progress instead. At progress 0.5 from (0, 150) to (200, 50) the note is at (100, 100).
    const double t = showStickerAni->NormalizedValue();
    FNewSticker->SetPosition(FStickerStartPos + (FStickerEndPos - FStickerStartPos) * t);
    FNewSticker->SetRatioScale(v);
}

void TLMStickerBoard::FlightFinished()
{
    if (FNewSticker) {
        // Places the note exactly on its target, whatever the last step left.
        FNewSticker->SetPosition(FStickerEndPos);
        FNewSticker->SetRatioScale(1);
    }
    FNewSticker = nullptr;
    UpdateIdleTimer();
}

void TLMStickerBoard::EndFlight()
{
    // The flight's last step lands the sticker and forgets it.
    showStickerAni->Stop();
    FNewSticker = nullptr;
}

void TLMStickerBoard::StickAllWords()
{
    // StickWordOnBoard refuses words while a flight is running.
    EndFlight();
    const int n = Words();
    bool left = false;
    for (int i = 0; i < n; ++i) {
        TLMVocWord* word = Word(i);
        if (!word)
            continue;
        // Tested before the limit, so that left is set only when a word really lacks a note: a
        // full board on which all words are stuck shows no message.
        if (std::any_of(FStickers.begin(), FStickers.end(), [word](TSticker* s) { return s->IsThisWord(word); }))
            continue;
        if (StickerCount() >= kMaxStickers) {
            left = true;
            break;
        }
        StickWordOnBoard(i, false);
    }
    ArrangeStickers();
    UpdateStickerButtons();
    if (left)
        services::AppMessageDialog(kOnlyFirstStickers, services::TMsgDlgType::mtInformation, services::mbOK);
}

// ---------------------------------------------------------------- placing

void TLMStickerBoard::ArrangeStickers()
{
    if (!layoutStickers)
        return;
    const double ax = layoutStickers->Position().x(), ay = layoutStickers->Position().y();
    const double aw = layoutStickers->Width(), ah = layoutStickers->Height();
    double x = ax, y = ay;
    bool overflow = false;
    for (TSticker* s : FStickers) {
        const double w = s->Width(), h = s->Height();
        // Notes fill rows from left to right. In an area 400 wide starting at 0, notes 100 wide
        // stand at 0, 100, 200 and 300; the fifth would end at 500, so it opens a row 135 lower at
        // x = 4.
        if (x + w > aw) {
            x = ax + 4;
            y += 135;
        }
        if (!overflow && y + h > ah)
            overflow = true;
        // The flag is not cleared again: from the first note that does not fit in height, this and
        // all later notes are scattered at random over the area, on top of the finished rows.
        if (overflow) {
            const QPointF p(ax + Random->Random(Round(aw) - 100), ay + Random->Random(Round(ah) - 100));
            s->SetPosition(ClampStickerPosition(s, p));
        } else {
            s->SetPosition(float(x), float(y));
        }
        x += w;
    }
}

QPointF TLMStickerBoard::ClampStickerPosition(TSticker* sticker, QPointF p)
{
    if (!sticker || !layoutStickers)
        return p;
    const double ax = layoutStickers->Position().x(), ay = layoutStickers->Position().y();
    const double aw = layoutStickers->Width(), ah = layoutStickers->Height();
    const double w = sticker->Width(), h = sticker->Height();
    // With the area's left at 0, its width 400 and a note 100 wide, x = 2 becomes 4 and x = 330
    // becomes 295. The right-hand test reads the original p and has the last word, so a note wider
    // than the area sticks out on the left.
    double x = std::max(p.x(), ax + 4);
    if (p.x() + w > aw - 5)
        x = aw - 5 - w;
    double y = std::max(p.y(), ay + 20);
    if (p.y() + h > ah - 40)
        y = ah - h;
    return QPointF(x, y);
}

void TLMStickerBoard::KeepStickersInside()
{
    if (!layoutStickers || !StickerBoard)
        return;
    const double aw = layoutStickers->Width(), ah = layoutStickers->Height();
    const int bw = Round(StickerBoard->Width()) - 150, bh = Round(StickerBoard->Height()) - 150;
    for (TSticker* s : FStickers) {
        double x = s->Position().x(), y = s->Position().y();
        const double w = s->Width(), h = s->Height();
        // A note past the edge gets a new random place instead of being pushed back, so a
        // shrinking board spreads its notes rather than lining them up along the border.
        if (x + w > aw)
            x = Random->Random(bw);
        if (y + h > ah)
            y = Random->Random(bh);
        if (x < 0)
            x = Random->Random(bw);
        if (y < 0)
            y = Random->Random(bh);
        // The random range ignores the note's size, so the new place may cross the edge again;
        // this last step settles it.
        if (x + w > aw)
            x = aw - w;
        if (y + h > ah)
            y = ah - h;
        s->SetPosition(float(x), float(y));
    }
}

// Moves a note back from the right and lower edges only, without a random draw; one that fits
// stays where it is.
void TLMStickerBoard::KeepStickerInside(TSticker* sticker)
{
    if (!sticker || !layoutStickers)
        return;
    double x = sticker->Position().x(), y = sticker->Position().y();
    if (x + sticker->Width() > layoutStickers->Width())
        x = layoutStickers->Width() - sticker->Width();
    if (y + sticker->Height() > layoutStickers->Height())
        y = layoutStickers->Height() - sticker->Height();
    sticker->SetPosition(float(x), float(y));
}

void TLMStickerBoard::AreaResized()
{
    if (!layoutStickers || !StickerBoard)
        return;
    // Too narrow an area hides the whole board and leaves the notes where they are; they are
    // brought inside once it is wide enough again.
    if (layoutStickers->Width() < kMinAreaWidth) {
        StickerBoard->SetVisible(false);
    } else {
        StickerBoard->SetVisible(true);
        KeepStickersInside();
    }
    UpdateHelpRemove();
}

void TLMStickerBoard::LayoutBottomStrip()
{
    if (!layoutBottom)
        return;
    const float w = layoutBottom->Width();
    const float top = (kBottomHeight - kButtonHeight) / 2;
    // Both buttons hang on the right edge: in a strip 400 wide this one stands at 309 and its
    // neighbour at 220, both 7 from the top.
    cmdTidy->SetPosition(w - kStripMargin - kButtonWidth, top);
    cmdArrange->SetPosition(w - kStripMargin - 2 * kButtonWidth - kButtonGap, top);
    HelpRemove->SetPosition(kStripMargin, 0);
    UpdateHelpRemove();
}

void TLMStickerBoard::UpdateHelpRemove()
{
    if (!layoutBottom)
        return;
    const float needed = HelpRemove->Width() + cmdTidy->Width() + cmdArrange->Width() + 20;
    HelpRemove->SetVisible(!FStickers.empty() && layoutBottom->Width() > needed);
}

// ---------------------------------------------------------------- removing

void TLMStickerBoard::FreeSticker(TSticker* sticker)
{
    // The animation writes to the flying note, so the flight has to end before the note goes.
    if (sticker == FNewSticker)
        EndFlight();
    // Freeing may be delayed, and until then the weak reference would still find the note, so it
    // is cleared by hand.
    if (FLastWordRead.Get() == sticker)
        FLastWordRead = nullptr;
    FStickers.erase(std::remove(FStickers.begin(), FStickers.end(), sticker), FStickers.end());
    // Inside the sticker's own click the freeing waits until the click returned.
    sticker->SetVisible(false);
    sticker->Free();
}

void TLMStickerBoard::RemoveAllStickers()
{
    EndFlight();
    // A copy, because FreeSticker erases from FStickers while the loop runs.
    const std::vector<TSticker*> all = FStickers;
    for (TSticker* s : all)
        FreeSticker(s);
    if (layoutStickers)
        layoutStickers->Repaint();
    UpdateStickerButtons();
}

bool TLMStickerBoard::FindStickerOfWord(int index)
{
    TLMVocWord* word = Word(index);
    for (TSticker* s : FStickers)
        if (s->IsThisWord(word)) {
            s->BringToFront();
            s->Repaint();
            return true;
        }
    return false;
}

// Call this while the index still leads to the word, before the page drops it from its list;
// afterwards the note could not be found and would keep pointing to the word.
void TLMStickerBoard::RemoveStickerOfWord(int index)
{
    TLMVocWord* word = Word(index);
    for (TSticker* s : FStickers)
        if (s->IsThisWord(word)) {
            // The erase invalidates the loop's iterators, so the method must return without
            // another round.
            FreeSticker(s);
            UpdateStickerButtons();
            return;
        }
}

void TLMStickerBoard::UpdateStickerOfWord(int index)
{
    TLMVocWord* word = Word(index);
    // The match is by object, so the note is found even though the word's texts have just been
    // edited.
    for (TSticker* s : FStickers)
        if (s->IsThisWord(word)) {
            s->UpdateSticker(FPapers);
            return;
        }
}

void TLMStickerBoard::StickerRemoved(TSticker* sticker)
{
    // A note whose freeing is still pending has already left the list, so a second removal request
    // for it is ignored.
    if (std::find(FStickers.begin(), FStickers.end(), sticker) == FStickers.end())
        return;
    FreeSticker(sticker);
    UpdateStickerButtons();
}

// ---------------------------------------------------------------- idle reading

void TLMStickerBoard::UpdateStickerButtons()
{
    const bool any = !FStickers.empty();
    if (cmdArrange)
        cmdArrange->SetVisible(any);
    if (cmdTidy)
        cmdTidy->SetVisible(any);
    UpdateHelpRemove();
    ResetIdleCount();
    UpdateIdleTimer();
    FLastWordRead = nullptr;
}

void TLMStickerBoard::UpdateIdleTimer()
{
    // Leaves the idle count alone: a timer switched on again goes on from the old count unless
    // ResetIdleCount was called as well.
    timeIdle->SetEnabled(StickerCount() > kIdleMinStickers && InInputMode() && AutoReading());
}

void TLMStickerBoard::StopIdleTimer() { timeIdle->SetEnabled(false); }

void TLMStickerBoard::ResetIdleCount() { timeIdle->Tag = 0; }

int TLMStickerBoard::IdleCount() const { return int(timeIdle->Tag); }

void TLMStickerBoard::IdleTick()
{
    if (!AutoReading())
        return;
    // The count lives in the timer's Tag and stands still while automatic reading is off; the
    // eleventh counted tick reads a note.
    ++timeIdle->Tag;
    if (timeIdle->Tag >= kIdleTicksToRead)
        AutoReadSticker();
}

void TLMStickerBoard::AutoReadSticker()
{
    ResetIdleCount();
    // The timer stays off while the note grows and speaks. After the early return below it also
    // stays off until UpdateIdleTimer is called.
    StopIdleTimer();
    if (FStickers.empty() || !InInputMode())
        return;
    std::vector<TSticker*> others;
    // Leaves out the note read last, so that no note is read twice in a row while there is
    // another.
    for (TSticker* s : FStickers)
        if (s != FLastWordRead.Get())
            others.push_back(s);
    if (others.empty())
        others = FStickers; // the only sticker is the one read last
    TSticker* sticker = others[std::size_t(Random->Random(int(others.size())))];
    FLastWordRead = sticker;
    KeepStickerInside(sticker);
    sticker->AnimateScale();
}

void TLMStickerBoard::StickerSpeak(TSticker* sticker)
{
    if (Speaker)
        Speaker->Stop();
    // With a sound started, the timer is left stopped here; a note that cannot speak restarts it
    // at once, so idle reading goes on.
    if (!sticker->Speak(Speaker))
        UpdateIdleTimer();
}

void TLMStickerBoard::StickerTapped(TSticker* sticker)
{
    if (Speaker && Speaker->Playing())
        return;
    sticker->Speak(Speaker);
    // A tap counts as activity: the idle wait starts again, and the next automatic reading prefers
    // another note.
    ResetIdleCount();
    FLastWordRead = sticker;
}

// ---------------------------------------------------------------- board text

QString TLMStickerBoard::BoardText() const
{
    QStringList lines;
    for (const TSticker* s : FStickers)
        lines << s->ToString();
    return lines.join(QLatin1String("\r\n"));
}

void TLMStickerBoard::RestoreStickers(const QString& text)
{
    // Adds to the notes already on the board instead of replacing them; an empty text only
    // refreshes the buttons and the timer.
    if (!text.isEmpty() && layoutStickers) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString& line : text.split(lineBreak, Qt::SkipEmptyParts)) {
            if (StickerCount() >= kMaxStickers)
                break;
            // Only words without a sticker are candidates, so that a word filed twice
            // gets both of its stickers back.
            std::vector<TLMVocWord*> words;
            // Rebuilt for each line, because every note restored takes its word out of the
            // candidates.
            for (int i = 0; i < Words(); ++i) {
                TLMVocWord* w = Word(i);
                if (w && std::none_of(FStickers.begin(), FStickers.end(), [w](TSticker* s) { return s->IsThisWord(w); }))
                    words.push_back(w);
            }
            TSticker* sticker = NewSticker();
            sticker->ParamsFromString(words, line, FPapers);
            // A line whose word is no longer in the list, or was edited since, is dropped
            // silently. The note was not yet in FStickers, so it can be deleted directly.
            if (!sticker->VocWord()) {
                delete sticker;
                continue;
            }
            FStickers.push_back(sticker);
        }
    }
    UpdateStickerButtons();
}

} // namespace lumora::lessons
