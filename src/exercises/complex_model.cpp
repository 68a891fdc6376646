/*
 * Turns a stored binary block (header, picture, list of regions) into a working exercise, and lets
 * the learner work on it, scores it, draws it and writes it back. SetDataBuffer parses a block,
 * and Adopt then gives each region its input field, embedded list or question model, or connection
 * dot. Pointer calls arrive in view coordinates; the scroll origin is added once, then the fields
 * are asked first and the region list after them. FState decides what input is accepted: loading
 * and ReDo open the exercise, Done and Answer close it. FList owns the items and FChildren their
 * fields, linked by plain pointers, so both are emptied together.
 */
#include "exercises/complex_model.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace lumora::exercises {

namespace {

// Size of the fixed part of a block: signature 5, zero byte 1, total 4, picture size 4, item count
// 2, style 1, font size 2, family length 2, tile count 1 and scale 1 make 23 bytes. GetDataBuffer
// writes the same layout, so reader and writer must change together.
constexpr std::size_t kHeader = 23;
constexpr int kTile = 1024;
constexpr std::uint16_t kMaxFamilyField = 256;
// Embedded list rows are at least 28 high except on Windows and macOS, as the stored
// exercises are laid out for.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr int kEmbeddedRowMin = 0;
#else
constexpr int kEmbeddedRowMin = 28;
#endif
// A stored exercise larger than this is not an exercise this program wrote.
constexpr qint64 kMaxFile = qint64(256) * 1024 * 1024;

// Fixed-width fields read from the front of a text, never past its end.
class FieldReader {
public:
    // Keeps a reference to the text, not a copy: the string must outlive the reader.
    explicit FieldReader(const QString& text) : FText(text) {}
    // Returns fewer than n characters, or none, when the text runs out, and the position stops at
    // the end. Callers must not pass a negative n: mid() would then return the whole rest while
    // the position stays where it is.
    QString Take(qsizetype n)
    {
        const QString part = FText.mid(FAt, n);
        FAt = std::min(FText.size(), FAt + std::max<qsizetype>(n, 0));
        return part;
    }
    // Three characters, blanks trimmed: "012" and " 12" both give 12. A blank or unreadable field
    // gives the fallback but is still consumed, so the fields after it keep their places.
    int Number(int fallback)
    {
        bool ok = false;
        const int v = Take(3).trimmed().toInt(&ok);
        return ok ? v : fallback;
    }
    // Only a lone 1 with blanks around it is true; "001" is false.
    bool Flag() { return Take(3).trimmed() == u"1"; }
    // Nine characters, the length of the longest name, clFuchsia. Accepts a name in either case,
    // hexadecimal after $, or decimal; red sits in the lowest byte, so "$000000FF" and "clRed"
    // padded with four blanks give the same red. What cannot be read, is negative or exceeds 32
    // bits becomes 0, black.
    base::TColor Colour()
    {
        static const std::pair<const char*, base::TColor> names[] = {
            {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
            {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
            {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        };
        const QString field = Take(9).trimmed();
        for (const auto& [name, value] : names)
            if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return value;
        bool ok = false;
        const qlonglong v = field.startsWith(u'$') ? field.mid(1).toLongLong(&ok, 16) : field.toLongLong(&ok, 10);
        return ok && v >= 0 && v <= 0xFFFFFFFFLL ? base::TColor(v) : 0;
    }
    QString Rest() const { return FText.mid(FAt); }

private:
    const QString& FText;
    qsizetype FAt = 0;
};

// Reads the fields both embedded kinds start with. They have no separators, so the order of the
// calls is the format: "005Arial012  1clRed      1" gives the name length 5, Arial, size 12, bold,
// red text and numbers shown. A negative name length or size counts as 0.
TEmbeddedHeader ParseCommon(FieldReader& in)
{
    TEmbeddedHeader h;
    const int n = std::max(0, in.Number(0));
    h.FontName = in.Take(n);
    h.FontSize = std::max(0, in.Number(0));
    h.Bold = in.Flag();
    h.TextColor = in.Colour();
    h.ShowNumbers = in.Flag();
    return h;
}

} // namespace

// Writes through QSaveFile, which replaces the target only on commit, so a failed write leaves an
// existing file as it was. An empty block, which is how GetDataBuffer reports failure, is refused
// before the file is touched.
bool SaveBlockFile(const QString& fileName, const QByteArray& block)
{
    if (block.isEmpty())
        return false;
    QSaveFile file(QString(fileName).replace(u'\\', u'/'));
    if (!file.open(QIODevice::WriteOnly) || file.write(block) != block.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Returns nothing when the file cannot be opened or is larger than kMaxFile; the size is tested
// before reading so that a huge file is not pulled into memory.
std::optional<QByteArray> ReadBlockFile(const QString& fileName)
{
    QFile file(QString(fileName).replace(u'\\', u'/'));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFile)
        return std::nullopt;
    return file.readAll();
}

// size counts bytes, not characters. The reader moves past all of them even when a zero unit ends
// the text early, so the next record starts in the right place: 6 bytes holding A, 0, B give "A".
// An odd last byte is ignored. On failure text is left unchanged.
bool ReadUtf16Text(base::ByteReader& in, std::uint16_t size, QString& text)
{
    QByteArrayView bytes;
    if (!in.bytes(size, bytes))
        return false;
    text.clear();
    for (qsizetype k = 0; k + 1 < bytes.size(); k += 2) {
        const auto unit = char16_t(base::readU16(bytes.data() + k));
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return true;
}

// After the common fields come 3 + 9 + 3 + 9 + 9 characters: first number, number colour, lines
// flag, line colour and bar colour. The rest is the list's own data, passed on as it stands.
TEmbeddedHeader ParseArrangerHeader(const QString& text)
{
    FieldReader in(text);
    TEmbeddedHeader h = ParseCommon(in);
    h.FirstNumber = in.Number(1);
    h.NumberColor = in.Colour();
    h.ShowLines = in.Flag();
    h.LineColor = in.Colour();
    h.BarColor = in.Colour();
    h.DataText = in.Rest();
    return h;
}

// Differs from the arranger header after the number colour: a three-character number width
// follows, 40 when unreadable, and then the question text.
TEmbeddedHeader ParseQAHeader(const QString& text)
{
    FieldReader in(text);
    TEmbeddedHeader h = ParseCommon(in);
    h.FirstNumber = in.Number(1);
    h.NumberColor = in.Colour();
    h.NumberWidth = in.Number(40);
    h.DataText = in.Rest();
    return h;
}

// The stored size is in bytes with the closing zero unit: "abc" gives 3 x 2 + 2 = 8. An empty text
// has size 0 and is written without a terminator. Text and size are set together here because
// WriteToBuffer relies on both.
void TExerComplexItem::SetText(const QString& text)
{
    frText = text;
    frTextSize = text.isEmpty() ? 0 : std::uint16_t(std::min<qsizetype>(text.size(), 0x7FFF) * 2 + 2);
}

// Writes the record in the order ReadItems reads it. QRect's right and bottom are the last column
// and row inside, while the block holds the sides one further: a region with columns 10 to 19 is
// stored as 10 and 20. The sum is made in 64 bits so that it cannot overflow an int.
void TExerComplexItem::WriteToBuffer(QByteArray& out) const
{
    base::ByteWriter w(out);
    w.u8(std::uint8_t(frStyle));
    w.i32(frRegion.left());
    w.i32(frRegion.top());
    w.i32(std::int32_t(qint64(frRegion.right()) + 1));
    w.i32(std::int32_t(qint64(frRegion.bottom()) + 1));
    w.i32(frData);
    w.u16(frTextSize);
    if (frTextSize == 0)
        return;
    for (QChar c : frText)
        w.u16(c.unicode());
    w.u16(0);
}

// The region with its true outer sides: columns 10 to 19 become 10.0 to 20.0, width 10. Adding 1
// in double avoids int overflow at the largest coordinate.
QRectF TExerComplexItem::RegionF() const
{
    return QRectF(QPointF(frRegion.left(), frRegion.top()),
                  QPointF(double(frRegion.right()) + 1, double(frRegion.bottom()) + 1));
}

// Widens a connection item to the far side of its dot, so a press on the dot or in the gap before
// it counts as a press on the item. A left item ending at 100 with a 16-wide dot, placed at 108,
// is hit up to 124.
QRectF TExerComplexItem::HitRegion() const
{
    QRectF r = RegionF();
    if (frStyle == TExerComplexItemType::diLeftConnect && ConnectRegion.right() > r.right())
        r.setRight(ConnectRegion.right());
    if (frStyle == TExerComplexItemType::diRightConnect && ConnectRegion.left() < r.left())
        r.setLeft(ConnectRegion.left());
    return r;
}

TExerComplexModel::TExerComplexModel(const QRectF& region) : TExerciseModel(region) {}

// Keeps the colours for fields CreateEdit makes later and passes them to those that already exist.
// It does not ask for a redraw.
void TExerComplexModel::SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong)
{
    NormalColor = normal;
    AnswerColor = answer;
    WrongColor = wrong;
    for (int i = 0; i < FChildren.Count(); ++i) {
        controls::TExerciseCommonEdit* f = FChildren.Items(i);
        f->NormalColor = normal;
        f->AnswerColor = answer;
        f->WrongColor = wrong;
    }
}

// Makes the input field for an edit, multi-line, list or check item; other styles get none, and an
// item that already has a field is left alone. FChildren owns the field and the item only points
// to it.
void TExerComplexModel::CreateEdit(TExerComplexItem& item, int index)
{
    if (item.frEditor)
        return;
    using namespace controls;
    const QRectF r = item.RegionF();
    // The low word of frData holds the alignment (1 centre, 2 trailing) or, for a single-line
    // edit, 3 for one character only. A multi-line edit has its line height in the high word:
    // 0x00120001 means centred with line height 18.
    const int low = item.frData & 0xFFFF;
    std::unique_ptr<TExerciseCommonEdit> field;
    switch (item.frStyle) {
    case TExerComplexItemType::diEdit: {
        auto e = std::make_unique<TExerciseEdit>(r);
        if (low == 1)
            e->Alignment = TFieldAlign::Center;
        else if (low == 2)
            e->Alignment = TFieldAlign::Trailing;
        e->SetAnswer(item.Text());
        field = std::move(e);
        break;
    }
    case TExerComplexItemType::diMulti: {
        auto e = std::make_unique<TExerciseMultilineEdit>(r);
        e->Alignment = low == 1 ? TFieldAlign::Center : low == 2 ? TFieldAlign::Trailing : TFieldAlign::Leading;
        e->LineHeightPts = (item.frData >> 16) & 0xFFFF;
        e->SetAnswer(item.Text());
        field = std::move(e);
        break;
    }
    case TExerComplexItemType::diList: {
        auto e = std::make_unique<TExerciseList>(r);
        e->SetItemText(item.Text());
        field = std::move(e);
        break;
    }
    case TExerComplexItemType::diCheck: {
        auto e = std::make_unique<TExerciseCheck>(r);
        e->Mode = (Options & dmOptionCheck)  ? TExerciseCheckMode::cmOption
            : (Options & dmThreeState)       ? TExerciseCheckMode::cmThreeState
                                             : TExerciseCheckMode::cmNormal;
        // A check's text is its answer, optionally followed by # and a group number: "1#3" is
        // answer 1 in group 3. The suffix is cut off before the answer is compared below.
        QString answer = item.Text();
        const qsizetype hash = answer.indexOf(u'#');
        if (hash >= 0) {
            e->GroupID = answer.mid(hash + 1).trimmed().toInt(); // 0 when it is no number
            answer = answer.left(hash);
        }
        // Stored answers are translated to the field's own values, and the mapping depends on the
        // mode. Three-state: empty or 0 gives 0, 1 gives 1, the rest 2. Otherwise empty, 0 or 2
        // gives 2, -1 gives 0 and the rest 1. So a stored 0 becomes "0" in one mode and "2" in the
        // others.
        QString value;
        if (e->Mode == TExerciseCheckMode::cmThreeState)
            value = answer == u"0" || answer.isEmpty() ? QStringLiteral("0")
                : answer == u"1"                       ? QStringLiteral("1")
                                                       : QStringLiteral("2");
        else
            value = answer == u"0" || answer.isEmpty() || answer == u"2" ? QStringLiteral("2")
                : answer == u"-1"                                        ? QStringLiteral("0")
                                                                         : QStringLiteral("1");
        e->SetAnswer(value);
        e->CheckBitmap = e->Mode == TExerciseCheckMode::cmOption ? QABitmap : CheckBitmap;
        // The field keeps the stored top-left corner but takes the image's size. The item's own
        // region stays as stored, and that is what FindItemAt tests.
        if (e->CheckBitmap)
            e->SetRegion(QRectF(r.left(), r.top(), e->CheckBitmap->Width(), e->CheckBitmap->Height()));
        field = std::move(e);
        break;
    }
    default:
        return;
    }
    if (auto* edit = dynamic_cast<TExerciseEdit*>(field.get())) {
        edit->DrawDots = DrawDots;
        edit->DotColor = DotColor;
        edit->OneChar = low == 3;
    }
    field->NormalColor = NormalColor;
    field->AnswerColor = AnswerColor;
    field->WrongColor = WrongColor;
    field->SetStatus(TExerciseStatus::exNormal);
    field->SetColor(NormalColor);
    field->Tag = index;
    item.frEditor = FChildren.Add(std::move(field));
}

// Builds the list or question model of an arranger or QA item from the header at the front of its
// text. The model works in coordinates starting at 0,0 with the item's size, at least 1 by 1, so
// pointer calls subtract the item's corner before passing a position on.
void TExerComplexModel::CreateEmbedded(TExerComplexItem& item)
{
    const QRectF region(0, 0, std::max(1.0, item.RegionF().width()), std::max(1.0, item.RegionF().height()));
    const bool arranger = item.frStyle == TExerComplexItemType::diArranger;
    if (!arranger && item.frStyle != TExerComplexItemType::diQA)
        return;
    const TEmbeddedHeader h = item.Text().isEmpty()
        ? TEmbeddedHeader{}
        : (arranger ? ParseArrangerHeader(item.Text()) : ParseQAHeader(item.Text()));
    // What the header leaves out, an empty name or size 0, comes from the model's own font. FFont
    // must therefore be set before Adopt runs, as SetDataBuffer does.
    base::TCanvasFont font = FFont;
    QString name = h.FontName.isEmpty() ? FFont.Family : h.FontName;
    float size = h.FontSize > 0 ? float(h.FontSize) : FFont.Size;
    int raise = 0; // the embedded models draw their own text: the raise is dropped
    if (OnMapFont)
        OnMapFont(this, name, size, raise);
    font.Family = name;
    font.Size = size;
    font.Style = h.Bold ? base::TFontStyles(base::fsBold) : base::TFontStyles(0);
    if (arranger) {
        auto m = std::make_unique<TExerciseArrangerModel>(region);
        // Updates stay off while the properties are set and are switched on again just before the
        // data goes in.
        m->SetEnableUpdate(false);
        m->SetFont(font);
        m->SetUseDibFont(FUseDibFont);
        m->UseFormatText = true;
        m->SetMinimumHeight(kEmbeddedRowMin);
        m->TextColor = h.TextColor;
        m->AutoNumbering = h.ShowNumbers;
        m->StartAt = h.FirstNumber;
        m->SetNumberColor(h.NumberColor);
        m->SetShowLines(h.ShowLines);
        m->SetLineColor(h.LineColor);
        m->HighlightBarColor = h.BarColor;
        m->AutoShuffle = AutoShuffle;
        m->OnRefreshEvent = [this](controls::TExerciseModel*) { DoRefresh(); };
        // The handler is looked up when the event fires, not now, so it may be assigned after the
        // block was loaded. Capturing this is sound because the item, and with it the arranger,
        // belongs to this model.
        m->OnCreateDragger = [this](TExerciseArrangerModel* sender, const QImage& bitmap, float offset) {
            if (OnCreateDragger)
                OnCreateDragger(sender, bitmap, offset);
        };
        m->OnHideDragger = [this](TExerciseArrangerModel* sender) {
            if (OnHideDragger)
                OnHideDragger(sender);
        };
        m->SetEnableUpdate(true);
        m->SetDataBuffer(h.DataText);
        item.Arranger = std::move(m);
    } else {
        auto m = std::make_unique<TQAExerciseModel>(region);
        m->SetFont(font);
        m->SetUseDibFont(FUseDibFont);
        m->UseFormatText = true;
        m->TextColor = h.TextColor;
        m->AlwaysShowNumber = h.ShowNumbers;
        m->StartNumber = h.FirstNumber;
        m->NumberColor = ConnectLineColor;
        m->NumberWidth = float(h.NumberWidth);
        m->CheckBitmap = QABitmap;
        m->OnRefreshEvent = [this](controls::TExerciseModel*) { DoRefresh(); };
        m->SetDataText(h.DataText);
        item.QA = std::move(m);
    }
}

// Puts each dot 8 units outside its region, right of a left item and left of a right item, centred
// in height: a region from 10 to 40 with a 16-high dot gets it at 10 + (30 - 16) / 2 = 17. Without
// an image the dot is 16 by 16. Sizes are taken at this moment, so the image has to be set before
// loading.
void TExerComplexModel::PlaceConnectDots()
{
    const float dotW = ConnectBitmap && ConnectBitmap->Width() > 0 ? float(ConnectBitmap->Width()) : 16;
    const float dotH = ConnectBitmap && ConnectBitmap->Height() > 0 ? float(ConnectBitmap->Height()) : 16;
    for (const auto& item : FList) {
        const QRectF r = item->RegionF();
        const float y = float(r.top() + (r.height() - dotH) / 2);
        if (item->frStyle == TExerComplexItemType::diLeftConnect)
            item->ConnectRegion = QRectF(r.right() + 8, y, dotW, dotH);
        else if (item->frStyle == TExerComplexItemType::diRightConnect)
            item->ConnectRegion = QRectF(r.left() - 8 - dotW, y, dotW, dotH);
    }
}

// Expects exercise coordinates, with the scroll origin already added. Where regions overlap, the
// first in list order wins. Right and bottom sides are outside, so two touching regions never both
// match. An item whose field is hidden cannot be hit.
TExerComplexItem* TExerComplexModel::FindItemAt(float x, float y) const
{
    for (const auto& item : FList) {
        if (item->frEditor && !item->frEditor->Visible)
            continue;
        const QRectF r = item->HitRegion();
        if (x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom())
            return item.get();
    }
    return nullptr;
}

// The link is stored on the left item only. A new partner replaces the old one, and several left
// items may point to the same right item. Items of the wrong side, or null, are refused.
bool TExerComplexModel::Join(TExerComplexItem* left, TExerComplexItem* right)
{
    if (!Doing() || !left || !right || left->frStyle != TExerComplexItemType::diLeftConnect
        || right->frStyle != TExerComplexItemType::diRightConnect)
        return false;
    left->CurrentConnect = right;
    DoRefresh();
    return true;
}

// Redraws only when the old or the new item is a tracking region, the one style drawn differently
// when current; moving between other items costs no repaint.
void TExerComplexModel::SetHotItem(TExerComplexItem* item)
{
    if (item == FCurrentItem)
        return;
    const bool track = (FCurrentItem && FCurrentItem->frStyle == TExerComplexItemType::diTrack)
        || (item && item->frStyle == TExerComplexItemType::diTrack);
    FCurrentItem = item;
    if (track)
        DoRefresh();
}

// The fields get the press first, but only while the exercise is being done. The result tells
// whether the press was used; a press on a tracking region returns false and is completed in
// MouseUp.
bool TExerComplexModel::MouseDown(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    if (Doing() && FChildren.MouseDown(0, x, cy))
        return true;
    TExerComplexItem* item = FindItemAt(x, cy);
    FMouseDownItem = item;
    SetHotItem(item);
    if (!item)
        return false;
    const QRect& r = item->frRegion;
    switch (item->frStyle) {
    case TExerComplexItemType::diUnderline:
        item->frData = item->frData == 0 ? 1 : 0;
        DoRefresh();
        return true;
    case TExerComplexItemType::diQA:
        // The embedded model counts from its own corner: a press at 130,220 on an item at 100,200
        // is passed on as 30,20.
        return item->QA && item->QA->MouseDown(x - float(r.left()), cy - float(r.top()));
    case TExerComplexItemType::diLeftConnect:
    case TExerComplexItemType::diRightConnect:
        // The pressed item is remembered in every state, which keeps it highlighted after the
        // release, until another connection is pressed or ReDo or ClearItems resets it. The line
        // can be dragged only while the exercise is being done.
        FPressedConnect = item;
        FIsLeftDown = Doing();
        FStartPoint = FEndPoint = item->ConnectRegion.center();
        DoRefresh();
        return Doing();
    default:
        return false;
    }
}

// Returns the cursor kind: 0 default, 1 hot, 2 doing, 3 text. While a connection line is dragged
// nothing else is tracked, and a pointer above or below the view scrolls by 16 units per move.
int TExerComplexModel::MouseMove(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    if (FIsLeftDown && Doing()) {
        if (y > Height())
            ChangeOrigin(16);
        else if (y < 0)
            ChangeOrigin(-16);
        // ChangeOrigin may just have moved the origin, so the end point is computed anew; cy still
        // holds the old one and would leave the line's end 16 units off the pointer.
        FEndPoint = QPointF(x, y + float(FOrigin.y()));
        DoRefresh();
        return 1;
    }
    if (ItemCount() == 0 || (Doing() && FChildren.MouseMove(0, x, cy)))
        return 0;
    TExerComplexItem* item = FindItemAt(x, cy);
    // With tracking off, empty space and tracking regions do not change the current item, so a
    // region chosen through SetSelText stays highlighted while the pointer passes over them.
    if (!EnableTracking && (!item || item->frStyle == TExerComplexItemType::diTrack))
        return 0;
    SetHotItem(item);
    if (!item || !Doing())
        return 0;
    switch (item->frStyle) {
    case TExerComplexItemType::diArranger:
    case TExerComplexItemType::diQA:
    case TExerComplexItemType::diList: return 2;
    case TExerComplexItemType::diTrack:
    case TExerComplexItemType::diCheck:
    case TExerComplexItemType::diUnderline:
    case TExerComplexItemType::diLeftConnect:
    case TExerComplexItemType::diRightConnect: return 1;
    case TExerComplexItemType::diEdit:
    case TExerComplexItemType::diMulti: return 3;
    default: return 0;
    }
}

// A release taken by a field ends the drag without a connection. A tracking region reports a click
// only when press and release hit the same item.
bool TExerComplexModel::MouseUp(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    if (Doing() && FChildren.MouseUp(0, x, cy)) {
        FIsLeftDown = false;
        return true;
    }
    TExerComplexItem* item = FindItemAt(x, cy);
    if (item && item == FMouseDownItem && item->frStyle == TExerComplexItemType::diTrack && EnableTracking
        && OnHottrack)
        OnHottrack(this, item->frRegion, item->Text());
    // The line may be drawn from either side; Join wants the left item first, so the two are
    // swapped when the drag began on the right. Two items of the same side are turned down by
    // Join.
    if (FIsLeftDown && FPressedConnect && item && item != FPressedConnect) {
        if (FPressedConnect->frStyle == TExerComplexItemType::diLeftConnect)
            Join(FPressedConnect, item);
        else
            Join(item, FPressedConnect);
    }
    FIsLeftDown = false;
    FMouseDownItem = nullptr;
    // Needed even when nothing was joined: the dragged line has to disappear.
    DoRefresh();
    return false;
}

// Only arranger items react to a tap, in their own coordinates; other styles are served by
// MouseDown and MouseUp.
void TExerComplexModel::DoTapped(float x, float y)
{
    const float cy = y + float(FOrigin.y());
    TExerComplexItem* item = FindItemAt(x, cy);
    if (item && item->Arranger)
        item->Arranger->DoTapped(0, x - float(item->frRegion.left()), cy - float(item->frRegion.top()));
}

// Makes the tracking regions with this text current, ignoring case. One text may belong to several
// regions, such as a sentence running over two lines: their common rectangle is scrolled into view
// and the last becomes current. An empty or unknown text clears the current item; the text already
// current changes nothing, not even the scroll position.
void TExerComplexModel::SetSelText(const QString& value)
{
    if (FCurrentItem && FCurrentItem->Text() == value)
        return;
    if (value.isEmpty()) {
        SetHotItem(nullptr);
        return;
    }
    TExerComplexItem* last = nullptr;
    QRectF all;
    for (const auto& item : FList) {
        if (item->frStyle != TExerComplexItemType::diTrack || item->Text().compare(value, Qt::CaseInsensitive) != 0)
            continue;
        all = last ? all.united(item->RegionF()) : item->RegionF();
        last = item.get();
    }
    if (last)
        ScrollInView(all);
    SetHotItem(last);
}

// With a view 400 high at origin 0, a region from 500 to 520 moves the origin to 520 - 400 + 8 =
// 128, leaving 8 units below it. A region taller than the view ends up with its bottom showing.
void TExerComplexModel::ScrollInView(const QRectF& r)
{
    // The region's top shows first; then, when it reaches below the view, its bottom does.
    float org = float(FOrigin.y());
    if (org > float(r.top()))
        org = float(r.top());
    if (float(r.bottom()) - org > Height())
        org = float(r.bottom()) - Height() + 8;
    SetOrigin(QPointF(0, org));
}

// Only y counts; it is rounded to whole units and kept between 0 and picture height minus view
// height: with 1000 and 400, a request for 700 gives 600. A picture that fits the view does not
// scroll.
void TExerComplexModel::SetOrigin(QPointF value)
{
    // The open edit lies over its field at the old scroll position, so it is closed before the
    // origin moves. This happens even when the origin then stays as it is.
    FChildren.DestroyCurrentControl();
    const int height = GetExerciseHeight();
    if (float(height) <= Height())
        return;
    const float y = std::min(float(height) - Height(), std::max(0.0f, float(base::RoundToInt(value.y()))));
    // Nothing moved, as at either end of the range, so a running swipe is stopped instead of
    // pushing on against the limit.
    if (y == float(FOrigin.y())) {
        DoStopSwiping();
        return;
    }
    FOrigin = QPointF(0, y);
    DoRefresh();
    DoOriginChanged();
}

void TExerComplexModel::UpdateControl()
{
    FOrigin = QPointF();
    DoRefresh();
}

// Also returns to the top, so callers lose the scroll position. The range is what does not fit: a
// picture 1000 high in a view of 400 gives 600. Without a picture the bar is reported as not
// needed. Redrawing is left to the callers.
void TExerComplexModel::UpdateScrollbar()
{
    FOrigin = QPointF();
    if (!OnScrollbarUpdate)
        return;
    const int height = GetExerciseHeight();
    if (FDib)
        OnScrollbarUpdate(this, std::max(0, height - base::RoundToInt(Height())), 0, float(height) > Height());
    else
        OnScrollbarUpdate(this, 0, 0, false);
}

// Returns the share of right answers from 0 to 1, or 0 when nothing counts, and closes the
// exercise for input. Unanswered questions count as wrong. Fields take part only when their Mark()
// is 1.
float TExerComplexModel::Done()
{
    // A field still being typed in takes its text first: the learner's last word counts.
    FChildren.DestroyCurrentControl();
    int n = 0, right = 0;
    for (const auto& item : FList) {
        switch (item->frStyle) {
        case TExerComplexItemType::diEdit:
        case TExerComplexItemType::diList:
        case TExerComplexItemType::diMulti:
            if (item->frEditor && item->frEditor->Mark() == 1) {
                ++n;
                right += item->frEditor->Check() ? 1 : 0;
            }
            break;
        case TExerComplexItemType::diCheck:
            // Of option buttons only those whose answer is 1 count, so a question with four
            // options and one right one adds 1 to the total, not 4.
            if (item->frEditor && item->frEditor->Mark() == 1
                && (!(Options & dmOptionCheck) || item->frEditor->Answer() == u"1")) {
                ++n;
                right += item->frEditor->Check() ? 1 : 0;
            }
            break;
        case TExerComplexItemType::diUnderline:
            ++n;
            // A non-empty text marks a region that should be underlined; leaving an empty one
            // without underline is right as well.
            right += (item->frData != 0) == !item->Text().isEmpty() ? 1 : 0;
            break;
        case TExerComplexItemType::diLeftConnect:
            ++n;
            // Compared by text, not by item: a right item with an equal text is accepted even if
            // it is not the one Answer() would choose.
            right += item->CurrentConnect && item->CurrentConnect->Text() == item->Text() ? 1 : 0;
            break;
        case TExerComplexItemType::diArranger:
        case TExerComplexItemType::diQA: {
            // An embedded model reports a share, which is turned back into a number of rows so
            // that each row weighs as much as a single field: 5 rows at 0.6 add 5 to the total and
            // 3 to the right ones.
            const int c = item->Arranger ? item->Arranger->Count() : item->QA ? item->QA->Count() : 0;
            const float p = item->Arranger ? item->Arranger->Done() : item->QA ? item->QA->Done() : 0;
            n += c;
            right += base::RoundToInt(double(c) * p);
            break;
        }
        default:
            break;
        }
    }
    FState = controls::TExerciseState::esDone;
    DoRefresh();
    return n < 1 ? 0 : float(right) / float(n);
}

// Fills in every solution and closes the exercise. A left item is joined to the first right item
// in list order with the same text, and stays unconnected when there is none.
void TExerComplexModel::Answer()
{
    // An open edit would put its typed text back over the answer when it closes.
    FChildren.DestroyCurrentControl();
    for (int i = 0; i < FChildren.Count(); ++i)
        FChildren.Items(i)->DoAnswer();
    for (const auto& item : FList) {
        if (item->frStyle == TExerComplexItemType::diUnderline)
            item->frData = item->Text().isEmpty() ? 0 : 1;
        if (item->frStyle == TExerComplexItemType::diLeftConnect) {
            item->CurrentConnect = nullptr;
            for (const auto& other : FList)
                if (other->frStyle == TExerComplexItemType::diRightConnect && other->Text() == item->Text()) {
                    item->CurrentConnect = other.get();
                    break;
                }
        }
    }
    for (const auto& item : FList) {
        if (item->Arranger)
            item->Arranger->Answer();
        if (item->QA)
            item->QA->Answer();
    }
    FHintCount = 2;
    FState = controls::TExerciseState::esAnswered;
    DoRefresh();
}

void TExerComplexModel::ReDo()
{
    // Closed before the fields are reset, for the same reason as in Answer(): text still open in
    // an edit would be put back after the reset.
    FChildren.DestroyCurrentControl();
    for (int i = 0; i < FChildren.Count(); ++i)
        FChildren.Items(i)->Reset();
    for (const auto& item : FList) {
        if (item->frStyle == TExerComplexItemType::diUnderline)
            item->frData = 0;
        item->CurrentConnect = nullptr;
        if (item->Arranger)
            item->Arranger->ReDo();
        if (item->QA)
            item->QA->ReDo();
    }
    FPressedConnect = nullptr;
    FIsLeftDown = false;
    FState = controls::TExerciseState::esDoing;
    DoRefresh();
}

// A hint shows the whole answer of one field. It is counted only when a field actually received
// one, so asking with nothing selected does not use up the allowance.
void TExerComplexModel::Hint()
{
    if (FHintCount >= FMaxHint)
        return;
    // The field being edited first; else the field under the pointer.
    if (FChildren.DoHint()) {
        ++FHintCount;
        SetHotItem(nullptr);
        DoRefresh();
    } else if (FCurrentItem && FCurrentItem->frEditor) {
        FCurrentItem->frEditor->DoAnswer();
        ++FHintCount;
        DoRefresh();
    }
}

// Adds the bare item: the index is clamped to the list, so -1 inserts at the front and too large a
// value at the end. No field, embedded model or dot position is made here; Adopt does that for
// loaded items. The returned pointer stays valid while the list grows, since the list holds
// pointers, and ends with ClearItems.
TExerComplexItem* TExerComplexModel::InsertItem(const QRect& rect, const QString& text, TExerComplexItemType style,
                                                int data, int index)
{
    auto item = std::make_unique<TExerComplexItem>(this);
    item->frRegion = rect.normalized();
    item->SetText(text);
    item->frStyle = style;
    item->frData = data;
    index = std::clamp(index, 0, ItemCount());
    FList.insert(FList.begin() + index, std::move(item));
    return FList[std::size_t(index)].get();
}

TExerComplexItem* TExerComplexModel::AddItem(const QRect& rect, const QString& text, TExerComplexItemType style,
                                             int data)
{
    return InsertItem(rect, text, style, data, ItemCount());
}

TExerComplexItem* TExerComplexModel::GetItem(int index) const
{
    return index >= 0 && index < ItemCount() ? FList[std::size_t(index)].get() : nullptr;
}

// The pressed, current and mouse-down pointers refer to items in FList and are reset before the
// list is emptied, so none is left pointing at a freed item.
void TExerComplexModel::ClearItems()
{
    // The fields go with their items, so no press or hint reaches a field no item draws.
    FPressedConnect = nullptr;
    FIsLeftDown = false;
    FCurrentItem = nullptr;
    FMouseDownItem = nullptr;
    FList.clear();
    FChildren.Clear();
}

void TExerComplexModel::ClearAll()
{
    FDib.reset();
    FOpaqueTiles.clear();
    ClearItems();
}

// A null picture is ignored and the present one stays. The items and the picture scale are kept.
void TExerComplexModel::SetPicture(const QImage& picture)
{
    if (picture.isNull())
        return;
    auto dib = std::make_unique<base::TLargeImage>(std::max(picture.width(), kTile));
    dib->SplitFromBitmap(picture);
    FDib = std::move(dib);
    // The draw code scans again only when the number of tiles differs. A new picture with as many
    // tiles as the old one would otherwise inherit its opaque flags, so they are dropped whenever
    // the picture is replaced.
    FOpaqueTiles.clear();
    UpdateScrollbar();
    DoRefresh();
}

bool TExerComplexModel::LoadImageFromFile(const QString& fileName)
{
    const std::unique_ptr<base::TDibObject> dib =
        base::TDibObject::CreateFromFile(QString(fileName).replace(u'\\', u'/'), false);
    if (!dib || dib->IsEmpty())
        return false;
    // The new tiles are complete before the old picture is given up, so a failed load changes
    // nothing.
    auto tiles = std::make_unique<base::TLargeImage>(std::max(dib->Width(), kTile));
    tiles->SplitFromDib(*dib);
    if (tiles->IsEmpty())
        return false;
    FDib = std::move(tiles);
    FOpaqueTiles.clear();
    UpdateScrollbar();
    DoRefresh();
    return true;
}

// Takes ownership and leaves scroll range and redraw to the caller. A scale that is not positive
// becomes 1.
void TExerComplexModel::TakePicture(std::unique_ptr<base::TLargeImage> dib, float scale)
{
    FDib = std::move(dib);
    FOpaqueTiles.clear();
    FDibScale = scale > 0 ? scale : 1;
}

void TExerComplexModel::SetPictureScale(float scale)
{
    // Written as a negated comparison so that a NaN is refused too.
    if (!(scale > 0) || scale == FDibScale)
        return;
    FDibScale = scale;
    UpdateScrollbar();
    DoRefresh();
}

// In exercise units; the scale is picture pixels per unit, so 2000 pixels at scale 2 are 1000
// units. 0 without a picture.
int TExerComplexModel::GetExerciseHeight() const
{
    return FDib ? base::RoundToInt(FDib->Height() / FDibScale) : 0;
}

int TExerComplexModel::GetExerciseWidth() const
{
    return FDib ? base::RoundToInt(FDib->Width() / FDibScale) : 0;
}

// The block holds the item count in 16 bits and limits each text; what does not fit is refused as
// a whole rather than cut short.
bool TExerComplexModel::ItemsStorable() const
{
    if (ItemCount() > 0xFFFF)
        return false;
    for (const auto& item : FList)
        if (item->Text().size() > kMaxItemText)
            return false;
    return true;
}

// Returns an empty array when there is no picture, the items do not fit the format or the picture
// cannot be encoded. Font size and picture scale lose their fractions: size 12.5 is stored as 12
// and scale 1.4 as 1.
QByteArray TExerComplexModel::GetDataBuffer(int quality) const
{
    if (!FDib || FDib->IsEmpty() || !ItemsStorable())
        return {};
    QByteArray picture;
    if (FDib->SaveToBuffer(picture, quality) <= 0)
        return {};
    QByteArray family = base::StrToPAnsi(QStringView(FFont.Family).left(255));
    if (FFont.Family.isEmpty())
        family.clear();

    QByteArray out;
    base::ByteWriter w(out);
    w.bytes("QRTDF");
    w.u8(0);
    w.u32(0); // total, set below
    w.u32(std::uint32_t(picture.size()));
    w.u16(std::uint16_t(ItemCount()));
    w.u8(Style);
    w.u16(std::uint16_t(std::clamp(int(FFont.Size), 0, 0xFFFF)));
    w.u16(std::uint16_t(family.size()));
    // The reader only asks whether this byte is 0, which means a single untiled picture. Keeping
    // it between 1 and 255 prevents 256 tiles from wrapping to 0 and being read that way.
    w.u8(std::uint8_t(std::clamp(FDib->SubImageCount(), 1, 255)));
    w.u8(std::uint8_t(std::clamp(base::RoundToInt(FDibScale), 0, 255)));
    w.bytes(family);
    w.bytes(picture);
    WriteItems(out);
    if (out.size() > 0xFFFFFFFFLL)
        return {};
    // The total is known only now. It belongs at offset 6, behind the 5 signature bytes and the
    // zero byte.
    base::writeU32(out.data() + 6, std::uint32_t(out.size()));
    return out;
}

// Reads either stored form, a tiled picture or a single one that is split here, and returns null
// when it is unreadable or empty.
std::unique_ptr<base::TLargeImage> TExerComplexModel::ReadPicture(QByteArrayView bytes, bool tiled, int tileMax)
{
    base::ByteReader pic(bytes);
    auto dib = std::make_unique<base::TLargeImage>(tileMax);
    if (tiled)
        return dib->LoadFromBuffer(pic) > 0 ? std::move(dib) : nullptr;
    base::TDibObject single;
    if (!single.LoadFromBuffer(pic))
        return nullptr;
    dib->SplitFromDib(single);
    return dib->IsEmpty() ? nullptr : std::move(dib);
}

// One bad record, cut short or of an unknown kind, fails the whole list; the caller then discards
// the items read so far.
bool TExerComplexModel::ReadItems(base::ByteReader& in, int count, std::vector<std::unique_ptr<TExerComplexItem>>& items)
{
    for (int i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::int32_t l = 0, t = 0, r = 0, b = 0, data = 0;
        std::uint16_t textSize = 0;
        QString text;
        if (!(in.u8(kind) && in.i32(l) && in.i32(t) && in.i32(r) && in.i32(b) && in.i32(data) && in.u16(textSize)
              && kind <= std::uint8_t(TExerComplexItemType::diQA) && ReadText(in, textSize, text)))
            return false;
        auto item = std::make_unique<TExerComplexItem>(this);
        // Normalised, the stored sides kept as they are (written back unchanged); the region's
        // last column and row are one before its right and bottom sides. The one side pair that
        // has no such column, both at the lowest value, is taken one unit in.
        const auto sides = [](std::int32_t a, std::int32_t z) {
            constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
            // Sides 20 and 10 are put in order and become columns 10 to 19. Equal sides, 10 and
            // 10, give 10 to 9, an empty region that RegionF reports with width 0.
            const std::int32_t low = std::min(a, z), high = std::max(a, z);
            return high == lowest ? std::pair(lowest + 1, lowest) : std::pair(low, high - 1);
        };
        const auto [x0, x1] = sides(l, r);
        const auto [y0, y1] = sides(t, b);
        item->frRegion.setCoords(x0, y0, x1, y1);
        item->SetText(text);
        item->frStyle = TExerComplexItemType(kind);
        // For an underline region frData is the learner's own mark, so a stored value is dropped
        // and the exercise starts without underlines.
        item->frData = kind == std::uint8_t(TExerComplexItemType::diUnderline) ? 0 : data;
        items.push_back(std::move(item));
    }
    return true;
}

// Must follow ClearAll: replacing FList frees the old items, while their fields in FChildren would
// stay. The dots are placed after the items are in, and a stored scale of 0 counts as 1.
void TExerComplexModel::Adopt(std::unique_ptr<base::TLargeImage> dib, std::vector<std::unique_ptr<TExerComplexItem>> items,
                              int scale)
{
    FDib = std::move(dib);
    FOpaqueTiles.clear();
    FList = std::move(items);
    FDibScale = scale == 0 ? 1 : float(scale);
    for (int i = 0; i < ItemCount(); ++i) {
        CreateEdit(*FList[std::size_t(i)], i);
        CreateEmbedded(*FList[std::size_t(i)]);
    }
    PlaceConnectDots();
    FState = controls::TExerciseState::esDoing;
}

// Clears first, so a block that fails leaves an empty model, not the previous exercise. Picture
// and items are read into locals and adopted only when both succeeded.
bool TExerComplexModel::SetDataBuffer(QByteArrayView block)
{
    ClearAll();
    FFontname.clear();
    base::ByteReader head(block);
    QByteArrayView signature;
    std::uint8_t zero = 1, form = 0, scale = 0;
    std::uint32_t total = 0, pictureSize = 0;
    std::uint16_t count = 0, fontSize = 0, familyCount = 0;
    std::uint8_t style = 0;
    const bool headerRead = head.bytes(5, signature) && head.u8(zero) && head.u32(total) && head.u32(pictureSize)
        && head.u16(count) && head.u8(style) && head.u16(fontSize) && head.u16(familyCount) && head.u8(form)
        && head.u8(scale);
    // The stored total must cover at least the header and at most the block handed in; bytes after
    // it are ignored.
    bool ok = headerRead && zero == 0 && (signature == "QRTDF" || signature == "HJVDF") && total >= kHeader
        && total <= std::size_t(block.size()) && familyCount <= kMaxFamilyField;
    // Everything below is read inside the stored total only.
    base::ByteReader in(block.data(), ok ? total : 0);
    ok = ok && in.skip(kHeader);
    QByteArrayView familyBytes;
    ok = ok && in.bytes(familyCount, familyBytes);
    QByteArrayView pictureBytes;
    ok = ok && in.bytes(pictureSize, pictureBytes);
    std::unique_ptr<base::TLargeImage> dib = ok ? ReadPicture(pictureBytes, form != 0, kTile) : nullptr;
    std::vector<std::unique_ptr<TExerComplexItem>> items;
    ok = dib && ReadItems(in, count, items);
    if (!ok) {
        UpdateScrollbar();
        DoRefresh();
        return false;
    }
    Style = style;
    float size = fontSize;
    // Only a stored family name goes through OnMapFont, which may change name, size and the raise
    // of the edit text. Without one the current family stays and just the size is taken over.
    if (familyCount > 0) {
        FFontname = base::AnsiBufToStr(familyBytes.data(), std::size_t(familyBytes.size()));
        if (OnMapFont)
            OnMapFont(this, FFontname, size, FRaiseEdit);
        FFont.Family = FFontname;
    }
    FFont.Size = size;
    // The embedded models copy the font as they are created, so this comes after the font is set;
    // ApplyFont follows once the new fields exist.
    Adopt(std::move(dib), std::move(items), scale);
    UpdateScrollbar();
    ApplyFont();
    DoRefresh();
    return true;
}

bool TExerComplexModel::SaveToFile(const QString& fileName) const
{
    return SaveBlockFile(fileName, GetDataBuffer(100));
}

bool TExerComplexModel::LoadFromFile(const QString& fileName)
{
    const std::optional<QByteArray> block = ReadBlockFile(fileName);
    return block && SetDataBuffer(*block);
}

// Finds the tiles that can be copied instead of blended. Formats without alpha qualify at once;
// premultiplied ones are checked pixel by pixel, other alpha formats are always blended.
void TExerComplexModel::ScanOpaqueTiles()
{
    FOpaqueTiles.assign(FDib ? std::size_t(FDib->SubImageCount()) : 0, false);
    for (std::size_t i = 0; i < FOpaqueTiles.size(); ++i) {
        const QImage& tile = FDib->Item(int(i)).Image;
        bool opaque = !tile.isNull() && !tile.hasAlphaChannel();
        if (!opaque && tile.format() == QImage::Format_ARGB32_Premultiplied) {
            const int w = tile.width(), h = tile.height();
            // ANDing the pixels keeps the top byte at FF only if each alpha is FF. One pixel of
            // 0x80123456 leaves 0x80000000, and the scan stops after that row.
            std::uint32_t all = 0xFF000000u;
            for (int y = 0; y < h && all == 0xFF000000u; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
                for (int x = 0; x < w; ++x)
                    all &= row[x];
            }
            opaque = all == 0xFF000000u;
        }
        FOpaqueTiles[i] = opaque;
    }
}

// OnDrawContent fires last, on top of the finished content, and only when something was drawn.
void TExerComplexModel::DrawControl(base::TDibCanvas& canvas)
{
    const bool itemsDrawn = DrawPictureAndItems(canvas);
    if (!canvas.Canvas())
        return;
    const bool overDrawn = DrawOverItems(canvas);
    if ((itemsDrawn || overDrawn) && OnDrawContent)
        OnDrawContent(this);
}

bool TExerComplexModel::DrawPictureAndItems(base::TDibCanvas& canvas)
{
    if (!FDib)
        return false;
    base::TCanvas* c = canvas.Canvas();
    if (!c)
        return false;
    if (FOpaqueTiles.size() != std::size_t(FDib->SubImageCount()))
        ScanOpaqueTiles();
    // The visible part of the picture: picture pixels from the origin's row, drawn in
    // exercise units (the canvas scales to device pixels). An opaque tile is copied, not
    // blended: the same pixels at a fraction of the cost.
    const QRectF view(0, FOrigin.y(), Width(), Height());
    const float k = canvas.ScaleFactor();
    for (int i = 0; i < FDib->SubImageCount(); ++i) {
        const base::TLargeImageItem& tile = FDib->Item(i);
        const QRectF units(tile.Region.Left / FDibScale, tile.Region.Top / FDibScale, tile.Width() / FDibScale,
                           tile.Height() / FDibScale);
        const QRectF shown = units.intersected(view);
        if (shown.isEmpty())
            continue;
        // Back from units to pixels inside the tile. At picture scale 2 a 1024-pixel tile covers
        // units 0 to 512; with the origin at 100, units 100 to 512 show, taken from pixel row 200
        // on, 824 rows high, and drawn at the top of the view.
        const QRectF src((shown.left() - units.left()) * FDibScale, (shown.top() - units.top()) * FDibScale,
                         shown.width() * FDibScale, shown.height() * FDibScale);
        const QRectF dst = shown.translated(0, -FOrigin.y());
        QPainter* painter = FOpaqueTiles[std::size_t(i)] ? c->Painter() : nullptr;
        if (!painter) {
            canvas.DrawBitmap(tile.Image, src, dst, 1);
            continue;
        }
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        // Smoothing is used only when the size changes; at one picture pixel per device pixel a
        // plain copy keeps the picture sharp.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, src.size() != dst.size() * k);
        painter->drawImage(QRectF(dst.left() * k, dst.top() * k, dst.width() * k, dst.height() * k), tile.Image, src);
        painter->restore();
    }
    const float s = k;
    const float oy = float(FOrigin.y());
    // From exercise units to device pixels: at factor 2 and origin 100, a top of 150 lands at 100.
    auto device = [&](const QRectF& r) { return QRectF(r.left() * s, (r.top() - oy) * s, r.width() * s, r.height() * s); };
    // Highlights lie under the fields and lines: the hot region's text everywhere, the pressed
    // connection with its partner.
    c->Fill.Color = base::ColorToAlpha(HighlightColor);
    if (FCurrentItem && FCurrentItem->frStyle == TExerComplexItemType::diTrack && (Options & dmHighlight))
        for (const auto& item : FList)
            if (item->frStyle == TExerComplexItemType::diTrack && item->Text() == FCurrentItem->Text())
                c->FillRect(device(item->RegionF()), 0.5f);
    if (FPressedConnect) {
        // Only left items carry CurrentConnect, so a pressed right item is highlighted alone.
        c->FillRect(device(FPressedConnect->RegionF()), 0.3f);
        if (FPressedConnect->CurrentConnect)
            c->FillRect(device(FPressedConnect->CurrentConnect->RegionF()), 0.3f);
    }
    if (FIsLeftDown && FPressedConnect) {
        c->Stroke.Color = base::ColorToAlpha(ConnectLineColor);
        c->Stroke.Thickness = 2 * s;
        c->DrawLine(QPointF(FStartPoint.x() * s, (FStartPoint.y() - oy) * s),
                    QPointF(FEndPoint.x() * s, (FEndPoint.y() - oy) * s), 1);
    }
    // Only the fields in view are drawn: a long exercise holds many more.
    const QRectF shown(0, oy - 1, Width(), Height() + 2);
    for (int i = 0; i < FChildren.Count(); ++i)
        if (controls::TExerciseCommonEdit* field = FChildren.Items(i); field->Region().intersects(shown))
            field->DrawContent(canvas, FOrigin + QPointF(0, FRaiseEdit)); // text raised as the mapped font asks
    for (const auto& item : FList) {
        const QRectF r = item->RegionF();
        if (item->Arranger || item->QA)
            DrawEmbedded(canvas, *item);
        if (item->frStyle == TExerComplexItemType::diUnderline) {
            if (item->frData == 1) {
                // Canvas colours have alpha first and red next, unlike the TColor values above
                // with red in the lowest byte.
                c->Fill.Color = 0xFFFF0000u;
                c->FillRect(device(QRectF(r.left(), r.bottom() - 1, r.width(), 1)), 1);
            }
            // After checking, a wrong underline state is shown in red.
            if (FState == controls::TExerciseState::esDone && (item->frData != 0) != !item->Text().isEmpty()) {
                c->Fill.Color = 0xFFFF0000u;
                c->FillRect(device(QRectF(r.left(), r.top(), r.width(), std::max(0.0, r.height() - 2))), 0.3f);
            }
        }
        if (item->frStyle == TExerComplexItemType::diLeftConnect || item->frStyle == TExerComplexItemType::diRightConnect) {
            if (ConnectBitmap && ConnectBitmap->Height() > 0) {
                // Scaled down to fit a low region, centred on it.
                const QRectF& d = item->ConnectRegion;
                // A 16-high dot in a region 12 high is drawn at 0.75, as 12 by 12; dots are never
                // enlarged.
                const float f = std::min(1.0f, float(r.height()) / float(d.height()));
                const QRectF dot(d.left(), float(r.top()) + (float(r.height()) - float(d.height()) * f) / 2,
                                 float(d.width()) * f, float(d.height()) * f);
                // Right items always show the joined image; a left item shows it only once it has
                // a partner.
                const bool joined = item->frStyle == TExerComplexItemType::diRightConnect || item->CurrentConnect;
                ConnectBitmap->DrawInRect(c, device(dot), 100, joined ? 1 : 0, 1, 1);
            } else {
                c->Fill.Color = item.get() == FPressedConnect ? 0xFFB4D6F2u : 0xFF0096C6u;
                c->FillRect(device(item->ConnectRegion.adjusted(4, 4, -4, -4)), 1);
            }
        }
        // Lines are drawn from the left item, which holds the link, so each appears once: green
        // after Answer(), red when wrong after checking, blue otherwise.
        if (item->frStyle == TExerComplexItemType::diLeftConnect && item->CurrentConnect) {
            const bool wrong = FState == controls::TExerciseState::esDone && item->CurrentConnect->Text() != item->Text();
            c->Stroke.Color = FState == controls::TExerciseState::esAnswered ? 0xFF00FF00u
                : wrong                                                     ? 0xFFFF0000u
                                                                            : 0xFF0096C6u;
            c->Stroke.Thickness = 2 * s;
            const QPointF a = item->ConnectRegion.center(), b = item->CurrentConnect->ConnectRegion.center();
            c->DrawLine(QPointF(a.x() * s, (a.y() - oy) * s), QPointF(b.x() * s, (b.y() - oy) * s), 1);
        }
    }
    return true;
}

// Skips items outside the view. An arranger paints directly, clipped to its region; a question
// model is rendered into its own canvas at the same scale factor, cleared to transparent, and then
// blended over the picture.
void TExerComplexModel::DrawEmbedded(base::TDibCanvas& canvas, TExerComplexItem& item)
{
    controls::TExerciseModel* m = item.Arranger ? static_cast<controls::TExerciseModel*>(item.Arranger.get())
                                                : static_cast<controls::TExerciseModel*>(item.QA.get());
    const QRectF dst = item.RegionF().translated(0, -FOrigin.y());
    if (!m || !dst.intersects(QRectF(0, 0, Width(), Height())))
        return;
    const float s = canvas.ScaleFactor();
    if (item.Arranger) {
        // The list renders its rows with its own surface, so it paints straight onto ours.
        QPainter* painter = canvas.Canvas() ? canvas.Canvas()->Painter() : nullptr;
        if (!painter)
            return;
        painter->save();
        painter->setClipRect(QRectF(dst.left() * s, dst.top() * s, dst.width() * s, dst.height() * s));
        item.Arranger->PaintContent(*painter, dst.topLeft(), 1, s);
        painter->restore();
        return;
    }
    base::TDibCanvas& own = m->DibCanvas();
    // The factor is set before PrepareContext so that the model's surface is made for the device
    // resolution and its text is not scaled up afterwards.
    own.SetScaleFactor(s);
    m->PrepareContext();
    if (!own.BeginScene())
        return;
    own.Canvas()->Clear(0);
    m->DrawControl(own);
    own.EndScene();
    const QImage* bitmap = own.Bitmap();
    if (bitmap && !bitmap->isNull())
        canvas.DrawBitmap(*bitmap, QRectF(0, 0, bitmap->width(), bitmap->height()), dst, 1);
}

// Collects the time ranges named in tracking regions, each once. It also rewrites those regions'
// texts: "3: 1200-4500" becomes "0:0001200-0004500", the same string the sentence gets as Content,
// so SetSelText with that Content finds its regions. A second call reads the rewritten text and
// yields the same result.
std::unique_ptr<controls::TSentenceList> TExerComplexModel::TakeSentences()
{
    static const QRegularExpression range(QStringLiteral(":\\s*(\\d+)\\s*-\\s*(\\d+)"));
    std::set<QString> forms;
    for (const auto& item : FList) {
        if (item->frStyle != TExerComplexItemType::diTrack)
            continue;
        const QRegularExpressionMatch m = range.match(item->Text());
        bool ok1 = false, ok2 = false;
        const qulonglong a = m.hasMatch() ? m.captured(1).toULongLong(&ok1) : 0;
        const qulonglong b = m.hasMatch() ? m.captured(2).toULongLong(&ok2) : 0;
        if (!ok1 || !ok2 || a > 0xFFFFFFFFull || b > 0xFFFFFFFFull)
            continue; // not a time range: the region stays a plain hot region
        // Padding to seven digits makes equal ranges equal strings, which the set then merges, and
        // lets the set's text order follow the start time for values up to seven digits.
        const QString form = QStringLiteral("%1-%2").arg(a, 7, 10, QChar(u'0')).arg(b, 7, 10, QChar(u'0'));
        item->SetText(QStringLiteral("0:") + form);
        forms.insert(form);
    }
    auto list = std::make_unique<controls::TSentenceList>();
    for (const QString& form : forms) {
        const qsizetype dash = form.indexOf(u'-');
        controls::TWaveSentence s;
        s.WaveStart = std::uint32_t(form.left(dash).toULongLong());
        s.WaveEnd = std::uint32_t(form.mid(dash + 1).toULongLong());
        s.Content = QStringLiteral("0:") + form;
        list->Add(s);
    }
    list->Optimize();
    return list;
}

} // namespace lumora::exercises
