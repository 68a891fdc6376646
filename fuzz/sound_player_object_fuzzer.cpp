// The sound player kind's object record (image id, kind, macros, property text with the
// file name and the position cues), read through the kind's registry entry as the scene's
// object reader hands it over. A record either fails or gives a player without a stream
// whose written record reads back to the same property text, cue for cue.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "scene/core/scene.h"
#include "scene/objects/sound_player_object.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = SoundPlayerKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjSoundPlayer>(scene, info, nullptr, data, size,
        "the sound player kind made another kind");
    if (!object)
        return 0;
    TDGObjSoundPlayer* player = object.get();
    if (player->Ready() || player->Stream() != 0)
        lumora::fuzz::Fail("a read record opened a stream");
    // Without a stream the segment and position setters change nothing.
    player->PlaySegmentText(QStringLiteral("a:1-2"));
    player->SetStartPos(5);
    player->SetEndPos(9);
    if (player->FStartPos != 0 || player->FEndPos != 0 || player->GetPosition() != 0)
        lumora::fuzz::Fail("a player without a stream took a segment");
    for (const auto& cue : player->Cues())
        if (std::unique_ptr<TDGSoundPosItem> back = TDGSoundPosItem::CreateFromText(cue->ToString());
            back && back->OnPosition != cue->OnPosition && !cue->OnPosition.contains(QLatin1Char('\t')))
            lumora::fuzz::Fail("a cue's text does not read back");
    QByteArray written;
    if (!player->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != player->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another sound player");
    return 0;
}
