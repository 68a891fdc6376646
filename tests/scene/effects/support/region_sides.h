#pragma once
// Checks that a kind with a moving region sets and reads each side of it by property code,
// a number that is not one storing 0.

#include "scene/core/property_names.h"
#include "scene/core/scene_object.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

namespace lumora::scene::test {

inline void ExpectRegionSidesByCode(TDGObjBase& s)
{
    const struct {
        int code;
        double set;
        double expected;
    } cases[] = {
        {pcRegionLeft, -5, -5},
        {pcRegionTop, 7.5, 7.5},
        {pcRegionRight, 300, 300},
        {pcRegionBottom, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        s.SetValue(c.code, c.set, QString(), nullptr);
        double number = 1;
        QString text = QStringLiteral("x");
        TDGObjBase* object = &s;
        EXPECT_EQ(s.GetValue(c.code, number, text, object), kValueNumber);
        EXPECT_EQ(number, c.expected) << c.code;
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(object, nullptr);
    }
}

} // namespace lumora::scene::test
