#pragma once
// The element kinds of an equation, each named by the type code stored before it:
//   1 text run, 21 text under a bar, 19 text under an angle mark, 44 framed row,
//   8 / 9 raised / lowered row, 10 symbol glyph (42 reads as it), 25 arrow glyph, 37 sign glyph,
//   2 fraction, 17 mixed number, 24 arrow with texts, 45 arrow with a tail bar,
//   36 horizontal bracket, 3 root, 18 large operator with limits, 4 integral,
//   32 repeated integral, 11 fence, 12 absolute value, 27 evaluation bar,
//   35 operator word with limits, 39 vector (13 reads as it), 38 stacked value marks,
//   43 angle mark over a row, 47 arc over a row (20 reads as it).
// A kind adds its own fields after the element base's header and sub-rows in every stored
// form; the byte and text layouts are given with each class. Layouts work in the canvas's
// local units; glyphs are built in device pixels and divided by the canvas ScaleFactor where
// they enter a layout, so an equation measures the same at every scale.

#include "equation/equation.h"
#include "equation/symbols.h"

namespace lumora::equation {

// Apostrophes become right single quotation marks and hyphen-minus signs en dashes.
QString TypographicText(const QString& s);

// ---- text kinds ---------------------------------------------------------------------------

// Code 1. Own fields: the text (stream: byte count, UTF-16, NUL; block: unit count, UTF-16;
// text form: a text item).
class TEQSimpleExpression : public TEquationItem {
public:
    TEQSimpleExpression();
    QString GetExpression() const override { return FExpr; }
    void SetExpression(const QString& s) override { FExpr = TypographicText(s); }
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return StreamTextSize(FExpr); }
    void WriteOwn(TEqWriter& w) const override { w.Text(FExpr); }
    void ReadOwn(TEqReader& r) override { FExpr = TypographicText(r.Text()); }
    void ExportOwn(TEqTextWriter& w) const override { w.Str(FExpr); }
    void ImportOwn(TEqTextReader& r) override { FExpr = r.Str(); }
    bool Blank() const { return FExpr.trimmed().isEmpty(); }
    void PaintText(TDibCanvas* c);
    QString FExpr;
};

// Code 21: the text, then Style (dword; a number in the text form).
class TEQSimpleValue : public TEQSimpleExpression {
public:
    TEQSimpleValue();
    std::int32_t Style() const { return FStyle; }
    void SetStyle(std::int32_t s) { FStyle = s; }
    const QRectF& TextRect() const { return FTextRect; }
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return TEQSimpleExpression::OwnSize() + 4; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    QRectF FTextRect;
    std::int32_t FStyle = 1;
};

// Code 19: stored as the text element.
class TEQSimpleAngle : public TEQSimpleExpression {
public:
    TEQSimpleAngle();
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;
};

// Code 44, one sub-row; then Style (dword) in the stream and block forms only.
class TEQSimpleRect : public TEquationItem {
public:
    TEQSimpleRect();
    std::int32_t Style() const { return FStyle; }
    void SetStyle(std::int32_t s) { FStyle = s; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override;
    void SetFontSize(float size) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 4; }
    void WriteOwn(TEqWriter& w) const override { w.I32(FStyle); }
    void ReadOwn(TEqReader& r) override { FStyle = r.I32(); }
    std::int32_t FStyle = 0;
};

// Codes 8 and 9, one sub-row at 2/3 of the size.
class TEQSimpleSuperscript : public TEquationItem {
public:
    TEQSimpleSuperscript();
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    void SetFontSize(float size) override { FFontSize = size; }
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    bool FLowered = false;
};

class TEQSimpleSubscript : public TEQSimpleSuperscript {
public:
    TEQSimpleSubscript();
};

// ---- symbol kinds -------------------------------------------------------------------------

// Code 10: CharCode (1 byte), FontHeight (int32), LockFontSize (1 byte) in the stream and
// block forms; three numbers in the text form.
class TEQSymbolChar : public TEquationItem {
public:
    TEQSymbolChar();
    std::uint8_t CharCode() const { return FCharCode; }
    void SetCharCode(std::uint8_t code);
    std::int32_t CharID() const { return FCharID; }
    bool LockPosition() const { return FLockPosition; }
    void SetLockPosition(bool v) { FLockPosition = v; }
    const TSymbolObject* Symbol() const { return FSymbol.get(); }
    float GetSymbolWidth() const;
    void SetFontSize(float size) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

    virtual void UpdateCharID();
    void RecreateSymbol();

protected:
    std::uint32_t OwnSize() const override { return 6; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;

    std::unique_ptr<TSymbolObject> FSymbol;
    std::uint8_t FCharCode = 32;
    float FScaleFactor = 2;
    std::int32_t FFontHeight = 16;
    bool FLockFontSize = true;
    std::uint16_t FScale = 0;
    bool FLockPosition = false;
    std::int32_t FCharID = 0;
};

// Code 25: Style (1 byte; a number in the text form) alone.
class TEQSpecialArrow : public TEQSymbolChar {
public:
    TEQSpecialArrow();
    std::uint8_t Style() const { return FStyle; }
    void SetStyle(std::uint8_t s);
    void UpdateCharID() override;

protected:
    std::uint32_t OwnSize() const override { return 1; }
    void WriteOwn(TEqWriter& w) const override { w.U8(FStyle); }
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override { w.Int(FStyle); }
    void ImportOwn(TEqTextReader& r) override;
    std::uint8_t FStyle = 1;
};

// Code 37: stored as the arrow glyph.
class TEQSign : public TEQSpecialArrow {
public:
    TEQSign();
    void UpdateCharID() override;
};

// ---- fractions, arrows, brackets ----------------------------------------------------------

// Code 2: rows 0 numerator, 1 denominator; no fields of its own.
class TEQFraction : public TEquationItem {
public:
    TEQFraction();
    TEquationItem* AddNumerator(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddDenomerator(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void ArrangeChildren(TDibCanvas* c) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    // The fraction axis: the base line raised by a third of the canvas baseline.
    double Axis(TDibCanvas* c) const;
    void SetRowBounds(int count);
};

// Code 17: rows 0 numerator, 1 denominator, 2 whole number.
class TEQFractionEx : public TEquationItem {
public:
    TEQFractionEx();
    TEquationItem* AddNumerator(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddDenomerator(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* AddNumber(std::unique_ptr<TEquationItem> item) { return Row(2)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void ArrangeChildren(TDibCanvas* c) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;
};

// Code 24: rows 0 text above, 1 text below; TextStyle, ArrowStyle (int32 each; two numbers).
class TEQArrow : public TEQFraction {
public:
    TEQArrow();
    std::int32_t TextStyle() const { return FTextStyle; }
    void SetTextStyle(std::int32_t v) { FTextStyle = v; }
    std::int32_t ArrowStyle() const { return FArrowStyle; }
    void SetArrowStyle(std::int32_t v) { FArrowStyle = v; }
    float ArrowHeadWidth() const { return FArrowHeadWidth; }
    float ArrowHeadHeight() const { return FArrowHeadHeight; }
    void SetFontSize(float size) override;
    void ArrangeChildren(TDibCanvas* c) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 8; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    double Gap() const { return FFontSize * 10.0 / 200.0; }
    double ArrowLength() const;
    std::int32_t FTextStyle = 1;
    std::int32_t FArrowStyle = 1;
    float FArrowHeadWidth = 6;
    float FArrowHeadHeight = 0;
};

// Code 45: stored as the arrow.
class TEQArrowEx : public TEQArrow {
public:
    TEQArrowEx();
    void Paint(TDibCanvas* c) override;
};

// Code 36: rows 0 expression, 1 label; TextStyle (int32; a number).
class TEQHorzBracket : public TEQFraction {
public:
    TEQHorzBracket();
    std::int32_t TextStyle() const { return FTextStyle; }
    void SetTextStyle(std::int32_t v) { FTextStyle = v; }
    const QRectF& RectBracket() const { return FRectBracket; }
    void ArrangeChildren(TDibCanvas* c) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 4; }
    void WriteOwn(TEqWriter& w) const override { w.I32(FTextStyle); }
    void ReadOwn(TEqReader& r) override { FTextStyle = r.I32(); }
    void ExportOwn(TEqTextWriter& w) const override { w.Int(FTextStyle); }
    void ImportOwn(TEqTextReader& r) override { FTextStyle = std::int32_t(r.Int()); }
    // A stored style outside 0..3 lays out as 3 (everything shown).
    int EffectiveStyle() const { return FTextStyle < 0 || FTextStyle > 3 ? 3 : FTextStyle; }
    std::int32_t FTextStyle = 1;
    QRectF FRectBracket;
    float FBracketHeight = 0;
};

// Code 3: rows 0 radicand, 1 index; Style (int32; a number).
class TEQSquareRoot : public TEquationItem {
public:
    TEQSquareRoot();
    std::int32_t Style() const { return FStyle; }
    void SetStyle(std::int32_t v) { FStyle = v; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddExponent(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* Insert(int index, std::unique_ptr<TEquationItem> item) { return Row(0)->Insert(index, std::move(item)); }
    void DeleteItem(int index) { Row(0)->Delete(index); }
    QSizeF SymbolSize() const { return FSymbolSize; }
    QPointF SymbolPos() const { return FSymbolPos; }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void SetFontSize(float size) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 4; }
    void WriteOwn(TEqWriter& w) const override { w.I32(FStyle); }
    void ReadOwn(TEqReader& r) override { FStyle = r.I32(); }
    void ExportOwn(TEqTextWriter& w) const override { w.Int(FStyle); }
    void ImportOwn(TEqTextReader& r) override { FStyle = std::int32_t(r.Int()); }
    void BuildSymbol();
    std::int32_t FStyle = 0;
    QRectF FRectText;
    QSizeF FSymbolSize;
    std::unique_ptr<TPathData> FSymbol;
    QPointF FSymbolPos;
    float FScaleFactor = 2;
};

// ---- operators with limits ------------------------------------------------------------------

// Rows 0 main expression, 1 upper limit, 2 lower limit; CharCode selects the operator by the
// symbol encoding (199 intersection, 200 union, 213 product, 229 summation, 242 integral).
class TEQTripleElementItem : public TEquationItem {
public:
    TEQTripleElementItem();
    std::uint8_t CharCode() const { return FCharCode; }
    void SetCharCode(std::uint8_t code);
    std::int32_t CharID() const { return FCharID; }
    bool HasSuper() const { return FSuper; }
    void SetHasSuper(bool v) { FSuper = v; }
    bool HasSub() const { return FSub; }
    void SetHasSub(bool v) { FSub = v; }
    QSizeF SymbolSize() const { return FSymbolSize; }
    TEquationItem* AddMainExpr(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddSuperExpr(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* AddSubExpr(std::unique_ptr<TEquationItem> item) { return Row(2)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void SetFontSize(float size) override;

    static std::int32_t GlyphOfCharCode(std::uint8_t code);

protected:
    virtual void CalcSymbolSize();
    void BuildSymbol();
    std::uint8_t FCharCode = 0;
    std::int32_t FCharID = 0;
    bool FSuper = false;
    bool FSub = false;
    std::unique_ptr<TPathData> FSymbol;
    QSizeF FSymbolSize;
    float FScaleFactor = 2;
};

// Code 18: CharCode, HasSuper, HasSub (1 byte each; three numbers).
class TEQTripleExpression : public TEQTripleElementItem {
public:
    TEQTripleExpression();
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    virtual void DrawSymbol(TDibCanvas* c);
    // The operator path stretched into the sign box (device pixels); empty without a glyph.
    TPathData StretchedSymbol(TDibCanvas* c) const;
    std::uint32_t OwnSize() const override { return 3; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
};

// Code 4: the triple's fields, then Style (int32); Style above 0 shows both limits.
class TEQIntegral : public TEQTripleExpression {
public:
    TEQIntegral();
    std::int32_t Style() const { return FStyle; }
    void SetStyle(std::int32_t v);

protected:
    virtual void UpdateLimits();
    std::uint32_t OwnSize() const override { return 7; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    std::int32_t FStyle = 0;
};

// Code 32: the integral's fields, then HasSuper, HasSub (1 byte each) and LevelCount (int32).
class TEQMultiIntegral : public TEQIntegral {
public:
    TEQMultiIntegral();
    std::int32_t LevelCount() const { return FLevelCount; }
    void SetLevelCount(std::int32_t v);
    // Signs drawn: a stored count is used within 0..16, so damaged data cannot make a paint
    // loop billions of times.
    int EffectiveLevels() const { return std::clamp(FLevelCount, 0, 16); }

protected:
    void UpdateLimits() override {}
    void CalcSymbolSize() override;
    void DrawSymbol(TDibCanvas* c) override;
    std::uint32_t OwnSize() const override { return 13; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    std::int32_t FLevelCount = 2;
};

// ---- fences ---------------------------------------------------------------------------------

// Code 11: rows 0 expression, 1 upper script, 2 lower script; FenceStyle, HasSuper, HasSub
// (1 byte each; three numbers).
class TEQFence : public TEquationItem {
public:
    TEQFence();
    std::uint8_t FenceStyle() const { return FFenceStyle; }
    void SetFenceStyle(std::uint8_t s);
    std::uint8_t LeftCharCode() const { return FLCharCode; }
    std::uint8_t RightCharCode() const { return FRCharCode; }
    bool HasSuper() const { return FSuper; }
    void SetHasSuper(bool v) { FSuper = v; }
    bool HasSub() const { return FSub; }
    void SetHasSub(bool v) { FSub = v; }
    const TSymbolObject* LeftSymbol() const { return FLeftSymbol.get(); }
    const TSymbolObject* RightSymbol() const { return FRightSymbol.get(); }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddSuper(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* AddSub(std::unique_ptr<TEquationItem> item) { return Row(2)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void SetFontSize(float size) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

    static std::int32_t GlyphOfCharCode(std::uint8_t code);

protected:
    std::uint32_t OwnSize() const override { return 3; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    void DrawBracket(TDibCanvas* c, const TSymbolObject& g, std::uint8_t code, const QRectF& q);
    std::uint8_t FFenceStyle = 1;
    bool FSub = true;
    bool FSuper = true;
    std::uint8_t FLCharCode = 40;
    std::uint8_t FRCharCode = 41;
    std::unique_ptr<TSymbolObject> FLeftSymbol;
    std::unique_ptr<TSymbolObject> FRightSymbol;
    float FScaleFactor = 2;
};

// Code 12: rows as the fence; HasSuper, HasSub, NumClass (1 byte each; three numbers).
class TEQAbsolute : public TEquationItem {
public:
    TEQAbsolute();
    std::uint8_t NumClass() const { return FNumClass; }
    void SetNumClass(std::uint8_t v);
    bool HasSuper() const { return FSuper; }
    void SetHasSuper(bool v) { FSuper = v; }
    bool HasSub() const { return FSub; }
    void SetHasSub(bool v) { FSub = v; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddSuper(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* AddSub(std::unique_ptr<TEquationItem> item) { return Row(2)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 3; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    std::uint8_t FNumClass = 1;
    bool FSuper = false;
    bool FSub = false;
};

// ---- evaluation bar and operator words ------------------------------------------------------

// Code 27: rows 0 main, 1 upper, 2 lower limit; HasSuper, HasSub (1 byte each; two numbers).
class TEQRightIntegral : public TEquationItem {
public:
    TEQRightIntegral();
    bool HasSuper() const { return FSuper; }
    void SetHasSuper(bool v) { FSuper = v; }
    bool HasSub() const { return FSub; }
    void SetHasSub(bool v) { FSub = v; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddSuper(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* AddSub(std::unique_ptr<TEquationItem> item) { return Row(2)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;
    // What Paint may touch: the rectangle and the bar one character space beyond it.
    QRectF PaintBounds() const;

protected:
    std::uint32_t OwnSize() const override { return 2; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    bool FSuper = false;
    bool FSub = false;
};

// Code 35: rows as the bar; HasSuper, HasSub, Alignment (1 byte each; three numbers).
class TEQMinMax : public TEquationItem {
public:
    TEQMinMax();
    bool HasSuper() const { return FSuper; }
    void SetHasSuper(bool v) { FSuper = v; }
    bool HasSub() const { return FSub; }
    void SetHasSub(bool v) { FSub = v; }
    std::uint8_t Alignment() const { return FAlign; }
    void SetAlignment(std::uint8_t v) { FAlign = v; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* AddSuper(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    TEquationItem* AddSub(std::unique_ptr<TEquationItem> item) { return Row(2)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 3; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    bool FSub = false;
    bool FSuper = false;
    std::uint8_t FAlign = 0;
};

// ---- decorated rows -------------------------------------------------------------------------

// The vector and the value marks: rows 0 expression, 1 exponent; Style (int32), then the
// exponent flag (1 byte); two numbers in the text form.
class TEQMarkedRow : public TEquationItem {
public:
    std::int32_t Style() const { return FStyle; }
    void SetStyle(std::int32_t v) { FStyle = v; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    TEquationItem* Add1(std::unique_ptr<TEquationItem> item) { return Row(1)->Add(std::move(item)); }
    void SetBasePoint(QPointF pt) override { FBasePoint = pt; }

protected:
    std::uint32_t OwnSize() const override { return 5; }
    void WriteOwn(TEqWriter& w) const override;
    void ReadOwn(TEqReader& r) override;
    void ExportOwn(TEqTextWriter& w) const override;
    void ImportOwn(TEqTextReader& r) override;
    std::int32_t FStyle = 1;
    std::uint8_t FSuper = 0;
};

// Code 39: an arrow of Style over row 0; Super shows the exponent.
class TEQSimpleVectorEx : public TEQMarkedRow {
public:
    TEQSimpleVectorEx();
    std::uint8_t Super() const { return FSuper; }
    void SetSuper(std::uint8_t v) { FSuper = v; }
    void SetFontSize(float size) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;
};

// Code 38: Style stacked value marks over row 0; Superscript shows the exponent.
class TEQSimpleValueEx : public TEQMarkedRow {
public:
    TEQSimpleValueEx();
    std::uint8_t Superscript() const { return FSuper; }
    void SetSuperscript(std::uint8_t v) { FSuper = v; }
    // Marks laid out and drawn: a stored count is used within 1..10.
    int EffectiveMarks() const { return std::clamp(FStyle, 1, 10); }
    void SetFontSize(float size) override { FFontSize = size; }
    void ArrangeChildren(TDibCanvas* c) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;
};

// Code 43: row 0; nothing of its own.
class TEQSimpleAngleEx : public TEquationItem {
public:
    TEQSimpleAngleEx();
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    void SetFontSize(float size) override;
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;
};

// Code 47: row 0; Style (int32; a number): 1 puts an arrow head at the arc's right end.
class TEQSimpleArcEx : public TEquationItem {
public:
    TEQSimpleArcEx();
    std::int32_t Style() const { return FStyle; }
    void SetStyle(std::int32_t v) { FStyle = v; }
    TEquationItem* Add(std::unique_ptr<TEquationItem> item) { return Row(0)->Add(std::move(item)); }
    void CalcLayout(TDibCanvas* c) override;
    void Paint(TDibCanvas* c) override;

protected:
    std::uint32_t OwnSize() const override { return 4; }
    void WriteOwn(TEqWriter& w) const override { w.I32(FStyle); }
    void ReadOwn(TEqReader& r) override { FStyle = r.I32(); }
    void ExportOwn(TEqTextWriter& w) const override { w.Int(FStyle); }
    void ImportOwn(TEqTextReader& r) override { FStyle = std::int32_t(r.Int()); }
    std::int32_t FStyle = 0;
};

} // namespace lumora::equation
