// A sound block (any format the sound library decodes: WAV, MP3, ...) as the player meets
// downloaded word sounds and memo fields: a decode-only stream read through, its info and
// conversions asked, seeks; then a playing stream mixed on the driven clock (which resamples
// it to the output rate), looped, repositioned and freed.
#include "fuzz_support.h"

#include "platform/audio/audio.h"

#include <algorithm>

using namespace lumora::audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (!IsStarted()) {
        SetOutputMode(TOutputMode::SilentDriven);
        Init(-1, kOutputRate, 0);
    }
    if (const THandle d = StreamCreateMemory(data, size, kStreamDecode | kStreamPrescan)) {
        TChannelInfo info;
        ChannelGetInfo(d, &info);
        float freq = 0;
        ChannelGetAttribute(d, kAttribFreq, &freq);
        const std::uint64_t length = ChannelGetLength(d);
        (void)ChannelBytes2Seconds(d, length);
        (void)ChannelSeconds2Bytes(d, 0.25);
        // A bounded number of blocks: a long sound need not be decoded whole on every run.
        static char block[16384];
        for (int i = 0; i < 64 && ChannelGetData(d, block, sizeof block) > 0; ++i) {
        }
        ChannelSetPosition(d, length / 2);
        (void)ChannelGetData(d, block, 1000);
        ChannelSetPosition(d, length + 1);
        StreamFree(d);
    }
    if (const THandle p = StreamCreateMemory(data, size, 0)) {
        ChannelSetEndSync(p, [] {});
        ChannelPlay(p, false);
        AdvanceClock(120);
        ChannelFlags(p, kSampleLoop, kSampleLoop);
        ChannelSetPosition(p, ChannelGetLength(p) / 3);
        AdvanceClock(80);
        ChannelPause(p);
        ChannelPlay(p, true);
        AdvanceClock(40);
        ChannelStop(p);
        StreamFree(p);
    }
    return 0;
}
