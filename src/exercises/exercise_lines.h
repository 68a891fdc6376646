#pragma once
// Line splitting shared by the exercise kinds whose data text holds one item a line: lines end
// at CR, LF or CR LF. Pure functions; safe from any thread.

#include <QString>
#include <QStringList>

namespace lumora::exercises {

// With keepEmpty false, empty lines are dropped. A final line break never makes a line of its
// own, so "a\n" is one line either way.
QStringList SplitExerciseLines(const QString& text, bool keepEmpty);

} // namespace lumora::exercises
