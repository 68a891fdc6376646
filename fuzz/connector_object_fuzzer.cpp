// The connector kind's object record (image id, kind, macros, property text with the exercise
// object's and the kind's own lines, the data text among them), read through the kind's
// registry entry as the scene's object reader hands it over. A record either fails or gives a
// connector whose every connection names a right item, whose drag, wheel, check and drawing
// end, and whose written record reads back to the same property text.
#include "interactive_kind_fuzz.h"

#include "scene/interactive/connector_object.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace lumora::scene;

namespace {

void CheckConnections(const TDGObjConnector& connector)
{
    const lumora::exercises::TExerciseMatcherModel& m = connector.Matcher();
    for (int i = 0; i < m.LeftCount(); ++i) {
        const int joined = m.Left(i).CurrentConnect;
        if (joined < -1 || joined >= m.RightCount())
            lumora::fuzz::Fail("a left item is joined to a right item that does not exist");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The platform's font engine keeps the faces and glyphs it loads for the default fonts
    // until the process ends: they are loaded once here, outside the leak check.
    static const bool warm = [] {
        __lsan_disable();
        {
            TDGScene scene;
            TDGObjConnector connector;
            connector.SetParentScene(&scene);
            connector.SetSize(120, 80);
            connector.SetDataText(QStringLiteral("go\r\neat\r\n\\2,1\r\nate\r\nwent\r\n"));
            connector.BeforePlay();
            connector.RefreshContent();
        }
        __lsan_enable();
        return true;
    }();
    (void)warm;
    // The stored text form has no escape for a literal "&#": a text that reads with one
    // (from "&&#", say) writes back another text, whatever the kind. Such records are left
    // to the stored-text reader's own checks.
    if (std::string_view(reinterpret_cast<const char*>(data), size).find("&#") != std::string_view::npos)
        return 0;
    lumora::fuzz::FuzzInteractiveRecord<TDGObjConnector>(
        ConnectorKindInfo(), data, size, "the connector kind made another kind",
        [](TDGScene& scene, TDGObjConnector& connector) {
            // Keep the drawn size small and the fonts those loaded above: the platform keeps
            // every font it loads until the process ends.
            connector.SetSize(std::min(connector.FWidth, 240), std::min(connector.FHeight, 160));
            connector.SetFontName(QStringLiteral("Arial"));
            connector.SetFontSize(12);
            connector.SetFontBold(false);
            connector.SetFontItalic(false);
            scene.BeforePlay();
            CheckConnections(connector);
            const lumora::exercises::TExerciseMatcherModel& m = connector.Matcher();
            // A drag from every left connector to every right row, through the object's frame.
            TDGObjBase::TGestureInfo gesture;
            for (int i = 0; i < m.LeftCount() && i < 8; ++i) {
                const QPointF from = m.Left(i).ButtonRgn.center();
                const QPointF start = connector.LocalPoint(connector.Fx + float(from.x()), connector.Fy + float(from.y()));
                connector.MouseDown(gesture, connector.Fx + float(start.x()), connector.Fy + float(start.y()));
                const int r = m.RightCount() > 0 ? i % m.RightCount() : 0;
                const QPointF to =
                    m.RightCount() > 0 ? m.Right(r).ButtonRgn.center() : QPointF(connector.FWidth, connector.FHeight);
                connector.MouseMove(connector.Fx + float(to.x()), connector.Fy + float(to.y()));
                connector.MouseUp(gesture, connector.Fx + float(to.x()), connector.Fy + float(to.y()));
                CheckConnections(connector);
            }
            connector.MouseWheel(-120, connector.Fx + 1, connector.Fy + 1);
            connector.VScroll(int(connector.FHeight));
            if (!std::isfinite(connector.Origin().y()) || connector.Origin().y() < 0)
                lumora::fuzz::Fail("the origin left the content");
            const float mark = connector.Done();
            if (!std::isfinite(mark) || mark > 1)
                lumora::fuzz::Fail("a check gave a mark that is no number or above 1");
            connector.Answer();
            CheckConnections(connector);
        });
    return 0;
}
