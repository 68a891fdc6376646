// Font packages and containers: a package is registered from a folder and a container from
// its file, as the program does at start-up; then every family, size and style they list
// is asked for and drawn with, and the package helpers read every item by its size text.
// Input: the package bytes, then (after the part separator) the container bytes.
#include "fuzz_support.h"

#include "base/draw/canvas_painter.h"
#include "base/font/font_manager.h"

#include <QDir>

using namespace lumora::base;

namespace {

void askEverything(TDibFontManager& manager)
{
    QImage target = MakeBitmap(48, 24);
    TPainterCanvas canvas(&target);
    canvas.BeginScene();
    for (const auto& package : manager.PackageList()) {
        for (const QString& family : package->Fontnames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList sizes;
            manager.GetSizeListOfFont(family, sizes);
            sizes.append(QStringLiteral("1"));
            for (const QString& s : sizes.mid(0, 8)) {
                for (int style = 0; style < 4; ++style) {
                    TDibFont* f = manager.CreateFont(family, s.toInt(), style & 1, style & 2);
                    if (!f)
                        continue;
                    f->WriteText(QStringLiteral("Học tiếng Anh"), &canvas, 0, 0);
                    manager.DeleteFont(f);
                }
            }
        }
    }
    canvas.EndScene();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 2);
    const QString folder = lumora::fuzz::ScratchPath(QStringLiteral("fonts"));
    QDir().mkpath(folder);
    const QString package = folder + QStringLiteral("/fuzz.dfp");
    const QString container = lumora::fuzz::ScratchPath(QStringLiteral("fonts.dfc"));
    if (!lumora::fuzz::WriteScratch(QStringLiteral("fonts/fuzz.dfp"), parts[0])
        || !lumora::fuzz::WriteScratch(QStringLiteral("fonts.dfc"), parts[1]))
        return 0;
    {
        TDibFontManager manager;
        manager.AutoRegisterPackages(folder);
        askEverything(manager);
        manager.RegisterFromContainer(container);
        askEverything(manager);
        QStringList families;
        manager.GetFontList(families);
    }
    for (const char* sizeText : {"", "b", "i", "bi", "12", "14 B", "0"})
        (void)LoadPackageFontBySizeText(package, QString::fromLatin1(sizeText));
    return 0;
}
