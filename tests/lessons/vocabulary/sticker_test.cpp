// The paper note of the sticker board: its text form, the choice of paper style, the pin,
// flicks and rocking, driven by synthetic pointer events and animations stepped by hand.

#include "lessons/vocabulary/sticker.h"

#include "sticker_fixtures.h"

#include "base/canvas/dib_canvas.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace lumora;
using namespace lumora::lessons;

namespace {

// Time handed to each Advance call. No real timer drives these animations, so the loops below stop
// after a bounded number of steps instead of waiting.
constexpr double kStep = 1.0 / 60;

// Stickers get the form as owner and parent, and no test deletes them. Tests compare VocWord() by
// address. That stays valid when more words are added, because the list holds unique_ptrs: the
// vector may reallocate, but the words themselves do not move.
struct StickerForm {
    ui::TForm form;
    std::unique_ptr<base::TDEXImage> papers = test::MakePapers();
    test::TWordList words;
    TLessonRandom random{11};
    test::TManualGestures gestures;

    StickerForm()
    {
        form.SetClientSize(600, 400);
        form.SetFill(QColor(120, 90, 60));
        words.Add(QStringLiteral("apple"), QStringLiteral("quả táo"));
    }
    // The seeded generator goes in before SetParams, because that call draws the paper style. The
    // note always starts with word 0, "apple"; tests that need another word call SetParams or
    // ParamsFromString afterwards.
    TSticker* Make(QPointF at = QPointF(200, 150))
    {
        auto* s = new TSticker(&form);
        s->Random = &random;
        s->SetGestureRecognizer(&gestures.recognizer);
        s->SetParent(&form);
        s->SetParams(words.words[0].get(), papers.get());
        s->SetPosition(at);
        return s;
    }
    // Press at a local point of the sticker, move by delta over `ms`, release.
    void Drag(TSticker* s, QPointF local, QPointF delta, std::uint32_t ms)
    {
        // The press point is converted to form coordinates once, before any event. The note
        // follows the pointer during the drag, so converting the same local point later would give
        // a different place.
        const QPointF from = s->LocalToAbsolute(local);
        form.HandleMouseMove(0, from);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, from);
        for (int i = 1; i <= 4; ++i) {
            // Each of the four moves takes a quarter of the time: 120 ms gives 30 per move and 800
            // gives 200. The speed of the gesture therefore comes from the manual clock alone.
            gestures.now += ms / 4;
            form.HandleMouseMove(ui::ssLeft, from + delta * (i / 4.0));
        }
        form.HandleMouseUp(ui::TMouseButton::Left, 0, from + delta);
        // The clock jumps ahead after the release so that the next press is far apart in time from
        // this gesture.
        gestures.now += 2000;
    }
};

} // namespace

TEST(Sticker, TextForm)
{
    StickerForm f;
    f.words.Add(QStringLiteral("back\\slash"), QStringLiteral("a\\b\\c"));
    f.words.Add(QStringLiteral("two lines"), QStringLiteral("dòng một\r\ndòng hai\nba"));
    TSticker* s = f.Make();
    s->SetPosition(12.6f, 40.2f);
    EXPECT_EQ(s->ToString(), QStringLiteral("13\\40\\apple\\quả táo"));

    struct Case {
        int word;
        QString line;
    } cases[] = {
        {0, QStringLiteral("13\\40\\apple\\quả táo")},
        {2, QStringLiteral("13\\40\\two lines\\dòng một dòng hai ba")},
    };
    // Round trip through the text. 12.6 and 40.2 are written as 13 and 40, so the restored note
    // sits on whole numbers. In word 2 both "\r\n" and "\n" become one blank, and the word is
    // still found although its own meaning keeps the line breaks.
    for (const Case& c : cases) {
        TSticker* t = f.Make(QPointF(0, 0));
        t->SetParams(f.words.words[std::size_t(c.word)].get(), f.papers.get());
        t->SetPosition(12.6f, 40.2f);
        const QString line = t->ToString();
        EXPECT_EQ(line, c.line);
        TSticker* back = f.Make(QPointF(0, 0));
        back->ParamsFromString(f.words.Pointers(), line, f.papers.get());
        EXPECT_EQ(back->VocWord(), f.words.words[std::size_t(c.word)].get()) << c.line.toStdString();
        EXPECT_EQ(back->Position(), QPointF(13, 40));
    }

    // A meaning holding "\": everything after the third "\" is the meaning.
    {
        TSticker* t = f.Make(QPointF(0, 0));
        // Splitting at the first three backslashes gives the word "back" and the meaning
        // "slash\a\b\c", which no list entry has. The note held "apple" since Make, so the null
        // word also shows that an unmatched line clears the earlier word.
        t->ParamsFromString(f.words.Pointers(), QStringLiteral("5\\6\\back\\slash\\a\\b\\c"), f.papers.get());
        EXPECT_EQ(t->VocWord(), nullptr); // the word itself cannot hold "\"
        t->ParamsFromString({f.words.words[0].get(), f.words.words[1].get()}, QStringLiteral("5\\6\\apple\\quả táo"),
                            f.papers.get());
        EXPECT_EQ(t->VocWord(), f.words.words[0].get());
    }
    f.words.Add(QStringLiteral("slash"), QStringLiteral("a\\b\\c"));
    {
        // Here the backslashes are only in the meaning, so the line splits into x, y, "slash" and
        // "a\b\c", and the same word comes back.
        TSticker* t = f.Make(QPointF(0, 0));
        t->SetParams(f.words.words[3].get(), f.papers.get());
        const QString line = t->ToString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("\\slash\\a\\b\\c")));
        TSticker* back = f.Make(QPointF(0, 0));
        back->ParamsFromString(f.words.Pointers(), line, f.papers.get());
        EXPECT_EQ(back->VocWord(), f.words.words[3].get());
    }

    struct Read {
        QString line;
        bool found;
        QPointF at;
    } reads[] = {
        {QStringLiteral("1\\2\\APPLE\\QUả TáO"), true, QPointF(1, 2)}, // A-Z case only
        {QStringLiteral("1\\2\\apple\\quẢ táo"), false, QPointF(1, 2)}, // an accented capital differs
        {QStringLiteral("x\\2.5\\apple\\quả táo"), true, QPointF(0, 0)}, // not integers: 0
        {QStringLiteral("-7\\ 8\\apple\\quả táo"), true, QPointF(-7, 8)},
    };
    // The position is taken from the line even when no word matches, as the accented capital row
    // shows. A coordinate that is not an integer becomes 0, while a leading blank or a minus sign
    // is accepted.
    for (const Read& r : reads) {
        TSticker* t = f.Make(QPointF(50, 50));
        t->ParamsFromString(f.words.Pointers(), r.line, f.papers.get());
        EXPECT_EQ(t->VocWord() != nullptr, r.found) << r.line.toStdString();
        EXPECT_EQ(t->Position(), r.at) << r.line.toStdString();
    }

    // Three fields or fewer change nothing.
    for (const QString& line : {QStringLiteral("1\\2\\apple"), QStringLiteral("1\\2"), QString()}) {
        // Make leaves "apple" at (50, 60), so a line with too few fields must keep both the word
        // and the place.
        TSticker* t = f.Make(QPointF(50, 60));
        t->ParamsFromString(f.words.Pointers(), line, f.papers.get());
        EXPECT_EQ(t->VocWord(), f.words.words[0].get());
        EXPECT_EQ(t->Position(), QPointF(50, 60));
    }
}

TEST(Sticker, PaperStyleByWordWidth)
{
    struct Case {
        float width;
        std::set<int> styles;
    } cases[] = {
        {100, {2, 3}}, {101, {2}}, {130, {2}}, {131, {1}}, {400, {1}},
    };
    // Widths up to 100 may take style 2 or 3, 101 to 130 only style 2, and anything wider style 1.
    // Comparing whole sets over forty fixed seeds checks both that each allowed style turns up and
    // that no other does.
    for (const Case& c : cases) {
        std::set<int> seen;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            TLessonRandom random(seed);
            seen.insert(TSticker::ChoosePaperStyle(c.width, random));
        }
        EXPECT_EQ(seen, c.styles) << c.width;
    }

    // The rendering: half the paper's size, the style's pin, the rotation about the pin,
    // a tilt below 10 degrees.
    StickerForm f;
    // Pins in note units, indexed by style minus 1. They are half the pixel positions painted by
    // MakePapers: (174, 62) becomes (87, 31).
    const QPointF pins[] = {QPointF(87, 31), QPointF(75, 11), QPointF(68, 10)};
    std::set<int> styles;
    for (int i = 0; i < 12; ++i) {
        TSticker* s = f.Make(QPointF(20 + 45 * (i % 6), 20 + 150 * (i / 6)));
        styles.insert(s->PaperStyle());
        EXPECT_EQ(s->Width(), 100);
        EXPECT_EQ(s->Height(), 80);
        EXPECT_EQ(s->ClosePos(), pins[s->PaperStyle() - 1]);
        // RotationCenter is a fraction of the note's size, so it is scaled by 100 x 80 first. For
        // style 2 the pin (75, 11) corresponds to 0.75 and 0.1375.
        EXPECT_NEAR(s->RotationCenter().x() * 100, s->ClosePos().x(), 1e-4);
        EXPECT_NEAR(s->RotationCenter().y() * 80, s->ClosePos().y(), 1e-4);
        EXPECT_LT(std::fabs(s->RotationAngle()), 10);
        ASSERT_NE(s->Surface(), nullptr);
        EXPECT_EQ(s->Surface()->CanvasWidth(), 200);
    }
    EXPECT_EQ(styles, (std::set<int>{2, 3})); // "apple" is narrow
    f.words.Add(QStringLiteral("internationalisation"), QStringLiteral("quốc tế hoá"));
    TSticker* wide = f.Make(QPointF(420, 200));
    // Setting new parameters on a note that already has paper chooses the style again: it was made
    // for "apple" and must now move to style 1.
    wide->SetParams(f.words.words[1].get(), f.papers.get());
    EXPECT_EQ(wide->PaperStyle(), 1);
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("sticker_styles"));
}

TEST(Sticker, PinRemovesClickElsewhereRocks)
{
    // Offsets from the pin that stay on the note ("apple" takes style 2 or 3, pinned near
    // the top edge).
    const QPoint offsets[] = {{-21, 0}, {-20, 0}, {-19, 0}, {19, 0}, {20, 0}, {21, 0},
                              {0, 19},  {0, 20},  {0, 21},  {20, 20}, {21, 20}, {20, 21}};
    for (QPoint d : offsets) {
        const int dx = d.x(), dy = d.y();
        {
            StickerForm f;
            TSticker* s = f.Make();
            int removed = 0, taps = 0;
            s->OnRemove = [&](ui::TObject* sender) {
                EXPECT_EQ(sender, s);
                ++removed;
            };
            s->OnStickTap = [&](ui::TObject*) { ++taps; };
            const QPointF at = s->ClosePos() + QPointF(dx, dy);
            f.Drag(s, at, QPointF(0, 0), 40);
            // The pin's area is a square with its edges included, not a circle: (20, 20) still
            // removes the note, (21, 20) rocks it. The offsets are local, so the note's tilt does
            // not distort them.
            const bool onPin = std::abs(dx) <= 20 && std::abs(dy) <= 20;
            EXPECT_EQ(removed, onPin ? 1 : 0) << dx << "," << dy;
            EXPECT_EQ(s->Rocker()->Running(), !onPin) << dx << "," << dy;
            // OnStickTap fires for a tap on the pin as well as for one elsewhere.
            EXPECT_EQ(taps, 1);
        }
    }
}

TEST(Sticker, FlickMovesWithoutRocking)
{
    struct Case {
        std::uint32_t ms;
        bool rocks;
    } cases[] = {{120, false}, {800, true}};
    // Both drags cover 150 units. In 120 ms that is 1.25 units per ms and counts as a flick, which
    // leaves the angle alone; in 800 ms it is about 0.19, and the note rocks on release.
    for (const Case& c : cases) {
        StickerForm f;
        TSticker* s = f.Make(QPointF(100, 100));
        const float angle = s->RotationAngle();
        int removed = 0;
        s->OnRemove = [&](ui::TObject*) { ++removed; };
        // Press away from the pin, far enough to be a flick when fast.
        f.Drag(s, QPointF(20, 60), QPointF(150, 0), c.ms);
        EXPECT_NEAR(s->Position().x(), 250, 1e-3) << c.ms;
        // LastMouseDown holds the note's position at the moment of the press, not the pointer's.
        EXPECT_EQ(s->LastMouseDown(), QPointF(100, 100));
        EXPECT_EQ(s->Rocker()->Running(), c.rocks) << c.ms;
        EXPECT_EQ(removed, 0);
        if (!c.rocks) {
            EXPECT_EQ(s->RotationAngle(), angle);
        }
    }
}

TEST(Sticker, RockingDecaysAndStops)
{
    StickerForm f;
    TSticker* s = f.Make();
    s->SetRotationAngle(3);
    s->Rocking(5);
    float low = 3, high = 3;
    int steps = 0;
    while (s->Rocker()->Running() && steps < 1000) {
        s->Rocker()->Advance(kStep);
        low = std::min(low, s->RotationAngle());
        high = std::max(high, s->RotationAngle());
        ++steps;
    }
    // 10 degrees of swing, 0.1 less each step, stops under 0.5.
    EXPECT_FALSE(s->Rocker()->Running());
    // The swing goes from 10 to 0.5 in steps of 0.1, about 95 steps. The bounds leave a little
    // room on either side.
    EXPECT_GE(steps, 90);
    EXPECT_LE(steps, 100);
    EXPECT_NEAR(s->RotationAngle(), 3, 0.5);
    EXPECT_GT(high, 6.5);
    EXPECT_LT(low, -0.5);

    // A click while rocking starts again from the resting angle, not from the swing.
    s->Rocking(5);
    for (int i = 0; i < 5; ++i)
        s->Rocker()->Advance(kStep);
    s->Rocking(5);
    // The middle between the two ends of a swing is the resting angle. Had the second call started
    // from the swung angle, this middle would drift away from 3.
    EXPECT_NEAR((s->Rocker()->StartValue() + s->Rocker()->StopValue()) / 2, 3, 0.3);
}

TEST(Sticker, AnimateScaleSpeaksThenRocks)
{
    StickerForm f;
    TSticker* other = f.Make(QPointF(10, 10));
    TSticker* s = f.Make(QPointF(50, 50));
    // The other note goes to the front first; otherwise the later check that AnimateScale raises
    // this one would pass without it doing anything.
    other->BringToFront();
    int spoke = 0;
    s->OnSpeak = [&](ui::TObject* sender) {
        EXPECT_EQ(sender, s);
        // The sound is due only once the note is back at its normal size, not at the peak of 1.5.
        EXPECT_NEAR(s->RatioScale(), 1, 1e-4);
        ++spoke;
    };
    s->AnimateScale();
    EXPECT_EQ(f.form.Controls().back(), s);
    float biggest = 1;
    for (int i = 0; i < 30 && spoke == 0; ++i) {
        s->Rocker()->Advance(kStep);
        biggest = std::max(biggest, s->RatioScale());
    }
    EXPECT_EQ(spoke, 1);
    EXPECT_NEAR(biggest, 1.5, 0.05);
    EXPECT_TRUE(s->Rocker()->Running()); // rocking by 10 now
    // Rocking by 10 swings 10 degrees to each side, so the first pass spans 20. At 0.1 less per
    // step it ends after about 195 steps, well inside the 400 below.
    EXPECT_NEAR(s->Rocker()->StartValue() - s->Rocker()->StopValue(), 20, 0.2);
    for (int i = 0; i < 400; ++i)
        s->Rocker()->Advance(kStep);
    EXPECT_FALSE(s->Rocker()->Running());
    EXPECT_EQ(spoke, 1);
}
