/*
 * Lays out, draws and handles clicks on a month grid of 42 days. Two dates drive it: the chosen
 * day and the first day of the shown month, from which FirstShownDay derives the top left cell.
 * DayRect maps a day to its cell and DayAt maps a point back to a day, so painting and clicking
 * share one geometry and must change together. A left click goes to the arrows first and then to
 * the grid.
 */
#include "platform/ui/calendar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::ui {

namespace {
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
} // namespace

TCalendar::TCalendar(TComponent* owner) : TControl(owner)
{
    SetSize(230, 220);
    SetCursor(TCursor::HandPoint);
    // Sets both the chosen day and the shown month, so the grid has valid dates before the first
    // paint.
    SetDate(QDate::currentDate());
}

QString TCalendar::MonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(kMonths[month - 1]) : QString();
}

QString TCalendar::DayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromLatin1(kDays[dayOfWeek - 1]) : QString();
}

void TCalendar::SetDate(const QDate& date)
{
    if (!date.isValid())
        return;
    date_ = date;
    SetShownMonth(date);
    Repaint();
}

void TCalendar::SetShownMonth(const QDate& anyDayOfMonth)
{
    if (!anyDayOfMonth.isValid())
        return;
    // Keeping day 1 lets the month arrows step evenly, since adding a month to a 31st would be cut
    // to the shorter month's last day.
    month_ = QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    Repaint();
}

// Qt counts Monday as 1, so a month starting on Wednesday (3) goes back 2 days, and one starting
// on Monday goes back none.
QDate TCalendar::FirstShownDay() const { return month_.addDays(1 - month_.dayOfWeek()); }

// At the default height of 220 this is (220 - 32 - 22) / 6, about 27.7; a control shorter than its
// two header rows gets 0, not a negative height.
float TCalendar::cellHeight() const { return std::max(0.0f, Height() - kHeaderHeight - kDayNamesHeight) / 6; }

QRectF TCalendar::DayRect(const QDate& day) const
{
    // daysTo gives 0 for an invalid date, which would pass for the first cell, hence the validity
    // test below. Day 10 lands in column 3 of row 1.
    const qint64 n = FirstShownDay().daysTo(day);
    if (!day.isValid() || n < 0 || n >= 42)
        return {};
    return QRectF(cellWidth() * float(n % 7), kHeaderHeight + kDayNamesHeight + cellHeight() * float(n / 7),
                  cellWidth(), cellHeight());
}

QDate TCalendar::DayAt(QPointF point) const
{
    const float top = kHeaderHeight + kDayNamesHeight;
    // The cell size tests also keep the divisions below from dividing by zero.
    if (point.x() < 0 || point.x() >= Width() || point.y() < top || cellHeight() <= 0 || cellWidth() <= 0)
        return {};
    // Rounding can push a point just inside the right edge to column 7; the cap keeps it on the
    // same row's Sunday.
    const int col = std::min(6, int(point.x() / cellWidth()));
    const int row = int((point.y() - top) / cellHeight());
    if (row > 5)
        return {};
    return FirstShownDay().addDays(row * 7 + col);
}

QRectF TCalendar::PriorButtonRect() const { return QRectF(0, 0, kHeaderHeight, kHeaderHeight); }
QRectF TCalendar::NextButtonRect() const { return QRectF(Width() - kHeaderHeight, 0, kHeaderHeight, kHeaderHeight); }

void TCalendar::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left)
        return;
    const QPointF p(x, y);
    if (PriorButtonRect().contains(p)) {
        PriorMonth();
        return;
    }
    if (NextButtonRect().contains(p)) {
        NextMonth();
        return;
    }
    const QDate day = DayAt(p);
    if (!day.isValid())
        return;
    // The date is set before the event fires, so a handler reading Date sees the clicked day.
    SetDate(day);
    if (OnDateSelected)
        OnDateSelected(this);
}

void TCalendar::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    canvas.setBrush(Qt::white);
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the antialiased border
    // stays sharp and inside the control.
    canvas.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(QColor(0x33, 0x33, 0x33));
    const QRectF header(0, 0, Width(), kHeaderHeight);
    canvas.drawText(header, Qt::AlignCenter, MonthName(month_.month()) + u' ' + QString::number(month_.year()));

    // The arrows: two small triangles.
    auto arrow = [&](const QRectF& box, bool left) {
        const QPointF c = box.center();
        QPainterPath path;
        const qreal s = 5;
        if (left) {
            path.moveTo(c.x() + s / 2, c.y() - s);
            path.lineTo(c.x() - s / 2, c.y());
            path.lineTo(c.x() + s / 2, c.y() + s);
        } else {
            path.moveTo(c.x() - s / 2, c.y() - s);
            path.lineTo(c.x() + s / 2, c.y());
            path.lineTo(c.x() - s / 2, c.y() + s);
        }
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
        canvas.drawPath(path);
    };
    arrow(PriorButtonRect(), true);
    arrow(NextButtonRect(), false);

    font.setPixelSize(11);
    canvas.setFont(font);
    canvas.setPen(QColor(0x80, 0x80, 0x80));
    for (int i = 0; i < 7; ++i)
        canvas.drawText(QRectF(cellWidth() * float(i), kHeaderHeight, cellWidth(), kDayNamesHeight), Qt::AlignCenter,
                        DayName(i + 1).left(2));

    font.setBold(false);
    font.setPixelSize(12);
    canvas.setFont(font);
    const QDate today = QDate::currentDate();
    for (int n = 0; n < 42; ++n) {
        const QDate day = FirstShownDay().addDays(n);
        const QRectF cell = DayRect(day);
        const bool inMonth = day.month() == month_.month();
        // The chosen day is tested before today, so when they coincide the disc with white text
        // wins. At the default size the disc is 27.7 - 4, about 23.7 across, and is drawn before
        // the number so that the number lies on top.
        if (day == date_) {
            const qreal d = std::min(cell.width(), cell.height()) - 4;
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(accent_);
            canvas.drawEllipse(QRectF(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d));
            canvas.setPen(Qt::white);
        } else if (day == today) {
            canvas.setPen(accent_);
        } else {
            canvas.setPen(inMonth ? QColor(0x22, 0x22, 0x22) : QColor(0xB8, 0xB8, 0xB8));
        }
        canvas.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
    }
}

} // namespace lumora::ui
