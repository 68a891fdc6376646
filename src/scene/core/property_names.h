#pragma once
// Property codes: every readable or writable property of a scene object kind, and every value
// of the scene that scripts reach, is named by its 1-based position in one fixed table of
// kPropertyCount names. The order is the shared vocabulary of scripts, formulas and every
// kind's SetValue/GetValue, so it never changes; 0 means no property. Names beginning with
// "@" are values of the scene, the others properties of objects. No two names differ only in
// letter case.

#include <QString>
#include <QStringView>

namespace lumora::base {
class TDataStringList;
}

namespace lumora::scene {

inline constexpr int kPropertyCount = 437;

// The code of name (ASCII letters compared without case, everything else exactly: no
// trimming, no "@" added or removed); 0 when no table name equals it.
int FindPropertyCode(QStringView name);

// The table name of code; empty for a code outside 1..kPropertyCount.
QString PropertyName(int code);

// Appends the name of code to list with the code as the item's datum. A code outside
// 1..kPropertyCount adds nothing (the listing of a kind never shows an empty row).
void AddPropertyName(base::TDataStringList& list, int code);

} // namespace lumora::scene
