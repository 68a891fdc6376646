// Creators of the filling (1), question-and-answer (2), arranger (4), composite (7),
// questioner (9) and picture matcher (10) kinds for the exercise holder.
#include "exercises/arranger.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/filling.h"
#include "exercises/picture_exercise_controls.h"
#include "exercises/qa_exercise.h"

namespace lumora::exercises {

namespace {

// The holder's look every kind here takes: owner and parent, filling the holder, its font,
// text colour and font switch.
template <class Control>
Control* Placed(TExerciseHolder& holder, Control* control, bool bold = false)
{
    // SetParent puts the control inside the holder. Ownership was already settled by the caller,
    // which passes the holder to the constructor.
    control->SetParent(&holder);
    control->SetAlign(ui::TAlignLayout::Client);
    base::TCanvasFont font = holder.ExerciseFont;
    // Works on a copy, so the holder's ExerciseFont stays as it is. Bold is added to whatever
    // style the font has; an italic font becomes bold italic.
    if (bold)
        font.Style = base::TFontStyles(font.Style | base::fsBold);
    control->SetFont(font);
    control->SetTextColor(holder.TextColor);
    control->SetUseDibFont(holder.UseDibFont);
    // Returns the concrete type, so a creator can go on to the kind's own members without a cast.
    return control;
}

// Kinds 9 and 10: flag 0x40 of the top byte is the highlight; the low 24 bits, when set,
// its colour.
void PictureStyle(TExerComplexModel& m, std::uint32_t style)
{
    // Options is overwritten here, not added to. For style 0x40F2D6B4 the top byte is 0x40, which
    // turns the highlight on, and the colour becomes 0xF2D6B4.
    m.Options = (style >> 24) & 0x40 ? std::uint8_t(dmHighlight) : std::uint8_t(0);
    // Zero means no colour given: 0x40000000 highlights in the colour the model already has.
    if ((style & 0xFFFFFFu) != 0)
        m.HighlightColor = style & 0xFFFFFFu;
}

// Through the control's setters, so the control watches the lists and drops a freed one from
// its fields and embedded blocks too.
void ImageLists(TExerciseCustomComplex& control, const TExerciseHolder& holder)
{
    // The holder keeps these lists as const pointers while the setters take mutable ones, hence
    // the casts.
    control.SetBitmapCheck(const_cast<base::TDEXImage*>(holder.BitmapCheck));
    control.SetBitmapQA(const_cast<base::TDEXImage*>(holder.BitmapQA));
    control.SetBitmapConnect(const_cast<base::TDEXImage*>(holder.BitmapConnect));
}

// Kinds 7, 9 and 10: the holder's cursors, and their hot-track reports go to the holder's
// event with the control as sender.
void ImageKind(TExerciseHolder& holder, TExerciseCustomComplex* control)
{
    control->HotCursor = holder.HotCursor;
    control->ButtonCursor = holder.ButtonCursor;
    // Captures the holder, not its handler, and looks the handler up at each report. One assigned
    // or cleared after the control was made therefore takes effect at once.
    control->OnHottrack = [&holder](ui::TObject* sender, const QRect& rect, const QString& id) {
        if (holder.OnHottrack)
            holder.OnHottrack(sender, rect, id);
    };
}

// Kinds 9 and 10, once the kind's own settings are made: style word, image lists, block.
template <class Control>
Control* PictureKind(TExerciseHolder& holder, Control* control, const TExerciseKindData& d)
{
    // The block goes in last, so the cursors, options and image lists are already in place when
    // the control receives it.
    ImageKind(holder, control);
    PictureStyle(control->Complex(), d.Style);
    ImageLists(*control, holder);
    control->SetDataBuffer(d.Data);
    return control;
}

} // namespace

// Must run before a holder is given records of these kinds, since a kind without a creator adds
// nothing. The creators capture nothing and read every setting from the holder passed in, so one
// registration serves any number of holders. Each follows the same order: place the control, copy
// the settings, wire the events, hand over the data. The plain colours and sizes are copied at
// that moment; changing such a field on the holder later does not reach a control through this
// code.
void RegisterExerciseKindsI()
{
    RegisterExerciseKind(1, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = Placed(holder, new TExerciseFilling(&holder));
        TExerFillingModel& m = control->Filling();
        // Only the low byte of the style word counts here: 0x01000203 gives 0x03.
        m.SetExerciseStyle(std::uint8_t(d.Style & 0xFF));
        // The names shift between the two sides: the model's label takes the holder's number
        // colour, its title the label colour and its bold text the explain colour.
        m.LabelColor = holder.NumberColor;
        m.TitleColor = holder.LabelColor;
        m.BoldColor = holder.ExplainColor;
        m.DotColor = holder.DotColor;
        m.SetTextColors(holder.NormalColor, holder.AnswerColor, holder.WrongColor);
        m.MinLineHeight = holder.MinimumLineHeight;
        m.LineHeightMultiply = holder.LineMultiply;
        m.IndentFontname = holder.FillingIndentFont;
        m.TitleFontname = holder.FillingTitleFont;
        ImageLists(*control, holder);
        control->SetDataText(ExerciseTextOf(d.Data));
        return control;
    });
    RegisterExerciseKind(2, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = Placed(holder, new TQAExerciseControl(&holder));
        TQAExerciseModel& m = control->QAModel();
        m.NumberColor = holder.NumberColor;
        m.LineColor = holder.ConnectLineColor;
        m.CheckBitmap = holder.BitmapQA;
        // Tested twice on purpose: here to decide whether the owner measures at all, and inside
        // the lambda because the handler may have been cleared since, in which case the height is
        // 0.
        if (holder.OnMeasureItem) {
            m.OnMeasureItem = [&holder, control](TQAExerciseModel*, const QString& text, float width) {
                // The model's measuring callback carries no index, so the holder's event gets -1;
                // drawing below does pass one.
                return holder.OnMeasureItem ? holder.OnMeasureItem(control, -1, text, width) : 0.0f;
            };
        }
        if (holder.OnDrawItem) {
            m.OnDrawItem = [&holder, control](TQAExerciseModel*, base::TDibCanvas& canvas, int index,
                                              const QRectF& rect, const QString& text) {
                if (holder.OnDrawItem)
                    holder.OnDrawItem(control, canvas, index, rect, text);
            };
        }
        // Set in merge mode only. The model gets a QImage of its own, as the kind data merely
        // points to the caller's picture.
        if (d.RequestBitmap)
            m.SetRequestBitmap(std::make_unique<QImage>(*d.RequestBitmap));
        control->SetDataText(ExerciseTextOf(d.Data));
        return control;
    });
    RegisterExerciseKind(4, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = Placed(holder, new TExerciseArranger(&holder));
        TExerciseArrangerModel& m = control->Arranger();
        // The arranger's numbers take the holder's label colour, whereas kind 2 uses NumberColor.
        m.SetNumberColor(holder.LabelColor);
        m.SetTextColors(holder.NormalColor, holder.AnswerColor, holder.WrongColor);
        m.AutoShuffle = true;
        // The draw event alone decides for both: with only OnArrangeMeasureItem assigned, neither
        // is wired and AutoLineHeight is left alone.
        if (holder.OnArrangeDrawItem) {
            m.AutoLineHeight = false;
            m.OnDrawItem = [&holder](ui::TObject* sender, base::TDibCanvas& canvas, int index,
                                     controls::TQRTListItem& item, bool selected) {
                if (holder.OnArrangeDrawItem)
                    holder.OnArrangeDrawItem(sender, canvas, index, item, selected);
            };
            // height is passed by reference; without a measuring handler it goes back unchanged.
            m.OnMeasureItem = [&holder](ui::TObject* sender, int index, controls::TQRTListItem& item, int& height) {
                if (holder.OnArrangeMeasureItem)
                    holder.OnArrangeMeasureItem(sender, index, item, height);
            };
        }
        control->SetDataText(ExerciseTextOf(d.Data));
        return control;
    });
    RegisterExerciseKind(7, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        // The top byte holds flags, the low 24 bits a colour. Style 0x52F2D6B4 gives flags 0x52,
        // that is 0x40, 0x10 and 0x02: highlight, check option and bold, with colour 0xF2D6B4.
        const std::uint32_t flags = d.Style >> 24;
        auto* control = Placed(holder, new TExerciseComplex(&holder));
        base::TCanvasFont font = holder.ExerciseFont;
        // Replaces the font Placed has just set. The style is overwritten, so italic or bold in
        // the holder's font is lost and only flag 0x02 makes this kind bold.
        font.Style = flags & 0x02 ? base::TFontStyles(base::fsBold) : base::TFontStyles(0);
        control->SetFont(font);
        // The control fits itself to the holder's width (the holder's own auto scale).
        control->AutoScale = holder.AutoScale;
        control->EnableStretch = holder.EnableStretch;
        ImageKind(holder, control);
        TExerComplexModel& m = control->Complex();
        m.SetTextColors(holder.NormalColor, holder.AnswerColor, holder.WrongColor);
        // Added to the options the model starts with, unlike PictureStyle, which replaces them.
        m.Options = std::uint8_t(m.Options | (flags & 0x10 ? dmOptionCheck : 0) | (flags & 0x20 ? dmThreeState : 0)
                                 | (flags & 0x40 ? dmHighlight : 0));
        // One colour serves both highlight and connecting lines. When it is zero, the lines take
        // the holder's colour and the highlight keeps the model's.
        if ((d.Style & 0xFFFFFFu) != 0) {
            m.HighlightColor = d.Style & 0xFFFFFFu;
            m.ConnectLineColor = d.Style & 0xFFFFFFu;
        } else {
            m.ConnectLineColor = holder.ConnectLineColor;
        }
        m.AutoShuffle = true;
        ImageLists(*control, holder);
        // Has to be wired before SetDataBuffer, because the font is asked for while the block
        // loads. With no handler, name, size and raise stay as stored.
        m.OnMapFont = [&holder, control](TExerComplexModel*, QString& name, float& size, int& raise) {
            if (holder.OnMapFont)
                holder.OnMapFont(control, name, size, raise);
        };
        control->SetDataBuffer(d.Data);
        return control;
    });
    RegisterExerciseKind(9, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = Placed(holder, new TExerciseQuestioner(&holder));
        control->Questioner().ButtonFont = holder.QuestionFont();
        // Taken only when assigned now: a questioner with the event set opens no panel.
        if (holder.OnQuestion) {
            // If the holder's event is cleared later, this stays set: a tap then does nothing
            // here, and the questioner still opens no panel.
            control->OnQuestionClick = [&holder](ui::TObject* sender, TExerQuestionItem* question) {
                if (holder.OnQuestion)
                    holder.OnQuestion(sender, question);
            };
        }
        return PictureKind(holder, control, d);
    });
    RegisterExerciseKind(10, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = Placed(holder, new TExerPicMatcher(&holder), true);
        control->PicMatch().WrongBitmap = holder.BitmapWrong;
        control->PicMatch().SetShowText(false);
        // Wired whether or not the holder's event is assigned, unlike the questioner's, so a
        // handler set after creation still receives taps.
        control->OnClick = [&holder](ui::TObject* sender, const QString& text) {
            if (holder.OnPicMatchButton)
                holder.OnPicMatchButton(sender, text);
        };
        control->OnAttached = [&holder](ui::TObject* sender) {
            if (holder.OnPicAttached)
                holder.OnPicAttached(sender);
        };
        return PictureKind(holder, control, d);
    });
}

} // namespace lumora::exercises
