// The readers of an object's motion texts: the input is read as an animator's data text (UTF-8),
// as a path's point text and as the older integer-pair buffer (raw bytes, its count the first
// byte less one). What is read must keep every bound and write back to a text that reads the
// same.
#include "fuzz_support.h"

#include "scene/core/motion_path.h"
#include "scene/core/value_animator.h"

#include <cmath>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    auto animator = TDGAnimator::CreateFromDataText(nullptr, text);
    const TAnimationModel& m = animator->Model();
    if (m.Duration() < TAnimationModel::kMinDuration || m.Duration() > TAnimationModel::kMaxDuration ||
        m.AnimationType() < 0 || m.AnimationType() >= kAnimationTypeCount || m.Interpolation() < 0 ||
        m.Interpolation() >= kInterpolationCount || !std::isfinite(m.StartValue()) || !std::isfinite(m.StopValue()))
        lumora::fuzz::Fail("an animator's data text gave a value out of its bounds");
    const QString written = animator->GetDataString();
    auto again = TDGAnimator::CreateFromDataText(nullptr, written);
    if (again->GetDataString() != written)
        lumora::fuzz::Fail("a written data text does not read back to itself");

    TPathItemList points;
    points.SetItemsFromText(text);
    for (const TPathItem& p : points.Items())
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Angle))
            lumora::fuzz::Fail("a path text gave a point that is not finite");
    TPathItemList copy;
    copy.SetItemsFromText(points.ToText());
    if (copy.ToText() != points.ToText())
        lumora::fuzz::Fail("a written path text does not read back to itself");

    const int count = size > 0 ? int(data[0]) - 1 : 0;
    points.SetItemsFromOldBuffer(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), count);
    if (points.Count() > TPathItemList::kMaxOldPoints || qsizetype(points.Count()) * 8 > qsizetype(size))
        lumora::fuzz::Fail("the old pair form read more than its bytes");
    return 0;
}
