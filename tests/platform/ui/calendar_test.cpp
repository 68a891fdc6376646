// The month calendar: weeks from Monday, the days under the pointer, the arrows and the
// date-click event (also for the day already chosen).
#include "platform/ui/calendar.h"
#include "platform/ui/form.h"
#include "support/test_output.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

TEST(Calendar, WeeksStartOnMondayAndNamesAreEnglish)
{
    TCalendar cal;
    struct Case {
        QDate date, firstShown;
    };
    const Case cases[] = {
        {QDate(2026, 1, 31), QDate(2025, 12, 29)}, // 1 January 2026 is a Thursday
        {QDate(2026, 6, 15), QDate(2026, 6, 1)},   // 1 June 2026 is a Monday
        {QDate(2026, 2, 1), QDate(2026, 1, 26)},   // 1 February 2026 is a Sunday
    };
    for (const Case& c : cases) {
        cal.SetDate(c.date);
        EXPECT_EQ(cal.FirstShownDay(), c.firstShown) << c.date.toString().toStdString();
        EXPECT_EQ(cal.ShownMonth(), QDate(c.date.year(), c.date.month(), 1));
    }
    EXPECT_EQ(TCalendar::MonthName(1), QStringLiteral("January"));
    EXPECT_EQ(TCalendar::MonthName(12), QStringLiteral("December"));
    EXPECT_EQ(TCalendar::DayName(1), QStringLiteral("Monday"));
    EXPECT_EQ(TCalendar::DayName(7), QStringLiteral("Sunday"));
    cal.SetDate(QDate()); // ignored
    EXPECT_EQ(cal.Date(), QDate(2026, 2, 1));
}

TEST(Calendar, AClickedDayBecomesTheDateAndIsReportedEachTime)
{
    TForm form;
    form.SetSize(240, 230);
    auto* cal = new TCalendar(&form);
    cal->SetParent(&form);
    cal->SetPosition(5, 5);
    cal->SetDate(QDate(2026, 1, 31));
    std::vector<QDate> clicked;
    cal->OnDateSelected = [&](TObject*) { clicked.push_back(cal->Date()); };
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("calendar"));

    auto clickDay = [&](const QDate& d) {
        const QRectF r = cal->DayRect(d);
        ASSERT_FALSE(r.isEmpty()) << d.toString().toStdString();
        EXPECT_EQ(cal->DayAt(r.center()), d);
        test::ClickAt(form, cal->LocalToAbsolute(r.center()));
    };
    clickDay(QDate(2026, 1, 14));
    clickDay(QDate(2026, 1, 14)); // the chosen day again: reported again
    clickDay(QDate(2026, 2, 1));  // a day of the next month, shown in the last week
    ASSERT_EQ(clicked.size(), 3u);
    EXPECT_EQ(clicked[0], QDate(2026, 1, 14));
    EXPECT_EQ(clicked[1], QDate(2026, 1, 14));
    EXPECT_EQ(clicked[2], QDate(2026, 2, 1));
    EXPECT_EQ(cal->ShownMonth(), QDate(2026, 2, 1));

    // The arrows turn the month without choosing a day.
    test::ClickAt(form, cal->LocalToAbsolute(cal->PriorButtonRect().center()));
    test::ClickAt(form, cal->LocalToAbsolute(cal->PriorButtonRect().center()));
    EXPECT_EQ(cal->ShownMonth(), QDate(2025, 12, 1));
    test::ClickAt(form, cal->LocalToAbsolute(cal->NextButtonRect().center()));
    EXPECT_EQ(cal->ShownMonth(), QDate(2026, 1, 1));
    EXPECT_EQ(cal->Date(), QDate(2026, 2, 1));
    EXPECT_EQ(clicked.size(), 3u);
    // The header and the day names are no day.
    EXPECT_FALSE(cal->DayAt(QPointF(100, 10)).isValid());
    EXPECT_FALSE(cal->DayAt(QPointF(100, TCalendar::kHeaderHeight + 5)).isValid());
}

} // namespace
} // namespace lumora::ui
