/*
 * Renders one word as a tilted paper note and turns mouse input and a single animation into
 * dragging, rocking, speaking and removal. UpdateSticker draws the note into an off-screen
 * surface, which Paint merely stretches over the control. The same animation object serves the
 * swing and the growth, with FRockerUse telling which, so either motion first calls StopRocker. A
 * release sets FEnableClick, which decides what the following click does. Handlers may free the
 * sticker, so a weak reference is held across calls that are followed by more work.
 */
#include "lessons/vocabulary/sticker.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "lessons/vocabulary/voc_word.h"

#include <QPainter>

#include <cmath>

namespace lumora::lessons {

namespace {

// The two members use different scales, since one sticker unit covers two paper pixels: a pin at
// (87, 31) lies over pixel (174, 62) of the paper.
struct TPaperStyle {
    QRectF textBox; // paper pixels
    QPointF pin;    // sticker coordinates
};

// Styles 1..3 at index 0..2.
constexpr int kStyleCount = 3;
const TPaperStyle& PaperStyleOf(int style)
{
    static const TPaperStyle styles[kStyleCount] = {
        {QRectF(15, 39, 148, 74), QPointF(87, 31)},
        {QRectF(14, 43, 130, 55), QPointF(75, 11)},
        {QRectF(13, 28, 105, 74), QPointF(68, 10)},
    };
    return styles[std::clamp(style, 1, kStyleCount) - 1];
}

// The paper's pixel size when there is no paper picture.
constexpr int kPlainPaperWidth = 200;
constexpr int kPlainPaperHeight = 160;
constexpr base::TColor kPlainPaper = 0xC0F8FF;
constexpr base::TColor kWordColour = 0x0037BF;
constexpr base::TColor kMeaningColour = 0xCB6C00;

const base::TCanvasFont kWordFont{QStringLiteral("Seravek"), 14, base::fsBold};
const base::TCanvasFont kMeaningFont{QStringLiteral("Merriweather"), 12, 0};

constexpr float kRockDecay = 0.05f;
constexpr float kRockRest = 0.5f;

// A line break (CR LF, CR or LF) becomes one space, so that a text stays on its line.
QString OneLine(const QString& text)
{
    QString s = text;
    // The pair goes first; replaced singly, CR and LF would turn one break into two spaces.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

int PositionField(const QString& field)
{
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

TSticker::TSticker(ui::TComponent* AOwner) : controls::TSelectionControl(AOwner)
{
    SetCanResize(false);
    SetHideSelection(true);
    FDibCanvas = std::make_unique<base::TDibCanvas>(base::TCanvasQuality::HighQuality);
    // Paper pixels whatever the screen: the sticker shows them at half size.
    FDibCanvas->SetScaleFactor(1);
    FDibCanvas->SetUseDibFont(false);
    FRocker = new ui::TFloatAnimation(this);
    FRocker->SetAutoReverse(true);
    FRocker->SetStartFromCurrent(false);
    FRocker->SetInterpolation(ui::TInterpolationType::Linear);
}

TSticker::~TSticker()
{
    BeforeDestruction();
    // The rocker is owned by the sticker and goes with it; it must not step any more.
    FRocker->OnProcess = nullptr;
    FRocker->OnFinish = nullptr;
    FRocker->Setter = nullptr;
}

void TSticker::SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FGestures = recognizer; }

base::TGestureRecognizer& TSticker::Gestures() const
{
    if (base::TGestureRecognizer* g = FGestures.Get())
        return *g;
    return base::SharedGestureRecognizer();
}

void TSticker::SetParams(TLMVocWord* AWord, base::TDEXImage* APapers)
{
    FVocWord = AWord;
    UpdateSticker(APapers);
}

int TSticker::ChoosePaperStyle(float wordWidth, TLessonRandom& random)
{
    if (wordWidth > 130)
        return 1;
    // One number is drawn for every width up to 130, also when the width then forces style 2; an
    // even draw gives 2, an odd one 3.
    const int style = 2 + random.Random(100) % 2;
    return wordWidth > 100 ? 2 : style;
}

void TSticker::UpdateSticker(base::TDEXImage* APapers)
{
    TLessonRandom& random = Random ? *Random : LessonRandom();
    const QString word = FVocWord ? FVocWord->VocWord : QString();
    const QString meaning = FVocWord ? FVocWord->VocMeaning : QString();
    base::TDibCanvas& surface = *FDibCanvas;
    // The word font has to be set again on each rendering: the previous one ended with the
    // meaning's font, and the style depends on the word's width in this one.
    surface.SetFont(kWordFont);
    FStyle = ChoosePaperStyle(surface.TextWidth(word), random);

    // The picture must have a frame for the chosen style: with two frames, style 3 falls back to
    // the plain 200 x 160 sheet.
    const bool hasPaper = APapers && !APapers->IsEmpty() && APapers->Count() >= FStyle;
    int paperW = kPlainPaperWidth, paperH = kPlainPaperHeight;
    if (hasPaper) {
        paperW = base::RoundToInt(APapers->Width() * APapers->Scale());
        paperH = base::RoundToInt(APapers->Height() * APapers->Scale());
    }
    surface.SetCanvasSize(paperW, paperH);
    if (surface.BeginScene()) {
        surface.Clear();
        const QRectF paper(0, 0, paperW, paperH);
        if (hasPaper)
            APapers->DrawInRect(surface.Canvas(), paper, 100, FStyle - 1, 1, 1);
        else
            surface.FillRect(paper, kPlainPaper, 1);
        QRectF box = PaperStyleOf(FStyle).textBox;
        // Long texts stay on the paper.
        base::TCanvas* c = surface.Canvas();
        if (c) {
            c->SaveState();
            c->IntersectClipRect(box);
        }
        const base::TDibFontDrawTextOptions wrap{base::dtoWordBreak};
        surface.SetTextColor(kWordColour);
        const float used = surface.DrawText(box, word, wrap);
        // The meaning starts 4 pixels below the word, but the clip stays where it was: the box of
        // style 2 runs from 43 to 98, so after a word 20 high the meaning starts at 67 and is cut
        // at 98.
        box.translate(0, used + 4);
        surface.SetFont(kMeaningFont);
        surface.SetTextColor(kMeaningColour);
        surface.DrawText(box, meaning, wrap);
        if (c)
            c->RestoreState();
        surface.EndScene();
    }

    FClosePos = PaperStyleOf(FStyle).pin;
    SetSize(paperW / 2.0f, paperH / 2.0f);

    // A units term of 7 and a tenths term of 4 tilt the note by 7.4; a further draw divisible by
    // three tilts it the other way.
    float a = float(random.Random(10)) + float(random.Random(10)) / 10.0f;
    if (random.Random(100) % 3 == 0)
        a = -a;
    // The rotation centre is a fraction of the size, so it is set after SetSize; on a 100 x 80
    // note the pin (75, 11) becomes (0.75, 0.1375).
    if (Width() > 0 && Height() > 0)
        SetRotationCenter(QPointF(FClosePos.x() / Width(), FClosePos.y() / Height()));
    SetRotationAngle(a);
    Repaint();
}

void TSticker::ParamsFromString(const std::vector<TLMVocWord*>& AWords, const QString& AText, base::TDEXImage* APapers)
{
    const QStringList fields = AText.split(QLatin1Char('\\'));
    if (fields.size() <= 3)
        return;
    const QString word = fields[2];
    const QString meaning = QStringList(fields.mid(3)).join(QLatin1Char('\\'));
    FVocWord = nullptr;
    for (TLMVocWord* w : AWords) {
        // ToString writes the texts through OneLine, so the candidates pass through it too;
        // otherwise a text holding a line break would not be found again.
        if (w && base::SameTextAZ(word, OneLine(w->VocWord)) && base::SameTextAZ(meaning, OneLine(w->VocMeaning))) {
            SetParams(w, APapers);
            break;
        }
    }
    SetPosition(float(PositionField(fields[0])), float(PositionField(fields[1])));
}

QString TSticker::ToString() const
{
    const QPointF p = Position();
    const QString word = FVocWord ? OneLine(FVocWord->VocWord) : QString();
    const QString meaning = FVocWord ? OneLine(FVocWord->VocMeaning) : QString();
    return QString::number(base::RoundToInt(p.x())) + QLatin1Char('\\') + QString::number(base::RoundToInt(p.y())) +
           QLatin1Char('\\') + word + QLatin1Char('\\') + meaning;
}

// Compares objects, not texts: two words filed with equal texts stay distinct, and null matches no
// sticker, not even one without a word.
bool TSticker::IsThisWord(const TLMVocWord* AWord) const { return AWord && AWord == FVocWord; }

bool TSticker::Speak(services::TBassSoundPlayer* APlayer) { return FVocWord && FVocWord->Speak(APlayer); }

QString TSticker::StickWord() const { return FVocWord ? FVocWord->VocWord : QString(); }

float TSticker::RatioScale() const { return float(Scale().x()); }

void TSticker::SetRatioScale(float v) { SetScale(QPointF(v, v)); }

float TSticker::StopRocker()
{
    float rest = RotationAngle();
    // A rock cut short rests at the middle of its swing, so repeated clicks do not drift
    // the tilt away from where the note was stuck.
    if (FRockerUse == TRockerUse::Rotation && FRocker->Running())
        rest = (FRocker->StartValue() + FRocker->StopValue()) / 2;
    // Both handlers go before the stop, so that stopping can neither shrink the swing further nor
    // start the speaking that follows a growth.
    FRocker->OnProcess = nullptr;
    FRocker->OnFinish = nullptr;
    FRocker->StopAtCurrent();
    if (FRockerUse == TRockerUse::Scale)
        SetRatioScale(1);
    FRockerUse = TRockerUse::None;
    return rest;
}

void TSticker::Rocking(float AAngle)
{
    const float angle = StopRocker();
    SetRotationAngle(angle);
    FRockerUse = TRockerUse::Rotation;
    FRocker->Setter = [this](float v) { SetRotationAngle(v); };
    FRocker->Getter = [this] { return RotationAngle(); };
    FRocker->SetLoop(true);
    // RockStep lowers the start and raises the stop, so the start must be the larger value and
    // AAngle positive. Rocking(5) at a tilt of 7 swings between 12 and 2, and that gap of 10 takes
    // about 95 steps to fall under 0.5.
    FRocker->SetStartValue(angle + AAngle);
    FRocker->SetStopValue(angle - AAngle);
    FRocker->OnProcess = [this](ui::TObject*) { RockStep(); };
    FRocker->Start();
}

void TSticker::RockStep()
{
    // Both ends move inward by the same amount, so their mean, which StopRocker returns as the
    // resting tilt, does not change: 12 and 2 become 11.95 and 2.05, still around 7.
    FRocker->SetStartValue(FRocker->StartValue() - kRockDecay);
    FRocker->SetStopValue(FRocker->StopValue() + kRockDecay);
    if (std::fabs(FRocker->StartValue() - FRocker->StopValue()) < kRockRest) {
        FRocker->OnProcess = nullptr;
        FRocker->StopAtCurrent();
        FRockerUse = TRockerUse::None;
    }
}

void TSticker::AnimateScale()
{
    BringToFront();
    Repaint();
    const float angle = StopRocker();
    SetRotationAngle(angle);
    FRockerUse = TRockerUse::Scale;
    FRocker->Setter = [this](float v) { SetRatioScale(v); };
    FRocker->Getter = [this] { return RatioScale(); };
    FRocker->SetLoop(false);
    FRocker->SetStartValue(1.0f);
    FRocker->SetStopValue(1.5f);
    FRocker->OnFinish = [this](ui::TObject*) {
        FRocker->OnFinish = nullptr;
        FRockerUse = TRockerUse::None;
        ui::TWeakRef<TSticker> self(this);
        if (OnSpeak)
            OnSpeak(this);
        if (self)
            Rocking(10);
    };
    FRocker->Start();
}

void TSticker::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    controls::TSelectionControl::MouseDown(button, shift, x, y);
    FLastMouseDown = Position();
    // The recogniser gets the sticker's position, not the pointer's: x and y are relative to a
    // note that follows the pointer, so they would hardly change during a drag.
    Gestures().MouseDown(float(Position().x()), float(Position().y()));
}

void TSticker::MouseMove(ui::TShiftState shift, float x, float y)
{
    controls::TSelectionControl::MouseMove(shift, x, y);
    Gestures().MouseMove(float(Position().x()), float(Position().y()));
}

void TSticker::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    base::TGestureRecognizer& g = Gestures();
    g.MouseUp(float(Position().x()), float(Position().y()));
    ui::TWeakRef<TSticker> self(this);
    if (g.JustTapped() && OnStickTap)
        OnStickTap(this);
    if (!self)
        return;
    // The click that follows this release removes the sticker when it is on the pin.
    FEnableClick = !(std::fabs(x - FClosePos.x()) <= kPinReach && std::fabs(y - FClosePos.y()) <= kPinReach);
    controls::TSelectionControl::MouseUp(button, shift, x, y);
}

void TSticker::Click()
{
    // False after a release on the pin: with the pin at (87, 31), a release at (107, 11) removes
    // the note and one at (108, 31) does not. The flag is reset before OnRemove, because
    // afterwards the sticker may be gone.
    if (!FEnableClick) {
        FEnableClick = true;
        if (OnRemove)
            OnRemove(this); // may free the sticker: nothing after this
        return;
    }
    ui::TWeakRef<TSticker> self(this);
    controls::TSelectionControl::Click();
    if (!self)
        return;
    const base::TGestureRecognizer& g = Gestures();
    // A press that ended a flick only moved the sticker.
    if (g.SwipedX() || g.SwipedY())
        return;
    BringToFront();
    Repaint();
    Rocking(5);
}

void TSticker::Paint(QPainter& canvas)
{
    controls::TSelectionControl::Paint(canvas);
    if (FStyle == 0)
        return; // not rendered yet
    if (const QImage* img = FDibCanvas->Bitmap())
        base::DrawImagePart(canvas, LocalRect(), *img, QRectF(img->rect()), AbsoluteOpacity());
}

} // namespace lumora::lessons
