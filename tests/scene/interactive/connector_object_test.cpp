#include "scene/interactive/connector_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "base/core/string_list.h"
#include "base/imagelist/dex_image.h"
#include "scene/core/property_names.h"
#include "scene/objects/scroll_bar_object.h"
#include "support/byte_mutator.h"
#include "support/interactive_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// Sentence halves: "She brushes her teeth" belongs to right item 2, "We go to school" to 3,
// "They play football" to 1.
const QString kHalves = QStringLiteral("She brushes her teeth\r\nWe go to school\r\nThey play football\r\n"
                                       "\\2,3,1\r\n"
                                       "in the park on Sundays.\r\nafter every meal.\r\nby bus every morning.\r\n");
// Words and what they mean: more rows than a short object shows, so it scrolls.
const QString kWords = QStringLiteral("apple\r\nteacher\r\nlibrary\r\nbreakfast\r\numbrella\r\n"
                                      "\\3,1,5,2,4\r\n"
                                      "a person who helps students learn\r\nthe first meal of the day\r\n"
                                      "a round fruit, red or green\r\nyou open it when it rains\r\n"
                                      "a place where you borrow books\r\n");

// An object record laid out byte by byte: image id -1, kind 53, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    QByteArray out("\xFF\xFF" "\x35" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class ConnectorTest : public test::InteractiveStage {
protected:
    TDGObjConnector* Connector(float x, float y, int w, int h, const QString& data, float angle = 0,
                               float skew = 0)
    {
        auto object = std::make_unique<TDGObjConnector>();
        object->FName = QStringLiteral("Match");
        object->Fx = x;
        object->Fy = y;
        object->SetSize(w, h);
        object->SizeChanged();
        object->SetAngle(angle);
        if (skew != 0) {
            object->SetSkew(true);
            object->SetSkewDistance(skew);
        }
        TDGObjConnector* raw = Add(std::move(object));
        if (!data.isEmpty())
            raw->SetDataText(data);
        return raw;
    }
    // The scene point over a point of the object (object coordinates), through its turn and
    // skew as drawn; the object maps it back to the same point.
    static QPointF ScenePoint(const TDGObjConnector& c, QPointF local)
    {
        const QPointF scene =
            QPointF(c.Fx, c.Fy) + c.LocalPoint(c.Fx + float(local.x()), c.Fy + float(local.y()));
        const QPointF back = c.AbsolutePoint(float(scene.x()), float(scene.y()));
        EXPECT_NEAR(back.x(), local.x(), 0.01);
        EXPECT_NEAR(back.y(), local.y(), 0.01);
        return scene;
    }
    static QPointF LeftButton(const TDGObjConnector& c, int i)
    {
        return c.Matcher().Left(i).ButtonRgn.center() - c.Origin();
    }
    static QPointF RightButton(const TDGObjConnector& c, int i)
    {
        return c.Matcher().Right(i).ButtonRgn.center() - c.Origin();
    }
    // A drag through the scene's input from a left connector to a point of the object.
    void Drag(TDGObjConnector& c, int left, QPointF to)
    {
        const QPointF a = ScenePoint(c, LeftButton(c, left));
        const QPointF b = ScenePoint(c, to);
        scene().MouseDown(float(a.x()), float(a.y()));
        scene().MouseMove(float((a.x() + b.x()) / 2), float((a.y() + b.y()) / 2));
        scene().MouseMove(float(b.x()), float(b.y()));
        scene().MouseUp({}, float(b.x()), float(b.y()));
    }
    static std::vector<int> Joined(const TDGObjConnector& c)
    {
        std::vector<int> joined;
        for (int i = 0; i < c.Matcher().LeftCount(); ++i)
            joined.push_back(c.Matcher().Left(i).CurrentConnect);
        return joined;
    }
};

// Answers given by dragging lines through the scene's input, then checked: the mark of each.
TEST_F(ConnectorTest, DraggedLinesAreCheckedIntoMarks)
{
    struct Line {
        int left;
        int right; // -1: released outside the object
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::vector<int> joined;
        float mark;
    };
    const Case cases[] = {
        {"every half joined to its end", {{0, 1}, {1, 2}, {2, 0}}, {1, 2, 0}, 1.0f},
        {"two ends swapped", {{0, 2}, {1, 1}, {2, 0}}, {2, 1, 0}, 1.0f / 3},
        {"one joined, two left open", {{2, 0}}, {-1, -1, 0}, 1.0f / 3},
        {"a line joined again keeps the last end", {{0, 2}, {0, 1}}, {1, -1, -1}, 1.0f / 3},
        {"a line dragged out of the object joins nothing", {{0, 1}, {1, -1}}, {1, -1, -1}, 1.0f / 3},
    };
    for (const Case& k : cases) {
        TDGObjConnector* c = Connector(40, 30, 400, 200, kHalves, 10, 8);
        Play();
        Frames(2);
        for (const Line& line : k.lines) {
            Drag(*c, line.left, line.right >= 0 ? RightButton(*c, line.right) : QPointF(200, 260));
            EXPECT_FALSE(c->Matcher().Dragging()) << k.what;
            EXPECT_FALSE(c->Pressed()) << k.what;
        }
        Frames(2);
        EXPECT_EQ(Joined(*c), k.joined) << k.what;
        c->SetValue(pcStatus, 0, QStringLiteral(" done "), nullptr);
        double mark = -1;
        QString text;
        TDGObjBase* object = nullptr;
        c->GetValue(pcResultMark, mark, text, object);
        EXPECT_NEAR(mark, k.mark, 1e-6) << k.what;
        EXPECT_EQ(c->GetExerciseStatus(), QStringLiteral("Done")) << k.what;
        scene().SetPlaying(false);
        scene().DeleteObject(c);
    }
}

// Every line joined runs "OnChanged"; a tapped left item takes the hint; the status commands
// answer and start again.
TEST_F(ConnectorTest, JoinsRunOnChangedAndTheStatusCommandsWork)
{
    TDGObjConnector* c = Connector(40, 30, 400, 200, kHalves, 10, 8);
    auto macro = Compiled(QStringLiteral("Log \"changed\""));
    ASSERT_TRUE(c->SetCustomMacro(1, macro));
    c->BindMacros();
    int told = 0;
    c->SetOnChanged([&](TDGObjBase&) { ++told; });
    Play();
    Drag(*c, 0, RightButton(*c, 1));
    Drag(*c, 1, QPointF(200, 260)); // out of the object: nothing changed
    EXPECT_EQ(Log(), QStringLiteral("changed"));
    EXPECT_EQ(told, 1);

    // A tap on the text of "They play football" picks it; the hint joins it to its end.
    const QPointF text = ScenePoint(*c, c->Matcher().Left(2).Region.center());
    TMouseGestureInfo tap;
    tap.JustTapped = true;
    scene().MouseDown(float(text.x()), float(text.y()));
    scene().MouseUp(tap, float(text.x()), float(text.y()));
    EXPECT_EQ(c->Matcher().CurrentIndex(), 2);
    c->SetValue(pcStatus, 0, QStringLiteral("Hint"), nullptr);
    EXPECT_EQ(Joined(*c), (std::vector<int>{1, -1, 0}));
    // Two right, one hint, of three.
    EXPECT_NEAR(c->Done(), 1.0f / 3, 1e-6);

    c->SetValue(pcStatus, 0, QStringLiteral("Redo"), nullptr);
    EXPECT_EQ(Joined(*c), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(c->GetExerciseStatus(), QStringLiteral("Doing"));
    c->SetValue(pcStatus, 0, QStringLiteral("Answer"), nullptr);
    EXPECT_EQ(Joined(*c), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(c->GetExerciseStatus(), QStringLiteral("Answered"));
    // An answered exercise takes no new line.
    stage.log.clear();
    Drag(*c, 2, RightButton(*c, 2));
    EXPECT_EQ(Joined(*c), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Log(), QString());
}

// The release always reaches the model; a move outside the object's rectangle does not, and
// while a line is dragged the content does not pan under it.
TEST_F(ConnectorTest, PointerOutsideTheObjectAndDuringALineDrag)
{
    TDGObjConnector* c = Connector(20, 20, 360, 100, kWords, 10, 8);
    Play();
    ASSERT_GT(c->MaxScrolling(), 0);

    const QPointF a = ScenePoint(*c, LeftButton(*c, 0));
    scene().MouseDown(float(a.x()), float(a.y()));
    ASSERT_TRUE(c->Matcher().Dragging());
    // Below the object: passed on, the model would scroll towards the rows below.
    const QPointF below = ScenePoint(*c, QPointF(180, 140));
    EXPECT_FALSE(c->MouseMove(float(below.x()), float(below.y())));
    EXPECT_EQ(c->Origin().y(), 0);
    // Upwards inside the object: the line follows, the content stays.
    const QPointF up = ScenePoint(*c, QPointF(LeftButton(*c, 0).x(), 2));
    EXPECT_TRUE(c->MouseMove(float(up.x()), float(up.y())));
    EXPECT_EQ(c->Origin().y(), 0);
    const QPointF outside = ScenePoint(*c, QPointF(-60, 50));
    scene().MouseUp({}, float(outside.x()), float(outside.y()));
    EXPECT_FALSE(c->Matcher().Dragging());
    EXPECT_FALSE(c->Pressed());
    EXPECT_EQ(Joined(*c), (std::vector<int>{-1, -1, -1, -1, -1}));

    // A quick line drag released as a fling leaves the content still; the same fling begun on
    // a left item's text pans the content on.
    TMouseGestureInfo fling;
    fling.SwipingY = true;
    fling.VelocityY = -2000;
    for (bool onConnector : {true, false}) {
        const QPointF from = onConnector ? a : ScenePoint(*c, QPointF(20, 60));
        const QPointF to = ScenePoint(*c, QPointF(onConnector ? LeftButton(*c, 0).x() : 20, 10));
        scene().MouseDown(float(from.x()), float(from.y()));
        scene().MouseMove(float(to.x()), float(to.y()));
        scene().MouseUp(fling, float(to.x()), float(to.y()));
        EXPECT_EQ(c->Swiping(), !onConnector) << onConnector;
        c->StopSwipe();
        c->SetOrigin(QPointF(0, 0));
    }

    // Over a left connector without a press the model answers that a line can start there.
    EXPECT_TRUE(c->MouseMove(float(a.x()), float(a.y())));
    const QPointF text = ScenePoint(*c, QPointF(20, 10));
    EXPECT_FALSE(c->MouseMove(float(text.x()), float(text.y())));
}

TEST_F(ConnectorTest, WheelAndScrollBarMoveTheRows)
{
    auto bar = std::make_unique<TDGObjScrollbar>();
    bar->FName = QStringLiteral("Bar");
    bar->SetSize(12, 100);
    TDGObjScrollbar* scroll = Add(std::move(bar));
    TDGObjConnector* c = Connector(20, 20, 360, 100, kWords);
    c->SetScrollbarName(QStringLiteral("Bar"));
    Play();
    ASSERT_EQ(c->Scrollbar(), scroll);
    ASSERT_GT(c->MaxScrolling(), 16);

    struct Step {
        int delta;
        QPointF at; // object coordinates
        bool taken;
        double origin;
    };
    const Step steps[] = {
        {-120, {100, 50}, true, 8}, {-120, {100, 50}, true, 16}, {120, {100, 50}, true, 8},
        {-120, {100, 150}, false, 8}, {-120, {-5, 50}, false, 8}, {120, {10, 10}, true, 0}, {120, {10, 10}, true, 0},
    };
    int n = 0;
    for (const Step& s : steps) {
        const QPointF p = ScenePoint(*c, s.at);
        EXPECT_EQ(c->MouseWheel(s.delta, float(p.x()), float(p.y())), s.taken) << n;
        EXPECT_EQ(c->Origin().y(), s.origin) << n;
        EXPECT_EQ(scroll->FPosition, float(s.origin)) << n;
        ++n;
    }
    c->VScroll(20);
    EXPECT_EQ(c->Origin().y(), 20);
    EXPECT_EQ(scroll->FPosition, 20.0f);
}

TEST_F(ConnectorTest, ReadsTheHandLaidRecordWhateverTheOrderOfItsLines)
{
    QByteArray data = kHalves.toLatin1();
    data.replace("\r\n", "\x1b");
    const QByteArray text = "Text:" + data + "\r";
    const QByteArray settings("Spacing:40\rFixLeft:150\rFixRight:120\rHighColor:$0000FF00\rLineColor:$00FF0000\r"
                              "AutoShuffle:1\r");
    for (const QByteArray& body : {"Name:Match\rWidth:400\rHeight:200\r" + text + settings,
                                   "Name:Match\rWidth:400\rHeight:200\r" + settings + text}) {
        const QByteArray bytes = Record(body);
        base::ByteReader reader(bytes);
        std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
        ASSERT_NE(object, nullptr);
        auto* c = dynamic_cast<TDGObjConnector*>(object.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->FStyle, kConnectorKindCode);
        EXPECT_EQ(c->OrgText(), kHalves);
        const exercises::TExerciseMatcherModel& m = c->Matcher();
        ASSERT_EQ(m.LeftCount(), 3);
        ASSERT_EQ(m.RightCount(), 3);
        EXPECT_EQ(m.Left(0).Correct, 1);
        EXPECT_EQ(m.Right(2).Sentence, QStringLiteral("by bus every morning."));
        EXPECT_EQ(c->BetweenSpace(), 40);
        EXPECT_EQ(c->FixLeftWidth(), 150);
        EXPECT_EQ(c->FixRightWidth(), 120);
        EXPECT_EQ(m.LeftWidth(), 150.0f); // the layout of the data took the widths
        EXPECT_EQ(m.Left(0).Region.width(), 150.0);
        EXPECT_EQ(c->HighlightColor(), 0x00FF00u);
        EXPECT_EQ(c->LineColor(), 0xFF0000u); // blue
        EXPECT_TRUE(c->AutoShuffle());

        QByteArray written;
        ASSERT_TRUE(c->Write(written));
        base::ByteReader again(written);
        std::unique_ptr<TDGObjBase> second = scene().ReadAnObject(again, kVersion);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(again.atEnd());
        EXPECT_EQ(second->GetPropsText(), c->GetPropsText());
        EXPECT_EQ(dynamic_cast<TDGObjConnector&>(*second).OrgText(), kHalves);
        EXPECT_EQ(dynamic_cast<TDGObjConnector&>(*second).Matcher().LeftCount(), 3);
    }
}

// A copy is a connector with a model of its own and the exercise object's settings; the
// exercise data and the kind's settings are not copied.
TEST_F(ConnectorTest, ACopyIsAnEmptyConnector)
{
    TDGObjConnector* c = Connector(10, 20, 300, 200, kHalves, 15);
    c->SetBetweenSpace(30);
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kConnectorKindCode)->copyFactory(*c);
    auto* copied = dynamic_cast<TDGObjConnector*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FStyle, kConnectorKindCode);
    EXPECT_NE(&copied->Matcher(), &c->Matcher());
    EXPECT_EQ(copied->Angle(), 15.0f);
    EXPECT_EQ(copied->Matcher().LeftCount(), 0);
    EXPECT_TRUE(copied->OrgText().isEmpty());
    EXPECT_EQ(copied->BetweenSpace(), 80);
    copied->SetDataText(kHalves);
    EXPECT_EQ(copied->Matcher().LeftCount(), 3);
    EXPECT_EQ(c->Matcher().LeftCount(), 3);
}

// Line breaks of every form survive a store and read; the text never spills into other keys.
TEST_F(ConnectorTest, DataTextLineBreaksSurviveStoring)
{
    // Clothes sizes: the left lines look like property lines of the stored text.
    const QString sizes = QStringLiteral("Size: small\nSize: medium\nSize: extra large\n\\3,1,2\nM\nXL\nS\n");
    QString crlf = sizes;
    crlf.replace(QLatin1Char('\n'), QLatin1StringView("\r\n"));
    QString cr = sizes;
    cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QString mixed = crlf;
    mixed.replace(QStringLiteral("medium\r\n"), QStringLiteral("medium\n")).replace(QStringLiteral("\\3,1,2\r\n"),
                                                                                  QStringLiteral("\\3,1,2\r"));
    QString escaped = crlf;
    escaped.replace(QLatin1StringView("\r\n"), QString(QChar(27)));
    struct Case {
        const char* what;
        QString text;
    };
    const Case cases[] = {
        {"CR LF", crlf}, {"bare LF", sizes}, {"bare CR", cr}, {"mixed", mixed}, {"escape characters", escaped},
    };
    for (const Case& k : cases) {
        TDGObjConnector* c = Connector(0, 0, 300, 200, {});
        c->SetValue(pcDataText, 0, k.text, nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(c->GetValue(pcDataText, number, text, object), kValueText) << k.what;
        EXPECT_EQ(text, k.text) << k.what;

        QByteArray written;
        ASSERT_TRUE(c->Write(written)) << k.what;
        base::ByteReader reader(written);
        std::unique_ptr<TDGObjBase> read = scene().ReadAnObject(reader, kVersion);
        ASSERT_NE(read, nullptr) << k.what;
        auto& back = dynamic_cast<TDGObjConnector&>(*read);
        EXPECT_EQ(back.OrgText(), crlf) << k.what;
        EXPECT_EQ(back.FontSize(), 12) << k.what; // no "Size" line read out of the text
        ASSERT_EQ(back.Matcher().LeftCount(), 3) << k.what;
        ASSERT_EQ(back.Matcher().RightCount(), 3) << k.what;
        EXPECT_EQ(back.Matcher().Left(2).Sentence, QStringLiteral("Size: extra large")) << k.what;
        EXPECT_EQ(back.Matcher().Left(2).Correct, 1) << k.what;
        EXPECT_EQ(back.Matcher().Right(2).Sentence, QStringLiteral("S")) << k.what;
        scene().DeleteObject(c);
    }
}

TEST_F(ConnectorTest, ScriptPropertiesAndDefaults)
{
    TDGObjConnector* c = Connector(0, 0, 300, 200, kHalves);
    struct Case {
        int code;
        double write;
        double read;
    };
    const Case cases[] = {
        {pcHighlightColor, 0x123456, 0x123456}, {pcLineColor, 255.5, 256}, {pcLineColor, 254.5, 254},
        {pcAutoShuffle, 0.25, 1}, {pcAutoShuffle, 0, 0}, {pcSpacing, 30.4, 30}, {pcSpacing, -5, 0},
        {pcFixLeft, 120, 120}, {pcFixLeft, 40, 80}, {pcFixRight, 100.5, 100}, {pcFixRight, -3, 0},
        {pcFixRight, 3e9, 65535},
    };
    for (const Case& k : cases) {
        c->SetValue(k.code, k.write, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(c->GetValue(k.code, number, text, object), kValueNumber) << k.code;
        EXPECT_EQ(number, k.read) << k.code << " " << k.write;
    }
    // Texts that are no numbers read as the defaults.
    c->SetPropText(QStringLiteral("Spacing"), QStringLiteral("wide"));
    c->SetPropText(QStringLiteral("FixLeft"), QStringLiteral("x"));
    c->SetPropText(QStringLiteral("spacing"), QStringLiteral("5")); // keys are case-sensitive
    EXPECT_EQ(c->BetweenSpace(), 80);
    EXPECT_EQ(c->FixLeftWidth(), 0);

    // The exercise object's names, then the kind's seven in their order.
    base::TDataStringList list;
    c->GetPropsToList(list);
    TDGObjConnector fresh;
    base::TDataStringList expected;
    fresh.TDGObjExercise::GetPropsToList(expected);
    for (int code : {pcDataText, pcHighlightColor, pcLineColor, pcAutoShuffle, pcSpacing, pcFixLeft, pcFixRight})
        AddPropertyName(expected, code);
    ASSERT_EQ(list.Count(), expected.Count());
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetItems(i), expected.GetItems(i)) << i;

    EXPECT_EQ(fresh.FStyle, kConnectorKindCode);
    EXPECT_EQ(fresh.FID, -1);
    EXPECT_EQ(fresh.BetweenSpace(), 80);
    EXPECT_TRUE(fresh.OrgText().isEmpty());
}

// A fixed width far wider than any object is shrunk to fit in a bounded number of steps.
TEST_F(ConnectorTest, HugeStoredColumnWidthsStillLayOut)
{
    const QByteArray bytes = Record("Width:300\rHeight:200\rFixLeft:2000000000\rFixRight:2147483647\rText:go\x1b"
                                    "eat\x1b\\2,1\x1b" "ate\x1bwent\x1b\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto& c = dynamic_cast<TDGObjConnector&>(*object);
    EXPECT_EQ(c.FixLeftWidth(), 65535);
    EXPECT_EQ(c.FixRightWidth(), 65535);
    ASSERT_EQ(c.Matcher().LeftCount(), 2);
    EXPECT_LE(c.Matcher().LeftWidth() + c.Matcher().RightWidth(), 300.0f);
}

TEST_F(ConnectorTest, ItemEventsReachTheHostWithTheObject)
{
    TDGObjConnector* c = Connector(0, 0, 300, 200, {});
    std::vector<QString> measured;
    c->SetOnMeasureItem([&](TDGObjConnector& sender, const QRectF&, const QString& content) {
        EXPECT_EQ(&sender, c);
        measured.push_back(content);
        return 40.0f;
    });
    c->SetDataText(kHalves);
    ASSERT_GE(measured.size(), 6u);
    EXPECT_EQ(measured[1], QStringLiteral("We go to school"));
    EXPECT_EQ(c->Matcher().Left(0).Height, 44.0f);
    c->SetOnMeasureItem(nullptr);
    EXPECT_FALSE(bool(c->Matcher().OnMeasureItem));
    int drawn = 0;
    c->SetOnDrawItem([&](TDGObjConnector& sender, base::TDibCanvas&, const QRectF&, const QString&) {
        EXPECT_EQ(&sender, c);
        ++drawn;
    });
    c->RefreshContent();
    EXPECT_GE(drawn, 6);
}

TEST_F(ConnectorTest, TakesTheScenesConnectImage)
{
    base::TDEXImage image;
    TDGObjConnector outside;
    outside.RefreshContent();
    EXPECT_EQ(outside.ButtonBitmap(), nullptr);
    TDGObjConnector* c = Connector(0, 0, 300, 200, kHalves);
    scene().BitmapConnect = &image;
    c->RefreshContent();
    EXPECT_EQ(c->ButtonBitmap(), &image);
    scene().BitmapConnect = nullptr;
    c->SetButtonBitmap(nullptr);
}

TEST_F(ConnectorTest, CorruptedRecordsReadOrFail)
{
    const QByteArray bytes = Record("Name:Match\rWidth:120\rHeight:80\rSpacing:20\rText:go\x1b" "eat\x1b\\2,1\x1b"
                                    "ate\x1bwent\x1b\rFixLeft:40\r");
    const int rounds = lumora::test::runCorruption(bytes, 2000, [&](const QByteArray& mutated) {
        base::ByteReader reader(mutated);
        std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
        if (auto* c = dynamic_cast<TDGObjConnector*>(object.get())) {
            const exercises::TExerciseMatcherModel& m = c->Matcher();
            for (int i = 0; i < m.LeftCount(); ++i)
                EXPECT_LT(m.Left(i).Correct, m.RightCount());
        }
    });
    EXPECT_EQ(rounds, 2000);
}

// The drawn object: turned, skewed, two lines joined.
TEST_F(ConnectorTest, DrawsTheTurnedExercise)
{
    TDGObjConnector* c = Connector(30, 30, 400, 200, kHalves, 10, 8);
    Play();
    Drag(*c, 0, RightButton(*c, 1));
    Drag(*c, 1, RightButton(*c, 0));
    QImage surface(480, 300, QImage::Format_ARGB32_Premultiplied);
    surface.fill(0xFFFFFFFFu);
    auto context = base::TDGDibContext::CreateFrom(&surface);
    context->BeginScene();
    c->Draw(*context);
    context->EndScene();
    lumora::test::SaveTestOutput(surface, QStringLiteral("connector_object"));

    ASSERT_NE(c->ContentDib(), nullptr);
    int inked = 0;
    for (int y = 0; y < surface.height(); y += 2)
        for (int x = 0; x < surface.width(); x += 2)
            inked += surface.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(inked, 100);
    // Far corners of the surface lie outside the turned object.
    EXPECT_EQ(surface.pixel(470, 5), 0xFFFFFFFFu);
    EXPECT_EQ(surface.pixel(5, 295), 0xFFFFFFFFu);
}

} // namespace
} // namespace lumora::scene
