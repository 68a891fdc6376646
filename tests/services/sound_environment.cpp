// Starts the program's sound library once for this test program, on the silent sink with a
// driven clock, as a headless machine runs it.
#include "services/sound_player.h"

#include <gtest/gtest.h>

namespace {

class SoundEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        lumora::audio::SetOutputMode(lumora::audio::TOutputMode::SilentDriven);
        ASSERT_EQ(lumora::services::InitBassAudio(), 0);
        ASSERT_TRUE(lumora::audio::IsStarted());
    }
    void TearDown() override { lumora::services::FreeBassAudio(); }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new SoundEnvironment);

} // namespace
