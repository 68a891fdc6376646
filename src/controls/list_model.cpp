#include "controls/list_model.h"

#include "platform/ui/control.h"
#include "platform/os/os.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

QChar foldAZ(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
}

} // namespace

int CompareListText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldAZ(a[i]).unicode();
        const char16_t y = foldAZ(b[i]).unicode();
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// ---- TQRTListItem ----

void TQRTListItem::SetSelected(bool value)
{
    if (FSelected == value) return;
    FSelected = value;
    if (OnSelectedChanged) OnSelectedChanged(nullptr);
}

TQRTListItemRec TQRTListItem::GetStructure() const
{
    TQRTListItemRec r;
    r.Content = Content;
    r.Data = Data;
    r.ObjectData = ObjectData;
    r.y = y;
    r.Height = Height;
    r.TextHeight = TextHeight;
    r.Number = Number;
    r.Indent = Indent;
    r.Color = Color;
    r.TextColor = TextColor;
    r.TrailIconIndex = TrailIconIndex;
    return r;
}

void TQRTListItem::AssignFrom(const TQRTListItemRec& r)
{
    Content = r.Content;
    Data = r.Data;
    ObjectData = r.ObjectData;
    y = r.y;
    Height = r.Height;
    TextHeight = r.TextHeight;
    Number = r.Number;
    Indent = r.Indent;
    Color = r.Color;
    TextColor = r.TextColor;
    TrailIconIndex = r.TrailIconIndex;
    FSelected = false;
}

void TQRTListItem::Assign(const TQRTListItem& p)
{
    AssignFrom(p.GetStructure());
}

// ---- TQRTListModel: construction and base ----

TQRTListModel::TQRTListModel(const QRectF& ARegion) : TExerciseModel(ARegion, base::TCanvasQuality::SystemDefault)
{
    PrepareContext();
    ApplyFont();
}

TQRTListModel::~TQRTListModel() = default;

void TQRTListModel::PrepareContext()
{
    FDibCanvas->SetCanvasSize(20, 20);
}

void TQRTListModel::ApplyFont()
{
    FDibCanvas->SetUseDibFont(FUseDibFont);
    FDibCanvas->SetFont(FFont);
    UpdateControl();
}

// ---- items ----

std::unique_ptr<TQRTListItem> TQRTListModel::newItem(const QString& st)
{
    auto p = std::make_unique<TQRTListItem>();
    p->Content = st;
    p->Indent = FIndent;
    p->Color = kNoListColor;
    p->TextColor = kNoListColor;
    p->Enabled = true;
    TQRTListItem* raw = p.get();
    p->OnSelectedChanged = [this, raw](ui::TObject*) { itemChanged(*raw); };
    return p;
}

TQRTListItem* TQRTListModel::AddItem(const QString& st, bool AUpdate)
{
    auto p = newItem(st);
    p->Number = Count() + 1;
    TQRTListItem* raw = p.get();
    FList.push_back(std::move(p));
    if (FListUpdated && AUpdate) UpdateControl();
    return raw;
}

TQRTListItem* TQRTListModel::InsertItem(const QString& st, int AtIndex, bool AUpdate)
{
    if (AtIndex < 0 || AtIndex > Count()) return nullptr;
    auto p = newItem(st);
    p->TextColor = TextColor;
    TQRTListItem* raw = p.get();
    FList.insert(FList.begin() + AtIndex, std::move(p));
    if (FListUpdated && AUpdate) UpdateControl();
    return raw;
}

TQRTListItem* TQRTListModel::AddItemData(const QString& st, int AData)
{
    TQRTListItem* p = AddItem(st, false);
    p->Data = AData;
    if (FListUpdated) UpdateControl();
    return p;
}

TQRTListItem* TQRTListModel::AddItemObject(const QString& st, ui::TObject* AObj)
{
    TQRTListItem* p = AddItem(st, false);
    p->ObjectData = AObj;
    if (FListUpdated) UpdateControl();
    return p;
}

TQRTListItem* TQRTListModel::InsertItemData(const QString& st, int AData, int AtIndex)
{
    TQRTListItem* p = InsertItem(st, AtIndex, false);
    if (!p) return nullptr;
    p->Data = AData;
    if (FListUpdated) UpdateControl();
    return p;
}

TQRTListItem* TQRTListModel::InsertItemObject(const QString& st, ui::TObject* AObject, int AtIndex)
{
    TQRTListItem* p = InsertItem(st, AtIndex, false);
    if (!p) return nullptr;
    p->ObjectData = AObject;
    if (FListUpdated) UpdateControl();
    return p;
}

void TQRTListModel::DeleteItem(int Idx)
{
    if (Idx < 0 || Idx >= Count()) return;
    FList.erase(FList.begin() + Idx);
    FItemIndex = -1;
    UpdateControl();
}

bool TQRTListModel::MoveItem(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count()) return false;
    auto p = std::move(FList[size_t(CurIndex)]);
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, std::move(p));
    UpdateControl();
    return true;
}

void TQRTListModel::Clear()
{
    FList.clear();
    FColumns.clear();
    FMaxHeight = 0;
    FOrigin = QPointF(0, 0);
    FItemIndex = -1;
    UpdateControl();
}

TQRTListItem* TQRTListModel::GetListItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

QString TQRTListModel::GetItem(int Index) const
{
    const TQRTListItem* p = GetListItem(Index);
    return p ? p->Content : QString();
}

void TQRTListModel::SetItem(int Index, const QString& Value)
{
    TQRTListItem* p = GetListItem(Index);
    if (!p) return;
    p->Content = Value;
    UpdateControl();
}

int TQRTListModel::GetItemData(int Index) const
{
    const TQRTListItem* p = GetListItem(Index);
    return p ? p->Data : 0;
}

void TQRTListModel::SetItemData(int Index, int Value)
{
    if (TQRTListItem* p = GetListItem(Index)) p->Data = Value;
}

ui::TObject* TQRTListModel::GetItemObject(int Index) const
{
    const TQRTListItem* p = GetListItem(Index);
    return p ? p->ObjectData : nullptr;
}

void TQRTListModel::SetItemObject(int Index, ui::TObject* Value)
{
    if (TQRTListItem* p = GetListItem(Index)) p->ObjectData = Value;
}

bool TQRTListModel::GetSelected(int Index) const
{
    const TQRTListItem* p = GetListItem(Index);
    return p && p->Selected();
}

void TQRTListModel::clearAllSelected()
{
    for (auto& p : FList) p->SetSelected(false);
}

void TQRTListModel::SetSelected(int Index, bool Value)
{
    if (!MultiSelect) clearAllSelected();
    TQRTListItem* p = GetListItem(Index);
    if (!p || p->Selected() == Value) return;
    p->SetSelected(Value);
    if (FUpdated) DoRefresh();
}

void TQRTListModel::ClearSelection()
{
    clearAllSelected();
    DoRefresh();
}

int TQRTListModel::SelCount() const
{
    return int(std::count_if(FList.begin(), FList.end(), [](const auto& p) { return p->Selected(); }));
}

QString TQRTListModel::Text() const
{
    QStringList lines;
    lines.reserve(Count());
    for (const auto& p : FList) lines << p->Content;
    return lines.join(QStringLiteral("\r\n"));
}

void TQRTListModel::SetText(const QString& Value)
{
    if (Value.trimmed().isEmpty()) return;
    SetEnableUpdate(false);
    Clear();
    // Lines end at CR LF, CR or LF.
    QString v = Value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    v.replace(QChar(u'\r'), QChar(u'\n'));
    const QStringList lines = v.split(QChar(u'\n'));
    for (const QString& line : lines) AddItem(line, true);
    SetEnableUpdate(true);
}

// ---- layout ----

void TQRTListModel::measureItem(int index, TQRTListItem& p)
{
    QRectF r(p.Indent, 0, ItemWidth() - p.Indent, 25);
    if (base::TDEXImage* trail = FTrailIcons.Get(); trail && p.TrailIconIndex >= 0)
        r.setRight(ItemWidth() - trail->Width() - 8);
    p.TextHeight = 0;
    int h = 0;
    if (!AutoLineHeight && OnMeasureItem) OnMeasureItem(Parent, index, p, h);
    if (h != 0) {
        if (p.Content == QLatin1String("---")) {
            p.Height = 8;
            return;
        }
        if (p.TextHeight == 0) p.TextHeight = h;
        p.Height = h + 4;
    } else {
        if (p.Content.isEmpty()) {
            p.TextHeight = 4;
        } else if (r.width() <= 0) {
            // No room for text: one line, so that the row still has a height.
            p.TextHeight = base::RoundToInt(FDibCanvas->LineHeight());
        } else if (UseFormatText) {
            QRectF fr = r;
            p.TextHeight = base::RoundToInt(FDibCanvas->DrawFormatText(fr, p.Content, {base::dtoLeft, base::dtoWordBreak, base::dtoCalculate}));
        } else {
            p.TextHeight = base::RoundToInt(FDibCanvas->CalcText(r, p.Content));
        }
        p.Height = ItemSpacing + p.TextHeight + 4;
    }
    if (FMinimumHeight > 0 && p.Height < FMinimumHeight) p.Height = FMinimumHeight;
}

void TQRTListModel::rowLayout()
{
    int y = FTopSpacing;
    int sum = 0;
    for (int i = 0; i < Count(); ++i) {
        TQRTListItem& p = *FList[size_t(i)];
        p.Index = i;
        p.x = 0;
        p.y = y;
        measureItem(i, p);
        y += p.Height;
        sum += p.Height;
    }
    FMaxHeight = sum + FBottomSpacing;
}

void TQRTListModel::columnLayout()
{
    const size_t before = FColumns.size();
    FColumns.clear();
    PrepareContext();
    FColumns.push_back(std::make_unique<TQRTListColumnInfo>(0, 0, 0));
    int x = 0, y = 0;
    const double viewHeight = FRegion.height();
    for (int i = 0; i < Count(); ++i) {
        TQRTListItem& p = *FList[size_t(i)];
        p.Index = i;
        p.y = y;
        p.x = x;
        measureItem(i, p);
        if (y + p.Height > viewHeight) {
            FColumns.back()->endIndex = i - 1;
            x += FColumnWidth + FColumnSpacing;
            y = 0;
            p.x = x;
            p.y = 0;
            FColumns.push_back(std::make_unique<TQRTListColumnInfo>(i, i, x));
        }
        y += p.Height;
    }
    FColumns.back()->endIndex = Count() - 1;
    FMaxWidth = (FColumnWidth + FColumnSpacing) * int(FColumns.size());
    if (FColumns.size() != before && OnColumnChanged) OnColumnChanged(Parent);
}

void TQRTListModel::Renumbering()
{
    for (int i = 0; i < Count(); ++i) FList[size_t(i)]->Number = i + 1;
}

void TQRTListModel::UpdateControl()
{
    ClearCaches();
    if (AutoNumbering) Renumbering();
    if (FColumnWidth != 0) columnLayout();
    else rowLayout();
    SetOrigin(FOrigin);
    if (FItemIndex > Count() - 1) FItemIndex = -1;
    DoRefresh();
    UpdateScrollbar();
}

void TQRTListModel::SetOrgY(float Value)
{
    const double viewHeight = FRegion.height();
    double v = std::max<double>(Value, 0);
    if (FMaxHeight > viewHeight) v = std::min(v, FMaxHeight - viewHeight);
    FOrigin.setX(0);
    if (viewHeight >= FMaxHeight) v = 0;
    if (base::RoundToInt(v) == base::RoundToInt(FOrigin.y())) {
        DoStopSwiping();
        return;
    }
    FOrigin.setY(base::RoundToInt(v));
    DoRefresh();
    Validating = false;
    DoOriginChanged();
}

void TQRTListModel::SetOrgX(float Value)
{
    const double viewWidth = FRegion.width();
    double v = std::max<double>(Value, 0);
    if (FMaxWidth > viewWidth) v = std::min(v, FMaxWidth - viewWidth);
    FOrigin.setY(0);
    if (viewWidth >= FMaxWidth) v = 0;
    if (base::RoundToInt(v) == base::RoundToInt(FOrigin.x())) {
        DoStopSwiping();
        return;
    }
    FOrigin.setX(base::RoundToInt(v));
    DoRefresh();
    Validating = false;
    DoOriginChanged();
}

void TQRTListModel::SetOrigin(QPointF Value)
{
    if (FColumnWidth > 0) SetOrgX(float(Value.x()));
    else SetOrgY(float(Value.y()));
}

bool TQRTListModel::ChangeOrigin(int Delta)
{
    const QPointF before = FOrigin;
    if (FColumnWidth > 0) SetOrgX(float(FOrigin.x() + Delta));
    else SetOrgY(float(FOrigin.y() + Delta));
    return FOrigin != before;
}

void TQRTListModel::UpdateScrollbar()
{
    if (!OnScrollbarUpdate) return;
    if (FColumnWidth > 0) {
        if (FMaxWidth > FRegion.width())
            OnScrollbarUpdate(this, FMaxWidth - base::RoundToInt(FRegion.width()), base::RoundToInt(FOrigin.x()), true);
        else OnScrollbarUpdate(this, 0, 0, false);
    } else {
        if (FMaxHeight > FRegion.height())
            OnScrollbarUpdate(this, FMaxHeight - base::RoundToInt(FRegion.height()), base::RoundToInt(FOrigin.y()), true);
        else OnScrollbarUpdate(this, 0, 0, false);
    }
}

// ---- selection ----

void TQRTListModel::selectRange(int a, int b)
{
    if (a > b) std::swap(a, b);
    for (int i = std::max(a, 0); i <= b && i < Count(); ++i)
        if (FList[size_t(i)]->Enabled) FList[size_t(i)]->SetSelected(true);
}

void TQRTListModel::multiSelect(int index, bool IsShift, bool IsCtrl)
{
    if (!IsCtrl) {
        clearAllSelected();
        selectRange(FItemIndex, index);
    } else if (IsShift) {
        selectRange(FItemIndex, index);
    } else if (TQRTListItem* p = GetListItem(index); p && p->Enabled) {
        p->SetSelected(!p->Selected());
    }
    DoRefresh();
    if (OnChanged) OnChanged(Parent);
}

void TQRTListModel::SetItemIndex(int Value, bool IsShift, bool IsCtrl)
{
    if (Value > Count() - 1) return;
    if (Value < 0) Value = -1;
    if (Value == FItemIndex) return;
    if (MultiSelect && (IsShift || IsCtrl)) {
        multiSelect(Value, IsShift, IsCtrl);
        return;
    }
    clearAllSelected();
    if (TQRTListItem* p = GetListItem(Value)) {
        if (!p->Enabled) return;
        p->SetSelected(true);
    }
    FItemIndex = Value;
    if (Value >= 0) {
        const QRectF r = GetItemRect(Value);
        const double w = FRegion.width(), h = FRegion.height();
        if (FColumnWidth > 0) {
            if (r.right() < 0 || r.left() < 0) SetOrgX(float(FOrigin.x() - std::fabs(r.left())));
            else if (r.left() > w || r.right() > w) SetOrgX(float(FOrigin.x() + r.right() - w));
        } else {
            // A list the user works with by keys (or without touch scrolling) moves only as
            // far as needed; a touch list brings the item 44 units below the top.
            const auto* control = dynamic_cast<const ui::TControl*>(Parent);
            if ((control && control->IsFocused()) || !os::ScrollTouchTracking()) {
                if (r.bottom() < 0 || r.top() < 0) SetOrgY(float(FOrigin.y() - std::fabs(r.top())));
                else if (r.top() > h || r.bottom() > h) SetOrgY(float(FOrigin.y() + r.bottom() - h));
            } else {
                SetOrgY(float(FOrigin.y() + r.top() - 44));
            }
        }
    }
    DoRefresh();
    if (OnChanged) OnChanged(Parent);
}

void TQRTListModel::DoTapped(ui::TShiftState Shift, float X, float Y)
{
    const int i = GetItemAt(float(base::RoundToInt(X)), float(base::RoundToInt(Y)));
    const TQRTListItem* p = GetListItem(i);
    if (!p || !p->Enabled) return;
    SetItemIndex(i, (Shift & ui::ssShift) != 0, (Shift & (ui::ssCtrl | ui::ssCommand)) != 0);
}

void TQRTListModel::MoveDownItem()
{
    if (FItemIndex >= Count() - 1) return;
    for (int i = FItemIndex < 0 ? 0 : FItemIndex + 1; i < Count(); ++i)
        if (FList[size_t(i)]->Enabled) {
            SetItemIndex(i, false, false);
            return;
        }
}

void TQRTListModel::MoveUpItem()
{
    if (FItemIndex <= 0) return;
    for (int i = FItemIndex - 1; i >= 0; --i)
        if (FList[size_t(i)]->Enabled) {
            SetItemIndex(i, false, false);
            return;
        }
}

void TQRTListModel::MoveHomeItem()
{
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)]->Enabled) {
            SetItemIndex(i, false, false);
            return;
        }
}

void TQRTListModel::MoveEndItem()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FList[size_t(i)]->Enabled) {
            SetItemIndex(i, false, false);
            return;
        }
}

QRectF TQRTListModel::GetItemRect(int Index) const
{
    const TQRTListItem* p = GetListItem(Index);
    if (!p) return QRectF(0, 0, 0, 0);
    return QRectF(p->x - FOrigin.x(), p->y - FOrigin.y(), ItemWidth(), p->Height);
}

int TQRTListModel::GetItemAt(float x, float y) const
{
    for (int i = 0; i < Count(); ++i) {
        const QRectF r = GetItemRect(i);
        if (x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom()) return i;
    }
    return -1;
}

// ---- search and order ----

int TQRTListModel::IndexOf(const QString& st) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareListText(FList[size_t(i)]->Content, st) == 0) return i;
    return -1;
}

int TQRTListModel::SeekNear(const QString& wst) const
{
    for (int i = 0; i < Count(); ++i) {
        QString t = FList[size_t(i)]->Content;
        if (UseFormatText)
            while (t.startsWith(QChar(u'~'))) t.remove(0, 2);
        t.truncate(wst.size());
        if (CompareListText(t, wst) == 0) return i;
    }
    return -1;
}

int TQRTListModel::ScrollSeekNear(const QString& wst)
{
    const int i = SeekNear(wst);
    if (i >= 0) {
        const TQRTListItem& p = *FList[size_t(i)];
        if (p.y + p.Height - FOrigin.y() < 0 || p.y - FOrigin.y() > FRegion.height()) SetOrgY(float(p.y));
    }
    return i;
}

void TQRTListModel::Sort(const TQRTListSortProc& Proc)
{
    if (Count() > 0 && Proc) {
        // Hoare's partitioning over 0..Count-1; the items exchange their contents, so the
        // item objects, their Enabled flags and their bitmaps stay with their positions.
        const auto text = [this](int i) -> const QString& { return FList[size_t(i)]->Content; };
        const auto exchange = [this](int i, int j) {
            const TQRTListItemRec a = FList[size_t(i)]->GetStructure();
            FList[size_t(i)]->AssignFrom(FList[size_t(j)]->GetStructure());
            FList[size_t(j)]->AssignFrom(a);
        };
        std::function<void(int, int)> quick = [&](int L, int R) {
            int i = L, j = R;
            const QString pivot = text((L + R) / 2);
            do {
                while (Proc(text(i), pivot) < 0 && i < R) ++i;
                while (Proc(pivot, text(j)) < 0 && j > 0) --j;
                if (i <= j) {
                    exchange(i, j);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (L < j) quick(L, j);
            if (i < R) quick(i, R);
        };
        quick(0, Count() - 1);
    }
    FSorted = true;
    UpdateControl();
}

// ---- property setters ----

void TQRTListModel::SetEnableUpdated(bool v)
{
    if (FListUpdated == v) return;
    FListUpdated = v;
    if (v) UpdateControl();
}

void TQRTListModel::SetShowLines(bool v)
{
    if (FShowLines == v) return;
    FShowLines = v;
    DoRefresh();
}

void TQRTListModel::SetShowNumber(bool v)
{
    if (FShowNumber == v) return;
    FShowNumber = v;
    DoRefresh();
}

void TQRTListModel::SetNumberColor(base::TColor c)
{
    if (FNumberColor == c) return;
    FNumberColor = c;
    DoRefresh();
}

void TQRTListModel::SetHighTextColor(base::TColor c)
{
    if (FHighTextColor == c) return;
    FHighTextColor = c;
    DoRefresh();
}

void TQRTListModel::SetLineColor(base::TColor c)
{
    if (FLineColor == c) return;
    FLineColor = c;
    DoRefresh();
}

void TQRTListModel::SetTextAlignment(TTextAlign a)
{
    if (FAlignment == a) return;
    FAlignment = a;
    DoRefresh();
}

void TQRTListModel::SetIndent(int v)
{
    if (FIndent == v) return;
    FIndent = v;
    if (AutoLineHeight) UpdateControl();
    else DoRefresh();
}

void TQRTListModel::SetMinimumHeight(int v)
{
    if (FMinimumHeight == v) return;
    FMinimumHeight = v;
    if (FListUpdated) UpdateControl();
}

void TQRTListModel::SetColumnWidth(int v)
{
    v = std::max(0, v);
    v = std::min(v, base::RoundToInt(FRegion.width() / 3 * 2));
    if (v == FColumnWidth) return;
    FColumns.clear();
    FColumnWidth = v;
    UpdateControl();
    DoRefresh();
}

void TQRTListModel::SetColumnSpacing(int v)
{
    v = std::clamp(v, 0, 50);
    if (v == FColumnSpacing) return;
    FColumnSpacing = v;
    if (FColumnWidth > 0) UpdateControl();
    DoRefresh();
}

void TQRTListModel::SetColumnLines(bool v)
{
    if (FColumnLines == v) return;
    FColumnLines = v;
    if (FColumnWidth > 0) DoRefresh();
}

void TQRTListModel::SetTopSpacing(int v)
{
    if (FTopSpacing == v) return;
    FTopSpacing = v;
    UpdateControl();
    DoRefresh();
}

void TQRTListModel::SetBottomSpacing(int v)
{
    if (FBottomSpacing == v) return;
    FBottomSpacing = v;
    UpdateControl();
    DoRefresh();
}

const TQRTListColumnInfo* TQRTListModel::Column(int i) const
{
    return i >= 0 && i < int(FColumns.size()) ? FColumns[size_t(i)].get() : nullptr;
}

} // namespace lumora::controls
