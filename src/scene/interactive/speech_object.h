#pragma once
// TDGObjSpeech, object kind 62 of a scene: an invisible object that speaks its text (the
// base's "Text") in its language when it is activated and stops when it is deactivated. The
// end of the speech reaches the scene like the end of a sound: the object's OnSoundEnd macro
// (event code 9) runs with the object's Identifier as the event value.
//
// The end is always reported from Action, in the first frame after speaking stopped, never
// from inside the script statement that activated the object: an OnSoundEnd macro that
// speaks the next sentence then waits a frame each time instead of nesting. With an engine
// that is not ready (no voice on this machine) activation ends on the next frame, so scripts
// that wait for the end still go on. An empty text deactivates silently.
//
// The stored record is the base's (scene_object.h); the kind adds this property-text line
// after the base's, ended by CR:
//   "Lang:" the language tag, stored as it stands ("en-US" when absent)
// An object read from a file starts inactive. Draws nothing, takes no input. Main thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QString>

#include <functional>
#include <memory>

namespace lumora::scene {

inline constexpr int kSpeechKindCode = 62;

// What the speech object asks of a speech engine. The program's engine is the services'
// text-to-speech component; tests give their own.
class TSpeechEngine {
public:
    virtual ~TSpeechEngine() = default;
    virtual void SetLanguage(const QString& language) = 0;
    virtual bool Ready() const = 0;
    virtual bool IsSpeaking() const = 0;
    virtual void Speak(const QString& text) = 0;
    virtual void StopSpeaking() = 0;
};

using SpeechEngineFactory = std::function<std::unique_ptr<TSpeechEngine>()>;

// An engine that is never ready: it speaks nothing, and a speech object over it ends on the
// frame after its activation.
std::unique_ptr<TSpeechEngine> NullSpeechEngine();

// Replaces the engine every new speech object gets (an empty factory restores the program's
// own); returns the previous factory.
SpeechEngineFactory SetSpeechEngineFactory(SpeechEngineFactory factory);

// The text as it is handed to the engine: trimmed, surrounding quotes dropped, the titles
// "Mr. ", "Mrs. ", "Ms. " without their point, and U+2019 read as an apostrophe.
QString CleanSpeechText(const QString& text);

class TDGObjSpeech : public TDGObjBase {
public:
    TDGObjSpeech();
    ~TDGObjSpeech() override;

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext&) override {}
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }

    void SetSpeechText(const QString& value);
    void SetSpeechLanguage(const QString& value);
    TSpeechEngine& Engine() const { return *FSpeech; }

    int FSoundID = 0;
    QString FLanguage = QStringLiteral("en-US");

private:
    void MakeEngine();
    void StartSpeech();
    void StopSpeech();

    std::unique_ptr<TSpeechEngine> FSpeech;
};

KindInfo SpeechKindInfo();

} // namespace lumora::scene
