#pragma once
// TDGObjMultiChecker, object kind 52 of a scene: the table exercise (every row a sentence,
// every column a category under a header; the learner marks the right columns of each row)
// on the multiple-check model. Everything the exercise objects share is the exercise object
// base's.
//
// Stored form: the base's object record and property lines, then, each "Key:value" ended by CR:
//   Text         the data text, its line breaks written as the character 27 (a lone CR or LF
//                as a CR LF first); loaded once the whole record is read
//   CheckMode    integer: 0 check boxes, 2 three states, 1 and any other value options
//   Spacing      integer (0 for text that is no number)
//   NumberColor, LineColor  colours         ShowLines  Boolean
//   HighColor    colour
//   HFont        header font family         HFontsize  float, two decimals (12 for no number)
//   HFontBold    Boolean                    HeaderColor, HTextColor  colours
// Data text: the first line the column headers separated by TAB; every further line a row:
// the key (one character a column, "0" expects the column unmarked, any other marked), "\",
// the sentence.
//
// The header font size is kept as stored or set; the header font is drawn at that size held
// within 1..500, so a damaged record cannot ask for glyphs megapixels high. A copy takes the
// source's settings and data text (its rows loaded afresh, nothing marked).
//
// Main thread only. Nothing throws.

#include "exercises/multi_check.h"
#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_object.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::scene {

inline constexpr int kMultiCheckerKindCode = 52;
// The header font sizes drawn; stored sizes outside are drawn at the nearest end.
inline constexpr float kHeaderFontMinSize = 1;
inline constexpr float kHeaderFontMaxSize = 500;

class TDGObjMultiChecker : public TDGObjExercise {
public:
    TDGObjMultiChecker();
    ~TDGObjMultiChecker() override;

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    bool MouseWheel(int delta, float x, float y) override;
    void UpdateScrollbar() override;
    void CheckClick(float x, float y) override;
    void RefreshContent() override;

    exercises::TExerMultiCheckModel& MultiCheck() const;
    void SetDataText(const QString& text);

    std::uint8_t CheckMode() const { return FCheckMode; }
    void SetCheckMode(std::uint8_t value);

    QString HeaderFontName() const;
    void SetHeaderFontName(const QString& value);
    // As stored or set (not held to the drawn range).
    float HeaderFontSize() const { return FHeaderFontSize; }
    void SetHeaderFontSize(float value);
    bool HeaderFontBold() const;
    void SetHeaderFontBold(bool value);

    using TMeasureItem = std::function<float(TDGObjMultiChecker& sender, int index, const QString& text, float width)>;
    using TDrawItem =
        std::function<void(TDGObjMultiChecker& sender, base::TDibCanvas& canvas, int index, const QRectF& rect)>;
    void SetOnMeasureItem(TMeasureItem event);
    void SetOnDrawItem(TDrawItem event);

    QString FOrgText;
    std::uint8_t FCheckMode = 1;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Binds the host events to a new model.
    void ModelCreated() override;

private:
    void TakeSceneImages();

    float FHeaderFontSize = 12;
    TMeasureItem FOnMeasureItem;
    TDrawItem FOnDrawItem;
};

// The registry entry of kind 52.
KindInfo MultiCheckerKindInfo();

} // namespace lumora::scene
