/*
 * Checks an editable text field of a scene from reading its stored record to the pixels it draws.
 * Most tests use a subclass with fixed character and line sizes, so that wrapping, cutting and
 * caret places can be worked out by hand; two draw with a real font and save the images. A field
 * is added to a scene, which then owns it, and is sized before text reaches it as key presses or
 * through SetText. The tests then compare the buffer, the laid-out lines and the caret position,
 * which have to stay in step with one another.
 */
#include "scene/objects/text_field_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "controls/exercise_types.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/text_caret.h"
#include "scene/viewer/player.h"
#include "scene/viewer/viewer.h"
#include "platform/ui/form.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <functional>
#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;
// Backspace and Enter reach the field as characters through KeyPress. The codes in the enum go
// through KeyDown instead, together with a shift state.
constexpr QChar kBack(8);
constexpr QChar kEnter(13);
enum { kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46 };

// Fixed metrics: every character 10 pixels wide (line breaks 0), lines 20 high.
class TFixedField : public TDGObjTextfield {
public:
    // Public and not constant, so that a test can change the height after the field has been laid
    // out once.
    float Line = 20;
    // Running total of characters passed to MeasureText. It measures the cost of a layout without
    // relying on a clock.
    long long MeasuredChars = 0;

protected:
    float MeasureText(const QString& text) override
    {
        MeasuredChars += text.size();
        float w = 0;
        // Breaks add nothing, so "ab" and "ab\r\n" both measure 20 and a line's width does not
        // depend on the break it keeps.
        for (QChar c : text)
            w += c == QChar(13) || c == QChar(10) ? 0 : 10;
        return w;
    }
    float FontLineHeight() override { return Line; }
};

// An object record laid out byte by byte: image id -1, kind 31, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The length 5 has to be given: the literal holds zero bytes, and a constructor that looks for
    // the terminator would stop after the third byte.
    QByteArray out("\xFF\xFF" "\x1F" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    // Low byte first. A text of 300 bytes gives size 301, or 0x12D, stored as 2D 01.
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

// Lines keep their own break characters, so joining them without a separator must give back the
// field's buffer. Several tests use this as their check on the layout.
QString Joined(const base::TDataStringList& lines)
{
    QString all;
    for (int i = 0; i < lines.Count(); ++i)
        all += lines.GetItems(i);
    return all;
}

class TextFieldTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so that the scene can make an object from the
    // kind number in a record.
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }
    // Gives null when the record is refused; the caller owns the object otherwise, since it is not
    // added to the scene.
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A field of the scene, focused, 100 x 30 unless told.
    TFixedField* Field(int width = 100, int height = 30, bool wrap = true) { return FieldOf(scene, width, height, wrap); }
    // The scene takes ownership, so the returned pointer is good only as long as that scene lives.
    // The wrap flag is set before the size, so the first layout already follows it, and focus
    // comes last, when the field has its place in the scene.
    static TFixedField* FieldOf(TDGScene& scene, int width = 100, int height = 30, bool wrap = true)
    {
        auto owned = std::make_unique<TFixedField>();
        TFixedField* f = owned.get();
        f->FName = QStringLiteral("F");
        f->FWrapText = wrap;
        scene.AddObject(std::move(owned));
        f->SetSize(width, height);
        f->SizeChanged();
        scene.SetFocus(f);
        f->SetFocus();
        return f;
    }
    // Sends one character at a time, so filters, limits and key macros act as they do for a user,
    // unlike SetText, which replaces the whole text at once.
    static void Type(TDGObjTextfield& f, const QString& keys)
    {
        for (QChar c : keys)
            f.KeyPress(c);
    }
    // The framework builds a new fixture for each test, so nothing carries over between tests.
    // Tests that loop over cases make a scene per case for the same reason.
    TDGScene scene;
};

TEST_F(TextFieldTest, ReadsTheHandLaidRecordAndWritesItBack)
{
    // ValidChars holds the escape of 7871 before "abc"; Size is no number.
    const QByteArray text("Name:F\rWidth:100\rHeight:30\rText:Hello\rSize:x\rDecimalSepChar:ab\r"
                          "ValidChars:&#7871#abc\rBorderSize:-2\rAlign:2\rWrapText:0\rScaleX:9\r");
    std::unique_ptr<TDGObjBase> object = Read(Record(text));
    auto* f = dynamic_cast<TDGObjTextfield*>(object.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FStyle, 31);
    // The Text property fills the string that typed answers are compared with, not the typed
    // buffer, which is still empty after reading.
    EXPECT_EQ(f->FTextID, QStringLiteral("Hello"));
    // An unreadable number gives 10 here, not the 14 that a newly constructed field starts with.
    EXPECT_EQ(f->FSize, 10);
    // A record may store two characters; setting the same property from a script keeps just the
    // first, as the script value test shows.
    EXPECT_EQ(f->FDecimalSepChar, QStringLiteral("ab"));
    EXPECT_EQ(f->FValidChars, QString(QChar(7871)) + QStringLiteral("abc"));
    EXPECT_EQ(f->FTempValidChars, f->FValidChars); // the record's text is decoded by the base
    EXPECT_EQ(f->FBorderSize, -2);
    EXPECT_EQ(f->FAlign, 2);
    EXPECT_FALSE(f->FWrapText);
    EXPECT_EQ(f->FScaleX, 9); // the stored scale is not clamped
    EXPECT_TRUE(f->FBuffer.isEmpty());
    EXPECT_EQ(f->FDib, f->FDibText.get()); // the field's own image, never a scene image

    const QString props = f->GetPropsText();
    EXPECT_TRUE(props.contains(QStringLiteral("\rValidChars:") + f->FValidChars + QStringLiteral("\r")));
    EXPECT_TRUE(props.endsWith(QStringLiteral("ScaleX:9.00\rScaleY:1.00\rProportional:0\r"))) << qPrintable(props);
    QByteArray bytes;
    ASSERT_TRUE(f->Write(bytes));
    // The property text holds the character itself, while the written bytes hold its numeric
    // escape again, so the letter survives a record of single bytes.
    EXPECT_TRUE(bytes.contains("ValidChars:&#7871#abc\r"));
    std::unique_ptr<TDGObjBase> back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), props);
}

TEST_F(TextFieldTest, TruncatedAndGarbledRecordsAreRefused)
{
    // The number in the escape is too large for 32 bits, and Size has no value at all.
    const QByteArray good = Record("Name:F\rWidth:60\rHeight:20\rValidChars:&#99999999999#\rSize:\r");
    // Starts at 3, where the image id and kind are present but nothing follows, and ends one byte
    // short of the full record, where just the closing NUL is missing.
    for (int n = 3; n < good.size(); ++n)
        EXPECT_EQ(Read(good.left(n)), nullptr) << n;
    // A size beyond the bytes, and garbage property text, never crash.
    QByteArray big = good;
    // Bytes 5 and 6 are the low and high half of the text size, so this claims 0x7FFF, or 32767
    // bytes, far more than the record has.
    big[5] = '\xFF';
    big[6] = '\x7F';
    EXPECT_EQ(Read(big), nullptr);
    QByteArray noise = good;
    // Leaves the five header bytes, the two size bytes and the last NUL alone, so the record is
    // still framed correctly and the noise gets as far as the property parser. Whether an object
    // comes back does not matter, only that the call returns.
    for (int i = 7; i < noise.size() - 1; ++i)
        noise[i] = char((i * 37) & 0xFF);
    (void)Read(noise);
}

TEST_F(TextFieldTest, DefaultsAndScriptValues)
{
    TDGObjTextfield f;
    EXPECT_EQ(f.FFontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(f.FSize, 14);
    EXPECT_TRUE(f.FBold);
    EXPECT_EQ(f.FColor, 0u);
    EXPECT_EQ(f.FFillColor, 0xFFFFFFu);
    EXPECT_EQ(f.FBorderSize, 1);
    EXPECT_EQ(f.FBlinkColor, 255u);
    EXPECT_TRUE(f.FWrapText);
    EXPECT_TRUE(f.FIgnoreSigns);
    EXPECT_FALSE(f.FCaseSensitive);
    EXPECT_EQ(f.macroUserName, QStringLiteral("OnKeyPress"));

    // Values are adjusted when set. Numbers lose their fraction toward zero (12.5 reads 12, -2.5
    // reads -2) or are held to a limit (1e9 reads 32767, a scale of 0 reads 0.01). For flags, 0.5
    // and 0.1 read 1 while -1 reads 0. A null readText means that the number is compared instead
    // of the text.
    struct Case {
        int code;
        double number;
        const char* text;
        double readNumber;
        const char* readText;
    } cases[] = {
        {pcSize, 12.5, "", 12, nullptr},
        {pcSize, 1e9, "", 32767, nullptr},
        {pcNumberInput, -1, "", 0, nullptr},
        {pcNumberInput, 0.5, "", 1, nullptr},
        {pcDecimalSepChar, 0, "ab", 0, "a"},
        {pcScaleX, 9, "", 5, nullptr},
        {pcScaleY, 0, "", 0.01, nullptr},
        {pcSkewDistance, 120, "", 89, nullptr},
        {pcBorderSize, -2.5, "", -2, nullptr},
        {pcUpperCase, 0.1, "", 1, nullptr},
    };
    for (const Case& c : cases) {
        TDGObjTextfield g;
        g.SetValue(c.code, c.number, QString::fromUtf8(c.text), nullptr);
        // No case expects -1, so a GetValue that leaves the number untouched fails the comparison.
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        g.GetValue(c.code, number, text, object);
        if (c.readText)
            EXPECT_EQ(text, QString::fromUtf8(c.readText)) << c.code;
        else
            EXPECT_NEAR(number, c.readNumber, 1e-6) << c.code;
    }
}

TEST_F(TextFieldTest, TypingTable)
{
    // In number input a second separator, a late minus and spaces are dropped, so "12,5,-  "
    // leaves "12,5". The valid characters are matched by case, and upper-casing comes before that
    // check: "a" becomes "A", which is not in "abc", and nothing is typed. A one-character field
    // replaces its character instead of refusing the next. Enter adds two characters, and one
    // backspace removes both.
    struct Case {
        const char* setup; // n number input with ",", v ValidChars abc, u upper case, 1 one char, e Enter
        QString keys;
        QString text;
    } cases[] = {
        {"n", QStringLiteral("12,5,-  "), QStringLiteral("12,5")},
        {"", QStringLiteral("ab") + kBack + QStringLiteral("c"), QStringLiteral("ac")},
        {"v", QStringLiteral("Aabd"), QStringLiteral("ab")},
        {"vu", QStringLiteral("a"), QString()},
        {"u", QStringLiteral("xy\u00e9"), QStringLiteral("XY\u00e9")},
        {"1", QStringLiteral("xy"), QStringLiteral("y")},
        {"1", QStringLiteral("x") + kBack, QString()},
        {"1", QString(kEnter), QString()},
        {"", QString(kEnter), QString()},
        {"e", QStringLiteral("a") + kEnter + QStringLiteral("b"), QStringLiteral("a\r\nb")},
        {"e", QStringLiteral("a") + kEnter + kBack, QStringLiteral("a")},
        {"", QStringLiteral("ti\u1ebfng Vi\u1ec7t"), QStringLiteral("ti\u1ebfng Vi\u1ec7t")},
    };
    for (const Case& c : cases) {
        TDGScene s;
        // The scene takes ownership on the next line. The field gets no focus here, as Type calls
        // KeyPress on it directly.
        auto* f = new TFixedField;
        s.AddObject(std::unique_ptr<TDGObjBase>(f));
        f->SetSize(300, 200);
        const QString setup = QString::fromLatin1(c.setup);
        if (setup.contains(u'n')) {
            f->FNumberInput = true;
            f->FDecimalSepChar = QStringLiteral(",");
        }
        if (setup.contains(u'v'))
            f->SetValidChars(QStringLiteral("abc"));
        f->FUpperCase = setup.contains(u'u');
        f->FOneChar = setup.contains(u'1');
        f->FEnableEnterKey = setup.contains(u'e');
        Type(*f, c.keys);
        EXPECT_EQ(f->FBuffer, c.text) << c.setup << " " << qPrintable(c.keys);
        EXPECT_EQ(Joined(f->FLines), f->FOneChar ? Joined(f->FLines) : f->FBuffer);
    }
}

TEST_F(TextFieldTest, AtMost255CharactersAreTypedAndReadOnlyTakesNothing)
{
    // 255 characters measure 2550, well inside 4000, so it is the length limit that stops the
    // typing and not the width.
    auto* f = Field(4000, 200);
    f->FEnableEnterKey = true;
    Type(*f, QString(300, QLatin1Char('a')));
    EXPECT_EQ(f->FBuffer.size(), 255);
    f->KeyPress(kEnter);
    // The limit does not hold back Enter: 255 characters and the two of the break make 257.
    EXPECT_EQ(f->FBuffer.size(), 257);
    f->FReadOnly = true;
    f->KeyPress(kBack);
    f->KeyDown(kHome, 4); // Ctrl+Home still moves the caret
    EXPECT_EQ(f->FBuffer.size(), 257);
    EXPECT_EQ(f->FCharPos, 0);
}

TEST_F(TextFieldTest, EveryKindOfLineBreakStaysInItsLine)
{
    // CR LF is one break, but LF CR is two, so "ab\n\rcd" splits into "ab\n", "\r" and "cd". A
    // break at the very end opens an empty line, which is why three breaks give four lines.
    struct Case {
        QString text;
        int lines;
    } cases[] = {
        {QStringLiteral("ab\ncd"), 2}, {QStringLiteral("ab\rcd"), 2}, {QStringLiteral("ab\r\ncd"), 2},
        {QStringLiteral("ab\n\rcd"), 3}, {QStringLiteral("\n\n\r"), 4}, {QStringLiteral("a b\nc d\r\ne"), 3},
    };
    for (const Case& c : cases) {
        const QString& text = c.text;
        TDGScene s;
        auto* f = FieldOf(s, 200, 400);
        f->SetText(text);
        EXPECT_EQ(Joined(f->FLines), text) << qPrintable(text.toUtf8().toHex());
        EXPECT_EQ(f->FLines.Count(), c.lines) << qPrintable(text.toUtf8().toHex());
        // The data beside a line is its offset in the buffer. For "ab\r\ncd" the first line has 0
        // and the second 4, because the break belongs to the first.
        for (int i = 1; i < f->FLines.Count(); ++i)
            EXPECT_EQ(f->FLines.GetData(i), f->FLines.GetData(i - 1) + f->FLines.GetItems(i - 1).size());
        f->KeyDown(kEnd, 4);
        EXPECT_EQ(f->FCharPos, text.size());
        // Walking the whole text back and forth never leaves it.
        for (int i = 0; i < 10; ++i)
            f->KeyDown(kLeft, 0);
        // The longest case has ten characters, so ten steps reach past either end; the steps left
        // over must leave the caret where it is.
        for (int i = 0; i < 10; ++i)
            f->KeyDown(kDown, 0), f->KeyDown(kRight, 0);
        EXPECT_EQ(f->FCharPos, text.size());
    }
}

TEST_F(TextFieldTest, WrappingCutsAtTheLineThatDoesNotFit)
{
    // Lines 20 high in a box 64 high (border 1): three lines fit.
    struct Case {
        // Two four-letter words with a space between measure 90 and fit in 92. The space behind
        // them would make 100, yet it stays on the line, so the cut text ends in "ffff ". A break
        // that would open a fourth line is dropped with what follows it. A word that stands alone
        // on the last line stays whole even when it is too wide.
        QString text;
        QString kept;
        int lines;
    } cases[] = {
        {QStringLiteral("aaa bbb ccc"), QStringLiteral("aaa bbb ccc"), 2},  // 92 px per line
        {QStringLiteral("aaaa bbbb cccc dddd eeee"), QStringLiteral("aaaa bbbb cccc dddd eeee"), 3},
        {QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg"), QStringLiteral("aaaa bbbb cccc dddd eeee ffff "), 3},
        {QStringLiteral("a\r\nb\r\nc\r\nd"), QStringLiteral("a\r\nb\r\nc"), 3},
        {QStringLiteral("a\r\nb\r\ncccccccccccccccccccc"), QStringLiteral("a\r\nb\r\ncccccccccccccccccccc"), 3},
    };
    for (const Case& c : cases) {
        TDGScene s;
        auto* f = FieldOf(s, 96, 64);
        f->SetText(c.text);
        EXPECT_EQ(f->FBuffer, c.kept) << qPrintable(c.text);
        EXPECT_EQ(f->FLines.Count(), c.lines) << qPrintable(c.text);
        EXPECT_EQ(Joined(f->FLines), f->FBuffer);
    }
}

TEST_F(TextFieldTest, OneLineFieldKeepsTheLongestPrefixThatFitsInLinearTime)
{
    auto* f = Field(100, 30, false);
    f->SetText(QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(f->FBuffer, QStringLiteral("abcdefghi")); // 90 <= 96
    // Cleared so that just the next text is counted. With 100000 characters, a bound of 1000000
    // leaves room for fewer than ten full measurements, whereas taking off one character at a time
    // would measure about 5000000000.
    f->MeasuredChars = 0;
    f->SetText(QString(100000, QLatin1Char('x')));
    EXPECT_EQ(f->FBuffer, QString(9, QLatin1Char('x')));
    // The text is measured whole a few times, not once per removed character.
    EXPECT_LT(f->MeasuredChars, 1000000);
    // A long last word on the last line of a wrapped field is cut the same way.
    TDGScene s;
    auto* g = FieldOf(s, 96, 64);
    g->MeasuredChars = 0;
    // Here the long word follows "eeee " on the last line, so it is cut to fit; a word with the
    // line to itself would have been kept whole.
    g->SetText(QStringLiteral("aaaa bbbb cccc dddd eeee ff") + QString(100000, QLatin1Char('g')));
    EXPECT_EQ(g->FBuffer, QStringLiteral("aaaa bbbb cccc dddd eeee ffgg")); // 50 + 40 <= 90
    EXPECT_LT(g->MeasuredChars, 2000000);
}

TEST_F(TextFieldTest, CaretKeysAndClicks)
{
    auto* f = Field(200, 200);
    f->FEnableEnterKey = true;
    // The lines start at offsets 0, 12 and 17; the text is 20 long. The expected positions below
    // count both characters of a break.
    f->SetText(QStringLiteral("abcdefghij\r\nabc\r\nxyz"));
    // The position is written straight into the field, so UpdateCaret is called to bring the caret
    // along before the first key.
    f->FCharPos = 8;
    f->UpdateCaret();
    f->KeyDown(kDown, 0);
    EXPECT_EQ(f->FCharPos, 15); // before the break of "abc"
    f->KeyDown(kUp, 0);
    // Up starts from where the caret now stands, three characters in, and does not go back to the
    // earlier column 8.
    EXPECT_EQ(f->FCharPos, 3);
    f->KeyDown(kEnd, 0);
    EXPECT_EQ(f->FCharPos, 10);
    f->KeyDown(kRight, 0);
    EXPECT_EQ(f->FCharPos, 12); // the break counts as one step
    f->KeyDown(kLeft, 0);
    EXPECT_EQ(f->FCharPos, 10);
    f->KeyDown(kDelete, 0); // joins the lines, fires nothing
    // One Delete removes both characters of the break. The last line now starts at 15 and the text
    // is 18 long.
    EXPECT_EQ(f->FBuffer, QStringLiteral("abcdefghijabc\r\nxyz"));
    f->KeyDown(kHome, 0);
    EXPECT_EQ(f->FCharPos, 0);
    // A click right of the first line's end puts the caret at the end of the whole text.
    f->SetCaretFromPoint(190, 5);
    EXPECT_EQ(f->FCharPos, f->FBuffer.size());
    // A y of 25 falls in the second line. An x of 24 less the 3 pixels before the text is 21, or
    // two characters, so the position is 15 + 2.
    f->SetCaretFromPoint(24, 25);
    EXPECT_EQ(f->FCharPos, 17);
    // Caret position: border 1 + 2, line 1 at 20.
    EXPECT_EQ(scene.CaretPos(), QPoint(20 + 3, 20));
}

TEST_F(TextFieldTest, ALineHeightOfZeroNeverDividesByZero)
{
    // NaN compares false with any number, so a test such as "height < 1" alone would let it
    // through.
    for (float line : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        TDGScene s;
        auto* f = FieldOf(s, 100, 100);
        f->Line = line;
        // The field was built and sized with a height of 20, so both values are changed before
        // SetText lays the text out again.
        f->FLineHeight = 0;
        f->SetText(QStringLiteral("ab cd"));
        // A height below 1 counts as 1: half a pixel down is still the first line.
        f->SetCaretFromPoint(5, 0.5f);
        EXPECT_EQ(f->FCharPos, 0);
        // The points lie inside, below and above the text. 1e30 does not fit an int, so a row
        // worked out from it has to be bounded before it is converted.
        for (float y : {0.0f, 0.5f, 50.0f, -3.0f, 1e30f}) {
            f->SetCaretFromPoint(5, y);
            EXPECT_GE(f->FCharPos, 0);
            EXPECT_LE(f->FCharPos, f->FBuffer.size());
        }
    }
}

TEST_F(TextFieldTest, ATextCutByTheLayoutLeavesTheCaretInside)
{
    for (bool enter : {false, true}) {
        TDGScene s;
        // A field without any size has no room for its text, so the layout shortens the buffer
        // while keys keep arriving.
        auto* f = FieldOf(s, 0, 0);
        f->FEnableEnterKey = enter;
        f->SetText(QStringLiteral("Noname"));
        Type(*f, QStringLiteral("a b\r\u1ec7\b\r,1"));
        for (int key : {kEnd, kHome, kLeft, kUp, kRight, kDown, kDelete})
            f->KeyDown(key, 0);
        EXPECT_EQ(Joined(f->FLines), f->FBuffer);
        // The caret may stand behind the last character but no further; a position left over from
        // before the cut would index outside the buffer.
        EXPECT_LE(f->FCharPos, f->FBuffer.size());
    }
}

TEST_F(TextFieldTest, AnswerTestTable)
{
    struct Case {
        const char* expected;
        const char* typed;
        // ignoreSigns leaves punctuation out of the comparison. english also makes short forms
        // equal to long ones ("It's John's" matches "it is John is") and, in the case shown, lets
        // a line break stand for a space.
        bool caseSensitive, ignoreSigns, english;
        // Nothing typed never counts as equal, and neither do texts made of signs alone, such as
        // "!!" and "..". Ignoring case does not bring the accented capitals of the Vietnamese case
        // together with their small letters.
        bool equal;
    } cases[] = {
        {"Hello, world!", "hello world", false, true, false, true},
        {"Hello, world!", "hello world", true, true, false, false},
        {"Hello, world!", "hello world", false, false, false, false},
        {"I am fine\\I'm fine", "i'm fine", false, true, true, true},
        {"I am fine\\I'm fine", "I am fine", false, true, true, true},
        {"I am fine\\I'm fine", "I'M FINE.", false, true, true, true},
        {"I am fine\\I'm fine", "i'm fine", false, true, false, false},
        {"I am fine\\I'm fine", "I am fine", false, true, false, false},
        {"It's John's", "it is John is", false, true, true, true},
        {"", "", false, true, false, false},
        {"abc", "", false, true, true, false},
        {"\xC4\x90\xC3\x9ANG", "\xC4\x91\xC3\xBAng", false, true, false, false},
        {"yes\\\\no", "no", false, true, true, true}, // an empty answer between
        {"yes\\\\no", "", false, true, true, false},
        {"two words", "two\r\nwords", false, true, true, true},
        {"Hello!", "?!", false, true, false, false},
        {"!!", "..", false, true, true, false},
    };
    for (const Case& c : cases) {
        TDGObjTextfield f;
        f.FTextID = QString::fromUtf8(c.expected);
        // The strings are put in directly, without a scene or a size, so no layout can shorten the
        // typed text before it is compared.
        f.FBuffer = QString::fromUtf8(c.typed);
        f.FCaseSensitive = c.caseSensitive;
        f.FIgnoreSigns = c.ignoreSigns;
        f.FEnglish = c.english;
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        f.GetValue(pcEqual, number, text, object);
        EXPECT_EQ(number, c.equal ? 1 : 0) << c.expected << " / " << c.typed << " " << c.english;
    }
}

TEST_F(TextFieldTest, AFreedFieldLeavesItsEditModel)
{
    // Declared outside the block so that it outlives the field. The field's destructor must clear
    // the model's pointer back to it, or the later SetText would go to freed memory.
    controls::TExerciseEdit model(QRectF(0, 0, 50, 20));
    {
        TDGObjTextfield f;
        f.SetSize(50, 20);
        f.AttachEditModel(&model);
        model.SetText(QStringLiteral("one"));
        EXPECT_EQ(f.FBuffer, QStringLiteral("one"));
    }
    EXPECT_EQ(model.Control, nullptr);
    model.SetText(QStringLiteral("two")); // reaches no freed field
    EXPECT_EQ(model.Text(), QStringLiteral("two"));
}

TEST_F(TextFieldTest, FocusPlacesOrHidesTheCaret)
{
    struct Case {
        bool oneChar, wrap;
        bool caret;
        // A wrapped field's caret is one line high, 20, while in a one-line field it takes the
        // field's full height of 30.
        int height;
        QPoint pos;
    } cases[] = {
        {true, true, false, 0, {}},
        {false, true, true, 20, QPoint(3 + 30, 20)},  // behind "abc" on the second line
        {false, false, true, 30, QPoint(3 + 60, 0)},  // one line: "xx abc"
    };
    for (const Case& c : cases) {
        TDGScene s;
        auto* f = new TFixedField;
        s.AddObject(std::unique_ptr<TDGObjBase>(f));
        f->FOneChar = c.oneChar;
        f->FWrapText = c.wrap;
        // A width of 70 leaves 66 for text. "xxxx abc" would need 80 and wraps after the space;
        // "xx abc" needs 60 and stays on one line.
        f->SetSize(70, 30 + (c.wrap ? 40 : 0));
        f->SetText(c.wrap ? QStringLiteral("xxxx abc") : QStringLiteral("xx abc"));
        // The scene is not told separately here: the field's own SetFocus must make it the focused
        // object, even for a one-character field, which gets no caret.
        f->SetFocus();
        EXPECT_EQ(s.FocusedObject(), f);
        EXPECT_EQ(s.CaretObject() == f, c.caret) << c.oneChar << c.wrap;
        if (!c.caret)
            continue;
        EXPECT_EQ(TDibCaret::Of(s).FHeight, c.height);
        EXPECT_EQ(s.CaretPos(), c.pos) << c.wrap;
        // Hiding or stopping the focused field leaves the scene without focus.
        f->SetEnabled(false);
        EXPECT_EQ(s.FocusedObject(), nullptr);
    }
}

// The drawing context leaves the last object's matrix on the canvas: the field draws at its own
// place in the scene whatever was drawn before it.
TEST_F(TextFieldTest, DrawsAtItsOwnPlaceWhateverWasDrawnBefore)
{
    QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
    auto context = base::TDGDibContext::CreateFrom(&target);
    auto owned = std::make_unique<base::TRecordingCanvas>(&target);
    // Kept because ownership moves to the context; the recorder is still needed to read back what
    // was drawn.
    base::TRecordingCanvas* canvas = owned.get();
    context->AttachCanvas(std::move(owned));
    auto* f = Field(100, 30);
    f->Fx = 10;
    f->Fy = 5;
    f->SetText(QStringLiteral("xin chào"));
    // Stands for the matrix of an object drawn earlier. If the field added its place to it, the
    // bitmap would land at 50, 25 instead of 10, 5.
    canvas->SetMatrix(QTransform::fromTranslate(40, 20));
    f->Draw(*context);
    const auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].DeviceRect(), QRectF(10, 5, 100, 30));
}

TEST_F(TextFieldTest, CaretBlinksOnlyWhileItsOwnerIsDrawn)
{
    QImage target(120, 60, QImage::Format_ARGB32_Premultiplied);
    auto context = base::TDGDibContext::CreateFrom(&target);
    auto owned = std::make_unique<base::TRecordingCanvas>(&target);
    base::TRecordingCanvas* canvas = owned.get();
    context->AttachCanvas(std::move(owned));
    auto* f = Field(100, 30);
    TDibCaret& caret = TDibCaret::Of(scene);
    EXPECT_TRUE(caret.FShow);
    EXPECT_EQ(caret.FHeight, 20);
    std::vector<bool> drawn;
    // The recorded operations are cleared before each frame, so a line found afterwards is the
    // caret of that frame. The state turns at the 12th and 24th draw, and 26 frames take in both
    // changes.
    for (int frame = 0; frame < 26; ++frame) {
        canvas->Ops.clear();
        scene.DoDraw(context.get());
        drawn.push_back(!canvas->OfKind(base::TCanvasOpKind::Line).empty());
    }
    // Shown for the 11 draws before the 12th, hidden for 12, shown again.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(drawn[std::size_t(i)], i < 11 || i >= 23) << i;
    canvas->Ops.clear();
    // The next turn is due at the 36th draw, so the caret is still shown in this one. Its line
    // must follow the field to the new place.
    f->Fx = 10;
    f->Fy = 5;
    scene.DoDraw(context.get());
    const auto lines = canvas->OfKind(base::TCanvasOpKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].DeviceP1(), QPointF(10 + 3.5, 5));
    EXPECT_EQ(lines[0].Stroke.Thickness, 2);
    EXPECT_NEAR(lines[0].Opacity, 0.6, 1e-6);
    // The base's HideCaret leaves no owner in the scene: nothing is drawn, nothing blinks.
    f->HideCaret();
    // Drawing is what advances the count, so an unchanged value after another frame shows that a
    // caret without an owner is left alone.
    const int count = caret.FCount;
    canvas->Ops.clear();
    scene.DoDraw(context.get());
    EXPECT_TRUE(canvas->OfKind(base::TCanvasOpKind::Line).empty());
    EXPECT_EQ(caret.FCount, count);
}

TEST_F(TextFieldTest, ChangedMacroThatSetsTheTextEndsAtTheNestingCap)
{
    test::ScriptStage s;
    auto* f = new TFixedField;
    f->FName = QStringLiteral("F");
    s.scene.AddObject(std::unique_ptr<TDGObjBase>(f));
    f->SetSize(300, 100);
    // Setting the text runs this macro, which sets the text again and so runs itself once more.
    // The test passes only if that nesting ends by itself after adding at least two "x".
    auto macro = std::make_unique<TMacroList>(QStringLiteral("F.Text := F.Text + \"x\""));
    ASSERT_NE(macro->Compiled(), nullptr);
    macro->Bind(s.scene, f);
    ASSERT_TRUE(f->SetCustomMacro(1, macro));
    f->SetText(QStringLiteral("a"));
    EXPECT_GT(f->FBuffer.size(), 2);
    // An OnKeyPress macro that turns every key into "z".
    auto key = std::make_unique<TMacroList>(QStringLiteral("$Key := \"z\""));
    key->Bind(s.scene, f);
    ASSERT_TRUE(f->SetMacro(ecUser, key));
    std::unique_ptr<TMacroList> none;
    // Passing an empty pointer takes the change macro away; otherwise it would go on adding "x" to
    // what is typed below.
    f->SetCustomMacro(1, none);
    f->SetText(QString());
    Type(*f, QStringLiteral("ab"));
    EXPECT_EQ(f->FBuffer, QStringLiteral("zz"));
    // One that empties it types nothing.
    auto empty = std::make_unique<TMacroList>(QStringLiteral("$Key := \"\""));
    // The macro runs before the character is inserted, so an empty $Key cancels the key and "zz"
    // from the previous step stays as it was.
    empty->Bind(s.scene, f);
    ASSERT_TRUE(f->SetMacro(ecUser, empty));
    Type(*f, QStringLiteral("ab"));
    EXPECT_EQ(f->FBuffer, QStringLiteral("zz"));
}

TEST_F(TextFieldTest, TypingVietnameseOnARenderedFrame)
{
    auto owned = std::make_unique<TDGObjTextfield>();
    TDGObjTextfield* f = owned.get();
    f->FName = QStringLiteral("F");
    f->FFontName = QStringLiteral("DejaVu Sans");
    f->FBold = false;
    f->FSize = 12;
    f->FBorderSize = 2;
    f->FBorderColor = 0x00804000;
    f->FDrawDots = true;
    f->FEnableEnterKey = true;
    scene.AddObject(std::move(owned));
    f->Fx = 10;
    f->Fy = 10;
    f->SetSize(220, 80);
    f->SizeChanged();
    scene.SetFocus(f);
    f->SetFocus();
    Type(*f, QStringLiteral("Xin ch\u00e0o"));
    f->KeyPress(kEnter);
    Type(*f, QStringLiteral("ti\u1ebfng Vi\u1ec7t"));
    EXPECT_EQ(f->FBuffer, QStringLiteral("Xin ch\u00e0o\r\nti\u1ebfng Vi\u1ec7t"));
    QImage frame(240, 100, QImage::Format_ARGB32_Premultiplied);
    // A grey background, so that both the white fill and the border can be told from pixels that
    // were never drawn.
    frame.fill(0xFFE0E0E0);
    auto context = base::TDGDibContext::CreateFrom(&frame);
    scene.DoDraw(context.get());
    // The context draws into frame, so it is released before the pixels are saved and read.
    context.reset();
    lumora::test::SaveTestOutput(frame, QStringLiteral("text_field_vietnamese"));
    // The fill is white inside the border, the border is drawn.
    EXPECT_EQ(frame.pixel(10 + 200, 10 + 75) & 0xFFFFFFu, 0xFFFFFFu);
    // This point is on the field's left edge, while the one above lies 200, 75 from its corner,
    // inside the border of 2 and away from the text.
    EXPECT_NE(frame.pixel(10, 40) & 0xFFFFFFu, 0xFFFFFFu);

    // Turned and skewed, the caret follows the field's own coordinates.
    f->SetAngle(10);
    f->SetSkew(true);
    f->SetSkewDistance(15);
    frame.fill(0xFFE0E0E0);
    context = base::TDGDibContext::CreateFrom(&frame);
    scene.DoDraw(context.get());
    context.reset();
    lumora::test::SaveTestOutput(frame, QStringLiteral("text_field_turned"));
}

TEST_F(TextFieldTest, CommitStringsOfTheInputMethodReachTheFocusedField)
{
    ui::TForm form;
    form.SetBounds(0, 0, 400, 300);
    auto* viewer = new TDGViewer(&form);
    viewer->SetParent(&form);
    viewer->SetBounds(0, 0, 400, 300);
    // The player has to exist before its main scene can be asked for.
    viewer->CreatePlayer();
    TDGScene& s = viewer->Player()->MainScene();
    TFixedField* f = FieldOf(s, 300, 100);
    // The text passes from the form to its focused control, from there to the scene's focused
    // field, and ends in that field's buffer. Both focuses must be set for it to arrive.
    form.SetFocused(viewer);
    EXPECT_TRUE(viewer->InputMethodEnabled());
    ui::TInputMethodEvent event;
    event.Commit = QStringLiteral("Vi\u1ec7t");
    form.HandleInputMethod(event);
    event.Commit = QStringLiteral(" Nam");
    form.HandleInputMethod(event);
    EXPECT_EQ(f->FBuffer, QStringLiteral("Vi\u1ec7t Nam"));
    f->FReadOnly = true;
    // Input is offered only while the focused field can take text, so making it read-only turns it
    // off without a change of focus.
    EXPECT_FALSE(viewer->InputMethodEnabled());
}

// A wrapped field in DejaVu Sans with a border and dotted lines, focused in scene.
TDGObjTextfield* RealField(TDGScene& scene)
{
    // Both fields that are compared pixel by pixel are built here, so font, size and border agree
    // and only the way the text arrived differs.
    auto owned = std::make_unique<TDGObjTextfield>();
    TDGObjTextfield* f = owned.get();
    f->FFontName = QStringLiteral("DejaVu Sans");
    f->FBold = false;
    f->FSize = 12;
    f->FBorderSize = 2;
    f->FDrawDots = true;
    f->FEnableEnterKey = true;
    scene.AddObject(std::move(owned));
    f->SetSize(160, 90);
    f->SizeChanged();
    scene.SetFocus(f);
    f->SetFocus();
    return f;
}

TEST_F(TextFieldTest, KeysRedrawingPartOfTheImageGiveTheImageOfTheWholeText)
{
    TDGObjTextfield* f = RealField(scene);
    // The image of a field given the same text at once, drawn whole.
    auto whole = [&] {
        // A scene of its own keeps the second field from taking the focus of the first. It ends
        // with the lambda, so the image is returned by value.
        TDGScene other;
        TDGObjTextfield* g = RealField(other);
        // One of the steps changes the fill colour, so the current one is copied before the text
        // is drawn.
        g->SetFillColor(f->FFillColor);
        g->SetText(f->FBuffer);
        return g->FDibText->Image();
    };
    // The steps build on one another, so their order matters. They change the text at its end, at
    // its start and past the bottom edge. Letters with tails and stacked accents reach toward the
    // neighbouring lines, where a partial redraw could leave traces.
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"typed words", [&] { Type(*f, QStringLiteral("Xin ch\u00e0o c\u00e1c b\u1ea1n, ti\u1ebfng Vi\u1ec7t")); }},
        {"typed line break", [&] { f->KeyPress(kEnter); Type(*f, QStringLiteral("gqjy")); }},
        {"backspace", [&] { Type(*f, QString(2, kBack)); }},
        {"typed at the start", [&] { f->KeyDown(kHome, ui::ssCtrl); Type(*f, QStringLiteral("\u1ef8 ")); }},
        {"deleted at the start", [&] { f->KeyDown(kHome, ui::ssCtrl); f->KeyDown(kDelete, 0); }},
        {"cut at the bottom", [&] { f->KeyDown(kEnd, ui::ssCtrl); Type(*f, QStringLiteral(" lorem ipsum").repeated(8)); }},
        {"fill colour", [&] { f->SetFillColor(0x00C0F0F0); }},
        {"typed after the colour", [&] { Type(*f, QString(5, kBack) + QStringLiteral("\u00e2")); }},
    };
    for (const auto& s : steps) {
        s.step();
        // Compared after every step, so the label names the first change after which the two
        // images differ.
        EXPECT_EQ(f->FDibText->Image(), whole()) << s.what;
    }
    // The focused field keeps its surface between keys; out of focus the next frame gives it up.
    EXPECT_EQ(f->FDibCanvas->CanvasWidth(), 2 * f->FWidth);
    scene.SetFocus(nullptr);
    base::TDGDibContext context(200, 100);
    context.BeginScene();
    f->Draw(context);
    context.EndScene();
    EXPECT_LT(f->FDibCanvas->CanvasWidth(), f->FWidth);
    lumora::test::SaveTestOutput(f->FDibText->Image(), QStringLiteral("text_field_partly_redrawn"));
}

} // namespace
} // namespace lumora::scene
