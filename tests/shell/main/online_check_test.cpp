// The start-up hands scenes' internet check ("CheckOnline" of the downloader object) the
// content server of the host setting, so a scene asks the same server the modules download
// from. The server here is a loopback listener named by the configuration file.
#include "shell/main/main_form.h"

#include "scene/core/property_names.h"
#include "scene/interactive/downloader_object.h"
#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/data_module.h"

#include "support/loopback_http.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using lumora::scene::TDGObjDownloader;

double checkOnline(const TDGObjDownloader& downloader)
{
    double number = -1;
    QString text;
    lumora::scene::TDGObjBase* object = nullptr;
    downloader.GetValue(lumora::scene::pcCheckOnline, number, text, object);
    return number;
}

} // namespace

// Before the set-up the check goes to the shipped host, which never resolves, so only the
// configured server can make it answer 1; once nothing listens there it answers 0 again. Each
// read answers the latest result and asks for a fresh one, so the loop drives the probe.
TEST(SceneOnlineCheck, TheStartUpPointsItAtTheConfiguredContentServer)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    auto server = std::make_unique<lumora::test::TScriptedHttpServer>();
    ASSERT_NE(server->Port(), 0);
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server->Port());

    // The learner's folder and the host setting go back whatever the outcome.
    struct TRestore {
        QByteArray home = qgetenv("HOME");
        ~TRestore()
        {
            lumora::services::SetServerHost(QString());
            TDGObjDownloader::SetOnlineProbe(lumora::services::ServerHost(), lumora::services::kInternetCheckPort);
            qputenv("HOME", home);
        }
    } restore;
    qputenv("HOME", home.path().toLocal8Bit());
    const QString data = home.path() + QStringLiteral("/Lumora/Data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(lumora::services::WriteConfigString(data + QStringLiteral("/LUMORAXT.ini"), QStringLiteral("ServerHost"),
                                                    host));

    TDGObjDownloader downloader;
    {
        lumora::services::TLMDataObj dm;
        lumora::shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        ASSERT_EQ(lumora::services::ServerHost(), host);
    }
    EXPECT_TRUE(lumora::test::SpinUntil([&] { return checkOnline(downloader) == 1; }));

    server.reset();
    EXPECT_TRUE(lumora::test::SpinUntil([&] { return checkOnline(downloader) == 0; }));
}
