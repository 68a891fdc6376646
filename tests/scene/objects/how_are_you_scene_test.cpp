// The "How are you?" test scene, as the scene tool built it into the build's test scenes,
// played by the player under a driven clock with the silent sound sink and the real script
// host: Tom walks in, the dialogue speaks its two lines and raises its events, and the
// learner's typed answers are judged by the Check button in Vietnamese.

#ifdef LUMORA_TEST_SCENES

#include "base/draw/dib_context.h"
#include "editor/document_view.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/objects/character_object.h"
#include "scene/objects/dialog_object.h"
#include "scene/objects/document_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/text_field_object.h"
#include "scene/script/script_host_impl.h"
#include "scene/viewer/player.h"
#include "support/test_output.h"

#include <QFile>
#include <QImage>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

class SceneHost : public TDGPlayerHost {
public:
    void ShowWaiting() override {}
    void HideWaiting() override {}
    void Repaint() override {}
    void SetPlayerCursor(TPlayerCursor) override {}
    void LoadingProgress(int, int) override {}
    QSizeF ViewerSize() const override { return {800, 600}; }
    QPointF ViewerPosition() const override { return {}; }
    QSizeF HostAreaSize() const override { return {800, 600}; }
};

std::string TextOf(const TDGObjBase& object)
{
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    object.GetValue(pcText, number, text, other);
    return text.toStdString();
}

class HowAreYouScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }
    void SetUp() override
    {
        SetScriptHost(&script);
        player.SetViewer(&host);
        player.SetClock([this] { return now; });
        player.SetProcessMessages([] {});
        const QString file = QStringLiteral(LUMORA_TEST_SCENES "/HowAreYou.gmf");
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        ASSERT_EQ(player.LoadFromFile(file), TDGPlayer::kLoaded);
        player.ControlResize();
        player.SetActive(true);
    }
    void TearDown() override
    {
        player.Close();
        SetScriptHost(nullptr);
    }
    TDGScene& scene() { return player.MainScene(); }
    template <typename T = TDGObjBase>
    T* Object(const char* name)
    {
        auto* object = dynamic_cast<T*>(scene().GetObjectName(QString::fromLatin1(name)));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // One frame: 30 ms of the player's clock and of the sound clock.
    void Frame()
    {
        now += TDGPlayer::kFrameInterval;
        player.Timer()->OnTimer(player.Timer());
        audio::AdvanceClock(TDGPlayer::kFrameInterval);
    }
    void Click(QPointF at)
    {
        player.GestureDown(at);
        player.GestureUp(at, TMouseGestureInfo{});
        Frame();
    }
    // Clears the field with backspaces, then types text.
    void Retype(const TDGObjTextfield& field, const QString& text)
    {
        for (qsizetype n = field.GetText().size(); n > 0; --n)
            player.KeyPress(QChar(8));
        Type(text);
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            player.KeyPress(c);
        Frame();
    }
    QImage Shot() const { return player.Canvas() ? player.Canvas()->Bitmap()->copy() : QImage(); }

    TScriptHostImpl script;
    SceneHost host;
    TDGPlayer player;
    qint64 now = 1000;
};

TEST_F(HowAreYouScene, TomWalksInSpeaksAndTheAnswerIsJudged)
{
    auto* tom = Object<TDGObjCharacter>("Tom");
    auto* dialogue = Object<TDGObjDialog>("Dialogue");
    auto* answer = Object<TDGObjTextfield>("Answer");
    TDGObjBase* speech = Object("Speech");
    TDGObjBase* prompt = Object("Prompt");
    TDGObjBase* result = Object("Result");
    auto* notes = Object<TDGObjDocument>("Notes");
    ASSERT_TRUE(tom && dialogue && answer && speech && prompt && result && notes);
    ASSERT_NE(tom->DibChar(), nullptr) << "the character file beside the scene";
    ASSERT_EQ(scene().SoundCount(), 2);
    EXPECT_EQ(scene().GetSoundName(QStringLiteral("HowAreYou")), 1);
    Frame();
    lumora::test::SaveTestOutput(Shot(), QStringLiteral("how_are_you_start"));

    // The walk: eight frames of 25 pixels, then the dialogue starts from the walk's end.
    const float startX = tom->Fx;
    std::vector<std::string> spoken;
    int framesWithSound = 0;
    for (int frame = 0; frame < 400 && TextOf(*prompt).empty(); ++frame) {
        Frame();
        framesWithSound += scene().SoundManager().Count() > 0;
        if (spoken.empty() || spoken.back() != TextOf(*speech))
            spoken.push_back(TextOf(*speech));
    }
    EXPECT_FLOAT_EQ(tom->Fx - startX, 200);
    EXPECT_EQ(spoken, (std::vector<std::string>{"", "Hello! I'm Tom.", "How are you?"}));
    EXPECT_GT(framesWithSound, 10) << "both lines are heard, each over several frames";
    EXPECT_FALSE(dialogue->FActive);
    EXPECT_EQ(TextOf(*prompt), "Tom hỏi: Bạn có khỏe không? Hãy trả lời bằng tiếng Anh.");

    // The learner clicks into the field, types, and asks for the check.
    // Into the field after its text, so the caret stands at the end.
    const QPointF field(answer->Fx + answer->FWidth - 10, answer->Fy + 20);
    const QPointF check(670 + 60, 268 + 20);
    struct Case {
        const char* typed;
        const char* verdict;
    };
    const Case cases[] = {
        {"I'm sad", "Chưa đúng. Hãy thử lại: I'm fine, thank you."},
        {"i'm fine, thank you.", "Đúng rồi! Bạn đã trả lời: I'm fine, thank you."},
        {"Fine, thank you!", "Đúng rồi! Bạn đã trả lời: I'm fine, thank you."},
        {"I fine", "Chưa đúng. Hãy thử lại: I'm fine, thank you."},
    };
    for (const Case& c : cases) {
        Click(field);
        ASSERT_EQ(scene().FocusedObject(), answer) << "a click into the field gives it the keys";
        Retype(*answer, QString::fromUtf8(c.typed));
        EXPECT_EQ(answer->GetText().toStdString(), c.typed);
        Click(check);
        EXPECT_EQ(TextOf(*result), c.verdict) << c.typed;
    }
    Click(field);
    Retype(*answer, QStringLiteral("I'm fine, thank you."));
    Click(check);
    lumora::test::SaveTestOutput(Shot(), QStringLiteral("how_are_you_end"));

    // The explanation comes from the scene's table of documents.
    ASSERT_NE(notes->Document(), nullptr);
    double height = 0;
    QString none;
    TDGObjBase* other = nullptr;
    notes->GetValue(pcDocumentHeight, height, none, other);
    EXPECT_GT(height, 0);
    notes->Document()->SetSelect(0, 16);
    EXPECT_EQ(TextOf(*notes), "Hỏi thăm sức khỏe");
}

} // namespace
} // namespace lumora::scene

#endif // LUMORA_TEST_SCENES
