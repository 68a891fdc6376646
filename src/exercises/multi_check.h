#pragma once
// The multiple-check exercise: a table of sentences against several tick columns, each with a
// caption. In options style the learner ticks one column a row (like radio buttons); in checks
// and three-state styles any number. Checking compares every row with its expected ticks.
//
// Data text, lines at CR, LF or CR LF:
//   first line:  captions separated by TAB; the first heads the sentence column, each further
//                one a tick column (at most 51 are used);
//   every other: "101\It rains." - the flags before the first backslash (which must not be the
//                line's first character), one a column ("0" expects not ticked, any other
//                character ticked), then the sentence. At most 51 flags are read, and no more
//                than there are tick columns, so every expected column can be tapped.
// A line without such a backslash (an empty line too) is a row without columns: it keeps its
// place but is neither right nor counted in the score; a final line break makes no row. An
// exercise with no row that has columns scores 0, so ticking nothing never earns marks.
//
// Marks per column: 0 none, 1 ticked, 2 not ticked. In checks style an untouched column stays
// 0, so a column expected "not ticked" needs two taps (0 -> 1 -> 2).
//
// Image lists: BitmapCheck frames 0..2 are the marks and 3 the wrong sign (checks styles);
// BitmapQA frame 1 a ticked column, 0 otherwise, 2 the wrong sign (options style).
//
// Main thread only; nothing throws.

#include "base/canvas/dib_canvas.h"
#include "exercises/vertical_exercise.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::exercises {

enum class TExerciseMultiCheckStyle { mcOptions, mcChecks, mcThreeStates };

struct TExerMultiCheckItem {
    static constexpr int kMaxColumns = 51;

    int Count = 0; // columns of this row
    QString Sentence;
    QRectF Region; // the whole row, content coordinates
    float TextHeight = 0;
    std::array<std::uint8_t, kMaxColumns> Status{};
    std::array<std::uint8_t, kMaxColumns> Answer{};
    TExerciseMultiCheckStyle Style = TExerciseMultiCheckStyle::mcOptions;

    // Reads one data line; at most maxColumns flags.
    void SetContent(const QString& line, int maxColumns);
    void DoHint() { Status = Answer; }
    // Every mark equals the expected one (true for a row without columns; the model does not
    // count those).
    bool Check() const;
    // Columns at or beyond Count are ignored.
    void Tick(int column);
    void Reset() { Status.fill(0); }
};

using TMultiCheckMeasureItem = std::function<float(int index, const QString& text, float width)>;
using TMultiCheckDrawItem = std::function<void(base::TDibCanvas& canvas, int index, const QRectF& rect)>;

class TExerMultiCheckModel : public TVerticalExerciseModel {
public:
    static constexpr float kIndent = 22;

    explicit TExerMultiCheckModel(const QRectF& region);

    void SetDataText(const QString& text);
    // x, y in control units; the scroll origin is added here. True when something changed.
    bool MouseDown(float x, float y);

    int RowCount() const { return int(FRows.size()); }
    const TExerMultiCheckItem& Row(int index) const { return FRows[std::size_t(index)]; }
    const QStringList& Captions() const { return FCaptions; }
    int Current() const { return FCurrent; }
    int TickColumns() const { return FTickColumns; }
    float ColumnWidth() const { return FColumnWidth; }
    float SentenceWidth() const { return FSentenceWidth; }
    float HeaderHeight() const { return FHeaderHeight; }
    // The rectangle of a tick column of a row, content coordinates.
    QRectF CellRect(int row, int column) const;

    TExerciseMultiCheckStyle Style() const { return FStyle; }
    void SetStyle(TExerciseMultiCheckStyle value);
    int ItemDistance() const { return FItemDistance; }
    void SetItemDistance(int value);
    bool DisplayLine() const { return FDisplayLine; }
    void SetDisplayLine(bool value);
    const base::TCanvasFont& HeaderFont() const { return FHeaderFont; }
    void SetHeaderFont(const base::TCanvasFont& font);
    const base::TDEXImage* BitmapCheck() const { return FBitmapCheck; }
    const base::TDEXImage* BitmapQA() const { return FBitmapQA; }
    void SetBitmapCheck(const base::TDEXImage* images);
    void SetBitmapQA(const base::TDEXImage* images);
    base::TColor HeaderTextColor = 0xFFFFFF;
    base::TColor HeaderColor = 0x606060;
    base::TColor NumberColor = 0x000080;
    base::TColor LineColor = 0xFFCA24;
    base::TColor HighlightColor = 0xF2D6B4;
    TMultiCheckMeasureItem OnMeasureItem;
    TMultiCheckDrawItem OnDrawItem;

    void Hint() override;
    void ReDo() override;
    float Done() override;
    void Answer() override;
    void UpdateControl() override;
    void DrawControl(base::TDibCanvas& canvas) override;

private:
    const base::TDEXImage* MarkImages() const;
    QSizeF MarkSize() const;
    void DrawMark(base::TDibCanvas& canvas, const QRectF& cell, std::uint8_t mark) const;
    void DrawHeader(base::TDibCanvas& canvas, float top) const;

    std::vector<TExerMultiCheckItem> FRows;
    QStringList FCaptions;
    int FCurrent = -1;
    int FTickColumns = 0;
    float FColumnWidth = 30;
    float FSentenceWidth = 100;
    float FHeaderHeight = 16;
    int FItemDistance = 2;
    bool FDisplayLine = true;
    base::TCanvasFont FHeaderFont{QStringLiteral("Arial"), 12, 1};
    const base::TDEXImage* FBitmapCheck = nullptr;
    const base::TDEXImage* FBitmapQA = nullptr;
    TExerciseMultiCheckStyle FStyle = TExerciseMultiCheckStyle::mcOptions;
};

class TExerciseMultiChecker : public controls::TExerciseControl {
public:
    explicit TExerciseMultiChecker(ui::TComponent* owner = nullptr);

    TExerMultiCheckModel& MultiCheck() const { return static_cast<TExerMultiCheckModel&>(*Model()); }
    void SetDataText(const QString& text) { MultiCheck().SetDataText(text); }
    void DoMouseClicked(ui::TShiftState shift, float x, float y) override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
};

} // namespace lumora::exercises
