// One element of every kind, the fixture of the storage, layout and drawing tests.
#include "equation_fixtures.h"

namespace lumora::equation::test {

// One element of every kind with fields off their defaults; each form must give back the
// same tree, and every kind's size must be the bytes it writes.
std::unique_ptr<TEquation> EveryKind()
{
    // An element with settings is configured through its local pointer before std::move hands it
    // to the row. The pointer is null after that, so later changes have to go through row->Items,
    // as the two colours at the end do.
    auto row = std::make_unique<TEquation>();
    row->Add(text(QStringLiteral("it's x-1")));
    auto value = std::make_unique<TEQSimpleValue>();
    value->SetExpression(QStringLiteral("AB"));
    value->SetStyle(3);
    row->Add(std::move(value));
    auto angle = std::make_unique<TEQSimpleAngle>();
    angle->SetExpression(QStringLiteral("ABC"));
    row->Add(std::move(angle));
    auto frame = std::make_unique<TEQSimpleRect>();
    frame->Add(text(QStringLiteral("y")));
    row->Add(std::move(frame));
    auto sub = std::make_unique<TEQSimpleSubscript>();
    sub->Add(text(QStringLiteral("n")));
    row->Add(std::move(sub));
    auto sym = std::make_unique<TEQSymbolChar>();
    sym->SetCharCode(229);
    row->Add(std::move(sym));
    auto arrow = std::make_unique<TEQSpecialArrow>();
    arrow->SetStyle(4);
    row->Add(std::move(arrow));
    auto sign = std::make_unique<TEQSign>();
    sign->SetStyle(7);
    row->Add(std::move(sign));
    auto fx = std::make_unique<TEQFractionEx>();
    // The named Add calls pick the row, not the order they run in: the whole number goes in first
    // here, yet layout_test finds it as Items(2), behind the numerator in 0 and the denominator in
    // 1.
    fx->AddNumber(text(QStringLiteral("2")));
    fx->AddNumerator(text(QStringLiteral("1")));
    fx->AddDenomerator(text(QStringLiteral("3")));
    row->Add(std::move(fx));
    auto arw = std::make_unique<TEQArrow>();
    arw->SetArrowStyle(3);
    arw->SetTextStyle(0);
    // Only the upper row gets text. The lower one stays empty, and layout_test expects such a row
    // to take a placeholder 16 units wide at spacing 8.
    arw->AddNumerator(text(QStringLiteral("t")));
    row->Add(std::move(arw));
    auto arwx = std::make_unique<TEQArrowEx>();
    arwx->SetArrowStyle(2);
    row->Add(std::move(arwx));
    auto br = std::make_unique<TEQHorzBracket>();
    br->SetTextStyle(3);
    br->AddNumerator(text(QStringLiteral("a+b")));
    br->AddDenomerator(text(QStringLiteral("n")));
    row->Add(std::move(br));
    // The helper has already filled the radicand, so only the style and the index are added here.
    auto root = rootOfFractionWithScript();
    root->SetStyle(1);
    root->AddExponent(text(QStringLiteral("3")));
    row->Add(std::move(root));
    auto sum = std::make_unique<TEQTripleExpression>();
    sum->SetCharCode(229);
    sum->SetHasSuper(true);
    sum->AddMainExpr(text(QStringLiteral("k")));
    sum->AddSuperExpr(text(QStringLiteral("n")));
    row->Add(std::move(sum));
    auto in = std::make_unique<TEQIntegral>();
    in->SetStyle(1);
    in->AddMainExpr(text(QStringLiteral("f")));
    row->Add(std::move(in));
    auto multi = std::make_unique<TEQMultiIntegral>();
    multi->SetLevelCount(3);
    multi->SetHasSub(true);
    row->Add(std::move(multi));
    auto fence = std::make_unique<TEQFence>();
    fence->SetFenceStyle(4);
    fence->SetHasSub(false);
    fence->Add(text(QStringLiteral("0;1")));
    row->Add(std::move(fence));
    auto abs = std::make_unique<TEQAbsolute>();
    // Class 2 gives two bars on either side of the content, as layout_test checks in the drawn
    // pixels.
    abs->SetNumClass(2);
    abs->SetHasSuper(true);
    abs->Add(text(QStringLiteral("v")));
    row->Add(std::move(abs));
    auto bar = std::make_unique<TEQRightIntegral>();
    // Both limits are switched on but get no text, so a stored form has to carry the flags
    // themselves and cannot infer them from filled rows.
    bar->SetHasSuper(true);
    bar->SetHasSub(true);
    row->Add(std::move(bar));
    auto lim = std::make_unique<TEQMinMax>();
    // Alignment 2 sets the lower limit before the word instead of under it; that limit's row is
    // empty here.
    lim->SetAlignment(2);
    lim->SetHasSub(true);
    lim->Add(text(QStringLiteral("lim")));
    row->Add(std::move(lim));
    auto vec = std::make_unique<TEQSimpleVectorEx>();
    vec->SetStyle(3);
    vec->SetSuper(1);
    row->Add(std::move(vec));
    auto marks = std::make_unique<TEQSimpleValueEx>();
    marks->SetStyle(2);
    marks->SetSuperscript(1);
    row->Add(std::move(marks));
    // The one element left entirely at its defaults.
    row->Add(std::make_unique<TEQSimpleAngleEx>());
    auto arc = std::make_unique<TEQSimpleArcEx>();
    arc->SetStyle(1);
    arc->Add(text(QStringLiteral("AB")));
    row->Add(std::move(arc));
    auto sup = std::make_unique<TEQSimpleSuperscript>();
    sup->Add(text(QStringLiteral("2")));
    row->Add(std::move(sup));
    // The indices rely on the text and the value being added first; an element inserted before
    // them would take the colours instead.
    row->Items(0)->SetColor(0x0000FF);
    // All 32 bits are set, so a form that kept only the low 24 bits would give back a different
    // value.
    row->Items(1)->SetTextColor(0xFFFFFFFFu);
    return row;
}

} // namespace lumora::equation::test
