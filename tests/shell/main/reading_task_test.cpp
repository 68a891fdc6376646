// Task 4 on the real main form over the shipped program data and a loopback content server
// serving the built server tree: with no book on the device the library opens by itself,
// without its back button; the server shelf lists the built-in books; the audio book is
// downloaded and READ opens it at its first chapter with its sound tools; leaving the module
// and coming back opens the same book, chapter and page.

#include "shell/main/main_form.h"

#include "lessons/common/module_config.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_item.h"
#include "lessons/reading/book_library.h"
#include "lessons/reading/book_preview.h"
#include "lessons/reading/bookshelf_frame.h"
#include "lessons/reading/reader_audio.h"
#include "lessons/reading/reading_frame.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"

#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "main_form_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace lumora;
using lessons::TLMReadingFrm;
using lumora::test::SpinUntil;

QString builtServer()
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../server")).absolutePath();
}

QString builtBooks()
{
    return builtServer() + QStringLiteral("/QRTApps/LumoraXT/Books/");
}

struct ReadingFixture : lumora::test::MainFormFixture {
    ReadingFixture()
    {
        QDir(dm.BookAlias->Folder()).removeRecursively();
        lessons::WriteModuleString(QLatin1String(lessons::kKeyReadBook), QString());
    }
    ~ReadingFixture()
    {
        QDir(dm.BookAlias->Folder()).removeRecursively();
        services::SetServerHost(QString());
    }
    void switchTo(int id)
    {
        form.TaskSelected(id);
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        lumora::test::RunDeferredDeletes();
    }
};

TEST(ReadingTask, AnEmptyShelfOpensTheLibraryAndTheDownloadedAudioBookIsReadAndComesBack)
{
    const QString root = builtServer();
    if (root.isEmpty() || !QFileInfo::exists(builtBooks() + QStringLiteral("Books.list")))
        GTEST_SKIP() << "the build has not made the server's books";
    QFile listFile(builtBooks() + QStringLiteral("Books.list"));
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const auto builtList = lessons::ParseServerBookList(listFile.readAll());
    ASSERT_TRUE(builtList && !builtList->empty());
    lumora::test::TStaticHttpServer server(root);
    ASSERT_NE(server.Port(), 0);

    ReadingFixture f;
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    f.switchTo(services::kTaskReading);
    TLMReadingFrm* r = f.opened<TLMReadingFrm>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Title, QStringLiteral("Reading Books"));
    EXPECT_TRUE(r->BookFile().isEmpty());
    EXPECT_TRUE(r->panNoBook->Visible());
    lessons::TLMBookLibFrm* lib = r->BookLibrary();
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(lib->cmdBack, nullptr);
    EXPECT_FALSE(lib->cmdBack->Visible());

    // The server shelf lists every built-in book.
    ASSERT_TRUE(SpinUntil([&] {
        return lib->ServerBooks()->BookCount() == int(builtList->size())
            && lib->ServerBooks()->ThumbnailQueue().empty();
    }));
    QStringList codes, listed;
    for (const lessons::TBookListItem& b : *builtList)
        codes << b.Code;
    lessons::TReadingBookItem* audio = nullptr;
    for (lessons::TReadingBookItem* item : lib->ServerBooks()->Items()) {
        listed << item->FileName();
        if (item->FileName() == QStringLiteral("RedBicycle"))
            audio = item;
    }
    codes.sort();
    listed.sort();
    EXPECT_EQ(listed, codes);
    f.save("reading_task_library");

    // The audio book: its preview, DOWNLOAD, then READ.
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->HasAudio());
    lib->ShowBookPreview(lib->ServerBooks(), audio, true);
    ASSERT_TRUE(SpinUntil([&] { return lib->PreviewShown(); }));
    ASSERT_TRUE(SpinUntil([&] { return !lib->BookPreview()->CoverWaiting() && !lib->BookPreview()->IntroWaiting(); }));
    f.save("reading_task_preview");
    lib->BookPreview()->cmdDownloadClick();
    // The connection is checked first, then the book comes.
    ASSERT_TRUE(SpinUntil([&] { return lib->BookPreview()->cmdRead->Visible(); }));
    EXPECT_FALSE(lib->BookPreview()->Downloading());
    EXPECT_TRUE(QFileInfo::exists(QDir(f.dm.BookAlias->Folder()).filePath(QStringLiteral("RedBicycle.oda"))));
    lib->BookPreview()->cmdReadClick();
    EXPECT_EQ(r->BookLibrary(), nullptr);
    r->timeCloseLibTimer();

    ASSERT_EQ(r->BookFile(), QStringLiteral("RedBicycle.oda"));
    EXPECT_FALSE(r->panNoBook->Visible());
    EXPECT_TRUE(r->layoutMain->Visible());
    EXPECT_TRUE(r->layoutReader->Visible());
    ASSERT_GT(r->ListChapters->Count(), 0);
    EXPECT_EQ(r->CurrentIndex(), 0);
    EXPECT_GT(r->docRead->TextLength(), 0u);
    EXPECT_TRUE(r->ReadOnly());
    EXPECT_TRUE(r->Audio().SoundToolsShown());
    f.save("reading_task_audio_book");

    // Further in: the last chapter and its last page.
    const int lastRow = r->ListChapters->Count() - 1;
    r->ListChapters->SetItemIndex(lastRow);
    ASSERT_EQ(r->CurrentIndex(), lastRow);
    r->docRead->SetPageIndex(r->docRead->PageCount());
    const int page = r->docRead->PageIndex();
    const int top = int(r->docRead->TopPosIndex());
    f.save("reading_task_last_chapter");

    // Leaving the module and coming back.
    f.switchTo(services::kTaskStart);
    f.switchTo(services::kTaskReading);
    r = f.opened<TLMReadingFrm>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->BookLibrary(), nullptr);
    EXPECT_EQ(r->BookFile(), QStringLiteral("RedBicycle.oda"));
    EXPECT_EQ(r->CurrentIndex(), lastRow);
    EXPECT_EQ(r->docRead->PageIndex(), page);
    EXPECT_EQ(int(r->docRead->TopPosIndex()), top);
    EXPECT_TRUE(r->Audio().SoundToolsShown());
    f.save("reading_task_reopened");
}

} // namespace
