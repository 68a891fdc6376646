// The database kind's object record (image id, kind, macros, property text with the kind's
// own lines), read through the kind's registry entry as the scene's object reader hands it
// over. A record either fails or gives a closed database object whose reads answer nothing
// and whose written record reads back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/database_object.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = DatabaseKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjODF>(scene, info, nullptr, data, size,
        "the database kind made another kind");
    if (!object)
        return 0;
    TDGObjODF* db = object.get();
    if (db->ODF())
        lumora::fuzz::Fail("a read record opened its table");
    for (int code : {pcRecno, pcReccount, pcDeleted}) {
        double number = -1;
        QString text;
        TDGObjBase* other = nullptr;
        db->GetValue(code, number, text, other);
        if (number != 0)
            lumora::fuzz::Fail("a closed table answers a record value");
    }
    if (db->SetField(db->FFileName, db->FODFPath) != true || db->CreateNewODF(db->FFileName))
        lumora::fuzz::Fail("a closed table takes writes");
    QByteArray written;
    if (!db->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != db->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another database object");
    return 0;
}
