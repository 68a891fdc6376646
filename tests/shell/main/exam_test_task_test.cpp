// Task 10 on the real main form over the shipped banks and the built content server: the start
// screen opens the exam options; the learner takes 25 sentences of the level B bank in the
// normal runner, answers some, hands the exam in and sees the score; a new exam brings the
// options back as they were; then the server's exams are listed from a loopback server
// serving the built tree, one without passages is downloaded and played as the game.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/exams/exam_game_runner.h"
#include "lessons/exams/exam_normal_runner.h"
#include "lessons/exams/exam_options.h"
#include "lessons/exams/exam_test_frame.h"
#include "lessons/exams/qa_formats.h"
#include "services/common_routines.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "exercises/qa_exercise.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"

#include "support/loopback_http.h"
#include "support/test_output.h"
#include "main_form_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMQAFunnyFrm;
using lumora::lessons::TLMQANormalFrm;
using lumora::lessons::TLMQATestFrm;
using lumora::lessons::TQAOptionsFrm;
using lumora::test::SpinUntil;

QString serverTree()
{
    return QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server")).absolutePath();
}

void finish(ui::TFloatAnimation* animation)
{
    ASSERT_TRUE(animation->Running());
    animation->Advance(animation->Duration() + 0.01);
}

TEST(ExamTestTask, ABankExamIsScoredAndAServerExamIsPlayedAsTheGame)
{
    if (!QFileInfo::exists(serverTree() + QStringLiteral("/QRTApps/LumoraXT/QAs/LMQAList.list")))
        GTEST_SKIP() << "the build has not made the server's exams";
    lumora::test::TStaticHttpServer server(serverTree());
    ASSERT_NE(server.Port(), 0);
    lumora::test::MainFormFixture f;
    // After the set-up, which reads the host of the configuration.
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    QDir(TQAOptionsFrm::UserFolder()).remove(lessons::kQADownloadedDesign);

    base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskExamTest)
            start = b.Button;
    if (start)
        test::ClickButton(start);
    else
        f.form.TaskSelected(services::kTaskExamTest);
    TLMQATestFrm* frame = f.opened<TLMQATestFrm>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Title, lessons::kQATestTitle);
    TQAOptionsFrm& options = *frame->FOptionForm;
    ASSERT_TRUE(options.Visible());
    f.save("exam_test_task_options");

    // Level B, 25 sentences, the normal runner.
    options.opLevelB->Click();
    options.opSent25->Click();
    test::ClickButton(options.cmdStartNormal);
    EXPECT_TRUE(frame->panLoading->Visible());
    frame->WaitingTimer();
    auto* normal = dynamic_cast<TLMQANormalFrm*>(frame->Runner());
    ASSERT_NE(normal, nullptr);
    exercises::TQAExerciseModel& exam = normal->QAExercises->QAModel();
    ASSERT_EQ(exam.Count(), 25);
    EXPECT_EQ(normal->Total(), 25);
    // Five right answers, two wrong ones.
    for (int i = 0; i < 7; ++i) {
        exercises::TQAQuestionItem& q = *exam.GetItem(i);
        ASSERT_TRUE(q.CorrectIsValid()) << i;
        q.CurrentSelect = i < 5 ? q.Correct - 1 : (q.Correct == 1 ? 1 : 0);
    }
    f.save("exam_test_task_normal");
    test::ClickButton(normal->cmdDone);
    EXPECT_TRUE(normal->lbResult->Visible());
    EXPECT_EQ(normal->Score(), 5);
    EXPECT_EQ(normal->lbResult->Text(), QStringLiteral("~BResult: 5/25"));
    f.save("exam_test_task_score");

    // A new exam: the runner goes, the options come back as they were.
    test::ClickButton(normal->cmdRedo);
    ASSERT_TRUE(SpinUntil([&] { return frame->Runner() == nullptr; }));
    EXPECT_TRUE(options.Visible());
    EXPECT_TRUE(options.opLevelB->IsChecked());
    EXPECT_TRUE(options.opSent25->IsChecked());

    // The server's exams: the list of the built tree, the upper-intermediate one downloaded.
    options.Option4Click();
    ASSERT_TRUE(SpinUntil([&] { return !options.ListFetching(); }));
    ASSERT_GE(options.ServerList->Count(), 3);
    int row = -1;
    for (int i = 0; i < options.ServerList->Count(); ++i)
        if (options.ServerList->GetItem(i) == QStringLiteral("Upper-Intermediate Grammar and Vocabulary Test"))
            row = i;
    ASSERT_GE(row, 0);
    options.ServerList->SetItemIndex(row);
    options.ServerListChanged();
    test::ClickButton(options.cmdDownload);
    ASSERT_TRUE(SpinUntil([&] { return !options.Downloading(); }));
    EXPECT_EQ(options.lbDownloadedStatus->Text(), lessons::kQADownloadedOk);
    EXPECT_TRUE(options.cmdStartFunny->Enabled());
    f.save("exam_test_task_downloaded");

    test::ClickButton(options.cmdStartFunny);
    frame->WaitingTimer();
    auto* game = dynamic_cast<TLMQAFunnyFrm*>(frame->Runner());
    ASSERT_NE(game, nullptr);
    game->PlaySound = [](services::TBassSoundPlayer*) {};
    ASSERT_EQ(game->Total(), 30);
    const auto land = [&] {
        finish(game->aniQuestion);
        for (int a = 0; a < game->AnswerCount(); ++a)
            finish(game->AnswerAnis[std::size_t(a)]);
    };
    // Three questions answered with their right answers.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        land();
        ASSERT_TRUE(game->WaitingForAnswer());
        const lessons::TQAQuestion& q = game->Questions()[std::size_t(game->CurrentIndex())];
        ASSERT_GE(q.Correct, 1);
        game->AnswerLabels[std::size_t(q.Correct - 1)]->Click();
        finish(game->aniLid);
        finish(game->aniBlock);
        finish(game->aniLid);
    }
    EXPECT_EQ(game->Mark(), 3);
    EXPECT_EQ(game->CurrentIndex(), 3);
    land();
    EXPECT_TRUE(game->WaitingForAnswer());
    f.save("exam_test_task_game");

    // Leaving the task frees the frame with its runner.
    ui::TWeakRef<TLMQATestFrm> gone(frame);
    f.form.TaskSelected(services::kTaskStart);
    EXPECT_NE(f.opened<shell::TLMStartFrm>(), nullptr);
    EXPECT_TRUE(SpinUntil([&] { return !gone; }));
    services::SetServerHost(QString());
}

} // namespace
