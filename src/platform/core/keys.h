#pragma once
// Virtual key codes handed to KeyDown/KeyUp, and their mapping from Qt's keys.
// Letters are their upper-case ASCII codes ('A'..'Z'), digits '0'..'9'.

#include <cstdint>

namespace lumora::ui {

inline constexpr std::uint16_t vkBack = 8;
inline constexpr std::uint16_t vkTab = 9;
inline constexpr std::uint16_t vkReturn = 13;
inline constexpr std::uint16_t vkShift = 16;
inline constexpr std::uint16_t vkControl = 17;
inline constexpr std::uint16_t vkMenu = 18; // Alt
inline constexpr std::uint16_t vkPause = 19;
inline constexpr std::uint16_t vkCapital = 20;
inline constexpr std::uint16_t vkEscape = 27;
inline constexpr std::uint16_t vkSpace = 32;
inline constexpr std::uint16_t vkPrior = 33; // Page Up
inline constexpr std::uint16_t vkNext = 34;  // Page Down
inline constexpr std::uint16_t vkEnd = 35;
inline constexpr std::uint16_t vkHome = 36;
inline constexpr std::uint16_t vkLeft = 37;
inline constexpr std::uint16_t vkUp = 38;
inline constexpr std::uint16_t vkRight = 39;
inline constexpr std::uint16_t vkDown = 40;
inline constexpr std::uint16_t vkInsert = 45;
inline constexpr std::uint16_t vkDelete = 46;
inline constexpr std::uint16_t vk0 = 48;
inline constexpr std::uint16_t vkA = 65;
inline constexpr std::uint16_t vkNumpad0 = 96; // vkNumpad0 + n is the numeric pad's digit n
inline constexpr std::uint16_t vkF1 = 112; // vkF1 + n - 1 is Fn, up to F24
inline constexpr std::uint16_t vkSemicolon = 186;
inline constexpr std::uint16_t vkEqual = 187;
inline constexpr std::uint16_t vkComma = 188;
inline constexpr std::uint16_t vkMinus = 189;
inline constexpr std::uint16_t vkPeriod = 190;
inline constexpr std::uint16_t vkSlash = 191;
inline constexpr std::uint16_t vkTilde = 192;
inline constexpr std::uint16_t vkLeftBracket = 219;
inline constexpr std::uint16_t vkBackslash = 220;
inline constexpr std::uint16_t vkRightBracket = 221;
inline constexpr std::uint16_t vkQuote = 222;

// The virtual key code of a Qt::Key value; 0 for keys without one.
std::uint16_t VirtualKeyFromQt(int qtKey);
// The same for a key of the numeric pad when `keypad` is set: its digits have codes of their
// own, apart from the digits of the main keys.
std::uint16_t VirtualKeyFromQt(int qtKey, bool keypad);

} // namespace lumora::ui
