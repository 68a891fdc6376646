#pragma once
// Small hand-built tables for the search, relation, archive and formula tests.

#include "database/odf_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lumora::database::testing {

struct FieldSpec {
    std::uint8_t type;
    const char* name;
    int len = 0;
    int dec = 0;
};

// Creates the table `path` with the fields and `rows` records, each filled by fill(table, row)
// (rows count from 1), and closes it.
inline void makeTable(const QString& path, std::initializer_list<FieldSpec> fields, int rows,
                      const std::function<void(TODFFile&, int)>& fill)
{
    auto st = std::make_unique<TODFStructure>();
    for (const FieldSpec& f : fields)
        ASSERT_TRUE(st->Add(f.type, QString::fromLatin1(f.name), f.len, f.dec));
    st->UpdatePosition();
    TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (int r = 1; r <= rows; ++r) {
        ASSERT_TRUE(t.AppendBlank());
        if (fill) fill(t, r);
    }
    ASSERT_TRUE(t.Flush());
}

// The 8-bit strings of field `name` at every position, in position order.
inline QStringList column(TODFFile& t, const QString& name)
{
    QStringList out;
    for (std::uint32_t p = 1; p <= t.Reccount(); ++p) {
        t.Go(p);
        out << t.StringValue(name);
    }
    return out;
}

} // namespace lumora::database::testing
