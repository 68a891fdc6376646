#include "services/configuration.h"

#include "base/core/save_file.h"
#include "services/shell_routines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <optional>

namespace lumora::services {

namespace {

struct ConfigText {
    QStringList lines;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    bool bom = false;
};

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without its line end still counts; an end right after the last line
    // opens no empty one.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Code units the encoder could not write back: a surrogate without its partner (a damaged
// UTF-16 file, or a UTF-32 code above U+10FFFF that the decoder splits) becomes U+FFFD, as the
// encoder would write it, so a value reads the same before and after a rewrite of the file.
void replaceBrokenSurrogates(QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// The whole file, or nothing when it cannot be read.
std::optional<ConfigText> load(const QString& fileName)
{
    ConfigText config;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (const auto detected = QStringConverter::encodingForData(bytes)) {
        // encodingForData reports UTF-8 without a mark too; only a real mark is kept.
        const bool utf8Bom = bytes.startsWith("\xEF\xBB\xBF");
        if (*detected != QStringConverter::Utf8 || utf8Bom) {
            config.encoding = *detected;
            config.bom = true;
        }
    }
    QStringDecoder decode(config.encoding, QStringConverter::Flag::Default);
    QString text = decode(bytes);
    replaceBrokenSurrogates(text);
    config.lines = splitLines(text);
    return config;
}

bool isFile(const QString& fileName)
{
    return QFileInfo(fileName).isFile();
}

// The index of the first line whose text before its first "=" equals name (any case).
qsizetype findLine(const QStringList& lines, const QString& name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq < 0)
            continue;
        if (QStringView(lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString trimControls(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b).toString();
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

bool refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

QString ReadConfigString(const QString& fileName, const QString& name, const QString& defaultValue)
{
    if (!isFile(fileName))
        return defaultValue;
    const auto config = load(fileName);
    if (!config)
        return defaultValue;
    const qsizetype i = findLine(config->lines, name);
    if (i < 0)
        return defaultValue;
    const QString& line = config->lines[i];
    const QString value = trimControls(QStringView(line).mid(line.indexOf(u'=') + 1));
    return value.isEmpty() ? defaultValue : value;
}

int ReadConfigInt(const QString& fileName, const QString& name, int defaultValue)
{
    const QString text = ReadConfigString(fileName, name, QString());
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool WriteConfigString(const QString& fileName, const QString& name, const QString& value, QString* error)
{
    if (name.isEmpty() || name.contains(u'=') || hasLineBreak(name))
        return refuse(error, QStringLiteral("Tên mục cấu hình không hợp lệ: \"%1\".").arg(name));
    if (hasLineBreak(value))
        return refuse(error, QStringLiteral("Giá trị của mục cấu hình \"%1\" không được chứa dấu xuống dòng.").arg(name));

    ConfigText config;
    if (QFileInfo::exists(fileName)) {
        auto loaded = load(fileName);
        if (!loaded)
            return refuse(error, QStringLiteral("Không đọc được tệp cấu hình \"%1\".").arg(fileName));
        config = std::move(*loaded);
    }
    const qsizetype i = findLine(config.lines, name);
    const QString line = name + u'=' + value;
    if (i < 0)
        config.lines.append(line);
    else if (value.isEmpty())
        config.lines.removeAt(i);
    else
        config.lines[i] = line;

    QString text;
    for (const QString& l : config.lines) {
        text += l;
        text += u'\n';
    }
    QStringEncoder encode(config.encoding,
                          config.bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encode(text);

    QSaveFile file(fileName);
    if (!file.open(base::kSaveFileMode) || file.write(bytes) != bytes.size() ||
        !file.commit())
        return refuse(error, QStringLiteral("Không ghi được tệp cấu hình \"%1\": %2").arg(fileName, file.errorString()));
    return true;
}

bool WriteConfigInt(const QString& fileName, const QString& name, int value, QString* error)
{
    return WriteConfigString(fileName, name, QString::number(value), error);
}

namespace {
bool g_settingFailureTold = false;
}

bool StoreSettingInt(const QString& fileName, const QString& name, int value)
{
    QString error;
    if (WriteConfigInt(fileName, name, value, &error))
        return true;
    // Once a run: a folder that cannot be written fails for every later setting as well.
    if (!g_settingFailureTold) {
        g_settingFailureTold = true;
        AppMessageDialog(error + QStringLiteral("\nCác thiết lập của bạn sẽ không được giữ lại cho lần chạy sau. Hãy "
                                                "kiểm tra quyền ghi của thư mục nhà."),
                         TMsgDlgType::mtWarning, mbOK);
    }
    return false;
}

void ResetSettingFailureNotice()
{
    g_settingFailureTold = false;
}

} // namespace lumora::services
