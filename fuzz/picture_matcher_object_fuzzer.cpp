// The picture matcher kind's object record read as the scene's object reader hands it over: a
// record either fails or gives a picture matcher that keeps its kind, takes a block of words
// and regions, lets a word be pressed and dropped onto its region, scores and draws under the
// scene's frames, and whose written record reads back to the same property text.
#include "interactive_kind_fuzz.h"

#include "base/draw/dib_context.h"
#include "exercises/picture_matcher.h"
#include "scene/core/property_names.h"
#include "scene/interactive/picture_matcher_object.h"

#include <QImage>

#include <algorithm>

using namespace lumora::scene;

namespace {

QByteArray WordBlock()
{
    lumora::exercises::TExerPicMatchModel m(QRectF(0, 0, 160, 90));
    QImage page(160, 90, QImage::Format_RGB32);
    page.fill(QColor(0xDD, 0xEE, 0xCC));
    m.SetPicture(page);
    m.AddItem(QRect(80, 50, 60, 30), QStringLiteral("cat"), lumora::exercises::TExerComplexItemType::diSpace, 0);
    m.AddButton(QImage(), 10, 10, QStringLiteral("cat"));
    return m.GetPicMatchBuffer();
}

void Exercise(TDGScene& scene, TDGObjPicMatcher& matcher, const QByteArray& block)
{
    if (!matcher.SetDataBuffer(block))
        lumora::fuzz::Fail("the picture matcher's own block is refused");
    scene.BeforePlay();
    scene.SetPlaying(true);
    const QPointF word = QRectF(matcher.PicMatch()->GetButton(0)->Rect()).center();
    matcher.ModelMouseDown(float(word.x()), float(word.y()));
    matcher.ModelMouseMove(110, 65);
    matcher.ModelMouseUp(110, 65);
    matcher.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
    matcher.RefreshContent();
    lumora::base::TDGDibContext context(64, 48);
    context.BeginScene();
    matcher.Draw(context);
    context.EndScene();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray block = lumora::fuzz::WarmPictureKind<TDGObjPicMatcher>(WordBlock, Exercise);
    lumora::fuzz::FuzzInteractiveRecord<TDGObjPicMatcher>(PicMatcherKindInfo(), data, size,
                                                          "the picture matcher kind made another kind",
                                                          [](TDGScene& scene, TDGObjPicMatcher& matcher) {
        if (matcher.FStyle != kPicMatcherKindCode)
            lumora::fuzz::Fail("a picture matcher read from a record has another kind");
        if (!matcher.ClickText().isEmpty())
            lumora::fuzz::Fail("a picture matcher read from a record reports a click");
        lumora::fuzz::TamePictureKind(matcher);
        Exercise(scene, matcher, block);
    });
    return 0;
}
