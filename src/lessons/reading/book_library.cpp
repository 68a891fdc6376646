#include "lessons/reading/book_library.h"

#include "lessons/reading/book_item.h"
#include "lessons/reading/book_preview.h"
#include "lessons/reading/bookshelf_frame.h"

namespace lumora::lessons {

TLMBookLibFrm::TLMBookLibFrm(ui::TComponent* owner) : TFrame(owner) {}

TLMBookLibFrm::~TLMBookLibFrm() = default;

void TLMBookLibFrm::LoadBooks() {}

std::vector<TReadingBookItem*> TLMBookLibFrm::ThumbnailQueue() const
{
    std::vector<TReadingBookItem*> queue;
    for (const ui::TWeakRef<TReadingBookItem>& item : FDwlCoverList)
        if (item)
            queue.push_back(item.Get());
    return queue;
}

bool TLMBookLibFrm::PreviewShown() const
{
    return false;
}

void TLMBookLibFrm::cmdBackClick() {}
void TLMBookLibFrm::cmdSortByClick() {}
void TLMBookLibFrm::ltSortMouseDown() {}
void TLMBookLibFrm::ListOptionsMouseClicked(int) {}
void TLMBookLibFrm::cmdViewCellsClick() {}
void TLMBookLibFrm::cmdViewListClick() {}
void TLMBookLibFrm::ListDeviceLibMouseDown(float, float) {}
void TLMBookLibFrm::ListDeviceLibMouseMove(float, float) {}
void TLMBookLibFrm::ListDeviceLibMouseUp(float, float) {}
void TLMBookLibFrm::timeLoadingTimer() {}
void TLMBookLibFrm::timeServerTimer() {}

TReadingBookItem* TLMBookLibFrm::DeviceHitTest(float, float) const
{
    return nullptr;
}

void TLMBookLibFrm::ShowBookPreview(ui::TObject*, TReadingBookItem*, bool) {}

} // namespace lumora::lessons
