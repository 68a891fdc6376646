// Picture subject packs as the vocabulary-by-pictures page reads them from the server: the
// input is checked as a pack; one that passes gives its picture record to the tracker and
// every word record its word line, as the page fills its list.
#include "fuzz_support.h"

#include "lessons/vocabulary/pictures_page.h"

#include "database/odf_file.h"
#include "exercises/tracker.h"

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("s.oda");
    if (!lumora::fuzz::WriteScratch(name, QByteArrayView(data, qsizetype(size))))
        return 0;
    const QString path = lumora::fuzz::ScratchPath(name);
    if (!lessons::IsSubjectPack(path))
        return 0;
    database::TODFFile table(path, database::kOdfReadOnly);
    if (table.odfState != 0)
        lumora::fuzz::Fail("a pack that passed the check does not open");
    exercises::TTrackerModel picture(QRectF(0, 0, 960, 600));
    (void)picture.LoadFromODFMemo(&table, QStringLiteral("Data"), 1);
    for (std::uint32_t r = 2; r <= table.Reccount(); ++r) {
        table.Go(r);
        (void)lessons::FormatWordLine(table.StringValue(QStringLiteral("Word")), table.StringValue(QStringLiteral("Meanings")));
        (void)table.ReadFromMemo(QStringLiteral("Data"));
    }
    return 0;
}
