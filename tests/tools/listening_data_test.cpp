// The built-in listening course as the build leaves it installed: a course folder the registry
// accepts, a description of two levels whose every picture number is a picture of the pack,
// a unit table whose rows name unit files that open with their parts and tasks, every block
// of every task readable in the form the player reads it, and every sentence of a script
// inside its sound track as the player measures it.

#include "database/odf_file.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "exercises/exercise_record.h"
#include "exercises/tracker.h"
#include "lessons/listening/course_file.h"
#include "lessons/listening/unit_file.h"
#include "platform/audio/decoder.h"
#include "services/sound_player.h"
#include "services/zip_unpack.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <set>

namespace {

using namespace lumora;
using namespace lumora::lessons;

// The course lies beside the program data: with LUMORA_PROGRAM_DATA set to /build/data the result
// is /build/listening/DemoCourse, the ".." already resolved. An unset or empty variable gives an
// empty string, which COURSE_OR_SKIP turns into a skip.
QString courseFolder()
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../listening/DemoCourse")).absolutePath();
}

// GTEST_SKIP returns from the function it stands in, so this has to expand inside the test body;
// as a helper function it would leave only the helper. It also declares dir in the test's scope
// and must come before the first use of it.
#define COURSE_OR_SKIP(dir)                                                                    \
    const QString dir = courseFolder();                                                        \
    if (dir.isEmpty() || !QFileInfo::exists(dir + QLatin1String("/") + kListeningCourseFile)) \
        GTEST_SKIP() << "the build has not made the listening course"

struct UnitRow {
    int level = 0;
    QString label, title, file;
};

// A fatal assertion cannot stand in a function that returns a value, hence EXPECT. A table that
// does not open yields an empty vector, and the callers notice through their own minimum counts of
// rows and scripts.
std::vector<UnitRow> unitRows(const QString& dir)
{
    std::vector<UnitRow> rows;
    database::TODFFile t(dir + QLatin1String("/") + kListeningUnitTable, database::kOdfReadOnly);
    EXPECT_EQ(t.odfState, 0);
    // Records are numbered from 1 to Reccount() inclusive, and Go has to come before the field
    // reads, which take the current record.
    for (std::uint32_t r = 1; t.odfState == 0 && r <= t.Reccount(); ++r) {
        t.Go(r);
        rows.push_back({t.fb(QStringLiteral("Level")), t.StringValue(QStringLiteral("Unit")),
                        t.StringValue(QStringLiteral("Title")), t.StringValue(QStringLiteral("UnitFile"))});
    }
    return rows;
}

// An absent block arrives as empty bytes and gives an empty result, so callers can test for it as
// they do for a record that does not read.
std::optional<exercises::TExerciseRecord> exercise(const QByteArray& stored)
{
    return stored.isEmpty() ? std::nullopt : exercises::ReadExerciseRecord(stored);
}

// The sentences of a script (a tracker exercise), as the player takes them from its holder.
std::unique_ptr<controls::TSentenceList> sentences(const exercises::TExerciseRecord& script)
{
    exercises::TTrackerModel tracker(QRectF(0, 0, 100, 100));
    // Only kind 8 is taken as a script. Another kind, or data the tracker refuses, gives null,
    // which the sentence test passes over and the speech test treats as a failure.
    if (script.Kind != 8 || !tracker.SetDataBuffer(script.Data))
        return nullptr;
    return tracker.BuildSentences();
}

TEST(ListeningCourseData, IsAnInstalledCourseOfTwoLevelsWithEveryPictureInItsPack)
{
    COURSE_OR_SKIP(dir);
    EXPECT_TRUE(IsListeningCourseFolder(dir));
    QString error;
    const auto course = ReadListeningCourse(dir + QLatin1String("/") + kListeningCourseFile, &error);
    ASSERT_TRUE(course) << error.toStdString();
    EXPECT_EQ(course->Header.lhName, QStringLiteral("Demo Course"));
    ASSERT_EQ(course->Levels.size(), 2u);
    EXPECT_EQ(course->ContentGUI.lcFolder, QStringLiteral("DemoCourse"));
    EXPECT_LE(course->ItemInfo.liTileMode, 5);

    base::TQRTResourceFile pack(dir + QLatin1String("/") + kListeningResourceFile);
    ASSERT_TRUE(pack.IsValid());
    // Looks a number up and returns the image. A missing picture is not fatal, so one run can list
    // several with their owners; a caller that paints on the image has to test it first, as is
    // done for the background.
    const auto picture = [&](int number, const QString& what) {
        const QImage image = pack.GetBitmap(number);
        EXPECT_FALSE(image.isNull() || image.width() == 0 || image.height() == 0) << what.toStdString() << " #" << number;
        return image;
    };
    std::set<int> used;
    // A PictureIndex of 0 means that the control record has no picture, so it is passed over here.
    // The level pictures get no such exemption, and the loop after them names the records that may
    // not be 0.
    for (std::size_t k = 0; k < course->ItemInfo.liPictures.size(); ++k)
        if (const int n = course->ItemInfo.liPictures[k].PictureIndex; n != 0) {
            picture(n, QStringLiteral("control record %1").arg(k));
            used.insert(n);
        }
    for (const TListeningLevelItem& level : course->Levels) {
        picture(level.lvPicture, level.lvName + QStringLiteral(" picture"));
        picture(level.lvButton, level.lvName + QStringLiteral(" button"));
        used.insert(level.lvPicture);
        used.insert(level.lvButton);
    }
    // Every side, edge and shadow picture the six tile modes draw is there.
    for (int k : {0, 1, 2, 22, 23, 36, 37})
        EXPECT_NE(course->ItemInfo.liPictures[std::size_t(k)].PictureIndex, 0) << "control record " << k;

    // The layout as the unit player dresses it: background, level and unit pictures at their places.
    QImage layout = picture(course->ItemInfo.liPictures[0].PictureIndex, QStringLiteral("background"));
    ASSERT_FALSE(layout.isNull());
    // QPainter cannot paint on indexed images, so the background is brought to a format it can
    // paint on.
    layout = layout.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&layout);
        const QImage level = pack.GetBitmap(course->Levels[0].lvPicture);
        // Pictures go in at half their pixel size: one of 400 by 300 covers 200 by 150 of the
        // layout. Dividing by 2.0 keeps the half pixel of an odd size, 301 giving 150.5.
        p.drawImage(QRectF(course->ItemInfo.liBookPos.X, course->ItemInfo.liBookPos.Y, level.width() / 2.0, level.height() / 2.0), level);
        TListeningUnitItem unit;
        if (unit.OpenUnit(dir + QStringLiteral("/market.lis")) && unit.TitlePic()) {
            const QImage title = unit.TitlePic()->Image();
            p.drawImage(QRectF(course->ItemInfo.liUnitPos.X, course->ItemInfo.liUnitPos.Y, title.width() / 2.0, title.height() / 2.0), title);
        }
        // The buttons: the first frame of each picture at half size, at its control record's place.
        for (int k : {4, 5, 7, 8, 9, 11, 12, 13, 17, 19, 20, 25, 26}) {
            const TListeningControlInfo& c = course->ItemInfo.liPictures[std::size_t(k)];
            const auto dib = pack.GetDibObject(c.PictureIndex);
            if (!dib || dib->FrameCount() == 0)
                continue;
            const base::TDexFrameItem* f = dib->Frames()->GetFrameItem(0);
            // The source is the frame's own rectangle in the dib's image, while the target takes
            // half of OriginSize. A frame stored as 40 by 20 with an OriginSize of 80 by 40 is
            // drawn 40 by 20; halving Size instead would give 20 by 10.
            p.drawImage(QRectF(c.Position.X, c.Position.Y, f->OriginSize.width() / 2.0, f->OriginSize.height() / 2.0),
                        dib->Image(), QRectF(QPointF(f->Position), QSizeF(f->Size)));
        }
        // TRect holds edges and QRect wants a size: Left 10 and Right 110 become a width of 100.
        const auto place = [&](const base::TRect& r, QColor c) {
            p.setPen(QPen(c, 2, Qt::DashLine));
            p.drawRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
        };
        place(course->ItemInfo.liContent, Qt::darkGreen);
        place(course->ItemInfo.liTaskButtonRegion, Qt::darkRed);
        place(course->ItemInfo.liMediaBar, Qt::darkBlue);
    }
    test::SaveTestOutput(layout, QStringLiteral("listening_demo_layout"));
}

// Rows are checked one by one against the files they name, while flags gather what the course must
// show somewhere: a unit without parts, one with exactly two, a task with all blocks. They are
// judged after the loop because no single unit has to satisfy them all.
TEST(ListeningCourseData, UnitTableRowsNameUnitFilesThatOpenWithTheirPartsAndTasks)
{
    COURSE_OR_SKIP(dir);
    const std::vector<UnitRow> rows = unitRows(dir);
    ASSERT_GE(rows.size(), 6u);
    int units = 0;
    bool withoutParts = false, withTwoParts = false, allSevenBlocks = false;
    std::set<int> levels;
    for (const UnitRow& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_TRUE(row.level == 1 || row.level == 2);
        levels.insert(row.level);
        EXPECT_FALSE(row.title.isEmpty());
        if (row.label == QLatin1String(">>")) {
            EXPECT_TRUE(row.file.isEmpty());
            continue;
        }
        ++units;
        TListeningUnitItem unit;
        // The table holds the bare name, so folder and extension are added here. ASSERT ends the
        // whole test, not just this row.
        ASSERT_TRUE(unit.OpenUnit(dir + QLatin1String("/") + row.file + QLatin1String(kUnitFileExtension)));
        EXPECT_EQ(unit.Title(), row.title);
        EXPECT_TRUE(unit.TitlePic());
        EXPECT_FALSE(unit.Vocabulary().isEmpty());
        ASSERT_GT(unit.TaskCount(), 0);
        withoutParts |= unit.PartCount() == 0;
        withTwoParts |= unit.PartCount() == 2;
        for (int i = 0; i < unit.PartCount(); ++i) {
            ASSERT_GT(unit.GetParts(i)->TaskCount(), 0);
            for (int t = 0; t < unit.GetParts(i)->TaskCount(); ++t) {
                // A part holds indexes into the unit's task list, not tasks of its own. With five
                // tasks the valid values are 0 to 4.
                const int task = unit.GetParts(i)->GetTasks(t);
                EXPECT_TRUE(task >= 0 && task < unit.TaskCount()) << "part " << i << " task " << t;
            }
        }
        for (int t = 0; t < unit.TaskCount(); ++t) {
            SCOPED_TRACE(t);
            // Selects the task that the calls below answer for, so it has to come before them in
            // each round.
            unit.SetCurrentTaskIndex(t);
            // Content and sound are required of every task; the other blocks are read only where
            // their flag says they are there.
            ASSERT_TRUE(exercise(unit.taskGetContent()));
            EXPECT_FALSE(unit.taskName().isEmpty());
            EXPECT_TRUE(unit.taskHasSound());
            EXPECT_FALSE(unit.taskGetSound().isEmpty());
            if (unit.taskHasSubContent()) {
                EXPECT_TRUE(exercise(unit.taskGetSubContent()));
            }
            if (unit.taskHasDictation()) {
                EXPECT_TRUE(exercise(unit.taskGetDictation()));
            }
            if (unit.taskHasExplain()) {
                EXPECT_FALSE(unit.taskGetExplain().isEmpty());
            }
            if (unit.taskHasNamePic()) {
                EXPECT_TRUE(unit.taskGetNamePicture());
            }
            if (unit.taskHasNameSound()) {
                EXPECT_FALSE(unit.taskGetNameSound().isEmpty());
            }
            // Six flags stand for seven blocks: the seventh is the content, which the ASSERT above
            // has already read.
            allSevenBlocks |= unit.taskHasNamePic() && unit.taskHasNameSound() && unit.taskHasSubContent()
                && unit.taskHasDictation() && unit.taskHasSound() && unit.taskHasExplain();
        }
    }
    EXPECT_GE(units, 6);
    EXPECT_EQ(levels, (std::set<int>{1, 2}));
    EXPECT_TRUE(withoutParts);
    EXPECT_TRUE(withTwoParts);
    EXPECT_TRUE(allSevenBlocks);
}

// The contents page shows a unit's description with the document views' own reader.
TEST(ListeningCourseData, EveryUnitDescriptionIsADocumentTheViewsRead)
{
    COURSE_OR_SKIP(dir);
    database::TODFFile t(dir + QLatin1String("/") + kListeningUnitTable, database::kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    int described = 0;
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        if (t.StringValue(QStringLiteral("UnitFile")).isEmpty())
            continue;
        SCOPED_TRACE(t.StringValue(QStringLiteral("UnitFile")).toStdString());
        EXPECT_EQ(t.fm(QStringLiteral("Desc")).mfStyle, database::mkCFText);
        const std::optional<QByteArray> block = t.ReadFromMemo(QStringLiteral("Desc"));
        ASSERT_TRUE(block);
        editor::TDocumentView view;
        EXPECT_EQ(editor::LoadDocumentFromBuffer(*block, &view), editor::TDocumentLoad::Loaded);
        EXPECT_GT(view.ParagraphCount(), 1);
        ++described;
    }
    // An exact count, unlike the minimum of six units in the table test: a seventh unit with a
    // description makes this line fail until the number is raised.
    EXPECT_EQ(described, 6);
}

// Extra.oda is counted first, because the commands in the scripts are checked against that count.
// Then the sentences of each script are held against the length of the task's sound, and the
// record numbers the scripts mention are collected for the comparison at the end.
TEST(ListeningCourseData, EverySentenceLiesInsideItsSoundAndEveryExtraCommandHasItsExercise)
{
    COURSE_OR_SKIP(dir);
    std::uint32_t extraRecords = 0;
    {
        database::TODFFile extra(dir + QStringLiteral("/Extra.oda"), database::kOdfReadOnly);
        ASSERT_EQ(extra.odfState, 0);
        extraRecords = extra.Reccount();
        for (std::uint32_t r = 1; r <= extraRecords; ++r) {
            extra.Go(r);
            const auto memo = extra.ReadFromMemo(QStringLiteral("Content"));
            EXPECT_TRUE(memo && exercise(*memo)) << "Extra.oda record " << r;
        }
    }
    // With no records the closing comparison could hold for an empty set, 0 against 0, and prove
    // nothing.
    ASSERT_GT(extraRecords, 0u);
    int scripts = 0;
    std::set<std::uint32_t> opened;
    for (const UnitRow& row : unitRows(dir)) {
        if (row.file.isEmpty())
            continue;
        TListeningUnitItem unit;
        ASSERT_TRUE(unit.OpenUnit(dir + QLatin1String("/") + row.file + QLatin1String(kUnitFileExtension)));
        for (int t = 0; t < unit.TaskCount(); ++t) {
            SCOPED_TRACE((row.file + QStringLiteral(" task %1").arg(t)).toStdString());
            unit.SetCurrentTaskIndex(t);
            services::TBassSoundPlayer player;
            ASSERT_TRUE(unit.taskLoadSoundTo(player));
            const std::uint32_t length = player.Length();
            ASSERT_GT(length, 0u);
            // The script is the sub content where a task has one; otherwise the main content is
            // tried, which may be another kind of exercise.
            const auto script = exercise(unit.taskHasSubContent() ? unit.taskGetSubContent() : unit.taskGetContent());
            ASSERT_TRUE(script);
            const auto list = sentences(*script);
            // Such a task has no script to measure. The minimum of six scripts at the end keeps
            // this from passing over too many.
            if (!list)
                continue;
            ++scripts;
            if (row.file == QLatin1String("restaurant") && t == 0) {
                // The script of the task with every block, as the script page shows it.
                exercises::TTrackerModel shown(QRectF(0, 0, 100, 100));
                ASSERT_TRUE(shown.SetDataBuffer(script->Data));
                QImage page(shown.Dib().Width(), shown.Dib().Height(), QImage::Format_ARGB32_Premultiplied);
                page.fill(Qt::white);
                QPainter p(&page);
                shown.Dib().Draw(p, QRectF(0, 0, page.width(), page.height()), QRectF(0, 0, page.width(), page.height()), 1.0f);
                // The painter is still in scope here, so it has to be ended by hand before the
                // page is saved.
                p.end();
                test::SaveTestOutput(page, QStringLiteral("listening_demo_script"));
            }
            ASSERT_GT(list->Count(), 1);
            // Sentences may touch but not overlap, and the last may end exactly with the sound. In
            // a sound of length 2500, sentences of 0 to 1200 and 1200 to 2500 pass; a second start
            // of 1199 fails.
            for (int i = 0; i < list->Count(); ++i) {
                const controls::TWaveSentence* s = list->Items(i);
                EXPECT_LT(s->WaveStart, s->WaveEnd) << "sentence " << i;
                EXPECT_LE(s->WaveEnd, length) << "sentence " << i;
                if (i > 0) {
                    EXPECT_LE(list->Items(i - 1)->WaveEnd, s->WaveStart) << "sentence " << i;
                }
            }
            exercises::TTrackerModel tracker(QRectF(0, 0, 100, 100));
            ASSERT_TRUE(tracker.SetDataBuffer(script->Data));
            for (int i = 0; i < tracker.ItemCount(); ++i)
                if (const QString text = tracker.GetItem(i)->Text; text.startsWith(QLatin1String("^^"))) {
                    // "^^3" gives 3. toUInt returns 0 for text that is no number, and 0 lies
                    // outside the range that starts at 1, so a malformed command fails the same
                    // check.
                    const std::uint32_t n = text.mid(2).toUInt();
                    EXPECT_TRUE(n >= 1 && n <= extraRecords) << text.toStdString();
                    opened.insert(n);
                }
        }
    }
    EXPECT_GE(scripts, 6);
    // The numbers were checked to lie between 1 and extraRecords and the set drops repeats, so
    // equal sizes mean that every record is opened by some script.
    EXPECT_EQ(opened.size(), std::size_t(extraRecords)) << "an exercise of Extra.oda that no script opens";
}

TEST(ListeningCourseData, ServerPackUnpacksIntoTheSameCourseFolder)
{
    COURSE_OR_SKIP(dir);
    // The server tree stands beside the listening folder: /build/listening/DemoCourse leads to
    // /build/server. Once the course exists, a missing pack is a failure and not a skip.
    const QString pack = QDir(dir + QStringLiteral("/../../server/QRTApps/LumoraXT/Listenings")).absoluteFilePath(QStringLiteral("DemoCourse.zip"));
    ASSERT_TRUE(QFileInfo::exists(pack)) << pack.toStdString();
    QTemporaryDir temp;
    const QString target = temp.filePath(QStringLiteral("DemoCourse"));
    // The packs' form: every file at the top of the zip, no folders.
    const services::TUnpackResult r = services::UnpackZip(pack, target, false, [](const QString&) { return std::int64_t(1) << 40; });
    ASSERT_TRUE(r.Success) << r.Error.toStdString();
    EXPECT_TRUE(IsListeningCourseFolder(target));
    const QStringList built = QDir(dir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), built);
    for (const QString& name : built) {
        QFile a(QDir(dir).filePath(name)), b(QDir(target).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps the file contents out of the failure message, which
        // gives the name instead.
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

// The loudest sample of a time range of a decoded sound (the first channel).
int peak(audio::TDecoder& d, std::uint32_t fromMs, std::uint32_t toMs)
{
    // Milliseconds become frame numbers: 1500 ms at 44100 frames a second is frame 66150. The
    // product is taken in 64 bits because 100000 ms at that rate already exceeds 32.
    const std::int64_t from = std::int64_t(fromMs) * d.Rate() / 1000, to = std::int64_t(toMs) * d.Rate() / 1000;
    // Read is asked for frames while the vector counts samples, hence the factor of Channels().
    // The vector starts as zeros, so a short read cannot raise the result.
    std::vector<std::int16_t> samples(std::size_t(to - from) * std::size_t(d.Channels()));
    if (to <= from || !d.Seek(from) || d.Read(samples.data(), int(to - from)) <= 0)
        return -1;
    // An int, because the sample -32768 has the magnitude 32768, which 16 signed bits cannot hold.
    int loudest = 0;
    // The channels' samples alternate, so steps of Channels() stay on the first one: 0, 2, 4 in
    // stereo.
    for (std::size_t i = 0; i < samples.size(); i += std::size_t(d.Channels()))
        loudest = std::max(loudest, std::abs(int(samples[i])));
    return loudest;
}

TEST(ListeningCourseData, SentenceTimesAreWhereTheSpeechIsHeard)
{
    COURSE_OR_SKIP(dir);
    TListeningUnitItem unit;
    ASSERT_TRUE(unit.OpenUnit(dir + QStringLiteral("/doctor.lis")));
    unit.SetCurrentTaskIndex(0);
    // Kept in a local so that the bytes exist for as long as the decoder is in use.
    const QByteArray sound = unit.taskGetSound();
    int error = 0;
    auto decoder = audio::TDecoder::OpenMemory(sound.constData(), std::uint64_t(sound.size()), &error);
    ASSERT_TRUE(decoder) << error;
    const auto script = exercise(unit.taskGetSubContent());
    ASSERT_TRUE(script);
    const auto list = sentences(*script);
    ASSERT_TRUE(list);
    // Quiet just before every start and just after every end, speech just inside both: a
    // time off by the codec's 50 ms would hear speech outside or silence inside.
    constexpr int kQuiet = 600, kSpeech = 1500;
    for (int i = 0; i < list->Count(); ++i) {
        const controls::TWaveSentence* s = list->Items(i);
        SCOPED_TRACE(i);
        // For a sentence from 1000 to 3000 the four windows are 960 to 990, 1000 to 1060, 2920 to
        // 2980 and 3030 to 3060. The times are unsigned, so a sentence has to start at 40 or later
        // for the first window to exist.
        EXPECT_LT(peak(*decoder, s->WaveStart - 40, s->WaveStart - 10), kQuiet);
        EXPECT_GT(peak(*decoder, s->WaveStart, s->WaveStart + 60), kSpeech);
        EXPECT_GT(peak(*decoder, s->WaveEnd - 80, s->WaveEnd - 20), kSpeech / 4);
        EXPECT_LT(peak(*decoder, s->WaveEnd + 30, s->WaveEnd + 60), kQuiet);
    }
}

} // namespace
