/*
 * Keeps a vector of text and data pairs plus one selected index, and fills it item by item, from
 * separated text or from an expression. AppendItem and InsertItem move the selection to the new
 * item, DeleteItem and Clear drop it, and SetDataText leaves it alone, so FSelIndex may point
 * outside FItems. For that reason the readers and the Text property check the index on each use.
 * SetValue and GetValue map the script property codes onto these methods and pass the rest to the
 * base.
 */
#include "scene/interactive/string_list_object.h"

#include "scene/core/property_names.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// SetDataText puts this in place of the separator and SplitLines reads the pair as one break;
// DataText ends each item with it.
const QString kLineBreak = QStringLiteral("\r\n");

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The kind of a one-character token, or -1 for a character that belongs to a run.
int OperatorKind(QChar c)
{
    switch (c.unicode()) {
    case '(': case ')': case '=': return 0;
    case '*': case '+': case '-': case ':': return 1;
    default: return -1;
    }
}

// Lines ended by CR LF, LF or CR; a break at the very end adds no empty line.
std::vector<QString> SplitLines(const QString& text)
{
    std::vector<QString> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.push_back(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line. "a\r\nb"
        // gives a and b, while "a\n\nb" keeps the empty line between them.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.mid(start));
    return lines;
}

} // namespace

TDGStringList::TDGStringList()
{
    FStyle = kStringListKindCode;
    FID = -1;
    FActive = false;
}

void TDGStringList::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kStringListKindCode;
    FActive = false;
    // A copy starts empty: the items belong to the script that filled the source.
    FItems.clear();
    FSelIndex = -1;
    if (const auto* list = dynamic_cast<const TDGStringList*>(&source))
        FSepChar = list->FSepChar;
}

bool TDGStringList::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    FID = -1;
    FStyle = kStringListKindCode;
    return ok;
}

// ---- items ----

int TDGStringList::AppendItem(const QString& text, int data)
{
    FItems.push_back({text, data});
    FSelIndex = ItemCount() - 1;
    return FSelIndex;
}

bool TDGStringList::AddItem(const QString& text, int data)
{
    AppendItem(text, data);
    return true;
}

int TDGStringList::InsertItem(const QString& text, int data, int index)
{
    // With 3 items, index 9 becomes 3 and appends, and index -1 becomes 0 and inserts at the
    // front.
    index = std::clamp(index, 0, ItemCount());
    FItems.insert(FItems.begin() + index, Item{text, data});
    FSelIndex = index;
    return index;
}

bool TDGStringList::DeleteItem(int index)
{
    // An index outside the items still answers true and keeps the selection.
    if (index < 0 || index >= ItemCount())
        return true;
    FItems.erase(FItems.begin() + index);
    // Dropped even when another item was selected, since the items behind the erased one move down
    // and the old index could name a different item.
    FSelIndex = -1;
    return true;
}

bool TDGStringList::Clear()
{
    FItems.clear();
    FSelIndex = -1;
    return true;
}

QString TDGStringList::GetItemText(int index) const
{
    return index >= 0 && index < ItemCount() ? FItems[std::size_t(index)].text : QString();
}

double TDGStringList::GetItemData(int index) const
{
    return index >= 0 && index < ItemCount() ? FItems[std::size_t(index)].data : 0;
}

void TDGStringList::SetDataText(const QString& text)
{
    QString lines = text;
    // The separator is matched as a whole string, and line breaks already in the text split it
    // too: with ";" the text "a;b\nc" gives a, b and c. The guard is needed because replacing an
    // empty string would match between all characters.
    if (!FSepChar.isEmpty())
        lines.replace(FSepChar, kLineBreak);
    FItems.clear();
    for (QString& line : SplitLines(lines))
        FItems.push_back({std::move(line), 0});
}

QString TDGStringList::DataText() const
{
    QString text;
    for (const Item& item : FItems)
        text += item.text + kLineBreak;
    return text;
}

// Digits and "/" collect in number, other characters in word, and an operator ends both. "3/4 + 2x
// = 5" becomes 3/4 (3), + (1), 2 (2), x (4), = (0) and 5 (2), with index 5 selected.
void TDGStringList::SetExpression(const QString& text)
{
    FItems.clear();
    FSelIndex = -1;
    QString number;
    QString word;
    auto flushNumber = [&] {
        if (!number.isEmpty())
            AppendItem(number, number.contains(QLatin1Char('/')) ? 3 : 2);
        number.clear();
    };
    auto flushWord = [&] {
        if (!word.isEmpty())
            AppendItem(word, 4);
        word.clear();
    };
    for (const QChar c : text) {
        // A blank is dropped without ending a run, so "1 2" gives the single item 12.
        if (c == QLatin1Char(' '))
            continue;
        if (const int kind = OperatorKind(c); kind >= 0) {
            // The pending runs have to be stored before the operator to keep the items in reading
            // order; number goes before word.
            flushNumber();
            flushWord();
            AppendItem(QString(c), kind);
        } else if (IsDigit(c) || c == QLatin1Char('/')) {
            number += c;
        } else {
            word += c;
        }
    }
    // No operator follows the last run, so it is stored here.
    flushNumber();
    flushWord();
}

// ---- property text and codes ----

QString TDGStringList::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QLatin1StringView("SepChar:") + FSepChar + QLatin1Char('\r');
}

void TDGStringList::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("SepChar"))
        FSepChar = value;
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGStringList::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcText:
        // The index may be stale or set by a script to any value, so a write with nothing selected
        // is dropped.
        if (FSelIndex >= 0 && FSelIndex < ItemCount())
            FItems[std::size_t(FSelIndex)].text = text;
        break;
    // Limited to the 32-bit range only, not to the items.
    case pcItemIndex: FSelIndex = static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); break;
    case pcDataText: SetDataText(text); break;
    case pcSepChar: FSepChar = text; break;
    case pcExpression: SetExpression(text); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGStringList::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // Text codes return through this helper; number codes break out of the switch to the shared
    // ending below.
    const auto asText = [&](const QString& value) {
        text = value;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    case pcText: return asText(GetItemText(FSelIndex));
    case pcDataText: return asText(DataText());
    case pcSepChar: return asText(FSepChar);
    case pcItemIndex: number = FSelIndex; break;
    case pcCount: number = ItemCount(); break;
    // An expression can be set but not read back: pcExpression has no case here and goes to the
    // base.
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGStringList::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcItemIndex, pcText, pcDataText, pcExpression, pcSepChar, pcCount})
        AddPropertyName(list, code);
}

KindInfo StringListKindInfo() { return RecordKindInfo<TDGStringList>(kStringListKindCode); }

} // namespace lumora::scene
