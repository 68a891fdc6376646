// The bitmap-font kind's object record (image id, kind, macros, property text with the kind's
// own lines) and the font file it names, read through the kind's registry entry as the
// scene's object reader hands it over. The first part of an input is the record, the second
// the font file (stored as "f.dfu" and "f.dfp" in the scene's folder). A record either fails
// or gives an active font object whose font, if any, measures text, and whose written record
// reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/font/dib_font.h"
#include "scene/core/scene.h"
#include "scene/objects/dib_font_object.h"

#include <QFileInfo>

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 2);
    lumora::fuzz::WriteScratch(QStringLiteral("f.dfu"), parts[1]);
    lumora::fuzz::WriteScratch(QStringLiteral("f.dfp"), parts[1]);
    lumora::base::ByteReader reader(parts[0]);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    const QString folder = QFileInfo(lumora::fuzz::ScratchPath(QStringLiteral("f.dfu"))).absolutePath();
    scene.ScenePath = folder + u'/';
    scene.SetPathRoots({QString(), folder, QString()});
    const KindInfo info = DibFontKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* font = dynamic_cast<TDGObjDibFont*>(object.get());
    if (!font)
        lumora::fuzz::Fail("the bitmap-font kind made another kind");
    if (!font->FActive)
        lumora::fuzz::Fail("a font object read from a record is not active");
    if (lumora::base::TDibFont* loaded = font->Font())
        (void)loaded->TextWidth(QStringLiteral("Xin ch\u00E0o \u1EA0"));
    QByteArray written;
    if (!font->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != font->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another font object");
    // Switching it off and on again loads the same file once more.
    font->SetActive(false);
    if (font->Font())
        lumora::fuzz::Fail("a switched-off font object holds a font");
    font->SetActive(true);
    return 0;
}
