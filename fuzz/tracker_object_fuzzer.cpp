// The tracker kind's object record with the data block that follows it (a 32-bit size and
// the tracker data block), read as the scene's object reader hands it over. A record either
// fails or gives a tracker whose written record reads back to the same property text; whose
// pointer moves, taps, wheel turns and sound positions stay inside its items; and which,
// hidden and shown again in a playing scene, stores the same data block as before.
#include "interactive_kind_fuzz.h"

#include "exercises/tracker.h"
#include "scene/core/property_names.h"
#include "scene/interactive/tracker_object.h"

#include <sanitizer/lsan_interface.h>

#include <string_view>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The platform's font engine keeps the faces it loads for the exercise's font until the
    // process ends: they are loaded once here, outside the leak check.
    static const bool warm = [] {
        lumora::fuzz::Init();
        __lsan_disable();
        {
            TDGScene scene;
            TDGObjTracker tracker;
            tracker.SetParentScene(&scene);
            tracker.SetSize(120, 80);
            tracker.BeforePlay();
            tracker.RefreshContent();
        }
        __lsan_enable();
        return true;
    }();
    (void)warm;
    // The stored text form has no escape for a literal "&#": a text that reads with one
    // writes back another text, whatever the kind. Such records are left to the stored-text
    // reader's own checks.
    if (std::string_view(reinterpret_cast<const char*>(data), size).find("&#") != std::string_view::npos)
        return 0;
    lumora::fuzz::FuzzInteractiveRecord<TDGObjTracker>(
        TrackerKindInfo(), data, size, "the tracker kind made another kind", [](TDGScene&, TDGObjTracker& tracker) {
            const QByteArray block = tracker.GetDataBuffer();
            TDGObjBase::TGestureInfo gesture;
            for (int i = -1; i < 6; ++i) {
                const float x = tracker.Fx + float(i) * float(tracker.FWidth) / 4.0f;
                const float y = tracker.Fy + float(i) * float(tracker.FHeight) / 4.0f;
                (void)tracker.MouseMove(x, y);
                (void)tracker.MouseDown(gesture, x, y);
                (void)tracker.MouseUp(gesture, x, y);
                (void)tracker.MouseWheel(i - 2, x, y);
                tracker.SetValue(pcSoundPos, double(i) * 1000.0, {}, nullptr);
            }
            if (tracker.Tracker()->SelItem() && tracker.ItemCount() == 0)
                lumora::fuzz::Fail("a hot item without items");
            tracker.SetEnabled(!tracker.FEnabled);
            tracker.SetEnabled(!tracker.FEnabled);
            if (tracker.FEnabled && tracker.GetDataBuffer() != block)
                lumora::fuzz::Fail("hiding and showing changed the data block");
        });
    return 0;
}
