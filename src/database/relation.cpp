// Relations: a related table follows the current record of this table, by a binary search
// of its positions (which must be ordered by the related field, e.g. by an index on it).

#include "database/odf_file.h"
#include "database/odf_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumora::database {

namespace {

template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The related field's value against this table's value: negative, 0 or positive.
int compareRelated(const TStructItem* field, const TStructItem* relate)
{
    switch (field->FieldType()) {
    case ftString: {
        const QByteArray a = field->fs(), b = relate->fs();
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i]) return int(std::uint8_t(a[i])) - int(std::uint8_t(b[i]));
        return int(a.size() > n) - int(b.size() > n);
    }
    case ftChar:
    case ftByte: return int(field->fb()) - int(relate->fb());
    case ftWord: return int(field->fw()) - int(relate->fw());
    case ftSmallInt: return int(field->fi()) - int(relate->fi());
    // Compared, not subtracted: a difference of two 32-bit values can overflow.
    case ftLongInt: return threeWay(field->fl(), relate->fl());
    case ftReal48:
    case ftDouble: {
        const double a = field->FieldType() == ftReal48 ? field->fr() : field->fe();
        const double b = relate->FieldType() == ftReal48 ? relate->fr() : relate->fe();
        // Equal within half a thousandth.
        const double d = std::nearbyint((a - b) * 1000.0);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    case ftDate:
        // Calendar order; an empty or impossible date sorts by its stored value (lowest).
        return threeWay(ODFDateToLong(field->fd()), ODFDateToLong(relate->fd()));
    default:
        return -1; // booleans, memos and UTF-16 texts never match
    }
}

// Tables whose relation is being followed right now: a chain of relations that leads back
// to one of them stops there instead of recursing without end.
std::vector<const TODFFile*>& following()
{
    static std::vector<const TODFFile*> tables;
    return tables;
}

// Whether `t` is a table open right now. A related table is another object that may be
// closed first (a component reopening it, say): it is followed only while it is open.
bool isOpenTable(const TODFFile* t)
{
    for (int slot = 1; slot <= kRegistrySlots; ++slot)
        if (OpenTableInSlot(slot) == t) return true;
    return false;
}

} // namespace

bool TODFFile::SetRelation(TODFFile* odf, const QString& aName)
{
    if (!odf || aName.isEmpty()) {
        odfRelation.pArea = nullptr;
        odfRelation.pRelate = nullptr;
        return true;
    }
    if (odfState != 0 || odf == this || !isOpenTable(odf)) return false;
    TStructItem* own = GetStructOfName(aName);
    TStructItem* other = odf->GetStructOfName(aName);
    if (!own || !other || own->FieldType() != other->FieldType()) return false;
    odfRelation.pArea = odf;
    odfRelation.pRelate = own;
    odf->odfRelation.pField = other;
    return true;
}

void TODFFile::followRelation()
{
    TODFFile* area = odfRelation.pArea;
    if (!area || !odfRelation.pRelate) return;
    if (!isOpenTable(area)) {
        // The related table was closed: the relation ends with it.
        odfRelation.pArea = nullptr;
        odfRelation.pRelate = nullptr;
        return;
    }
    if (area->odfState != 0 || !area->odfRelation.pField) return;
    auto& chain = following();
    if (std::find(chain.begin(), chain.end(), area) != chain.end()) return;
    chain.push_back(this);
    const TStructItem* field = area->odfRelation.pField;
    const std::uint32_t count = area->Reccount();
    std::int64_t low = 1, high = count;
    bool found = false;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        area->Go(std::uint32_t(middle));
        const int c = compareRelated(field, odfRelation.pRelate);
        if (c == 0) {
            found = true;
            break;
        }
        if (c < 0) low = middle + 1;
        else high = middle - 1;
    }
    if (!found) area->Go(count);
    chain.pop_back();
}

} // namespace lumora::database
