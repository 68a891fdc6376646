/*
 * Checks the reader and writer of the "Listen.dat" course description against bytes laid out by
 * hand. The early tests patch a CourseBytes buffer at fixed offsets and parse it, so a wrong
 * offset, limit or length rule shows without the writer's help. The later ones send parsed courses
 * back through the writer, then test the whole-folder check and thousands of corrupted inputs. The
 * same bytes go through the in-memory parsers and, by way of a temporary folder, through the
 * path-based readers, which must agree on what a course is.
 */
#include "lessons/listening/course_file.h"

#include "lessons/listening/course_fixtures.h"
#include "support/byte_mutator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

using namespace lumora::lessons;
using lumora::base::TPoint;
using lumora::base::TRect;
using lumora::lessons::test::CourseBytes;
using lumora::lessons::test::handCourse;

namespace {

// Comparing the count with the full length makes a partial write count as a failure. The file
// closes when the function returns, so a reader may open the path straight afterwards.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Neighbouring fields mostly hold different values, so a reader that is off by one field reports a
// wrong number here instead of passing by luck.
TEST(CourseFile, ReadsEveryFieldAtItsOffset)
{
    const auto course = ParseListeningCourse(handCourse().b);
    ASSERT_TRUE(course);
    EXPECT_EQ(course->Header.lhIdentifier, u"QRTLSIFF");
    EXPECT_EQ(course->Header.lhName, u"Easy Listening");
    EXPECT_EQ(course->Header.lhLevels, 2);
    ASSERT_EQ(course->Levels.size(), 2u);
    EXPECT_EQ(course->Levels[0], (TListeningLevelItem{QStringLiteral("Starter"), 11, 12, {40, 300}}));
    // The -5 shows that button positions are signed: an unsigned read would give a huge
    // coordinate.
    EXPECT_EQ(course->Levels[1], (TListeningLevelItem{QStringLiteral("Advanced"), 21, 22, {-5, 310}}));
    // Level numbers count from 1 while the vector counts from 0, and numbers outside 1..2 give
    // null. The pointer leads into the course's own vector, so it is good only as long as the
    // course lives and Levels is not resized.
    EXPECT_EQ(course->Level(1), &course->Levels[0]);
    EXPECT_EQ(course->Level(2), &course->Levels[1]);
    EXPECT_EQ(course->Level(0), nullptr);
    EXPECT_EQ(course->Level(3), nullptr);

    const TListeningItemInfo& li = course->ItemInfo;
    EXPECT_EQ(li.liButtonStyle, 1);
    // The fixture leaves this one zero between fields set to 1, so the default is checked along
    // with the offset.
    EXPECT_EQ(li.liMainButtonOrient, 0);
    EXPECT_EQ(li.liSubButtonOrient, 1);
    EXPECT_EQ(li.liContentStyle, 2);
    EXPECT_EQ(li.liScriptButtonHint, u"Script");
    EXPECT_EQ(li.liDictationButtonHint, u"Dictation");
    EXPECT_EQ(li.liPictures[9], (TListeningControlInfo{509, {30, 40}}));
    EXPECT_EQ(li.liPictures[40], (TListeningControlInfo{540, {7, 8}}));
    // Control records are 10 bytes each, and number 10 directly follows the filled number 9. It
    // must stay at its default, which a wrong record size would break.
    EXPECT_EQ(li.liPictures[10], TListeningControlInfo{});
    EXPECT_EQ(li.liRegion1, 24);
    EXPECT_EQ(li.liRegion3, 30);
    EXPECT_EQ(li.liTaskButtonRegion, (TRect{10, 20, 300, 60}));
    EXPECT_EQ(li.liTileMode, 4);
    EXPECT_EQ(li.liUnitPos, (TPoint{5, 6}));
    EXPECT_EQ(li.liBookPos, (TPoint{700, 10}));
    EXPECT_EQ(li.liPartNamePos, (TPoint{100, 80}));
    EXPECT_EQ(li.liMediaBar, (TRect{10, 500, 600, 520}));
    EXPECT_EQ(li.liContent, (TRect{20, 100, 780, 480}));
    EXPECT_EQ(li.liSubContent, (TRect{400, 100, 780, 480}));
    EXPECT_EQ(li.liControlColor, 0x112233u);
    EXPECT_EQ(li.liScriptColor, 0xFFu);
    EXPECT_EQ(li.liEnableHighlight, 1);
    EXPECT_EQ(li.liIntervalColor, 0xABCDEFu);
    // This value sits at offset 917 of the player's settings, their last four bytes: 917 + 4 =
    // 921, the distance from info() to gui().
    EXPECT_EQ(li.liMore4, -7);

    const TListeningContentGUI& lc = course->ContentGUI;
    EXPECT_EQ(lc.lcFolder, u"easy");
    EXPECT_EQ(lc.lcColor, 0xFFEEDDu);
    EXPECT_EQ(lc.lcStyle, 1);
    EXPECT_EQ(lc.lcHasDescriptions, 0);
    EXPECT_EQ(lc.lcHasHelp, 1);
    EXPECT_EQ(lc.lcListRegion, (TRect{30, 40, 330, 440}));
    EXPECT_EQ(lc.lcLevelButtonAlign, 1);
    EXPECT_EQ(lc.lcOpenButton, (TPoint{400, 450}));
    EXPECT_EQ(lc.lcHelpButton, (TPoint{10, 450}));
    EXPECT_EQ(lc.lcProgress, (TRect{100, 460, 300, 470}));
    EXPECT_EQ(lc.lcListFontname, u"DejaVu Sans");
    EXPECT_EQ(lc.lcListFontSize, 12);
    EXPECT_EQ(lc.lcLineColor, 0xC0C0C0u);
    EXPECT_EQ(lc.lcTitleFontname, u"Noto Serif");
    EXPECT_EQ(lc.lcTitleFontSize, 16);
    // The last value set in the file: offset 424 plus 4 bytes ends the 428-byte contents record,
    // and 1033 + 428 = 1461, the length of a file with no levels.
    EXPECT_EQ(lc.lcTextColor, 0x010203u);
}

// Both settings records move by 53 bytes for each level, so their place must be worked out from
// the stored count. The test writes to the first field of each record and expects to find it
// there.
TEST(CourseFile, SettingsFollowTheLevels)
{
    struct {
        int Levels;
        int Info;
        int Gui;
    } const cases[] = {
        {0, 112, 1033},  // no level: the player's settings right after the header
        {3, 271, 1192},  // 112 + 159, then 921 further
    };
    for (const auto& c : cases) {
        CourseBytes bytes(c.Levels);
        // Checks the fixture's own arithmetic against the literal offsets first; otherwise a
        // mistake shared by fixture and reader could cancel out.
        ASSERT_EQ(bytes.info(), c.Info);
        ASSERT_EQ(bytes.gui(), c.Gui);
        bytes.u16(c.Info, 7).text(c.Gui, "far");
        const auto course = ParseListeningCourse(bytes.b);
        ASSERT_TRUE(course) << c.Levels;
        EXPECT_EQ(course->Levels.size(), std::size_t(c.Levels));
        EXPECT_EQ(course->ItemInfo.liButtonStyle, 7);
        EXPECT_EQ(course->ContentGUI.lcFolder, u"far");
    }
}

TEST(CourseFile, TextFieldsEndAtTheirNulOrOneShortOfTheField)
{
    const QByteArray x(200, 'x');
    struct {
        int Offset;   // from the start of a one-level file
        int Filled;   // bytes of 'x' written there, with no NUL after them inside the field
        int Expected; // characters read
    } const cases[] = {
        {9, 100, 100},          // a 100-character name, byte 109 its terminator
        {9, 101, 100},          // a name filling its field: the last byte is dropped
        {112, 41, 40},          // level name
        {165 + 63, 51, 50},     // script caption
        {1086 + 153, 121, 120}, // unit list font
    };
    for (const auto& c : cases) {
        CourseBytes bytes(1);
        // Replaces as many bytes as it removes, so the file keeps its length and the later offsets
        // stay valid.
        bytes.b.replace(c.Offset, c.Filled, x.left(c.Filled));
        const auto course = ParseListeningCourse(bytes.b);
        ASSERT_TRUE(course) << c.Offset;
        const QString texts[] = {course->Header.lhName, course->Levels[0].lvName, course->ItemInfo.liScriptButtonHint,
                                 course->ContentGUI.lcListFontname};
        const QString expected(c.Expected, u'x');
        // Exactly one of the four texts may hold the run of x. This catches a run that is read too
        // long, as well as one that turns up in another field.
        EXPECT_EQ(std::count(std::begin(texts), std::end(texts), expected), 1) << c.Offset;
    }
}

TEST(CourseFile, OnlyTheExactIdentifierNamesACourse)
{
    struct {
        const char* Identifier; // the first 9 bytes
        bool Course;
    } const cases[] = {
        {"QRTLSIFF", true},
        {"QRTLSIFFZ", true},  // the ninth byte is not compared
        {"qrtlsiff", false},
        {"QRTLSIFf", false},
        {"QRTLSIF", false},
        {"", false},
    };
    for (const auto& c : cases) {
        CourseBytes bytes(0);
        // The constructor has already written the full identifier. Without clearing it, the case
        // "QRTLSIF" would keep the old eighth letter and pass as a course.
        bytes.b.replace(0, 9, QByteArray(9, '\0'));
        bytes.text(0, c.Identifier);
        // The header parser also gets the length of the whole file, which lets it weigh the level
        // count against the size without seeing the remaining bytes.
        EXPECT_EQ(ParseListeningHeader(bytes.b, bytes.b.size()).has_value(), c.Course) << c.Identifier;
        EXPECT_EQ(ParseListeningCourse(bytes.b).has_value(), c.Course) << c.Identifier;
    }
}

// Three levels need 1461 + 3 * 53 = 1620 bytes. The lengths stop one byte short of the header's
// end (112), the levels' end (271), the contents record's start (1192) and the file's end. The ten
// extra bytes in the 1630 case are accepted.
TEST(CourseFile, AFileShorterThanItsLevelsNeedIsNoCourse)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Listen.dat"));
    CourseBytes three(3);
    three.b.append(10, 'z');
    struct {
        qsizetype Length;
        bool Course;
    } const cases[] = {{0, false},    {111, false},  {112, false}, {270, false},
                       {1191, false}, {1619, false}, {1620, true},  {1630, true}};
    for (const auto& c : cases) {
        const QByteArray bytes = three.b.left(c.Length);
        EXPECT_EQ(ParseListeningCourse(bytes).has_value(), c.Course) << c.Length;
        ASSERT_TRUE(writeFile(path, bytes));
        QString error;
        // The registry reads the header only: it must refuse the cut file as well.
        EXPECT_EQ(ReadListeningHeader(path, &error).has_value(), c.Course) << c.Length;
        EXPECT_EQ(ReadListeningCourse(path).has_value(), c.Course) << c.Length;
        if (!c.Course) {
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        }
    }

    // A count no file of this length can hold.
    CourseBytes lying(0);
    // 65535 levels would need 1461 + 53 * 65535 = 3474816 bytes, but this file has 1461. The count
    // must be refused before anything relies on it.
    lying.u16(110, 65535);
    EXPECT_FALSE(ParseListeningHeader(lying.b, lying.b.size()));
    EXPECT_FALSE(ParseListeningCourse(lying.b));

    QString error;
    EXPECT_FALSE(ReadListeningCourse(dir.filePath(QStringLiteral("missing.dat")), &error));
    EXPECT_TRUE(error.startsWith(u"Không mở được")) << error.toStdString();
}

// Each coordinate is limited to -M..M, and a right or bottom edge lying before its left or top is
// raised to it. {10, 20, 5, 10} therefore becomes {10, 20, 10, 20}, with width and height 0, and
// later code never meets a negative size.
TEST(CourseFile, GeometryAndFontSizesAreBroughtIntoRange)
{
    constexpr std::int32_t M = kMaxCourseCoordinate;
    struct {
        TRect Stored;
        TRect Read;
    } const rects[] = {
        {{10, 20, 300, 60}, {10, 20, 300, 60}},
        {{10, 20, 5, 10}, {10, 20, 10, 20}},                    // right before left: empty
        {{INT_MIN, -1, INT_MAX, INT_MIN}, {-M, -1, M, -1}},      // a width that overflows int
    };
    for (const auto& c : rects) {
        CourseBytes bytes(0);
        const TRect& s = c.Stored;
        bytes.rect(bytes.info() + 834, s.Left, s.Top, s.Right, s.Bottom)
            .rect(bytes.gui() + 48, s.Left, s.Top, s.Right, s.Bottom);
        const auto course = ParseListeningCourse(bytes.b);
        ASSERT_TRUE(course);
        EXPECT_EQ(course->ItemInfo.liContent, c.Read) << s.Left << "," << s.Right;
        EXPECT_EQ(course->ContentGUI.lcListRegion, c.Read) << s.Left << "," << s.Right;
    }

    CourseBytes far(1);
    // Points are limited one coordinate at a time, so -M - 1 becomes -M while the M beside it is
    // kept.
    far.point(far.level(0) + 45, INT_MAX, INT_MIN).point(far.info() + 794, -M - 1, M);
    const auto course = ParseListeningCourse(far.b);
    ASSERT_TRUE(course);
    EXPECT_EQ(course->Levels[0].lvButtonPos, (TPoint{M, -M}));
    EXPECT_EQ(course->ItemInfo.liUnitPos, (TPoint{-M, M}));

    // Font sizes are limited to 6..200.
    struct {
        std::int32_t Stored;
        std::int32_t Read;
    } const sizes[] = {{12, 12}, {100000, 200}, {-100000, 6}, {0, 6}, {8, 8}, {9, 9}};
    for (const auto& c : sizes) {
        CourseBytes bytes(0);
        bytes.i32(bytes.gui() + 274, c.Stored).i32(bytes.gui() + 412, c.Stored);
        const auto read = ParseListeningCourse(bytes.b);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->ContentGUI.lcListFontSize, c.Read) << c.Stored;
        EXPECT_EQ(read->ContentGUI.lcTitleFontSize, c.Read) << c.Stored;
        // The title stays hidden exactly when the stored size is below 9.
        EXPECT_EQ(read->ContentGUI.lcTitleFontSize < 9, c.Stored < 9) << c.Stored;
    }
}

// The hand file is zero after every text, so byte equality also requires the writer to fill the
// unused tail of each text field with zeros.
TEST(CourseFile, WriterLaysOutTheHandBytes)
{
    const QByteArray hand = handCourse().b;
    const auto course = ParseListeningCourse(hand);
    ASSERT_TRUE(course);
    const auto written = EncodeListeningCourse(*course);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->toHex().toStdString(), hand.toHex().toStdString());

    // The level record through a stream, as the contents page reads it.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(course->Levels[1].WriteToStream(&stream));
    EXPECT_EQ(stream.data(), hand.mid(112 + 53, 53));
    // Writing left the position at the end of the buffer, so it must go back before the record can
    // be read.
    stream.seek(0);
    TListeningLevelItem level;
    ASSERT_TRUE(level.ReadFromStream(&stream));
    EXPECT_EQ(level, course->Levels[1]);
    EXPECT_FALSE(level.ReadFromStream(&stream)); // nothing left: unchanged
    EXPECT_EQ(level, course->Levels[1]);
}

TEST(CourseFile, WriterRefusesWhatItsFieldsCannotHold)
{
    const auto hand = ParseListeningCourse(handCourse().b);
    ASSERT_TRUE(hand);
    struct {
        const char* Field;
        std::function<void(TListeningCourse&, int)> Set; // sets the text to n characters
        int Limit;
    } const cases[] = {
        {"lhName", [](TListeningCourse& c, int n) { c.Header.lhName = QString(n, u'a'); }, 100},
        {"lvName", [](TListeningCourse& c, int n) { c.Levels[1].lvName = QString(n, u'a'); }, 40},
        {"liScriptButtonHint", [](TListeningCourse& c, int n) { c.ItemInfo.liScriptButtonHint = QString(n, u'a'); }, 50},
        {"lcFolder", [](TListeningCourse& c, int n) { c.ContentGUI.lcFolder = QString(n, u'a'); }, 40},
        {"lcTitleFontname", [](TListeningCourse& c, int n) { c.ContentGUI.lcTitleFontname = QString(n, u'a'); }, 120},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy, so the overlong text of one case cannot make the next one
        // fail.
        TListeningCourse course = *hand;
        c.Set(course, c.Limit);
        const auto fits = EncodeListeningCourse(course);
        ASSERT_TRUE(fits) << c.Field;
        EXPECT_EQ(ParseListeningCourse(*fits), course) << c.Field;

        // One character more would take the terminator's byte. The writer must refuse and name the
        // field, not shorten the text silently.
        c.Set(course, c.Limit + 1);
        QString error;
        EXPECT_FALSE(EncodeListeningCourse(course, &error)) << c.Field;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Field))) << error.toStdString();
    }

    QByteArray out;
    lumora::base::ByteWriter writer(out);
    EXPECT_FALSE((TListeningLevelItem{QString(41, u'a'), 1, 2, {}}).WriteToBuffer(writer));
    // The refusal comes before any output: a 41-character name leaves the buffer empty, with no
    // half-written record behind.
    EXPECT_TRUE(out.isEmpty());

    // A count the 16-bit field would wrap to 0.
    TListeningCourse many;
    // Only Levels is filled here, not Header.lhLevels, so the refusal and the size below both
    // follow from the vector.
    many.Levels.resize(65536);
    QString error;
    EXPECT_FALSE(EncodeListeningCourse(many, &error));
    EXPECT_TRUE(error.contains(u"65536")) << error.toStdString();
    many.Levels.resize(65535);
    const auto most = EncodeListeningCourse(many);
    ASSERT_TRUE(most);
    EXPECT_EQ(most->size(), ListeningCourseFileSize(65535));
}

// The unit table and the pack hold placeholder text, yet the "whole" case passes: for these two it
// is enough that they exist as files. Only the description is parsed.
TEST(CourseFile, AFolderIsACourseWithItsThreeFilesAndAReadableDescription)
{
    struct {
        const char* Case;
        std::function<void(QDir&)> Damage;
        bool Course;
    } const cases[] = {
        {"whole", [](QDir&) {}, true},
        {"no unit table", [](QDir& d) { d.remove(QStringLiteral("Listen.oda")); }, false},
        {"pack is a folder",
         [](QDir& d) {
             // The file has to go first, since a folder cannot be made under a name that is taken.
             d.remove(QStringLiteral("Listen.rsf"));
             d.mkdir(QStringLiteral("Listen.rsf"));
         },
         false},
        {"description cut short",
         [](QDir& d) { writeFile(d.filePath(QStringLiteral("Listen.dat")), handCourse().b.left(1500)); }, false},
        {"identifier in small letters",
         [](QDir& d) {
             // A file with no levels and the right length, so the identifier alone can be the
             // reason for refusal.
             CourseBytes c(0);
             c.text(0, "qrtlsiff");
             writeFile(d.filePath(QStringLiteral("Listen.dat")), c.b);
         },
         false},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so the damage done in one does not reach the next.
        const QTemporaryDir tmp;
        QDir dir(tmp.path());
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Listen.dat")), handCourse().b));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Listen.oda")), "table"));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Listen.rsf")), "pack"));
        c.Damage(dir);
        EXPECT_EQ(IsListeningCourseFolder(tmp.path()), c.Course) << c.Case;
    }
    EXPECT_FALSE(IsListeningCourseFolder(QString()));
}

TEST(CourseFile, CorruptedFilesAreRefusedOrReadInRange)
{
    const QByteArray hand = handCourse().b;
    // An ASSERT inside the callback leaves only that callback, not the test.
    const int rounds = lumora::test::runCorruption(hand, 3000, [](const QByteArray& bytes) {
        const auto course = ParseListeningCourse(bytes);
        // The header check alone must give the same verdict as the full parse; otherwise a course
        // could be listed and then fail to open.
        ASSERT_EQ(ParseListeningHeader(bytes, bytes.size()).has_value(), course.has_value());
        if (!course)
            return;
        ASSERT_EQ(course->Levels.size(), course->Header.lhLevels);
        const TListeningItemInfo& li = course->ItemInfo;
        const TListeningContentGUI& lc = course->ContentGUI;
        for (const TRect* r : {&li.liTaskButtonRegion, &li.liMediaBar, &li.liContent, &li.liSubContent,
                               &lc.lcListRegion, &lc.lcDescRegion, &lc.lcTitleRegion, &lc.lcProgress}) {
            ASSERT_GE(r->Width(), 0);
            ASSERT_GE(r->Height(), 0);
            ASSERT_LE(std::abs(r->Left), kMaxCourseCoordinate);
        }
        for (std::int32_t size : {lc.lcListFontSize, lc.lcTitleFontSize}) {
            ASSERT_GE(size, kMinCourseFontSize);
            ASSERT_LE(size, kMaxCourseFontSize);
        }
        // What was read writes and reads again to itself.
        const auto written = EncodeListeningCourse(*course);
        ASSERT_TRUE(written);
        // Reading must settle in one pass: limited numbers and shortened texts have to fit their
        // fields, so the writer accepts them and a second read changes nothing.
        ASSERT_EQ(ParseListeningCourse(*written), course);
    });
    // Confirms that every round ran, so the test cannot pass by checking nothing.
    EXPECT_EQ(rounds, 3000);
}
