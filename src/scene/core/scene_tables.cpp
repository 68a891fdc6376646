/*
 * Image and sound entries are read from scene records, written back to them, and can free their
 * content and fetch it again later. Loading notes where the content lies in Position, and Reload
 * seeks there through ReadRange, so the reader's offsets must be offsets in the scene file. An
 * image entry either carries its picture in the record or only names a picture file beside the
 * scene; a failed picture load leaves a placeholder, whereas a failed sound load leaves no buffer.
 * The memo readers share CurrentMemo and choose a decoder by the kind it reports.
 */
#include "scene/core/scene_tables.h"

#include "base/image/dib_object.h"
#include "base/image/image_codec.h"
#include "database/memo_text.h"
#include "scene/core/scene_sounds.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::scene {

namespace {

constexpr int kPlaceholderSide = 50;
constexpr std::uint8_t kFlagLoadWhenUsed = 0x01;
constexpr std::uint8_t kFlagStoredInFile = 0x02;

// The outline runs past a 0 to 100 square: x from -5 to 105 and y from -5 to 110. Callers must
// therefore fit it by its bounding rectangle, not by an assumed size.
QPainterPath CrossPath()
{
    QPainterPath p;
    p.moveTo(-5, 15);
    p.lineTo(15, -5);
    p.lineTo(50, 30);
    p.lineTo(85, -5);
    p.lineTo(105, 15);
    p.lineTo(70, 50);
    p.lineTo(105, 90);
    p.lineTo(85, 110);
    p.cubicTo(45.2179985046387, 70.2180023193359, 63.3330001831055, 88.3330001831055, 50, 75);
    p.lineTo(15, 110);
    p.lineTo(-5, 90);
    p.lineTo(30, 55);
    p.lineTo(-5, 15);
    p.closeSubpath();
    return p;
}

// Reads exactly size bytes at position from the scene file as it is now; nothing when the
// range is no longer inside the file or the read comes up short.
std::optional<QByteArray> ReadRange(QIODevice* file, std::uint32_t position, std::uint32_t size)
{
    if (!file || !file->isOpen())
        return std::nullopt;
    // The sum is formed in 64 bits because two 32-bit values can wrap. Position 4294967290 with
    // size 10 ends at 4294967300 here, but would come out as 4 in 32 bits and pass the check.
    const qint64 end = qint64(position) + qint64(size);
    if (end > file->size() || !file->seek(position))
        return std::nullopt;
    QByteArray bytes = file->read(size);
    if (bytes.size() != qint64(size))
        return std::nullopt;
    return bytes;
}

// Shared by all entries; SaveToStream reads it both for a picture embedded in the record and for
// one written to its own file.
int g_dibSaveQuality = 100;

// Position, size and flag byte: 4 + 4 + 1. Both SaveToStream methods add it to the place where the
// head begins to find the content, so it must change whenever the head's fields do.
constexpr std::uint32_t kHeadSize = 9;

} // namespace

int GetDibSaveQuality()
{
    return g_dibSaveQuality;
}

void SetDibSaveQuality(int quality)
{
    g_dibSaveQuality = std::clamp(quality, 1, 100);
}

QImage MakeMissingPictureImage()
{
    QImage image(kPlaceholderSide, kPlaceholderSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPainterPath path = CrossPath();
    const QRectF bounds = path.boundingRect();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painter transforms apply to the path in reverse order of these calls: the translation first
    // brings the corner (-5, -5) to the origin, then the scale shrinks 110 x 115 to 50 x 50.
    // Swapping the two lines would shift by unscaled units.
    painter.scale(kPlaceholderSide / bounds.width(), kPlaceholderSide / bounds.height());
    painter.translate(-bounds.topLeft());
    painter.fillPath(path, QColor::fromRgba(0xFFFF0000));
    return image;
}

QString PictureFileBaseName(QStringView storedName)
{
    // Both separators count, whatever the platform. lastIndexOf gives -1 when there is none, so
    // cut + 1 is 0 and the whole name stays; a name ending in a separator becomes empty and is
    // refused below.
    const qsizetype cut = std::max(storedName.lastIndexOf(u'/'), storedName.lastIndexOf(u'\\'));
    const QStringView name = storedName.mid(cut + 1);
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(0)))
        return {};
    return name.toString();
}

// ---- image entry ----

TDibEntry::TDibEntry() = default;
TDibEntry::~TDibEntry() = default;

// Steps over exactly Size bytes of content on success, whatever the name or picture inside used,
// so the next record is found even after a damaged picture.
bool TDibEntry::LoadFromStream(base::ByteReader& in, const TTableLoadContext& context)
{
    m_scenePath = context.ScenePath;
    m_designMode = context.DesignMode;
    std::uint32_t storedPosition = 0;
    std::uint8_t flags = 0;
    if (!in.u32(storedPosition) || !in.u32(Size) || !in.u8(flags))
        return false;
    // The setting clears the flag itself, not just this one deferral: Remove then keeps the image,
    // and a later SaveToStream writes the bit as 0.
    LoadWhenUsed = (flags & kFlagLoadWhenUsed) && !context.AlwaysLoadIntoMemory;
    StoredInFile = flags & kFlagStoredInFile;
    // The stored position is where the writer thought the content was; the reader trusts only
    // where it actually is.
    Position = static_cast<std::uint32_t>(in.pos());
    if (!in.has(Size))
        return false;
    if (StoredInFile) {
        // A second reader limited to this record, so a wrong count cannot run into the next one.
        // It leaves the main reader at the start of the content, where the code below still needs
        // it.
        base::ByteReader name(in.current(), Size);
        std::uint16_t count = 0;
        if (!name.u16(count) || !name.has(std::size_t(count) * 2))
            return false;
        // Characters past the limit are left unread; the final skip of Size bytes passes over
        // them.
        const int kept = std::min<int>(count, kMaxStoredNameLength);
        QString text(kept, Qt::Uninitialized);
        for (int i = 0; i < kept; ++i) {
            std::uint16_t c = 0;
            name.u16(c);
            text[i] = QChar(c);
        }
        // A terminating NUL is part of the stored count, not of the name.
        const qsizetype nul = text.indexOf(QChar(0));
        Filename = nul >= 0 ? text.left(nul) : text;
    }
    // A deferred entry leaves here with no image; Reload must be called before Dib gives one.
    if (!m_designMode && LoadWhenUsed)
        return in.skip(Size);
    base::ByteReader content(in.current(), Size);
    LoadDibFromStream(content);
    return in.skip(Size);
}

void TDibEntry::LoadDibFromStream(base::ByteReader& in)
{
    // Checked first so that a second call never overwrites an image already held, including one
    // given through Replace.
    if (m_dib)
        return;
    if (StoredInFile) {
        loadPictureFile();
        return;
    }
    auto dib = std::make_shared<base::TDibObject>();
    QByteArrayView bytes;
    // Takes everything the reader has left, so callers must hand over a reader that ends with this
    // picture. Failure at any of the three tests gives the placeholder, so m_dib is set afterwards
    // either way.
    if (in.bytes(in.remaining(), bytes) && dib->LoadFromBuffer(bytes) && !dib->IsEmpty())
        m_dib = std::move(dib);
    else
        setPlaceholder();
}

bool TDibEntry::SaveToStream(QByteArray& out, std::uint32_t fileOffset)
{
    // The content is built apart from out, because its size must be known for the head and a
    // failure must leave out untouched.
    QByteArray content;
    base::ByteWriter w(content);
    if (StoredInFile) {
        // One character less than the loader keeps, leaving room for the closing NUL: 255 + 1 =
        // 256.
        const QString name = PictureFileBaseName(Filename).left(kMaxStoredNameLength - 1);
        if (name.isEmpty())
            return false;
        // Must come before PictureFilePath, which builds the path from Filename; otherwise the
        // file and the name in the record could differ.
        Filename = name;
        const QString path = PictureFilePath();
        // When the file is already there, no image has to be in memory for the entry to be saved.
        if (!QFileInfo::exists(path) && (!m_dib || !m_dib->SaveToDexFile(path, GetDibSaveQuality())))
            return false;
        w.u16(std::uint16_t(name.size() + 1));
        for (QChar c : name)
            w.u16(c.unicode());
        w.u16(0);
    } else {
        if (!m_dib)
            return false;
        content = m_dib->EncodeDex(GetDibSaveQuality());
        if (content.isEmpty())
            return false;
    }
    // Must be computed before the head is appended, while out still ends where this record begins.
    // With fileOffset 1000 and 20 bytes in out, the content lands at 1029.
    Position = fileOffset + std::uint32_t(out.size()) + kHeadSize;
    Size = std::uint32_t(content.size());
    base::ByteWriter head(out);
    head.u32(Position);
    head.u32(Size);
    head.u8(std::uint8_t((LoadWhenUsed ? kFlagLoadWhenUsed : 0) | (StoredInFile ? kFlagStoredInFile : 0)));
    head.bytes(content);
    return true;
}

// The base name is taken again here because Filename may hold folders as loaded. A scene folder
// "art" and the stored name "old/hero" give "art/hero.rvi".
QString TDibEntry::PictureFilePath() const
{
    const QString name = PictureFileBaseName(Filename);
    if (!StoredInFile || name.isEmpty())
        return {};
    QString folder = m_scenePath;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + name + QStringLiteral(".rvi");
}

void TDibEntry::loadPictureFile()
{
    const QString path = PictureFilePath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        std::shared_ptr<base::TDibObject> dib = base::TDibObject::CreateFromFile(path, false);
        if (dib && !dib->IsEmpty()) {
            m_dib = std::move(dib);
            return;
        }
    }
    setPlaceholder();
}

// The placeholder is held like any other image, so Reload returns early while it is there. Recheck
// is the way to try a picture file again once it appears.
void TDibEntry::setPlaceholder()
{
    auto dib = std::make_shared<base::TDibObject>();
    dib->AssignBitmap(MakeMissingPictureImage());
    m_dib = std::move(dib);
}

// The answer tells that the file exists, not that it could be decoded; an unreadable file leaves
// the placeholder and still gives true.
bool TDibEntry::Recheck()
{
    const QString path = PictureFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    m_dib.reset();
    loadPictureFile();
    return true;
}

void TDibEntry::Reload(QIODevice* sceneFile)
{
    if (m_dib)
        return;
    // The picture of a picture-file entry lies in its own file; its record holds only the name.
    if (StoredInFile) {
        loadPictureFile();
        return;
    }
    // 0 marks an entry without stored content. A real position is never 0, since a 9-byte head
    // comes before the content.
    if (Position == 0)
        return;
    const std::optional<QByteArray> bytes = ReadRange(sceneFile, Position, Size);
    if (!bytes) {
        setPlaceholder();
        return;
    }
    base::ByteReader content(*bytes);
    LoadDibFromStream(content);
}

bool TDibEntry::CanReload() const
{
    return Position != 0 || (StoredInFile && !PictureFilePath().isEmpty());
}

void TDibEntry::drop()
{
    // An image made at run time has nowhere to be loaded from again, so it stays.
    if (!m_designMode && CanReload())
        m_dib.reset();
}

void TDibEntry::Remove()
{
    if (LoadWhenUsed)
        drop();
}

// Unlike Remove it ignores LoadWhenUsed, so images loaded at once are freed too.
void TDibEntry::Clean()
{
    if (!FHasReplaced)
        drop();
}

void TDibEntry::Replace(std::shared_ptr<base::TDibObject> image)
{
    m_dib = std::move(image);
    FHasReplaced = true;
}

bool TDibEntry::IsValid() const
{
    return !StoredInFile || !PictureFileBaseName(Filename).isEmpty();
}

void TDibEntry::Scale(float factor)
{
    if (m_dib)
        m_dib->Rescale(factor);
}

qint64 TDibEntry::DexSize() const
{
    return m_dib ? m_dib->GetDEXSize(100) : 0;
}

// ---- sound entry ----

bool TSoundEntry::LoadFromStream(base::ByteReader& in, const TTableLoadContext& context)
{
    std::uint16_t length = 0;
    if (!in.u16(length))
        return false;
    // The stored length leaves out the terminator, hence the one extra byte read. A length of 0
    // has no terminator after it, and the default name and style stay.
    if (length > 0) {
        QByteArrayView field;
        if (!in.bytes(std::size_t(length) + 1, field))
            return false;
        field = field.first(length);
        const qsizetype nul = field.indexOf('\0');
        if (nul >= 0)
            field = field.first(nul);
        if (!field.isEmpty()) {
            // A first byte from 1 to 4 is the style, and the name follows it; any other byte
            // already belongs to the name. The byte 2 followed by "Bell" gives style 2, while
            // plain "Bell" gives style 1, both named "Bell".
            const auto code = static_cast<std::uint8_t>(field.front());
            const bool isStyle = code >= 1 && code <= 4;
            SoundStyle = isStyle ? code : 1;
            SoundName = QString::fromLatin1(isStyle ? field.sliced(1) : field);
        }
    }
    std::uint32_t storedPosition = 0;
    std::uint8_t flag = 0;
    if (!in.u32(storedPosition) || !in.u32(Size) || !in.u8(flag))
        return false;
    LoadWhenUsed = flag != 0 && !context.AlwaysLoadIntoMemory;
    Position = static_cast<std::uint32_t>(in.pos());
    if (context.DesignMode || !LoadWhenUsed)
        return LoadSoundFromStream(in);
    if (!in.skip(Size)) {
        soundBufferError = true;
        return false;
    }
    return true;
}

bool TSoundEntry::SaveToStream(QByteArray& out, std::uint32_t fileOffset)
{
    // Writing the record now would store a size without its data; the caller has to Reload first.
    if (!m_buffer && Size > 0)
        return false;
    const char style = char(SoundStyle >= 1 && SoundStyle <= 4 ? SoundStyle : 1);
    // The limit covers the style byte as well, so at most 254 characters of the name are kept.
    const QByteArray field = (QByteArray(1, style) + SoundName.toLatin1()).left(kMaxNameLength);
    base::ByteWriter w(out);
    w.u16(std::uint16_t(field.size()));
    w.bytes(field);
    w.u8(0);
    Size = m_buffer ? std::uint32_t(m_buffer->size()) : 0;
    // Taken after the name field, which varies in length. With fileOffset 100, an empty out and a
    // 5-byte field, the name part takes 2 + 5 + 1 bytes and the data begins at 100 + 8 + 9 = 117.
    Position = fileOffset + std::uint32_t(out.size()) + kHeadSize;
    w.u32(Position);
    w.u32(Size);
    w.u8(LoadWhenUsed ? 1 : 0);
    if (m_buffer)
        w.bytes(*m_buffer);
    return true;
}

bool TSoundEntry::LoadSoundFromStream(base::ByteReader& in)
{
    // With a buffer already held the reader does not advance, so a record must be loaded into a
    // fresh entry.
    if (m_buffer || Size == 0)
        return true;
    QByteArrayView data;
    if (!in.bytes(Size, data)) {
        soundBufferError = true;
        return false;
    }
    // Copied, because the view only points into the reader's memory.
    m_buffer = data.toByteArray();
    return true;
}

// Reads again even when a buffer is held, and a failed read drops that buffer; Play therefore
// calls it only when there is none.
bool TSoundEntry::Reload(QIODevice* sceneFile)
{
    if (Position == 0)
        return false;
    std::optional<QByteArray> bytes = ReadRange(sceneFile, Position, Size);
    if (!bytes) {
        soundBufferError = true;
        m_buffer.reset();
        return false;
    }
    m_buffer = std::move(bytes);
    return true;
}

// Position 0 makes Reload refuse, and together with the cleared LoadWhenUsed it keeps giveBack
// from freeing data that exists nowhere else.
void TSoundEntry::SetBuffer(QByteArray data)
{
    Size = std::uint32_t(data.size());
    Position = 0;
    LoadWhenUsed = false;
    soundBufferError = false;
    m_buffer = std::move(data);
}

void TSoundEntry::giveBack(bool designing)
{
    // Data that was never in the scene file could not be had again.
    if (LoadWhenUsed && !designing && Position != 0)
        m_buffer.reset();
}

void TSoundEntry::Play(TBassSoundManager& manager, QIODevice* sceneFile, bool designing, TDGObjBase* object,
                       int eventId, bool loop)
{
    if (!m_buffer)
        Reload(sceneFile);
    if (!m_buffer || m_buffer->isEmpty())
        return;
    manager.AutoSetVolume = Volume;
    manager.Play(m_buffer->constData(), m_buffer->size(), object, eventId, loop);
    // Freeing the data here relies on the manager's own copy; a manager playing from the passed
    // pointer would lose its data at this point.
    giveBack(designing);
}

void TSoundEntry::Stop(TBassSoundManager& manager, bool designing)
{
    manager.StopAll();
    giveBack(designing);
}

const QByteArray& TSoundEntry::Buffer() const
{
    // Static, so that the returned reference stays valid when there is no buffer.
    static const QByteArray empty;
    return m_buffer ? *m_buffer : empty;
}

// ---- memo fields ----

namespace {

// Folds no table, no file, a failed read and an empty memo into one result, so the readers below
// have a single case to test. The kind means something only when data is returned.
std::optional<QByteArray> CurrentMemo(database::TODFObj* table, const QString& field, std::uint8_t& kind)
{
    database::TODFFile* file = table ? table->ODF() : nullptr;
    if (!file)
        return std::nullopt;
    std::optional<QByteArray> data = database::ReadMemoData(table, file->Position(), field, &kind);
    if (!data || data->isEmpty())
        return std::nullopt;
    return data;
}

} // namespace

QByteArray ReadMemoBytes(database::TODFObj* table, const QString& field)
{
    std::uint8_t kind = 0;
    return CurrentMemo(table, field, kind).value_or(QByteArray());
}

std::unique_ptr<base::TDibObject> ReadMemoDib(database::TODFObj* table, const QString& field)
{
    std::uint8_t kind = 0;
    const std::optional<QByteArray> data = CurrentMemo(table, field, kind);
    if (!data)
        return nullptr;
    auto dib = std::make_unique<base::TDibObject>();
    bool read = false;
    switch (kind) {
    case 3:
        read = dib->AssignDib(data->constData(), std::size_t(data->size()));
        break;
    case 5:
    case 12: {
        const QImage picture = base::DecodePicture(*data);
        read = !picture.isNull();
        if (read)
            dib->AssignBitmap(picture, true);
        break;
    }
    case 9:
        read = dib->LoadFromBuffer(QByteArrayView(*data));
        break;
    default:
        break;
    }
    // A decoder may report success and still leave no picture; that also becomes null, so callers
    // need only one test.
    return read && !dib->IsEmpty() ? std::move(dib) : nullptr;
}

QString TextOfMemoField(database::TODFObj* table, const QString& field)
{
    std::uint8_t kind = 0;
    const std::optional<QByteArray> data = CurrentMemo(table, field, kind);
    if (!data)
        return {};
    if (kind == 1) {
        const qsizetype nul = data->indexOf('\0');
        return QString::fromLatin1(nul >= 0 ? data->left(nul) : *data);
    }
    if (kind == 7) {
        // Halving drops an odd last byte: 7 bytes give 3 characters.
        QString text(data->size() / 2, Qt::Uninitialized);
        // The low byte comes first. The casts to unsigned stop sign extension: the bytes E9 00
        // give 0x00E9, whereas a signed E9 would fill the upper byte and give 0xFFE9.
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(std::uint16_t(std::uint8_t((*data)[2 * i]) | std::uint8_t((*data)[2 * i + 1]) << 8));
        const qsizetype nul = text.indexOf(QChar(0));
        return nul >= 0 ? text.left(nul) : text;
    }
    return {};
}

// ---- sound queue ----

int TSoundList::Add(TSoundItem item)
{
    m_items.push_back(std::move(item));
    return Count() - 1;
}

// The pointer goes into the vector, so a later Add or Clear may leave it dangling; the index from
// Add stays good until Clear.
TSoundItem* TSoundList::GetItem(int index)
{
    return index >= 0 && index < Count() ? &m_items[std::size_t(index)] : nullptr;
}

} // namespace lumora::scene
