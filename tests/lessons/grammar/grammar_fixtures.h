#pragma once
// Small course tables made with the table engine's writers in a temporary folder, and a
// screen that records what the course shows.

#include "lessons/grammar/grammar_course.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumora::lessons::test {

struct UnitRow {
    int Num;
    const char* Title;
};

// "Grammars.oda": one record a row, each document memo naming its record.
inline void makeUnitTable(const QString& folder, const std::vector<UnitRow>& rows)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftByte, QStringLiteral("UnitNum"), 1);
    st->Add(database::ftString, QStringLiteral("Unit"), 60);
    st->Add(database::ftMemo, QStringLiteral("Content"), 10);
    st->Add(database::ftMemo, QStringLiteral("Brief"), 10);
    st->UpdatePosition();
    database::TODFFile t(QDir(folder).filePath(QString::fromLatin1(kGrammarTable)), std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const UnitRow& row : rows) {
        ASSERT_TRUE(t.AppendBlank());
        t.setFb(QStringLiteral("UnitNum"), std::uint8_t(row.Num));
        t.SetStringValue(QStringLiteral("Unit"), QString::fromUtf8(row.Title));
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), QByteArray("content"), database::mkData), 0);
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Brief"), QByteArray("brief"), database::mkData), 0);
    }
    ASSERT_TRUE(t.Flush());
}

// A table of one text field and one memo field of 8-bit text, one record a pair.
inline void makeTextTable(const QString& path, const char* textField, const char* memoField,
                          const std::vector<std::pair<QString, QByteArray>>& records)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QString::fromLatin1(textField), 40);
    st->Add(database::ftMemo, QString::fromLatin1(memoField), 10);
    st->UpdatePosition();
    database::TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const auto& [text, memo] : records) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QString::fromLatin1(textField), text);
        if (!memo.isEmpty()) {
            ASSERT_EQ(t.SaveToMemo(QString::fromLatin1(memoField), memo, database::mkText), 0);
        }
    }
    ASSERT_TRUE(t.Flush());
}

// The document's first visible line is what the test scrolled it to; a unit loads at its top.
struct FakeScreen : IGrammarScreen {
    int top = 0;
    std::vector<TGrammarUnitShown> shown;
    int TopLine() const override { return top; }
    void SetTopLine(int line) override { top = line; }
    void ShowUnit(database::TODFObj* table, const TGrammarUnitShown& unit) override
    {
        EXPECT_TRUE(table->Active());
        EXPECT_EQ(table->ODF()->RecNo(), unit.Record);
        shown.push_back(unit);
        top = 0;
    }
};

} // namespace lumora::lessons::test
