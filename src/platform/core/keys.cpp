#include "platform/core/keys.h"

#include <Qt>

namespace lumora::ui {

std::uint16_t VirtualKeyFromQt(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return std::uint16_t(k); // same codes
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return std::uint16_t(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return std::uint16_t(vkF1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: return vkControl;
    case Qt::Key_Alt: return vkMenu;
    case Qt::Key_Pause: return vkPause;
    case Qt::Key_CapsLock: return vkCapital;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_PageUp: return vkPrior;
    case Qt::Key_PageDown: return vkNext;
    case Qt::Key_End: return vkEnd;
    case Qt::Key_Home: return vkHome;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Insert: return vkInsert;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vkSemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vkEqual;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vkComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vkMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vkPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vkSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vkTilde;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vkLeftBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vkBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vkRightBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vkQuote;
    default: return 0;
    }
}

std::uint16_t VirtualKeyFromQt(int k, bool keypad)
{
    if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9)
        return std::uint16_t(vkNumpad0 + (k - Qt::Key_0));
    return VirtualKeyFromQt(k);
}

} // namespace lumora::ui
