// Builds a font package (".dfp") of bitmap fonts from an installed TrueType family.
//
//   lumora_fontbuild --output <file.dfp> --family <name> --sizes 12,24 --styles regular,bold,italic,bolditalic
//
// The family is the name the program's content uses ("Segoe UI"); it is drawn from the
// shipped family that stands for it, and the package answers to both names.

#include "fontbuild/font_render.h"

#include "base/font/font_manager.h"
#include "platform/os/os.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

using namespace lumora;

namespace {

// Renders one font for each pairing of a listed size with a listed style, gathers them in memory,
// and writes the package only after the last one has succeeded. Bad arguments and failed steps go
// through fail, which prints the reason to stderr and hands main its exit status of 1.
int fail(const QString& message)
{
    std::fprintf(stderr, "lumora_fontbuild: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QGuiApplication is constructed, so this must come
    // first. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"output", "Package file to write.", "file"});
    cli.addOption({"family", "Family name as the content uses it.", "name"});
    cli.addOption({"sizes", "Pixel sizes, comma separated.", "list"});
    cli.addOption({"styles", "regular, bold, italic, bolditalic, comma separated.", "list", "regular"});
    cli.process(app);
    const QString output = cli.value("output");
    const QString family = cli.value("family");
    if (output.isEmpty() || family.isEmpty() || cli.value("sizes").isEmpty())
        return fail(QStringLiteral("--output, --family and --sizes are required"));

    const QString shipped = os::mapFontFamily(family);
    // With a different shipped family this becomes "family;shipped"; a mapping that differs only
    // in letter case adds no second name.
    QString names = family;
    if (shipped.compare(family, Qt::CaseInsensitive) != 0)
        names += QLatin1Char(';') + shipped;

    std::vector<base::TFontPackageFont> fonts;
    for (const QString& sizeText : cli.value("sizes").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int size = sizeText.trimmed().toInt(&ok);
        // These bounds also keep the later cast to uint16_t lossless.
        if (!ok || size < 4 || size > 200)
            return fail(QStringLiteral("bad size \"%1\"").arg(sizeText));
        // Sizes 12,24 with styles regular,bold give 12 regular, 12 bold, 24 regular, 24 bold, in
        // that order.
        for (const QString& styleText : cli.value("styles").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString style = styleText.trimmed().toLower();
            // A fresh request for each style, so bold or italic never carries over from the one
            // before.
            fontbuild::FontRequest req{shipped, size, false, false};
            if (style == QLatin1String("bold"))
                req.bold = true;
            else if (style == QLatin1String("italic"))
                req.italic = true;
            else if (style == QLatin1String("bolditalic"))
                req.bold = req.italic = true;
            else if (style != QLatin1String("regular"))
                return fail(QStringLiteral("bad style \"%1\"").arg(styleText));
            QString error;
            const QByteArray dfu = fontbuild::RenderBitmapFont(req, error);
            if (dfu.isEmpty())
                return fail(error);
            fonts.push_back({std::uint16_t(size), req.bold, req.italic, dfu});
        }
    }

    const QByteArray package = base::BuildFontPackage(names, fonts);
    if (package.isEmpty())
        return fail(QStringLiteral("the package could not be built"));
    // QSaveFile does not create missing folders; if this fails, the open below reports it.
    QDir().mkpath(QFileInfo(output).absolutePath());
    QSaveFile out(output);
    // Data goes to a temporary file that replaces the target only on commit, so a failed or short
    // write leaves an existing package untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(package) != package.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
