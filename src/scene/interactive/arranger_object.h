#pragma once
// TDGObjArranger, object kind 49 of a scene: the put-in-order exercise. Its items are the
// lines of a text, shown as a numbered list and shuffled when loaded; the learner taps an
// item to select it, taps it again to pick it up (a picture of the item, the dragger, is
// added to the scene and follows along the arranger) and then taps the place where it goes.
// Checking, hints, the answer and redoing are the put-in-order model's
// (exercises/arranger.h); each item's data is its right position (1 = first).
//
// Everything else is the list box's (list_box_object.h): items, property codes, input and
// the click event on a change of selection.
//
// Stored form: the list box's record, with its "Text" line holding the items in their right
// order (so that reading it back, where the written order is the right order, keeps the
// answer), and then these lines, each ended by CR:
//   "AutoShuffle:" "1"/"0"
//   "StartNum:"    decimal number of the first item (no number reads 0)
//
// The dragger is a scene object that a script may delete: the arranger holds it weakly and
// deletes it with itself only while it exists. The dragger may move along the arranger only;
// its y stays where it was made. Main thread only. Nothing throws.

#include "scene/core/object_ref.h"
#include "scene/interactive/list_box_object.h"

#include <QImage>

#include <memory>

namespace lumora::base {
class TDibObject;
}

namespace lumora::exercises {
class TExerciseArrangerModel;
}

namespace lumora::scene {

inline constexpr int kArrangerKindCode = 49;

class TDGObjArranger : public TDGObjListBox {
public:
    TDGObjArranger();
    ~TDGObjArranger() override;

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // A put-in-order data block: lines, then after a "\" the right positions.
    void SetDataText(const QString& text) override;

    void Shuffle();
    void SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong);
    exercises::TExerciseArrangerModel* ArrangerModel() const;
    int StartNumber() const;
    void SetStartNumber(int value);
    bool AutoShuffle() const;
    void SetAutoShuffle(bool value);

    // The handlers of the model's dragger events and of the dragger's moves.
    void CreateDragger(const QImage& picture, float x, float y);
    void HideDragger();
    void DraggerMoved(TDGObjBase& dragger);
    // The dragger, or null while there is none (or it was deleted).
    TDGObjBase* Dragger() const { return FDragger.Get(); }

    ObjRef FDragger;
    std::unique_ptr<base::TDibObject> FDragBm;

protected:
    void ModelCreated() override;
    QString StoredListText() const override;

private:
    void BindDraggerEvents();
    bool FMovingDragger = false;
};

// The registry entry of kind 49.
KindInfo ArrangerKindInfo();

} // namespace lumora::scene
