/*
 * Turns bytes from the server or from a local copy into text, splits text into lines and fields,
 * and saves and reloads the copies. Each decoder checks the size before it converts anything.
 * WriteListCopy and DecodeListCopy are a pair and must agree on byte order and on the closing NUL.
 */
#include "lessons/common/server_list.h"

#include "base/core/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace lumora::lessons {

namespace {

bool tooLarge(QByteArrayView bytes)
{
    return bytes.size() > kMaxServerListBytes;
}

// UTF-16LE units up to the first NUL unit (an odd last byte is dropped). Unit for unit, a
// lone surrogate included, so that what the writer stored reads back exactly.
QString utf16ToNul(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 0x41 0x01 becomes U+0141. The quint8 casts keep bytes above
        // 0x7F from being sign-extended into the other half.
        const char16_t unit = char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace

std::optional<QString> DecodeMarkedText(QByteArrayView bytes)
{
    if (tooLarge(bytes))
        return std::nullopt;
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    // The decoder yields a lazy result that is converted here. Malformed input gives replacement
    // characters, not std::nullopt, which stands for an oversized text only.
    return QString(decode(bytes));
}

std::optional<QString> DecodeUtf16Text(QByteArrayView bytes)
{
    if (tooLarge(bytes))
        return std::nullopt;
    // Left in place, the mark would become U+FEFF at the start of the first line.
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE)
        bytes = bytes.sliced(2);
    return utf16ToNul(bytes);
}

std::optional<QString> DecodeAnsiText(QByteArrayView bytes)
{
    if (tooLarge(bytes))
        return std::nullopt;
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.first(nul));
}

QStringList ListLines(const QString& text)
{
    QStringList lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The trimmed copy serves only the test; a kept line retains its blanks at both ends.
        // "a\r\n \r\nb" gives "a" and "b".
        if (!line.trimmed().isEmpty())
            lines << line.toString();
    }
    return lines;
}

QStringList ListFields(const QString& line)
{
    // Empty fields are kept, so positions stay fixed: "a\\b" with two backslashes gives "a", ""
    // and "b".
    return line.split(u'\\');
}

std::optional<QByteArray> ReadBoundedFile(const QString& path, qsizetype maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return std::nullopt;
    // The size may change under us: never take more than the bound, and refuse a file that
    // turned out larger.
    QByteArray bytes = file.read(maxBytes + 1);
    // The read asked for one byte more than the bound, so receiving that extra byte proves the
    // file is too large.
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool WriteListCopy(const QString& path, const QString& text, QString* error)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const QStringView stored = nul < 0 ? QStringView(text) : QStringView(text).first(nul);
    QByteArray bytes;
    bytes.reserve((stored.size() + 1) * 2);
    // Written byte by byte, low half first, whatever the machine's byte order: U+1EC7 is stored as
    // C7 1E.
    for (const QChar c : stored)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    bytes.append(2, '\0');
    QSaveFile file(path);
    // A failed open or short write skips commit(), and QSaveFile then discards its temporary file
    // when it is destroyed.
    const bool ok = file.open(base::kSaveFileMode) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = QStringLiteral("cannot save %1: %2").arg(path, file.errorString());
    return ok;
}

std::optional<QString> DecodeListCopy(QByteArrayView bytes)
{
    if (tooLarge(bytes))
        return std::nullopt;
    // No mark is skipped here, since the writer adds none; a leading U+FEFF belongs to the text.
    return utf16ToNul(bytes);
}

std::optional<QString> ReadListCopy(const QString& path)
{
    const auto bytes = ReadBoundedFile(path);
    if (!bytes)
        return std::nullopt;
    return DecodeListCopy(*bytes);
}

} // namespace lumora::lessons
