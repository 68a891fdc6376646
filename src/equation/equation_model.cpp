/*
 * Edits one equation tree by keeping a current row, a caret index in that row and a current
 * element, the last two being held as plain links and numbers beside the owned tree. AddItem
 * builds an element detached from the tree, InsertAtCaret hands it over, and the current row then
 * moves into it so that its first text can be edited. Pointer input goes through HitTest and
 * SelectAt, and the arrow keys through LeaveRow and SwitchSubRow. These change the same shared
 * state, which UpdateCaret turns into a caret position. Links must be reset before the elements
 * they point at are freed, and caret geometry is read from rectangles the layout has already set.
 */
#include "equation/equation_model.h"

#include "equation/equation_kinds.h"

namespace lumora::equation {

namespace {

constexpr std::int32_t kPlainText = 1;

// Null counts as not a plain text, so callers can pass the current element without checking it
// first.
bool IsPlainText(const TEquationItem* e) { return e && e->ItemStyle() == kPlainText; }

std::unique_ptr<TEQSimpleExpression> NewText(const QString& s = {})
{
    auto t = std::make_unique<TEQSimpleExpression>();
    t->SetExpression(s);
    return t;
}

// Left and top inclusive, right and bottom exclusive, so two touching rows never both hold
// a point.
bool Holds(const QRectF& r, QPointF pt)
{
    // With rows spanning y 0 to 10 and 10 to 20, a point at y 10 belongs to the second. A
    // rectangle of zero width or height holds no point.
    return pt.x() >= r.left() && pt.x() < r.right() && pt.y() >= r.top() && pt.y() < r.bottom();
}

// The operators with limits: an empty main text, and the limits the flags ask for.
TEquationItem* AddOperatorTexts(TEQTripleElementItem* t, bool upper, const QString& up, bool lower, const QString& low)
{
    // The returned pointer does not own the text; it stays usable after the element moves into the
    // tree, because only the owning pointer moves. A limit that is not asked for gets neither a
    // flag nor a text.
    TEquationItem* main = t->AddMainExpr(NewText());
    if (upper) {
        t->SetHasSuper(true);
        t->AddSuperExpr(NewText(up));
    }
    if (lower) {
        t->SetHasSub(true);
        t->AddSubExpr(NewText(low));
    }
    return main;
}

// The evaluation bar and the operator words: the same rows with "b" above and "a" below.
template <class T>
TEquationItem* AddLimitedTexts(T* e, bool upper, bool lower)
{
    // Both flags are written even when false, so the element's own defaults do not matter here,
    // unlike in AddOperatorTexts.
    e->SetHasSuper(upper);
    e->SetHasSub(lower);
    TEquationItem* main = e->Add(NewText());
    if (upper)
        e->AddSuper(NewText(QStringLiteral("b")));
    if (lower)
        e->AddSub(NewText(QStringLiteral("a")));
    return main;
}

} // namespace

// FEquation is declared before FPEquation in the class, so the tree exists when the link to its
// top row is taken. Swapping the declarations would read an unset pointer.
TEquationModel::TEquationModel() : FEquation(std::make_unique<TEquation>()), FPEquation(FEquation.get()) {}

// The tree itself is freed after this body, when the members are destroyed; the links are cleared
// first so that they do not outlive it.
TEquationModel::~TEquationModel()
{
    FPEquationItem = nullptr;
    FPEquation = nullptr;
}

void TEquationModel::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TEquationModel::Repaint()
{
    if (OnRepaint)
        OnRepaint(this);
}

void TEquationModel::HideEdit()
{
    if (OnHideEditBox)
        OnHideEditBox(this);
}

void TEquationModel::SetEditText(const QString& t)
{
    if (OnSetEditText)
        OnSetEditText(this, t);
}

// Shows the box over a plain text and hides it for anything else, null included, so callers need
// not choose between the two.
void TEquationModel::ShowEditFor(TEquationItem* e)
{
    if (!IsPlainText(e)) {
        HideEdit();
        return;
    }
    // This is a copy, so widening it leaves the element's own rectangle alone. A text 6 wide at x
    // 100 gets a box from 100 to 120.
    QRectF r = e->Rect();
    // An empty text is narrow; the box keeps room to click and type into.
    if (r.width() < 20)
        r.setRight(r.left() + 20);
    if (OnSetEditPos)
        OnSetEditPos(this, r, e);
}

// Repaints only on a real change. Callers that move the selection from one element to another set
// FSelecting to false directly beforehand, so that turning it on again counts as a change.
void TEquationModel::SetSelectingFlag(bool v)
{
    if (v == FSelecting)
        return;
    FSelecting = v;
    Repaint();
}

// Must run before the tree's content is replaced, while the links can still be dropped in time. It
// raises no event and leaves the caret's coordinates as they were until UpdateCaret.
void TEquationModel::ReturnToTop()
{
    FPEquation = FEquation.get();
    FPEquationItem = nullptr;
    FCaretPos = 0;
    FSelecting = false;
}

void TEquationModel::SetEquation(const TEquation* eq)
{
    if (!eq)
        return;
    // The block form keeps every field of every kind (the text form drops a framed row's
    // style); the font record it carries is not used here.
    const QByteArray block = eq->SaveToBuffer(base::TCanvasFont{});
    // The block was taken before this point, so eq may even be the model's own row: its content is
    // already saved when the tree is reloaded.
    ReturnToTop();
    HideEdit();
    FEquation->LoadFromBuffer({reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size())},
                              nullptr);
    // The base point belongs to the model, not to the copied equation, so it is applied again to
    // the new content.
    FEquation->SetBasePoint(FBasePoint);
    Changed();
}

// Unlike SetEquation, this and the two loads below raise no event, do not hide the edit box and do
// not set the base point again; the host does what it needs of these.
bool TEquationModel::ImportFrom(const QString& st, int& index)
{
    ReturnToTop();
    const bool ok = FEquation->ImportFrom(st, index);
    // SwitchSubRow, LeaveRow and NextItem climb the tree through ParentObj, so the parent links
    // are renewed whatever the import returned.
    FEquation->UpdateParents();
    return ok;
}

bool TEquationModel::LoadFromBuffer(std::span<const std::uint8_t> block, base::TCanvasFont* font)
{
    ReturnToTop();
    return FEquation->LoadFromBuffer(block, font);
}

bool TEquationModel::LoadFromFile(const QString& fileName, base::TCanvasFont* font)
{
    ReturnToTop();
    return FEquation->LoadFromFile(fileName, font);
}

// Null is ignored. The element keeps its own colours here, whereas InsertAtCaret gives it the
// current ones.
void TEquationModel::Add(std::unique_ptr<TEquationItem> item)
{
    if (item)
        FEquation->Add(std::move(item));
}

// Needs a current row and a non-null item; AddItem ensures both before calling.
void TEquationModel::InsertAtCaret(std::unique_ptr<TEquationItem> item)
{
    TEquationItem* e = item.get();
    // Appending moves the caret past the new element, while inserting leaves the index alone. With
    // the caret at 2 in a row of two, the element gets index 2 and the caret becomes 3; with the
    // caret at 1, the element gets index 1 and the caret stays before it.
    if (FCaretPos >= FPEquation->Count()) {
        FPEquation->Add(std::move(item));
        ++FCaretPos;
    } else {
        FPEquation->Insert(FCaretPos, std::move(item));
    }
    e->SetColor(FCurrentColor);
    e->SetTextColor(FCurrentTextColor);
    // The event fires before AddItem moves the current row and text into the new element, so a
    // handler still sees the previous ones.
    Changed();
}

// The meaning of p1 to p3 depends on the kind: a style, a character code, a level count or a
// switch for a limit. The returned pointer is owned by the tree and ends with the element.
TEquationItem* TEquationModel::AddItem(std::uint8_t kind, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                                       std::uint8_t)
{
    if (!FPEquation)
        return nullptr;
    std::unique_ptr<TEquationItem> made;
    // What becomes current after the insertion: the text and the row, or none for the kinds
    // that leave the caret where it was (symbols, signs, arrows without texts).
    TEquationItem* text = nullptr;
    // Index of the new element's inner row that becomes current; -1 keeps the current row.
    int row = 0;
    bool keepCurrent = false;
    bool hideFirst = false;

    switch (kind) {
    case 1: {
        auto t = NewText();
        text = t.get();
        // A plain text is edited in the row it is inserted into, so there is no inner row to
        // enter.
        row = -1;
        made = std::move(t);
        break;
    }
    case 2: {
        auto f = std::make_unique<TEQFraction>();
        text = f->AddNumerator(NewText());
        f->AddDenomerator(NewText(QStringLiteral("2")));
        made = std::move(f);
        break;
    }
    case 3: {
        auto r = std::make_unique<TEQSquareRoot>();
        // The exponent is prefilled, but the text under the root is the one that becomes current
        // in both forms.
        if (p1) {
            r->SetStyle(1);
            r->AddExponent(NewText(QStringLiteral("3")));
        }
        text = r->Add(NewText());
        made = std::move(r);
        break;
    }
    case 4: {
        auto i = std::make_unique<TEQIntegral>();
        if (p1) {
            i->SetStyle(1);
            i->AddSuperExpr(NewText(QStringLiteral("b")));
            i->AddSubExpr(NewText(QStringLiteral("a")));
        }
        text = i->AddMainExpr(NewText());
        made = std::move(i);
        break;
    }
    case 5:
    case 6:
    case 7:
    case 23: {
        auto t = std::make_unique<TEQTripleExpression>();
        // These four kinds differ only in the character code; p1 asks for the upper limit and p2
        // for the lower.
        t->SetCharCode(kind == 5 ? 229 : kind == 6 ? 213 : kind == 7 ? 200 : 199);
        text = AddOperatorTexts(t.get(), p1 != 0, QStringLiteral("2"), p2 != 0, QStringLiteral("1"));
        made = std::move(t);
        break;
    }
    case 8:
    case 9: {
        std::unique_ptr<TEQSimpleSuperscript> s;
        if (kind == 8)
            s = std::make_unique<TEQSimpleSuperscript>();
        else
            s = std::make_unique<TEQSimpleSubscript>();
        text = s->Add(NewText());
        made = std::move(s);
        break;
    }
    case 10: {
        auto s = std::make_unique<TEQSymbolChar>();
        s->SetCharCode(p1);
        made = std::move(s);
        keepCurrent = true;
        break;
    }
    case 11: {
        auto f = std::make_unique<TEQFence>();
        f->SetFenceStyle(p1);
        // Both limit texts are added below whatever p2 and p3 say; only the flags follow the
        // parameters.
        f->SetHasSuper(p2 != 0);
        f->SetHasSub(p3 != 0);
        text = f->Add(NewText());
        f->AddSuper(NewText(QStringLiteral("a")));
        f->AddSub(NewText(QStringLiteral("b")));
        made = std::move(f);
        break;
    }
    case 12: {
        auto a = std::make_unique<TEQAbsolute>();
        a->SetNumClass(p3);
        text = AddLimitedTexts(a.get(), p1 != 0, p2 != 0);
        made = std::move(a);
        break;
    }
    case 17: {
        auto f = std::make_unique<TEQFractionEx>();
        text = f->AddNumber(NewText());
        f->AddNumerator(NewText(QStringLiteral("1")));
        f->AddDenomerator(NewText(QStringLiteral("2")));
        made = std::move(f);
        break; // the current row is the numerator row while the whole number is edited
    }
    case 24:
    case 45:
    case 36: {
        // Arrows and brackets are held as fractions here: the numerator is the text above and the
        // denominator the text below.
        std::unique_ptr<TEQFraction> a;
        if (kind == 36) {
            auto h = std::make_unique<TEQHorzBracket>();
            h->SetTextStyle(p1);
            a = std::move(h);
        } else {
            auto w = kind == 24 ? std::make_unique<TEQArrow>() : std::make_unique<TEQArrowEx>();
            w->SetTextStyle(p1);
            w->SetArrowStyle(p2);
            a = std::move(w);
        }
        TEquationItem* upper = nullptr;
        TEquationItem* lower = nullptr;
        // Style 0 makes no text, 1 only the upper, 2 only an empty lower, and 3 both, with the
        // lower prefilled with "n" for kind 36 and "pt" for the arrows.
        if (p1 == 1 || p1 == 3)
            upper = a->AddNumerator(NewText());
        if (p1 >= 2)
            lower = a->AddDenomerator(NewText(p1 == 2 ? QString() : kind == 36 ? QStringLiteral("n") : QStringLiteral("pt")));
        // The upper text when there is one, else the lower (styles above 3 make only that).
        if (upper) {
            text = upper;
        } else if (lower) {
            text = lower;
            // The lower text sits in the second inner row even when no upper text was made.
            row = 1;
        } else {
            keepCurrent = true;
        }
        made = std::move(a);
        break;
    }
    case 25:
    case 37: {
        auto s = kind == 25 ? std::make_unique<TEQSpecialArrow>() : std::make_unique<TEQSign>();
        s->SetStyle(p1);
        made = std::move(s);
        keepCurrent = true;
        // The box goes away before the insertion, and so before OnChanged reaches the host.
        hideFirst = true;
        break;
    }
    case 27: {
        auto b = std::make_unique<TEQRightIntegral>();
        text = AddLimitedTexts(b.get(), p1 != 0, p2 != 0);
        made = std::move(b);
        break;
    }
    case 35: {
        auto m = std::make_unique<TEQMinMax>();
        m->SetAlignment(p3);
        text = AddLimitedTexts(m.get(), p1 != 0, p2 != 0);
        made = std::move(m);
        break;
    }
    case 32: {
        auto m = std::make_unique<TEQMultiIntegral>();
        // The level count takes p1, which moves the switches for the upper and lower limits to p2
        // and p3.
        m->SetLevelCount(p1);
        text = AddOperatorTexts(m.get(), p2 != 0, QStringLiteral("D"), p3 != 0, QStringLiteral("D"));
        made = std::move(m);
        break;
    }
    case 38:
    case 39: {
        std::unique_ptr<TEQMarkedRow> v;
        if (kind == 38) {
            auto x = std::make_unique<TEQSimpleValueEx>();
            // Out-of-range styles are pulled to the nearest end: 0 becomes 1 and 200 becomes 10. A
            // non-zero p2 also adds the second text below.
            x->SetStyle(std::clamp<int>(p1, 1, 10));
            x->SetSuperscript(p2);
            v = std::move(x);
        } else {
            auto x = std::make_unique<TEQSimpleVectorEx>();
            x->SetStyle(std::clamp<int>(p1, 1, 3));
            x->SetSuper(p2);
            v = std::move(x);
        }
        text = v->Add(NewText());
        if (p2)
            v->Add1(NewText(QStringLiteral("2")));
        made = std::move(v);
        break;
    }
    case 43: {
        auto a = std::make_unique<TEQSimpleAngleEx>();
        text = a->Add(NewText());
        made = std::move(a);
        break;
    }
    case 44: {
        auto r = std::make_unique<TEQSimpleRect>();
        r->SetStyle(p1);
        text = r->Add(NewText(QStringLiteral(" ")));
        made = std::move(r);
        break;
    }
    case 47: {
        auto a = std::make_unique<TEQSimpleArcEx>();
        a->SetStyle(p1);
        text = a->Add(NewText());
        made = std::move(a);
        break;
    }
    // Nothing has been touched yet, so an unknown kind leaves the tree, the caret and the edit box
    // as they were.
    default:
        return nullptr;
    }

    // Taken before the move, which leaves made empty.
    TEquationItem* e = made.get();
    if (hideFirst)
        HideEdit();
    InsertAtCaret(std::move(made));
    if (keepCurrent) {
        HideEdit();
        return e;
    }
    if (row >= 0)
        FPEquation = e->Items(row);
    FPEquationItem = text;
    FSelecting = false;
    // The box is filled before it is placed, so it does not appear with the previous text.
    SetEditText(QString());
    ShowEditFor(FPEquationItem);
    return e;
}

void TEquationModel::Invalidate(TDibCanvas* canvas)
{
    if (!canvas)
        return;
    // Spacing and font size come from this canvas and go in before the row's own Invalidate, so
    // that it works with current values.
    FEquation->UpdateSpacing(canvas->SpaceWidth());
    FEquation->SetFontSize(canvas->Font().Size);
    FEquation->Invalidate(canvas);
}

void TEquationModel::Draw(TDibCanvas* canvas)
{
    if (!canvas)
        return;
    FEquation->Draw(canvas);
    if (FSelecting && FPEquationItem)
        canvas->FillRect(FPEquationItem->Rect(), TColor(0xFFA000), 0.2f);
}

void TEquationModel::SetBasePoint(QPointF pt)
{
    FBasePoint = pt;
    FEquation->SetBasePoint(pt);
    // Centres the caret on the base line for now: y 100 with a height of 16 gives 92. UpdateCaret
    // later replaces this with the current row's top.
    FCaretLocation.setY(pt.y() - FCaretHeight / 2);
}

void TEquationModel::PlaceCaretX()
{
    TEquation* row = FPEquation;
    if (row->Count() == 0)
        FCaretPos = 0;
    // The caret stands at the right edge of the element before it. The index may exceed the row's
    // count: 5 in a row of two is read as 2 and gives the right edge of element 1. FCaretPos
    // itself is not corrected here.
    if (FCaretPos >= 1) {
        const int before = std::min(FCaretPos, row->Count()) - 1;
        FCaretLocation.setX(row->Items(before)->Rect().right());
    } else if (row->Count() > 0) {
        FCaretLocation.setX(row->Items(0)->Rect().left());
    } else {
        FCaretLocation.setX(row->BoundsRect().left());
    }
}

void TEquationModel::UpdateCaret()
{
    if (!FPEquation)
        return;
    // The caret is 4 taller than the row, so a row 20 high gives 24. It starts at the row's top,
    // which is the base line less the height above it.
    FCaretHeight = float(FPEquation->BoundsRect().height() + 4);
    FCaretLocation.setY(FPEquation->BasePoint().y() - FPEquation->AboveHeight());
    PlaceCaretX();
}

// Raises no event, since the text comes from the host itself. Without a current element the text
// is dropped.
void TEquationModel::EditTextChanged(const QString& text)
{
    if (!FPEquation || FPEquation->Count() == 0 || !FPEquationItem)
        return;
    // An empty text would have no width to click on again; two spaces keep its place.
    FPEquationItem->SetExprText(text.isEmpty() ? QStringLiteral("  ") : text);
}

// Places the box again over the current text's present rectangle, for instance after a new layout,
// or hides it when no plain text is current.
void TEquationModel::UpdateCurrentEdit() { ShowEditFor(FPEquationItem); }

// ---- keys ---------------------------------------------------------------------------------

void TEquationModel::Descend()
{
    // The walk takes the first element of each row and then that element's first row, so a
    // fraction within a numerator ends at the innermost first text. If the starting row is empty,
    // the current element stays null.
    FCaretPos = 0;
    FPEquationItem = nullptr;
    // Bounded by the tree's depth: every step goes one row down.
    while (FPEquation->Count() > 0) {
        TEquationItem* first = FPEquation->Items(0);
        FPEquationItem = first;
        if (IsPlainText(first) || first->Count() == 0)
            break;
        FPEquation = first->Items(0);
    }
}

void TEquationModel::SwitchSubRow(int step)
{
    TEquationItem* owner = FPEquation->ParentObj();
    // The top row has no owner and a root without an exponent may have a single row; in such cases
    // the key changes nothing.
    if (!owner || owner->Count() <= 1)
        return;
    const int n = owner->Count();
    int at = owner->IndexOf(FPEquation);
    if (at < 0)
        at = 0;
    // Adding n keeps the index from going negative, as % keeps the sign of its left side. With
    // three rows, up from row 0 gives (0 - 1 + 3) % 3 = 2, and down from row 2 gives 0.
    FPEquation = owner->Items((at + step + n) % n);
    Descend();
}

// Puts the caret on the side of the owning element it left by. With the owner at index 2, forward
// gives caret 3 and the element after it, or null at the row's end; backward gives caret 2 and the
// owner itself. In the top row nothing happens.
void TEquationModel::LeaveRow(bool forward)
{
    TEquationItem* owner = FPEquation->ParentObj();
    if (!owner)
        return;
    TEquation* outer = owner->ParentObj();
    if (!outer)
        return;
    const int i = outer->IndexOf(owner);
    if (i >= 0) {
        if (forward) {
            FPEquationItem = i + 1 < outer->Count() ? outer->Items(i + 1) : nullptr;
            FCaretPos = i + 1;
        } else {
            FPEquationItem = owner;
            FCaretPos = i;
        }
    } else {
        FPEquationItem = nullptr;
    }
    FPEquation = outer;
}

void TEquationModel::KeyDownProcess(std::uint16_t key, TShiftState)
{
    // The top row is tested, not the current one, so keys still work in an empty inner row.
    if (!FPEquation || FEquation->Count() == 0)
        return;
    switch (key) {
    case vkEnd: FCaretPos = FPEquation->Count(); break;
    case vkHome: FCaretPos = 0; break;
    // Left and Right step over whole elements without entering their inner rows, and leave the row
    // only from its edge. A step inside the row does not change the current element.
    case vkLeft:
        if (FCaretPos > 0)
            --FCaretPos;
        else
            LeaveRow(false);
        break;
    case vkRight:
        if (FCaretPos < FPEquation->Count())
            ++FCaretPos;
        else
            LeaveRow(true);
        break;
    case vkUp: SwitchSubRow(-1); break;
    case vkDown: SwitchSubRow(1); break;
    default: return;
    }
    UpdateCaret();
}

// ---- pointer ------------------------------------------------------------------------------

void TEquationModel::HitTest(TEquation* row, QPointF pt, TEquation*& foundRow, TEquationItem*& foundItem, int depth)
{
    bool found = false;
    for (int i = 0; i < row->Count(); ++i) {
        TEquationItem* e = row->Items(i);
        // The loop does not stop at the first match, so where elements overlap the later one wins.
        if (!e->PtInRegion(pt))
            continue;
        foundItem = e;
        foundRow = row;
        found = true;
        for (int k = 0; k < e->Count(); ++k) {
            TEquation* sub = e->Items(k);
            if (!Holds(sub->BoundsRect(), pt) || depth >= kMaxNestingDepth)
                continue;
            // The inner row replaces the outer result before the search goes down. If that row is
            // empty, no element is set, which SelectAt treats as no hit unless a later match
            // follows.
            foundRow = sub;
            foundItem = nullptr;
            HitTest(sub, pt, foundRow, foundItem, depth + 1);
        }
    }
    // A point beside the elements means the last one, so a click after the end still finds
    // the row's end.
    if (!found && row->Count() > 0) {
        // This also applies inside inner rows, and to a point left of the first element. The caret
        // is not misled by it, because MouseClick works out the index from x on its own.
        foundItem = row->Items(row->Count() - 1);
        foundRow = row;
    }
}

void TEquationModel::SelectAt(QPointF pt, bool activate)
{
    // Read before the current element and the flag change below.
    TEquationItem* prev = PreviouslySelected();
    TEquation* row = FEquation.get();
    TEquationItem* item = nullptr;
    HitTest(FEquation.get(), pt, row, item, 0);
    // Without a hit the current row, element and selection stay as they were; only the box is
    // hidden.
    if (!item) {
        HideEdit();
        return;
    }
    FPEquationItem = item;
    FPEquation = row;
    HideEdit();
    if (IsPlainText(item)) {
        SetEditText(item->Expression());
        // HitTest can return the last element for a point beside it, so the box opens only when
        // the point is really inside the text.
        if (activate && Holds(item->Rect(), pt))
            ShowEditFor(item);
        SetSelectingFlag(false);
    } else if (activate) {
        // Clearing the flag directly makes the next call repaint when the highlight moves to
        // another element.
        if (prev && prev != item)
            FSelecting = false;
        SetSelectingFlag(true);
    } else {
        SetSelectingFlag(false);
    }
}

void TEquationModel::MouseClick(TMouseButton, TShiftState shift, float x, float y)
{
    // A double press is left to DoubleClick, which may open the edit box.
    if (shift & ui::ssDouble)
        return;
    // SelectAt clears the selecting flag, after which the previous selection could no longer be
    // told.
    TEquationItem* prev = PreviouslySelected();
    SelectAt(QPointF(x, y), false);
    if (shift & ui::ssShift) {
        if (prev != FPEquationItem)
            FSelecting = false;
        SetSelectingFlag(true);
    } else {
        SetSelectingFlag(false);
    }
    if (!FPEquation)
        return;
    FCaretHeight = float(FPEquation->BoundsRect().height() + 4);
    FCaretLocation.setY(FPEquation->BasePoint().y() - FPEquation->AboveHeight());
    int n = 0;
    for (int i = 0; i < FPEquation->Count(); ++i) {
        const QRectF& r = FPEquation->Items(i)->Rect();
        // Counts the elements whose middle lies left of the click. With elements at 0 to 10 and 10
        // to 30, a click at 14 passes only the middle at 5, so the caret goes between them.
        if (r.left() + r.width() / 2 < x)
            ++n;
    }
    FCaretPos = n;
    PlaceCaretX();
}

void TEquationModel::DoubleClick(float x, float y)
{
    if (!FUseSingleClick)
        SelectAt(QPointF(x, y), true);
}

// Moves on to the owner's next inner row without wrapping round. After the last row, or when the
// probe finds no other element, editing returns to the top row.
void TEquationModel::NextItem()
{
    if (!FPEquation || FPEquation == FEquation.get())
        return;
    TEquationItem* owner = FPEquation->ParentObj();
    if (owner) {
        const int at = owner->IndexOf(FPEquation);
        if (at >= 0 && at + 1 < owner->Count()) {
            TEquation* next = owner->Items(at + 1);
            // Probes just inside the row's top left corner: a region starting at (40, 60) is
            // tested at (42, 62).
            const QPointF probe(next->Region().left() + 2, next->Region().top() + 2);
            TEquationItem* t = next->PtInExpression(probe);
            if (t && t != FPEquationItem) {
                // The element found may lie deeper than the next row, so the row that holds it
                // becomes current.
                FPEquation = t->ParentObj() ? t->ParentObj() : next;
                FPEquationItem = t;
                HideEdit();
                SetEditText(t->Expression());
                ShowEditFor(t);
                return;
            }
        }
    }
    FPEquation = FEquation.get();
    FPEquationItem = nullptr;
    HideEdit();
    UpdateCaret();
}

// ---- deletion and colours -----------------------------------------------------------------

void TEquationModel::DeleteEquationItem(bool prev)
{
    if (FPEquation && FPEquation->Count() > 0) {
        HideEdit();
        // With the caret at 2, prev deletes element 1 and leaves the caret at 1; otherwise element
        // 2 goes and the caret stays. At the row's end without prev there is nothing to delete.
        if (prev && FCaretPos > 0)
            --FCaretPos;
        if (FCaretPos >= 0 && FCaretPos < FPEquation->Count()) {
            // The current element may lie inside the element that goes (the mixed number's
            // whole-number text while its numerator row is current): never keep a link to it.
            FPEquationItem = nullptr;
            FSelecting = false;
            FPEquation->Delete(FCaretPos);
        }
        // The element that moved into the gap becomes current, or none at the row's end.
        FPEquationItem = FCaretPos < FPEquation->Count() ? FPEquation->Items(FCaretPos) : nullptr;
        UpdateCaret();
    }
    Changed();
}

// Without a selection the whole current row takes the colour (and everything below it);
// with one, only the selected element.
void TEquationModel::Recolour(void (TEquation::*onRow)(TColor), void (TEquationItem::*onItem)(TColor), TColor c)
{
    // The member pointers let symbol and text colour share this choice between row and element.
    if (!FSelecting) {
        if (FPEquation)
            (FPEquation->*onRow)(c);
    } else if (FPEquationItem) {
        (FPEquationItem->*onItem)(c);
    }
    Repaint();
}

void TEquationModel::SetSymbolColor(TColor c)
{
    // Kept for later insertions as well, since InsertAtCaret gives it to new elements.
    FCurrentColor = c;
    Recolour(&TEquation::SetColor, &TEquationItem::SetColor, c);
}

void TEquationModel::SetTextColor(TColor c)
{
    FCurrentTextColor = c;
    Recolour(&TEquation::SetTextColor, &TEquationItem::SetTextColor, c);
}

} // namespace lumora::equation
