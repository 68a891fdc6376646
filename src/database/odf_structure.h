#pragma once
// The field list of a table (TODFStructure of TStructItem). Each item reads and writes its
// field inside the table's record buffer with the width of the accessor used (an accessor
// may reach into the following fields, never past the end of the record buffer: such a
// read gives 0 and such a write changes nothing). Conversions of a field to its display
// text, string value, number and variant value.

#include "database/odf_format.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::database {

class TStructItem {
public:
    // A new, enabled item from a descriptor (CreateFrom); no buffer yet.
    explicit TStructItem(const TODFField& field) : m_field(field) {}
    // Reads an 18-byte descriptor (Read).
    static std::unique_ptr<TStructItem> Read(const std::uint8_t* descriptor18);

    // The field's bytes start at record + ofPosition; recordSize bounds every access.
    void SetBuffer(std::uint8_t* record, int recordSize);
    QByteArray Write() const { return m_field.serialize(); }

    const TODFField& Field() const { return m_field; }
    TODFField& FieldInfo() { return m_field; }
    QString Fieldname() const { return m_field.name(); }
    std::uint8_t FieldType() const { return m_field.ofType; }
    std::uint16_t FieldSize() const { return m_field.ofLength; }
    std::uint8_t FieldLength() const { return m_field.ofLength; }
    void SetFieldLength(std::uint8_t len) { m_field.ofLength = len; }
    bool UsedField() const { return m_used; }
    void SetUsedField(bool used) { m_used = used; }
    bool HasBuffer() const { return m_record != nullptr; }

    // ---- typed values (each with its own width, whatever the field's type) ----
    std::uint8_t fc() const { return fb(); }
    void setFc(std::uint8_t v) { setFb(v); }
    std::uint8_t fb() const;
    void setFb(std::uint8_t v);
    std::uint16_t fw() const;
    void setFw(std::uint16_t v);
    std::int16_t fi() const;
    void setFi(std::int16_t v);
    std::int32_t fl() const;
    void setFl(std::int32_t v);
    double fr() const; // the 6-byte real
    bool setFr(double v); // false: overflow, nothing written
    double fe() const;
    void setFe(double v);
    bool flog() const { return fb() != 0; }
    void setFlog(bool v) { setFb(v ? 1 : 0); }
    TODFDate fd() const;
    void setFd(const TODFDate& d);
    TMemoField fm() const;
    void setFm(const TMemoField& m);
    // The 8-bit bytes up to the terminator, at most ofLength of them.
    QByteArray fs() const;
    // Copies the bytes up to and including the first zero byte (one is added after the
    // given bytes), at most ofLength bytes: a text that fills the field has no terminator.
    void setFs(QByteArrayView bytes);
    // The UTF-16 units up to the terminator, at most ofLength / 2.
    QString fu() const;
    // At most ofLength / 2 - 1 units and a zero unit.
    void setFu(QStringView text);

    // Display text, by type (reals with ofDecimal digits, dates MM-DD-YYYY, memo kinds...).
    QString GetDataStr() const;
    // The string value of the table's StringValue (8-bit text through the stored code page,
    // reals in general form, dates empty, memos "Memo Data").
    QString GetStringValue() const;
    // Numeric value: character code, integer, real, 1/0 for truth values, 0 otherwise.
    double GetDataValue() const;
    // Sets a text field (types 0, 11; 1 takes the first character) from a string.
    void SetDataString(QStringView value);
    // Like SetDataString without the character rule (the table's SetStringValue).
    void SetStringValue(QStringView value);

    // Variant value: types 1, 2 and 8 give an unsigned char (8: 0), 3 ushort, 4 short, 5 int,
    // 6 and 10 double, 7 bool; 0 and 11 the text (QString), 9 the TMemoField. A type above
    // 11 gives an invalid variant.
    QVariant Value() const;
    // Types 1-5 take the variant as an integer, 6 and 10 as a real, 7 as a truth value; 0 a
    // QString (through the code page) or QByteArray (bytes), 11 a QString, 9 a TMemoField.
    // false when nothing could be stored.
    bool SetValue(const QVariant& v);

private:
    // Address of `width` bytes at the field, or nullptr when they pass the record's end.
    std::uint8_t* at(int width) const;

    TODFField m_field;
    std::uint8_t* m_record = nullptr;
    int m_recordSize = 0;
    bool m_used = true;
};

class TODFStructure {
public:
    TODFStructure() = default;
    TODFStructure(const TODFStructure&) = delete;
    TODFStructure& operator=(const TODFStructure&) = delete;

    // Appends a new field. The length follows from the type (0: aLen, 1..255; 11: 2 * aLen
    // characters, aLen 1..127). false, nothing added, for a type above 11 or a length the
    // descriptor cannot hold.
    bool Add(std::uint8_t aType, const QString& aName, int aLen = 0, int aDec = 0);
    void AddItem(std::unique_ptr<TStructItem> item);
    // ofPosition: the first field at 1, each next after the previous one.
    void UpdatePosition();
    void SetBuffer(std::uint8_t* record, int recordSize);
    // All descriptors, in order.
    QByteArray Write() const;

    TStructItem* GetStructOfName(QStringView name) const;
    int IndexOfName(QStringView name) const;
    int IndexOf(const TStructItem* item) const;
    TStructItem* Fields(int index) const;

    int Count() const { return int(m_items.size()); }
    int Size() const { return kFieldDescSize * Count(); }
    // 1 + the sum of the lengths (may exceed 65535; creating such a table fails).
    int RecordSize() const;
    bool HasMemo() const;

private:
    std::vector<std::unique_ptr<TStructItem>> m_items;
};

// The general decimal text of a real: at most 15 significant digits, no trailing zeros,
// scientific ("1.5E-7", "1E20") below 0.00001 and from 10^15 on; "." as decimal point.
QString FloatToGeneralText(double v);

} // namespace lumora::database
