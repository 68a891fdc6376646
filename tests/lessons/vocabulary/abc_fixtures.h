#pragma once
// Small tables of the beginner grammar course for its tests: three lessons (1 with words and
// notes, 2 without words, 3 with one word), the sentence pack as a table archive and as a zip,
// and a game scene that only keeps the hosts' contract.

#include "lessons/common/table_fixture.h"
#include "services/sound_fixture.h"
#include "services/zip_fixture.h"

#include "../../../tools/document_source.h"
#include "scene_source.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "scene/effects/effect_kinds.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace lumora::lessons::abc_fixtures {

inline QByteArray documentMemo(const QStringList& lines)
{
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(lines, 1, error);
    EXPECT_FALSE(block.isEmpty()) << error.toStdString();
    return base::CompressBuffer(block);
}

using lessons::table_fixture::newTable;

inline const QString kWordList = QStringLiteral("one: (num) một\r\ntwo: hai\r\n\r\nfour:(num)bốn\\5\r\n");

// Three lessons: 1 with words and notes, 2 without words, 3 with words only.
inline void makeLessons(const QString& folder)
{
    const QString odf = QDir(folder).filePath(QStringLiteral("ABCGrams.odf"));
    {
        auto t = newTable(odf, {{database::ftString, "Title", 80}, {database::ftByte, "Lesson", 1},
                                {database::ftMemo, "Content", 10}, {database::ftMemo, "VocList", 10},
                                {database::ftMemo, "Vocabulary", 10}});
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(t->AppendBlank());
            t->SetStringValue(QStringLiteral("Title"), QStringLiteral("Numbers ~Mpart~N %1").arg(n));
            t->SetValue(QStringLiteral("Lesson"), n);
            ASSERT_EQ(t->SaveToMemo(QStringLiteral("Content"),
                                    documentMemo({QStringLiteral("#font Arial|12|b|000000"),
                                                  QStringLiteral("Say <f1>twenty<f0> and <f1>extraordinarily<f0> please")}),
                                    10), 0);
            if (n != 2) {
                const QString list = n == 1 ? kWordList : QStringLiteral("six: sáu\r\n");
                QByteArray utf16(reinterpret_cast<const char*>(list.utf16()), list.size() * 2);
                utf16.append(2, '\0');
                ASSERT_EQ(t->SaveToMemo(QStringLiteral("VocList"), utf16, 7), 0);
            }
            if (n == 1) {
                ASSERT_EQ(t->SaveToMemo(QStringLiteral("Vocabulary"), documentMemo({QStringLiteral("Notes on numbers")}), 10), 0);
            }
        }
        ASSERT_TRUE(t->Flush());
        ASSERT_TRUE(t->CreateArchive(QDir(folder).filePath(QStringLiteral("ABCGrams.oda"))));
    }
    QFile::remove(odf);
    QFile::remove(QDir(folder).filePath(QStringLiteral("ABCGrams.odm")));
}

inline QByteArray sentencePack(const QString& work, int count)
{
    return lessons::table_fixture::soundPack(work, QStringLiteral("ABCSents"), count);
}

inline QByteArray zipOf(const QString& work, const std::vector<lumora::test::TZipEntry>& entries)
{
    const QString path = QDir(work).filePath(QStringLiteral("served.zip"));
    EXPECT_TRUE(lumora::test::WriteZip(path, entries));
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The learning game of the program data at target, made with the scene tool: a board picture
// and nothing else, which the hosts load and play; the tests ask on the scene's behalf.
inline bool writeGameScene(const QString& work, const QString& target)
{
    // The scene tool stands plain kinds in for the codes that have none yet, and the registry
    // keeps the first kind of a code: the program's own kinds go first, so the scenes that
    // later tests play keep them.
    scene::RegisterSceneObjectKinds();
    scene::RegisterSceneEffectKinds();
    scene::RegisterSceneInteractiveKinds();
    const QString folder = QDir(work).filePath(QStringLiteral("scene"));
    QDir().mkpath(folder);
    QFile text(QDir(folder).filePath(QStringLiteral("scene.txt")));
    if (!text.open(QIODevice::WriteOnly))
        return false;
    text.write("[scene]\nSize: 320 x 150\n\n[object Board]\nPicture: board.svg\nX: 0\nY: 0\n");
    text.close();
    QFile board(QDir(folder).filePath(QStringLiteral("board.svg")));
    if (!board.open(QIODevice::WriteOnly))
        return false;
    board.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"150\">"
                "<rect width=\"320\" height=\"150\" fill=\"#2a9d8f\"/>"
                "<rect x=\"100\" y=\"45\" width=\"120\" height=\"60\" rx=\"8\" fill=\"#ffffff\"/></svg>");
    board.close();
    QString error;
    const bool written = tools::WriteSceneFile(folder, target, error) == tools::TSceneWrite::Written;
    EXPECT_TRUE(written) << error.toStdString();
    return written;
}

} // namespace lumora::lessons::abc_fixtures
