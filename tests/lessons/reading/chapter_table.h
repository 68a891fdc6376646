#pragma once
// A book table with only its chapter records, for the tests of what the reader keeps per
// chapter beside a book: the records are blank, only their number counts.

#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <memory>

namespace lumora::lessons::test {

// Makes the table at path (replacing a file there) with that many blank records and opens
// book on it. Fails the test when the table cannot be made or opened.
inline void OpenChapterTable(database::TODFObj& book, const QString& path, int records)
{
    book.SetActive(false);
    QFile::remove(path);
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftByte, QStringLiteral("Code"), 1);
        st->UpdatePosition();
        database::TODFFile t(path, std::move(st));
        ASSERT_EQ(t.odfState, 0);
        for (int i = 0; i < records; ++i)
            ASSERT_TRUE(t.AppendBlank());
        ASSERT_TRUE(t.Flush());
    }
    book.SetFilename(path);
    book.SetActive(true);
    ASSERT_TRUE(book.Active());
}

} // namespace lumora::lessons::test
