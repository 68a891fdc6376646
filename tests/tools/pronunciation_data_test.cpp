// The shipped pronunciation units: the list in the program data and every unit file of the
// content server tree read back through the program's own readers (table, tracker, exercise
// record, sound player), with the hot spots' times inside their sounds.
#include "database/odf_file.h"
#include "exercises/exercise_record.h"
#include "exercises/sentence_list.h"
#include "exercises/tracker.h"
#include "services/sound_player.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace lumora;

QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

// A missing memo becomes empty bytes, and the check that follows at the caller, an image size or a
// successful load, reports it. The table must already stand on the wanted record.
QByteArray memo(database::TODFFile& t, const char* field)
{
    return t.ReadFromMemo(QString::fromLatin1(field)).value_or(QByteArray());
}

// The time ranges of a tracker's items in order of their start, each checked to lie inside
// the sound and none overlapping the one before.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(exercises::TTrackerModel& tracker, std::uint32_t length)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    // A tracker that gives no list leaves the result empty, which the callers' counts then reject.
    const std::unique_ptr<controls::TSentenceList> list = tracker.BuildSentences();
    for (int i = 0; list && i < list->Count(); ++i) {
        const controls::TWaveSentence* s = list->Items(i);
        EXPECT_LT(s->WaveStart, s->WaveEnd);
        EXPECT_LE(s->WaveEnd, length);
        // The start is held against the end of the piece before, so the list has to come in time
        // order. Pieces of 0 to 400 and 400 to 900 may touch.
        if (!out.empty()) {
            EXPECT_GE(s->WaveStart, out.back().second) << "two pieces overlap";
        }
        out.emplace_back(s->WaveStart, s->WaveEnd);
    }
    return out;
}

// Each record of the list leads to the unit file of the same number. Inside it two pairs are
// checked: the page against the main sound, and the exercise's sentences against the second sound.
TEST(PronunciationData, TheListAndEveryUnitReadBackWithTheirPiecesInsideTheirSounds)
{
    const QString list = programData() + QStringLiteral("/Pronuncs.oda");
    const QString server = programData() + QStringLiteral("/../server/QRTApps/LumoraXT/Pronunciations");
    // Only a missing list skips the test; once it is there, a missing unit file is a failure.
    if (!QFileInfo::exists(list))
        GTEST_SKIP() << "the build has not made the pronunciation units";
    database::TODFFile units(list, database::kOdfReadOnly);
    ASSERT_EQ(units.odfState, 0);
    ASSERT_GE(units.Reccount(), 4u);
    for (std::uint32_t n = 1; n <= units.Reccount(); ++n) {
        SCOPED_TRACE(n);
        units.Go(n);
        const QImage tile = QImage::fromData(memo(units, "Thumbnail"));
        EXPECT_EQ(tile.size(), QSize(500, 160));

        // Record 1 belongs to Pron001.oda and record 12 to Pron012.oda, so moving a record in the
        // list changes the file it stands for.
        const QString file = QDir(server).filePath(QStringLiteral("Pron%1.oda").arg(n, 3, 10, QLatin1Char('0')));
        database::TODFFile unit(file, database::kOdfReadOnly);
        ASSERT_EQ(unit.odfState, 0) << file.toStdString();
        ASSERT_EQ(unit.Reccount(), 1u);
        unit.Go(1);
        services::TBassSoundPlayer main, sound;
        const QByteArray mainBytes = memo(unit, "MainSound");
        const QByteArray soundBytes = memo(unit, "Sound");
        ASSERT_TRUE(main.LoadFromBuffer(mainBytes.constData(), std::uint32_t(mainBytes.size())));
        ASSERT_TRUE(sound.LoadFromBuffer(soundBytes.constData(), std::uint32_t(soundBytes.size())));

        exercises::TTrackerModel page(QRectF(0, 0, 768, 186));
        ASSERT_TRUE(page.SetDataBuffer(memo(unit, "Unit")));
        // The page must hold an item with the text "units"; its place among the items is free.
        bool listButton = false;
        for (int i = 0; i < page.ItemCount(); ++i)
            listButton = listButton || page.GetItem(i)->Text == QStringLiteral("units");
        EXPECT_TRUE(listButton);
        EXPECT_GE(ranges(page, main.Length()).size(), 8u);

        const auto record = exercises::ReadExerciseRecord(memo(unit, "Exercise"));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Kind, 8);
        exercises::TTrackerModel sentences(QRectF(0, 0, 500, 300));
        ASSERT_TRUE(sentences.SetDataBuffer(record->Data));
        // Here every item has to yield a time range, so the two counts are equal, while the page
        // above is held only to a minimum of eight.
        EXPECT_EQ(ranges(sentences, sound.Length()).size(), std::size_t(sentences.ItemCount()));
        EXPECT_GE(sentences.ItemCount(), 5);
    }
}

} // namespace
