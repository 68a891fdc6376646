#pragma once
// Text helpers the macro compiler and decoder share. Internal to the scripting library.

#include "scene/script/macro_compiler.h"

#include <QStringView>

#include <initializer_list>

namespace lumora::scene {

// Characters up to 32 (blanks and control characters) removed at both ends: the one meaning
// of "trimmed" in macro source.
inline QStringView TrimCodes(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.sliced(begin, end - begin);
}

inline bool IsCommandOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// The commands whose line holds nothing after the command word (anything there is ignored).
inline bool CommandTakesNothing(int code)
{
    return IsCommandOf(code, {mcEndIf, mcEndFor, mcEndWhile, mcBreak, mcElse, mcEndSelect, mcCaseElse,
                              mcClearSubScene, mcRepeat, mcScenePause, mcSceneResume, mcInvalidate,
                              mcShowCursor, mcHideCursor, mcProcessLoop});
}

} // namespace lumora::scene
