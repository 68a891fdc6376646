// The sticker board on a form: sticking one word with its flight or all words, arranging,
// the 40-sticker limit, flights cut short by freeing their sticker, idle reading, the board
// text, resizing. Timers and animations are stepped by hand; the seed is fixed.

#include "lessons/vocabulary/sticker_board.h"

#include "sticker_fixtures.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "lessons/vocabulary/sticker.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace lumora;
using namespace lumora::lessons;

namespace {

constexpr double kStep = 1.0 / 60;

struct BoardForm {
    services::FakeShell shell;
    ui::TForm form;
    std::unique_ptr<base::TDEXImage> papers = test::MakePapers();
    std::unique_ptr<base::TDEXImage> boardPicture = test::MakeFramesImage(192, 192, {QColor(196, 150, 95)});
    std::unique_ptr<base::TDEXImage> title = test::MakeFramesImage(320, 48, {QColor(250, 250, 250)});
    test::TWordList words;
    TLessonRandom random{5};
    test::TManualGestures gestures;
    TLMStickerBoard* board = nullptr;
    bool inputMode = true, autoRead = true;

    explicit BoardForm(int wordCount, QSizeF size = QSizeF(600, 600))
    {
        services::SetLumMainFrm(&shell);
        form.SetClientSize(float(size.width()) + 200, float(size.height()));
        form.SetFill(QColor(230, 230, 230));
        words.AddNumbered(wordCount);
        board = new TLMStickerBoard(&form, &form);
        board->StickerBoard->SetBounds(200, 0, float(size.width()), float(size.height()));
        board->Random = &random;
        board->SetGestureRecognizer(&gestures.recognizer);
        board->SetImages(boardPicture.get(), title.get(), papers.get());
        board->WordCount = [this] { return int(words.words.size()); };
        board->WordAt = [this](int i) { return words.words[std::size_t(i)].get(); };
        // The list sits left of the board; row i is 30 high.
        board->RowCentreAbsolute = [](int i) { return QPointF(100, 15 + 30 * i); };
        board->InputMode = [this] { return inputMode; };
        board->AutoRead = [this] { return autoRead; };
    }
    ~BoardForm() { services::SetLumMainFrm(nullptr); }

    void Fly()
    {
        for (int i = 0; i < 30 && board->showStickerAni->Running(); ++i)
            board->showStickerAni->Advance(kStep);
    }
    void StickAndLand(int index)
    {
        board->StickSelectedWord(index);
        Fly();
    }
    // Press and release on a point of a sticker (a tap).
    void Tap(TSticker* s, QPointF local)
    {
        const QPointF at = s->LocalToAbsolute(local);
        form.HandleMouseMove(0, at);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
        gestures.now += 50;
        form.HandleMouseUp(ui::TMouseButton::Left, 0, at);
        gestures.now += 2000;
    }
    TSticker* StickerOf(int index) const
    {
        for (TSticker* s : board->Stickers())
            if (s->IsThisWord(words.words[std::size_t(index)].get()))
                return s;
        return nullptr;
    }
};

} // namespace

TEST(StickerBoard, StickOneWordFliesFromItsRow)
{
    BoardForm f(5);
    f.board->StickSelectedWord(2);
    ASSERT_EQ(f.board->StickerCount(), 1);
    TSticker* s = f.board->Stickers()[0];
    EXPECT_EQ(f.board->FlyingSticker(), s);
    // The flight starts at the row's centre, small.
    const QPointF rowInArea = f.board->layoutStickers->AbsoluteToLocal(QPointF(100, 75));
    EXPECT_NEAR(s->Position().x(), rowInArea.x(), 1e-3);
    EXPECT_NEAR(s->Position().y(), rowInArea.y(), 1e-3);
    EXPECT_NEAR(s->RatioScale(), 0.2, 1e-4);
    // While it flies, another word waits; the same word only comes to the front.
    f.board->StickSelectedWord(3);
    EXPECT_EQ(f.board->StickerCount(), 1);
    f.Fly();
    EXPECT_EQ(f.board->FlyingSticker(), nullptr);
    EXPECT_EQ(s->Position(), f.board->StickerEndPos());
    EXPECT_NEAR(s->RatioScale(), 1, 1e-4);
    EXPECT_LE(s->Position().x() + s->Width(), f.board->layoutStickers->Width());
    EXPECT_LE(s->Position().y() + s->Height(), f.board->layoutStickers->Height());
    EXPECT_TRUE(f.board->cmdTidy->Visible());
    EXPECT_TRUE(f.board->cmdArrange->Visible());

    f.StickAndLand(3);
    f.board->StickSelectedWord(2);
    EXPECT_EQ(f.board->StickerCount(), 2);
    EXPECT_FALSE(f.board->showStickerAni->Running());
    EXPECT_EQ(f.board->layoutStickers->Controls().back(), s);
}

TEST(StickerBoard, FortyStickersAtMost)
{
    struct Case {
        int words;
        int before; // words 0..before-1 stuck first, one by one
        bool message;
    } cases[] = {{55, 2, true}, {40, 0, false}, {12, 3, false}};
    for (const Case& c : cases) {
        BoardForm f(c.words);
        for (int i = 0; i < c.before; ++i)
            f.StickAndLand(i);
        f.board->StickAllWords();
        const int expected = std::min(c.words, TLMStickerBoard::kMaxStickers);
        ASSERT_EQ(f.board->StickerCount(), expected) << c.words;
        for (int i = 0; i < expected; ++i)
            EXPECT_NE(f.StickerOf(i), nullptr) << i;
        EXPECT_EQ(f.shell.shown.size(), c.message ? 1u : 0u) << c.words;
        if (c.message) {
            EXPECT_EQ(f.shell.shown.back(), kOnlyFirstStickers);
        }
    }

    // A full board refuses the stick button with its warning; a swipe sticks nothing.
    BoardForm f(45);
    f.board->StickAllWords();
    f.shell.shown.clear();
    f.board->StickSelectedWord(42);
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], kTooManyStickers);
    f.board->StickWordOnBoard(43, true);
    EXPECT_EQ(f.board->StickerCount(), 40);
    EXPECT_FALSE(f.board->showStickerAni->Running());
}

TEST(StickerBoard, ArrangeInRowsThenClampedRandomPlaces)
{
    // Stickers of width 100 in rows 135 apart from the area's top in the board (24); the
    // first row starts at the area's left, later rows 4 further right, so an area 302 wide
    // holds 3 in the first row and 2 in the others, one 304 wide 3 in every row.
    struct Case {
        float width;
        std::vector<QPointF> rows;
    } cases[] = {
        {302, {{0, 24}, {100, 24}, {200, 24}, {4, 159}, {104, 159}, {4, 294}, {104, 294}, {4, 429}, {104, 429}}},
        {304, {{0, 24}, {100, 24}, {200, 24}, {4, 159}, {104, 159}, {204, 159}, {4, 294}, {104, 294}, {204, 294},
               {4, 429}, {104, 429}, {204, 429}}},
    };
    for (const Case& c : cases) {
        BoardForm f(40, QSizeF(c.width, 600));
        f.board->StickAllWords();
        const auto& all = f.board->Stickers();
        ASSERT_EQ(all.size(), 40u);
        ASSERT_EQ(f.board->layoutStickers->Position().y(), 24);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(all[i]->Position(), c.rows[i]) << c.width << " " << i;
        if (c.width == 304) {
            test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("sticker_board_arranged"));
        }
    }
    BoardForm f(40, QSizeF(302, 600));
    f.board->StickAllWords();
    const auto& all = f.board->Stickers();
    const double aw = f.board->layoutStickers->Width(), ah = f.board->layoutStickers->Height();
    // The rest no longer fit in height: random places inside the margins.
    for (std::size_t i = 9; i < all.size(); ++i) {
        const QPointF p = all[i]->Position();
        EXPECT_GE(p.x(), 4) << i;
        EXPECT_LE(p.x(), aw - 5 - 100) << i;
        EXPECT_GE(p.y(), 44) << i;
        EXPECT_LE(p.y(), ah - 80) << i;
    }

    // An area narrower than a sticker: no random range below 1, every place clamped.
    BoardForm narrow(6, QSizeF(90, 600));
    narrow.board->StickAllWords();
    EXPECT_FALSE(narrow.board->StickerBoard->Visible());
    // Each sticker starts a new row (4 from the left) until the rows run out of height.
    const auto& few = narrow.board->Stickers();
    for (std::size_t i = 0; i < few.size(); ++i)
        EXPECT_EQ(few[i]->Position().x(), i < 3 ? 4 : 90 - 5 - 100) << i;
}

TEST(StickerBoard, FreeingTheFlyingStickerEndsTheFlight)
{
    struct Case {
        const char* name;
        std::function<void(BoardForm&, TSticker*)> cut;
    } cases[] = {
        {"tidy", [](BoardForm& f, TSticker*) { f.board->cmdTidy->Click(); }},
        {"another day", [](BoardForm& f, TSticker*) { f.board->RemoveAllStickers(); }},
        {"word deleted", [](BoardForm& f, TSticker*) { f.board->RemoveStickerOfWord(1); }},
        {"its pin", [](BoardForm& f, TSticker* s) { f.Tap(s, s->ClosePos()); }},
    };
    for (const Case& c : cases) {
        BoardForm f(4);
        f.StickAndLand(0);
        f.board->StickSelectedWord(1);
        TSticker* flying = f.board->FlyingSticker();
        ASSERT_NE(flying, nullptr);
        f.board->showStickerAni->Advance(0.05);
        c.cut(f, flying);
        EXPECT_EQ(f.board->FlyingSticker(), nullptr) << c.name;
        EXPECT_FALSE(f.board->showStickerAni->Running()) << c.name;
        EXPECT_EQ(f.StickerOf(1), nullptr) << c.name;
        // Further steps (and a new flight) touch no freed sticker.
        f.board->showStickerAni->Advance(0.05);
        f.StickAndLand(2);
        EXPECT_NE(f.StickerOf(2), nullptr) << c.name;
    }
}

TEST(StickerBoard, IdleReadingNeverTheSameStickerTwiceInARow)
{
    BoardForm f(6);
    for (int i = 0; i < 3; ++i)
        f.StickAndLand(i);
    EXPECT_FALSE(f.board->timeIdle->Enabled());
    f.StickAndLand(3);
    EXPECT_TRUE(f.board->timeIdle->Enabled());
    struct Switch {
        bool input, autoRead, on;
    } switches[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Switch& s : switches) {
        f.inputMode = s.input;
        f.autoRead = s.autoRead;
        f.board->UpdateIdleTimer();
        EXPECT_EQ(f.board->timeIdle->Enabled(), s.on);
    }

    // Ten ticks read nothing, the eleventh reads one sticker; a tap counts as activity.
    for (int i = 0; i < 10; ++i)
        f.board->IdleTick();
    EXPECT_EQ(f.board->LastReadSticker(), nullptr);
    f.Tap(f.board->Stickers()[3], QPointF(10, 70));
    EXPECT_EQ(f.board->IdleCount(), 0);

    TSticker* previous = f.board->LastReadSticker();
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < 11; ++i)
            f.board->IdleTick();
        TSticker* read = f.board->LastReadSticker();
        ASSERT_NE(read, nullptr);
        EXPECT_NE(read, previous) << round;
        EXPECT_FALSE(f.board->timeIdle->Enabled());
        // It grows, speaks (no sound here: the timer comes back at once) and rocks.
        for (int i = 0; i < 40 && !f.board->timeIdle->Enabled(); ++i)
            read->Rocker()->Advance(kStep);
        EXPECT_TRUE(f.board->timeIdle->Enabled()) << round;
        // Another sticker comes to the front: the child order changes, the last read stays.
        f.board->FindStickerOfWord((round * 7) % 4);
        previous = read;
    }
}

TEST(StickerBoard, AloneTheStickerIsReadAgainAndCanGoWhileReading)
{
    BoardForm f(2);
    f.StickAndLand(0);
    TSticker* only = f.board->Stickers()[0];
    for (int i = 0; i < 2; ++i) {
        f.board->AutoReadSticker();
        EXPECT_EQ(f.board->LastReadSticker(), only);
        EXPECT_TRUE(only->Rocker()->Running());
    }
    // Taken off in the middle of its reading: nothing of it is called back.
    only->Rocker()->Advance(0.1);
    f.board->RemoveAllStickers();
    EXPECT_EQ(f.board->LastReadSticker(), nullptr);
    for (int i = 0; i < 11; ++i)
        f.board->IdleTick();
    EXPECT_EQ(f.board->StickerCount(), 0);
}

TEST(StickerBoard, RendersADozenStickers)
{
    BoardForm f(12, QSizeF(660, 520));
    for (int i = 0; i < 12; ++i)
        f.StickAndLand(i);
    f.board->cmdArrange->Click();
    EXPECT_TRUE(f.board->HelpRemove->Visible());
    EXPECT_TRUE(f.board->cmdArrange->Visible());
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("sticker_board"));
}

TEST(StickerBoard, BoardTextRestoresTheWordsStillThere)
{
    BoardForm f(5);
    f.words.Add(QStringLiteral("word1"), QStringLiteral("nghĩa 1")); // the same word filed twice
    for (int i : {0, 2, 5})
        f.StickAndLand(i);
    f.board->Stickers()[1]->SetPosition(30.5f, 41.5f);
    const QString text = f.board->BoardText();
    EXPECT_EQ(text.count(QLatin1String("\r\n")), 2);
    EXPECT_FALSE(text.endsWith(QLatin1String("\r\n")));
    EXPECT_TRUE(text.split(QLatin1String("\r\n"))[1].startsWith(QLatin1String("30\\42\\word3\\")));

    // The next visit: word 3 was deleted meanwhile.
    BoardForm g(5);
    g.words.Add(QStringLiteral("word1"), QStringLiteral("nghĩa 1"));
    g.words.words.erase(g.words.words.begin() + 2);
    g.board->RestoreStickers(text);
    ASSERT_EQ(g.board->StickerCount(), 2);
    EXPECT_TRUE(g.board->Stickers()[0]->IsThisWord(g.words.words[0].get()));
    EXPECT_TRUE(g.board->Stickers()[1]->IsThisWord(g.words.words[4].get()));
    EXPECT_EQ(g.board->Stickers()[1]->Position(), f.board->Stickers()[2]->Position());

    // 41 lines give 40 stickers.
    BoardForm h(41);
    QStringList lines;
    for (int i = 1; i <= 41; ++i)
        lines << QStringLiteral("%1\\%2\\word%3\\nghĩa %3").arg(i).arg(i * 2).arg(i);
    h.board->RestoreStickers(lines.join(QLatin1String("\r\n")));
    EXPECT_EQ(h.board->StickerCount(), 40);
    EXPECT_EQ(h.board->Stickers()[39]->Position(), QPointF(40, 80));
    EXPECT_TRUE(h.board->timeIdle->Enabled());
}

TEST(StickerBoard, NarrowAreaHidesTheBoardWideningBringsStickersBack)
{
    BoardForm f(4);
    for (int i = 0; i < 4; ++i)
        f.StickAndLand(i);
    EXPECT_TRUE(f.board->HelpRemove->Visible());
    f.board->StickerBoard->SetWidth(150);
    EXPECT_FALSE(f.board->StickerBoard->Visible());
    f.board->Stickers()[0]->SetPosition(-30, 10);
    f.board->Stickers()[1]->SetPosition(500, 700);
    f.board->StickerBoard->SetWidth(320);
    EXPECT_TRUE(f.board->StickerBoard->Visible());
    for (TSticker* s : f.board->Stickers()) {
        EXPECT_GE(s->Position().x(), 0);
        EXPECT_GE(s->Position().y(), 0);
        EXPECT_LE(s->Position().x() + s->Width(), 320);
        EXPECT_LE(s->Position().y() + s->Height(), f.board->layoutStickers->Height());
    }
    // No room for the help text beside the buttons.
    EXPECT_FALSE(f.board->HelpRemove->Visible());
    f.board->RemoveAllStickers();
    EXPECT_FALSE(f.board->cmdTidy->Visible());
    EXPECT_FALSE(f.board->timeIdle->Enabled());
}

TEST(StickerBoard, FreedInEitherOrderWhileAStickerFlies)
{
    for (bool parentFirst : {true, false}) {
        test::TWordList words;
        words.AddNumbered(3);
        auto papers = test::MakePapers();
        auto* page = new ui::TControl();
        page->SetSize(700, 500);
        auto* board = new TLMStickerBoard(nullptr, page);
        board->StickerBoard->SetBounds(0, 0, 700, 500);
        board->SetImages(nullptr, nullptr, papers.get());
        board->WordCount = [&] { return 3; };
        board->WordAt = [&](int i) { return words.words[std::size_t(i)].get(); };
        board->StickWordOnBoard(0, false);
        board->StickWordOnBoard(1, true);
        board->showStickerAni->Advance(0.05);
        ui::TFloatAnimation* flight = board->showStickerAni;
        if (parentFirst) {
            delete page; // takes the panel and the stickers along
            EXPECT_EQ(board->StickerCount(), 0);
            EXPECT_EQ(board->StickerBoard, nullptr);
            flight->Advance(0.05); // no sticker to move any more
            board->RemoveAllStickers();
            board->StickWordOnBoard(2, true);
            delete board;
        } else {
            delete board;
            EXPECT_EQ(page->ChildrenCount(), 0);
            delete page;
        }
    }
}
