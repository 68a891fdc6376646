#pragma once
// Where control and screen tests leave what they rendered, so that a person can look at it:
// the build's test-output folder (one PNG per control kind or screen state). Writing is
// best-effort and never fails a test; the assertions are the test's own.

#include <QImage>
#include <QString>

namespace lumora::test {

// The build's test-output folder, created on first use.
QString TestOutputFolder();

// Saves image as <folder>/<name>.png; returns the path written (empty when it could not be).
QString SaveTestOutput(const QImage& image, const QString& name);

} // namespace lumora::test
