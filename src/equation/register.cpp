// The equation row as the canvas markup reaches it: "~E" ... "~e" spans of canvas text are
// rebuilt from their text form into a row of this library, sized, laid out and drawn.
#include "equation/equation.h"

#include "base/canvas/equation_row.h"

namespace lumora::equation {

namespace {

class TMarkupEquation final : public base::TEquation {
public:
    void ImportFrom(const QString& text, int& pos) override
    {
        // A damaged text form draws nothing (the row stays empty); the markup goes on.
        m_row.ImportFrom(text, pos);
    }
    void SetFontSize(float size) override
    {
        base::TEquation::SetFontSize(size);
        m_row.SetFontSize(size);
    }
    void UpdateSpacing(float spacing) override
    {
        base::TEquation::UpdateSpacing(spacing);
        m_row.UpdateSpacing(spacing);
    }
    void SetColor(TColor color) override
    {
        base::TEquation::SetColor(color);
        m_row.SetColor(color);
    }
    void SetTextColor(TColor color) override
    {
        base::TEquation::SetTextColor(color);
        m_row.SetTextColor(color);
    }
    void SetBasePoint(const QPointF& point) override
    {
        base::TEquation::SetBasePoint(point);
        m_row.SetBasePoint(point);
    }
    void Invalidate(TDibCanvas* canvas) override
    {
        if (!canvas)
            return;
        // The row measures in the canvas font; the text around it keeps its own size.
        const base::TCanvasFont saved = canvas->Font();
        m_row.Invalidate(canvas);
        canvas->SetFont(saved);
    }
    void Draw(TDibCanvas* canvas) override
    {
        if (!canvas)
            return;
        const base::TCanvasFont saved = canvas->Font();
        const TColor text = canvas->TextColor();
        m_row.Draw(canvas);
        canvas->SetFont(saved);
        canvas->SetTextColor(text);
    }
    float GetWidth() const override { return m_row.Width(); }
    float GetHeight() const override { return m_row.Height(); }
    float GetAboveHeight() const override { return m_row.AboveHeight(); }

private:
    lumora::equation::TEquation m_row;
};

} // namespace

void RegisterEquationRow()
{
    base::SetEquationFactory([] { return std::make_unique<TMarkupEquation>(); });
}

} // namespace lumora::equation
