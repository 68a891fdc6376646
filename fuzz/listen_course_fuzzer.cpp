// A listening course's description "Listen.dat": read from memory, as the registry reads its
// header from a course folder, and whole from the file; each level record through a stream.
// Whatever reads must hold its levels, rectangles of no negative size and font sizes in
// range, and must write and read again to itself.
#include "fuzz_support.h"

#include "lessons/listening/course_file.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

using namespace lumora::lessons;

namespace {

// Takes a course that has already parsed and checks the values it holds, not how they were stored.
void checkInRange(const TListeningCourse& course)
{
    if (course.Levels.size() != course.Header.lhLevels)
        lumora::fuzz::Fail("the level list differs from the header's count");
    const TListeningItemInfo& li = course.ItemInfo;
    const TListeningContentGUI& lc = course.ContentGUI;
    // Pointers let one loop walk rectangles from two structures without copying them. A width or
    // height of 0 passes; only a negative one fails.
    for (const lumora::base::TRect* r : {&li.liTaskButtonRegion, &li.liLoadingRegion, &li.liMediaBar, &li.liContent,
                                         &li.liSubContent, &li.liBigContent, &lc.lcListRegion, &lc.lcDescRegion,
                                         &lc.lcTitleRegion, &lc.lcIndicator, &lc.lcProgress}) {
        if (r->Width() < 0 || r->Height() < 0)
            lumora::fuzz::Fail("a rectangle of negative size");
        if (std::abs(r->Left) > kMaxCourseCoordinate || std::abs(r->Bottom) > kMaxCourseCoordinate)
            lumora::fuzz::Fail("an edge out of range");
    }
    for (const auto& c : li.liPictures)
        if (std::abs(c.Position.X) > kMaxCourseCoordinate || std::abs(c.Position.Y) > kMaxCourseCoordinate)
            lumora::fuzz::Fail("a position out of range");
    // Both limits are inclusive.
    for (std::int32_t size : {lc.lcListFontSize, lc.lcTitleFontSize})
        if (size < kMinCourseFontSize || size > kMaxCourseFontSize)
            lumora::fuzz::Fail("a font size out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto course = ParseListeningCourse(bytes);
    // Only success or failure is compared here, so the header reader must refuse exactly the
    // inputs the full reader refuses.
    if (ParseListeningHeader(bytes, bytes.size()).has_value() != course.has_value())
        lumora::fuzz::Fail("the header and the whole file disagree");

    // Being static, the two companion files are written once per process, and the result is kept
    // for later inputs. Only Listen.dat changes from one input to the next.
    static const bool folderMade = lumora::fuzz::WriteScratch(QStringLiteral("Listen.oda"), "table")
        && lumora::fuzz::WriteScratch(QStringLiteral("Listen.rsf"), "pack");
    if (!folderMade || !lumora::fuzz::WriteScratch(QStringLiteral("Listen.dat"), bytes))
        lumora::fuzz::Fail("the scratch folder cannot be written");
    const QString folder = QFileInfo(lumora::fuzz::ScratchPath(QStringLiteral("Listen.dat"))).path();
    if (IsListeningCourseFolder(folder) != course.has_value())
        lumora::fuzz::Fail("the folder check and the reader disagree");
    // This compares optionals: both readers must refuse the input, or both must give equal
    // courses.
    if (ReadListeningCourse(lumora::fuzz::ScratchPath(QStringLiteral("Listen.dat"))) != course)
        lumora::fuzz::Fail("the file reader and the memory reader disagree");

    // The first few level places, the last of them perhaps cut.
    for (qsizetype at = kListeningHeaderSize; at < std::min<qsizetype>(bytes.size(), 8 * kListeningLevelSize);
         at += kListeningLevelSize) {
        // The loop condition keeps at below the input size, so the length is at least 1. If 10
        // bytes remain and a level needs more, the record is those 10 bytes and must be refused.
        // The buffer reads from this array, which therefore has to outlive it.
        QByteArray record = bytes.sliced(at, std::min<qsizetype>(kListeningLevelSize, bytes.size() - at)).toByteArray();
        QBuffer stream(&record);
        stream.open(QIODevice::ReadOnly);
        TListeningLevelItem level;
        if (level.ReadFromStream(&stream) != (record.size() == kListeningLevelSize))
            lumora::fuzz::Fail("a whole level record did not read, or a cut one did");
    }

    // Refused inputs leave only now, so the folder check, file reader and level reader have run on
    // them too.
    if (!course)
        return 0;
    checkInRange(*course);
    const auto written = EncodeListeningCourse(*course);
    if (!written)
        lumora::fuzz::Fail("what was read does not write");
    // Decoded courses are compared, not bytes, so the encoding may differ from the input if it
    // reads back equal.
    if (ParseListeningCourse(*written) != course)
        lumora::fuzz::Fail("what was written reads differently");
    return 0;
}
