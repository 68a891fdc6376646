#include "database/odf_index.h"

namespace lumora::database {

TIndexKind IndexKindForField(int fieldType, bool advanced)
{
    if ((fieldType >= 2 && fieldType <= 7) || fieldType == 10)
        return TIndexKind::Number;
    if (fieldType == 8)
        return TIndexKind::Date;
    if (fieldType == 11)
        return advanced ? TIndexKind::WideAdvanced : TIndexKind::Wide;
    return advanced ? TIndexKind::Text8Advanced : TIndexKind::Text8;
}

TODFIndex::TODFIndex() = default;
TODFIndex::~TODFIndex() = default;

bool TODFIndex::Create(const QString&, const QString&, std::vector<TIdxRec>, TIndexKind, bool) { return false; }
bool TODFIndex::Create(const QString&, const QString&, std::vector<TIdxWideRec>, TIndexKind, bool) { return false; }
bool TODFIndex::Create(const QString&, const QString&, std::vector<TIdxRecNum>, bool) { return false; }
bool TODFIndex::Create(const QString&, const QString&, std::vector<TIdxRecDate>, bool) { return false; }
bool TODFIndex::Open(const QString&) { return false; }
bool TODFIndex::OpenSub(const QString&, std::int64_t) { return false; }
bool TODFIndex::Load(const QString&) { return false; }
bool TODFIndex::LoadFromBytes(QByteArrayView, std::int64_t) { return false; }
std::uint32_t TODFIndex::RecordAt(std::uint32_t) const { return 0; }
std::uint32_t TODFIndex::Skip(std::uint32_t) { return 0; }
bool TODFIndex::InsertAt(std::uint32_t, std::uint32_t) { return false; }
bool TODFIndex::RemoveAt(std::uint32_t) { return false; }
void TODFIndex::RenumberFrom(std::uint32_t) {}
std::uint32_t TODFIndex::PositionOf(std::uint32_t) const { return 0; }
QString TODFIndex::FieldName() const { return {}; }
int TODFIndex::StrCompEx(QByteArrayView, QByteArrayView) { return 0; }
int TODFIndex::StrICompEx(QByteArrayView, QByteArrayView) { return 0; }
int TODFIndex::ExStrComp(QByteArrayView, QByteArrayView) { return 0; }
int TODFIndex::idxVietStrComp(QStringView, QStringView) { return 0; }
int TODFIndex::idxVietStrIComp(QStringView, QStringView) { return 0; }
int TODFIndex::WideNearComp(QStringView, QStringView, int) { return 0; }

bool TODFIndex::openImpl(const QString&, std::int64_t, bool) { return false; }
bool TODFIndex::parse(QByteArrayView, std::int64_t) { return false; }
bool TODFIndex::writeAll() { return false; }
bool TODFIndex::writeFrom(std::uint32_t) { return false; }
void TODFIndex::writeHeaderInto(QByteArray&) const {}
void TODFIndex::reset() {}
void TODFIndex::startCreated(const QString&, const QString&, bool, bool) {}

TSeekResult IndexSeekExact(std::uint32_t, const std::function<int(std::uint32_t)>&) { return {}; }
TSeekResult IndexSeekNear(std::uint32_t, const std::function<int(std::uint32_t)>&) { return {}; }
std::uint32_t IndexInsertPosition(std::uint32_t, const std::function<int(std::uint32_t)>&) { return 1; }

TIndexMatcher TIndexMatcher::ForText8(QByteArray, bool) { return {}; }
TIndexMatcher TIndexMatcher::ForWide(QString, bool, bool) { return {}; }
int TIndexMatcher::Exact(QByteArrayView) const { return 0; }
int TIndexMatcher::Exact(QStringView) const { return 0; }
int TIndexMatcher::Near(QByteArrayView) const { return 0; }
int TIndexMatcher::Near(QStringView) const { return 0; }
bool TIndexMatcher::IsEmpty() const { return true; }

} // namespace lumora::database
