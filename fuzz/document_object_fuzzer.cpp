// The document kind's object record (image id, kind, macros, property text with the kind's
// own lines), read through the kind's registry entry as the scene's object reader hands it
// over. A record either fails or gives a document whose hit tests and draws (the design
// placeholder, or the image before play) stay inside their surfaces, and whose written record
// reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/objects/document_object.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1)
        return 0;
    const bool designing = data[0] & 1;
    lumora::base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    scene.SetDesigning(designing);
    const KindInfo info = DocumentKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* doc = dynamic_cast<TDGObjDocument*>(object.get());
    if (!doc)
        lumora::fuzz::Fail("the document kind made another kind");
    doc->SetParentScene(&scene);
    for (int y = -2; y < 12; ++y)
        for (int x = -2; x < 24; ++x)
            (void)doc->PtInObject(doc->Fx + float(x) * 3, doc->Fy + float(y) * 3);
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    doc->Draw(context);
    context.EndScene();
    if (const auto* image = doc->DocumentImage(); image && (image->Width() != doc->FWidth || image->Height() != doc->FHeight))
        lumora::fuzz::Fail("the document's image is not of its size");
    QByteArray written;
    if (!doc->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != doc->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another document");
    return 0;
}
