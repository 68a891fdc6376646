/*
 * Holds a formula as a tree: a TEquation row owns a list of elements, and an element may own
 * further rows. Invalidate lays the tree out, measuring an element after its rows and placing it
 * after its left neighbour. The tree is stored as a byte stream, a byte block or length-prefixed
 * text, with rows and elements calling each other down the levels in the same order for writing
 * and reading. A reader that fails stays failed, which stops the whole nested load. A load that
 * succeeds ends with UpdateParents, because reading clears the parent links of rows.
 */
#include "equation/equation.h"

#include "base/core/bytes.h"
#include "base/core/save_file.h"
#include "database/vietnamese.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lumora::equation {

using base::TCanvasFont;

// ---- storage helpers ----------------------------------------------------------------------

std::uint8_t TEqReader::U8()
{
    // After a failure later reads return 0 without moving, so a caller can check Ok() once after
    // several reads. m_pos moves only after such a test, so it never passes the end and the
    // subtraction cannot wrap.
    if (!m_ok || m_data.size() - m_pos < 1) {
        m_ok = false;
        return 0;
    }
    return m_data[m_pos++];
}

std::uint32_t TEqReader::U32()
{
    if (!m_ok || m_data.size() - m_pos < 4) {
        m_ok = false;
        return 0;
    }
    const std::uint32_t v = base::readU32(m_data.data() + m_pos);
    m_pos += 4;
    return v;
}

bool TEqReader::PeekU32(std::uint32_t& v) const
{
    // Too little data is an ordinary answer here: m_ok and m_pos stay as they are, which lets Read
    // look for a marker that may be absent.
    if (!m_ok || m_data.size() - m_pos < 4)
        return false;
    v = base::readU32(m_data.data() + m_pos);
    return true;
}

QString TEqReader::Text()
{
    const std::int32_t count = I32();
    if (!m_ok || count < 1)
        return {};
    // A stream count is bytes, a block count UTF-16 units; neither may pass the data left.
    const std::uint64_t bytes = m_form == TEqForm::Stream ? std::uint64_t(count) : std::uint64_t(count) * 2;
    if (bytes > Left()) {
        m_ok = false;
        return {};
    }
    const std::uint8_t* p = m_data.data() + m_pos;
    // The position moves past the whole declared length first, so an early NUL or an odd last byte
    // does not shift the next field.
    m_pos += std::size_t(bytes);
    QString s;
    s.reserve(qsizetype(bytes / 2));
    for (std::uint64_t i = 0; i + 1 < bytes; i += 2) {
        const char16_t u = char16_t(base::readU16(p + i));
        if (m_form == TEqForm::Stream && u == 0)
            break; // the stream text ends at its NUL
        s.append(QChar(u));
    }
    return s;
}

void TEqWriter::U32(std::uint32_t v)
{
    char b[4];
    base::writeU32(b, v);
    m_out.append(b, 4);
}

void TEqWriter::Text(const QString& s)
{
    if (s.isEmpty()) {
        U32(0);
        return;
    }
    // "ab" gets the count 6 in a stream, four bytes of text and two of NUL, but 2 in a block,
    // where no NUL follows.
    U32(m_form == TEqForm::Stream ? std::uint32_t(2 * s.size() + 2) : std::uint32_t(s.size()));
    for (QChar ch : s) {
        char b[2];
        base::writeU16(b, ch.unicode());
        m_out.append(b, 2);
    }
    if (m_form == TEqForm::Stream)
        m_out.append("\0\0", 2);
}

namespace {

// Decimal digits only (with a leading "-" for numbers); false for anything else.
bool parseDecimal(QStringView v, bool allowSign, std::int64_t& out)
{
    if (v.isEmpty())
        return false;
    bool neg = false;
    qsizetype i = 0;
    if (allowSign && v[0] == QLatin1Char('-')) {
        neg = true;
        i = 1;
        if (v.size() == 1)
            return false;
    }
    std::int64_t n = 0;
    for (; i < v.size(); ++i) {
        const char16_t u = v[i].unicode();
        if (u < u'0' || u > u'9')
            return false;
        // Tested before the multiplication, so n is at most 2^40 when a digit is added and the
        // result stays well inside 64 bits.
        if (n > (std::int64_t(1) << 40))
            return false; // far beyond any stored value
        n = n * 10 + (u - u'0');
    }
    out = neg ? -n : n;
    return true;
}

QString lengthPrefix(qsizetype n)
{
    // Three is the least width, not a limit: 7 gives "007", but 1000 would give four digits while
    // the readers take three. Lengths must stay at 999 or below.
    return QStringLiteral("%1").arg(qlonglong(n), 3, 10, QLatin1Char('0'));
}

} // namespace

std::int64_t TEqTextReader::Int()
{
    // A field is three length digits and then the number, so "00242" gives 42 and moves five
    // characters. A length or number that is not decimal counts as 0 and leaves the reader good;
    // text too short for the field is a failure.
    if (!m_ok || m_s.size() - m_index < 3) {
        m_ok = false;
        return 0;
    }
    std::int64_t len = 0;
    if (!parseDecimal(QStringView(m_s).mid(m_index, 3), false, len))
        len = 0;
    m_index += 3;
    if (m_s.size() - m_index < len) {
        m_ok = false;
        return 0;
    }
    std::int64_t v = 0;
    if (!parseDecimal(QStringView(m_s).mid(m_index, qsizetype(len)), true, v))
        v = 0;
    m_index += int(len);
    return v;
}

QString TEqTextReader::Str()
{
    std::int64_t len = 0;
    // Unlike in Int, a length that is not decimal is a failure here.
    if (!m_ok || m_s.size() - m_index < 3 || !parseDecimal(QStringView(m_s).mid(m_index, 3), false, len)) {
        m_ok = false;
        return {};
    }
    m_index += 3;
    if (m_s.size() - m_index < len) {
        m_ok = false;
        return {};
    }
    // The length counts escaped characters, so the piece is cut out first and unescaped
    // afterwards.
    const QString raw = m_s.mid(m_index, qsizetype(len));
    m_index += int(len);
    return database::UnescapeCodes(raw);
}

void TEqTextWriter::Int(std::int64_t v)
{
    const QString d = QString::number(v);
    Out += lengthPrefix(d.size());
    Out += d;
}

void TEqTextWriter::Str(const QString& s)
{
    QString esc;
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        // Codes above 255, "~" and "&" are written as decimal numbers: code 259 becomes the six
        // characters "&#259#".
        QString piece = (u > 255 || u == u'~' || u == u'&')
            ? QStringLiteral("&#%1#").arg(int(u))
            : QString(ch);
        // Whole pieces are tested, so text that is too long is cut between characters and never
        // inside an escape.
        if (esc.size() + piece.size() > 999)
            break;
        esc += piece;
    }
    Out += lengthPrefix(esc.size());
    Out += esc;
}

// ---- the element base -----------------------------------------------------------------------

TEquationItem::TEquationItem() = default;

TEquationItem::~TEquationItem()
{
    FParentObj = nullptr;
}

TEquation* TEquationItem::GetItem(int index) const
{
    if (!FHasList || index < 0 || index >= Count())
        return nullptr;
    return FEQList[std::size_t(index)].get();
}

void TEquationItem::SetParentObj(TEquation* row)
{
    FParentObj = row;
    // Each row passes the call on to its elements, so this relinks the whole subtree.
    for (auto& r : FEQList)
        r->SetParentObj(this);
}

void TEquationItem::SetColor(TColor c)
{
    // An unchanged colour ends the call here, so rows below that were given another colour keep
    // it. SetTextColor works the same way.
    if (c == FColor)
        return;
    FColor = c;
    for (auto& r : FEQList)
        r->SetColor(c);
}

void TEquationItem::SetTextColor(TColor c)
{
    if (c == FTextColor)
        return;
    FTextColor = c;
    for (auto& r : FEQList)
        r->SetTextColor(c);
}

// Reversed edges, or a base point beyond the edge it is measured from, give 0 and not a negative
// size.
float TEquationItem::Width() const { return std::max(0.0, FRect.right() - FRect.left()); }
float TEquationItem::Height() const { return std::max(0.0, FRect.bottom() - FRect.top()); }
float TEquationItem::AboveHeight() const { return std::max(0.0, FBasePoint.y() - FRect.top()); }
float TEquationItem::BelowHeight() const { return std::max(0.0, FRect.bottom() - FBasePoint.y()); }

void TEquationItem::SetBasePoint(QPointF pt)
{
    if (pt == FBasePoint)
        return;
    FBasePoint = pt;
    for (auto& r : FEQList)
        r->SetBasePoint(pt);
}

void TEquationItem::SetFontSize(float size)
{
    if (size == FFontSize)
        return;
    FFontSize = size;
    for (auto& r : FEQList)
        r->SetFontSize(size);
}

void TEquationItem::UseOwnFont(TDibCanvas* c) const
{
    // Size 0, which loaded elements start with, leaves the canvas at the size it already has.
    if (c && FFontSize > 0)
        c->SetFontSize(FFontSize);
}

void TEquationItem::Draw(TDibCanvas* c)
{
    if (!c)
        return;
    c->SetTextColor(FTextColor);
    UseOwnFont(c);
    Paint(c);
}

void TEquationItem::Invalidate(TDibCanvas* c)
{
    // Rows with a size of their own set it on the canvas while they are measured. The element's
    // size is therefore set before them, for rows without one, and again after them for its own
    // layout. CalcLayout comes last, when the rows' regions are up to date.
    UseOwnFont(c);
    for (auto& r : FEQList)
        r->Invalidate(c);
    UseOwnFont(c);
    CalcLayout(c);
}

void TEquationItem::MakeRows(int n)
{
    FHasList = true;
    // Existing rows are destroyed with their elements, so pointers into them end here.
    FEQList.clear();
    for (int i = 0; i < n; ++i) {
        auto row = std::make_unique<TEquation>();
        row->SetParentObj(this);
        row->SetBasePoint(FBasePoint);
        FEQList.push_back(std::move(row));
    }
}

void TEquationItem::AddItem(std::unique_ptr<TEquation> row)
{
    // The element takes ownership of the row; a row offered to an element without a list is
    // destroyed with the argument.
    if (!FHasList || !row)
        return;
    row->SetParentObj(this);
    FEQList.push_back(std::move(row));
}

void TEquationItem::InsertItem(int index, std::unique_ptr<TEquation> row)
{
    // An index equal to Count() appends; anything outside 0..Count() is refused and the row is
    // lost.
    if (!FHasList || !row || index < 0 || index > Count())
        return;
    row->SetParentObj(this);
    FEQList.insert(FEQList.begin() + index, std::move(row));
}

void TEquationItem::Delete(int index)
{
    if (!FHasList || index < 0 || index >= Count())
        return;
    FEQList.erase(FEQList.begin() + index);
}

int TEquationItem::IndexOf(const TEquation* row) const
{
    for (int i = 0; i < Count(); ++i)
        if (FEQList[std::size_t(i)].get() == row)
            return i;
    return -1;
}

bool TEquationItem::PtInRegion(QPointF pt) const
{
    // Left and top edges belong to the element, right and bottom edges do not. With neighbours at
    // 0..10 and 10..20, x = 10 hits only the second.
    return pt.x() >= FRect.left() && pt.x() < FRect.right() && pt.y() >= FRect.top() && pt.y() < FRect.bottom();
}

TEquationItem* TEquationItem::PtInExpression(QPointF pt)
{
    if (!PtInRegion(pt))
        return nullptr;
    // Style 1 answers with itself. Other styles are found only through an element in their rows,
    // so a point inside them that hits none gives null.
    if (FEQStyle == 1)
        return this;
    for (auto& r : FEQList)
        if (TEquationItem* hit = r->PtInExpression(pt))
            return hit;
    return nullptr;
}

void TEquationItem::UpdateSpacing(float value)
{
    FSpace = value;
    for (auto& r : FEQList)
        r->UpdateSpacing(value);
}

void TEquationItem::SetDrawRegionEvent(const TEQDrawRegionEvent& e)
{
    FOnDrawRegion = e;
    for (auto& r : FEQList)
        r->SetDrawRegionEvent(e);
}

void TEquationItem::DrawRegion()
{
    if (FOnDrawRegion)
        FOnDrawRegion(this, FRect);
}

std::uint32_t TEquationItem::ChildrenSize() const
{
    if (!FHasList)
        return 0;
    // Four bytes for the row count, then the rows; this must stay in step with the list part of
    // Write.
    std::uint32_t n = 4;
    for (const auto& r : FEQList)
        n += r->GetObjectSize();
    return n;
}

void TEquationItem::Write(TEqWriter& w) const
{
    w.U32(FColor);
    w.U32(FTextColor);
    if (w.Form() == TEqForm::Stream) {
        w.U32(FVersion);
    } else {
        // A block has this marker where a stream has the version. The element itself becomes
        // version 2 as well, although the method is const, so a later stream write stores
        // kEqVersion2.
        w.U32(kEqBlockMarker);
        const_cast<TEquationItem*>(this)->FVersion = kEqVersion2;
    }
    if (FHasList) {
        w.I32(Count());
        for (const auto& r : FEQList)
            r->WriteRow(w);
    }
    WriteOwn(w);
}

bool TEquationItem::ReadChildren(TEqReader& r)
{
    const std::int32_t c = r.I32();
    if (!r.Ok())
        return false;
    if (c <= 0)
        return true;
    // Every stored row takes at least its 4-byte count: a lying count cannot allocate more
    // rows than the data holds.
    if (std::uint64_t(c) > r.Left() / 4 || r.Depth >= kMaxNestingDepth) {
        r.Fail();
        return false;
    }
    // Rows the element already has are filled in place and missing ones added: with two present
    // and a count of three, one is created. A smaller count leaves the extra rows unread.
    while (Count() < c) {
        auto row = std::make_unique<TEquation>();
        row->SetParentObj(this);
        FEQList.push_back(std::move(row));
    }
    // The reader carries Depth through the whole nested load, which bounds the recursion. The loop
    // has no early return, so the count is put back after a failed row too.
    ++r.Depth;
    for (int i = 0; i < c && r.Ok(); ++i)
        FEQList[std::size_t(i)]->ReadRow(r);
    --r.Depth;
    return r.Ok();
}

bool TEquationItem::Read(TEqReader& r)
{
    // A loaded element takes its size and spacing from the owner of its row.
    FFontSize = 0;
    FSpace = 0;
    FColor = r.U32();
    FTextColor = r.U32();
    if (r.Form() == TEqForm::Stream) {
        FVersion = r.U32();
    } else {
        std::uint32_t marker = 0;
        // The marker is consumed only when present. Without it these four bytes already belong to
        // the rows or the element's own data and must stay unread.
        if (r.PeekU32(marker) && marker == kEqBlockMarker) {
            r.U32();
            FVersion = kEqVersion2;
        } else {
            FVersion = kEqVersion1;
        }
    }
    if (FHasList && !ReadChildren(r))
        return false;
    if (r.Ok())
        ReadOwn(r);
    return r.Ok();
}

void TEquationItem::ExportObj(TEqTextWriter& w) const
{
    // Colours are written as signed numbers: 0xFF000000 becomes -16777216, stored as
    // "009-16777216", and the cast in ImportObj restores the same bits.
    w.Int(std::int32_t(FColor));
    w.Int(std::int32_t(FTextColor));
    if (FHasList) {
        w.Int(Count());
        for (const auto& r : FEQList)
            r->ExportRow(w);
    }
    ExportOwn(w);
}

bool TEquationItem::ImportChildren(TEqTextReader& r)
{
    const std::int64_t c = r.Int();
    if (!r.Ok())
        return false;
    if (c <= 0)
        return true;
    // A row as ExportRow writes it takes at least four characters, "0010" when empty, so a count
    // above a quarter of the text left is refused before any row is created.
    if (c > r.Left() / 4 || r.Depth >= kMaxNestingDepth) {
        r.Fail();
        return false;
    }
    while (Count() < c) {
        auto row = std::make_unique<TEquation>();
        row->SetParentObj(this);
        FEQList.push_back(std::move(row));
    }
    ++r.Depth;
    for (int i = 0; i < int(c) && r.Ok(); ++i)
        FEQList[std::size_t(i)]->ImportRow(r);
    --r.Depth;
    return r.Ok();
}

bool TEquationItem::ImportObj(TEqTextReader& r)
{
    FFontSize = 0;
    FSpace = 0;
    FColor = TColor(std::uint32_t(r.Int()));
    FTextColor = TColor(std::uint32_t(r.Int()));
    // Rows come before the element's own fields, as in ExportObj. The text form has no version
    // field, so none is read here.
    if (FHasList && !ImportChildren(r))
        return false;
    if (r.Ok())
        ImportOwn(r);
    return r.Ok();
}

// ---- the row ----------------------------------------------------------------------------------

TEquation::TEquation() { InitEquation(); }
TEquation::~TEquation() { Clear(); }

void TEquation::InitEquation()
{
    // ReadRow and ImportRow call this, so a loaded row loses its parent until UpdateParents runs
    // on the level above. FFontSize is not reset.
    FParentObj = nullptr;
    FColor = 0;
    FTextColor = 0;
    FList.clear();
    FBasePoint = QPointF();
    FRegion = QRectF();
    FBoundsRect = QRectF();
}

void TEquation::Clear() { FList.clear(); }

void TEquation::SetParentObj(TEquationItem* item)
{
    FParentObj = item;
    for (auto& e : FList)
        e->SetParentObj(this);
}

TEquationItem* TEquation::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FList[std::size_t(index)].get();
}

QRectF TEquation::BoundsRect() const
{
    // FBoundsRect counts only when it has both width and height; otherwise the region from the
    // layout is returned.
    if (FBoundsRect.right() != FBoundsRect.left() && FBoundsRect.bottom() != FBoundsRect.top())
        return FBoundsRect;
    return FRegion;
}

void TEquation::SetBasePoint(QPointF pt)
{
    // Only the point is stored; the elements move at the next Invalidate.
    if (pt != FBasePoint)
        FBasePoint = pt;
}

void TEquation::SetColor(TColor c)
{
    if (c == FColor)
        return;
    FColor = c;
    for (auto& e : FList)
        e->SetColor(c);
}

void TEquation::SetTextColor(TColor c)
{
    if (c == FTextColor)
        return;
    FTextColor = c;
    for (auto& e : FList)
        e->SetTextColor(c);
}

void TEquation::SetFontSize(float size)
{
    // There is no early exit for an equal size: loaded elements start at 0 while the row keeps its
    // old size, so setting that size again must still reach them.
    FFontSize = size;
    for (auto& e : FList)
        e->SetFontSize(size);
}

float TEquation::Width() const { return std::max(0.0, FRegion.right() - FRegion.left()); }
float TEquation::Height() const { return std::max(0.0, FRegion.bottom() - FRegion.top()); }
float TEquation::AboveHeight() const { return std::max(0.0, FBasePoint.y() - FRegion.top()); }
float TEquation::BelowHeight() const { return std::max(0.0, FRegion.bottom() - FBasePoint.y()); }

TEquationItem* TEquation::Add(std::unique_ptr<TEquationItem> item)
{
    if (!item)
        return nullptr;
    item->SetParentObj(this);
    // This place is provisional, one unit right of the row's base point or just after the last
    // element. Invalidate places the elements anew.
    if (FList.empty()) {
        item->SetBasePoint(FBasePoint + QPointF(1, 0));
    } else {
        const TEquationItem* last = FList.back().get();
        item->SetBasePoint(last->BasePoint() + QPointF(last->Rect().width(), 0));
    }
    FList.push_back(std::move(item));
    return FList.back().get();
}

TEquationItem* TEquation::Insert(int index, std::unique_ptr<TEquationItem> item)
{
    if (!item)
        return nullptr;
    if (index < 0)
        index = 0;
    // An index at or past the end appends. An element put in the middle gets no base point here
    // and waits for Invalidate.
    if (FList.empty() || index >= Count())
        return Add(std::move(item));
    item->SetParentObj(this);
    FList.insert(FList.begin() + index, std::move(item));
    return FList[std::size_t(index)].get();
}

void TEquation::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FList.erase(FList.begin() + index);
}

int TEquation::IndexOf(const TEquationItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FList[std::size_t(i)].get() == item)
            return i;
    return -1;
}

void TEquation::Invalidate(TDibCanvas* c)
{
    if (c)
        FBaseline = float(c->Baseline());
    double x = FBasePoint.x();
    const double y = FBasePoint.y();
    // An element must be laid out before the next one is placed, because its width moves x. With
    // base x 10, a first element 20 wide without spacing and a second with FSpacingFirst 2, the
    // second starts at 10 + 20 + 2 = 32.
    for (std::size_t i = 0; i < FList.size(); ++i) {
        TEquationItem* e = FList[i].get();
        if (i > 0)
            x += FList[i - 1]->Width();
        x += e->FSpacingFirst;
        e->SetBasePoint(QPointF(x, y));
        e->Invalidate(c);
    }
    CalcRegion(c);
}

void TEquation::CalcRegion(TDibCanvas* c)
{
    // An empty row gets a region 16 wide and one text line high, so an element around it still has
    // a size to work with. Without a canvas an empty row keeps its previous region.
    if (c) {
        if (FFontSize > 0)
            c->SetFontSize(FFontSize);
        const double top = FBasePoint.y() - c->BaselineLocal();
        FRegion = QRectF(FBasePoint.x(), top, 16, c->TextHeight());
    }
    if (FList.empty())
        return;
    // The region runs from the first element's left edge to the last one's right edge and takes
    // the highest top and lowest bottom: elements at 5..20 and 2..18 give 2..20.
    FRegion = FList.front()->Rect();
    for (std::size_t i = 1; i < FList.size(); ++i) {
        TEquationItem* e = FList[i].get();
        e->SetFontSize(FFontSize);
        if (e->Rect().top() < FRegion.top())
            FRegion.setTop(e->Rect().top());
        if (e->Rect().bottom() > FRegion.bottom())
            FRegion.setBottom(e->Rect().bottom());
    }
    FRegion.setRight(FList.back()->Rect().right());
}

void TEquation::Draw(TDibCanvas* c)
{
    for (auto& e : FList)
        e->Draw(c);
}

TEquationItem* TEquation::PtInExpression(QPointF pt)
{
    for (auto& e : FList)
        if (TEquationItem* hit = e->PtInExpression(pt))
            return hit;
    return nullptr;
}

void TEquation::UpdateParents()
{
    // Reading adds elements without a parent and clears the parent of nested rows. SetParentObj
    // mends both for this level, then the rows do the same for theirs.
    for (auto& e : FList) {
        e->SetParentObj(this);
        for (auto& r : e->FEQList)
            r->UpdateParents();
    }
}

void TEquation::UpdateSpacing(float value)
{
    for (auto& e : FList)
        e->UpdateSpacing(value);
}

void TEquation::SetDrawRegionEvent(const TEQDrawRegionEvent& e)
{
    for (auto& item : FList)
        item->SetDrawRegionEvent(e);
}

std::uint32_t TEquation::GetObjectSize() const
{
    // Mirrors WriteRow: four bytes for the count and four for the style code before each element.
    // An empty row takes 4 bytes.
    std::uint32_t n = 4;
    for (const auto& e : FList)
        n += e->GetObjectSize() + 4;
    return n;
}

void TEquation::WriteRow(TEqWriter& w) const
{
    w.I32(Count());
    for (const auto& e : FList) {
        // The style code goes first because ReadRow needs it to create the element that then reads
        // itself.
        w.I32(e->ItemStyle());
        e->Write(w);
    }
}

bool TEquation::ReadRow(TEqReader& r)
{
    Clear();
    InitEquation();
    const std::int32_t n = r.I32();
    if (!r.Ok()) {
        return false;
    }
    if (n <= 0)
        return true;
    // An element takes at least its code and two colours.
    if (std::uint64_t(n) > r.Left() / 12) {
        r.Fail();
        return false;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        std::unique_ptr<TEquationItem> item = CreateEquationItem(r.I32());
        // One unknown code or bad element rejects the whole load: Fail marks the shared reader, so
        // the enclosing rows stop and clear themselves too.
        if (!item || !r.Ok() || !item->Read(r)) {
            r.Fail();
            Clear();
            return false;
        }
        FList.push_back(std::move(item));
    }
    return true;
}

QByteArray TEquation::StreamBytes() const
{
    QByteArray out;
    TEqWriter w(out, TEqForm::Stream);
    WriteRow(w);
    return out;
}

bool TEquation::ReadStreamBytes(std::span<const std::uint8_t> bytes)
{
    TEqReader r(bytes, TEqForm::Stream);
    // Bytes left over after the row are not treated as an error.
    if (!ReadRow(r)) {
        Clear();
        return false;
    }
    UpdateParents();
    return true;
}

bool TEquation::Read(QIODevice& stream)
{
    const qint64 start = stream.pos();
    const QByteArray all = stream.readAll();
    TEqReader r(std::span(reinterpret_cast<const std::uint8_t*>(all.constData()), std::size_t(all.size())),
                TEqForm::Stream);
    const bool ok = ReadRow(r);
    if (!ok)
        Clear();
    else
        UpdateParents();
    // readAll took everything, so the device is set back to just after the bytes used, or to where
    // reading failed. A sequential device cannot seek, and its remaining data is gone.
    if (!stream.isSequential())
        stream.seek(start + qint64(r.Pos()));
    return ok;
}

bool TEquation::Write(QIODevice& stream) const
{
    const QByteArray bytes = StreamBytes();
    return stream.write(bytes) == bytes.size();
}

void TEquation::FontToFontID(const TCanvasFont& font, TFontID& id)
{
    // The record holds less than the font: the name is cut to 50 characters, underline is dropped
    // and the size becomes a whole number.
    id.ftFaceName = font.Family.left(50);
    id.ftBold = (font.Style & base::fsBold) != 0;
    id.ftItalic = (font.Style & base::fsItalic) != 0;
    id.ftUnderline = false;
    id.ftSize = base::RoundToInt(font.Size);
}

void TEquation::SetFontIDToFont(const TFontID& id, TCanvasFont& font)
{
    font.Family = id.ftFaceName;
    font.Size = float(id.ftSize);
    // Only bold and italic are replaced; the font's other style bits stay.
    TFontStyles style = font.Style & TFontStyles(~(base::fsBold | base::fsItalic));
    if (id.ftBold)
        style |= base::fsBold;
    if (id.ftItalic)
        style |= base::fsItalic;
    font.Style = style;
}

QByteArray TEquation::FontIDBytes(const TFontID& id)
{
    QByteArray b(int(kFontIDSize), '\0');
    const QByteArray name = base::EncodeAnsi(id.ftFaceName.left(50));
    // At most 128 bytes are copied, so byte 128 stays 0 and ends even the longest name. The size
    // fills bytes 132 to 135, so kFontIDSize must be at least 136.
    std::memcpy(b.data(), name.constData(), std::size_t(std::min<qsizetype>(name.size(), 128)));
    b[129] = id.ftBold ? 1 : 0;
    b[130] = id.ftItalic ? 1 : 0;
    b[131] = 0;
    base::writeU32(b.data() + 132, std::uint32_t(id.ftSize));
    return b;
}

TFontID TEquation::FontIDFromBytes(std::span<const std::uint8_t> bytes)
{
    TFontID id;
    if (bytes.size() < kFontIDSize)
        return id;
    std::size_t n = 0;
    // The name ends at the first NUL or after 128 bytes, so a full field does not run into the
    // flags.
    while (n < 128 && bytes[n] != 0)
        ++n;
    id.ftFaceName = base::DecodeAnsi(QByteArrayView(bytes.data(), qsizetype(n)));
    id.ftBold = bytes[129] != 0;
    id.ftItalic = bytes[130] != 0;
    id.ftSize = base::readI32(bytes.data() + 132);
    return id;
}

QByteArray TEquation::SaveToBuffer(const TCanvasFont& font) const
{
    TFontID id;
    FontToFontID(font, id);
    QByteArray out = FontIDBytes(id);
    // The writer appends to out, so the font record must already be there.
    TEqWriter w(out, TEqForm::Block);
    WriteRow(w);
    return out;
}

bool TEquation::LoadFromBuffer(std::span<const std::uint8_t> block, TCanvasFont* font)
{
    if (block.size() < kFontIDSize) {
        Clear();
        InitEquation();
        return false;
    }
    const TFontID id = FontIDFromBytes(block);
    TEqReader r(block.subspan(kFontIDSize), TEqForm::Block);
    if (!ReadRow(r)) {
        Clear();
        return false;
    }
    UpdateParents();
    // The font changes only after the row has loaded; a failed load empties the row but leaves the
    // caller's font alone.
    if (font)
        SetFontIDToFont(id, *font);
    return true;
}

bool TEquation::SaveToFile(const QString& fileName, const TCanvasFont& font) const
{
    QByteArray out(int(kEquationFileHeaderSize), '\0');
    // Eleven letters and the closing NUL, which LoadFromFile compares too.
    std::memcpy(out.data(), "WPQEquation", 12);
    base::writeU32(out.data() + 12, kEqVersion2);
    base::writeU16(out.data() + 16, std::uint16_t(Count()));
    // LoadFromFile accepts only a file of exactly this length, so GetSize must equal the font
    // record plus the row stream.
    base::writeU32(out.data() + 18, GetSize() + std::uint32_t(kEquationFileHeaderSize));
    base::writeU32(out.data() + 22, 0);
    TFontID id;
    FontToFontID(font, id);
    out += FontIDBytes(id);
    out += StreamBytes();
    // QSaveFile replaces the target only at commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile f(fileName);
    if (!f.open(base::kSaveFileMode))
        return false;
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool TEquation::LoadFromFile(const QString& fileName, TCanvasFont* font)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    // Failures up to the length check leave the row untouched; after it, a short font record or a
    // bad stream empties the row.
    if (all.size() <= qsizetype(kEquationFileHeaderSize))
        return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(all.constData());
    if (std::memcmp(p, "WPQEquation", 12) != 0)
        return false;
    if (base::readU32(p + 18) != std::uint32_t(all.size()))
        return false;
    const std::span<const std::uint8_t> rest(p + kEquationFileHeaderSize, std::size_t(all.size()) - kEquationFileHeaderSize);
    if (rest.size() < kFontIDSize) {
        Clear();
        InitEquation();
        return false;
    }
    const TFontID id = FontIDFromBytes(rest);
    if (!ReadStreamBytes(rest.subspan(kFontIDSize)))
        return false;
    if (font)
        SetFontIDToFont(id, *font);
    return true;
}

void TEquation::ExportRow(TEqTextWriter& w) const
{
    w.Int(Count());
    for (const auto& e : FList) {
        w.Int(e->ItemStyle());
        e->ExportObj(w);
    }
}

void TEquation::ExportTo(QString& st, int& index) const
{
    TEqTextWriter w;
    ExportRow(w);
    // An index outside the text is moved to its nearer end. Afterwards it points past the inserted
    // text, so a further export follows directly.
    index = std::clamp(index, 0, int(st.size()));
    st.insert(index, w.Out);
    index += int(w.Out.size());
}

QString TEquation::ExportText() const
{
    TEqTextWriter w;
    ExportRow(w);
    return w.Out;
}

bool TEquation::ImportRow(TEqTextReader& r)
{
    Clear();
    InitEquation();
    const std::int64_t n = r.Int();
    if (!r.Ok())
        return false;
    if (n <= 0)
        return true;
    // Code and two colours take at least four characters each, hence 12 per element.
    if (n > r.Left() / 12) {
        r.Fail();
        return false;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t code = r.Int();
        std::unique_ptr<TEquationItem> item = r.Ok() ? CreateEquationItem(std::int32_t(code)) : nullptr;
        if (!item || !item->ImportObj(r)) {
            r.Fail();
            Clear();
            return false;
        }
        FList.push_back(std::move(item));
    }
    return true;
}

bool TEquation::ImportFrom(const QString& st, int& index)
{
    if (index < 0 || index > st.size()) {
        Clear();
        InitEquation();
        return false;
    }
    TEqTextReader r(st, index);
    const bool ok = ImportRow(r);
    if (!ok)
        Clear();
    else
        UpdateParents();
    // The caller gets the position after the row, or where reading stopped on failure; an index
    // refused at the start stays unchanged.
    index = r.Index();
    return ok;
}

} // namespace lumora::equation
