#pragma once
// The composite exercise objects of a scene.
//
// TDGObjCustomComplex is the base of the exercise objects whose model is a composite exercise
// model (exercises::TExerComplexModel or one derived from it): the complex exercise (kind 47,
// below), the filling, the picture matcher and the questioner. Beyond the exercise object base
// (exercise_object.h) it hands the learner's presses, moves and taps to the model, lets the
// learner type into the answer field being edited through a scene text field (kind 31) placed
// over it, turned and skewed with the object, shows a drag picture (a picture object, kind 1)
// that follows the finger sideways while a line of an embedded arranger is moved, raises the
// hot-track event (the user macro, shown as "OnHotrack") and loads and saves the composite
// data block (from a buffer, a file or a data handle of the scene).
//
// Stored form: the exercise object base's record; TDGObjCustomComplex adds these property
// text lines after the base's, each "Key:value" ended by CR:
//   "NormalColor:", "AnswerColor:", "WrongColor:"  colours   "DrawDots:" "1"/"0"
//   "DotColor:"  colour
// TDGObjComplex adds after those:
//   "CheckMode:"  decimal (0 when no integer)   "HighColor:", "ConnectColor:"  colours
//   "AutoShuffle:" "1"/"0"
// The exercise data is not part of the record: it reaches the object as a data block (the
// exercise holder, the property "Data" of scripts, or a file).
//
// The text field and the drag picture are scene objects a script may delete; both are held
// weakly and every callback between them and this object is unhooked before either side goes,
// so neither ever reaches the other once freed. The typed text reaches the answer field at
// every frame, when editing moves on and when the text field goes. Main thread only. Nothing
// throws.

#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_object.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::base {
class TDEXImage;
class TDibObject;
}

namespace lumora::controls {
class TExerciseCommonEdit;
class TSentenceList;
}

namespace lumora::exercises {
class TExerComplexItem;
class TExerComplexModel;
class TExerciseArrangerModel;
enum class TExerComplexItemType : std::uint8_t;
}

namespace lumora::scene {

inline constexpr int kComplexKindCode = 47;

class TDGObjTextfield;

class TDGObjCustomComplex : public TDGObjExercise {
public:
    using THottrackEvent = std::function<void(TDGObjCustomComplex& sender, const QRect& rect, const QString& text)>;

    ~TDGObjCustomComplex() override;

    // The composite model (null before InitModel); kinds static_cast it to their own.
    exercises::TExerComplexModel* Complex() const;

    // ---- overrides ----
    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    void UpdateScrollbar() override;
    void CheckClick(float x, float y) override;
    void Hint() override;
    // The model's ReDo only: ResultMark keeps the last mark.
    void ReDo() override;
    float Done() override;
    void Answer() override;
    const controls::TSentenceList* GetSentences() const override;

    // ---- operations kinds override ----
    // Model input in object coordinates. A press the model takes does not pan.
    virtual bool ModelMouseDown(float x, float y);
    // True when the model answers a cursor kind 1, 2 or 3.
    virtual bool ModelMouseMove(float x, float y);
    virtual void ModelMouseUp(float x, float y);
    virtual bool SaveToFile(const QString& fileName) const;
    virtual bool LoadFromFile(const QString& fileName);
    // Picture, answer fields and items removed.
    virtual void ClearAll();
    // The stored data block; empty without data.
    virtual QByteArray GetDataBuffer() const;
    // Loads a data block (its bytes are read, not kept); false for a block the model refuses.
    virtual bool SetDataBuffer(QByteArrayView block);

    // ---- operations ----
    exercises::TExerComplexItem* AddItem(const QRect& rect, const QString& text,
                                         exercises::TExerComplexItemType style, int data);
    // All three colours, also into every answer field.
    void SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong);
    // Null outside 0..ItemCount()-1.
    exercises::TExerComplexItem* GetItem(int index) const;
    // Shows bitmap as the drag picture at (x, y) of the object (made in the scene the first
    // time, above this object).
    void CreateDragger(const QImage& bitmap, float x, float y);
    void HideDragger();

    // ---- properties (kept in the model) ----
    base::TColor NormalColor() const;
    void SetNormalColor(base::TColor value);
    base::TColor AnswerColor() const;
    void SetAnswerColor(base::TColor value);
    base::TColor WrongColor() const;
    void SetWrongColor(base::TColor value);
    std::uint8_t Options() const;
    void SetOptions(std::uint8_t value);
    std::uint8_t CheckMode() const { return FCheckMode; }
    // Stores the mode; 1 option boxes, 2 three-state boxes, any other value normal boxes.
    void SetCheckMode(std::uint8_t value);
    bool EnableTracking() const;
    void SetEnableTracking(bool value);
    base::TColor ConnectLineColor() const;
    void SetConnectLineColor(base::TColor value);
    base::TColor HighlightColor() const;
    void SetHighlightColor(base::TColor value);
    bool AutoShuffle() const;
    void SetAutoShuffle(bool value);
    bool DrawDots() const;
    void SetDrawDots(bool value);
    base::TColor DotColor() const;
    void SetDotColor(base::TColor value);
    QString SelText() const;
    void SetSelText(const QString& value);
    int ItemCount() const;
    // The scene's shared check-box, question and connection images (not owned).
    void SetBitmapCheck(const base::TDEXImage* images);
    void SetBitmapQA(const base::TDEXImage* images);
    void SetBitmapConnect(const base::TDEXImage* images);
    const THottrackEvent& OnHottrack() const { return FOnHottrack; }
    void SetOnHottrack(THottrackEvent handler) { FOnHottrack = std::move(handler); }

    // The text field of the answer field being edited (null when none is edited or it was
    // freed), the drag object (null before the first pick-up or once freed) and its picture.
    TDGObjTextfield* FieldControl() const;
    TDGObjBase* Dragger() const { return FDragger.Get(); }
    const base::TDibObject* DragBitmap() const { return FDragBm.get(); }

    // ---- fields ----
    std::uint8_t FCheckMode = 0;
    THottrackEvent FOnHottrack;

protected:
    TDGObjCustomComplex();

    // Hooks the composite model's events (hot track, dragger, answer-field controls).
    void ModelCreated() override;
    // Unhooks them (before the model or this object goes).
    void UnhookComplex();
    // The scene's shared images into the model.
    void TakeSceneBitmaps();

    // The answer fields edited in text fields.
    void CreateFieldControl(controls::TExerciseCommonEdit* field);
    void DeleteFieldControl(controls::TExerciseCommonEdit* field);
    // Enter in the text field moves editing to the next item with an answer field.
    void FieldKeyPressed(TDGObjTextfield& sender, QChar& key);
    // The next item with an answer field after the one tagged in sender, wrapping once; null
    // when there is none.
    exercises::TExerComplexItem* FindNextField(const TDGObjTextfield& sender) const;
    // The typed text into the field being edited; then the model's Changed when it differs.
    void SyncFieldText();
    // Keeps the drag object between the object's left edge and 100 pixels before its right
    // edge, at its own row.
    void DraggerMoved(TDGObjBase& dragger);
    void DoHottrack(const QRect& rect, const QString& text);

    std::unique_ptr<base::TDibObject> FDragBm;
    ObjRef FDragger;
    ObjRef FFieldControl;
    controls::TExerciseCommonEdit* FEditedField = nullptr;
    bool FInDraggerMoved = false;
    // The sentences handed out last (GetSentences), kept until the next call.
    mutable std::unique_ptr<controls::TSentenceList> FSentences;
};

// The complex exercise, kind 47: a page of mixed exercise items over a picture.
class TDGObjComplex : public TDGObjCustomComplex {
public:
    TDGObjComplex();

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    // Also the placeholder "Complex Exercise" without a scene or while designing.
    void RefreshContent() override;

    // A new handle of the scene's object manager holding a copy of the data block (0 when
    // there is no scene or the manager gives none). The script frees it.
    int GetDataHandle() const;
    // Loads the data block of a handle of the scene's object manager; nothing for a handle it
    // does not know. The handle stays.
    bool LoadDataHandle(int handle);
};

// The registry entry of kind 47.
KindInfo ComplexKindInfo();

} // namespace lumora::scene
