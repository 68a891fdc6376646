#pragma once
// TTextToSpeechComponent: speaks a text in its Language. The scene's speech object creates
// one, sets the language and calls Speak; it takes IsSpeaking false as the end of speech,
// and OnDone fires when a spoken text has ended.
//
// Engines, chosen by Initialize (and again when the language changes):
//   - with an output device: Qt TextToSpeech, with a voice of the language (flite gives
//     English; the speech-dispatcher plugin with espeak-ng gives many more languages);
//   - on the silent sink (no output device), or when no Qt engine can speak the language:
//     for English the flite library synthesises a sound that plays through the program's
//     sound library, so speech still takes its real time and OnDone still comes at its end.
// With no engine or no voice for the language nothing happens: Ready stays false, Speak
// does nothing, IsSpeaking is false at once and OnDone never fires; ErrorMessage says why.
//
// Pitch reads 1.0 and ignores writes; Rate (1.0 normal) scales the speaking speed.
//
// Threads: main thread only. Synthesis runs on a worker thread and hands its sound back
// through a queued call; OnDone fires on the main thread.

#include "platform/audio/audio.h"
#include "platform/core/component.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <thread>

class QTextToSpeech;

namespace lumora::services {

class TTextToSpeechComponent : public ui::TComponent {
public:
    explicit TTextToSpeechComponent(ui::TComponent* AOwner = nullptr);
    ~TTextToSpeechComponent() override;

    void Initialize();
    void Speak(const QString& say);
    void StopSpeaking();

    const QString& Language() const { return FLanguage; }
    void SetLanguage(const QString& value);
    bool Ready() const { return FReady; }
    const QString& ErrorMessage() const { return FErrorMessage; }
    float Pitch() const { return FPitch; }
    void SetPitch(float) {}
    float Rate() const { return FRate; }
    void SetRate(float value);
    bool IsSpeaking() const { return FSpeaking; }

    ui::TNotifyEvent OnDone;

private:
    enum class Engine { None, Qt, Flite };
    void finish();
    void playSynthesised(std::uint64_t generation, QByteArray wav);
    void freeSound();
    void joinWorker();

    QString FLanguage = QStringLiteral("en-GB");
    bool FReady = false;
    QString FErrorMessage;
    float FPitch = 1.0f;
    float FRate = 1.0f;
    bool FSpeaking = false;
    // The Qt engine has reported Speaking for the text being said.
    bool FQtStarted = false;

    Engine FEngine = Engine::None;
    std::unique_ptr<QTextToSpeech> FQt;
    std::thread FWorker;
    std::uint64_t FGeneration = 0;
    QByteArray FSound;
    audio::THandle FStream = 0;
};

} // namespace lumora::services
