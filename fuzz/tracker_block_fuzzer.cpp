// The tracker data block (image map: pictures and text items) as screens load it from memo
// fields and resource packs: read, then drawn with every item lit, hit-tested and written back;
// the same bytes read again in the archive form with extended item texts, drawn in edit mode
// (answer boxes laid out) and turned into sentences.
#include "fuzz_support.h"

#include "exercises/tracker.h"

using namespace lumora::exercises;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TTrackerModel model(QRectF(0, 0, 96, 64));
    model.PrepareContext();
    if (!model.SetDataBuffer(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    model.ShowHotRegion = true;
    lumora::base::TDibCanvas& canvas = model.DibCanvas();
    for (int i = 0; i < model.ItemCount() && i < 64; ++i) {
        model.SetSelItem(model.GetItem(i));
        (void)model.FindItemAt(float(model.GetItem(i)->Region.left()), float(model.GetItem(i)->Region.top()));
        if (canvas.BeginScene()) {
            model.DrawControl(canvas);
            canvas.EndScene();
        }
    }
    model.ChangeOrigin(1 << 20);
    (void)model.GetDataBuffer();
    // The pictures dropped and read again from the same bytes and from a cut copy.
    model.ReleaseImages();
    (void)model.ReloadImagesFrom(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size / 2)));
    (void)model.ReloadImagesFrom(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    TTrackerModel edit(QRectF(0, 0, 96, 64));
    edit.PrepareContext();
    edit.UseExtentText = true;
    if (!edit.LoadFromStream(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    edit.SetEditMode(true);
    for (int i = 0; i < edit.ItemCount() && i < 64; ++i) {
        TTrackerItem* item = edit.GetItem(i);
        (void)item->Check(item->Text);
        (void)item->GetEditingBounds(edit.DibCanvas(), 0, 0);
        (void)edit.FindItemAt(float(item->DrawRegion.left()), float(item->DrawRegion.top()));
    }
    if (edit.DibCanvas().BeginScene()) {
        edit.DrawControl(edit.DibCanvas());
        edit.DibCanvas().EndScene();
    }
    (void)edit.BuildSentences();
    return 0;
}
