// The downloader kind's object record read as the scene's object reader hands it over: a
// record either fails or gives a downloader that starts no transfer when read and reads back
// from its written record.
#include "interactive_kind_fuzz.h"

#include "scene/interactive/downloader_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjDownloader>(DownloaderKindInfo(), data, size,
                                                          "the downloader kind made another kind",
                                                          [](TDGScene&, TDGObjDownloader& downloader) {
        if (downloader.Downloading())
            lumora::fuzz::Fail("a downloader read from a record is downloading");
    });
    return 0;
}
