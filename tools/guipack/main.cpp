// lumora_guipack: packs the interface pictures into the numbered interface pack.
//
//   lumora_guipack <manifest> <picture folder> <pack.rsf>
//
// The manifest names one entry a line ("#" starts a comment):
//
//   <entry number> <picture name> <what it shows ...>
//
// The picture is <picture folder>/<picture name>.dex, a DEX record (as the interface picture
// painter writes it), stored unchanged with its frame table. A name with an extension
// ("notes.itf", a document template) names a data file of that folder, stored as it stands
// under that name. Numbers not listed stay free
// (entries of only their name field), so every entry keeps the number the forms load it by.
// Written through the pack writer of the base layer, so the program reads what it writes.

#include "../manifest_lines.h"

#include "base/image/resource_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

using namespace lumora::base;

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        err() << "usage: lumora_guipack <manifest> <picture folder> <pack.rsf>" << Qt::endl;
        return 2;
    }
    QFile manifest(args[0]);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err() << "guipack: cannot open " << args[0] << Qt::endl;
        return 1;
    }
    const QDir pictures(args[1]);
    QMap<int, QString> entries;
    const bool read = lumora::tools::ReadManifestLines(manifest, [&](int lineNo, const QStringList& words) {
        bool ok = false;
        const int id = words[0].toInt(&ok);
        if (!ok || id < 1 || id > kResourceEntries || words.size() < 3) {
            err() << args[0] << ':' << lineNo << ": <entry 1.." << kResourceEntries
                  << "> <picture name> <what it shows> expected" << Qt::endl;
            return false;
        }
        if (entries.contains(id)) {
            err() << args[0] << ':' << lineNo << ": entry " << id << " listed twice" << Qt::endl;
            return false;
        }
        entries.insert(id, words[1]);
        return true;
    });
    if (!read)
        return 1;
    if (entries.isEmpty()) {
        err() << "guipack: " << args[0] << " lists no entry" << Qt::endl;
        return 1;
    }
    TResourcePackWriter pack;
    const int last = entries.lastKey();
    for (int id = 1; id <= last; ++id) {
        int stored = 0;
        if (const auto it = entries.constFind(id); it != entries.cend()) {
            const bool data = it->contains(u'.');
            const QString path = pictures.filePath(data ? *it : *it + QStringLiteral(".dex"));
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                err() << "guipack: cannot read " << path << Qt::endl;
                return 1;
            }
            stored = data ? pack.AddData(*it, f.readAll()) : pack.AddPictureRecord(f.readAll());
        } else {
            stored = pack.AddData(QString(), {});
        }
        if (stored != id) {
            err() << "guipack: cannot store entry " << id << Qt::endl;
            return 1;
        }
    }
    if (!pack.SaveToFile(args[2])) {
        err() << "guipack: cannot write " << args[2] << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << args[2] << ": " << pack.Count() << " entries, " << entries.size() << " pictures"
                        << Qt::endl;
    return 0;
}
