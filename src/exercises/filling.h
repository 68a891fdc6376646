#pragma once
// The filling (cloze) exercise: a marked-up text with blanks, laid out into the composite
// model's tiled picture; every blank becomes an item with its answer field, so answering,
// checking, scoring, hints, pointer input and edit controls are the composite model's.
//
// Markup (outside a blank): "#" opens and closes a blank (its characters, code 32 and above,
// are its answer); "~" a label (right-aligned in the label column with the indent on, else
// inline in the label colour); "`" a title (at x = 5, title font and colour); "[" "]" bold
// in the title colour; "(" ")" the bold colour, parentheses included; "{" "}" underlined;
// "_" italic on/off; "|" the pen and the wrapped lines of this line start at x = 5; tab
// moves the pen 48 to the right; CR ends the line (LF is ignored); a space ends a word
// except inside a label or a title. A blank left open is closed at the next CR or the end.
//
// Styles and the items of a blank T: normal, normal-ex and blank: a typed field with T;
// repair: a check box ("0" when T is not empty: an error to mark, else "1") and a hidden
// typed field with T shown when the box is crossed; check and three-state: a box, "1" for
// "X" (any case), else "0"; option: as check, grouped in twos (group = blanks so far / 2 + 1).
//
// Layout: the text is drawn into bands of whole lines (at most 1024 pixels high, at least one
// line) appended to the picture as tiles. Every derived width is at least 1; a word or blank
// wider than the line starts at most one new line and is placed there, clipped; the picture
// stops growing at kMaxHeight units. Main thread only; nothing throws.
#include "exercises/complex_control.h"
#include "exercises/complex_model.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora::exercises {

enum class TExerciseFillingType : std::uint8_t {
    efsNormal = 0,
    efsNormalEx = 1,
    efsRepair = 2,
    efsCheck = 3,
    efsOption = 4,
    efs3States = 5,
    efsBlank = 6,
};

// The blanks' texts in order (an open blank closed at CR or the end).
QStringList FillingBlanks(const QString& text);

class TExerFillingModel : public TExerComplexModel {
public:
    static constexpr int kMaxHeight = 32768;

    explicit TExerFillingModel(const QRectF& region);
    ~TExerFillingModel() override;
    TExerFillingModel(const TExerFillingModel&) = delete;
    TExerFillingModel& operator=(const TExerFillingModel&) = delete;

    TExerciseFillingType FillStyle() const { return FStyle; }
    // Also sets the check options of the style.
    void SetFillStyle(TExerciseFillingType style);
    std::uint8_t ExerciseStyle() const { return FExerStyle; }
    // Styles above 6 are taken as normal.
    void SetExerciseStyle(std::uint8_t style);

    void SetDataText(const QString& text);
    const QString& DataText() const { return FText; }
    // The text of every typed field (diEdit), in item order, each followed by CR LF.
    QString GetEditContents() const;
    void SetEditContents(const QString& text);

    int LineHeight() const { return FLineHeight; }
    float LineHeightMultiply = 1;
    int MinLineHeight = 0;
    int Indent() const { return FIndent; }
    float Baseline() const { return FBaseline; }
    int MaxWidth = 0;
    QString IndentFontname = QStringLiteral("Arial");
    QString TitleFontname = QStringLiteral("Arial");
    base::TColor LabelColor = 0xFFA100;
    base::TColor TitleColor = 0x162292;
    base::TColor BoldColor = 0x9C5E22;
    bool EnableIndent = true;
    // The bitmap fonts of labels and titles (null with system fonts or none shipped).
    base::TDibFont* IndentDibFont() const { return FIndentFont; }
    base::TDibFont* TitleDibFont() const { return FTitleFont; }

    // Lays the text out at the region's width and the canvas scale.
    void Layout();

    void PrepareContext() override;
    void DrawControl(base::TDibCanvas& canvas) override;
    void VisibleChanged() override;
    int GetExerciseHeight() const override;
    int GetExerciseWidth() const override;
    void UpdateControl() override;
    void ApplyFont() override;

private:
    void BuildItems();
    // With bitmap fonts on, the label (bold, the font size in device pixels) and title (two
    // pixels larger) fonts come from the font manager; they are held until the next layout.
    void FetchLabelFonts(float scale);
    void ReleaseLabelFonts();

    std::uint8_t FExerStyle = 0;
    TExerciseFillingType FStyle = TExerciseFillingType::efsNormal;
    QString FText;
    int FLineHeight = 18;
    int FIndent = 50;
    float FBaseline = 0;
    QImage FBand;
    base::TDibFont* FIndentFont = nullptr;
    base::TDibFont* FTitleFont = nullptr;
};

// The filling exercise on a form (kind 1).
class TExerciseFilling : public TExerciseCustomComplex {
public:
    explicit TExerciseFilling(ui::TComponent* owner = nullptr);
    TExerFillingModel& Filling() const { return static_cast<TExerFillingModel&>(*Model()); }
    void SetDataText(const QString& text);

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
};

} // namespace lumora::exercises
