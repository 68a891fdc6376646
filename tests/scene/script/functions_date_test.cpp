/*
 * Checks the formula functions that make, split and print dates, which are day numbers counted
 * from 1899-12-30 with the time of day as the fraction. The fixture registers the functions and
 * fixes the script clock before a formula runs, then restores the clock. Each case is evaluated
 * from its text and compared by kind and by number or text.
 */
#include "scene/script/functions_number.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>

namespace lumora::scene {
namespace {

// Day and month differ, so a swapped reading of 5/9 would show.
QDateTime DrivenNow()
{
    return QDateTime(QDate(2024, 9, 5), QTime(14, 3, 7, 250));
}

struct DateFunctions : ::testing::Test {
    DateFunctions()
    {
        RegisterNumberFunctions();
        SetScriptClock(DrivenNow);
    }
    ~DateFunctions() override { SetScriptClock(nullptr); }

    // The context stays empty and Prepare is left out because these formulas name nothing from a
    // scene.
    static std::pair<int, TFormulaValue> Evaluate(QStringView text)
    {
        auto formula = ParseExpressionText(text);
        TFormulaValue v;
        const int kind = formula->GetValue({}, v);
        return {kind, v};
    }
};

// 2024-09-05 is day 45540 counted from 1899-12-30.
constexpr double kDrivenDay = 45540;

TEST_F(DateFunctions, NumbersOfDates)
{
    // A fraction is cut toward zero: -1.5 becomes day -1, which is 29 December 1899. DOW counts
    // from Sunday as 1. Impossible dates give 0 but keep the date kind, and fields after the third
    // are ignored.
    const struct {
        const char16_t* call;
        int kind;
        double number;
    } cases[] = {
        {u"TODAY()", fkDate, kDrivenDay},
        {u"NOW()", fkDate, kDrivenDay + (14 * 3600 + 3 * 60 + 7.25) / 86400},
        {u"DAY(TODAY())", fkNumber, 5},
        {u"MONTH(NOW())", fkNumber, 9},
        {u"YEAR(TODAY())", fkNumber, 2024},
        {u"DOW(TODAY())", fkNumber, 5},
        {u"STRDATE(\"5/9/2024\")", fkDate, kDrivenDay},
        {u"STRDATE(\"05/09/2024\")", fkDate, kDrivenDay},
        {u"STRDATE(\"5-9-2024\")", fkDate, 0},
        {u"STRDATE(\"31/4/2024\")", fkDate, 0},
        {u"STRDATE(\"0/4/2024\")", fkDate, 0},
        {u"STRDATE(\"1/13/2024\")", fkDate, 0},
        {u"STRDATE(\"29/2/2023\")", fkDate, 0},
        {u"STRDATE(\"29/2/2024\")", fkDate, 45351},
        {u"STRDATE(\"10000/1/1\")", fkDate, 0},
        {u"STRDATE(\"1/1/10000\")", fkDate, 0},
        {u"STRDATE(\"1/1/99999999999\")", fkDate, 0},
        {u"STRDATE(\"1/1\")", fkDate, 0},
        {u"STRDATE(\"x/1/2024\")", fkDate, 0},
        {u"STRDATE(45540)", fkDate, 0},
        {u"YEAR(STRDATE(\"1/2/24\"))", fkNumber, 24},
        {u"YEAR(STRDATE(\"1/2/3/4\"))", fkNumber, 3},
        {u"MONTH(STRDATE(\"1/2/3/4\"))", fkNumber, 2},
        {u"DAY(STRDATE(\"5/9/2024\"))", fkNumber, 5},
        {u"MONTH(STRDATE(\"5/9/2024\"))", fkNumber, 9},
        {u"YEAR(STRDATE(\"5/9/2024\"))", fkNumber, 2024},
        {u"DOW(STRDATE(\"5/9/2024\"))", fkNumber, 5},
        {u"DAY(\"5/9/2024\")", fkNumber, 0},
        {u"DOW(1)", fkNumber, 1},
        {u"DOW(-1)", fkNumber, 6},
        {u"DAY(-1.5)", fkNumber, 29},
        {u"DAY(10^300)", fkNumber, 0},
        {u"YEAR(SQRT(-1))", fkNumber, 0},
        {u"MONTH(-1000000000)", fkNumber, 0},
        {u"DOW(1>0)", fkNumber, 0},
    };
    for (const auto& c : cases) {
        const auto [kind, v] = Evaluate(c.call);
        const std::string call = QString::fromUtf16(c.call).toStdString();
        EXPECT_EQ(kind, c.kind) << call;
        // A billionth of a day is under a tenth of a millisecond, finer than the clock's own step.
        EXPECT_NEAR(v.Number, c.number, 1e-9) << call;
    }
}

TEST_F(DateFunctions, TextsOfDates)
{
    // A two-digit year is taken as written, so 24 prints as 0024. Wrong kinds and days out of
    // range give an empty text.
    const struct {
        const char16_t* call;
        const char* text;
    } cases[] = {
        {u"DATESTR(TODAY())", "05-09-2024"},
        {u"DATESTR(NOW())", "05-09-2024"},
        {u"DATESTR(0)", "30-12-1899"},
        {u"DATESTR(-1.5)", "29-12-1899"},
        {u"DATESTR(STRDATE(\"5/9/2024\"))", "05-09-2024"},
        {u"DATESTR(STRDATE(\"1/2/24\"))", "01-02-0024"},
        {u"DATESTR(\"5/9/2024\")", ""},
        {u"DATESTR(10^300)", ""},
        {u"DATESTR(SQRT(-1))", ""},
        {u"DATESTR(-1000000000)", ""},
    };
    for (const auto& c : cases) {
        const auto [kind, v] = Evaluate(c.call);
        const std::string call = QString::fromUtf16(c.call).toStdString();
        EXPECT_EQ(kind, fkText) << call;
        EXPECT_EQ(v.Text.toStdString(), c.text) << call;
    }
}

} // namespace
} // namespace lumora::scene
