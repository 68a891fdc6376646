#pragma once
// TDGObjTextfield, object kind 31 of a scene: a box in which the learner types a word, a
// number or a few lines, judged against the expected answers kept in the base's "Text" line
// (FTextID). The typed text (FBuffer) is never stored: it starts empty in every play.
//
// The stored record is the base's (scene_object.h); the kind adds 36 property-text lines after
// the base's, each ended by CR (see GetPropsText for their order): fonts and colours, border,
// fill, alignment, the answer-test switches, one-character, wrap, upper case, number input,
// blink colour, line blink, decimal separator, valid characters (kept as written, "&#code#"
// escapes decoded for the test), Enter key, angle, skew, centre, scales, proportional.
//
// Typing (KeyPress) accepts at most 255 characters; Enter inserts CR LF when enabled. The
// lines (FLines) always hold the whole text in order: every CR, LF or CR LF ends a line and
// stays in that line's text, so the caret arithmetic never runs past a line. A one-line field
// loses what does not fit; a wrapped field cuts the text at the line that does not fit. A line
// height below 1 counts as 1. "OnChanged" (custom event 1, code 100) runs after a typed key or
// a script's text whenever the text differs from before; a macro that sets the text again
// recurses until the scene's nesting cap ends it.
//
// An exercise edit model may drive the field through IDibCanvasControl (AttachEditModel); the
// link is dropped when the field is freed, so the model never reaches a freed field.
// Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "base/core/string_list.h"
#include "controls/dib_canvas_control.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace lumora::base {
class TDibCanvas;
class TDibFont;
}
namespace lumora::controls {
class TExerciseCommonEdit;
}

namespace lumora::scene {

inline constexpr int kTextFieldKindCode = 31;
inline constexpr int kTextFieldMaxTyped = 255;

class TDGObjTextfield : public TDGObjBase, public TFontSourceKind, public controls::IDibCanvasControl {
public:
    using TKeyPressedEvent = std::function<void(TDGObjTextfield& sender, QChar& ch)>;

    TDGObjTextfield();
    ~TDGObjTextfield() override;

    // ---- object ----
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void SizeChanged() override;
    void UpdateLocalRect() override;
    void SetActive(bool value) override;
    void SetEnabled(bool value) override;
    bool KeysNeeded() const override { return !FReadOnly; }
    bool HandlesKeys() const override { return !FReadOnly && !FOneChar; }
    bool NumberKeyboardNeeded() const override { return FNumberInput; }
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Changed() override { UpdateLines(); }
    void SetFocus() override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool KeyDown(int key, int shift) override;
    bool KeyPress(QChar ch) override;
    void DibFontChanged() override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 1; }
    TMacroList* GetCustomMacroIndex(int index) const override;
    QString GetCustomMacroName(int index) const override;
    QString GetCustomMacroPrototype(int index) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;
    QPointF GetCenterPos() const override { return FCenter; }
    QPointF GetScale() const override { return QPointF(FScaleX, FScaleY); }
    float GetAngle() const override { return FAngle; }
    TFontSourceKind* AsFontSource() override { return this; }

    // ---- TFontSourceKind ----
    bool IsFontObject() const override { return false; }
    base::TDibFont* Font() override { return FFont; }
    bool UseDibFont() const override { return FUseDibFont; }
    TTextFontSettings SystemFont() const override;

    // ---- IDibCanvasControl ----
    const QImage* GetBitmap() const override;
    QString GetText() const override { return FBuffer; }
    void SetText(const QString& text) override;

    // An exercise edit model drives this field (null detaches). The model's owner detaches
    // before it frees the model; the field detaches itself when it is freed.
    void AttachEditModel(controls::TExerciseCommonEdit* model);

    // ---- editing and layout ----
    void UpdateLines();
    void UpdateCaret();
    void PlaceCaret();
    // A point in the field's own coordinates.
    void SetCaretFromPoint(float x, float y);
    bool IsValidChar(QChar ch) const;
    int LineOfCharPos(int index) const;
    // A scene point in the field's unscaled, unturned, unsheared coordinates.
    QPointF AbsolutePoint(float x, float y) const;
    float GetLineHeight();

    // ---- drawing ----
    void RedrawText();
    void UpdateDibFont();

    // ---- answer test ----
    bool IsTextEqual() const;
    static QString EnglishAnswerForm(const QString& text);
    static QStringList SplitAnswers(const QString& text);

    // ---- setters (each reacts only to a change) ----
    void SetFontName(const QString& value);
    using TDGObjBase::SetSize;
    void SetSize(int value);
    void SetBold(bool value);
    void SetItalic(bool value);
    void SetColor(base::TColor value);
    void SetUseDibFont(bool value);
    void SetBorderSize(int value);
    void SetBorderColor(base::TColor value);
    void SetFill(bool value);
    void SetFillColor(base::TColor value);
    void SetAlign(int value);
    void SetOutline(bool value);
    void SetShadow(bool value);
    void SetOutColor(base::TColor value);
    void SetShadColor(base::TColor value);
    void SetOneChar(bool value);
    void SetWrapText(bool value);
    void SetBlinkColor(base::TColor value);
    void SetValidChars(const QString& value);
    void SetAngle(float value);
    void SetSkew(bool value);
    void SetSkewOrient(int value);
    void SetSkewDistance(float value);
    void SetScaleX(float value);
    void SetScaleY(float value);

    // ---- fields ----
    std::unique_ptr<base::TDibObject> FDibText;
    std::unique_ptr<base::TDibCanvas> FDibCanvas; // made on first use
    bool FDottedPen = false; // the frame pen of a copy is dotted
    base::TDibFont* FFont = nullptr;
    QString FFontName = QStringLiteral("Times New Roman");
    std::int16_t FSize = 14;
    bool FBold = true, FItalic = false;
    base::TColor FColor = 0;
    bool FOutline = false;
    base::TColor FOutColor = 0x00FFFFFF;
    bool FShadow = false;
    base::TColor FShadColor = 0;
    bool FUseDibFont = false;
    std::int16_t FBorderSize = 1;
    base::TColor FBorderColor = 0;
    bool FFill = true;
    base::TColor FFillColor = 0x00FFFFFF;
    std::int16_t FAlign = 0;
    QPoint FCaretPos;
    std::int32_t FCharPos = 0;
    QString FValidChars, FTempValidChars;
    bool FNumberInput = false;
    QString FDecimalSepChar;
    QString FBuffer;
    base::TColor FBlinkColor = 255;
    bool FLineBlink = false;
    bool FExternalDibFont = false;
    bool FDrawDots = false;
    base::TColor FDotColor = 0x00BE8634;
    std::int32_t FLineHeight = 0;
    bool FOneChar = false;
    bool FWrapText = true;
    bool FUpperCase = false;
    bool FCaseSensitive = false;
    bool FIgnoreSigns = true;
    bool FEnglish = false;
    std::int32_t FBlinkCount = 0, FBlinkDelta = 1;
    base::TDataStringList FLines;
    bool FEnableEnterKey = false;
    bool FReadOnly = false;
    std::int32_t FAscent = 0;
    QPointF FCenter{0.5, 0.5};
    float FAngle = 0;
    float FScaleX = 1, FScaleY = 1;
    bool FProportional = false;
    bool FSkew = false;
    std::uint8_t FSkewOrient = 0;
    float FSkewDistance = 0;
    std::unique_ptr<TMacroList> macroChanged;
    TKeyPressedEvent FOnKeyPressed;

protected:
    // Width of text and the line height in field pixels with the field's current font; tests
    // give fixed metrics here.
    virtual float MeasureText(const QString& text);
    virtual float FontLineHeight();

private:
    base::TDibCanvas& Surface();
    bool HasFocus() const;
    void ReleaseSurface();
    void FindDibFont();
    void SetupCanvasFont();
    void PrepareTextImage();
    // The inputs of a rendering besides the lines: a change in any of them renders the whole
    // image again.
    struct TRenderInputs {
        int Width = 0, Height = 0;
        float Scale = 1;
        bool Fill = false;
        base::TColor FillColor = 0;
        int BorderSize = 0;
        base::TColor BorderColor = 0;
        bool DrawDots = false;
        base::TColor DotColor = 0;
        QString FontName;
        int FontSize = 0;
        bool Bold = false, Italic = false;
        base::TColor Color = 0;
        bool UseDibFont = false, ExternalDibFont = false;
        const base::TDibFont* DibFont = nullptr;
        bool Outline = false;
        base::TColor OutColor = 0;
        bool Shadow = false;
        base::TColor ShadColor = 0;
        int Align = 0;
        bool OneChar = false, WrapText = false, NumberInput = false, InPlay = false;
        float LineHeight = 0;
        bool operator==(const TRenderInputs&) const = default;
    };
    TRenderInputs RenderInputs(float scale);
    QStringList LineTexts() const;
    // The image rows (field pixels) a rendering of lines must draw again over the last one;
    // empty when nothing changed, none when the whole image must be drawn.
    std::optional<QRect> ChangedRows(const TRenderInputs& inputs, const QStringList& lines) const;
    void DrawContent(float fromRow, float toRow);
    void DrawTextLine(const QString& text, float y);
    void DrawDots();
    float LineOffset(float width);
    // The number of leading characters of text that fit in available pixels.
    int FitPrefix(const QString& text, float available);
    void Backspace();
    void DeleteChar();
    void InsertChar(QChar ch);
    void RunChanged(const QString& before);
    void ResetLines();
    bool InPlay() const;
    ObjectTransform FieldTransform() const;

    controls::TExerciseCommonEdit* FEditModel = nullptr;
    // What the text image shows now, for drawing only the rows a typed key changes.
    std::optional<TRenderInputs> FRendered;
    QStringList FRenderedLines;
};

// The registry entry of kind 31.
KindInfo TextFieldKindInfo();

} // namespace lumora::scene
