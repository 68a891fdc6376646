// lumora_rsfpack: packs a folder of pictures into a resource pack (".rsf").
//
//   lumora_rsfpack [--quality Q] [--old] <folder> <pack.rsf>
//
// Without a manifest every *.png of the folder, sorted by name, becomes a picture entry
// numbered from 1. A file "manifest.txt" in the folder chooses the entries instead, one per
// line in entry order ("#" starts a comment):
//
//   picture <file> [insets=L,T,R,B] [quality=Q]
//   data <name> <file>
//   empty
//
// "empty" keeps a number free (a data entry of only its name field). Quality below 100
// stores a JPEG picture with a separate alpha plane, 100 (the default) a PNG picture.
// Written through the pack writer of the base layer, so the program reads what it writes.

#include "../manifest_lines.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace lumora::base;

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

bool parseInsets(const QString& text, TRect& out)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 0)
            return false;
    }
    out = TRect{v[0], v[1], v[2], v[3]};
    return true;
}

bool addPicture(TResourcePackWriter& pack, const QString& path, int quality, const TRect& insets)
{
    TDibObject dib(false);
    if (!dib.LoadFromFile(path)) {
        err() << "rsfpack: cannot read picture " << path << Qt::endl;
        return false;
    }
    if (pack.AddPicture(dib, quality, insets) == 0) {
        err() << "rsfpack: cannot store " << path << Qt::endl;
        return false;
    }
    return true;
}

bool fromManifest(TResourcePackWriter& pack, const QDir& dir, const QString& manifest, int defaultQuality)
{
    QFile f(manifest);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err() << "rsfpack: cannot open " << manifest << Qt::endl;
        return false;
    }
    return lumora::tools::ReadManifestLines(f, [&](int lineNo, const QStringList& words) {
        auto fail = [&](const char* why) {
            err() << manifest << ':' << lineNo << ": " << why << Qt::endl;
            return false;
        };
        if (words[0] == QLatin1String("picture")) {
            if (words.size() < 2)
                return fail("picture needs a file");
            TRect insets;
            int quality = defaultQuality;
            for (int i = 2; i < words.size(); ++i) {
                if (words[i].startsWith(QLatin1String("insets="))) {
                    if (!parseInsets(words[i].mid(7), insets))
                        return fail("insets=L,T,R,B expected");
                } else if (words[i].startsWith(QLatin1String("quality="))) {
                    bool ok = false;
                    quality = words[i].mid(8).toInt(&ok);
                    if (!ok || quality < 1)
                        return fail("quality=1..100 expected");
                } else {
                    return fail("unknown option");
                }
            }
            if (!addPicture(pack, dir.filePath(words[1]), quality, insets))
                return false;
        } else if (words[0] == QLatin1String("data")) {
            if (words.size() != 3)
                return fail("data <name> <file> expected");
            QFile data(dir.filePath(words[2]));
            if (!data.open(QIODevice::ReadOnly))
                return fail("cannot read the data file");
            if (pack.AddData(words[1], data.readAll()) == 0)
                return fail("cannot store the data entry");
        } else if (words[0] == QLatin1String("empty")) {
            if (pack.AddData(QString(), {}) == 0)
                return fail("cannot store the entry");
        } else {
            return fail("picture, data or empty expected");
        }
        return true;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int quality = 100;
    bool old = false;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--old")) {
            old = true;
        } else if (opt == QLatin1String("--quality") && !args.isEmpty()) {
            bool ok = false;
            quality = args.takeFirst().toInt(&ok);
            if (!ok || quality < 1) {
                err() << "rsfpack: --quality takes 1..100" << Qt::endl;
                return 2;
            }
        } else {
            args.clear();
            break;
        }
    }
    if (args.size() != 2) {
        err() << "usage: lumora_rsfpack [--quality Q] [--old] <folder> <pack.rsf>" << Qt::endl;
        return 2;
    }
    const QDir dir(args[0]);
    if (!dir.exists()) {
        err() << "rsfpack: no folder " << args[0] << Qt::endl;
        return 1;
    }
    TResourcePackWriter pack(old);
    const QString manifest = dir.filePath(QStringLiteral("manifest.txt"));
    if (QFile::exists(manifest)) {
        if (!fromManifest(pack, dir, manifest, quality))
            return 1;
    } else {
        const QStringList pngs = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString& name : pngs)
            if (!addPicture(pack, dir.filePath(name), quality, {}))
                return 1;
    }
    if (pack.Count() == 0) {
        err() << "rsfpack: nothing to pack in " << args[0] << Qt::endl;
        return 1;
    }
    if (!pack.SaveToFile(args[1])) {
        err() << "rsfpack: cannot write " << args[1] << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << args[1] << ": " << pack.Count() << " entries" << Qt::endl;
    return 0;
}
