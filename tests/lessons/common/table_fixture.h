#pragma once
// Tables the lesson pages' tests lay out: a fresh table of the fields given, and a sentence
// sound pack (records 1..count, a short tone each) as the archive the content server offers.

#include "services/sound_fixture.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace lumora::lessons::table_fixture {

inline std::unique_ptr<database::TODFFile> newTable(const QString& path,
                                                    const std::vector<std::tuple<database::TODFFieldType, const char*, int>>& fields)
{
    auto st = std::make_unique<database::TODFStructure>();
    for (const auto& [type, name, size] : fields)
        st->Add(type, QString::fromLatin1(name), size);
    st->UpdatePosition();
    auto t = std::make_unique<database::TODFFile>(path, std::move(st));
    EXPECT_EQ(t->odfState, 0);
    return t;
}

// The archive bytes of work/pack/<name>.oda, made there from work/pack/<name>.odf.
inline QByteArray soundPack(const QString& work, const QString& name, int count)
{
    const QString odf = QDir(work).filePath(QStringLiteral("pack/%1.odf").arg(name));
    QDir().mkpath(QFileInfo(odf).path());
    const QString archive = QDir(work).filePath(QStringLiteral("pack/%1.oda").arg(name));
    {
        auto t = newTable(odf, {{database::ftMemo, "Sound", 10}});
        std::vector<std::int16_t> samples;
        services::testing::tone(samples, 22050, 0.5, 8000);
        const QByteArray wav = services::testing::makeWav(22050, 1, samples);
        for (int n = 1; n <= count; ++n) {
            EXPECT_TRUE(t->AppendBlank());
            EXPECT_EQ(t->SaveToMemo(QStringLiteral("Sound"), wav, database::mkData), 0);
        }
        EXPECT_TRUE(t->Flush());
        EXPECT_TRUE(t->CreateArchive(archive));
    }
    QFile f(archive);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace lumora::lessons::table_fixture
