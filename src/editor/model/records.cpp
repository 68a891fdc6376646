/*
 * Converts the character, paragraph and hyperlink records between their structs and their stored
 * bytes, one field at a time at fixed offsets. Each WriteTo has a ReadFrom with the same offsets,
 * so a change to one must be made in the other and in the size constant of records.h. ToBytes
 * supplies the buffer for the two formats, while the hyperlink record is written straight into the
 * caller's. Both kinds of face name are set through one helper.
 */
#include "editor/model/records.h"

#include "base/core/bytes.h"

#include <cstring>

namespace lumora::editor {

using namespace lumora::base;

namespace {

void setFixedName(char* field, int fieldSize, const QString& name, int maxLen)
{
    // WriteTo and operator== take the whole field, so the rest of a longer old name must not stay
    // behind a shorter new one.
    std::memset(field, 0, std::size_t(fieldSize));
    StrToAnsiBuf(name, field, maxLen);
}

void writeEdge(char* p, const TBorderEdge& e)
{
    // An edge takes 1 + 8 + 4 = 13 bytes, the stride the paragraph format uses between its four
    // edges.
    writeU8(p, e.beStyle);
    writeF64(p + 1, e.beSpace);
    writeU32(p + 9, e.beColor);
}

TBorderEdge readEdge(const char* p)
{
    TBorderEdge e;
    e.beStyle = readU8(p);
    e.beSpace = readF64(p + 1);
    e.beColor = readU32(p + 9);
    return e;
}

} // namespace

// ---- character format ----

QString TCharFormat::FaceName() const { return AnsiBufToStr(ftFaceName, kFaceNameLength); }

void TCharFormat::SetFaceName(const QString& name)
{
    setFixedName(ftFaceName, sizeof ftFaceName, name, kFaceNameLength);
}

void TCharFormat::WriteTo(char* p) const
{
    // All 51 bytes are copied, those behind the NUL too, so they survive a read and a write.
    std::memcpy(p, ftFaceName, 51);
    writeI16(p + 51, ftHeight);
    writeU8(p + 53, ftAttr);
    writeU32(p + 54, ftColor);
    writeI16(p + 58, ftShadow);
    writeU32(p + 60, ftShadColor);
    writeI16(p + 64, ftScale);
    writeI16(p + 66, ftScript);
    writeU16(p + 68, ftUnderline);
    writeU32(p + 70, ftUnderlineColor);
    writeU16(p + 74, ftStrikethrough);
    writeU32(p + 76, ftStrikeColor);
    writeI32(p + 80, ftReserved);
}

TCharFormat TCharFormat::ReadFrom(const char* p)
{
    TCharFormat f;
    std::memcpy(f.ftFaceName, p, 51);
    f.ftHeight = readI16(p + 51);
    f.ftAttr = readU8(p + 53);
    f.ftColor = readU32(p + 54);
    f.ftShadow = readI16(p + 58);
    f.ftShadColor = readU32(p + 60);
    f.ftScale = readI16(p + 64);
    f.ftScript = readI16(p + 66);
    f.ftUnderline = readU16(p + 68);
    f.ftUnderlineColor = readU32(p + 70);
    f.ftStrikethrough = readU16(p + 74);
    f.ftStrikeColor = readU32(p + 76);
    f.ftReserved = readI32(p + 80);
    return f;
}

QByteArray TCharFormat::ToBytes() const
{
    // WriteTo fills all 84 bytes, as the last field starts at 80 and takes 4.
    QByteArray b(kCharFormatSize, '\0');
    WriteTo(b.data());
    return b;
}

// ---- paragraph format ----

QString TBullet::FaceName() const { return AnsiBufToStr(blFaceName, kFaceNameLength); }

void TBullet::SetFaceName(const QString& name)
{
    setFixedName(blFaceName, sizeof blFaceName, name, kFaceNameLength);
}

void TParaFormat::WriteTo(char* p) const
{
    writeF64(p + 0, ptIndent.inFirst);
    writeF64(p + 8, ptIndent.inLeft);
    writeF64(p + 16, ptIndent.inRight);
    writeU8(p + 24, ptAlign);
    // The edges start at 25, 38, 51 and 64; the last one ends at 76, right before the shading.
    for (int i = 0; i < 4; ++i)
        writeEdge(p + 25 + 13 * i, ptBorder.Edge(i));
    writeU32(p + 77, ptShading);
    // The bullet takes the 68 bytes from 81 to 148. The offsets below count from its own start, so
    // blIndent at 60 lies at 141 of the record.
    char* b = p + 81;
    writeU8(b, ptBullet.blPresent);
    std::memcpy(b + 1, ptBullet.blFaceName, 51);
    writeU8(b + 52, ptBullet.blChar);
    writeI16(b + 53, ptBullet.blSize);
    writeU32(b + 55, ptBullet.blColor);
    writeU8(b + 59, ptBullet.blHanging);
    writeF64(b + 60, ptBullet.blIndent);
    // Stop 50 starts at 149 + 11 * 50 = 699 and ends at 709, so a larger kTabCount would run into
    // ptBefore at 710.
    for (int i = 0; i < kTabCount; ++i) {
        char* t = p + 149 + 11 * i;
        writeF64(t, ptTabs[std::size_t(i)].tbPosition);
        writeU8(t + 8, ptTabs[std::size_t(i)].tbAlign);
        writeU8(t + 9, ptTabs[std::size_t(i)].tbLeader);
        writeU8(t + 10, ptTabs[std::size_t(i)].tbDefault);
    }
    writeU16(p + 710, ptBefore);
    writeU16(p + 712, ptAfter);
    writeU32(p + 714, ptLineSpacing);
    writeI32(p + 718, ptReserved);
}

TParaFormat TParaFormat::ReadFrom(const char* p)
{
    TParaFormat f;
    f.ptIndent.inFirst = readF64(p + 0);
    f.ptIndent.inLeft = readF64(p + 8);
    f.ptIndent.inRight = readF64(p + 16);
    f.ptAlign = readU8(p + 24);
    // Edge returns a reference here, so the assignment fills the border of f itself.
    for (int i = 0; i < 4; ++i)
        f.ptBorder.Edge(i) = readEdge(p + 25 + 13 * i);
    f.ptShading = readU32(p + 77);
    const char* b = p + 81;
    f.ptBullet.blPresent = readU8(b);
    std::memcpy(f.ptBullet.blFaceName, b + 1, 51);
    f.ptBullet.blChar = readU8(b + 52);
    f.ptBullet.blSize = readI16(b + 53);
    f.ptBullet.blColor = readU32(b + 55);
    f.ptBullet.blHanging = readU8(b + 59);
    f.ptBullet.blIndent = readF64(b + 60);
    for (int i = 0; i < kTabCount; ++i) {
        const char* t = p + 149 + 11 * i;
        TTab& tab = f.ptTabs[std::size_t(i)];
        tab.tbPosition = readF64(t);
        tab.tbAlign = readU8(t + 8);
        tab.tbLeader = readU8(t + 9);
        tab.tbDefault = readU8(t + 10);
    }
    f.ptBefore = readU16(p + 710);
    f.ptAfter = readU16(p + 712);
    f.ptLineSpacing = readU32(p + 714);
    f.ptReserved = readI32(p + 718);
    return f;
}

QByteArray TParaFormat::ToBytes() const
{
    QByteArray b(kParaFormatSize, '\0');
    WriteTo(b.data());
    return b;
}

// ---- hyperlink record ----

QString THyperTextInfo::LinkText() const { return AnsiBufToStr(ikText, 255); }

void THyperTextInfo::WriteTo(char* p) const
{
    writeI32(p, ikStart);
    writeI32(p + 4, ikEnd);
    writeI16(p + 8, ikData);
    writeU16(p + 10, ikTextSize);
    // All 256 bytes go out whatever ikTextSize holds; it is not used as a length here.
    std::memcpy(p + 12, ikText, 256);
}

THyperTextInfo THyperTextInfo::ReadFrom(const char* p)
{
    THyperTextInfo h;
    h.ikStart = readI32(p);
    h.ikEnd = readI32(p + 4);
    h.ikData = readI16(p + 8);
    h.ikTextSize = readU16(p + 10);
    std::memcpy(h.ikText, p + 12, 256);
    h.ikText[255] = 0; // the text is at most 255 characters, whatever the bytes say
    return h;
}

} // namespace lumora::editor
