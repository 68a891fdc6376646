// The label kind's object record (image id, kind, macros, property text with the kind's own
// lines), read through the kind's registry entry as the scene's object reader hands it over.
// A record either fails or gives a label whose hit tests, text image and drawing stay inside
// their sizes, and whose written record reads back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/objects/label_object.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The platform's font engine keeps the faces and glyphs it loads for the default fonts
    // until the process ends: they are loaded once here, outside the leak check.
    static const bool warm = [] {
        __lsan_disable();
        {
            TDGScene scene;
            TDGObjLabel label;
            label.SetParentScene(&scene);
            label.FTextID = QStringLiteral("Ab 1/2");
            label.SetSize(40, 20);
            label.BeforePlay();
            label.FUseDibFont = true;
            label.BeforePlay();
        }
        __lsan_enable();
        return true;
    }();
    (void)warm;
    TDGScene scene;
    const KindInfo info = LabelKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjLabel>(scene, info, nullptr, data, size,
        "the label kind made another kind");
    if (!object)
        return 0;
    TDGObjLabel* label = object.get();
    label->SetParentScene(&scene);
    // Keep the rendering small: the record may ask for any size. The text goes through the
    // bitmap-font path (the system-font path draws through the platform's font engine, whose
    // glyph caches outlive the run and read as leaks).
    label->FUseDibFont = true;
    label->SetSize(std::min(label->FWidth, 64), std::min(label->FHeight, 48));
    label->BeforePlay();
    const lumora::base::TDibObject* image = label->TextImage();
    if (image && !image->IsEmpty() && (image->Width() != label->FWidth || image->Height() != label->FHeight))
        lumora::fuzz::Fail("the text image is not the label's size");
    for (int y = -2; y < 50; y += 3)
        for (int x = -2; x < 66; x += 3)
            (void)label->PtInObject(float(x), float(y));
    for (int i = 0; i < 3; ++i)
        label->Action();
    (void)label->CanAddText(QStringLiteral("ab"));
    (void)label->WordAt(QPoint(3, 3));
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    label->Draw(context);
    context.EndScene();
    QByteArray written;
    if (!label->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != label->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another label");
    return 0;
}
