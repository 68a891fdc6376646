#pragma once
// The equation row as the canvas text markup uses it: an equation embedded in text ("~E"
// ... "~e") is rebuilt from its text form, sized, laid out for a canvas and drawn.
//
// The equation editor lives in a layer above this one. Until it registers its row with
// SetEquationFactory, TEquation::Create gives this plain row, which draws nothing and
// reports zero size. Nothing here throws.

#include "base/core/general_types.h"
#include "base/markup/canvas_markup.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

namespace lumora::base {

class TDibCanvas;

class TEquation {
public:
    // An empty row (no elements) with font size 12.
    TEquation();
    virtual ~TEquation();
    TEquation(const TEquation&) = delete;
    TEquation& operator=(const TEquation&) = delete;

    // A new row of the registered kind (this plain one when none is registered).
    static std::unique_ptr<TEquation> Create();

    // Rebuilds the row from the equation's text form; pos receives a place in that text.
    virtual void ImportFrom(const QString& text, int& pos);
    // Font size in points, passed to every element.
    virtual void SetFontSize(float size);
    // The spacing of every element and sub-equation (logical units).
    virtual void UpdateSpacing(float spacing);
    // Colour of the symbols / of the text (red in the low byte).
    virtual void SetColor(TColor color);
    virtual void SetTextColor(TColor color);
    // The left end of the row's baseline (logical units).
    virtual void SetBasePoint(const QPointF& point);
    // Lays the row out for the canvas; runs before the size queries and Draw.
    virtual void Invalidate(TDibCanvas* canvas);
    virtual void Draw(TDibCanvas* canvas);
    // Sizes of the laid-out row in logical units; 0 when not positive (or not laid out).
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    virtual float GetAboveHeight() const;

    float FontSize() const { return m_fontSize; }
    float Spacing() const { return m_spacing; }
    TColor Color() const { return m_color; }
    TColor TextColor() const { return m_textColor; }
    QPointF BasePoint() const { return m_basePoint; }

private:
    float m_fontSize = 12;
    float m_spacing = 0;
    TColor m_color = 0;
    TColor m_textColor = 0;
    QPointF m_basePoint;
};

using TEquationFactory = std::function<std::unique_ptr<TEquation>()>;
// The equation editor registers its row here; an empty factory returns to the plain row.
void SetEquationFactory(TEquationFactory factory);

// An equation of marked-up text built from its text form with the registered row, laid out
// for canvas (which may be null) and, when draw is true, drawn there.
TFormatEquationBox LayoutEquation(TDibCanvas* canvas, const TFormatEquation& equation, bool draw);

} // namespace lumora::base
