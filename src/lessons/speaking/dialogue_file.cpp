#include "lessons/speaking/dialogue_file.h"

#include "base/core/general_types.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace lumora::lessons {

namespace {

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// The stored sizes are the sums of the fields' sizes; the records are never cast to bytes.
static_assert(sizeof(TDialogSoundHeader::dshVersion) + sizeof(TDialogSoundHeader::dshSoundSize)
                      + sizeof(TDialogSoundHeader::dshItemCount) + 4 * sizeof(TDialogSoundHeader::dshReserved1)
                  == kDialogSoundHeaderSize);
static_assert(sizeof(TDialogSoundInfo::dsiID) + sizeof(TDialogSoundInfo::dsiTitle)
                      + 4 * sizeof(TDialogSoundInfo::dsiTitleStart) + sizeof(TDialogSoundInfo::dsiSoundStart)
                      + sizeof(TDialogSoundInfo::dsiSoundEnd)
                  == kDialogSoundInfoSize);
static_assert(sizeof(TSpeakingDialogHeaderFile::sdhIdentifier) + sizeof(TSpeakingDialogHeaderFile::sdhTitle)
                      + 4 * sizeof(TSpeakingDialogHeaderFile::sdhScriptSize)
                  == kSpeakHeaderSize);

} // namespace

// ---- the sound block ----

bool TDialogSoundHeader::Read(base::ByteReader& in)
{
    in.u32(dshVersion);
    in.u32(dshSoundSize);
    in.u16(dshItemCount);
    in.u32(dshReserved1);
    in.u32(dshReserved2);
    in.u32(dshReserved3);
    in.u32(dshReserved4);
    return in.ok();
}

void TDialogSoundHeader::Write(base::ByteWriter& out) const
{
    out.u32(dshVersion);
    out.u32(dshSoundSize);
    out.u16(dshItemCount);
    out.u32(dshReserved1);
    out.u32(dshReserved2);
    out.u32(dshReserved3);
    out.u32(dshReserved4);
}

bool TDialogSoundInfo::Read(base::ByteReader& in)
{
    in.u16(dsiID);
    in.copy(dsiTitle, sizeof dsiTitle);
    in.u16(dsiTitleStart);
    in.u16(dsiTitleLen);
    in.u16(dsiTextStart);
    in.u16(dsiTextLen);
    in.u32(dsiSoundStart);
    in.u32(dsiSoundEnd);
    return in.ok();
}

void TDialogSoundInfo::Write(base::ByteWriter& out) const
{
    out.u16(dsiID);
    out.bytes(QByteArrayView(dsiTitle, sizeof dsiTitle));
    out.u16(dsiTitleStart);
    out.u16(dsiTitleLen);
    out.u16(dsiTextStart);
    out.u16(dsiTextLen);
    out.u32(dsiSoundStart);
    out.u32(dsiSoundEnd);
}

QString TDialogSoundInfo::Title() const
{
    return base::AnsiBufToStr(dsiTitle, sizeof dsiTitle);
}

void TDialogSoundInfo::SetTitle(const QString& title)
{
    std::memset(dsiTitle, 0, sizeof dsiTitle);
    base::StrToAnsiBuf(title, dsiTitle, kDialogTitleMaxLen);
}

std::uint64_t DialogSoundBlockSize(const TDialogSoundHeader& header)
{
    return std::uint64_t(kDialogSoundHeaderSize) + header.dshSoundSize
        + std::uint64_t(kDialogSoundInfoSize) * header.dshItemCount;
}

std::optional<TDialogSoundBlock> ReadDialogSoundBlock(QByteArrayView block)
{
    base::ByteReader in(block);
    TDialogSoundBlock result;
    if (!result.Header.Read(in))
        return std::nullopt;
    // A lying size or count is refused before anything is reserved for it.
    if (DialogSoundBlockSize(result.Header) > static_cast<std::uint64_t>(block.size()))
        return std::nullopt;
    if (result.Header.dshSoundSize != 0)
        in.bytes(result.Header.dshSoundSize, result.Track);
    result.Items.resize(result.Header.dshItemCount);
    for (TDialogSoundInfo& item : result.Items)
        item.Read(in);
    if (!in.ok())
        return std::nullopt;
    return result;
}

QByteArray WriteDialogSoundBlock(QByteArrayView track, const std::vector<TDialogSoundInfo>& items)
{
    if (items.size() > std::numeric_limits<std::uint16_t>::max()
        || static_cast<std::uint64_t>(track.size()) > kMax32)
        return {};
    TDialogSoundHeader header;
    header.dshSoundSize = static_cast<std::uint32_t>(track.size());
    header.dshItemCount = static_cast<std::uint16_t>(items.size());
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(DialogSoundBlockSize(header)));
    base::ByteWriter out(bytes);
    header.Write(out);
    out.bytes(track);
    for (const TDialogSoundInfo& item : items)
        item.Write(out);
    return bytes;
}

// ---- the dialogue file ----

bool TSpeakingDialogHeaderFile::Read(base::ByteReader& in)
{
    in.copy(sdhIdentifier, sizeof sdhIdentifier);
    for (char16_t& u : sdhTitle) {
        std::uint16_t v = 0;
        in.u16(v);
        u = v;
    }
    in.u32(sdhScriptSize);
    in.u32(sdhSoundSize);
    in.u32(sdhPictureSize);
    in.u32(sdhCharPicSize);
    return in.ok();
}

void TSpeakingDialogHeaderFile::Write(base::ByteWriter& out) const
{
    out.bytes(QByteArrayView(sdhIdentifier, sizeof sdhIdentifier));
    for (char16_t u : sdhTitle)
        out.u16(u);
    out.u32(sdhScriptSize);
    out.u32(sdhSoundSize);
    out.u32(sdhPictureSize);
    out.u32(sdhCharPicSize);
}

bool TSpeakingDialogHeaderFile::Identified() const
{
    return std::memcmp(sdhIdentifier, kSpeakSignature, kSpeakSignatureLen) == 0;
}

QString TSpeakingDialogHeaderFile::Title() const
{
    return base::WideBufToStr(sdhTitle, kSpeakTitleUnits);
}

std::uint64_t TSpeakingDialogHeaderFile::FileSize() const
{
    return std::uint64_t(kSpeakHeaderSize) + sdhScriptSize + sdhSoundSize + sdhPictureSize + sdhCharPicSize;
}

namespace {

// The header at the start of `bytes`, checked for its signature and against the bytes there
// are; sections are then read from checked spans only.
TSpeakReadResult readHeader(QByteArrayView bytes, std::uint64_t available, TSpeakingDialogHeaderFile& header)
{
    base::ByteReader in(bytes);
    if (!header.Read(in) || !header.Identified())
        return TSpeakReadResult::NotDialogue;
    if (header.FileSize() > available)
        return TSpeakReadResult::Damaged;
    return TSpeakReadResult::Ok;
}

void takeSections(QByteArrayView body, const TSpeakingDialogHeaderFile& header, TSpeakingDialogFile& out)
{
    out.Title = header.Title();
    qsizetype at = 0;
    const auto take = [&](std::uint32_t size, QByteArray& section) {
        section = body.sliced(at, size).toByteArray();
        at += size;
    };
    take(header.sdhScriptSize, out.Script);
    take(header.sdhSoundSize, out.Sound);
    take(header.sdhPictureSize, out.Picture);
    take(header.sdhCharPicSize, out.CharPics);
}

std::uint64_t sectionsSize(const TSpeakingDialogHeaderFile& header)
{
    return header.FileSize() - kSpeakHeaderSize;
}

} // namespace

TSpeakReadResult ReadSpeakingDialog(QByteArrayView bytes, TSpeakingDialogFile& out)
{
    TSpeakingDialogHeaderFile header;
    const TSpeakReadResult result = readHeader(bytes, static_cast<std::uint64_t>(bytes.size()), header);
    if (result != TSpeakReadResult::Ok)
        return result;
    takeSections(bytes.sliced(kSpeakHeaderSize), header, out);
    return result;
}

TSpeakReadResult ReadSpeakingDialog(QIODevice* stream, TSpeakingDialogFile& out)
{
    if (!stream || !stream->isReadable())
        return TSpeakReadResult::NotDialogue;
    if (stream->isSequential())
        return ReadSpeakingDialog(QByteArrayView(stream->readAll()), out);
    const qint64 left = stream->size() - stream->pos();
    if (left < kSpeakHeaderSize)
        return TSpeakReadResult::NotDialogue;
    const qint64 start = stream->pos();
    const QByteArray head = stream->read(kSpeakHeaderSize);
    TSpeakingDialogHeaderFile header;
    const TSpeakReadResult result = readHeader(head, static_cast<std::uint64_t>(left), header);
    if (result != TSpeakReadResult::Ok) {
        stream->seek(start);
        return result;
    }
    // The sizes were checked against the bytes left, so this reads no more than the file holds.
    const QByteArray body = stream->read(static_cast<qint64>(sectionsSize(header)));
    if (static_cast<std::uint64_t>(body.size()) != sectionsSize(header)) {
        stream->seek(start);
        return TSpeakReadResult::Damaged;
    }
    takeSections(body, header, out);
    return result;
}

QByteArray WriteSpeakingDialog(const QString& title, QByteArrayView script, QByteArrayView sound,
                               QByteArrayView picture, QByteArrayView charPics)
{
    const std::array<QByteArrayView, 4> sections{script, sound, picture, charPics};
    for (QByteArrayView s : sections)
        if (static_cast<std::uint64_t>(s.size()) > kMax32)
            return {};
    TSpeakingDialogHeaderFile header;
    std::memcpy(header.sdhIdentifier, kSpeakSignature, kSpeakSignatureLen);
    const qsizetype units = std::min<qsizetype>(title.size(), kSpeakTitleUnits);
    for (qsizetype i = 0; i < units; ++i)
        header.sdhTitle[i] = title.at(i).unicode();
    header.sdhScriptSize = static_cast<std::uint32_t>(script.size());
    header.sdhSoundSize = static_cast<std::uint32_t>(sound.size());
    header.sdhPictureSize = static_cast<std::uint32_t>(picture.size());
    header.sdhCharPicSize = static_cast<std::uint32_t>(charPics.size());
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(header.FileSize()));
    base::ByteWriter out(bytes);
    header.Write(out);
    for (QByteArrayView s : sections)
        out.bytes(s);
    return bytes;
}

} // namespace lumora::lessons
