#pragma once
// TDGObjConnector, object kind 53 of a scene: the matching exercise in which the learner joins
// each item of a left column to an item of a right column by dragging a line from the left
// item's connector to the right item's. Items are texts or pictures. It is an exercise object
// (exercise_object.h) over the matcher model (exercises/matcher.h), which holds the columns,
// the answer key, the lines drawn and the checking; the kind adds the data text, its settings,
// the pointer and the wheel handed on to the model, and the linked scroll bar's position.
//
// Data text (the model's form): left lines, one "\", the answer key on the rest of that line
// ("2,1": left item 1 belongs to right item 2, left item 2 to right item 1), then the right
// lines.
//
// The stored record is the exercise object's; the kind adds these property-text lines after
// the exercise object's, each ended by CR:
//   "Text:"        the data text, every line break written as the escape character (27); a
//                  bare CR or LF is written as a whole CR LF first, so it can never end the
//                  line early. Read back, every escape character is a CR LF.
//   "HighColor:"   highlight colour, "LineColor:" line colour (colour texts)
//   "AutoShuffle:" "1" or "0"
//   "Spacing:"     space between the columns (decimal; no integer reads 80)
//   "FixLeft:", "FixRight:" fixed column widths (decimal, 0 automatic; no integer reads 0;
//                  kept within 0..65535)
// The model is loaded from the text once the whole record is read, so the order of the lines
// does not matter. A copy has the exercise object's settings, no data and default colours.
//
// Pointer input reaches the model in object coordinates (rotation and skew undone about the
// centre); a move is passed on only inside the object's rectangle, the release always, so a
// line dragged out of the object still ends (without a connection). While a line is dragged
// the content neither pans nor flings, so the line's end can reach any row shown. The wheel
// scrolls 8 units per notch over the object.
//
// Main thread only. Nothing throws.

#include "exercises/matcher.h"
#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_object.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

namespace lumora::base {
class TDEXImage;
class TDibCanvas;
}

namespace lumora::scene {

inline constexpr int kConnectorKindCode = 53;

class TDGObjConnector : public TDGObjExercise {
public:
    // The host's measure and draw of owner-drawn items: the object, then the model's arguments.
    using TExerciseMeasureItem = std::function<float(TDGObjConnector& sender, const QRectF& rect, const QString& content)>;
    using TExerciseDrawItem = std::function<void(TDGObjConnector& sender, base::TDibCanvas& canvas, const QRectF& rect,
                                                 const QString& content)>;

    TDGObjConnector();
    ~TDGObjConnector() override;

    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void VScroll(int delta) override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    void UpdateScrollbar() override;
    void RefreshContent() override;

    exercises::TExerciseMatcherModel& Matcher() const;

    // Keeps the text as it stands and loads the model from it.
    void SetDataText(const QString& text);
    const QString& OrgText() const { return FOrgText; }
    void Shuffle() { Matcher().Shuffle(); }
    void Shuffle(const std::function<int(int bound)>& random) { Matcher().Shuffle(random); }
    void AddLeftItem(const QString& text, int index) { Matcher().AddLeftItem(text, index); }
    void AddRightItem(const QString& text) { Matcher().AddRightItem(text); }
    void AddLeftPicItem(const QImage& picture, int index) { Matcher().AddLeftPicItem(picture, index); }
    void AddRighPictItem(const QImage& picture) { Matcher().AddRighPictItem(picture); }
    // Kept within 0..65535 (the widths of SetOption's words): the model shrinks a fixed column
    // that does not fit in steps of 8 units, which a larger float no longer notices.
    void SetFixedLeftWidth(int width);
    void SetFixedRightWidth(int width);
    // Left width in the low 16 bits, right in the high 16.
    void SetOption(unsigned packed) { Matcher().SetOption(packed); }

    bool AutoShuffle() const { return Matcher().AutoShuffle; }
    void SetAutoShuffle(bool value) { Matcher().AutoShuffle = value; }
    const base::TDEXImage* ButtonBitmap() const { return Matcher().ButtonBitmap(); }
    void SetButtonBitmap(const base::TDEXImage* image) { Matcher().SetButtonBitmap(image); }
    base::TColor LineColor() const { return Matcher().LineColor; }
    void SetLineColor(base::TColor value);
    base::TColor HighlightColor() const { return Matcher().HighlightColor; }
    void SetHighlightColor(base::TColor value) { Matcher().HighlightColor = value; }
    int BetweenSpace() const { return Matcher().BetweenSpace(); }
    void SetBetweenSpace(int value) { Matcher().SetBetweenSpace(value); }
    int FixLeftWidth() const { return Matcher().FixLeftWidth(); }
    int FixRightWidth() const { return Matcher().FixRightWidth(); }

    const TExerciseMeasureItem& OnMeasureItem() const { return FOnMeasureItem; }
    void SetOnMeasureItem(TExerciseMeasureItem handler);
    const TExerciseDrawItem& OnDrawItem() const { return FOnDrawItem; }
    void SetOnDrawItem(TExerciseDrawItem handler);

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    void ModelCreated() override;

private:
    // The model's item events call the object's while these are assigned.
    void HookItemEvents();

    QString FOrgText;
    TExerciseMeasureItem FOnMeasureItem;
    TExerciseDrawItem FOnDrawItem;
};

// The registry entry of kind 53.
KindInfo ConnectorKindInfo();

} // namespace lumora::scene
