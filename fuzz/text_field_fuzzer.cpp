// The text field kind's object record (image id, kind, macros, property text with the
// field's own lines), read through the kind's registry entry as the scene's object reader
// hands it over. A record either fails or gives a field that takes typing, caret keys, a
// script's text and clicks with its lines always holding exactly its text and its caret
// inside it, draws, and whose written record reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/objects/text_field_object.h"

#include <memory>

using namespace lumora::scene;

namespace {

void CheckLines(const TDGObjTextfield& field)
{
    if (field.FOneChar)
        return;
    QString all;
    for (int i = 0; i < field.FLines.Count(); ++i)
        all += field.FLines.GetItems(i);
    if (all != field.FBuffer)
        lumora::fuzz::Fail("the lines do not hold the text");
    if (field.FCharPos < 0 || field.FCharPos > field.FBuffer.size())
        lumora::fuzz::Fail("the caret left the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    lumora::base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    const KindInfo info = TextFieldKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* field = dynamic_cast<TDGObjTextfield*>(object.get());
    if (!field)
        lumora::fuzz::Fail("the text field kind made another kind");
    // Keep the drawing surface small; the record's own size is still laid out.
    if (mode & 1)
        field->SetSize(std::min(field->FWidth, 64), std::min(field->FHeight, 48));
    field->SetParentScene(&scene);
    field->FEnableEnterKey = mode & 2;
    field->SizeChanged();
    // The record's own name and answers become the text, then a few keys and clicks.
    field->SetText(field->FTextID + field->FName);
    CheckLines(*field);
    for (QChar c : QStringLiteral("a b\r\u1ec7\b\r,1"))
        field->KeyPress(c);
    CheckLines(*field);
    for (int key : {35, 36, 37, 38, 39, 40, 46, 38, 37})
        field->KeyDown(key, (mode & 4) ? 4 : 0);
    CheckLines(*field);
    for (float y : {-5.0f, 0.0f, 7.5f, 30.0f, 1e9f})
        field->SetCaretFromPoint(float(mode % 50), y);
    CheckLines(*field);
    (void)field->IsTextEqual();
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    field->Draw(context);
    context.EndScene();
    QByteArray written;
    if (!field->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != field->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another field");
    return 0;
}
