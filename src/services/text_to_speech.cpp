/*
 * Speaks text through a Qt speech engine or, for English, through flite samples packed as a WAV
 * block and played by the sound library. Initialize picks the engine; Speak either hands the text
 * to Qt or starts a worker thread whose result is queued back to playSynthesised. A text that runs
 * to its end reaches finish on both paths, which fires OnDone. FGeneration numbers the synthesised
 * texts, so that a late result or end signal of an older one is dropped.
 */
#include "services/text_to_speech.h"

#include "base/core/bytes.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>
#include <mutex>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_kal(const char* voxdir);
}

namespace lumora::services {

namespace {

// flite keeps global state: one synthesis at a time, one voice for the program.
std::mutex g_fliteMutex;
cst_voice* g_fliteVoice = nullptr;

// The caller must hold g_fliteMutex, as synthesise does. A failed registration leaves the pointer
// null and is tried again on the next call.
cst_voice* fliteVoice()
{
    if (!g_fliteVoice) {
        flite_init();
        g_fliteVoice = register_cmu_us_kal(nullptr);
    }
    return g_fliteVoice;
}

// A 16-bit PCM WAV block of flite's samples.
QByteArray synthesise(const QString& text, float rate)
{
    std::lock_guard lock(g_fliteMutex);
    cst_voice* voice = fliteVoice();
    if (!voice)
        return {};
    // The stretch is the inverse of the speed: rate 2 gives 0.5. The clamp also keeps a rate of 0
    // from dividing by zero. The voice is shared, so this is set for every text.
    feat_set_float(voice->features, "duration_stretch", 1.0f / std::clamp(rate, 0.25f, 4.0f));
    cst_wave* w = flite_text_to_wave(text.toUtf8().constData(), voice);
    if (!w)
        return {};
    const int samples = cst_wave_num_samples(w);
    const int channels = std::max(1, cst_wave_num_channels(w));
    const int sampleRate = cst_wave_sample_rate(w);
    // One second of mono at 8000 Hz gives 16000 data bytes after the 44-byte header, so the RIFF
    // size, which leaves out its own first 8 bytes, is 16036.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * static_cast<std::uint32_t>(channels) * 2;
    QByteArray wav(44 + static_cast<qsizetype>(dataBytes), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(wav.data());
    std::memcpy(p, "RIFF", 4);
    base::writeU32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    base::writeU32(p + 16, 16);
    base::writeU16(p + 20, 1);
    base::writeU16(p + 22, static_cast<std::uint16_t>(channels));
    base::writeU32(p + 24, static_cast<std::uint32_t>(sampleRate));
    base::writeU32(p + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));
    base::writeU16(p + 32, static_cast<std::uint16_t>(channels * 2));
    base::writeU16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    base::writeU32(p + 40, dataBytes);
    if (dataBytes > 0)
        std::memcpy(p + 44, w->samples, dataBytes);
    delete_wave(w);
    return wav;
}

bool isEnglish(const QString& language)
{
    return QLocale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_'))).language() == QLocale::English;
}

} // namespace

TTextToSpeechComponent::TTextToSpeechComponent(ui::TComponent* AOwner) : ui::TComponent(AOwner) { Initialize(); }

TTextToSpeechComponent::~TTextToSpeechComponent()
{
    BeforeDestruction();
    ++FGeneration;
    // The worker must be joined before FWorker is destroyed, since destroying a std::thread that
    // is still joinable ends the program.
    joinWorker();
    freeSound();
    FQt.reset();
}

void TTextToSpeechComponent::joinWorker()
{
    if (FWorker.joinable())
        FWorker.join();
}

void TTextToSpeechComponent::freeSound()
{
    if (FStream != 0) {
        // The stream reads from FSound, so it goes first.
        audio::StreamFree(FStream);
        FStream = 0;
    }
    FSound.clear();
}

void TTextToSpeechComponent::Initialize()
{
    StopSpeaking();
    FQt.reset();
    FEngine = Engine::None;
    FReady = false;
    FErrorMessage.clear();
    const QLocale wanted(QString(FLanguage).replace(QLatin1Char('-'), QLatin1Char('_')));

    if (!audio::OutputIsSilent()) {
        const QStringList engines = QTextToSpeech::availableEngines();
        QStringList order;
        if (engines.contains(QStringLiteral("flite")) && wanted.language() == QLocale::English)
            order << QStringLiteral("flite");
        for (const QString& e : engines)
            if (!order.contains(e))
                order << e;
        for (const QString& name : order) {
            auto tts = std::make_unique<QTextToSpeech>(name);
            // An engine that cannot reach its own output (it has no device of its own)
            // would fail every text.
            if (tts->state() == QTextToSpeech::Error)
                continue;
            QLocale match;
            bool found = false;
            for (const QLocale& l : tts->availableLocales()) {
                if (l.language() != wanted.language())
                    continue;
                // The first locale of the language is kept unless a later one also matches the
                // territory: for en-GB, a list of en_US, en_GB gives en_GB, and en_US, en_AU gives
                // en_US.
                if (!found || l.territory() == wanted.territory())
                    match = l;
                found = true;
            }
            if (!found)
                continue;
            tts->setLocale(match);
            // Qt takes 0 as normal speed, so Rate 1.5 becomes 0.5 and Rate 3 is held at 1.
            tts->setRate(std::clamp(FRate - 1.0f, -1.0f, 1.0f));
            QObject::connect(tts.get(), &QTextToSpeech::stateChanged, tts.get(), [this](QTextToSpeech::State s) {
                if (FEngine != Engine::Qt || !FSpeaking)
                    return;
                // The engine reports its states from its own thread: the Ready that ends a text
                // stopped for a new one may arrive after the new one was said, so only a Ready
                // after this text's Speaking ends it.
                if (s == QTextToSpeech::Speaking)
                    FQtStarted = true;
                else if (s == QTextToSpeech::Error || (s == QTextToSpeech::Ready && FQtStarted))
                    finish();
            });
            FQt = std::move(tts);
            FEngine = Engine::Qt;
            FReady = true;
            return;
        }
    }
    // English is also spoken by synthesising into the program's own sound library, which
    // plays on the device or on the silent sink.
    if (wanted.language() == QLocale::English) {
        FEngine = Engine::Flite;
        FReady = true;
        return;
    }
    FErrorMessage = QStringLiteral("No voice is available for the language \"%1\".").arg(FLanguage);
}

void TTextToSpeechComponent::SetLanguage(const QString& value)
{
    if (value == FLanguage)
        return;
    FLanguage = value;
    Initialize();
}

void TTextToSpeechComponent::SetRate(float value)
{
    if (value == FRate)
        return;
    FRate = value;
    if (FQt)
        FQt->setRate(std::clamp(FRate - 1.0f, -1.0f, 1.0f));
}

void TTextToSpeechComponent::Speak(const QString& say)
{
    if (!FReady || say.trimmed().isEmpty())
        return;
    StopSpeaking();
    if (FEngine == Engine::Qt) {
        FSpeaking = true;
        FQtStarted = false;
        FQt->say(say);
        if (FQt->state() == QTextToSpeech::Error)
            FSpeaking = false;
        return;
    }
    if (FEngine != Engine::Flite || !isEnglish(FLanguage))
        return;
    FSpeaking = true;
    const std::uint64_t generation = ++FGeneration;
    // Assigning to a std::thread that is still joinable ends the program, so an earlier synthesis
    // is waited for here, even one whose text was stopped.
    joinWorker();
    std::weak_ptr<void> alive = AliveToken();
    const float rate = FRate;
    FWorker = std::thread([this, alive, generation, say, rate] {
        QByteArray wav = synthesise(say, rate);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The queued call runs on the application's thread, where the component is also used and
        // destroyed, so no destructor can come between the alive test and the call after it.
        QMetaObject::invokeMethod(
            app,
            [this, alive, generation, wav = std::move(wav)]() mutable {
                if (!alive.expired())
                    playSynthesised(generation, std::move(wav));
            },
            Qt::QueuedConnection);
    });
}

void TTextToSpeechComponent::playSynthesised(std::uint64_t generation, QByteArray wav)
{
    // Say text A gets number 1; a Speak of B during it raises the number to 2 in StopSpeaking and
    // to 3 in Speak, so A's late result is dropped here.
    if (generation != FGeneration || !FSpeaking)
        return;
    freeSound();
    FSound = std::move(wav);
    FStream = audio::StreamCreateMemory(FSound.constData(), static_cast<std::uint64_t>(FSound.size()), 0);
    if (FStream == 0) {
        finish();
        return;
    }
    std::weak_ptr<void> alive = AliveToken();
    audio::ChannelSetEndSync(FStream, [this, alive, generation] {
        if (!alive.expired() && generation == FGeneration && FSpeaking)
            finish();
    });
    if (!audio::ChannelPlay(FStream, true))
        finish();
}

// FSpeaking is cleared before OnDone, so a handler may call Speak at once. The ended stream is
// kept until the next synthesised text or the destructor.
void TTextToSpeechComponent::finish()
{
    FSpeaking = false;
    if (OnDone)
        OnDone(this);
}

// Fires no OnDone: the number and the flag change before the engine or stream is stopped, so end
// signals set off by the stop are ignored.
void TTextToSpeechComponent::StopSpeaking()
{
    if (!FSpeaking)
        return;
    ++FGeneration;
    FSpeaking = false;
    if (FQt)
        FQt->stop();
    if (FStream != 0)
        audio::ChannelStop(FStream);
}

} // namespace lumora::services
