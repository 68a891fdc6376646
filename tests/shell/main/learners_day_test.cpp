// A learner's day on the real main form over the program data, in a home of its own, sound on
// the silent sink with a driven clock, the microphone fed from WAV blocks and the content
// server a loopback server serving the built server tree (its course list naming the loopback
// address): the start screen; "running" looked up and heard; a new word list made on the
// vocabulary page and typed in; the list studied in the retyping game; a grammar unit's
// exercises done; the demonstration listening course installed, its first unit opened and its
// sound played; a dialogue heard and a role of it practised; an exam designed with ten
// questions, saved and taken; a book downloaded, read a page on and a word of it added; a
// completion written. Then the program ends and starts again over the same home, and every
// piece of the learner's data is found as it was left. A picture of each stage goes to the
// test output.

#include "served_tree.h"
#include "vocabulary_path.h"

#include "shell/main/start_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/exams/exam_design_page.h"
#include "lessons/exams/exam_normal_runner.h"
#include "lessons/exams/exam_options.h"
#include "lessons/exams/exam_test_frame.h"
#include "lessons/grammar/grammar_frame.h"
#include "lessons/listening/catalogue.h"
#include "lessons/listening/contents_page.h"
#include "lessons/listening/listening_frame.h"
#include "lessons/listening/unit_player.h"
#include "lessons/listening/listening_manager.h"
#include "lessons/reading/book_library.h"
#include "lessons/reading/book_preview.h"
#include "lessons/reading/bookshelf_frame.h"
#include "lessons/reading/reader_words.h"
#include "lessons/reading/reading_frame.h"
#include "lessons/speaking/completion_page.h"
#include "lessons/speaking/completion_store.h"
#include "lessons/speaking/conversation_dialogues.h"
#include "lessons/speaking/conversation_frame.h"
#include "lessons/speaking/conversation_practice.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/role_play_view.h"
#include "lessons/vocabulary/user_page.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "controls/spin_box.h"
#include "controls/single_line_edit.h"
#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/ev_dic_frm.h"
#include "dictionaries/module/reference_frm.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "exercises/exercise_holder.h"
#include "exercises/filling.h"
#include "exercises/qa_exercise.h"
#include "platform/audio/capture.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "platform/ui/multi_view.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/script_host_impl.h"
#include "scene/viewer/player.h"
#include "scene/viewer/viewer.h"
#include "services/common_routines.h"
#include "services/message_frame.h"
#include "services/recorder.h"
#include "services/sound_player.h"

#include "services/sound_fixture.h"
#include "support/driven_game.h"
#include "support/event_loop.h"
#include "support/exercise_solving.h"
#include "support/loopback_http.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lumora;
using lumora::lessons::TLMConversationFrm;
using lumora::lessons::TLMGrammarFrm;
using lumora::lessons::TLMReadingFrm;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocUserFrm;
using lumora::shell::TLumMainFrm;
using lumora::test::SpinUntil;

base::TDexButton* startButton(TLumMainFrm& form, int task)
{
    for (const auto& b : form.Starter()->TaskButtons())
        if (b.TaskID == task)
            return b.Button;
    return nullptr;
}

// A task chosen from the start screen's button (the side menu for those without one), the
// form's switch run, the frame before freed.
template <class Frame>
Frame* openTask(TLumMainFrm& form, int task)
{
    form.ViewTask(services::kTaskStart);
    if (form.Waiting()->Enabled())
        form.WaitingTimer(nullptr);
    test::RunDeferredDeletes();
    if (base::TDexButton* b = startButton(form, task))
        b->OnClick(b);
    else
        form.TaskSelected(task);
    return test::SwitchedFrame<Frame>(form);
}

std::string textOf(scene::TDGScene& s, const char* name)
{
    scene::TDGObjBase* o = s.GetObjectName(QString::fromLatin1(name));
    if (!o)
        return {};
    double number = 0;
    QString text;
    scene::TDGObjBase* other = nullptr;
    o->GetValue(scene::pcText, number, text, other);
    return text.toStdString();
}

std::vector<QString> wordsOf(const TLMVocUserFrm* page)
{
    std::vector<QString> out;
    for (const auto& w : page->WordList())
        out.push_back(w->VocWord + u'|' + w->VocMeaning);
    return out;
}

// The listening section of the side menu.
std::vector<QString> listeningMenu(const TLumMainFrm& form)
{
    std::vector<QString> section;
    bool inside = false;
    for (const auto& m : form.TaskMenu()) {
        if (m.Header)
            inside = m.Caption == QStringLiteral("~B LISTENING");
        else if (inside && m.Data >= services::kTaskListeningBase)
            section.push_back(m.Caption);
    }
    return section;
}

// The set's players see the driven clock move on by 100 ms.
void tick(lessons::TDialogSounds& d)
{
    audio::AdvanceClock(100);
    for (services::TBassSoundPlayer* p : {d.TrackPlayer(), d.StreamPlayer()})
        if (p->MediaPlaying())
            p->PlayTimerTick();
}

// Each take of the microphone speaks a turn from WAV blocks; the test pumps the newest take.
struct SpeakingMicrophone {
    audio::TWaveCaptureDevice* take = nullptr;
    SpeakingMicrophone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory([this] {
            auto device = std::make_unique<audio::TWaveCaptureDevice>(services::testing::spokenTurn(), 1000);
            take = device.get();
            return device;
        });
    }
    ~SpeakingMicrophone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory(nullptr);
    }
};

QStringList designNames(const lessons::TLMQADesignFrm* page)
{
    QStringList list;
    for (const auto& item : page->Items())
        list << item->FName;
    return list;
}

void agree(TLumMainFrm& form)
{
    ASSERT_NE(form.MessageBox(), nullptr);
    ASSERT_TRUE(form.MessageBox()->Visible());
    form.MessageBox()->cmdYes()->OnClick(form.MessageBox()->cmdYes());
}

// One start of the program: the data module and the main form over the home, the content
// server's host named after the set-up has read its own.
struct ProgramRun {
    services::TLMDataObj dm;
    TLumMainFrm form;
    explicit ProgramRun(quint16 port)
    {
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(port));
        form.Starter()->FListenings->InternetCheck = [](std::function<void(bool)> done) { done(true); };
    }
    void save(const char* name) { test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }
};

// What the day leaves, checked after the next start.
struct DayLeft {
    std::vector<QString> words;
    int grammarUnit = 0;
    int completionRecno = 0;
    QString completion;
    QString bookFile;
    int bookChapter = -1;
    int bookPage = -1;
    QString bookWord;
    QString examFile;
    int examQuestions = 0;
    QStringList examItems;
};

TEST(LearnersDay, EverythingTheLearnerDidIsFoundAgainAfterTheNextStart)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    for (const QString& needed : {data + QStringLiteral("/EVDic.oda"),
                                  test::BuiltServer() + QStringLiteral("/QRTApps/LumoraXT/Listenings/DemoCourse.zip"),
                                  test::BuiltServer() + QStringLiteral("/QRTApps/LumoraXT/CNSDlgs.zip"),
                                  test::BuiltServer() + QStringLiteral("/QRTApps/LumoraXT/Books/Books.list")})
        if (!QFileInfo::exists(needed))
            GTEST_SKIP() << "the build has not made " << needed.toStdString();
    scene::RegisterSceneObjectKinds();
    scene::RegisterSceneScriptHost();
    // The listening courses' manager keeps the folder of the home it was first asked in for
    // the rest of the run: made here over the executable's home, as the other tests have it,
    // and the course installed there removed again at the end.
    const QString outerLumora = os::homeFolder() + QStringLiteral("/Lumora");
    const bool outerHadLumora = QDir(outerLumora).exists();
    QString outerListenings;
    {
        services::TLMDataObj outer;
        outerListenings = outer.ListeningAlias->Folder();
        lessons::ListeningManager();
    }
    const test::FreshHome home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Lumora")));
    audio::SetOutputMode(audio::TOutputMode::SilentDriven);
    ASSERT_EQ(services::InitBassAudio(), 0);

    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    std::unique_ptr<test::TStaticHttpServer> server = std::make_unique<test::TStaticHttpServer>(tree.path());
    ASSERT_NE(server->Port(), 0);
    ASSERT_TRUE(test::LayOutServedTree(tree.path(), server->Port()));

    test::VocabularyRunMemory memory(lessons::VocUserMemory());
    TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
    DayLeft left;
    left.examFile = QDir::home().filePath(QStringLiteral("Lumora/User/DayExam.qaf"));
    auto mic = std::make_unique<SpeakingMicrophone>();
    {
        ProgramRun run(server->Port());
        TLumMainFrm& form = run.form;
        ASSERT_EQ(form.CurrentTaskID(), services::kTaskStart);
        run.save("learners_day_1_start");

        // "running" looked up: the panel comes up on its head word, and the speaker says it.
        form.SearchEDic(QStringLiteral("running"), 0, false, false, true);
        form.aniRef->Advance(1);
        auto* ev = dynamic_cast<dictionaries::TLMEVDicFrm*>(form.References()->View(dictionaries::rkEVDic));
        ASSERT_NE(ev, nullptr);
        EXPECT_EQ(ev->EWordDisplaying(), QStringLiteral("run"));
        // The entry shows at its verb heading, which stands in the kind headings' format.
        ASSERT_GE(ev->JumpedTo(), 0);
        EXPECT_EQ(ev->docEDic()->GetText(ev->JumpedTo(), 7), QStringLiteral("động từ"));
        EXPECT_EQ(ev->docEDic()->GetFormatBuffer()[ev->JumpedTo()] & 0x7F, dictionaries::kKindHeadingFormat);
        ASSERT_GT(ev->SoundPos(), 0);
        ev->cmdSound()->Click();
        EXPECT_EQ(form.References()->Manager().LastWordSpoken(), ev->SoundPos());
        run.save("learners_day_2_running");

        // A new word list on "Your Vocabulary", typed in.
        auto* page = test::OpenVocabularyPage<TLMVocUserFrm>(form, TLMVocabularyFrm::kUserPage);
        ASSERT_NE(page, nullptr);
        page->cmdSettings->OnClick(page->cmdSettings);
        page->popupSettings->SlideAnimation()->Advance(1);
        page->cmdNewFile->OnClick(page->cmdNewFile);
        page->edFile->SetText(QStringLiteral("My Day"));
        ASSERT_TRUE(page->cmdNewOK->Enabled());
        page->cmdNewOK->OnClick(page->cmdNewOK);
        page->popupSettings->Hide();
        page->popupSettings->SlideAnimation()->Advance(1);
        ASSERT_EQ(page->Filename(), QStringLiteral("My Day"));
        const std::map<std::string, std::string> typed = {
            {"run", "chạy"}, {"river", "dòng sông"}, {"school", "trường học"}, {"bicycle", "xe đạp"},
            {"green", "màu xanh lá"}};
        for (const auto& [w, m] : typed) {
            page->edWord->SetText(QString::fromStdString(w));
            page->edMeanings->SetText(QString::fromStdString(m));
            ASSERT_TRUE(page->cmdAdd->Enabled()) << w;
            page->cmdAdd->OnClick(page->cmdAdd);
            page->tornAni->Advance(1);
            page->moveAni->Advance(1);
        }
        left.words = wordsOf(page);
        ASSERT_EQ(left.words.size(), typed.size());
        run.save("learners_day_3_word_list");

        // The list studied in the retyping game, on the player's driven clock.
        std::map<std::string, std::string> wordOf;
        for (const auto& [w, m] : typed)
            wordOf[m] = w;
        page->Player->CreatePlayer();
        test::TDrivenGame game(*page->Player->Player());
        scene::TDGPlayer& player = game.Player();
        const auto frame = [&] { game.Frame(); };
        const auto press = [&](const char* name) { game.Press(name); };
        page->cmdRetype->OnClick(page->cmdRetype);
        ASSERT_TRUE(page->timeShowTask->Enabled());
        page->timeShowTask->OnTimer(page->timeShowTask);
        frame();
        ASSERT_EQ(page->GameKind(), lessons::vgRetyping);
        for (std::size_t n = 0; n < typed.size(); ++n) {
            const std::string meaning = textOf(player.MainScene(), "Meaning");
            ASSERT_EQ(wordOf.count(meaning), 1u) << meaning;
            press("Answer");
            for (QChar c : QString::fromStdString(wordOf.at(meaning)))
                player.KeyPress(c);
            frame();
            press("Check");
            press("Next");
        }
        EXPECT_EQ(textOf(player.MainScene(), "Final"), "Hoàn thành! Bạn gõ đúng 5/5 từ.");
        run.save("learners_day_4_game");
        page->cmdInput->OnClick(page->cmdInput);
        EXPECT_TRUE(page->InputMode());

        // Grammar: the kept unit's exercises, the first answered right; then a link to the
        // next unit, where the learner stops.
        TLMGrammarFrm* g = openTask<TLMGrammarFrm>(form, services::kTaskGrammar);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Course().CurrentUnit(), 1);
        test::ClickButton(g->cmdExercises);
        ASSERT_GE(g->QAExers->ExerciseCount(), 2);
        ASSERT_TRUE(test::SolveByHand(g->QAExers->Exercise()));
        test::ClickButton(g->cmdDone);
        g->PathAnimation1->Advance(g->PathAnimation1->Duration());
        EXPECT_EQ(g->Result(0)->ResultText(), QStringLiteral("~B10.00~b"));
        run.save("learners_day_5_grammar");
        test::ClickButton(g->cmdBackView);
        g->DocHyperLink(QStringLiteral("2c"));
        left.grammarUnit = g->Course().CurrentUnit();
        EXPECT_EQ(left.grammarUnit, 2);

        // The listening course installed from its tile on the start screen, and opened.
        shell::TListeningIconFrm* tile = test::DownloadTheCourseFromItsTile(form);
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->ListeningID(), 0);
        EXPECT_EQ(listeningMenu(form), std::vector<QString>{QStringLiteral("Demo Course")});
        tile->OnClick(tile);
        run.save("learners_day_6_listening_installed");
        lessons::TLMLisUnitFrm* unit = test::OpenTheCourseAndItsFirstUnit(form, tile);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(form.CurrentTaskID(), services::kTaskListeningBase);
        ASSERT_TRUE(unit->Visible());
        ASSERT_NE(unit->CurrentHolder(), nullptr);
        // The unit's sound played on the driven clock.
        unit->PlayClick();
        EXPECT_TRUE(unit->Player->MediaPlaying());
        for (int t = 0; t < 5000 && unit->Player->MediaPlaying(); t += 100) {
            audio::AdvanceClock(100);
            unit->Player->PlayTimerTick();
        }
        run.save("learners_day_7_listening_unit");
        unit->StopClick();

        // A dialogue: its pack downloaded, its first line heard, then the learner's role
        // practised with the microphone and the takes replayed.
        TLMConversationFrm* conv = openTask<TLMConversationFrm>(form, services::kTaskAdvancedConversations);
        ASSERT_NE(conv, nullptr);
        conv->cmdDialogs->OnClick(conv->cmdDialogs);
        auto* dialogs = dynamic_cast<lessons::TLMConvDialogFrm*>(conv->Dialogs().Frame);
        ASSERT_NE(dialogs, nullptr);
        dialogs->cmdDownloadClick();
        ASSERT_TRUE(SpinUntil([&] { return dialogs->DataAvailable() && !dialogs->Downloading(); }));
        lessons::TDialogSounds* d = dialogs->SampleDialog;
        ASSERT_GE(d->Count(), 2);
        dialogs->docDialogHyperLink(1);
        ASSERT_TRUE(d->Playing());
        for (int t = 0; t < 30000 && d->Playing(); t += 100)
            tick(*d);
        EXPECT_FALSE(d->Playing());
        run.save("learners_day_8_dialogue");
        d->NormalizeTimer()->SetInterval(3600 * 1000);
        dialogs->cmdPracticeClick();
        auto* practice = dynamic_cast<lessons::TLMConvPracticeFrm*>(conv->Practice().Frame);
        ASSERT_NE(practice, nullptr);
        lessons::TRolePlayView& view = *practice->View;
        lessons::TRoleButton* role = nullptr;
        for (lessons::TRoleButton* b : view.Person)
            if (b->Visible() && b->RoleNumber() == 1)
                role = b;
        ASSERT_NE(role, nullptr);
        view.ChooseRole(role);
        view.StartPractice();
        ASSERT_TRUE(d->Practicing());
        int turns = 0;
        for (int step = 0; step < 100000 && d->Practicing(); ++step) {
            if (d->Recorder()->Recording()) {
                ++turns;
                for (int i = 0; i < 100000 && d->Recorder()->Recording() && mic->take && mic->take->Pump(); ++i)
                    QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                continue;
            }
            tick(*d);
        }
        ASSERT_TRUE(d->Finished());
        EXPECT_GT(turns, 0);
        for (int i = 0; i < 1000 && d->Normalizing(); ++i)
            d->NormalizeTick();
        ASSERT_TRUE(view.cmdReplay->Enabled());
        view.ReplayClick();
        ASSERT_TRUE(d->RecordingPlaying());
        for (int t = 0; t < 120000 && d->Playing(); t += 100)
            tick(*d);
        EXPECT_FALSE(d->Playing());
        run.save("learners_day_9_practised");

        // An exam designed with ten questions of bank B, saved, then taken in the normal runner.
        auto* design = openTask<lessons::TLMQADesignFrm>(form, services::kTaskExamDesign);
        ASSERT_NE(design, nullptr);
        design->FileChooser = [&](lessons::TQADesignFileKind) { return left.examFile; };
        test::ClickButton(design->cmdB);
        design->edCount->SetValue(10);
        test::ClickButton(design->cmdRandom);
        agree(form);
        for (const auto& item : design->Items())
            left.examQuestions += item->FQACount;
        ASSERT_GT(left.examQuestions, 0);
        EXPECT_LE(left.examQuestions, 10);
        left.examItems = designNames(design);
        design->edTitle->SetText(QStringLiteral("Bài kiểm tra trong ngày"));
        test::ClickButton(design->cmdSave);
        ASSERT_TRUE(QFileInfo::exists(left.examFile));
        auto* exam = openTask<lessons::TLMQATestFrm>(form, services::kTaskExamTest);
        ASSERT_NE(exam, nullptr);
        lessons::TQAOptionsFrm& options = *exam->FOptionForm;
        options.FileChooser = [&](lessons::TQAOptionsFileKind) { return left.examFile; };
        options.Option3Click();
        options.cmdQAFileClick();
        ASSERT_EQ(options.DesignFilename(), left.examFile);
        test::ClickButton(options.cmdStartNormal);
        exam->WaitingTimer();
        auto* normal = dynamic_cast<lessons::TLMQANormalFrm*>(exam->Runner());
        ASSERT_NE(normal, nullptr);
        exercises::TQAExerciseModel& questions = normal->QAExercises->QAModel();
        ASSERT_EQ(questions.Count(), left.examQuestions);
        int right = 0;
        for (int i = 0; i < questions.Count(); ++i) {
            exercises::TQAQuestionItem& q = *questions.GetItem(i);
            if (q.CorrectIsValid() && i % 3 != 2) {
                q.CurrentSelect = q.Correct - 1;
                ++right;
            }
        }
        test::ClickButton(normal->cmdDone);
        EXPECT_TRUE(normal->lbResult->Visible());
        EXPECT_EQ(normal->Score(), right);
        run.save("learners_day_10_exam");

        // A book from the server shelf: downloaded, read a page on, and a word of it added.
        auto* r = openTask<TLMReadingFrm>(form, services::kTaskReading);
        ASSERT_NE(r, nullptr);
        lessons::TLMBookLibFrm* lib = r->BookLibrary();
        ASSERT_NE(lib, nullptr);
        ASSERT_TRUE(SpinUntil([&] {
            return lib->ServerBooks()->BookCount() > 0 && lib->ServerBooks()->ThumbnailQueue().empty();
        }));
        lessons::TReadingBookItem* book = lib->ServerBooks()->Items().front();
        lib->ShowBookPreview(lib->ServerBooks(), book, true);
        ASSERT_TRUE(SpinUntil([&] { return lib->PreviewShown(); }));
        lib->BookPreview()->cmdDownloadClick();
        ASSERT_TRUE(SpinUntil([&] { return lib->BookPreview()->cmdRead->Visible(); }));
        lib->BookPreview()->cmdReadClick();
        r->timeCloseLibTimer();
        ASSERT_FALSE(r->BookFile().isEmpty());
        ASSERT_GT(r->docRead->TextLength(), 0u);
        left.bookFile = r->BookFile();
        left.bookChapter = r->CurrentIndex();
        ASSERT_GT(r->docRead->PageCount(), 1);
        r->docRead->SetPageIndex(r->docRead->PageIndex() + 1);
        left.bookPage = r->docRead->PageIndex();
        lessons::TReaderWordList& words = r->Words();
        left.bookWord = QStringLiteral("lantern");
        words.edWord->SetText(left.bookWord);
        words.edMeaning->SetText(QStringLiteral("đèn lồng"));
        words.cmdAddClick();
        ASSERT_GE(words.FindWord(left.bookWord), 0);
        run.save("learners_day_11_book_word");

        // A completion of the dialogues' chapter written; another exercise chosen, the written
        // one goes to the learner's file.
        conv = openTask<TLMConversationFrm>(form, services::kTaskAdvancedConversations);
        ASSERT_NE(conv, nullptr);
        conv->cmdComplete->OnClick(conv->cmdComplete);
        auto* completion = dynamic_cast<lessons::TLMConvCompleteFrm*>(conv->Completion().Frame);
        ASSERT_NE(completion, nullptr);
        left.completionRecno = completion->CompleteRecno();
        ASSERT_GT(left.completionRecno, 0);
        exercises::TExerFillingModel& filling = completion->Filler->Filling();
        const qsizetype blanks = filling.GetEditContents().count(QStringLiteral("\r\n"));
        ASSERT_GE(blanks, 1);
        for (qsizetype i = 0; i < blanks; ++i)
            left.completion += QStringLiteral("A table for two, please. (%1)\r\n").arg(i + 1);
        filling.SetEditContents(left.completion);
        completion->CompleteButtons()[1]->Click();
        EXPECT_EQ(lessons::TCompletionStore().Find(std::uint16_t(left.completionRecno)), left.completion);
        run.save("learners_day_12_completion");
        // The learner quits from the start screen.
        form.ViewTask(services::kTaskStart);
        form.WaitingTimer(nullptr);
        test::RunDeferredDeletes();
    }
    // The next start: nothing of the last run is left in memory.
    test::RunDeferredDeletes();
    memory.Forget();
    TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
    {
        // A new start scans the installed courses again.
        lessons::ListeningManager().GetListeningList();
        ProgramRun run(server->Port());
        TLumMainFrm& form = run.form;
        run.save("learners_day_13_next_start");

        // The word list is the working one, with its words.
        EXPECT_EQ(lessons::GetVocabularyFilename(), QStringLiteral("My Day"));
        auto* page = test::OpenVocabularyPage<TLMVocUserFrm>(form, TLMVocabularyFrm::kUserPage);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Filename(), QStringLiteral("My Day"));
        EXPECT_EQ(wordsOf(page), left.words);

        // The grammar course opens on the unit left.
        TLMGrammarFrm* g = openTask<TLMGrammarFrm>(form, services::kTaskGrammar);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Course().CurrentUnit(), left.grammarUnit);

        // The listening course is installed: in the side menu, its tile opens it.
        EXPECT_EQ(listeningMenu(form), std::vector<QString>{QStringLiteral("Demo Course")});

        // The completion comes back in its exercise.
        EXPECT_EQ(lessons::TCompletionStore().Find(std::uint16_t(left.completionRecno)), left.completion);
        auto* conv = openTask<TLMConversationFrm>(form, services::kTaskAdvancedConversations);
        ASSERT_NE(conv, nullptr);
        conv->cmdComplete->OnClick(conv->cmdComplete);
        auto* completion = dynamic_cast<lessons::TLMConvCompleteFrm*>(conv->Completion().Frame);
        ASSERT_NE(completion, nullptr);
        ASSERT_EQ(completion->CompleteRecno(), left.completionRecno);
        EXPECT_EQ(completion->Filler->Filling().GetEditContents(), left.completion);

        // The exam's design loads again with its questions.
        auto* design = openTask<lessons::TLMQADesignFrm>(form, services::kTaskExamDesign);
        ASSERT_NE(design, nullptr);
        design->FileChooser = [&](lessons::TQADesignFileKind) { return left.examFile; };
        test::ClickButton(design->cmdLoad);
        EXPECT_EQ(designNames(design), left.examItems);
        EXPECT_EQ(design->edTitle->Text(), QStringLiteral("Bài kiểm tra trong ngày"));

        // The book opens where it was left, the word on its page.
        auto* r = openTask<TLMReadingFrm>(form, services::kTaskReading);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->BookLibrary(), nullptr);
        EXPECT_EQ(r->BookFile(), left.bookFile);
        EXPECT_EQ(r->CurrentIndex(), left.bookChapter);
        EXPECT_EQ(r->docRead->PageIndex(), left.bookPage);
        EXPECT_GE(r->Words().FindWord(left.bookWord), 0);
        run.save("learners_day_14_book_again");
        form.ViewTask(services::kTaskStart);
        form.WaitingTimer(nullptr);
        test::RunDeferredDeletes();
    }
    test::RunDeferredDeletes();
    memory.Forget();
    QDir(outerListenings + QStringLiteral("/DemoCourse")).removeRecursively();
    lessons::ListeningManager().GetListeningList();
    if (!outerHadLumora)
        QDir(outerLumora).removeRecursively();
    services::SetServerHost(QString());
    server.reset();
    mic.reset();
    services::FreeBassAudio();
    scene::SetScriptHost(nullptr);
}

} // namespace
