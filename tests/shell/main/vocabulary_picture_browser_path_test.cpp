// The learner's path to the illustration browser on the real main form over the program data:
// task 2, "Browse Pictures", the thumbnails of the picture pack built with the program, the
// category pop-up and "Animals", a picture chosen and spoken, a picture taken from the strip,
// and, after another task and back, the same page with the same picture, not spoken again.
// Timers and the fade-in are driven by hand; a picture of each step goes to the test output.

#include "vocabulary_path.h"

#include "lessons/vocabulary/picture_browser.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/image_browser.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "services/shell_routines.h"

#include "support/event_loop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lessons::TLMVocabularyFrm;
using lessons::TLMVocPicBrowseFrm;

// The thumbnails in view drawn (each load is one call handed back to the main thread).
void loadThumbnails(TLMVocPicBrowseFrm* page)
{
    controls::TQRTImageODFBrowser* grid = page->PicBrowser;
    const auto allDrawn = [grid] {
        const int last = std::min(grid->Count(), grid->TopIndex() + grid->ItemCountPerPage());
        for (int i = std::max(0, grid->TopIndex()); i < last; ++i)
            if (!grid->Item(i)->HasBitmap())
                return false;
        return true;
    };
    for (int i = 0; i < 2000 && !allDrawn(); ++i) {
        if (grid->PendingLoads() == 0)
            grid->ReloadTick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

QString wordOfCell(TLMVocPicBrowseFrm* page, int cell)
{
    database::TODFFile* t = page->odfPictures->ODF();
    t->Go(std::uint32_t(cell) + 1);
    return t->StringValue(QStringLiteral("Word"));
}

TEST(PictureBrowserPath, TheLearnerBrowsesTheBuiltInPictures)
{
    // Made before the form, so that the module, going with it, writes them before they go.
    test::VocabularyRunMemory memory(lessons::PicBrowseMemory());
    test::MainFormFixture f;
    TLMVocabularyFrm* module = test::OpenVocabulary(f.form);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->cmdBrowsePics->Enabled());
    auto* page = test::ShowVocabularyPage<TLMVocPicBrowseFrm>(module, TLMVocabularyFrm::kBrowsePicturesPage);
    ASSERT_NE(page, nullptr) << "the picture pack built with the program is not found";
    EXPECT_TRUE(page->HasIndex());
    EXPECT_GE(page->PicBrowser->Count(), 100);
    EXPECT_EQ(wordOfCell(page, 0), QStringLiteral("ant"));
    page->timeRandoms->OnTimer(page->timeRandoms);
    EXPECT_FALSE(page->Randoms().Items().empty());
    loadThumbnails(page);
    f.save("picture_browser_path_1_grid");

    // The categories: "Animals" gathers its seven kinds.
    page->cmdCategories->OnClick(page->cmdCategories);
    EXPECT_TRUE(page->popupCats->Visible());
    f.save("picture_browser_path_2_categories");
    page->ChooseCategory(2);
    EXPECT_FALSE(page->popupCats->Visible());
    EXPECT_EQ(page->lbCategory->Text(), QStringLiteral("Category: Animals"));
    const int animals = page->PicBrowser->Count();
    EXPECT_GE(animals, 30);
    EXPECT_LT(animals, 100);

    // A picture: its word, its meaning and its sound.
    int dog = -1;
    for (int c = 0; c < animals; ++c)
        if (wordOfCell(page, c) == QStringLiteral("dog"))
            dog = c;
    ASSERT_GE(dog, 0);
    page->PicBrowser->SetSelIndex(dog);
    page->PicBrowserSelChanged();
    EXPECT_EQ(page->lbWord->Text(), QStringLiteral("~Bdog"));
    EXPECT_GT(page->docMeaning->TextLength(), 5u);
    const dictionaries::TDictManager* dm = dictionaries::DictManager();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->LastWordSpoken(), page->currentSound);
    loadThumbnails(page);
    f.save("picture_browser_path_3_dog");

    // A picture of the strip.
    const lessons::TRandomImageItem* item = nullptr;
    for (const auto& i : page->Randoms().Items())
        if (i->HasImage() && i->Region.left() >= 0 && !item)
            item = i.get();
    ASSERT_NE(item, nullptr);
    const int record = item->Index;
    page->panRandomsMouseDown(float(item->Region.center().x()), 20);
    EXPECT_EQ(page->currentRandomIndex, record);
    const QString stripWord = page->lbWord->Text();
    const std::int64_t spoken = dm->LastWordSpoken();

    // Another task and back: the same page, the strip's picture shown again, silently.
    f.form.TaskSelected(services::kTaskStart);
    f.opened<services::TLMChildFrm>();
    test::RunDeferredDeletes();
    EXPECT_EQ(TLMVocabularyFrm::KeptPage(), TLMVocabularyFrm::kBrowsePicturesPage);
    ASSERT_TRUE(dictionaries::DictManager()->PicturesAvailable());
    module = test::OpenVocabulary(f.form);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->CurrentTask(), TLMVocabularyFrm::kBrowsePicturesPage);
    page = dynamic_cast<TLMVocPicBrowseFrm*>(module->CurrentChild());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentRandomIndex, record);
    EXPECT_EQ(page->lbWord->Text(), stripWord);
    EXPECT_EQ(page->Category(), lessons::kAllPictures);
    EXPECT_EQ(dictionaries::DictManager()->LastWordSpoken(), spoken);
    loadThumbnails(page);
    f.save("picture_browser_path_4_again");
}

} // namespace
