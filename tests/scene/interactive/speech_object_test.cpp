/*
 * Drives the speech object against a fake engine that records its calls, so that what is spoken
 * and when the end is reported can be checked frame by frame. A shared script connects the two
 * sides: the test sets the ready and speaking states in it, and the engine made by the installed
 * factory reads them and appends its calls. Activating an object should produce engine calls at
 * once, while its end macro shows up in the stage log only when a later frame runs. The tests
 * therefore compare the calls right after an action and the log after stepping frames.
 */
#include "scene/interactive/speech_object.h"

#include "scene/core/property_names.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace lumora::scene {
namespace {

// What the fake engines of a test share with it: their ready and speaking states, set by the
// test, and the calls they were given.
struct EngineScript {
    bool ready = true;
    bool speaking = false;
    QStringList calls;
};

// Speaking has no duration here: Speak raises the shared flag and it stays up until StopSpeaking
// or the test lowers it, which is how a test chooses the frame on which speech ends.
class FakeEngine final : public TSpeechEngine {
public:
    explicit FakeEngine(std::shared_ptr<EngineScript> script) : FScript(std::move(script)) {}
    void SetLanguage(const QString& language) override { FScript->calls << QStringLiteral("lang ") + language; }
    bool Ready() const override { return FScript->ready; }
    bool IsSpeaking() const override { return FScript->speaking; }
    void Speak(const QString& text) override
    {
        FScript->calls << QStringLiteral("speak ") + text;
        FScript->speaking = true;
    }
    void StopSpeaking() override
    {
        FScript->calls << QStringLiteral("stop");
        FScript->speaking = false;
    }

private:
    std::shared_ptr<EngineScript> FScript;
};

class SpeechTest : public test::InteractiveStage {
protected:
    void SetUp() override
    {
        // The lambda holds its own reference to the script, so engines made later write to the
        // same one the test reads. The replaced factory is kept for TearDown to put back.
        previous = SetSpeechEngineFactory([s = script] { return std::make_unique<FakeEngine>(s); });
    }
    void TearDown() override { SetSpeechEngineFactory(std::move(previous)); }

    // Puts an object named S with sound number 7 on the stage, which macros can address as S. A
    // null onEnd leaves it without an end macro.
    TDGObjSpeech* AddSpeech(const char* text, const char* onEnd = "Log \"end\"")
    {
        auto s = std::make_unique<TDGObjSpeech>();
        s->FName = QStringLiteral("S");
        s->FTextID = QString::fromUtf8(text);
        s->FSoundID = 7;
        TDGObjSpeech* raw = Add(std::move(s));
        if (onEnd)
            On(*raw, ecSoundEnd, QString::fromUtf8(onEnd));
        // Drops the calls recorded while the object was built and added, so that Calls() starts
        // with what the test itself causes.
        script->calls.clear();
        return raw;
    }
    QString Calls() const { return script->calls.join(QLatin1Char('|')); }

    std::shared_ptr<EngineScript> script = std::make_shared<EngineScript>();
    SpeechEngineFactory previous;
};

TEST(SpeechText, IsCleanedForTheEngine)
{
    struct Case {
        const char* text;
        const char* spoken;
    };
    // The full stop goes only after a capitalised title followed by a space: "Mr. Smith" loses it,
    // "Mr.Smith" and "mr. lower" keep it. Quotes and blanks are stripped at the ends, but a blank
    // laid bare by removing the closing quotes stays, hence "x " with its trailing space. The
    // curly apostrophe inside "Smith's" becomes a straight one.
    const Case cases[] = {
        {"\u2018Mr. Smith\u2019s car.\u2019", "Mr Smith's car."},
        {"'' x ''", "x "},
        {"Ms. A and Mrs. B", "Ms A and Mrs B"},
        {"\t \"\u201CHi\u201D\" \n", "Hi"},
        {"'\"\u201B\u2018\u2019", ""},
        {"   ", ""},
        {"mr. lower stays", "mr. lower stays"},
        {"Mr.Smith", "Mr.Smith"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanSpeechText(QString::fromUtf8(c.text)), QString::fromUtf8(c.spoken)) << c.text;
}

TEST_F(SpeechTest, ReadsTheHandLaidRecordInactiveAndWritesItBack)
{
    struct Case {
        const char* text;
        const char* language;
    };
    // An empty Lang line is kept as an empty language, while a missing one leaves the default
    // en-US. The first record also says Active:1, which loading must not honour.
    const Case cases[] = {
        {"Name:S\rActive:1\rText:Hello\rLang:vi-VN\r", "vi-VN"},
        {"Name:S\rLang:\r", ""},
        {"Name:S\r", "en-US"},
    };
    for (const Case& c : cases) {
        script->calls.clear();
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kSpeechKindCode, c.text));
        auto* s = dynamic_cast<TDGObjSpeech*>(object.get());
        ASSERT_NE(s, nullptr) << c.text;
        EXPECT_EQ(s->FLanguage, QString::fromUtf8(c.language)) << c.text;
        // The engine must hear the language that ended up in the object, even when the record gave
        // none and the default applies.
        EXPECT_TRUE(script->calls.endsWith(QStringLiteral("lang ") + s->FLanguage)) << c.text;
        EXPECT_FALSE(s->FActive) << c.text;
        EXPECT_EQ(s->FID, -1);
        EXPECT_TRUE(s->GetPropsText().endsWith(QStringLiteral("Lang:%1\r").arg(s->FLanguage))) << c.text;
        QByteArray written;
        ASSERT_TRUE(s->Write(written));
        // Compares the property texts after a second read, so a property lost or altered by Write
        // would show up here.
        std::unique_ptr<TDGObjBase> second = test::ReadRecord(scene(), written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPropsText(), s->GetPropsText());
    }
}

TEST_F(SpeechTest, RefusesTruncatedAndGarbledRecords)
{
    test::ExpectTruncationsRefused(scene(), test::KindRecord(kSpeechKindCode, "Name:S\rText:Hi\rLang:en-GB\r"));
}

TEST_F(SpeechTest, ReportsTheEndOnceOnTheFrameAfterSpeakingStopped)
{
    struct Case {
        const char* name;
        const char* text;
        bool ready;
        int speakFrames; // frames the engine keeps speaking
        const char* calls;
        const char* ends; // the frames (from 1) whose step ran OnSoundEnd
    };
    // In the "ready" case speech lasts two frames, the flag drops before frame 3, and that step
    // runs the macro. An engine that is not ready is given no text, yet the end still comes on
    // frame 1. Text that is blank after cleaning neither speaks nor reports an end.
    const Case cases[] = {
        {"ready", "\u201CMr. Brown\u201D", true, 2, "speak Mr Brown", "3"},
        {"not ready", "Hello", false, 0, "", "1"},
        {"only spaces", "  \t ", true, 0, "", ""},
        {"empty", "", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        script->ready = c.ready;
        script->speaking = false;
        TDGObjSpeech* s = AddSpeech(c.text, "Log $SoundID");
        Play();
        s->SetActive(true);
        EXPECT_EQ(Log(), QString()) << c.name << ": no end inside the activating call";
        EXPECT_EQ(Calls(), QString::fromUtf8(c.calls)) << c.name;
        QStringList ends;
        for (int frame = 1; frame <= 5; ++frame) {
            // Lowered before the step, so the object sees the silence within this same frame. With
            // speakFrames 0 this happens on frame 1, where the flag was already down.
            if (frame == c.speakFrames + 1)
                script->speaking = false;
            const auto before = stage.log.size();
            Frames(1);
            if (stage.log.size() > before)
                ends << QString::number(frame);
        }
        EXPECT_EQ(ends.join(QLatin1Char(' ')), QString::fromLatin1(c.ends)) << c.name;
        if (!ends.isEmpty()) {
            // One entry proves the macro ran once in five frames, and 7.00 is the object's sound
            // number as the macro logs it.
            EXPECT_EQ(Log(), QStringLiteral("7.00")) << c.name;
        }
        EXPECT_FALSE(s->FActive) << c.name;
        // Removed, with a frame run afterwards, before the next case adds its own object under the
        // same name S.
        scene().DeleteObject(s);
        Frames(1);
    }
}

TEST_F(SpeechTest, AnEndMacroThatSpeaksAgainWaitsAFrameEachTime)
{
    // With the engine not ready an activation ends on the next frame, so the macro's second line
    // can start a new round on every step.
    script->ready = false;
    TDGObjSpeech* s = AddSpeech("Again", "Log \"end\"\r\nSet S.Active 1");
    Play();
    s->SetActive(true);
    for (int frame = 1; frame <= 100; ++frame) {
        Frames(1);
        // Exactly one entry more per frame: if the reactivation were finished inside the same
        // step, the log would run ahead of the frame count.
        ASSERT_EQ(stage.log.size(), frame) << "frame " << frame;
    }
    EXPECT_TRUE(s->FActive);
    // Counts the entries holding "end", so a hundred entries of some other text could not pass for
    // the macro's output.
    EXPECT_EQ(stage.log.filter(QStringLiteral("end")).size(), 100);
}

TEST_F(SpeechTest, OverTheNullEngineEachActivationEndsOnTheNextFrame)
{
    // Replaced before the object is added, so that its engine comes from this factory. TearDown
    // still restores the one saved in SetUp.
    SetSpeechEngineFactory(NullSpeechEngine);
    TDGObjSpeech* s = AddSpeech("Hello", "Log \"end\"\r\nSet S.Active 1");
    Play();
    double ready = -1;
    QString text;
    TDGObjBase* object = nullptr;
    s->GetValue(pcReady, ready, text, object);
    EXPECT_EQ(ready, 0);
    s->SetActive(true);
    EXPECT_EQ(Log(), QString());
    Frames(3);
    EXPECT_EQ(Log(), QStringLiteral("end end end"));
    // The third end macro has just activated the object again, so an end is pending. Deactivating
    // must cancel it, and the log stays at three entries.
    s->SetActive(false);
    Frames(2);
    EXPECT_EQ(stage.log.size(), 3);
}

TEST_F(SpeechTest, ChangesWhileSpeakingStopFirst)
{
    struct Case {
        const char* name;
        int code;
        const char* value;
        const char* calls; // after the speech started
        bool active;
        const char* log; // over the next two frames
    };
    // A real change of text or language stops the engine but leaves the object active, so one end
    // follows; the new text is not spoken by itself. A new language reaches the engine only after
    // the stop. Setting the value already held does nothing, and deactivating stops without
    // reporting an end.
    const Case cases[] = {
        {"new text", pcText, "Other", "stop", true, "end"},
        {"same text", pcText, "Hi", "", true, ""},
        {"new language", pcLanguage, "fr-FR", "stop|lang fr-FR", true, "end"},
        {"same language", pcLanguage, "en-US", "", true, ""},
        {"deactivate", pcActive, "", "stop", false, ""},
    };
    for (const Case& c : cases) {
        script->ready = true;
        script->speaking = false;
        TDGObjSpeech* s = AddSpeech("Hi");
        Play();
        s->SetActive(true);
        s->SetActive(true); // already active: nothing more
        ASSERT_EQ(Calls(), QStringLiteral("speak Hi")) << c.name;
        script->calls.clear();
        // The number 0 is what switches pcActive off; the text and language cases are judged by
        // the string.
        s->SetValue(c.code, 0, QString::fromUtf8(c.value), nullptr);
        EXPECT_EQ(Calls(), QString::fromUtf8(c.calls)) << c.name;
        EXPECT_EQ(s->FActive, c.active) << c.name;
        Frames(2);
        EXPECT_EQ(Log(), QString::fromLatin1(c.log)) << c.name;
        scene().DeleteObject(s);
        Frames(1);
    }
}

TEST_F(SpeechTest, ScriptPropertiesCopyAndEnd)
{
    auto s = std::make_unique<TDGObjSpeech>();
    struct Case {
        int code;
        double number;
        const char* text;
        int kind;
        double readNumber;
        const char* readText;
    };
    // Identifiers are rounded to the nearest whole number, 4.6 to 5 and -2.4 to -2. Writing 0 to
    // pcReady has no effect: it still reads 1 from the engine. The last identifier and language
    // written, -2 and de-DE, are what the copy is checked for further down.
    const Case cases[] = {
        {pcIdentifier, 4.6, "", kValueNumber, 5, ""},
        {pcIdentifier, -2.4, "", kValueNumber, -2, ""},
        {pcText, 0, "Say", kValueText, 0, "Say"},
        {pcLanguage, 0, "de-DE", kValueText, 0, "de-DE"},
        {pcReady, 0, "", kValueNumber, 1, ""},
    };
    for (const Case& c : cases) {
        s->SetValue(c.code, c.number, QString::fromUtf8(c.text), nullptr);
        // Starts at -1 so that the 0 expected for the text codes has to be written by GetValue.
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(s->GetValue(c.code, number, text, object), c.kind) << c.code;
        EXPECT_EQ(number, c.readNumber) << c.code;
        EXPECT_EQ(text, QString::fromUtf8(c.readText)) << c.code;
    }
    script->ready = false;
    double number = -1;
    QString text;
    TDGObjBase* object = nullptr;
    s->GetValue(pcReady, number, text, object);
    EXPECT_EQ(number, 0);

    // An object freed while it speaks stops its engine first.
    script->ready = true;
    auto speaking = std::make_unique<TDGObjSpeech>();
    speaking->FTextID = QStringLiteral("Bye");
    speaking->SetActive(true);
    // Forgets the calls from creating and starting the object, leaving only what its destruction
    // causes.
    script->calls.clear();
    speaking.reset();
    EXPECT_EQ(Calls(), QStringLiteral("stop"));

    // Activated first, so that the inactive copy shows CopyFrom does not carry the running state
    // over.
    s->SetActive(true);
    TDGObjSpeech copy;
    copy.CopyFrom(*s);
    EXPECT_EQ(copy.FStyle, kSpeechKindCode);
    EXPECT_EQ(copy.FSoundID, -2);
    EXPECT_EQ(copy.FLanguage, QStringLiteral("de-DE"));
    EXPECT_FALSE(copy.FActive);
    EXPECT_EQ(copy.FID, -1);

    TDGObjBase::TGestureInfo gesture;
    // The mouse handlers report the event as not taken.
    EXPECT_FALSE(copy.MouseDown(gesture, 0, 0));
    EXPECT_FALSE(copy.MouseUp(gesture, 0, 0));
    EXPECT_FALSE(copy.MouseMove(0, 0));
}

} // namespace
} // namespace lumora::scene
