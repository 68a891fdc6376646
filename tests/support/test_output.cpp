/*
 * Writes rendered images as PNG files under a folder fixed at compile time, creating it on demand.
 */
#include "support/test_output.h"

#include <QDir>

namespace lumora::test {

QString TestOutputFolder()
{
    const QString folder = QStringLiteral(LUMORA_TEST_OUTPUT_DIR);
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(folder);
    return folder;
}

QString SaveTestOutput(const QImage& image, const QString& name)
{
    const QString path = TestOutputFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path, "PNG") ? path : QString();
}

} // namespace lumora::test
