#pragma once
// What the main-form tests that download from a loopback content server share: the server tree
// the build made, laid out under a served folder with the course list naming the loopback
// address, and a click on a shown, enabled button.

#include "base/imagelist/controls/dex_button.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace lumora::test {

// The content server tree of the build (beside the program data).
inline QString BuiltServer()
{
    return QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server")).absolutePath();
}

// The served tree under root: the built server's folders and packs linked in, its listening
// folder made anew with the course list naming the loopback address on port.
inline bool LayOutServedTree(const QString& root, quint16 port)
{
    const QString built = BuiltServer() + QStringLiteral("/QRTApps/LumoraXT");
    const QString served = root + QStringLiteral("/QRTApps/LumoraXT");
    if (!QDir().mkpath(served + QStringLiteral("/Listenings")))
        return false;
    for (const QFileInfo& entry : QDir(built).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.fileName() != QStringLiteral("Listenings")
            && !QFile::link(entry.absoluteFilePath(), served + u'/' + entry.fileName()))
            return false;
    for (const char* file : {"DemoCourse.zip", "DemoCourse.jpg"})
        if (!QFile::copy(built + QStringLiteral("/Listenings/") + QLatin1String(file),
                         served + QStringLiteral("/Listenings/") + QLatin1String(file)))
            return false;
    QFile list(served + QStringLiteral("/Listenings/ListeningList.list"));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    const QString base = QStringLiteral("http://127.0.0.1:%1/QRTApps/LumoraXT/").arg(port);
    return list.write(QStringLiteral("Demo Course\\%1Listenings/DemoCourse.zip\n").arg(base).toUtf8()) > 0;
}

inline void ClickButton(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible() && button->Enabled());
    button->OnClick(button);
}

} // namespace lumora::test
