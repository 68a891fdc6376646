#pragma once
// A table with a text field and two memo fields ("NAME", "NOTE", "PIC"), three empty records,
// open in a table component: the memo text and memo picture tests.

#include "search_fixture.h"

#include "database/table_component.h"

#include <QTemporaryDir>

namespace lumora::database::testing {

struct Memos {
    QTemporaryDir dir;
    QString path;
    TODFObj obj;
    explicit Memos(TODFOpenMode mode = TODFOpenMode::omReadWrite)
    {
        path = dir.filePath("M.odf");
        makeTable(path, {{ftString, "NAME", 10}, {ftMemo, "NOTE"}, {ftMemo, "PIC"}}, 3, nullptr);
        obj.SetOpenMode(mode);
        obj.SetFilename(path);
        obj.SetActive(true);
    }
    void store(std::uint32_t pos, const QByteArray& data, std::uint8_t kind)
    {
        TODFFile* t = obj.ODF();
        t->Go(pos);
        ASSERT_EQ(t->SaveToMemo("NOTE", data, kind), 0);
    }
};

} // namespace lumora::database::testing
