#pragma once
// TDGObjPicMatcher, object kind 54 of a scene: the picture matching exercise. The learner drags
// word buttons onto the regions of a picture where they belong; the picture matching model
// (exercises::TExerPicMatchModel) holds the picture, the regions, the buttons and their
// checking, and its data is the picture matcher's data block ("RTQPM"), which reaches the
// object through the exercise holder, the script property "Data" (a data handle of the scene)
// or a file. Everything else is the composite exercise object's (exercise_complex.h).
//
// A click on a button keeps its text (ClickedText) and raises the custom event 2
// "OnButtonClicked ($Text)", then the host's OnButtonClick; a button dropped onto a region
// raises the custom event 3 "OnButtonAttached", then the host's OnAttached. A data block that
// a script loads from inside one of these events is taken once the model has finished with the
// pointer release that raised it, so the model never walks buttons that are gone.
//
// Stored form: the composite exercise object's record; this kind adds these property text
// lines after its lines, each "Key:value" ended by CR:
//   "CheckMode:"  decimal (0 when no integer)   "HighColor:", "ConnectColor:"  colours
//   "AutoShuffle:" "1"/"0"                      "ButtonColor:", "ButtonOutline:" colours
//   "ShowText:"   "1"/"0"
// The exercise data is not part of the record.
//
// This header also holds what the picture matcher and the questioner (kind 55) share: the
// first four lines above, their common script properties and the data handle.
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_complex.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::exercises {
class TExerPicMatchModel;
}

namespace lumora::scene {

inline constexpr int kPicMatcherKindCode = 54;

// ---- shared by the picture exercises (picture matcher, questioner) ----
namespace picture_exercise {
// "CheckMode", "HighColor", "ConnectColor" and "AutoShuffle" lines.
QString PropsText(const TDGObjCustomComplex& object);
// True when key is one of those lines.
bool SetPropText(TDGObjCustomComplex& object, const QString& key, const QString& value);
// The data handle and the codes 169, 202, 211, 242, 283, 286 and 287; true when code is one
// of them. A handle that names no data leaves the object's data as it is.
bool SetValue(TDGObjCustomComplex& object, int code, double number, const QString& text);
// The same codes (the data as a new handle); the value kind, or 0 when code is none of them.
int GetValue(const TDGObjCustomComplex& object, int code, double& number, QString& text);
// The property names of the "CheckMode", "SelData", "HighColor", "ConnectColor" and
// "AutoShuffle" values, in that order.
void AddPropertyNames(base::TDataStringList& list);
// The data block as a new handle of the scene's object manager (0 without a scene).
int NewDataHandle(const TDGObjCustomComplex& object);
// The bytes of a handle of the scene's object manager; empty for an unknown handle.
QByteArray DataOfHandle(const TDGObjCustomComplex& object, double handle);
// The data block written to a file (replaced whole or not at all); false without data.
bool SaveBlockToFile(const QByteArray& block, const QString& fileName);
// A file's bytes, at most kMaxBlockFileSize; empty when it cannot be read or is larger.
QByteArray ReadBlockFile(const QString& fileName);
// A file's data block (as ReadBlockFile) given to the object; false when there is none or the
// object does not take it.
bool LoadBlockFile(TDGObjCustomComplex& object, const QString& fileName);
inline constexpr qint64 kMaxBlockFileSize = qint64(256) << 20;
// Rounded to the nearest whole number (halves to even) within 32 bits.
int ScriptInt(double number);
} // namespace picture_exercise

class TDGObjPicMatcher : public TDGObjCustomComplex {
public:
    using TButtonClickEvent = std::function<void(TDGObjPicMatcher& sender, const QString& text)>;

    TDGObjPicMatcher();
    ~TDGObjPicMatcher() override;

    exercises::TExerPicMatchModel* PicMatch() const;

    // ---- overrides ----
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    // The record's object keeps this kind's code.
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override;
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Also the caption "PicMatcher Exercise" without a scene or while designing.
    void RefreshContent() override;
    bool ModelMouseDown(float x, float y) override;
    // True when the model answers 1, 2 or 4.
    bool ModelMouseMove(float x, float y) override;
    void ModelMouseUp(float x, float y) override;
    bool SaveToFile(const QString& fileName) const override;
    bool LoadFromFile(const QString& fileName) override;
    // The picture matcher's data block; empty without a model.
    QByteArray GetDataBuffer() const override;
    bool SetDataBuffer(QByteArrayView block) override;

    // ---- properties ----
    base::TColor ButtonColor() const;
    void SetButtonColor(base::TColor value);
    base::TColor ButtonOutline() const;
    void SetButtonOutline(base::TColor value);
    bool ShowText() const;
    void SetShowText(bool value);
    // Also given to the buttons already there (not owned).
    void SetWrongBitmap(const base::TDEXImage* image);
    const QString& ClickText() const { return FClickText; }
    const TButtonClickEvent& OnButtonClick() const { return FOnClick; }
    void SetOnButtonClick(TButtonClickEvent handler) { FOnClick = std::move(handler); }
    const TNotifyEvent& OnAttached() const { return FOnAttached; }
    void SetOnAttached(TNotifyEvent handler) { FOnAttached = std::move(handler); }

    // ---- fields ----
    QString FClickText;
    TButtonClickEvent FOnClick;
    TNotifyEvent FOnAttached;

protected:
    void ModelCreated() override;
    void DoButtonClick(QString text);
    void DoAttached();

    std::shared_ptr<TMacroList> macroButtonClick;
    std::shared_ptr<TMacroList> macroButtonAttached;

private:
    // A block loaded while the model is inside a pointer release waits here for its end.
    bool FInModelRelease = false;
    std::optional<QByteArray> FPendingData;
};

// The registry entry of kind 54.
KindInfo PicMatcherKindInfo();

} // namespace lumora::scene
