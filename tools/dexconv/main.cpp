// lumora_dexconv: converts pictures between PNG (or any format the image plugins read)
// and DEX records (".dex", ".rvi").
//
//   lumora_dexconv [--quality Q] [--frames N] [--vertical] <input> <output>
//
// The output's extension decides: ".dex" or ".rvi" writes a DEX record (quality 100, the
// default, stores a PNG picture; below 100 a JPEG with a separate alpha plane); any other
// extension writes that picture format. --frames N cuts the picture into a strip of N
// sprite frames (side by side, or stacked with --vertical) stored with the record.

#include "base/image/dib_object.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

using namespace lumora::base;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    int quality = 100;
    int frames = 0;
    bool vertical = false;
    bool usage = false;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        bool ok = true;
        if (opt == QLatin1String("--vertical"))
            vertical = true;
        else if (opt == QLatin1String("--quality") && !args.isEmpty())
            quality = args.takeFirst().toInt(&ok);
        else if (opt == QLatin1String("--frames") && !args.isEmpty())
            frames = args.takeFirst().toInt(&ok);
        else
            ok = false;
        if (!ok || quality < 1 || frames < 0) {
            usage = true;
            break;
        }
    }
    if (usage || args.size() != 2) {
        err << "usage: lumora_dexconv [--quality Q] [--frames N] [--vertical] <input> <output>" << Qt::endl;
        return 2;
    }
    auto dib = TDibObject::CreateFromFile(args[0], true);
    if (dib->IsEmpty()) {
        err << "dexconv: cannot read a picture from " << args[0] << Qt::endl;
        return 1;
    }
    if (frames > 0 && !dib->CreateFrames(frames, !vertical)) {
        err << "dexconv: cannot cut " << frames << " frames" << Qt::endl;
        return 1;
    }
    const bool ok = IsDexFileName(args[1]) ? dib->SaveToDexFile(args[1], quality) : dib->SaveToFile(args[1]);
    if (!ok) {
        err << "dexconv: cannot write " << args[1] << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << args[1] << ": " << dib->Width() << "x" << dib->Height()
                        << (dib->FrameCount() ? QStringLiteral(", %1 frames").arg(dib->FrameCount()) : QString())
                        << Qt::endl;
    return 0;
}
