/*
 * Loads, saves, draws and hit-tests a scrollable tiled picture with text-bearing regions on it,
 * and runs the control that shows it. A block goes through LoadBlock, which empties the model,
 * parses header, images and item records, and ends in Loaded, where the content size is worked out
 * before the scroll range. The model scrolls along one axis: FOrg holds the position, and drawing
 * and hit testing take it from LocalOrigin. The control maps mouse points into content units with
 * ContentPoint, marks the item hit through SetSelItem and reports it by OnHottrack. In edit mode
 * the items' own answer boxes replace the picture, and one shared edit box checks what is typed.
 */
#include "exercises/tracker.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "base/path/clipper_path.h"
#include "platform/core/keys.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include "base/core/save_file.h"

#include <algorithm>
#include <cmath>

namespace lumora::exercises {

using controls::TExerciseModel;

namespace {

// Appends the low byte first whatever the host's byte order, so saved blocks read back through
// ByteReader on another machine.
void Put16(QByteArray& b, std::uint16_t v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void Put32(QByteArray& b, std::uint32_t v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Stored sides are held to this many units each way: a damaged record's sides near the 32-bit
// limits would overflow the widths and heights every later step takes.
constexpr std::int32_t kRegionLimit = 1 << 24;

// Reads four signed 32-bit values in the order left, top, right, bottom; a short read returns
// false and leaves region untouched.
bool ReadRegion(base::ByteReader& in, QRect& region)
{
    std::int32_t l = 0, t = 0, r = 0, b = 0;
    if (!in.i32(l) || !in.i32(t) || !in.i32(r) || !in.i32(b))
        return false;
    const auto held = [](std::int32_t v) { return std::clamp(v, -kRegionLimit, kRegionLimit); };
    // Stored right and bottom lie one past the region, while QRect counts its last pixel as
    // inside, hence the -1. Stored 10 and 30 give left() 10, right() 29 and width 20. SaveToBuffer
    // adds the 1 back.
    region = QRect(QPoint(held(l), held(t)), QPoint(held(r) - 1, held(b) - 1));
    return true;
}

// A format-1 record: region, L, L bytes of UTF-16 with its NUL. L must be even and inside the block.
bool ReadItem1(base::ByteReader& in, TTrackerItem& item)
{
    std::uint16_t length = 0;
    // An odd length cannot be whole UTF-16 units and is treated as damage. Length 0 is valid and
    // gives an item without text.
    if (!ReadRegion(in, item.Region) || !in.u16(length) || length % 2 != 0)
        return false;
    QByteArrayView text;
    if (!in.bytes(length, text))
        return false;
    QString stored;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const char16_t u = qFromLittleEndian<char16_t>(text.data() + i);
        if (u == 0)
            break;
        stored.append(QChar(u));
    }
    // SetText splits the text or keeps it whole depending on UseExtentText, so the caller has to
    // set that flag before reading the record.
    item.SetText(stored);
    return true;
}

// A 37-byte record: region and 21 bytes of 8-bit text, at most 20 read.
bool ReadItem0(base::ByteReader& in, TTrackerItem& item)
{
    QByteArrayView text;
    if (!ReadRegion(in, item.Region) || !in.bytes(21, text))
        return false;
    QString stored;
    // The inner cast to uint8_t keeps bytes from 0x80 up from being sign-extended: byte 0xE9
    // becomes code unit 0x00E9, not 0xFFE9. The 21st byte is consumed but never looked at.
    for (qsizetype i = 0; i < 20 && text[i] != 0; ++i)
        stored.append(QChar(char16_t(std::uint8_t(text[i]))));
    item.SetText(stored);
    return true;
}

// A tile count of 0 marks a part holding one whole DIB, which is cut into tiles here; another
// count means the part already holds tiles. Blocks read by LoadOldData take the first way.
bool ReadPicture(QByteArrayView part, int tiles, base::TLargeImage& into)
{
    base::ByteReader in(part);
    if (tiles != 0)
        return into.LoadFromBuffer(in) > 0;
    base::TDibObject dib;
    if (!dib.LoadFromBuffer(in))
        return false;
    into.SplitFromDib(dib);
    return !into.IsEmpty();
}

// Draws the part `source` (picture pixels) of a tiled picture over `target` (device pixels).
// A mapping of one pixel to one pixel at whole-pixel positions copies the visible part of each
// tile: smoothing changes nothing there, and the smoothed draw transforms every whole tile.
void DrawTiles(QPainter& painter, const base::TLargeImage& image, const QRectF& source, const QRectF& target)
{
    const auto whole = [](double v) { return v == std::floor(v); };
    const bool oneToOne = source.size() == target.size() && whole(source.left()) && whole(source.top()) &&
                          whole(target.left()) && whole(target.top()) && whole(source.width()) &&
                          whole(source.height());
    if (!oneToOne) {
        image.Draw(painter, source, target, 1);
        return;
    }
    const QRect view = source.toRect();
    for (int i = 0; i < image.SubImageCount(); ++i) {
        const base::TLargeImageItem& tile = image.Item(i);
        // Tiles without an image are passed over, which leaves whatever was painted beneath them.
        if (tile.Image.isNull())
            continue;
        const QRect at(tile.Region.Left, tile.Region.Top, tile.Width(), tile.Height());
        const QRect shown = at.intersected(view);
        if (shown.isEmpty())
            continue;
        // The tile's visible part lands at its offset from the view, and the source rectangle is
        // moved into the tile's own pixels. With a view starting at x 500 and a tile covering 400
        // to 700, the copy starts at the target's left edge and reads the tile from its x 100.
        painter.drawImage(QPointF(target.left() + shown.left() - view.left(), target.top() + shown.top() - view.top()),
                          tile.Image, QRectF(shown.translated(-at.topLeft())));
    }
}

// Unlike ReadPicture, a part with tile count 0 is an encoded image file here, whose format Qt
// detects from the bytes.
bool ReadBackground(QByteArrayView part, int tiles, base::TLargeImage& into)
{
    if (tiles != 0) {
        base::ByteReader in(part);
        return into.LoadFromBuffer(in) > 0;
    }
    QImage image;
    if (!image.loadFromData(part))
        return false;
    into.SplitFromBitmap(image);
    return true;
}

// Lowers A to Z alone, so other letters still compare by case: "CAT" equals "cat", but "É" does
// not equal "é".
QString AsciiLower(QString s)
{
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

// The width of a text with its "~" markup on one line; the canvas font is left as it was.
float MarkupWidth(base::TDibCanvas& canvas, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const base::TCanvasFont font = canvas.Font();
    // The rectangle is passed in very wide so the text has room on one line; the measuring call
    // writes the extent back into it, and the width is read from there.
    QRectF r(0, 0, 100000, 1000);
    canvas.DrawFormatText(r, text, {base::dtoLeft, base::dtoCalculate});
    canvas.SetFont(font);
    return float(r.width());
}

} // namespace

// With UseExtentText off the text is taken as it stands. Otherwise "=" opens the list of accepted
// answers and "|" the flag. For "cat =kitten|2" the "=" is at 4 and the "|" at 11: Answers becomes
// "kitten\", Alignment 2 and Text "cat".
void TTrackerItem::SetText(const QString& text)
{
    LeadingText.clear();
    ExtentText.clear();
    if (!UseExtentText) {
        Text = text;
        return;
    }
    const qsizetype bar = text.indexOf(u'|');
    const qsizetype eq = text.indexOf(u'=');
    Alignment = 0;
    Editable = true;
    // The character right after the first "|" is the flag: "2" aligns to the right, a second "|"
    // makes the item not editable. A "|" that ends the text sets neither.
    if (bar >= 0 && bar + 1 < text.size()) {
        if (text[bar + 1] == u'2')
            Alignment = 2;
        else if (text[bar + 1] == u'|')
            Editable = false;
    }
    Answers.clear();
    if (eq >= 0) {
        // The answers stop at the "|" when it follows the "="; with no "|", or one standing before
        // the "=", they run to the end of the text.
        const qsizetype end = bar > eq ? bar : text.size();
        Answers = text.mid(eq + 1, end - eq - 1).trimmed() + u'\\';
    }
    // The main part stops one character short of the first separator: the blank authors
    // write before "=" and "|" ("cat =kitten|" is "cat").
    QString main = text;
    if (bar >= 0 || eq >= 0) {
        const qsizetype first = bar < 0 ? eq : eq < 0 ? bar : std::min(bar, eq);
        if (first > 0)
            main = text.left(first - 1);
        else if (bar >= 0 && eq >= 0)
            main.clear();
    }
    main = main.trimmed();
    const qsizetype d = main.indexOf(u'#');
    const qsizetype e = d < 0 ? -1 : main.indexOf(u'#', d + 1);
    // "#" separates the answer from the words around it. One mark gives answer and trailing words;
    // two give leading words, answer and trailing words. "a#cat#sat" has marks at 1 and 5, so
    // LeadingText is "a " with its added blank, Text "cat" and ExtentText "sat".
    if (d < 0) {
        Text = main;
    } else if (e < 0) {
        Text = main.left(d);
        ExtentText = main.mid(d + 1);
    } else {
        LeadingText = main.left(d) + u' ';
        Text = main.mid(d + 1, e - d - 1);
        ExtentText = main.mid(e + 1).trimmed();
    }
}

// Compares the typed answer with Text and with the entries of Answers, ignoring ASCII case.
// ShowText is set by a right answer and not cleared by a wrong one, so an item once solved keeps
// returning true until SetEditMode(true) hides the answers again.
bool TTrackerItem::Check(const QString& answer)
{
    // One pass over the text, as typed answers are normalised everywhere else.
    QString typed = answer.trimmed();
    // The result of a replacement is not scanned again: two blanks become one, but three become
    // two.
    typed.replace(QStringLiteral("  "), QStringLiteral(" "));
    typed = AsciiLower(typed);
    // Whole answers only: a piece of an accepted answer, or nothing at all, is not right.
    if (!typed.isEmpty()) {
        bool right = typed == AsciiLower(Text);
        // SetText ends the list with a backslash, so splitting leaves an empty last part; skipping
        // empty parts drops it.
        for (const QString& a : Answers.split(u'\\', Qt::SkipEmptyParts))
            right = right || AsciiLower(a.trimmed()) == typed;
        if (right)
            ShowText = true;
    }
    return ShowText;
}

// Sizes the answer box from the text rather than from Region, which gives just the corner to start
// from. The canvas must already carry the drawing font, as CalculateItems sees to. For a region
// from 100 to 200 and a text width of 60, the box spans 100 to 162, or 138 to 200 when Alignment
// is 2.
void TTrackerItem::CalculateDrawingRegion(base::TDibCanvas& canvas)
{
    const float w = canvas.TextWidth(Text + QStringLiteral("AA")) + MarkupWidth(canvas, LeadingText) +
                    MarkupWidth(canvas, ExtentText);
    const float h = canvas.TextHeight() + 4;
    const QRectF r(Region.left(), Region.top(), Region.width(), Region.height());
    DrawRegion = Alignment == 2 ? QRectF(QPointF(r.right() - w - 2, r.top()), QPointF(r.right(), r.top() + h))
                                : QRectF(QPointF(r.left(), r.top()), QPointF(r.left() + w + 2, r.top() + h));
}

// dx and dy are the scroll origin, taken off the content position. The outline shows while the
// answer is hidden; once ShowText is set the answer is written in its place. Items that are not
// editable draw nothing at all.
void TTrackerItem::Draw(base::TDibCanvas& canvas, float dx, float dy, base::TColor borderColor) const
{
    if (!Editable)
        return;
    QRectF box = DrawRegion.translated(-dx, -dy);
    if (!ShowText)
        canvas.Rectangle(box, borderColor, 1, 0.5f);
    if (!LeadingText.isEmpty()) {
        const float lead = MarkupWidth(canvas, LeadingText);
        QRectF r(box.left(), box.top(), lead + 1, box.height());
        canvas.DrawFormatText(r, LeadingText, {base::dtoLeft, base::dtoVCenter});
        // Moves the left edge past the leading words, so the answer and the trailing words below
        // are placed from the end of those words.
        box.setLeft(box.left() + lead);
    }
    float slot = 0;
    if (ShowText) {
        canvas.TextOut(float(box.left()) + 1, float(box.top()), Text);
        slot = canvas.TextWidth(Text + u' ');
    } else {
        // A hidden answer takes the same width, text plus "AA", that CalculateDrawingRegion and
        // GetEditingBounds count with. The three must change together, or the trailing words and
        // the edit box no longer line up with the gap.
        slot = canvas.TextWidth(Text + QStringLiteral("AA"));
    }
    if (!ExtentText.isEmpty()) {
        QRectF r(box.left() + slot, box.top(), MarkupWidth(canvas, ExtentText) + 1, box.height());
        canvas.DrawFormatText(r, ExtentText, {base::dtoLeft, base::dtoVCenter});
    }
}

// Gives the gap for the answer, past the leading words and one unit inside the outline. It relies
// on DrawRegion being up to date and on the canvas still holding the items' font.
QRectF TTrackerItem::GetEditingBounds(base::TDibCanvas& canvas, float dx, float dy) const
{
    const QRectF box = DrawRegion.translated(-dx, -dy);
    return QRectF(box.left() + MarkupWidth(canvas, LeadingText) + 1, box.top() + 1,
                  canvas.TextWidth(Text + QStringLiteral("AA")), box.height() - 2);
}

// Writes the format-1 record that ReadItem1 reads, with right and bottom stored one past the
// region.
void TTrackerItem::SaveToBuffer(QByteArray& out) const
{
    Put32(out, std::uint32_t(Region.left()));
    Put32(out, std::uint32_t(Region.top()));
    Put32(out, std::uint32_t(Region.right() + 1));
    Put32(out, std::uint32_t(Region.bottom() + 1));
    // The length is in bytes and counts the closing NUL: "cat" gives 3 * 2 + 2 = 8. An empty text
    // stores 0 and no NUL, making the shortest record 16 + 2 = 18 bytes, the figure LoadFromData
    // checks the item count against.
    Put16(out, std::uint16_t(Text.isEmpty() ? 0 : Text.size() * 2 + 2));
    if (Text.isEmpty())
        return;
    for (QChar c : Text)
        Put16(out, c.unicode());
    Put16(out, 0);
}

TTrackerModel::TTrackerModel(const QRectF& region) : TExerciseModel(region) { FEditable = false; }

// Puts the block together as header, background, picture, items. The parts are built first because
// the header carries their sizes. Without a picture the result is empty, which SaveToFile takes as
// nothing to save.
QByteArray TTrackerModel::GetDataBuffer(int quality) const
{
    if (!HasPicture())
        return {};
    QByteArray background, picture, items;
    if (!FBkImage.IsEmpty())
        FBkImage.SaveToBuffer(background, quality);
    FDib.SaveToBuffer(picture, quality);
    for (const auto& item : FList)
        item->SaveToBuffer(items);
    QByteArray b;
    Put32(b, kSignature);
    // The header fields take 27 bytes: four of 4, one of 1 and five of 2. kHeaderSize has to
    // match, since it enters this total and is the offset at which ReloadImagesFrom looks for the
    // images.
    Put32(b, std::uint32_t(kHeaderSize + background.size() + picture.size() + items.size()));
    // The picture size is written before the background size, although the background's bytes come
    // first in the block; LoadFromData depends on both orders.
    Put32(b, std::uint32_t(picture.size()));
    Put32(b, std::uint32_t(background.size()));
    b.append(char(FScrollOrient == TTrackerOrientation::dtoHorizontal ? 1 : 0));
    Put16(b, std::uint16_t(FList.size()));
    Put16(b, 1);
    Put16(b, std::uint16_t(background.isEmpty() ? 0 : FBkImage.SubImageCount()));
    Put16(b, std::uint16_t(FDib.SubImageCount()));
    // The scale is stored as a whole number, rounded to the nearest: 2.4 is saved as 2.
    Put16(b, std::uint16_t(std::lround(FDibScale)));
    return b + background + picture + items;
}

// Image sizes are asked for at quality 100, the quality SaveToFile writes with; a block made at
// another quality can differ in length.
qint64 TTrackerModel::DataSize() const
{
    if (!HasPicture())
        return 0;
    qint64 size = kHeaderSize + FDib.GetImageSize(100) + (FBkImage.IsEmpty() ? 0 : FBkImage.GetImageSize(100));
    for (const auto& item : FList)
        size += item->DataSize();
    return size;
}

bool TTrackerModel::SetDataBuffer(QByteArrayView buffer) { return LoadBlock(buffer, false); }

bool TTrackerModel::LoadFromStream(QByteArrayView buffer) { return LoadBlock(buffer, true); }

// SetDataBuffer comes here with fromStream false: the signature chooses between the old and the
// current layout, and sound ids are read from the texts. LoadFromStream accepts the current layout
// alone, does not look at the signature and reads no sound ids.
bool TTrackerModel::LoadBlock(QByteArrayView buffer, bool fromStream)
{
    DoStopSwiping();
    // A load leaves edit mode without its events: the old answer edit belongs to old items.
    FEditMode = false;
    CurrentEditItem = nullptr;
    // Emptying comes before parsing, so after a refused block the former content is gone too.
    Clear();
    bool ok = false;
    if (fromStream) {
        ok = LoadFromData(buffer, false);
    } else if (buffer.size() >= 4) {
        const std::uint32_t signature = qFromLittleEndian<std::uint32_t>(buffer.data());
        if (signature == kOldSignature)
            ok = LoadOldData(buffer);
        else if (signature == kSignature)
            ok = LoadFromData(buffer, true);
    }
    if (!ok) {
        // Whatever a damaged block put in goes again: the model is empty, not half-loaded.
        FList.clear();
        FDib.Clear();
        FBkImage.Clear();
        FDibScale = 1;
    }
    if (!fromStream)
        ReadSoundIDs();
    Loaded();
    return ok;
}

// The digits before the first colon are the sound id: "12:300-900" gives 12. A text without a
// colon leaves SoundID as it was. BuildSentences later replaces that prefix by "0:", so the id has
// to be taken at load time.
void TTrackerModel::ReadSoundIDs()
{
    for (const auto& item : FList) {
        const qsizetype colon = item->Text.indexOf(u':');
        if (colon >= 0)
            item->SoundID = item->Text.left(colon).toInt(); // 0 when it is no number
    }
}

// Runs after failed loads as well, since the old items are gone either way and pointers to them
// must not survive.
void TTrackerModel::Loaded()
{
    FCurrentSel = nullptr;
    MouseDownItem = nullptr;
    FOrg = 0;
    FOrigin = QPointF();
    // Has to come before UpdateScrollbar, whose range is computed from the content size set here.
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

// Reads the header in the order GetDataBuffer writes it, then the parts. It may return false with
// images or items already stored; LoadBlock clears those.
bool TTrackerModel::LoadFromData(QByteArrayView buffer, bool checkSignature)
{
    base::ByteReader in(buffer);
    std::uint32_t signature = 0, total = 0, pictureSize = 0, backgroundSize = 0;
    std::uint8_t orientation = 0;
    std::uint16_t count = 0, format = 0, bkTiles = 0, tiles = 0, scale = 0;
    if (!in.u32(signature) || !in.u32(total) || !in.u32(pictureSize) || !in.u32(backgroundSize) ||
        !in.u8(orientation) || !in.u16(count) || !in.u16(format) || !in.u16(bkTiles) || !in.u16(tiles) ||
        !in.u16(scale))
        return false;
    // The stated total may be less than the buffer but not more, so bytes after the block are
    // tolerated and a truncated block is refused.
    if ((checkSignature && signature != kSignature) || total > std::uint64_t(buffer.size()) || format > 1)
        return false;
    FScrollOrient = orientation == 1 ? TTrackerOrientation::dtoHorizontal : TTrackerOrientation::dtoVertical;
    // The sizes and tile counts are kept so that ReloadImagesFrom can find the images in the same
    // block later without parsing its header again.
    FHeaderSize = kHeaderSize;
    FBkImageSize = backgroundSize;
    FDibImageSize = pictureSize;
    FBkImageCount = bkTiles;
    FDibImageCount = tiles;
    QByteArrayView part;
    if (backgroundSize != 0 && (!in.bytes(backgroundSize, part) || !ReadBackground(part, bkTiles, FBkImage)))
        return false;
    if (!in.bytes(pictureSize, part) || !ReadPicture(part, tiles, FDib))
        return false;
    // Stored scales of 0 and 1 both mean one picture pixel per unit, so later divisions by
    // FDibScale stay defined.
    FDibScale = scale > 1 ? float(scale) : 1.0f;
    // A lying count cannot make more items than the rest of the block holds records.
    if (std::uint64_t(count) * (format == 1 ? 18 : TTrackerItem::kOldRecordSize) > in.remaining())
        return false;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TTrackerItem>();
        // Set before the record is read, because the reader hands the text to SetText, which
        // splits it by this flag.
        item->UseExtentText = UseExtentText;
        if (!(format == 1 ? ReadItem1(in, *item) : ReadItem0(in, *item)))
            return false;
        FList.push_back(std::move(item));
    }
    ApplyBitmapScale();
    return true;
}

// Record numbers start at 1, and the table is left standing on the requested record. A bad table,
// record or memo returns before the model is touched; a memo that is read but does not parse
// leaves the model empty.
bool TTrackerModel::LoadFromODFMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record)
{
    if (!table || table->odfState != 0 || record < 1 || record > table->Reccount())
        return false;
    table->Go(record);
    const std::optional<QByteArray> data = table->ReadFromMemo(fieldName);
    if (!data || data->isEmpty())
        return false;
    return SetDataBuffer(*data);
}

bool TTrackerModel::LoadFromODAMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record)
{
    // Archives only; the memo's own size bounds the read, so a short memo is damage, not a
    // licence to read the blocks after it.
    if (!table || table->odfState != 0 || !table->Archived() || record < 1 || record > table->Reccount())
        return false;
    table->Go(record);
    if (!table->fm(fieldName).holdsMemo())
        return false;
    const std::optional<QByteArray> data = table->ReadFromMemo(fieldName);
    if (!data || data->isEmpty())
        return false;
    // Goes through LoadFromStream, so unlike LoadFromODFMemo the signature is not compared and the
    // items get no sound ids from their texts.
    return LoadFromStream(*data);
}

bool TTrackerModel::LoadFromResource(const base::TQRTResourceFile& pack, int index)
{
    const QByteArray data = pack.GetResourceData(index);
    if (data.isEmpty())
        return false;
    return SetDataBuffer(data);
}

namespace {
// Turns backslashes into the platform's separator so that stored Windows-style paths open
// elsewhere; on Windows the name stays as it is.
QString NativeName(QString name)
{
    name.replace(u'\\', QDir::separator());
    return name;
}
// A block larger than this is no tracker block: the file is refused before it is read whole.
constexpr qint64 kMaxBlockFile = qint64(512) << 20;
} // namespace

bool TTrackerModel::SaveToFile(const QString& fileName) const
{
    const QByteArray block = GetDataBuffer(100);
    if (block.isEmpty())
        return false;
    // QSaveFile collects the bytes in a temporary file and replaces the target on commit, so a
    // short write or a failed commit leaves the earlier file in place.
    QSaveFile out(NativeName(fileName));
    if (!out.open(base::kSaveFileMode))
        return false;
    if (out.write(block) != block.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool TTrackerModel::LoadFromFile(const QString& fileName)
{
    QFile in(NativeName(fileName));
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxBlockFile)
        return false;
    const QByteArray data = in.readAll();
    // A file that could not be read in full is refused here, before SetDataBuffer would empty the
    // model.
    if (data.size() != in.size())
        return false;
    return SetDataBuffer(data);
}

// The old layout has a 14-byte header, of which just the item count at offset 12 is used, then one
// whole DIB and 37-byte records. It knows no background and no scale.
bool TTrackerModel::LoadOldData(QByteArrayView buffer)
{
    base::ByteReader in(buffer);
    std::uint16_t count = 0;
    if (!in.skip(12) || !in.u16(count))
        return false;
    base::TDibObject dib;
    // The old header gives no picture size, so it is measured as the bytes the DIB reader
    // consumes: 9000 left before and 4000 after make 5000.
    const std::size_t before = in.remaining();
    if (!dib.LoadFromBuffer(in))
        return false;
    FHeaderSize = 14;
    FBkImageSize = 0;
    FBkImageCount = 0;
    FDibImageCount = 0;
    FDibImageSize = std::uint32_t(before - in.remaining());
    FDib.SplitFromDib(dib);
    FDibScale = 1;
    if (std::uint64_t(count) * TTrackerItem::kOldRecordSize > in.remaining())
        return false;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TTrackerItem>();
        if (!ReadItem0(in, *item))
            return false;
        FList.push_back(std::move(item));
    }
    ApplyBitmapScale();
    return !FDib.IsEmpty();
}

// Brings the canvas to the picture's own scale, so picture pixels can map one to one onto canvas
// pixels in DrawControl. The context is prepared anew just when the factor changes.
void TTrackerModel::ApplyBitmapScale()
{
    if (FDibScale != DibCanvas().ScaleFactor()) {
        DibCanvas().SetScaleFactor(FDibScale);
        PrepareContext();
    }
}

// A null image is ignored and the present picture stays. Items are kept, but the view goes back to
// the start.
void TTrackerModel::SetImage(const QImage& image)
{
    if (image.isNull())
        return;
    const int across = FScrollOrient == TTrackerOrientation::dtoHorizontal ? image.height() : image.width();
    // The tile size is at least the picture's extent across the scroll direction, so cuts fall
    // along the scroll axis alone. A vertically scrolled picture 1500 wide gets tiles of at least
    // 1500.
    FDib = base::TLargeImage(std::max(kTile, across));
    FDib.SplitFromBitmap(image);
    FOrg = 0;
    FOrigin = QPointF();
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

bool TTrackerModel::LoadImageFromFile(const QString& fileName)
{
    base::TDibObject dib;
    const bool read = base::IsDexFileName(fileName) ? dib.LoadFromDEXFile(fileName) : dib.LoadFromFile(fileName);
    if (!read || dib.IsEmpty())
        return false;
    SetImage(dib.Image());
    return true;
}

void TTrackerModel::LoadImageSequence(const QStringList& files)
{
    FDib.LoadBitmapFromSequence(files, FScrollOrient != TTrackerOrientation::dtoHorizontal);
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

bool TTrackerModel::LoadBackgroundFromFile(const QString& fileName)
{
    QImage image;
    if (!image.load(fileName))
        return false;
    // Built aside and moved in at the end, so a file that cannot be read leaves the current
    // background alone.
    base::TLargeImage background(kTile);
    background.SplitFromBitmap(image);
    FBkImage = std::move(background);
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
    return true;
}

void TTrackerModel::DeleteBackgroundImage()
{
    FBkImage.Clear();
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

// Frees the images but keeps items, content size and scroll position, so ReloadImagesFrom can
// bring the picture back where the user left it.
void TTrackerModel::ReleaseImages()
{
    FDib.Clear();
    FBkImage.Clear();
    DoRefresh();
}

// Expects the block the model was last loaded from; what is checked is that it is long enough and
// that its images parse. Both images are read into locals first, so a failure changes nothing.
bool TTrackerModel::ReloadImagesFrom(QByteArrayView block)
{
    // Only the parts the last header named, inside the given bytes.
    if (FHeaderSize == 0 || std::uint64_t(FHeaderSize) + FBkImageSize + FDibImageSize > std::uint64_t(block.size()))
        return false;
    base::TLargeImage background(kTile), picture(kTile);
    // The background follows the header and the picture follows the background. For an old block
    // with a 14-byte header, no background and a 5000-byte picture, the picture is bytes 14 up to
    // 5014.
    const QByteArrayView bk = block.sliced(FHeaderSize, FBkImageSize);
    const QByteArrayView pic = block.sliced(FHeaderSize + qsizetype(FBkImageSize), FDibImageSize);
    if (FBkImageSize != 0 && !ReadBackground(bk, FBkImageCount, background))
        return false;
    if (!ReadPicture(pic, FDibImageCount, picture))
        return false;
    FBkImage = std::move(background);
    FDib = std::move(picture);
    UpdateImageSize();
    DoRefresh();
    return true;
}

void TTrackerModel::Clear()
{
    FDib.Clear();
    FBkImage.Clear();
    FScrollOrient = TTrackerOrientation::dtoVertical;
    FList.clear();
    // These three point at items owned by FList and would dangle once the list is emptied.
    FCurrentSel = nullptr;
    MouseDownItem = nullptr;
    CurrentEditItem = nullptr;
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

void TTrackerModel::SetBitmapScale(float value)
{
    // Picture pixels per unit: below 1 would divide by zero or turn the content size negative.
    value = std::max(1.0f, value);
    if (value == FDibScale)
        return;
    FDibScale = value;
    FOrg = 0;
    FOrigin = QPointF();
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

void TTrackerModel::SetScrollOrient(TTrackerOrientation value)
{
    FScrollOrient = value;
    UpdateControl();
}

// Content size is in view units, not picture pixels: a picture 1601 pixels wide at scale 2 counts
// as 801. The background is not scaled, and the larger of the two decides. Without a picture the
// size is 0 even if a background is set.
void TTrackerModel::UpdateImageSize()
{
    if (FDib.IsEmpty()) {
        FImgWidth = FImgHeight = 0;
        return;
    }
    FImgWidth = std::max(FBkImage.Width(), int(std::lround(float(FDib.Width()) / FDibScale)));
    FImgHeight = std::max(FBkImage.Height(), int(std::lround(float(FDib.Height()) / FDibScale)));
}

// The list owns the item. The returned pointer stays valid while other items are added or moved,
// as the list holds pointers rather than the items themselves.
TTrackerItem* TTrackerModel::AddItem(const QRect& rect, const QString& text)
{
    auto item = std::make_unique<TTrackerItem>();
    item->Region = rect;
    item->UseExtentText = UseExtentText;
    item->SetText(text);
    FList.push_back(std::move(item));
    return FList.back().get();
}

TTrackerItem* TTrackerModel::GetItem(int index)
{
    return index >= 0 && index < ItemCount() ? FList[std::size_t(index)].get() : nullptr;
}

// Takes a point in content units, with the scroll origin already added. In edit mode the answer
// boxes are tested, so CalculateItems must have run; otherwise the stored regions. Right and
// bottom edges are outside in both cases, and the first match in list order wins.
TTrackerItem* TTrackerModel::FindItemAt(float x, float y)
{
    for (const auto& item : FList) {
        if (FEditMode) {
            const QRectF& r = item->DrawRegion;
            if (r.left() <= x && x < r.right() && r.top() <= y && y < r.bottom())
                return item.get();
            continue;
        }
        const QRect& r = item->Region;
        if (r.left() <= x && x < r.right() + 1 && r.top() <= y && y < r.bottom() + 1)
            return item.get();
    }
    return nullptr;
}

TTrackerItem* TTrackerModel::FindItemName(const QString& text)
{
    const QString key = AsciiLower(text);
    for (const auto& item : FList)
        if (AsciiLower(item->Text) == key)
            return item.get();
    return nullptr;
}

void TTrackerModel::EnableItem(const QString& text, bool enabled)
{
    if (TTrackerItem* item = FindItemName(text))
        item->Enabled = enabled;
}

// The front is the end of the list, because DrawItems paints in list order and the last item
// covers the others. An index out of range does nothing.
void TTrackerModel::MoveItemToFront(int index)
{
    if (index >= 0 && index < ItemCount()) {
        auto item = std::move(FList[std::size_t(index)]);
        FList.erase(FList.begin() + index);
        FList.push_back(std::move(item));
        DoRefresh();
    }
}

void TTrackerModel::MoveItemToBack(int index)
{
    if (index >= 0 && index < ItemCount()) {
        auto item = std::move(FList[std::size_t(index)]);
        FList.erase(FList.begin() + index);
        FList.insert(FList.begin(), std::move(item));
        DoRefresh();
    }
}

int TTrackerModel::EditableCount() const
{
    return int(std::count_if(FList.begin(), FList.end(), [](const auto& item) { return item->Editable; }));
}

// Measures with the font that DrawItems sets, so boxes and drawn text agree. After a change of
// font or texts it has to run again, or clicks are tested against old boxes.
void TTrackerModel::CalculateItems()
{
    DibCanvas().SetFont(Font());
    for (const auto& item : FList)
        item->CalculateDrawingRegion(DibCanvas());
}

// Entering hides the answers again and measures the boxes before OnCreateEdit is raised, so a
// handler finds them ready. Loads bypass this method and drop the flag directly, without events.
void TTrackerModel::SetEditMode(bool value)
{
    if (value == FEditMode)
        return;
    FEditMode = value;
    CurrentEditItem = nullptr;
    if (value) {
        for (const auto& item : FList)
            item->ShowText = false;
        CalculateItems();
        if (OnCreateEdit)
            OnCreateEdit(this);
    } else if (OnDestroyEdit) {
        OnDestroyEdit(this);
    }
    DoRefresh();
}

// Collects the time ranges from texts such as "12:300-900" and returns them sorted, without
// duplicates. It also rewrites those item texts, here to "0:0000300-0000900", so that an item's
// text equals the Content of its sentence. A second call parses the rewritten texts to the same
// ranges.
std::unique_ptr<controls::TSentenceList> TTrackerModel::BuildSentences()
{
    struct Range {
        QString text;
        std::uint32_t start, end;
    };
    std::vector<Range> ranges;
    for (const auto& item : FList) {
        const qsizetype colon = item->Text.indexOf(u':');
        if (colon < 0)
            continue;
        const QString times = item->Text.mid(colon + 1);
        const qsizetype dash = times.indexOf(u'-');
        if (dash < 0)
            continue;
        bool okStart = false, okEnd = false;
        const uint start = times.left(dash).toUInt(&okStart, 10);
        const uint end = times.mid(dash + 1).toUInt(&okEnd, 10);
        // A range that does not parse makes no sentence and leaves its item as it was.
        if (!okStart || !okEnd)
            continue;
        // Padding to seven digits makes the text order below match the order in time for values up
        // to 9,999,999; longer numbers would sort by their first digits.
        const QString text = QStringLiteral("%1-%2").arg(start, 7, 10, QChar(u'0')).arg(end, 7, 10, QChar(u'0'));
        item->Text = QStringLiteral("0:") + text;
        ranges.push_back({text, start, end});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.text < b.text; });
    auto list = std::make_unique<controls::TSentenceList>();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // Sorting has put equal ranges side by side, so comparing with the one before is enough to
        // drop repeats.
        if (i > 0 && ranges[i].text == ranges[i - 1].text)
            continue;
        controls::TWaveSentence sentence;
        sentence.WaveStart = ranges[i].start;
        sentence.WaveEnd = ranges[i].end;
        sentence.Content = QStringLiteral("0:") + ranges[i].text;
        list->Add(sentence);
    }
    // Drops wider ranges that enclose another: of 100-900 and 200-500 the second stays, so looking
    // up time 300 finds the narrower sentence.
    list->Optimize();
    return list;
}

void TTrackerModel::MoveItemUp(int index)
{
    if (index > 0 && index < ItemCount()) {
        std::swap(FList[std::size_t(index)], FList[std::size_t(index - 1)]);
        DoRefresh();
    }
}

void TTrackerModel::MoveItemDown(int index)
{
    if (index >= 0 && index < ItemCount() - 1) {
        std::swap(FList[std::size_t(index)], FList[std::size_t(index + 1)]);
        DoRefresh();
    }
}

// The farthest scroll position along the axis: content of 1000 in a view of 600 gives 400. It is
// negative when the content is shorter than the view, and callers rely on that sign.
int TTrackerModel::MaxOrigin() const
{
    return FScrollOrient == TTrackerOrientation::dtoHorizontal ? FImgWidth - int(std::lround(Width()))
                                                               : FImgHeight - int(std::lround(Height()));
}

QPoint TTrackerModel::LocalOrigin() const
{
    return FScrollOrient == TTrackerOrientation::dtoHorizontal ? QPoint(FOrg, 0) : QPoint(0, FOrg);
}

void TTrackerModel::SetOrigin(QPointF value)
{
    const int max = MaxOrigin();
    // Content shorter than the view cannot be scrolled, so the request is dropped rather than
    // clamped; clamping to a maximum below 0 would be undefined.
    if (max < 0)
        return;
    const double along = FScrollOrient == TTrackerOrientation::dtoHorizontal ? value.x() : value.y();
    const int org = std::clamp(int(std::lround(along)), 0, max);
    // Also met when a swipe pushes on past either end: clamping gives the same position again, and
    // the swipe is stopped instead of running on with no effect.
    if (org == FOrg) {
        DoStopSwiping();
        return;
    }
    FOrg = org;
    FOrigin = QPointF(LocalOrigin());
    Validating = false;
    DoOriginChanged();
    DoRefresh();
}

void TTrackerModel::ChangeOrigin(int delta)
{
    const QPoint o = LocalOrigin();
    SetOrigin(FScrollOrient == TTrackerOrientation::dtoHorizontal ? QPointF(o.x() + delta, 0)
                                                                  : QPointF(0, o.y() + delta));
}

// Moves as little as needed to show rect. A start before the view becomes the new origin; an end
// beyond it is brought in with 8 units to spare. With origin 0, a view of 300 and a rect ending at
// 400, the origin becomes 400 - 300 + 8 = 108, which SetOrigin then limits to the range.
void TTrackerModel::ScrollInView(const QRect& rect)
{
    const bool horizontal = FScrollOrient == TTrackerOrientation::dtoHorizontal;
    const int start = horizontal ? rect.left() : rect.top();
    const int end = horizontal ? rect.right() + 1 : rect.bottom() + 1;
    const int view = int(std::lround(horizontal ? Width() : Height()));
    int org = FOrg;
    if (start < org)
        org = start;
    else if (end - org > view)
        org = end - view + 8;
    SetOrigin(horizontal ? QPointF(org, 0) : QPointF(0, org));
}

// Without a handler nothing happens here, not even the correction of the origin. With one, an
// origin beyond a shrunken range is pulled back first, and a negative range is reported as 0 with
// the last argument false.
void TTrackerModel::UpdateScrollbar()
{
    if (!OnScrollbarUpdate)
        return;
    const int range = MaxOrigin();
    const int pos = std::min(FOrg, range);
    SetOrigin(FScrollOrient == TTrackerOrientation::dtoHorizontal ? QPointF(pos, 0) : QPointF(0, pos));
    OnScrollbarUpdate(this, std::max(0, range), std::max(0, pos), range > 0);
}

void TTrackerModel::UpdateControl()
{
    FOrg = 0;
    FOrigin = QPointF();
    UpdateImageSize();
    UpdateScrollbar();
    DoRefresh();
}

void TTrackerModel::SetSelItem(TTrackerItem* item)
{
    if (item == FCurrentSel)
        return;
    FCurrentSel = item;
    DoRefresh();
}

// Scrolls to the union of all items with this text and selects the last of them; DrawHotRegion
// then marks the items whose text equals the selected one's. If none matches, the view stays and
// the selection is cleared.
void TTrackerModel::SetSelText(const QString& text)
{
    TTrackerItem* last = nullptr;
    QRect all;
    for (const auto& item : FList) {
        if (item->Text.compare(text, Qt::CaseInsensitive) == 0) {
            all = all.isNull() ? item->Region : all.united(item->Region);
            last = item.get();
        }
    }
    if (last)
        ScrollInView(all);
    SetSelItem(last);
}

void TTrackerModel::DrawHotRegion(base::TDibCanvas& canvas) const
{
    base::TCanvas* c = canvas.Canvas();
    if (!ShowHotRegion || !FCurrentSel || !c)
        return;
    const QPoint d = LocalOrigin();
    const float k = canvas.ScaleFactor();
    // Half the line width is taken off each side, so an outline centred on the path stays within
    // the rectangle.
    const float inset = k * HotLineWidth / 2;
    // The view with a margin of a whole line width: an outline drawn along an edge of a region
    // left out lies beyond it.
    const float margin = k * HotLineWidth + 2;
    const QRectF visible = QRectF(0, 0, Width() * k, Height() * k).adjusted(-margin, -margin, margin, margin);
    base::TClipperPath path;
    for (const auto& item : FList) {
        if (item->Text != FCurrentSel->Text)
            continue;
        const QRect& r = item->Region;
        // Normalised first, and dropped when the inset leaves no area: an inverted rectangle
        // would cancel its neighbour's winding and punch a hole into the united shape.
        QRectF rect = QRectF(QPointF(r.left() - d.x(), r.top() - d.y()),
                             QPointF(r.right() + 1 - d.x() + 1, r.bottom() + 1 - d.y() + 1))
                          .normalized();
        rect = QRectF(rect.left() * k, rect.top() * k, rect.width() * k, rect.height() * k)
                   .adjusted(inset, inset, -inset, -inset);
        // A region wholly outside the view adds nothing to what shows of the united shape
        // (the outline is stroked inside the rectangles' bounds).
        if (rect.width() > 0 && rect.height() > 0 && rect.intersects(visible))
            path.AddRectangle(rect);
    }
    const base::TAlphaColor color = base::ColorToAlpha(HotColor);
    // A union merges overlapping or touching regions with the same text, so they get one outline
    // and one even tint instead of inner lines and darker overlaps.
    if (HotType == TTrackerRegionType::hrFrame) {
        base::TStrokeBrush stroke = c->Stroke;
        stroke.Color = color;
        stroke.Thickness = HotLineWidth * k;
        path.DrawPath(*c, base::TClipperPath::TPathClipType::pctUnion, &stroke, 1);
    } else {
        const base::TFillBrush fill{color};
        path.FillPath(*c, base::TClipperPath::TPathClipType::pctUnion, &fill,
                      HotType == TTrackerRegionType::hrBar ? 0.5f : 0.3f);
    }
}

// Paints back to front. A bar highlight goes under the picture and shows where the picture lets it
// through; the other kinds go on top. Edit mode stops after the answer boxes, so neither picture
// nor highlight is painted then.
void TTrackerModel::DrawControl(base::TDibCanvas& canvas)
{
    base::TCanvas* c = canvas.Canvas();
    if (!c)
        return;
    DoFillBackground(*c, 1);
    if (!HasPicture())
        return;
    QPainter* painter = c->Painter();
    const float k = canvas.ScaleFactor();
    const QPoint d = LocalOrigin();
    const QRectF view(d.x(), d.y(), Width(), Height());
    if (painter && !FBkImage.IsEmpty())
        DrawTiles(*painter, FBkImage, view, QRectF(0, 0, Width() * k, Height() * k));
    if (FEditMode) {
        // The answer boxes over the background are the whole view while answering.
        DrawItems(canvas);
        DoDrawFrame(*c, 1);
        return;
    }
    if (HotType == TTrackerRegionType::hrBar)
        DrawHotRegion(canvas);
    if (painter) {
        // The view is in units and the picture in pixels, hence the factor. Origin 100, view 300
        // and scale 2 read pixels 200 to 800; on a canvas of scale 2 the target is 600 wide as
        // well, and DrawTiles can copy without smoothing.
        const QRectF source(view.left() * FDibScale, view.top() * FDibScale, view.width() * FDibScale,
                            view.height() * FDibScale);
        DrawTiles(*painter, FDib, source, QRectF(0, 0, Width() * k, Height() * k));
    }
    if (HotType != TTrackerRegionType::hrBar)
        DrawHotRegion(canvas);
    if (OnDrawContent)
        OnDrawContent(this);
    DoDrawFrame(*c, 1);
}

void TTrackerModel::DrawItems(base::TDibCanvas& canvas)
{
    const QPoint d = LocalOrigin();
    canvas.SetFont(Font());
    canvas.SetTextColor(TextColor);
    for (const auto& item : FList)
        item->Draw(canvas, float(d.x()), float(d.y()), EditBorderColor);
}

// ---- control ----

TTrackerControl::TTrackerControl(ui::TComponent* owner) : TExerciseControl(owner)
{
    SetSize(400, 300);
    // Comes before the handlers are set, since they are stored in the model.
    SetupModel();
    Tracker().OnCreateEdit = [this](TTrackerModel*) { CreateEditBox(); };
    Tracker().OnDestroyEdit = [this](TTrackerModel*) { DestroyEditBox(); };
}

void TTrackerControl::CreateEditBox()
{
    if (FEditBox)
        return;
    FEditBox = new controls::TDibEdit(this);
    FEditBox->SetParent(this);
    FEditBox->SetFill(Qt::white);
    FEditBox->SetStroke(Qt::transparent);
    FEditBox->SetText(QString());
    FEditBox->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) { EditBoxKeyDown(key); };
    // Kept hidden until a click on an unanswered item calls ShowEditBox.
    FEditBox->SetVisible(false);
}

void TTrackerControl::DestroyEditBox()
{
    if (!FEditBox)
        return;
    controls::TDibEdit* box = FEditBox;
    // Cleared before the box is freed, so code that runs during Free finds no box instead of one
    // half destroyed.
    FEditBox = nullptr;
    box->Free();
}

// Places the shared box over the item's gap and empties it for a fresh answer. The caller sets
// CurrentEditItem, without which EditBoxKeyDown ignores Return.
void TTrackerControl::ShowEditBox(TTrackerItem& item)
{
    if (!FEditBox)
        CreateEditBox();
    const QPoint d = Tracker().LocalOrigin();
    const QRectF r = item.GetEditingBounds(Tracker().DibCanvas(), float(d.x()), float(d.y()));
    // The box follows the view scale, so it covers the slot it is typed into.
    FEditBox->SetBounds(float(r.left()) * FViewScale, float(r.top()) * FViewScale, float(r.width()) * FViewScale,
                        float(r.height()) * FViewScale);
    FEditBox->SetVisible(true);
    FEditBox->SetText(QString());
    FEditBox->SetFocus();
}

void TTrackerControl::EditBoxKeyDown(std::uint16_t& key)
{
    TTrackerModel& m = Tracker();
    if (key != ui::vkReturn || !m.CurrentEditItem || !FEditBox)
        return;
    TTrackerItem* item = m.CurrentEditItem;
    // A wrong answer keeps the edit open with its text.
    if (!item->Check(FEditBox->Text().trimmed()))
        return;
    // By now Check has set ShowText, so the refresh paints the answer where the box was.
    // OnEditDone receives the item's Text, not what was typed, which may have been another
    // accepted answer.
    FEditBox->SetVisible(false);
    m.CurrentEditItem = nullptr;
    RefreshContent();
    if (OnEditDone)
        OnEditDone(this, item->Text);
}

// Builds a new list at each call and frees the former one, so a pointer from an earlier call must
// not be kept. Although const, it also rewrites item texts through BuildSentences.
const controls::TSentenceList* TTrackerControl::GetSentences() const
{
    FSentences = Tracker().BuildSentences();
    return FSentences.get();
}

bool TTrackerControl::LoadFromFile(const QString& fileName)
{
    const bool ok = Tracker().LoadFromFile(fileName);
    // Done after a failed load too, because a damaged block empties the model, and view scale and
    // scroll axis have to follow that.
    UpdateModelRegion();
    AfterLoad();
    return ok;
}

bool TTrackerControl::LoadFromODFMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record)
{
    const bool ok = Tracker().LoadFromODFMemo(table, fieldName, record);
    UpdateModelRegion();
    AfterLoad();
    return ok;
}

bool TTrackerControl::LoadFromODAMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record)
{
    const bool ok = Tracker().LoadFromODAMemo(table, fieldName, record);
    UpdateModelRegion();
    AfterLoad();
    return ok;
}

bool TTrackerControl::LoadFromResource(const base::TQRTResourceFile& pack, int index)
{
    const bool ok = Tracker().LoadFromResource(pack, index);
    if (ok)
        AfterLoad();
    UpdateModelRegion();
    RefreshContent();
    return ok;
}

std::unique_ptr<controls::TExerciseModel> TTrackerControl::CreateModel()
{
    return std::make_unique<TTrackerModel>(LocalRect());
}

bool TTrackerControl::SetDataBuffer(QByteArrayView buffer)
{
    const bool ok = Tracker().SetDataBuffer(buffer);
    AfterLoad();
    UpdateModelRegion();
    return ok;
}

void TTrackerControl::AfterLoad()
{
    // A load leaves edit mode without its events: the answer edit of the old items goes here.
    if (!Tracker().EditMode())
        DestroyEditBox();
    UpdateScrollbarOrientation();
}

void TTrackerControl::UpdateScrollbarOrientation()
{
    SetScrollAxis(Tracker().ScrollOrient() != TTrackerOrientation::dtoHorizontal);
}

// The value is passed on the x axis; SetOrigin reads the coordinate of the current scroll
// direction and ignores the other.
void TTrackerControl::HScrollChanged(int, int value) { Tracker().SetOrigin(QPointF(value, 0)); }

void TTrackerControl::VScrollChanged(int, int value) { Tracker().SetOrigin(QPointF(0, value)); }

void TTrackerControl::OriginChanged()
{
    // Following the model is no move of the user's.
    const bool muted = FDisableScrollbarEvent;
    FDisableScrollbarEvent = true;
    const QPoint o = Tracker().LocalOrigin();
    Scrollbar()->SetValue(float(Tracker().ScrollOrient() == TTrackerOrientation::dtoHorizontal ? o.x() : o.y()));
    // Restores the earlier value rather than false, so a caller that had already muted the events
    // stays muted.
    FDisableScrollbarEvent = muted;
}

// Fits the content's extent across the scroll direction to the control and sizes the model in
// content units. A control of 600 by 400 showing vertically scrolled content 800 wide gets scale
// 0.75 and a model of 800 by about 533. Without EnableStretch small content is not enlarged.
void TTrackerControl::UpdateModelRegion()
{
    TTrackerModel* m = Model() ? &Tracker() : nullptr;
    if (!m)
        return;
    FViewScale = 1;
    if (AutoScale) {
        const bool horizontal = m->ScrollOrient() == TTrackerOrientation::dtoHorizontal;
        const int extent = horizontal ? m->DataHeight() : m->DataWidth();
        // Without a picture there is nothing to fit: scale 1 rather than a division by zero.
        if (extent > 0)
            FViewScale = (horizontal ? Height() : Width()) / float(extent);
        if (!EnableStretch)
            FViewScale = std::min(FViewScale, 1.0f);
        // Written as a negation so that it catches NaN as well as zero and negative scales; the
        // divisions below and in ContentPoint need a positive value.
        if (!(FViewScale > 0))
            FViewScale = 1;
    }
    m->SetVisible(AbsoluteVisible());
    m->Resize(QRectF(0, 0, Width() / FViewScale, Height() / FViewScale));
}

void TTrackerControl::Paint(QPainter& canvas)
{
    const QImage* image = Model() ? Model()->DibCanvas().Bitmap() : nullptr;
    if (!image || image->isNull())
        return;
    const QPoint bounce = BouncingPos();
    canvas.drawImage(QRectF(bounce.x(), bounce.y(), std::round(Width()), std::round(Height())), *image);
}

// Undoes the view scale first and then adds the scroll origin, which is in content units. At scale
// 1.5 and horizontal origin 40, x 150 becomes 100 + 40 = 140.
QPointF TTrackerControl::ContentPoint(float x, float y) const
{
    return QPointF(x / FViewScale, y / FViewScale) + QPointF(Tracker().LocalOrigin());
}

void TTrackerControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TExerciseControl::MouseDown(button, shift, x, y);
    TTrackerModel& m = Tracker();
    // Remembered so that MouseMove can tell a pan from a click by how far the content has moved
    // since the press.
    FOrgBeforePanning = m.Origin();
    if (m.EditMode() && FEditBox)
        FEditBox->SetVisible(false);
    if (!m.HasPicture())
        return;
    const QPointF p = ContentPoint(x, y);
    TTrackerItem* item = m.EnableTracking && m.ItemCount() > 0 ? m.FindItemAt(float(p.x()), float(p.y())) : nullptr;
    m.MouseDownItem = item;
    if (m.EnableTracking)
        m.SetSelItem(item);
    // With MouseDownHottrack the event fires on the press, and MouseUp leaves it out so that one
    // click is not reported twice.
    if (MouseDownHottrack && item && OnHottrack)
        OnHottrack(this, item->Region, item->Text);
}

void TTrackerControl::MouseMove(ui::TShiftState shift, float x, float y)
{
    TExerciseControl::MouseMove(shift, x, y);
    if (Swiping())
        return;
    TTrackerModel& m = Tracker();
    if (shift & ui::ssLeft) {
        const bool horizontal = m.ScrollOrient() == TTrackerOrientation::dtoHorizontal;
        const double moved = horizontal ? m.Origin().x() - FOrgBeforePanning.x() : m.Origin().y() - FOrgBeforePanning.y();
        // Once the content has moved more than 20 units under a held button, the press counts as
        // panning: the item is forgotten, and MouseUp will not take it as clicked.
        if (m.MouseDownItem && std::abs(moved) > 20) {
            m.MouseDownItem = nullptr;
            if (m.EnableTracking)
                m.SetSelItem(nullptr);
        }
        return;
    }
    if (!m.EnableTracking) {
        SetCursor(ui::TCursor::Default);
        return;
    }
    if (!m.HasPicture() || m.ItemCount() == 0)
        return;
    const QPointF p = ContentPoint(x, y);
    TTrackerItem* item = m.FindItemAt(float(p.x()), float(p.y()));
    if (item) {
        SetCursor(HotCursor);
        if (OnTracking)
            OnTracking(this, item->Region, item->Text);
    } else {
        SetCursor(ui::TCursor::Arrow);
    }
    m.SetSelItem(item);
}

void TTrackerControl::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    TExerciseControl::DoMouseClicked(shift, x, y);
    FTapped = true;
}

void TTrackerControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // Cleared before the base handler and read after it, so a release counts as a click just when
    // DoMouseClicked has run in between.
    FTapped = false;
    TExerciseControl::MouseUp(button, shift, x, y);
    TTrackerModel& m = Tracker();
    if (!m.HasPicture())
        return;
    if (m.EnableTracking && m.ItemCount() > 0 && m.MouseDownItem && !MouseDownHottrack && FTapped) {
        const QPointF p = ContentPoint(x, y);
        TTrackerItem* item = m.FindItemAt(float(p.x()), float(p.y()));
        // Press and release must hit the same item. Outside edit mode, or once the item is
        // answered, this reports it; an unanswered editable item opens the edit box instead.
        if (item == m.MouseDownItem && OnHottrack) {
            if (!m.EditMode() || item->ShowText) {
                OnHottrack(this, item->Region, item->Text);
            } else if (item->Editable) {
                m.CurrentEditItem = item;
                ShowEditBox(*item);
            }
        }
    }
    if (m.EnableTracking)
        m.SetSelItem(nullptr);
}

void TTrackerControl::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    TExerciseControl::MouseWheel(shift, wheelDelta, handled);
    // A delta below 1 moves the content forward by 12 units, a positive one back by 12, whatever
    // its size; SetOrigin keeps the result in range.
    Tracker().ChangeOrigin(wheelDelta < 1 ? 12 : -12);
    handled = true;
}

} // namespace lumora::exercises
