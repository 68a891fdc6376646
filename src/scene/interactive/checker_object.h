#pragma once
// TDGObjChecker, object kind 51 of a scene: the check-box exercise (a list of statements or
// pictures, each with a box the learner taps through its marks) on the checker model.
// Everything the exercise objects share is the exercise object base's.
//
// Stored form: the base's object record and property lines, then, each "Key:value" ended by CR:
//   Text         the data text, its line breaks written as the character 27 (a lone CR or LF
//                as a CR LF first); loaded once the whole record is read
//   NumberColor, LineColor, HighColor   colours
//   ShowLines    Boolean (separating lines)
//   Spacing, BoxSize                    integers (0 for text that is no number)
//   ThreeStates  Boolean; a change sets the number of box marks to 3 (on) or 2 (off)
// Data text: one item a non-empty line, "2\The sun rises in the east." (expected mark, "\",
// the statement) or the statement alone (expected mark 0). A script's "NewItem" reads the
// statement alone as expected mark 1. Items added by a script are not stored: the record
// and a copy keep the data text last loaded.
//
// Main thread only. Nothing throws.

#include "exercises/checker.h"
#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_object.h"

#include <QImage>
#include <QString>

#include <functional>

namespace lumora::scene {

inline constexpr int kCheckerKindCode = 51;

class TDGObjChecker : public TDGObjExercise {
public:
    TDGObjChecker();
    ~TDGObjChecker() override;

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    bool MouseMove(float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    void UpdateScrollbar() override;
    void CheckClick(float x, float y) override;
    void RefreshContent() override;

    exercises::TExerciseCheckerModel& Checker() const;
    void SetDataText(const QString& text);
    void AddItem(const QString& text, int state);
    void AddPicItem(const QImage& picture, int state);
    // A script's new item: "state\text", or the text alone with expected mark 1; nothing for
    // a blank text.
    void NewItem(const QString& text);

    bool ThreeStates() const { return FThreeStates; }
    void SetThreeStates(bool value);

    using TMeasureItem = std::function<float(TDGObjChecker& sender, int index, const QString& text, float width)>;
    using TDrawItem = std::function<void(TDGObjChecker& sender, base::TDibCanvas& canvas, int index, const QRectF& rect)>;
    void SetOnMeasureItem(TMeasureItem event);
    void SetOnDrawItem(TDrawItem event);

    QString FOrgText;
    bool FThreeStates = false;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Binds the host events to a new model.
    void ModelCreated() override;

private:
    void TakeSceneImages();

    TMeasureItem FOnMeasureItem;
    TDrawItem FOnDrawItem;
};

// The registry entry of kind 51.
KindInfo CheckerKindInfo();

} // namespace lumora::scene
