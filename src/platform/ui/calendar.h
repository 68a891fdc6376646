#pragma once
// TCalendar: a month calendar. A header with the month's name and year between a previous
// and a next arrow, a row of day names, and six weeks of days, each week starting on Monday;
// the days of the neighbouring months fill the first and last weeks, dimmed. Month and day
// names are English.
//
// Date is the chosen day (marked); the shown month follows it when it is set. A click on a
// day makes it the Date (moving to its month when it lies in a neighbouring one) and fires
// OnDateSelected, also when it was the Date already; the arrows only turn the month.

#include "platform/ui/control.h"

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>

namespace lumora::ui {

class TCalendar : public TControl {
public:
    static constexpr float kHeaderHeight = 32;
    static constexpr float kDayNamesHeight = 22;

    explicit TCalendar(TComponent* owner = nullptr);

    QDate Date() const { return date_; }
    // An invalid date is ignored. Shows the date's month.
    void SetDate(const QDate& date);
    // The first day of the shown month.
    QDate ShownMonth() const { return month_; }
    void SetShownMonth(const QDate& anyDayOfMonth);
    void NextMonth() { SetShownMonth(month_.addMonths(1)); }
    void PriorMonth() { SetShownMonth(month_.addMonths(-1)); }

    // The first day drawn (the Monday on or before the month's first day).
    QDate FirstShownDay() const;
    // The day under a local point, invalid outside the weeks.
    QDate DayAt(QPointF point) const;
    // Where a shown day is drawn (empty when it is not shown).
    QRectF DayRect(const QDate& day) const;
    QRectF PriorButtonRect() const;
    QRectF NextButtonRect() const;

    static QString MonthName(int month);   // 1..12: "January" .. "December"
    static QString DayName(int dayOfWeek); // 1..7: "Monday" .. "Sunday"

    QColor AccentColor() const { return accent_; }
    void SetAccentColor(const QColor& color) { accent_ = color; Repaint(); }

    TNotifyEvent OnDateSelected;

    void Paint(QPainter& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;

private:
    float cellWidth() const { return Width() / 7; }
    float cellHeight() const;

    QDate date_;
    QDate month_;
    QColor accent_ = QColor(0xE5, 0x39, 0x35);
};

} // namespace lumora::ui
