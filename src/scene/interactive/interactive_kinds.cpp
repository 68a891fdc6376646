/*
 * Enters the interactive object kinds in the scene's kind registry, pairing each kind code with
 * the KindInfo that its own source supplies. The work is one function that can be called
 * repeatedly, because each code is looked up before it is added.
 */
#include "scene/interactive/interactive_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/interactive/arranger_object.h"
#include "scene/interactive/button_object.h"
#include "scene/interactive/checker_object.h"
#include "scene/interactive/connector_object.h"
#include "scene/interactive/downloader_object.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/interactive/exercise_holder_object.h"
#include "scene/interactive/filling_object.h"
#include "scene/interactive/key_control_object.h"
#include "scene/interactive/list_box_object.h"
#include "scene/interactive/moving_button_object.h"
#include "scene/interactive/multi_checker_object.h"
#include "scene/interactive/picture_matcher_object.h"
#include "scene/interactive/qa_object.h"
#include "scene/interactive/questioner_object.h"
#include "scene/interactive/scroll_box_object.h"
#include "scene/interactive/speech_object.h"
#include "scene/interactive/string_list_object.h"
#include "scene/interactive/timer_object.h"
#include "scene/interactive/track_bar_object.h"
#include "scene/interactive/tracker_object.h"
#include "scene/interactive/zoomer_object.h"

namespace lumora::scene {

// An entry already present under a code is kept and the one here is skipped, so whoever registers
// a code first decides its KindInfo. Two kinds must therefore not share a code: the second would
// be passed over without any report. The lines do not depend on each other, so their order matters
// only if codes collide. A new kind needs its header included above and a line here using the same
// constant in the lookup and the add.
void RegisterSceneInteractiveKinds()
{
    if (!Kinds().find(kButtonKindCode)) Kinds().add(kButtonKindCode, ButtonKindInfo());
    if (!Kinds().find(kStringListKindCode)) Kinds().add(kStringListKindCode, StringListKindInfo());
    if (!Kinds().find(kTrackBarKindCode)) Kinds().add(kTrackBarKindCode, TrackBarKindInfo());
    if (!Kinds().find(kMovingButtonKindCode)) Kinds().add(kMovingButtonKindCode, MovingButtonKindInfo());
    if (!Kinds().find(kTimerKindCode)) Kinds().add(kTimerKindCode, TimerKindInfo());
    if (!Kinds().find(kKeyControlKindCode)) Kinds().add(kKeyControlKindCode, KeyControlKindInfo());
    if (!Kinds().find(kZoomerKindCode)) Kinds().add(kZoomerKindCode, ZoomerKindInfo());
    if (!Kinds().find(kScrollBoxKindCode)) Kinds().add(kScrollBoxKindCode, ScrollBoxKindInfo());
    if (!Kinds().find(kSpeechKindCode)) Kinds().add(kSpeechKindCode, SpeechKindInfo());
    if (!Kinds().find(kDownloaderKindCode)) Kinds().add(kDownloaderKindCode, DownloaderKindInfo());
    if (!Kinds().find(kListBoxKindCode)) Kinds().add(kListBoxKindCode, ListBoxKindInfo());
    if (!Kinds().find(kArrangerKindCode)) Kinds().add(kArrangerKindCode, ArrangerKindInfo());
    if (!Kinds().find(kComplexKindCode)) Kinds().add(kComplexKindCode, ComplexKindInfo());
    if (!Kinds().find(kConnectorKindCode)) Kinds().add(kConnectorKindCode, ConnectorKindInfo());
    if (!Kinds().find(kExerQAKindCode)) Kinds().add(kExerQAKindCode, ExerQAKindInfo());
    if (!Kinds().find(kCheckerKindCode)) Kinds().add(kCheckerKindCode, CheckerKindInfo());
    if (!Kinds().find(kMultiCheckerKindCode)) Kinds().add(kMultiCheckerKindCode, MultiCheckerKindInfo());
    if (!Kinds().find(kTrackerKindCode)) Kinds().add(kTrackerKindCode, TrackerKindInfo());
    // For example, kFillingKindCode is 48: if the registry has no entry 48, FillingKindInfo is
    // called and its result added; on a second call the lookup succeeds and FillingKindInfo is not
    // called at all.
    if (!Kinds().find(kFillingKindCode)) Kinds().add(kFillingKindCode, FillingKindInfo());
    if (!Kinds().find(kQuestionerKindCode)) Kinds().add(kQuestionerKindCode, QuestionerKindInfo());
    if (!Kinds().find(kPicMatcherKindCode)) Kinds().add(kPicMatcherKindCode, PicMatcherKindInfo());
    if (!Kinds().find(kExerHolderKindCode)) Kinds().add(kExerHolderKindCode, ExerHolderKindInfo());
}

} // namespace lumora::scene
