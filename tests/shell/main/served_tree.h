#pragma once
// What the main-form tests that download from a loopback content server share: the server tree
// the build made, laid out under a served folder with the course list naming the loopback
// address, and the course downloaded through its tile on the start screen and opened.

#include "main_form_fixture.h"

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "lessons/listening/catalogue.h"
#include "lessons/listening/contents_page.h"
#include "lessons/listening/listening_frame.h"
#include "lessons/listening/unit_player.h"
#include "platform/core/timer.h"
#include "editor/busy_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "support/event_loop.h"
#include "support/loopback_http.h"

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

// From the start screen: the catalogue fetched from the served tree and its one course
// downloaded through its tile; the tile, or null with the failure reported.
inline shell::TListeningIconFrm* DownloadTheCourseFromItsTile(shell::TLumMainFrm& form)
{
    form.ViewTask(services::kTaskStart);
    form.WaitingTimer(nullptr);
    RunDeferredDeletes();
    shell::TListeningBox* box = form.Starter()->FListenings;
    if (form.Starter()->Waiting->Enabled())
        form.Starter()->WaitingTick();
    else
        box->GetListeningsOnServer();
    if (!SpinUntil([&] { return !box->Catalogue()->Fetching() && !box->aniLoadList->Visible(); }) ||
        box->Tiles().size() != 1) {
        ADD_FAILURE() << "the catalogue shows " << box->Tiles().size() << " courses";
        return nullptr;
    }
    shell::TListeningIconFrm* tile = box->Tiles()[0];
    tile->OnClick(tile);
    ClickButton(tile->cmdDownload);
    if (!SpinUntil([&] { return !box->Catalogue()->Downloading(); }) || box->ltLisError->Visible()) {
        ADD_FAILURE() << "the course did not download";
        return nullptr;
    }
    return tile;
}

// The downloaded course opened from its selected tile, and its first unit from the contents
// page; the unit player, or null with the failure reported.
inline lessons::TLMLisUnitFrm* OpenTheCourseAndItsFirstUnit(shell::TLumMainFrm& form, shell::TListeningIconFrm* tile)
{
    ClickButton(tile->cmdOpen);
    if (form.Waiting()->Enabled())
        form.WaitingTimer(nullptr);
    RunDeferredDeletes();
    auto* course = dynamic_cast<lessons::TLMListeningFrm*>(form.ChildWin());
    if (!course || (course->WaitingTimer(nullptr), !course->Content()->Visible())) {
        ADD_FAILURE() << "the course's contents page is not shown";
        return nullptr;
    }
    course->Content()->cmdOpen->Click();
    course->WaitingTimer(nullptr);
    lessons::TLMLisUnitFrm* unit = course->UnitControl();
    if (!unit || !unit->Visible()) {
        ADD_FAILURE() << "the unit player is not shown";
        return nullptr;
    }
    return unit;
}

} // namespace lumora::test
