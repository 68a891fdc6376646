// The question-answer kind's object record read as the scene's object reader hands it over: a
// record either fails or gives an object whose questions, taps, keys, wheel and checks keep
// inside its questions and answers, and whose written record reads back to the same property
// text; the input also goes in as a script's data text, which a written record keeps.
#include "interactive_kind_fuzz.h"

#include "platform/core/keys.h"
#include "scene/core/property_names.h"
#include "scene/interactive/qa_object.h"

#include <QString>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    lumora::fuzz::FuzzInteractiveRecord<TDGObjExerQA>(
        ExerQAKindInfo(), data, size, "the question-answer kind made another kind",
        [&](TDGScene& scene, TDGObjExerQA& qa) {
            scene.BeforePlay();
            scene.SetPlaying(true);
            qa.SetValue(pcDataText, 0, input, nullptr);
            for (int i = -1; i <= qa.Count(); ++i)
                if (const auto* q = qa.GetItem(i); q && (i < 0 || i >= qa.Count()))
                    lumora::fuzz::Fail("a question outside the questions");
            for (int key : {lumora::ui::vkNext, lumora::ui::vkEnd, lumora::ui::vkUp, lumora::ui::vkHome})
                qa.KeyDown(key, 0);
            qa.MouseWheel(-1, qa.Fx + 5, qa.Fy + 5);
            TDGObjBase::TGestureInfo tap;
            qa.MouseDown(tap, qa.Fx + 30, qa.Fy + 30);
            qa.SetValue(pcStatus, 0, QStringLiteral("Hint"), nullptr);
            qa.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
            qa.SetValue(pcStatus, 0, QStringLiteral("Redo"), nullptr);
            qa.SetValue(pcStatus, 0, QStringLiteral("Answer"), nullptr);
            QByteArray written;
            if (!qa.Write(written))
                return;
            lumora::base::ByteReader again(written);
            if (!again.skip(3))
                lumora::fuzz::Fail("a written record has no head");
            std::unique_ptr<TDGObjBase> second = ExerQAKindInfo().readFactory(scene, nullptr, again, 0x00090000);
            auto* copy = dynamic_cast<TDGObjExerQA*>(second.get());
            if (!copy || copy->Count() != qa.Count())
                lumora::fuzz::Fail("a written data text reads back as other questions");
        });
    return 0;
}
