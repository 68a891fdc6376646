#pragma once
// Answer fields: the places inside an exercise's text or picture where the learner types a
// word, ticks a box or picks from a list. A field knows its rectangle in content
// coordinates (the exercise's layout space before scrolling), its answer key, the learner's
// text, its colours and status, how to draw itself on the exercise surface and how to check
// itself. Fields never edit text themselves: the field list asks its owner to open a real
// edit control over the current field (OnCreateControl) and to close it (OnDeleteControl),
// taking the control's text back.
//
// Answer keys, exactly as exercise data stores them:
//   edits      one or more accepted answers separated by "\" ("went\goes"); the first is
//              the one shown, the whole key when it starts with "\";
//   check box  a decimal number (0 empty, 1 ticked, 2 crossed);
//   list       the items separated by "\", the answer marked by a leading "`".
//
// Pointer positions and rectangles are content coordinates; DrawContent subtracts the scroll
// origin. Main thread only; nothing throws.

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "controls/dib_canvas_control.h"
#include "platform/core/types.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::controls {

enum class TExerciseStatus { exNormal = 0, exAnswered = 1, exWrong = 2 };
enum class TExerciseCheckMode { cmNormal = 0, cmOption = 1, cmThreeState = 2 };
enum class TFieldAlign { Leading, Center, Trailing };

class TExerciseCommonEdit;
using TExerciseFieldEvent = std::function<void(TExerciseCommonEdit* sender)>;

class TExerciseCommonEdit {
public:
    explicit TExerciseCommonEdit(const QRectF& region);
    virtual ~TExerciseCommonEdit() = default;
    TExerciseCommonEdit(const TExerciseCommonEdit&) = delete;
    TExerciseCommonEdit& operator=(const TExerciseCommonEdit&) = delete;

    // 1 single-line edit, 2 multi-line edit, 3 check box, 5 list.
    std::uint8_t Style() const { return FStyle; }
    virtual void SetStyle(std::uint8_t value) { FStyle = value; }
    TExerciseStatus Status() const { return FStatus; }
    // Normal: normal colour, editable. Answered: answer colour, read-only. Wrong: wrong
    // colour, read-only unchanged.
    virtual void SetStatus(TExerciseStatus value);
    const QString& Answer() const { return FAnswer; }
    virtual void SetAnswer(const QString& value) { FAnswer = value; }
    const QString& Text() const { return FCurrentText; }
    // Also sets an open control's text.
    void SetText(const QString& value) { SetCurrentText(value); }
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool value) { FReadOnly = value; }
    base::TColor Color() const { return FCurrentColor; }
    virtual void SetColor(base::TColor value);
    // 1 while the content is the learner's own, 0 once the answer has been shown.
    std::uint8_t Mark() const { return FMark; }
    bool RequireControl() const { return FRequireControl; }

    const QRectF& Region() const { return FRegion; }
    void SetRegion(const QRectF& value) { FRegion = value; }
    base::TColor NormalColor = 0x02945000;
    base::TColor AnswerColor = 0x028000A6;
    base::TColor WrongColor = 0x020000D0;
    TFieldAlign Alignment = TFieldAlign::Leading;
    // A hidden field takes no part in pointer routing (nor, single-line edits, in drawing).
    bool Visible = true;
    int Tag = 0;
    // The edit control the owner opened over the field; not owned.
    IDibCanvasControl* Control = nullptr;
    float TextWidth() const { return FTextWidth; }

    TExerciseFieldEvent OnClick;
    TExerciseFieldEvent OnRepaint;

    virtual void DoAnswer();
    virtual bool Check();
    virtual void Reset();
    virtual void DrawContent(base::TDibCanvas& canvas, QPointF origin);
    // Whether the press lies in the field (left and top edges in, right and bottom out);
    // false for a read-only field that does not need scrolling.
    virtual bool MouseDown(ui::TShiftState shift, float x, float y);
    virtual bool MouseMove(ui::TShiftState shift, float x, float y);
    virtual bool MouseUp(ui::TShiftState shift, float x, float y);
    // The owner is closing the open control: the field takes its text.
    virtual void ControlDestroying(IDibCanvasControl* control);
    virtual bool NeedScrolling() const { return false; }

    void DestroyControl();
    void Repaint();
    void UpdateControlText();

protected:
    virtual void Changed() {}
    virtual void SetCurrentText(const QString& value);
    bool Contains(float x, float y) const;
    // Shows the result of a check (normal or wrong) and closes the field; returns right.
    bool Checked(bool right);
    // The single-line drawing shared by the edit and list kinds.
    void DrawLine(base::TDibCanvas& canvas, QPointF origin);

    TExerciseStatus FStatus = TExerciseStatus::exNormal;
    std::uint8_t FStyle = 1;
    bool FReadOnly = false;
    QString FCurrentText;
    QString FAnswer;
    std::uint8_t FMark = 1;
    base::TColor FCurrentColor = 0x02945000;
    QRectF FRegion;
    bool FRequireControl = true;
    float FTextWidth = 0;
    bool FUseFormatText = false;
};

class TExerciseEdit : public TExerciseCommonEdit {
public:
    explicit TExerciseEdit(const QRectF& region);
    bool DrawDots = false;
    base::TColor DotColor = 0x00BE8634;
    bool OneChar = false;
    void DrawContent(base::TDibCanvas& canvas, QPointF origin) override;
    // A read-only field whose text does not fit still takes presses, so it can be scrolled.
    bool NeedScrolling() const override { return FTextWidth > float(FRegion.width()); }
};

class TExerciseMultilineEdit : public TExerciseCommonEdit {
public:
    explicit TExerciseMultilineEdit(const QRectF& region);
    int LineHeightPts = 0;
    void DrawContent(base::TDibCanvas& canvas, QPointF origin) override;
};

class TExerciseCheck : public TExerciseCommonEdit {
public:
    explicit TExerciseCheck(const QRectF& region);
    // 0 empty, 1 ticked, 2 crossed.
    std::uint8_t CheckValue() const { return FCheck; }
    void SetCheckValue(std::uint8_t value) { FCheck = value; }
    TExerciseCheckMode Mode = TExerciseCheckMode::cmNormal;
    int GroupID = 0;
    // Frames: 0 empty, 1 ticked, 2 crossed (3 the wrong mark; in option mode 2). Not owned.
    const base::TDEXImage* CheckBitmap = nullptr;
    // The edit where a crossed box's correction is typed; shown while crossed. Not owned.
    TExerciseEdit* RepairBox = nullptr;

    void DoAnswer() override;
    bool Check() override;
    void Reset() override;
    void DrawContent(base::TDibCanvas& canvas, QPointF origin) override;
    bool MouseDown(ui::TShiftState shift, float x, float y) override;

private:
    int AnswerValue() const;
    void UpdateRepairBox();
    std::uint8_t FCheck = 0;
};

class TExerciseList : public TExerciseCommonEdit {
public:
    explicit TExerciseList(const QRectF& region);
    QStringList Items;
    // The drop-down arrow drawn at the right end (frame 0); the shared combo arrow when null.
    const base::TDEXImage* ArrowImage = nullptr;
    // Appends the "\"-separated items (empty pieces skipped); the first item starting with
    // "`" loses the mark and becomes the answer.
    void SetItemText(const QString& value);
    void DoAnswer() override;
    // Exact, case-sensitive: the learner picked one of the items.
    bool Check() override;
    void DrawContent(base::TDibCanvas& canvas, QPointF origin) override;
};

// The answer fields of one exercise, in the order they were added; owns them.
class TExerciseEditList {
public:
    TExerciseEditList() = default;
    // Frees the fields without reporting them (the model runs Clear first).
    ~TExerciseEditList();
    TExerciseEditList(const TExerciseEditList&) = delete;
    TExerciseEditList& operator=(const TExerciseEditList&) = delete;

    int Count() const { return int(List.size()); }
    // Null outside 0..Count-1.
    TExerciseCommonEdit* Items(int index) const;
    TExerciseCommonEdit* ActiveItem() const { return FCurrentItem; }

    // Takes ownership and wires the field's click and repaint events to the list.
    TExerciseCommonEdit* Add(std::unique_ptr<TExerciseCommonEdit> item);
    template <class T> T* Add(std::unique_ptr<T> item)
    {
        T* raw = item.get();
        Add(std::unique_ptr<TExerciseCommonEdit>(std::move(item)));
        return raw;
    }
    // Reports every field to OnDeleteControl, then frees them all.
    void Clear();
    void SetCurrent(TExerciseCommonEdit* value);
    void DrawContent(base::TDibCanvas& canvas, QPointF origin);
    bool MouseDown(ui::TShiftState shift, float x, float y);
    bool MouseMove(ui::TShiftState shift, float x, float y);
    bool MouseUp(ui::TShiftState shift, float x, float y);
    void DestroyCurrentControl() { SetCurrent(nullptr); }
    // Reveals the answer of the field being edited; false without one.
    bool DoHint();

    TExerciseFieldEvent OnCreateControl;
    TExerciseFieldEvent OnDeleteControl;
    std::function<void()> OnRepaint;

private:
    void ItemClick(TExerciseCommonEdit* sender);

    std::vector<std::unique_ptr<TExerciseCommonEdit>> List;
    TExerciseCommonEdit* FMouseDownItem = nullptr;
    TExerciseCommonEdit* FCurrentItem = nullptr;
    bool FMouseDowned = false;
};

} // namespace lumora::controls
