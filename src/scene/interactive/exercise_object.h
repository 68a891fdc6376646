#pragma once
// TDGObjExercise, the base of every scene object that hosts an exercise model (the complex,
// tracker, filling, list box, arranger, question-answer, checker, multiple checker,
// connector, picture matcher and questioner kinds). It has no kind code of its own.
//
// The object owns one model (controls::TExerciseModel or a kind's model). The model draws
// into its own canvas when it asks for a refresh; that canvas is copied into a content image
// of the object's size, which is drawn into the scene every frame, turned by FAngle about the
// object's middle and optionally skewed. Presses, drags and taps go to the model; dragging
// pans the content, a swipe continues with an inertia that decays every frame; a linked scroll
// bar object (kind 33) follows the model's scroll range and position. Scripts see the status
// ("Doing", "Answered", "Done"), the commands hint, answer, redo and done, the mark of the
// last check and the custom event 1 "OnChanged".
//
// Stored form: the object base's record (scene_object.h); this class adds these property
// text lines after the base's, each "Key:value" ended by CR, in this order:
//   "Fontname:"   family                 "Size:"     decimal (no integer reads 10)
//   "Bold:", "Italic:"  "1"/"0"          "FontColor:" colour
//   "UseDibFont:" "1"/"0" (the model's live switch)
//   "Scrollbar:"  name of a scroll bar object, linked before play
//   "Angle:"      degrees, two decimals  "Skew:"     "1"/"0"
//   "Orient:"     decimal, 0 skews horizontally, else vertically
//   "SkewDis:"    degrees, two decimals (used within -89..89)
// The exercise data itself belongs to each kind (property text, data block, buffer, file).
//
// How a kind makes its model: a C++ constructor cannot reach an override, so the base's
// constructor makes no model. Every kind's constructor ends with InitModel(), which calls the
// kind's CreateModel, wires the model's events to the object, calls the virtual ModelCreated
// (where a kind hooks its model's own events), sets the canvas scale 1, looks up the bitmap
// font and sizes the content (what making an object does). The kind code (FStyle) is set
// before InitModel; a record read into the object keeps it. CopyFrom takes the source's
// settings and then makes the copy's own new model through InitModel(); a kind's CopyFrom
// calls this class's first and then copies its own settings and data into that model. Kinds read
// their model through Model() and static_cast it to their own model class. Until InitModel
// has run Model() is null and every operation that needs the model does nothing.
//
// The scroll bar link is weak on both sides: either object may be freed first. Content images
// are at most 4096 pixels on each side and stretched into the object's rectangle. Main thread
// only. Nothing throws.

#include "scene/core/object_ref.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>

class QImage;

namespace lumora::base {
class TDibCanvas;
class TDibFont;
class TDibObject;
}

namespace lumora::controls {
class TExerciseModel;
class TSentenceList;
enum class TExerciseState;
}

namespace lumora::scene {

class TDGObjScrollbar;

// The longest side of an exercise object's content image, in pixels.
inline constexpr int kExerciseContentMaxSide = 4096;
// The fastest swipe taken for the inertia, in pixels per second.
inline constexpr float kExerciseMaxSwipeVelocity = 8000;

class TDGObjExercise : public TDGObjBase {
public:
    ~TDGObjExercise() override;

    // ---- overrides of the object base ----
    void CopyFrom(const TDGObjBase& source) override;
    // The record, then the content and the model at the size read.
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void PositionChanged(float oldX, float oldY, float newX, float newY) override;
    void SizeChanged() override;
    void UpdateLocalRect() override;
    void SetActive(bool value) override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    bool HandlesKeys() const override { return true; }
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void SetNullImage() override {}
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int, float, float) override { return false; }
    void DibFontChanged() override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 1; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;

    // ---- operations kinds override ----
    // The model's SetUseDibFont, then SizeChanged.
    virtual void SetUseDibFont(bool value);
    // The kind's model over (0, 0, FWidth, FHeight); the base makes none.
    virtual std::unique_ptr<controls::TExerciseModel> CreateModel();
    // RefreshContent while FInitialized is set.
    virtual void RefreshIfInitialized();
    // The scroll range and position the model reports; the linked bar follows them.
    virtual void SetMaxScrolling(int maximum, int position);
    // Kinds set the linked bar's position from the model's origin; the base does nothing.
    virtual void UpdateScrollbar() {}
    // Starts the inertia along x or y after a swipe of velocity (pixels per second).
    virtual void StartSwipeX(float velocity);
    virtual void StartSwipeY(float velocity);
    virtual void StopSwipe();
    // One inertia step (each frame while swiping).
    virtual void SwipeStep();
    // A tap at (x, y) in object coordinates: fires OnClick; kinds hand it to their model.
    virtual void CheckClick(float x, float y);
    // Runs "OnChanged", then FOnChanged.
    virtual void DoChanged();
    // Redraws the model (its invalid part) and the content image.
    virtual void RefreshContent();
    virtual void UpdateControl();
    virtual void Hint();
    // The model's ReDo, then FResultMark := 0.
    virtual void ReDo();
    // The model's check; its mark.
    virtual float Done();
    virtual void Answer();
    virtual bool CanHint() const;
    virtual bool CanDone() const;
    virtual const controls::TSentenceList* GetSentences() const;

    // ---- operations ----
    // The model's re-layout and scroll-bar update.
    void Refresh();
    // A scene point in object coordinates (rotation and skew about the middle undone).
    QPointF AbsolutePoint(float x, float y) const;
    // Where a point of the unturned object (given in scene coordinates) lies, relative to the
    // object's corner, once the object is turned by FAngle and skewed about its middle.
    QPointF LocalPoint(float x, float y) const;
    // The placeholder of an exercise without data: a pale sheet, a 150 x 32 caption box at
    // the top-left and a thin frame.
    void DrawPlaceholder(const QString& caption);
    // The "Status" command: "Done", "Answer", "Hint" or "Redo", in any letter case,
    // surrounded by blanks or not; any other text does nothing.
    void SetExerciseStatus(const QString& text);
    // "Doing", "Answered", "Done"; empty for any other state.
    QString GetExerciseStatus() const;

    // ---- properties ----
    const QString& FontName() const { return FFontname; }
    void SetFontName(const QString& value);
    int FontSize() const { return FFontSize; }
    void SetFontSize(int value);
    bool FontBold() const { return FFontBold; }
    void SetFontBold(bool value);
    bool FontItalic() const { return FFontItalic; }
    void SetFontItalic(bool value);
    base::TColor FontColor() const { return FTextColor; }
    void SetFontColor(base::TColor value);
    // The model (null before InitModel); kinds static_cast it to their own model.
    controls::TExerciseModel* Model() const { return FModel.get(); }
    // The model's canvas; null without a model.
    base::TDibCanvas* DibCanvas() const;
    // The model canvas's scale factor (1 without a model).
    float Scale() const;
    controls::TExerciseState Status() const;
    int ExerciseHeight() const;
    int ExerciseWidth() const;
    QPointF Origin() const;
    void SetOrigin(QPointF value);
    // Whether the scene's pointer capture is this object; setting needs a scene.
    bool Captured() const;
    void SetCaptured(bool value);
    const QString& ScrollbarName() const { return FScrollbarName; }
    void SetScrollbarName(const QString& name);
    // The linked scroll bar; null when none is linked or it was freed.
    TDGObjScrollbar* Scrollbar() const;
    bool EnableUpdate() const;
    void SetEnableUpdate(bool value);
    bool Doing() const;
    bool Editable() const;
    // The stored setting (not the model's live switch).
    bool UseDibFont() const { return FUseDibFont; }
    bool EnablePanning() const { return FEnablePanning; }
    void SetEnablePanning(bool value) { FEnablePanning = value; }
    float Angle() const { return FAngle; }
    void SetAngle(float value);
    bool Skew() const { return FSkew; }
    void SetSkew(bool value);
    std::uint8_t SkewOrientation() const { return FSkewOrient; }
    void SetSkewOrientation(std::uint8_t value);
    float SkewDistance() const { return FSkewDistance; }
    // Kept within -89..89.
    void SetSkewDistance(float value);
    int MaxScrolling() const { return FMaxScrolling; }
    const QImage* RequestBitmap() const;
    // The model owns the bitmap from then on.
    void SetRequestBitmap(std::unique_ptr<QImage> bitmap);
    const TNotifyEvent& OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent handler) { FOnChanged = std::move(handler); }
    // The content image (null while there is none).
    const base::TDibObject* ContentDib() const { return FContentDib.get(); }
    // The bitmap font in use (null for none).
    base::TDibFont* DibFont() const { return FFont; }
    bool Initialized() const { return FInitialized; }
    bool Swiping() const { return FSwiping; }
    bool Pressed() const { return FLeftDown; }

    // ---- fields ----
    bool FInitialized = false;
    bool FUseDibFont = false;
    int FMaxScrolling = 0;
    float FAngle = 0;
    bool FSkew = false;
    std::uint8_t FSkewOrient = 0;
    float FSkewDistance = 0;
    TNotifyEvent FOnChanged;
    bool FUseExternalDibFont = true;
    QString FFontname = QStringLiteral("Arial");
    int FFontSize = 12;
    bool FFontBold = false;
    bool FFontItalic = false;
    base::TColor FTextColor = 0;
    QString FScrollbarName;
    bool FEnablePanning = true;
    float Fx0 = 0, Fy0 = 0;
    float FMouseX = 0, FMouseY = 0;
    double FSwipeDistance = 0;
    int FSwipeDirection = 0;
    int FSwipeOrientation = 0;
    bool FSwiping = false;
    float FResultMark = 0;

protected:
    // No kind code of its own: only kinds are made.
    TDGObjExercise();

    // Makes the model through CreateModel and wires it (see the header comment); every kind's
    // constructor calls it last. A model made before is freed first.
    void InitModel();
    // Called by InitModel once the new model exists and the base's events are wired: kinds
    // hook their model's own events here (calling their base class's first).
    virtual void ModelCreated() {}
    // Unhooks every model event this object set; kinds that hook more unhook theirs in their
    // own destructor (the model outlives the kind's part of the object).
    void UnhookModel();
    // Links the scene's scroll bar object named FScrollbarName, both ways.
    void LinkScrollbar();
    // Places a linked scroll bar without an image of its own against the object.
    void PlaceScrollbar();
    // Remakes the content image at the object's size (each side at most 4096).
    void CreateContentDib();
    // The bitmap font of the scene object named FFontname, when the model uses bitmap fonts.
    void FindDibFont();
    void EnsureDibFont();
    // Hands the font to the model canvas (first step of every RefreshContent).
    void ApplyFont();
    void ApplySystemFont();
    // After the family, size or style changed.
    void FontChanged();
    // Panning needs FEnablePanning and something to scroll.
    bool CanPan() const { return FEnablePanning && FMaxScrolling > 0; }
    // Ends a press in progress: press flag, swipe and the scene's capture when it is ours.
    void CancelPress();
    // The skew as the geometry maps take it (the distance used within -89..89).
    ObjectSkew SkewOf() const;

    std::unique_ptr<base::TDibObject> FContentDib;
    std::shared_ptr<TMacroList> macroOnChanged;
    std::unique_ptr<controls::TExerciseModel> FModel;
    base::TDibFont* FFont = nullptr;
    ObjRef FScrollbar;
    ObjRef FFontObject;
    // This class's own press flag (the base's is not used by exercise objects).
    bool FLeftDown = false;

private:
    // The kind code the kind's constructor set before InitModel; reading a record keeps it.
    std::uint8_t FKindCode = 0;
};

} // namespace lumora::scene
