// Searches across records (by key through the active order, by formula), replacements by
// formula, and copies of a table's structure and records.

#include "database/formula.h"
#include "database/odf_file.h"
#include "database/odf_helpers.h"

#include "base/core/general_types.h"

#include <cmath>

namespace lumora::database {

namespace {

void deleteFormula(TODFFormula* f) { delete f; }

TForeignPtr<TODFFormula> own(std::unique_ptr<TODFFormula> f)
{
    return TForeignPtr<TODFFormula>(f.release(), &deleteFormula);
}

// The key field: the field of the active order (index, or an indexed archive's key).
TStructItem* keyField(const TODFFile& t)
{
    const QString name = t.IndexFieldname();
    if (name.isEmpty()) return nullptr;
    return t.GetStructOfName(name);
}

// An entry's 8-bit key text, at most 255 characters.
QByteArray entryText(const TStructItem* key)
{
    if (key->FieldType() == ftString) return key->fs().left(255);
    return base::EncodeAnsi(key->GetDataStr()).left(255);
}

// ASCII case-insensitive comparison of two 8-bit texts (negative, 0, positive).
int asciiICompare(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        int x = std::uint8_t(a[i]), y = std::uint8_t(b[i]);
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return x - y;
    }
    return int(a.size() > n) - int(b.size() > n);
}

// The entry without the punctuation a near search passes over.
QByteArray withoutPunctuation(QByteArrayView s)
{
    static const QByteArrayView punct(" -',.;:(/\\");
    QByteArray out;
    out.reserve(s.size());
    for (char c : s)
        if (!punct.contains(c)) out.append(c);
    return out;
}

// Stores a formula's value into a field; false when the value does not fit the field.
bool assignValue(TStructItem* item, std::uint8_t type, double v, const QString& st)
{
    const std::uint8_t ft = item->FieldType();
    if (type == fvNumber || type == fvTruth) {
        const double r = std::nearbyint(v);
        const auto asInt = [&]() -> std::int64_t {
            if (!(std::fabs(r) < 9.2e18)) return 0;
            return std::int64_t(r);
        };
        switch (ft) {
        case ftByte: if (type != fvNumber) return false; item->setFb(std::uint8_t(asInt())); return true;
        case ftWord: if (type != fvNumber) return false; item->setFw(std::uint16_t(asInt())); return true;
        case ftSmallInt: if (type != fvNumber) return false; item->setFi(std::int16_t(std::uint16_t(asInt()))); return true;
        case ftLongInt: if (type != fvNumber) return false; item->setFl(std::int32_t(std::uint32_t(asInt()))); return true;
        case ftReal48: if (type != fvNumber) return false; return item->setFr(v);
        case ftDouble: if (type != fvNumber) return false; item->setFe(v); return true;
        case ftBoolean: item->setFlog(v != 0); return true;
        default: return false;
        }
    }
    if (type == fvText) {
        if (ft != ftString && ft != ftWideString && ft != ftChar) return false;
        item->SetDataString(st);
        return true;
    }
    if (type == fvDate) {
        if (ft != ftDate) return false;
        item->setFd(DateTimeToODFDate(v));
        return true;
    }
    return false;
}

bool fits(std::uint8_t valueType, std::uint8_t fieldType)
{
    switch (valueType) {
    case fvNumber:
        return fieldType == ftByte || fieldType == ftWord || fieldType == ftSmallInt ||
               fieldType == ftLongInt || fieldType == ftReal48 || fieldType == ftBoolean ||
               fieldType == ftDouble;
    case fvText: return fieldType == ftString || fieldType == ftWideString || fieldType == ftChar;
    case fvDate: return fieldType == ftDate;
    case fvTruth: return fieldType == ftBoolean;
    default: return false;
    }
}

// -1, 0 or 1 by the sign of a comparison; anything not below or equal to 0 (NaN too) is 1,
// as the searches move down on it.
template <typename T>
int signOf(T c)
{
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

// The number and date searches: the first equal entry the probes meet, else 0 with the
// table on its last position.
std::uint32_t seekAny(TODFFile& t, const std::function<int(std::uint32_t)>& compareAt)
{
    const std::uint32_t count = t.Reccount();
    const TSeekResult r = IndexSeekAny(count, compareAt);
    if (r.Found) return r.Position;
    t.Go(count);
    return 0;
}

// Evaluates `f` on the current record. false when the evaluation failed; its message, or
// that of the first argument of a wrong kind (the value then stands), goes to `message`
// unless an earlier one is there. Without `st` a text result is not kept (searches and
// criteria only test the number), which lets a formula of numbers skip the text work.
bool evaluate(TODFFormula& f, double& v, QString* st, std::uint8_t& type, QString& message)
{
    type = st ? f.GetValue(v, *st) : f.GetNumber(v);
    if (f.EvaluationFailed()) {
        message = f.ErrorText();
        return false;
    }
    if (message.isEmpty()) message = f.ErrorText();
    return true;
}

} // namespace

// ---- searches by key ----

std::uint32_t TODFFile::ISeek(const QByteArray& aSt)
{
    if (odfState == -1 || aSt.isEmpty()) return 0;
    TStructItem* key = keyField(*this);
    if (!key || key->FieldType() != ftString) return 0;
    const QByteArray sought = aSt.left(aSt.indexOf('\0') < 0 ? aSt.size() : aSt.indexOf('\0'));
    auto compareAt = [&](std::uint32_t pos) {
        Go(pos);
        const QByteArray entry = entryText(key);
        int result = 0;
        if (OnStrComp) OnStrComp(this, entry, sought, result);
        else result = TODFIndex::ExStrComp(entry, sought);
        return result;
    };
    const std::uint32_t count = Reccount();
    // The case-blind test (or the event's) need not follow the index's order, so equal
    // entries may not lie together: walk back rather than halve.
    const TSeekResult r = IndexSeekExact(count, compareAt, TStepBack::Walk);
    if (!r.Found) {
        Go(count);
        return 0;
    }
    return r.Position;
}

std::int32_t TODFFile::ISeekNear(const QByteArray& aSt)
{
    if (odfState == -1 || aSt.isEmpty()) return -1;
    TStructItem* key = keyField(*this);
    if (!key || key->FieldType() != ftString) return -1;
    const QByteArray sought = aSt.left(aSt.indexOf('\0') < 0 ? aSt.size() : aSt.indexOf('\0'));
    const int n = int(sought.size());
    auto compareAt = [&](std::uint32_t pos) {
        Go(pos);
        const QByteArray entry = entryText(key);
        int result = 0;
        if (OnStrNearComp) {
            OnStrNearComp(this, sought, entry, n, result);
        } else {
            result = asciiICompare(sought.left(n), withoutPunctuation(entry).left(n));
        }
        // The sought text is compared with the entry: the reverse of the search's sense.
        return -signOf(result);
    };
    // Passing over punctuation breaks any agreement with the index's order.
    return std::int32_t(IndexSeekNear(Reccount(), compareAt, TStepBack::Walk).Position);
}

std::uint32_t TODFFile::Seek(double aValue)
{
    if (odfState == -1) return 0;
    TStructItem* key = keyField(*this);
    if (!key) return 0;
    const std::uint8_t type = key->FieldType();
    const bool integer = type == ftByte || type == ftWord || type == ftSmallInt || type == ftLongInt;
    if (!integer && type != ftReal48 && type != ftDouble) return 0;
    const double target = std::nearbyint(aValue);
    auto compareAt = [&](std::uint32_t pos) {
        Go(pos);
        const double v = key->GetDataValue();
        return signOf(integer ? v - target : std::nearbyint(v - aValue));
    };
    return seekAny(*this, compareAt);
}

std::uint32_t TODFFile::SeekDate(double dateTime)
{
    if (odfState == -1) return 0;
    TStructItem* key = keyField(*this);
    if (!key || key->FieldType() != ftDate) return 0;
    // A record without a valid date compares by its stored value, where the date order put
    // it (the empty date lowest), instead of failing the search.
    const std::uint32_t soughtDay = ODFDateToLong(DateTimeToODFDate(dateTime));
    auto compareAt = [&](std::uint32_t pos) {
        Go(pos);
        const TODFDate stored = key->fd();
        const std::optional<double> d = ODFDateToDateTime(stored);
        if (!d) return ODFDateToLong(stored) < soughtDay ? -1 : 1;
        return signOf(std::nearbyint(*d - dateTime));
    };
    return seekAny(*this, compareAt);
}

std::int32_t TODFFile::UpdateStrIndex(const QString& aSt)
{
    if (odfState != 0 || !odfIndexer) return -1;
    TStructItem* key = keyField(*this);
    if (!key) return -1;
    // The new key is placed by the index's own comparison, so that case-insensitive and
    // Vietnamese orders stay sorted.
    const bool wide = key->FieldType() == ftWideString;
    const TIndexMatcher matcher = TIndexMatcher::ForIndex(*odfIndexer, wide, aSt);
    const std::uint32_t count = Reccount();
    const std::uint32_t p = IndexInsertPosition(count, [&](std::uint32_t pos) {
        Go(pos);
        // The build order, case tie-break included: Exact treats case variants as equal,
        // which would place "An" after an existing "an" where a build puts it before.
        if (wide) return matcher.Order(QStringView(key->fu()));
        return matcher.Order(QByteArrayView(entryText(key)));
    });
    // The record about to be appended gets the next record number of the file.
    if (!odfIndexer->InsertAt(p, odfHeader.hdfRecNum + 1)) return -1;
    return std::int32_t(p);
}

// ---- searches by formula ----

std::uint32_t TODFFile::Find(const QString& aFor)
{
    if (odfState != 0) return 0;
    FFindingFormula.reset();
    FFindingAt = 1;
    std::unique_ptr<TODFFormula> f = ParseFormula(this, aFor);
    if (f->HasParseError()) {
        FLastError = f->ErrorText();
        return 0;
    }
    FFindingFormula = own(std::move(f));
    const std::uint32_t count = Reccount();
    if (count == 0) return 0;
    Go(1);
    double v = 0;
    QString message;
    std::uint8_t type = fvNone;
    const bool ok = evaluate(*FFindingFormula, v, nullptr, type, message);
    if (!message.isEmpty()) FLastError = message;
    if (!ok || (type != fvNumber && type != fvTruth)) return 0;
    while (!(v > 0) && FFindingAt < count) {
        ++FFindingAt;
        Go(FFindingAt);
        const bool more = evaluate(*FFindingFormula, v, nullptr, type, message);
        if (!message.isEmpty()) FLastError = message;
        if (!more) return 0;
    }
    return v > 0 ? FFindingAt : 0;
}

std::uint32_t TODFFile::FindNext()
{
    if (odfState != 0 || !FFindingFormula) return 0;
    const std::uint32_t count = Reccount();
    QString message;
    while (FFindingAt < count) {
        ++FFindingAt;
        Go(FFindingAt);
        double v = 0;
        std::uint8_t type = fvNone;
        const bool ok = evaluate(*FFindingFormula, v, nullptr, type, message);
        if (!message.isEmpty()) FLastError = message;
        if (!ok) return 0;
        if (v > 0) return FFindingAt;
    }
    return 0;
}

int TODFFile::Replace(const QString& aField, const QString& aRep, const QString& aCriteria)
{
    if (odfState != 0 || odfMode != kOdfReadWrite || FArchived) return 0;
    TStructItem* item = GetStructOfName(aField);
    if (!item) return 0;
    const std::uint32_t count = Reccount();
    if (count == 0) return 0;
    std::unique_ptr<TODFFormula> rep = ParseFormula(this, aRep);
    if (rep->HasParseError()) {
        FLastError = rep->ErrorText();
        return 0;
    }
    Go(1);
    double v = 0;
    QString st, message;
    std::uint8_t repType = fvNone;
    const bool repOk = evaluate(*rep, v, &st, repType, message);
    if (!message.isEmpty()) FLastError = message;
    if (!repOk || !fits(repType, item->FieldType())) return 0;
    std::unique_ptr<TODFFormula> criteria;
    if (!aCriteria.isEmpty()) {
        criteria = ParseFormula(this, aCriteria);
        if (criteria->HasParseError()) {
            FLastError = criteria->ErrorText();
            return 0;
        }
    }
    int replaced = 0;
    for (std::uint32_t pos = 1; pos <= count; ++pos) {
        Go(pos);
        bool qualifies = true;
        if (criteria) {
            double c = 0;
            std::uint8_t ct = fvNone;
            const bool ok = evaluate(*criteria, c, nullptr, ct, message);
            if (!message.isEmpty()) FLastError = message;
            if (!ok) return replaced;
            qualifies = (ct == fvNumber || ct == fvTruth) && c != 0;
        }
        if (qualifies) {
            std::uint8_t t = fvNone;
            const bool ok = evaluate(*rep, v, &st, t, message);
            if (!message.isEmpty()) FLastError = message;
            if (!ok) return replaced;
            if (assignValue(item, t, v, st)) ++replaced;
        }
        if (OnProgress) OnProgress(this, pos);
    }
    return replaced;
}

// ---- copies ----

bool TODFFile::CopyStructureTo(const QString& aName)
{
    if (!odfStructure || aName.isEmpty()) return false;
    // Never replace this table's own files with an empty copy.
    if (isOwnFile(aName)) return false;
    auto structure = std::make_unique<TODFStructure>();
    for (int i = 0; i < odfStructure->Count(); ++i) {
        const TStructItem* f = odfStructure->Fields(i);
        if (f->UsedField()) structure->AddItem(std::make_unique<TStructItem>(f->Field()));
    }
    structure->UpdatePosition();
    TODFFile created(aName, std::move(structure));
    return created.odfState >= 0;
}

void TODFFile::AppendFrom(TODFFile* aODF, TODFProcessingViewProc viewProcessing)
{
    if (odfState != 0 || ReadOnly() || !aODF || aODF == this) return;
    const std::uint32_t n = aODF->Reccount();
    for (std::uint32_t i = 1; i <= n; ++i) {
        aODF->Go(i);
        if (!aODF->Deleted()) {
            if (!AppendBlank()) return;
            for (int f = 0; f < FieldCount(); ++f) CopyFieldValue(*this, f, *aODF);
        }
        if (viewProcessing) viewProcessing(int(i), int(n));
    }
}

void TODFFile::CopyTo(const QString& aFile, TODFProcessingViewProc viewProcessing)
{
    if (odfState != 0) return;
    if (!CopyStructureTo(aFile)) return;
    TODFFile target(aFile, kOdfReadWrite);
    if (target.odfState != 0) return;
    const std::uint32_t n = Reccount();
    for (std::uint32_t i = 1; i <= n; ++i) {
        Go(i);
        if (!target.AppendBlank()) return;
        for (int f = 0; f < target.FieldCount(); ++f) CopyFieldValue(target, f, *this);
        if (viewProcessing) viewProcessing(int(i), int(n));
    }
}

} // namespace lumora::database
