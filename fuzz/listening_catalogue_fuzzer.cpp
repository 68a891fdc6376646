// The content server's course list as the start screen's listening box reads it: every
// course it yields must name a web address and give a cover file and a course folder that
// are plain names (the folder not hidden), so nothing from the server reaches outside the
// Listenings folder. A cover that decodes must have a size.
#include "fuzz_support.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/listening/catalogue.h"

#include <QUrl>

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto text = DecodeMarkedText(bytes)) {
        for (const TCatalogueCourse& c : ParseCatalogue(*text)) {
            if (c.Name.trimmed().isEmpty())
                lumora::fuzz::Fail("a course without a name");
            if (!IsPlainName(c.IconFile) || !IsPlainName(c.FolderName) || c.FolderName.startsWith(u'.'))
                lumora::fuzz::Fail("a derived name is not plain");
            if (JoinPlainName(QStringLiteral("/f"), c.FolderName).count(u'/') != 2)
                lumora::fuzz::Fail("the folder name added a folder level");
            for (const QString& address : {c.ZipUrl, c.IconUrl}) {
                const QString scheme = QUrl(address).scheme();
                if (scheme != u"http" && scheme != u"https")
                    lumora::fuzz::Fail("an address that is not http or https");
            }
        }
    }
    const QImage cover = DecodeCover(bytes);
    if (!cover.isNull() && (cover.width() <= 0 || cover.height() <= 0))
        lumora::fuzz::Fail("a cover without a size");
    return 0;
}
