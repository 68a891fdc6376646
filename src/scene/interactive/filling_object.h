#pragma once
// TDGObjFilling, object kind 48 of a scene: the fill-in exercise. A marked-up text in which the
// learner fills gaps, repairs words, checks or chooses options, laid out and checked by the
// fill-in model (exercises::TExerFillingModel), a composite exercise model; everything else
// (input, dragging, hot tracking, colours, check modes, status, drawing) is the composite
// exercise object's (exercise_complex.h).
//
// The exercise comes as text: from the "Text" line of the property text, from the script
// property DataText or from the exercise holder (SetDataText). A "Text" line is kept aside and
// handed to the model only once the whole record has been read (or at the start of play, for
// a line applied later), so the order of the lines does not matter.
//
// Stored form: the composite exercise object's record; this kind adds these property text
// lines after its lines, each "Key:value" ended by CR:
//   "ExerStyle:"    decimal (0 when no integer)
//   "Text:"         the exercise text, every line break (CR LF, and also a lone CR or LF)
//                   written as the character 27 (escape); read back as CR LF
//   "MinHeight:"    decimal (0 when no integer)
//   "LabelColor:", "TitleColor:", "ExplainColor:"  colours (labels, titles, bold text)
// A copy takes the style and colours but not the text: it starts with the placeholder.
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/interactive/exercise_complex.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::exercises {
class TExerFillingModel;
}

namespace lumora::scene {

inline constexpr int kFillingKindCode = 48;

class TDGObjFilling : public TDGObjCustomComplex {
public:
    TDGObjFilling();

    exercises::TExerFillingModel* Filling() const;

    // ---- overrides ----
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    // Also the placeholder "Filling Exercise" while the model has no text.
    void RefreshContent() override;

    // The model's SetDataText: its picture dropped, the text parsed, hints back to 0 and the
    // state to doing. The object is not redrawn here.
    void SetDataText(const QString& text);
    // The model's text with CR LF line breaks (empty without a model).
    QString DataText() const;

    // ---- properties (kept in the model) ----
    std::uint8_t ExerciseStyle() const;
    // Also the model's fill-in type for 0..6; 4 switches on option checking.
    void SetExerciseStyle(std::uint8_t value);
    int MinimumLineHeight() const;
    void SetMinimumLineHeight(int value);
    base::TColor LabelColor() const;
    void SetLabelColor(base::TColor value);
    base::TColor TitleColor() const;
    void SetTitleColor(base::TColor value);
    base::TColor BoldColor() const;
    void SetBoldColor(base::TColor value);

    // The text of a "Text" line not yet handed to the model.
    QString FOrgText;

    // The stored form of an exercise text and back (see the header comment).
    static QString EncodeText(const QString& text);
    static QString DecodeText(const QString& stored);

private:
    // Hands FOrgText to the model when there is one, then forgets it.
    void TakeOrgText(bool resize);
};

// The registry entry of kind 48.
KindInfo FillingKindInfo();

} // namespace lumora::scene
