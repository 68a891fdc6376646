#pragma once
// TExerciseCustomComplex: the control of the composite exercise family (complex, filling,
// picture matcher, questioner). It owns the kind's model, scales it to its width (AutoScale;
// never above 1 unless EnableStretch), turns pointer input into model input, opens a real
// edit control over the answer field being edited and shows the picture of a line being
// moved in an embedded arranger (the dragger).
//
// Coordinates: the model works in exercise units; control pixels = units x ViewScale. The
// model's region is the control's size divided by ViewScale. A model without a picture (or a
// control not laid out yet) keeps ViewScale 1: there is nothing to fit.
//
// Edit controls: a single-line edit (style 1), a multi-line edit (2) and a list box (5) are
// each made once, on first use, as children of this control, and placed over the field
// (scaled, scrolled, raised by the model's raise value). Enter in an edit moves to the next
// visible field in block order and ends editing after the last. A key pressed in an edit is
// offered to OnFieldKeyDown before the edit takes it, so a screen can keep keys of its own
// working while the learner types (clearing the key and its character consumes it).
//
// Derived final controls return their model from CreateModel and call SetupComplex() at the
// end of their constructor. Main thread only; nothing throws.
#include "controls/exercise_control.h"
#include "exercises/complex_model.h"
#include "exercises/hot_track.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::controls {
class TDibEdit;
class TMultilineDibEdit;
class TDFComboBox;
class TSelectionControl;
} // namespace lumora::controls

namespace lumora::exercises {

// The image kinds (7, 9 and 10) take the holder's tracking switch and selected text through
// IHotTrackExercise.
class TExerciseCustomComplex : public controls::TExerciseControl, public IHotTrackExercise {
public:
    using TTrackerTrackingEvent = std::function<void(ui::TObject* sender, const QRect& rect, const QString& id)>;

    explicit TExerciseCustomComplex(ui::TComponent* owner = nullptr);
    ~TExerciseCustomComplex() override;

    TExerComplexModel& Complex() const { return static_cast<TExerComplexModel&>(*Model()); }
    bool AutoScale = false;
    bool EnableStretch = false;
    float ViewScale() const { return FViewScale; }
    TTrackerTrackingEvent OnHottrack;
    // A key pressed in the single- or multi-line edit open over a field, with this control as
    // sender, before the edit handles it.
    ui::TKeyEvent OnFieldKeyDown;
    // The cursor the model's kind 4 (a button under the pointer) selects.
    ui::TCursor ButtonCursor = ui::TCursor::HandPoint;

    virtual bool SetDataBuffer(QByteArrayView block);
    virtual QByteArray GetDataBuffer(int quality = 100) const { return Complex().GetDataBuffer(quality); }
    virtual bool SaveToFile(const QString& fileName) const { return Complex().SaveToFile(fileName); }
    virtual bool LoadFromFile(const QString& fileName);
    virtual void ClearAll();
    // The model's image lists (check boxes, option buttons and question marks, connection
    // dots); a list freed while set is dropped from the model. Set before the block is read.
    void SetBitmapCheck(base::TDEXImage* images);
    void SetBitmapQA(base::TDEXImage* images);
    void SetBitmapConnect(base::TDEXImage* images);
    QString SelText() const { return Complex().SelText(); }
    void SetSelText(const QString& value) override { Complex().SetSelText(value); }
    bool EnableTracking() const { return Complex().EnableTracking; }
    void SetEnableTracking(bool value) override { Complex().EnableTracking = value; }
    // The sentences of the hot-tracking regions' time ranges (TakeSentences), kept until the
    // next call.
    const controls::TSentenceList* GetSentences() const override;

    // The edit controls and the dragger, once made (null before first use).
    controls::TDibEdit* Edit() const { return FEdit; }
    controls::TMultilineDibEdit* MultiEdit() const { return FMultiEdit; }
    controls::TDFComboBox* ComboList() const { return FComboList; }
    controls::TSelectionControl* Dragger() const { return FDragger; }

    void UpdateModelRegion() override;
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void DoMouseClicked(ui::TShiftState shift, float x, float y) override;
    void VScrollChanged(int, int value) override;
    void OriginChanged() override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Creates the model and wires its events; the final control's constructor's last call.
    void SetupComplex();
    void Notification(ui::TComponent* component, ui::TOperation operation) override;
    // Model input in exercise units (view coordinates, the keyboard shift already added).
    virtual bool ModelMouseDown(float x, float y) { return Complex().MouseDown(x, y); }
    virtual int ModelMouseMove(float x, float y) { return Complex().MouseMove(x, y); }
    virtual void ModelMouseUp(float x, float y) { Complex().MouseUp(x, y); }
    // The cursor for a model's cursor kind (0 default, 1 hot, 2 doing, 3 text, 4 button).
    ui::TCursor CursorOf(int kind) const;

private:
    void Watch(const base::TDEXImage* old, base::TDEXImage* images);
    void CreateFieldControl(controls::TExerciseCommonEdit* field);
    void DeleteFieldControl(controls::TExerciseCommonEdit* field);
    void FieldKeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift);
    void NextField();
    void CreateDragger(const QImage& bitmap, float dx, float dy);
    void HideDragger();
    QRectF FieldRect(const controls::TExerciseCommonEdit& field, bool raised) const;

    float FViewScale = 1;
    bool FModelPressed = false;
    bool FPanningBefore = true;
    controls::TDibEdit* FEdit = nullptr;
    controls::TMultilineDibEdit* FMultiEdit = nullptr;
    controls::TDFComboBox* FComboList = nullptr;
    controls::TSelectionControl* FDragger = nullptr;
    mutable std::unique_ptr<controls::TSentenceList> FSentences;
};

// The composite exercise on a form (kind 7).
class TExerciseComplex : public TExerciseCustomComplex {
public:
    explicit TExerciseComplex(ui::TComponent* owner = nullptr);
};

} // namespace lumora::exercises
