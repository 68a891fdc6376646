/*
 * Gives each object its own speech engine and turns the end of speaking into a sound-end event.
 * SetActive passes the cleaned text to the engine or silences it; Action then polls the engine and
 * calls DoSoundEnd once it is quiet while FActive is still set. FActive is the state the two
 * share: a deactivation clears it first, so no end is reported for a speech cut off that way.
 * Engines come from one shared factory, and MakeEngine leaves no object without one, so Action and
 * GetValue use FSpeech unchecked.
 */
#include "scene/interactive/speech_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"
#include "services/text_to_speech.h"

#include <cmath>
#include <limits>
#include <utility>

namespace lumora::scene {

namespace {

// The services' text-to-speech component; its constructor prepares the engine and a new
// language prepares it again.
class TComponentSpeechEngine final : public TSpeechEngine {
public:
    void SetLanguage(const QString& language) override { FComponent.SetLanguage(language); }
    bool Ready() const override { return FComponent.Ready(); }
    bool IsSpeaking() const override { return FComponent.IsSpeaking(); }
    void Speak(const QString& text) override { FComponent.Speak(text); }
    void StopSpeaking() override { FComponent.StopSpeaking(); }

private:
    services::TTextToSpeechComponent FComponent;
};

// Ready answers false, so StartSpeech never calls Speak here, and IsSpeaking answers false, so the
// next Action reports the end.
class TNullSpeechEngine final : public TSpeechEngine {
public:
    void SetLanguage(const QString&) override {}
    bool Ready() const override { return false; }
    bool IsSpeaking() const override { return false; }
    void Speak(const QString&) override {}
    void StopSpeaking() override {}
};

// The factory is built on first use and starts empty, which MakeEngine takes as a request for the
// component engine.
SpeechEngineFactory& EngineFactory()
{
    static SpeechEngineFactory factory;
    return factory;
}

// Spaces and control characters, as the trim of a text takes them off both ends.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

// Differs from QString::trimmed, which also takes off a no-break space (U+00A0); here that
// character stays. A text of blanks only drives begin up to end and gives an empty string.
QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool IsQuote(QChar c)
{
    switch (c.unicode()) {
    case 0x0027: case 0x0022: case 0x2018: case 0x2019: case 0x201B: case 0x201C: case 0x201D: return true;
    default: return false;
    }
}

} // namespace

std::unique_ptr<TSpeechEngine> NullSpeechEngine() { return std::make_unique<TNullSpeechEngine>(); }

// Objects that already have an engine keep it; the new factory is asked at the next construction
// or CopyFrom.
SpeechEngineFactory SetSpeechEngineFactory(SpeechEngineFactory factory)
{
    return std::exchange(EngineFactory(), std::move(factory));
}

QString CleanSpeechText(const QString& text)
{
    QString s = TrimBlanks(text);
    qsizetype begin = 0;
    // The bound on begin matters for a text made of quotes alone: begin reaches the size, the loop
    // from the end stops at once, and the result is empty.
    while (begin < s.size() && (s[begin] == QLatin1Char(' ') || IsQuote(s[begin])))
        ++begin;
    qsizetype end = s.size();
    while (end > begin && IsQuote(s[end - 1]))
        --end;
    s = s.mid(begin, end - begin);
    // The blank is part of each pattern, so a sentence that ends in "Mr." keeps its point, while
    // "Mr. Fox" becomes "Mr Fox".
    s.replace(QLatin1StringView("Mr. "), QLatin1StringView("Mr "));
    s.replace(QLatin1StringView("Mrs. "), QLatin1StringView("Mrs "));
    s.replace(QLatin1StringView("Ms. "), QLatin1StringView("Ms "));
    s.replace(QChar(0x2019), QLatin1Char('\''));
    return s;
}

TDGObjSpeech::TDGObjSpeech()
{
    FActive = false;
    FID = -1;
    FStyle = kSpeechKindCode;
    MakeEngine();
}

TDGObjSpeech::~TDGObjSpeech()
{
    // A real engine must not go on speaking (and calling back) for an object that is gone.
    StopSpeech();
}

// A factory that returns null is treated like an empty one. The language is handed over each time
// because a fresh engine knows nothing of FLanguage.
void TDGObjSpeech::MakeEngine()
{
    const SpeechEngineFactory& factory = EngineFactory();
    FSpeech = factory ? factory() : nullptr;
    if (!FSpeech)
        FSpeech = std::make_unique<TComponentSpeechEngine>();
    FSpeech->SetLanguage(FLanguage);
}

void TDGObjSpeech::SetActive(bool value)
{
    // Activating an object that is already active does not restart its speech.
    if (value == FActive)
        return;
    // Must be set before StartSpeech, which takes it back to false when the text is blank; the
    // other order would leave a blank object active and let Action report an end.
    FActive = value;
    if (value)
        StartSpeech();
    else
        StopSpeech();
}

void TDGObjSpeech::StartSpeech()
{
    if (TrimBlanks(FTextID).isEmpty()) {
        FActive = false;
        return;
    }
    // An engine that is not ready speaks nothing; the object stays active and Action reports
    // the end on the next frame, as it does when a real speech ends.
    if (FSpeech->Ready())
        FSpeech->Speak(CleanSpeechText(FTextID));
}

void TDGObjSpeech::StopSpeech()
{
    if (FSpeech && FSpeech->IsSpeaking())
        FSpeech->StopSpeaking();
}

// FActive is left alone: if the object was speaking, the next Action finds the engine quiet and
// reports the end, and the new text is heard at the next activation. Setting the same text again
// does not interrupt the speech.
void TDGObjSpeech::SetSpeechText(const QString& value)
{
    if (value == FTextID)
        return;
    StopSpeech();
    FTextID = value;
}

void TDGObjSpeech::SetSpeechLanguage(const QString& value)
{
    if (value == FLanguage)
        return;
    StopSpeech();
    FLanguage = value;
    FSpeech->SetLanguage(FLanguage);
}

QString TDGObjSpeech::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QStringLiteral("Lang:") + FLanguage + QLatin1Char('\r');
}

void TDGObjSpeech::SetPropText(const QString& key, const QString& value)
{
    // Only the field changes here; ReadFromStream passes it to the engine after the base has read
    // the record.
    if (key == QLatin1StringView("Lang"))
        FLanguage = value;
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjSpeech::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kSpeechKindCode;
    FID = -1;
    // Written directly instead of through SetActive; the StopSpeech below silences whatever this
    // object was still saying.
    FActive = false;
    if (const auto* speech = dynamic_cast<const TDGObjSpeech*>(&source)) {
        FSoundID = speech->FSoundID;
        FLanguage = speech->FLanguage;
    }
    StopSpeech();
    // The copy gets an engine of its own, set to the language just copied; engines are not shared
    // between objects.
    MakeEngine();
}

bool TDGObjSpeech::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    FStyle = kSpeechKindCode;
    FID = -1;
    FActive = false;
    FSpeech->SetLanguage(FLanguage);
    return ok;
}

void TDGObjSpeech::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcIdentifier:
        // The number is brought into the 32-bit range first, since casting a double that does not
        // fit an int is undefined.
        FSoundID = static_cast<int>(RoundToRange(number, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
        break;
    case pcText: SetSpeechText(text); break;
    // Readiness belongs to the engine, so a write is swallowed here and does not reach the base.
    case pcReady: break;
    case pcLanguage: SetSpeechLanguage(text); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjSpeech::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcIdentifier:
        number = FSoundID;
        text.clear();
        break;
    case pcReady:
        number = FSpeech->Ready() ? 1 : 0;
        text.clear();
        break;
    case pcText:
        number = 0;
        text = FTextID;
        object = nullptr;
        return kValueText;
    case pcLanguage:
        number = 0;
        text = FLanguage;
        object = nullptr;
        return kValueText;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    object = nullptr;
    return kValueNumber;
}

void TDGObjSpeech::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    AddPropertyName(list, pcIdentifier);
    AddPropertyName(list, pcLanguage);
    AddPropertyName(list, pcText);
    AddPropertyName(list, pcReady);
}

void TDGObjSpeech::Action()
{
    if (!FActive || FSpeech->IsSpeaking())
        return;
    // Cleared before the event so that an OnSoundEnd macro can activate the object again:
    // SetActive(true) would return early if the flag were still set, and clearing it afterwards
    // would undo the new activation.
    FActive = false;
    FSounding = false;
    DoSoundEnd(FSoundID);
}

KindInfo SpeechKindInfo() { return RecordKindInfo<TDGObjSpeech>(kSpeechKindCode); }

} // namespace lumora::scene
