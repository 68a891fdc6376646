#include "controls/edit_types.h"

#include <algorithm>

namespace lumora::controls {

QString ApplyCharCase(const QString& text, TEditCharCase charCase)
{
    switch (charCase) {
    case TEditCharCase::Lower: return text.toLower();
    case TEditCharCase::Upper: return text.toUpper();
    case TEditCharCase::Normal: break;
    }
    return text;
}

QString ApplyAsciiCase(const QString& text, TEditCharCase charCase)
{
    if (charCase == TEditCharCase::Normal)
        return text;
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (charCase == TEditCharCase::Lower && u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + 32));
        else if (charCase == TEditCharCase::Upper && u >= 'a' && u <= 'z')
            c = QChar(char16_t(u - 32));
    }
    return out;
}

QString CutText(const QString& text, int count)
{
    count = std::clamp(count, 0, int(text.size()));
    if (count > 0 && count < text.size() && text[count - 1].isHighSurrogate() && text[count].isLowSurrogate())
        --count;
    return text.left(count);
}

} // namespace lumora::controls
