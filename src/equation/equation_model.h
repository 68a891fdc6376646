#pragma once
// The editing state of one equation: the model owns the edited top row and keeps a current
// row (where the caret stands and new elements go), a caret index in it, a current element
// (normally the text under the host's edit box) and a selection flag. It builds elements from
// a fixed set of templates (AddItem), moves the caret with End, Home and the four arrows,
// deletes elements and finds the element under a point. Plain texts are not typed into the
// model: it asks its host, through events, to show, fill, place and hide a one-line edit box
// over the current text, and the host reports the box's text back (EditTextChanged).
//
// Coordinates are the top row's own (the host moves its view by a scroll origin).
// Calling order of a host: set Equation (or load), set BasePoint; per display Invalidate,
// Draw, UpdateCaret, then read CaretLocation and CaretHeight; forward pointer and key input.
//
// The current row and element are links into the tree the model owns. Every operation that
// frees elements (replacing the content, deleting an element) leaves them pointing at live
// rows and elements: after a replacement the caret returns to the top row.
//
// Error model: nothing throws; a kind without a template builds nothing and returns null;
// keys do nothing without a current row or with an empty top row. Main thread only.

#include "equation/equation.h"
#include "platform/core/keys.h"
#include "platform/core/types.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::equation {

using lumora::ui::TMouseButton;
using lumora::ui::TShiftState;

class TEquationModel;
using TEQModelEvent = std::function<void(TEquationModel* sender)>;
using TEQSetEditBoxPosEvent = std::function<void(TEquationModel* sender, const QRectF& rect, TEquationItem* item)>;
using TEQSetEditBoxTextEvent = std::function<void(TEquationModel* sender, const QString& text)>;

// The caret keys KeyDownProcess acts on (virtual key codes).
using ui::vkDown;
using ui::vkEnd;
using ui::vkHome;
using ui::vkLeft;
using ui::vkRight;
using ui::vkUp;

class TEquationModel {
public:
    TEquationModel();
    ~TEquationModel();
    TEquationModel(const TEquationModel&) = delete;
    TEquationModel& operator=(const TEquationModel&) = delete;

    // The edited top row. Writing copies eq in (through the block form, which keeps every
    // field of every kind), returns the caret to the top row and raises OnChanged; null is
    // ignored.
    TEquation* Equation() const { return FEquation.get(); }
    void SetEquation(const TEquation* eq);

    // Appends to the top row; no caret change, no event.
    void Add(std::unique_ptr<TEquationItem> item);
    // Builds the template of kind AKind at the caret of the current row (APara4 unused);
    // null for a kind without a template.
    TEquationItem* AddItem(std::uint8_t kind, std::uint8_t p1 = 0, std::uint8_t p2 = 0, std::uint8_t p3 = 0,
                           std::uint8_t p4 = 0);

    void Invalidate(TDibCanvas* canvas);
    // Draws the row and, while selecting, the highlight over the current element.
    void Draw(TDibCanvas* canvas);

    void MouseClick(TMouseButton button, TShiftState shift, float x, float y);
    void DoubleClick(float x, float y);
    void EditTextChanged(const QString& text);
    void UpdateCurrentEdit();
    void UpdateCaret();
    void NextItem();
    void DeleteEquationItem(bool prev);
    void KeyDownProcess(std::uint16_t key, TShiftState shift);

    // The top row's stored forms, passed through; a load returns the caret to the top row.
    void ExportTo(QString& st, int& index) const { FEquation->ExportTo(st, index); }
    bool ImportFrom(const QString& st, int& index);
    QByteArray SaveToBuffer(const base::TCanvasFont& font) const { return FEquation->SaveToBuffer(font); }
    bool LoadFromBuffer(std::span<const std::uint8_t> block, base::TCanvasFont* font);
    bool SaveToFile(const QString& fileName, const base::TCanvasFont& font) const
    {
        return FEquation->SaveToFile(fileName, font);
    }
    bool LoadFromFile(const QString& fileName, base::TCanvasFont* font);

    QPointF BasePoint() const { return FBasePoint; }
    void SetBasePoint(QPointF pt);
    float Width() const { return FEquation->Width(); }
    bool Selecting() const { return FSelecting; }
    QPointF CaretLocation() const { return FCaretLocation; }
    float CaretHeight() const { return FCaretHeight; }
    TColor SymbolColor() const { return FCurrentColor; }
    void SetSymbolColor(TColor c);
    TColor TextColor() const { return FCurrentTextColor; }
    void SetTextColor(TColor c);

    // Where editing stands (the host and tests read them).
    TEquation* CurrentRow() const { return FPEquation; }
    TEquationItem* CurrentItem() const { return FPEquationItem; }
    int CaretPos() const { return FCaretPos; }

    TEQModelEvent OnChanged;
    TEQModelEvent OnRepaint;
    TEQModelEvent OnHideEditBox;
    TEQModelEvent OnShowEditBox; // for the host; the model shows the box through OnSetEditPos
    TEQSetEditBoxPosEvent OnSetEditPos;
    TEQSetEditBoxTextEvent OnSetEditText;

private:
    void Changed();
    void Repaint();
    void HideEdit();
    void SetEditText(const QString& t);
    void ShowEditFor(TEquationItem* e);
    void SetSelectingFlag(bool v);
    void ReturnToTop();
    void InsertAtCaret(std::unique_ptr<TEquationItem> item);
    void Descend();
    void SwitchSubRow(int step);
    void LeaveRow(bool forward);
    void PlaceCaretX();
    void HitTest(TEquation* row, QPointF pt, TEquation*& foundRow, TEquationItem*& foundItem, int depth);
    void SelectAt(QPointF pt, bool activate);
    void Recolour(void (TEquation::*onRow)(TColor), void (TEquationItem::*onItem)(TColor), TColor c);
    TEquationItem* PreviouslySelected() const { return FSelecting ? FPEquationItem : nullptr; }

    std::unique_ptr<TEquation> FEquation;
    TEquationItem* FPEquationItem = nullptr;
    TEquation* FPEquation = nullptr;
    TColor FCurrentColor = 0;
    TColor FCurrentTextColor = 0;
    QPointF FBasePoint;
    int FCaretPos = 0;
    float FCaretHeight = 16;
    QPointF FCaretLocation;
    bool FUseSingleClick = false;
    bool FSelecting = false;
};

} // namespace lumora::equation
