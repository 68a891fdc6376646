// The text field kind's object record (image id, kind, macros, property text with the
// field's own lines), read through the kind's registry entry as the scene's object reader
// hands it over. A record either fails or gives a field whose settings take typing, caret
// keys, a script's text and clicks with the lines always holding exactly the text and the
// caret inside it, and whose written record reads back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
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

// Every character 7 pixels wide, lines 15 high.
class TFixedField : public TDGObjTextfield {
protected:
    float MeasureText(const QString& text) override
    {
        float w = 0;
        for (QChar c : text)
            w += c == QChar(13) || c == QChar(10) ? 0 : 7;
        return w;
    }
    float FontLineHeight() override { return 15; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    TDGScene scene;
    const KindInfo info = TextFieldKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjTextfield>(scene, info, nullptr, data + 1, size - 1,
        "the text field kind made another kind");
    if (!object)
        return 0;
    TDGObjTextfield* field = object.get();
    // Editing runs on a copy of the record's settings with fixed metrics and no text image:
    // Qt keeps the font engines it makes until the process ends, which the leak checker
    // would report, so this target lays out and edits without fonts.
    TFixedField fixed;
    fixed.SetParentScene(&scene);
    fixed.CopyFrom(*field);
    fixed.FDib = nullptr;
    fixed.FDibText.reset();
    if (mode & 1) {
        // Set directly: a size change would make the text image again.
        fixed.FWidth = std::min(fixed.FWidth, 64);
        fixed.FHeight = std::min(fixed.FHeight, 48);
    }
    fixed.FEnableEnterKey = mode & 2;
    fixed.FTextID = field->FTextID;
    TDGObjTextfield* edited = &fixed;
    // The record's own name and answers become the text, then a few keys and clicks.
    edited->SetText(field->FTextID + field->FName);
    CheckLines(*edited);
    for (QChar c : QStringLiteral("a b\r\u1ec7\b\r,1"))
        edited->KeyPress(c);
    CheckLines(*edited);
    for (int key : {35, 36, 37, 38, 39, 40, 46, 38, 37})
        edited->KeyDown(key, (mode & 4) ? 4 : 0);
    CheckLines(*edited);
    for (float y : {-5.0f, 0.0f, 7.5f, 30.0f, 1e9f})
        edited->SetCaretFromPoint(float(mode % 50), y);
    CheckLines(*edited);
    (void)edited->IsTextEqual();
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
