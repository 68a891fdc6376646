/*
 * Measures one markup equation, and draws it on request, through a row object that a replaceable
 * factory supplies. LayoutEquation creates a new row on each call, so nothing carries over between
 * measuring and drawing; without a factory the plain row here draws nothing and yields a box of 0
 * by 0.
 */
#include "base/canvas/equation_row.h"

namespace lumora::base {

namespace {
TEquationFactory& Factory()
{
    // Constructed on the first call, so a factory can be set even during another file's static
    // initialization.
    static TEquationFactory factory;
    return factory;
}
} // namespace

TEquation::TEquation() = default;
TEquation::~TEquation() = default;

std::unique_ptr<TEquation> TEquation::Create()
{
    // An empty factory or a null row falls through to the plain one, so LayoutEquation uses the
    // result unchecked.
    if (const TEquationFactory& f = Factory()) {
        if (std::unique_ptr<TEquation> row = f())
            return row;
    }
    return std::make_unique<TEquation>();
}

// Affects only rows created afterwards; an empty factory restores the plain row.
void SetEquationFactory(TEquationFactory factory) { Factory() = std::move(factory); }

void TEquation::ImportFrom(const QString&, int& pos) { pos = 0; }
void TEquation::SetFontSize(float size) { m_fontSize = size; }
void TEquation::UpdateSpacing(float spacing) { m_spacing = spacing; }
void TEquation::SetColor(TColor color) { m_color = color; }
void TEquation::SetTextColor(TColor color) { m_textColor = color; }
void TEquation::SetBasePoint(const QPointF& point) { m_basePoint = point; }
void TEquation::Invalidate(TDibCanvas*) {}
void TEquation::Draw(TDibCanvas*) {}
float TEquation::GetWidth() const { return 0; }
float TEquation::GetHeight() const { return 0; }
float TEquation::GetAboveHeight() const { return 0; }

TFormatEquationBox LayoutEquation(TDibCanvas* canvas, const TFormatEquation& equation, bool draw)
{
    std::unique_ptr<TEquation> eq = TEquation::Create();
    int pos = 0;
    eq->ImportFrom(equation.Form, pos);
    eq->SetColor(equation.Color);
    eq->SetTextColor(equation.Color);
    eq->SetBasePoint(equation.BasePoint);
    // Size first: a row may derive its spacing from its size, and the line's spacing wins.
    eq->SetFontSize(equation.Size);
    eq->UpdateSpacing(equation.Spacing);
    // Comes after every setter, so the row has its final values before it is drawn or measured.
    eq->Invalidate(canvas);
    if (draw)
        eq->Draw(canvas);
    return {eq->GetWidth(), eq->GetHeight(), eq->GetAboveHeight()};
}

} // namespace lumora::base
