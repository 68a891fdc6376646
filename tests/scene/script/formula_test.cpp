#include "scene/script/formula.h"

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

TEST(Formula, Smoke)
{
    auto f = ParseExpressionText(u"1+2*3");
    TFormulaValue v;
    EXPECT_EQ(f->GetValue({}, v), fkNumber);
    EXPECT_EQ(v.Number, 7);
}

} // namespace
} // namespace lumora::scene
