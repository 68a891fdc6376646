// The speech component: its properties, a language without a voice, and a real English
// sentence spoken by the flite engine into the silent sink.
#include "services/text_to_speech.h"

#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

using namespace lumora;
using namespace lumora::services;
using namespace lumora::services::testing;

TEST(TextToSpeech, PropertiesKeepWhatTheyShould)
{
    TTextToSpeechComponent t;
    EXPECT_EQ(t.Language(), "en-GB");
    EXPECT_FLOAT_EQ(t.Pitch(), 1.0f);
    EXPECT_FLOAT_EQ(t.Rate(), 1.0f);
    t.SetPitch(1.5f);
    EXPECT_FLOAT_EQ(t.Pitch(), 1.0f);
    t.SetRate(0.8f);
    EXPECT_FLOAT_EQ(t.Rate(), 0.8f);
    EXPECT_FALSE(t.IsSpeaking());
}

TEST(TextToSpeech, LanguageWithoutAVoiceDoesNothing)
{
    TTextToSpeechComponent t;
    int done = 0;
    t.OnDone = [&](ui::TObject*) { ++done; };
    t.SetLanguage("vi-VN");
    EXPECT_FALSE(t.Ready());
    EXPECT_FALSE(t.ErrorMessage().isEmpty());
    t.Speak("Xin chào");
    EXPECT_FALSE(t.IsSpeaking());
    pump();
    audio::AdvanceClock(1000);
    pump();
    EXPECT_EQ(done, 0);
}

TEST(TextToSpeech, EnglishSentenceIsSpokenToItsEnd)
{
    TTextToSpeechComponent t;
    ASSERT_TRUE(t.Ready()) << t.ErrorMessage().toStdString();
    int done = 0;
    t.OnDone = [&](ui::TObject*) { ++done; };
    t.Speak("Good morning. How are you today?");
    EXPECT_TRUE(t.IsSpeaking());
    // Synthesis runs on a worker; the driven clock then plays the speech in 50 ms steps.
    std::atomic<std::int64_t> audibleFrames{0};
    audio::SetMixObserver([&](int frames, bool audible) {
        if (audible)
            audibleFrames += frames;
    });
    QElapsedTimer wall;
    wall.start();
    while (done == 0 && wall.elapsed() < 60000) {
        pump();
        audio::AdvanceClock(50);
        QThread::msleep(1);
    }
    pump();
    audio::SetMixObserver(nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsSpeaking());
    // A real voice takes real time to say the sentence.
    EXPECT_GT(audibleFrames.load(), audio::kOutputRate);
    EXPECT_LT(audibleFrames.load(), 10 * audio::kOutputRate);

    // Stopping speech ends it without OnDone.
    t.Speak("This sentence is stopped.");
    EXPECT_TRUE(t.IsSpeaking());
    t.StopSpeaking();
    EXPECT_FALSE(t.IsSpeaking());
    for (int i = 0; i < 100; ++i) {
        pump();
        audio::AdvanceClock(50);
    }
    EXPECT_EQ(done, 1);
}
