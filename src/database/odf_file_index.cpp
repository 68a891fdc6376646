// The table's side of its key order: building and choosing the active index, and the exact
// and near text searches through it (or through an archive's stored order).

#include "database/odf_file.h"

#include "base/core/general_types.h"

namespace lumora::database {

using namespace lumora::base;

// Works in three stages: it drops the current order, reads every physical record to collect one
// key each, then hands the keys to a new TODFIndex that becomes active only if its file was built.
int TODFFile::IndexOn(const QString& field, const QString& aName, TIndexOptions options)
{
    if (odfState != 0 || FArchived)
        return -1;
    // The field is looked up before anything is dropped, so a refused call leaves the active index
    // and filter in place.
    TStructItem* item = GetStructOfName(field);
    if (!item)
        return -1;
    // Pending changes must reach the file first: the loop below reads each record into the same
    // buffer that holds the current record's edits.
    writeBack();
    // Both go because the index has to cover all records, not just those the old order or filter
    // showed. The filter is not put back afterwards, even when building fails.
    odfIndexer.reset();
    odfFilter.reset();
    FIndexFieldType = -1;

    const bool advanced = (options & idxo_Advanced) != 0;
    const bool caseSensitive = (options & idxo_CaseSensitive) != 0;
    const TIndexKind kind = IndexKindForField(item->FieldType(), advanced);
    const QString name = item->Fieldname();
    // Taken after writeBack, because a batch of appended records that could not be written is
    // given up there and must not be counted.
    const std::uint32_t count = odfHeader.hdfRecNum;
    auto index = std::make_unique<TODFIndex>();
    bool built = false;

    // Every physical record in turn (no filter or index is active now).
    auto visit = [&](auto&& fill) {
        for (std::uint32_t r = 1; r <= count; ++r) {
            // readRecord loads whatever CurrentRecord names, so it is set first. FPosition follows
            // it so that an event handler asking the table for its position gets the record being
            // indexed.
            CurrentRecord = r;
            FPosition = r;
            readRecord();
            fill(r);
        }
    };

    switch (kind) {
    case TIndexKind::Number: {
        std::vector<TIdxRecNum> recs;
        recs.reserve(count);
        visit([&](std::uint32_t r) {
            TIdxRecNum rec{r, 0.0};
            // True gets the smaller key, 0.0, and false gets 1.0, so the key is the reverse of the
            // usual numeric value of a boolean.
            if (item->FieldType() == ftBoolean)
                rec.Value = item->flog() ? 0.0 : 1.0;
            else
                rec.Value = item->GetDataValue();
            // The record is passed by reference and stored after the call, so the handler can
            // replace the key value.
            if (OnNumberIndex)
                OnNumberIndex(this, name, rec);
            recs.push_back(rec);
        });
        built = index->Create(name, aName, std::move(recs), caseSensitive);
        break;
    }
    case TIndexKind::Date: {
        std::vector<TIdxRecDate> recs;
        recs.reserve(count);
        visit([&](std::uint32_t r) {
            const TODFDate d = item->fd();
            recs.push_back(TIdxRecDate{r, d.Year, d.Month, d.Day});
        });
        built = index->Create(name, aName, std::move(recs), caseSensitive);
        break;
    }
    case TIndexKind::Wide:
    case TIndexKind::WideAdvanced: {
        std::vector<TIdxWideRec> recs;
        recs.reserve(count);
        visit([&](std::uint32_t r) {
            TIdxWideRec rec{r, item->fu()};
            if (OnWideStringIndex)
                OnWideStringIndex(this, name, rec);
            // Blankness is tested after the event, so a handler can drop a record by emptying its
            // key or keep a blank one by filling it. With idxRemoveBlank set the index can
            // therefore hold fewer entries than the table has records.
            if (!(idxRemoveBlank && rec.Contents.isEmpty()))
                recs.push_back(std::move(rec));
        });
        built = index->Create(name, aName, std::move(recs), kind, caseSensitive);
        break;
    }
    case TIndexKind::Text8:
    case TIndexKind::Text8Advanced: {
        std::vector<TIdxRec> recs;
        recs.reserve(count);
        visit([&](std::uint32_t r) {
            TIdxRec rec{r, {}};
            // A character field holding the byte 0 yields an empty key and so counts as blank; any
            // other byte yields a key of one byte.
            if (item->FieldType() == ftString)
                rec.Contents = item->fs();
            else if (item->FieldType() == ftChar && item->fb() != 0)
                rec.Contents = QByteArray(1, char(item->fb()));
            if (OnStringIndex)
                OnStringIndex(this, name, rec);
            if (!(idxRemoveBlank && rec.Contents.isEmpty()))
                recs.push_back(std::move(rec));
        });
        built = index->Create(name, aName, std::move(recs), kind, caseSensitive);
        break;
    }
    }
    // The old index and filter are already gone at this point, so a failure leaves the table in
    // plain record order, moved off the last record read by the loop.
    if (!built) {
        FLastError = QStringLiteral("the index file cannot be written");
        goAfterOrder();
        return -1;
    }
    // The index is installed before the limit is updated and the table is moved, since positions
    // are mapped through the active index. The move comes last because the loop left the table on
    // the last record.
    odfIndexer = std::move(index);
    updateIndexLimit();
    FIndexFieldType = item->FieldType();
    goAfterOrder();
    return 0;
}

// Unlike IndexOn, this keeps the active filter. The new index replaces the old one even when the
// result is false, so a caller that wants record order back must call RemoveIndex.
bool TODFFile::SetIndex(const QString& aName, bool inMemory)
{
    if (odfState != 0)
        return false;
    writeBack();
    odfIndexer = std::make_unique<TODFIndex>();
    // A file that cannot be read leaves an index without entries: the table shows nothing.
    const bool ok = inMemory ? odfIndexer->Load(aName) : odfIndexer->Open(aName);
    updateIndexLimit();
    FIndexFieldType = GetIndexFieldType();
    goAfterOrder();
    return ok;
}

// Opens an index that lies at atPosition inside the file aName. As in SetIndex, the old index is
// replaced whether or not opening succeeds.
bool TODFFile::SetInFileIndex(const QString& aName, qint64 atPosition)
{
    if (odfState != 0)
        return false;
    writeBack();
    odfIndexer = std::make_unique<TODFIndex>();
    const bool ok = odfIndexer->OpenSub(aName, atPosition);
    updateIndexLimit();
    goAfterOrder();
    return ok;
}

void TODFFile::RemoveIndex()
{
    if (odfState != 0)
        return;
    odfIndexer.reset();
}

QString TODFFile::IndexFieldname() const
{
    // The key field: the active index's, else the one an archive is stored in order of.
    if (odfIndexer)
        return odfIndexer->FieldName();
    if (FArchived) {
        QString field;
        bool cs = false, adv = false;
        return archiveKeyOrder(field, cs, adv) ? field : QString();
    }
    return {};
}

// Worked out from the key field's name on each call, so it also answers for an archive's stored
// order. The result is -1 both without a key order and when the table has no field of that name.
int TODFFile::GetIndexFieldType() const
{
    const QString name = IndexFieldname();
    if (name.isEmpty())
        return -1;
    const TStructItem* f = GetStructOfName(name);
    return f ? f->FieldType() : -1;
}

qsizetype TODFFile::readFieldAt(std::uint32_t pos, const TStructItem& key, char* buf) const
{
    const std::uint32_t rec = MapPosition(pos);
    if (rec == 0 || rec > odfHeader.hdfRecNum || !odfHandle)
        return 0;
    // Every field lies inside the record (checked when the table was opened or created).
    const TODFField& f = key.Field();
    // With data starting at byte 200, records of 40 bytes and a field at offset 5, record 7 is
    // read from 200 + 6 * 40 + 5 = 445.
    const qint64 got = odfHandle->readAt(RecordOffset(rec) + f.ofPosition, buf, f.ofLength);
    // A failed read counts as no bytes, so the probe compares an empty key; a read cut short by
    // the end of the file gives the bytes it got.
    return got < 0 ? 0 : qsizetype(got);
}

namespace {
// The UTF-16 text of a field's n stored bytes, up to its terminator, in units (room for 128).
QStringView wideOf(const char* raw, qsizetype n, char16_t* units)
{
    // Halving drops an odd last byte: 255 bytes give at most 127 units, which fit the 128
    // provided. The view points into units, so that array must outlive it.
    return QStringView(units, ReadUtf16Units(raw, n / 2, units));
}
} // namespace

TODFFile::TKeyOrder TODFFile::activeKeyOrder() const
{
    TKeyOrder order;
    QString field;
    // The active index takes precedence over an archive's stored order, as in IndexFieldname.
    if (odfIndexer) {
        field = odfIndexer->FieldName();
        order.caseSensitive = odfIndexer->CaseSensitive();
        order.advanced = odfIndexer->Advanced();
    } else if (!archiveKeyOrder(field, order.caseSensitive, order.advanced)) {
        return {};
    }
    order.present = true;
    // present can be true while key is null, when the order names a field this table lacks, so
    // callers must test key before using it.
    order.key = GetStructOfName(field);
    return order;
}

int TODFFile::Seek(const QString& text)
{
    if (odfState != 0)
        return 0;
    const int type = GetIndexFieldType();
    // Only string keys are searched by text here; for a numeric or date key the result is 0 and
    // the table does not move.
    if (type == ftString)
        return SeekAnsi(EncodeAnsi(QStringView(text).left(255)));
    if (type == ftWideString)
        return SeekWide(text);
    return 0;
}

int TODFFile::SeekNear(const QString& text)
{
    if (odfState != 0)
        return -1;
    const int type = GetIndexFieldType();
    if (type == ftString)
        return SeekNearAnsi(EncodeAnsi(QStringView(text).left(255)));
    if (type == ftWideString)
        return SeekNearWide(text);
    return 0;
}

int TODFFile::SeekAnsi(QByteArrayView text)
{
    // Empty text returns before the search, so the table stays where it is instead of moving to
    // its last position.
    if (odfState != 0 || text.isEmpty())
        return 0;
    const TKeyOrder order = activeKeyOrder();
    const TStructItem* key = order.key;
    if (!key || (key->FieldType() != ftString && key->FieldType() != ftChar))
        return 0;
    const QByteArray sought = text.toByteArray();
    const TIndexMatcher matcher = TIndexMatcher::ForText8(sought, order.caseSensitive, order.advanced);
    // Reads the key of the current record, so it is valid only after Go has moved the table to the
    // probed position.
    auto entry = [&]() {
        if (key->FieldType() == ftChar)
            return key->fb() ? QByteArray(1, char(key->fb())) : QByteArray();
        return key->fs();
    };
    // The probes read only the key field from the file (after writing back a pending edit);
    // the table moves once, to the result. An archive's records are read whole, and a
    // comparison event may look at the record, so those probes move the table.
    const bool direct = !FArchived && !OnStrComp;
    if (direct)
        writeBack();
    char raw[256];
    const TSeekResult r = IndexSeekExact(Reccount(), [&](std::uint32_t pos) {
        if (direct) { // the comparisons stop at a zero byte (an empty character field too)
            const qsizetype n = readFieldAt(pos, *key, raw);
            // A character key is cut to its first byte to match the key that IndexOn built; min
            // keeps the length 0 when nothing could be read.
            return matcher.Exact(QByteArrayView(raw, key->FieldType() == ftChar ? std::min<qsizetype>(n, 1) : n));
        }
        Go(pos);
        const QByteArray e = entry();
        // The handler's result replaces the matcher's comparison entirely.
        if (OnStrComp) {
            int result = 0;
            OnStrComp(this, e, sought, result);
            return result;
        }
        return matcher.Exact(QByteArrayView(e));
    }, OnStrComp ? TStepBack::Walk : TStepBack::Halve); // an event's comparison may not follow the order
    if (!r.Found) {
        Go(Reccount());
        return 0;
    }
    // Needed after moving probes as well, since the last position probed need not be the one
    // found.
    Go(r.Position);
    return int(r.Position);
}

int TODFFile::SeekWide(QStringView text)
{
    if (odfState != 0 || text.isEmpty())
        return 0;
    const TKeyOrder order = activeKeyOrder();
    const TStructItem* key = order.key;
    if (!key || key->FieldType() != ftWideString)
        return 0;
    const TIndexMatcher matcher = TIndexMatcher::ForWide(text.toString(), order.caseSensitive, order.advanced);
    // No comparison event exists for UTF-16 keys, so only an archive forces the probes to move the
    // table.
    const bool direct = !FArchived;
    if (direct)
        writeBack();
    char raw[256];
    char16_t units[128];
    const TSeekResult r = IndexSeekExact(Reccount(), [&](std::uint32_t pos) {
        // raw is passed as a pointer, so readFieldAt has filled it before wideOf runs, whichever
        // argument is evaluated first.
        if (direct)
            return matcher.Exact(wideOf(raw, readFieldAt(pos, *key, raw), units));
        Go(pos);
        return matcher.Exact(QStringView(key->fu()));
    });
    if (!r.Found) {
        Go(Reccount());
        return 0;
    }
    Go(r.Position);
    return int(r.Position);
}

int TODFFile::SeekNearAnsi(QByteArrayView text)
{
    if (odfState != 0 || text.isEmpty())
        return -1;
    const TKeyOrder order = activeKeyOrder();
    const TStructItem* key = order.key;
    // Narrower than SeekAnsi, which also accepts a character key.
    if (!key || key->FieldType() != ftString)
        return -1;
    const QByteArray sought = text.toByteArray();
    const TIndexMatcher matcher = TIndexMatcher::ForText8(sought, order.caseSensitive, order.advanced);
    const bool direct = !FArchived && !OnStrNearComp;
    if (direct)
        writeBack();
    char raw[256];
    const TSeekResult r = IndexSeekNear(Reccount(), [&](std::uint32_t pos) {
        if (direct)
            return matcher.Near(QByteArrayView(raw, readFieldAt(pos, *key, raw)));
        Go(pos);
        const QByteArray e = key->fs();
        if (OnStrNearComp) {
            int result = 0;
            // The length of the sought text is passed along so the handler can compare just the
            // beginning of the key: "Ab" against "Abel" needs two bytes.
            OnStrNearComp(this, e, sought, int(sought.size()), result);
            return result;
        }
        return matcher.Near(QByteArrayView(e));
    }, OnStrNearComp ? TStepBack::Walk : matcher.NearStepBack());
    // Found is not consulted: the position may be a match or merely the last one probed, so a
    // caller that needs a true match must check the record. Position 0 leaves the table where it
    // was.
    if (r.Position != 0)
        Go(r.Position);
    return int(r.Position);
}

int TODFFile::SeekNearWide(QStringView text)
{
    if (odfState != 0 || text.isEmpty())
        return -1;
    const TKeyOrder order = activeKeyOrder();
    // Tested before key because key is null in both cases: no key order at all gives 0, while an
    // order whose field is missing or not UTF-16 gives -1.
    if (!order.present)
        return 0;
    const TStructItem* key = order.key;
    if (!key || key->FieldType() != ftWideString)
        return -1;
    const TIndexMatcher matcher = TIndexMatcher::ForWide(text.toString(), order.caseSensitive, order.advanced);
    const bool direct = !FArchived;
    if (direct)
        writeBack();
    char raw[256];
    char16_t units[128];
    const TSeekResult r = IndexSeekNear(Reccount(), [&](std::uint32_t pos) {
        if (direct)
            return matcher.Near(wideOf(raw, readFieldAt(pos, *key, raw), units));
        Go(pos);
        return matcher.Near(QStringView(key->fu()));
    }, matcher.NearStepBack());
    if (r.Position != 0)
        Go(r.Position);
    return int(r.Position);
}

} // namespace lumora::database
