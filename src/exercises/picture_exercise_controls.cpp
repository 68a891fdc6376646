/*
 * Ties the picture matcher and questioner controls to their models and lays out the panel in which
 * a question is answered. A press on the questioner goes to its model, whose click callback
 * reaches QuestionClick; that either hands the question to an outside handler or opens the panel.
 * OK or Cancel ends in Close, and its OnClose callback gives focus back to the questioner and
 * redraws it. The panel and the questioner share the question object itself, so a stored answer is
 * in the model at once.
 */
#include "exercises/picture_exercise_controls.h"

#include "controls/fx_label.h"
#include "controls/multi_line_edit.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QPainter>

#include <algorithm>

namespace lumora::exercises {

// ---- picture matcher ----

TExerPicMatcher::TExerPicMatcher(ui::TComponent* owner) : TExerciseCustomComplex(owner)
{
    // Must come before the callbacks are set, because PicMatch() dereferences the model. It is
    // called here and not left to a base constructor, from which the virtual CreateModel would not
    // reach this class.
    SetupComplex();
    PicMatch().OnClick = [this](TExerPicMatchModel*, const QString& text) {
        if (OnClick)
            OnClick(this, text);
    };
    PicMatch().OnAttached = [this](TExerPicMatchModel*) {
        if (OnAttached)
            OnAttached(this);
    };
}

std::unique_ptr<controls::TExerciseModel> TExerPicMatcher::CreateModel()
{
    return std::make_unique<TExerPicMatchModel>(LocalRect());
}

bool TExerPicMatcher::SetDataBuffer(QByteArrayView block)
{
    // The region is updated after a failed load too, since the model drops its old content before
    // it reads the block.
    const bool ok = PicMatch().SetPicMatchBuffer(block);
    UpdateModelRegion();
    return ok;
}

// ---- answer panel ----

namespace {

constexpr float kBottomBar = 48;
constexpr float kTopMargin = 4;

controls::TFxLabel* NewLabel(ui::TControl* parent, const QString& text, base::TColor color)
{
    auto* label = new controls::TFxLabel(parent);
    label->SetParent(parent);
    label->SetWordWrap(true);
    label->SetText(text);
    label->SetFontColor(color);
    return label;
}

ui::TRectangle* NewButton(ui::TControl* parent, const QString& name, base::TAlphaColor color)
{
    auto* button = new ui::TRectangle(parent);
    button->SetParent(parent);
    button->SetName(name);
    button->SetFill(QColor::fromRgba(color));
    button->SetSize(44, 44);
    return button;
}

} // namespace

TExerciseAnswer::TExerciseAnswer(ui::TComponent* owner) : ui::TControl(owner)
{
    FLeftLayout = new ui::TLayout(this);
    FLeftLayout->SetParent(this);
    FImage = new ui::TImage(FLeftLayout);
    FImage->SetParent(FLeftLayout);
    FBottomLayout = new ui::TLayout(this);
    FBottomLayout->SetParent(this);
    FBottomLayout->SetHitTest(false);
    FOK = NewButton(FBottomLayout, QStringLiteral("cmdOK"), 0xFF3C9A3Cu);
    FCancel = NewButton(FBottomLayout, QStringLiteral("cmdCancel"), 0xFFB04040u);
    FOK->OnClick = [this](ui::TObject*) { OK(); };
    FCancel->OnClick = [this](ui::TObject*) { Cancel(); };
    FQuesTitle = NewLabel(this, QStringLiteral("~BQUESTION:"), 128);
    FQuestionLabel = NewLabel(this, QString(), 0);
    FAnsTitle = NewLabel(this, QStringLiteral("~BANSWER:"), 12684807);
    FAnswer = new controls::TMultilineDibEdit(this);
    FAnswer->SetParent(this);
    FAnswer->SetFill(QColor(255, 255, 255, 128));
    FAnswer->SetRadius(6, 6);
    SetVisible(false);
}

// Keeps the question pointer without owning it, so the question must live until the panel closes:
// OK writes through it. A null question gives an empty panel whose OK only closes.
void TExerciseAnswer::ShowQuestion(TExerQuestionItem* question, const base::TCanvasFont& font, base::TColor textColor,
                                   bool useDibFont, bool readOnly)
{
    FQuestion = question;
    FReadOnly = readOnly;
    for (controls::TFxLabel* label : {FQuesTitle, FQuestionLabel, FAnsTitle}) {
        label->SetFont(font);
        label->UseDibFont = useDibFont;
    }
    FQuestionLabel->SetFontColor(textColor);
    FAnswer->SetFont(font);
    FAnswer->SetTextColor(textColor);
    FAnswer->SetReadOnly(readOnly);
    FImage->SetBitmap(question ? question->Picture : QImage());
    FQuestionLabel->SetText(question ? QStringLiteral("~B") + question->Question + QStringLiteral("~b") : QString());
    FAnswer->SetText(question ? question->CurrentAnswer : QString());
    SetVisible(true);
    BringToFront();
    // Resize skips the layout while the panel is hidden, so it has to be done here, once the fonts
    // and texts that decide the label heights are in place.
    Arrange();
    FAnswer->SetFocus();
}

// Stacks the labels by measured height. With title 16 and question 30 high, the question starts at
// 22, the answer title at 64 and the edit at 86; in a panel 400 high the edit gets 400 - 48 - 86 =
// 266.
void TExerciseAnswer::Arrange()
{
    const float w = Width(), h = Height();
    const QImage picture = FImage->Bitmap();
    const bool hasPicture = !picture.isNull();
    // As wide as the picture, at least 100, but never more than a third: the answer keeps its room.
    const float left = hasPicture ? std::min(std::max(float(picture.width()), 100.0f), w / 3) : 0;
    FLeftLayout->SetVisible(hasPicture);
    FLeftLayout->SetBounds(0, 0, left, std::max(0.0f, h - kBottomBar));
    FImage->SetBounds(0, 0, left, std::min(float(picture.height()), std::max(0.0f, h - kBottomBar)));
    FBottomLayout->SetBounds(0, std::max(0.0f, h - kBottomBar), w, kBottomBar);
    // The buttons are 44 wide, so OK spans w - 104 to w - 60 and Cancel w - 54 to w - 10, a gap of
    // 6 between them.
    FOK->SetPosition(std::max(0.0f, w - 104), 2);
    FCancel->SetPosition(std::max(0.0f, w - 54), 2);

    const float x = left + 8, cw = std::max(1.0f, w - left - 16);
    // The height of 20 is provisional: the label wraps, so its width must be set before the text
    // is measured.
    FQuesTitle->SetBounds(x, kTopMargin, cw, 20);
    const float titleH = float(FQuesTitle->GetTextSize().height());
    FQuesTitle->SetHeight(titleH + 2);
    FQuestionLabel->SetBounds(x, kTopMargin + titleH + 2, cw, 20);
    const float questionH = float(FQuestionLabel->GetTextSize().height());
    FQuestionLabel->SetHeight(questionH + 8);
    const float top = titleH + questionH + 14;
    FAnsTitle->SetBounds(x, top + kTopMargin, cw, titleH + 2);
    const float editTop = top + kTopMargin + titleH + 6;
    FAnswer->SetBounds(x, editTop, cw, std::max(1.0f, h - kBottomBar - editTop));
}

void TExerciseAnswer::Resize()
{
    ui::TControl::Resize();
    if (Visible())
        Arrange();
}

void TExerciseAnswer::Close()
{
    // Hidden before the event, because the questioner paints its exercise only when the panel is
    // not visible.
    SetVisible(false);
    if (OnClose)
        OnClose(this);
}

void TExerciseAnswer::OK()
{
    if (FQuestion && !FReadOnly)
        FQuestion->CurrentAnswer = FAnswer->GetText();
    Close();
}

void TExerciseAnswer::Cancel() { Close(); }

void TExerciseAnswer::Paint(QPainter& canvas)
{
    canvas.fillRect(QRectF(0, 0, Width(), Height()), QColor(0xF4, 0xF1, 0xEA));
    canvas.fillRect(QRectF(0, std::max(0.0f, Height() - kBottomBar), Width(), kBottomBar), QColor(0xE2, 0xDC, 0xD0));
}

// ---- questioner ----

TExerciseQuestioner::TExerciseQuestioner(ui::TComponent* owner) : TExerciseCustomComplex(owner)
{
    SetupComplex();
    FPanel = new TExerciseAnswer(this);
    FPanel->SetParent(this);
    FPanel->SetBounds(0, 0, Width(), Height());
    FPanel->OnClose = [this](ui::TObject*) {
        SetFocus();
        RefreshContent();
        Repaint();
    };
    Questioner().OnClick = [this](TExerQuestionerModel*, TExerQuestionItem* q) { QuestionClick(q); };
}

std::unique_ptr<controls::TExerciseModel> TExerciseQuestioner::CreateModel()
{
    return std::make_unique<TExerQuestionerModel>(LocalRect());
}

bool TExerciseQuestioner::SetDataBuffer(QByteArrayView block)
{
    const bool ok = Questioner().SetQuestionerBuffer(block);
    UpdateModelRegion();
    return ok;
}

bool TExerciseQuestioner::ModelMouseDown(float x, float y)
{
    // While the panel is open the model never sees the press, so no second question can open
    // beneath it.
    return !FPanel->Visible() && Questioner().PressAt(x, y);
}

void TExerciseQuestioner::QuestionClick(TExerQuestionItem* question)
{
    if (OnQuestionClick) {
        OnQuestionClick(this, question);
        return;
    }
    SetCursor(DefaultCursor);
    FPanel->SetBounds(0, 0, Width(), Height());
    // Font, colours and the read-only state are taken afresh at each opening. The bounds are set
    // first because ShowQuestion lays out from the panel's current size.
    FPanel->ShowQuestion(question, Font(), TextColor(), UseDibFont(), !Doing());
    Repaint();
}

void TExerciseQuestioner::Paint(QPainter& canvas)
{
    // The panel covers the exercise while it is shown.
    if (!FPanel->Visible())
        TExerciseCustomComplex::Paint(canvas);
}

void TExerciseQuestioner::Resize()
{
    TExerciseCustomComplex::Resize();
    // FPanel is null until the constructor has made it, so a resize during SetupComplex must not
    // touch it.
    if (FPanel)
        FPanel->SetBounds(0, 0, Width(), Height());
}

} // namespace lumora::exercises
