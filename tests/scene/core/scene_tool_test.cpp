// The scene tool (tools/scenebuild/scene_source.h): its source reader on the Greetings test
// scene's source and on broken sources; the scene it writes, loaded by the scene's reader;
// what it refuses to build.

#ifdef LUMORA_SCENE_SOURCES

#include "scene_source.h"

#include "scene/core/support/stub_kinds.h"
#include "support/test_output.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::tools {
namespace {

using namespace lumora::scene;

// The literal is pasted together by the preprocessor, so LUMORA_SCENE_SOURCES has to be defined as
// a quoted string, not a bare path. The result names the scene's folder; the tool finds the source
// file inside it.
const QString kGreetings = QStringLiteral(LUMORA_SCENE_SOURCES "/Greetings");

// Reads the real scene from disk but builds nothing, so a failure here points at the reader and
// not at the scene classes or the picture decoding.
TEST(SceneToolSource, ReadsTheGreetingsScene)
{
    TSceneSource source;
    QString error;
    ASSERT_TRUE(ReadSceneSource(kGreetings, source, error)) << error.toStdString();
    EXPECT_EQ(source.Width, 800);
    EXPECT_EQ(source.Height, 600);
    EXPECT_EQ(source.ViewWidth, 800);
    EXPECT_EQ(source.ViewHeight, 600);
    // ASSERT stops the test on a wrong count, because the lines below index straight into the
    // vector up to Objects[3].
    ASSERT_EQ(source.Objects.size(), 4u);
    const TSceneObjectSource& hello = source.Objects[1];
    EXPECT_EQ(hello.Name, QStringLiteral("Hello"));
    EXPECT_EQ(hello.Kind, 1);
    EXPECT_EQ(hello.Picture, QStringLiteral("hello.svg"));
    // Values stay raw text at this stage and keep the order of the source lines; the vector
    // comparison checks that order too. Kind and Picture have fields of their own and must not
    // turn up in the list again.
    const std::vector<std::pair<QString, QString>> props{
        {QStringLiteral("X"), QStringLiteral("45")},
        {QStringLiteral("Y"), QStringLiteral("300")},
        {QStringLiteral("Text"), QStringLiteral("Xin chào")},
        {QStringLiteral("IgnoreClick"), QStringLiteral("0")},
    };
    EXPECT_EQ(hello.Properties, props);
    ASSERT_EQ(hello.Macros.size(), 1u);
    EXPECT_EQ(hello.Macros[0].Code, ecClick);
    // Macro lines are joined with CR LF, whatever the file uses, and there is none after the last
    // line.
    EXPECT_EQ(hello.Macros[0].Text, QStringLiteral("RaiseString THIS 1, THIS.Info\r\nTHIS.Opacity := 75"));
    // Index 2 is the Text property, which relies on this object listing X, Y and Text in the same
    // order as Hello does.
    EXPECT_EQ(source.Objects[3].Properties[2].second, QStringLiteral("Tạm biệt"));
    ASSERT_EQ(source.SceneMacros.size(), 1u);
    EXPECT_EQ(source.SceneMacros[0].Code, smOnInit);
    EXPECT_TRUE(source.SceneMacros[0].Text.startsWith(QStringLiteral("// Every card")));
    EXPECT_TRUE(source.SceneMacros[0].Text.endsWith(QStringLiteral("FadeIn NULL 5, 16777215")));
}

// The text mixes CR LF and LF endings and writes the event names in another case ("click",
// "onclose"), so both must be accepted. The macro has blank lines before and after it, uneven
// indentation and trailing spaces to show what is trimmed and what is kept.
TEST(SceneToolSource, MacroTextKeepsItsLinesWithoutTheSharedIndentation)
{
    const QString text = QStringLiteral("[scene]\nSize: 10 x 20\nView: 5 x 6\n"
                                        "[object A]\r\n"
                                        "on MouseDown:\r\n"
                                        "\r\n"
                                        "    If $X > 1\r\n"
                                        "      # kept: a macro line as it stands\r\n"
                                        "    EndIf   \r\n"
                                        "\r\n"
                                        "on click:\n"
                                        "Show THIS\n"
                                        "[macro onclose]\n"
                                        "  Hide A\n");
    TSceneSource source;
    QString error;
    ASSERT_TRUE(ParseSceneSource(text, source, error)) << error.toStdString();
    EXPECT_EQ(source.ViewWidth, 5);
    EXPECT_EQ(source.ViewHeight, 6);
    ASSERT_EQ(source.Objects.size(), 1u);
    ASSERT_EQ(source.Objects[0].Macros.size(), 2u);
    EXPECT_EQ(source.Objects[0].Macros[0].Code, ecMouseDown);
    // Lines count from 1 and the macro carries the line of its "on" header: [scene] is 1, Size 2,
    // View 3, [object A] 4, "on MouseDown:" 5.
    EXPECT_EQ(source.Objects[0].Macros[0].Line, 5);
    // The indents are 4, 6 and 4 spaces, so 4 are shared and removed, which leaves 2 before the
    // "#". Outer blank lines and the spaces after EndIf go as well, and a "#" inside a macro is
    // text, not dropped.
    EXPECT_EQ(source.Objects[0].Macros[0].Text,
              QStringLiteral("If $X > 1\r\n  # kept: a macro line as it stands\r\nEndIf"));
    EXPECT_EQ(source.Objects[0].Macros[1].Code, ecClick);
    ASSERT_EQ(source.SceneMacros.size(), 1u);
    EXPECT_EQ(source.SceneMacros[0].Code, smOnClose);
    EXPECT_EQ(source.SceneMacros[0].Text, QStringLiteral("Hide A"));
}

// Each case breaks one rule. A wrong line is reported at its own number, while a block that lacks
// something (a Say, a Size, a frame, a record, a macro's lines) is reported at the line that
// opened it, since the lack shows up after that line.
TEST(SceneToolSource, RefusesBrokenSourcesNamingTheLine)
{
    const QString scene = QStringLiteral("[scene]\nSize: 10 x 10\n");
    struct Case {
        QString text;
        // The start of the expected message; the rest of the wording may change without breaking
        // the test.
        const char* error;
    };
    const Case cases[] = {
        {QStringLiteral("[object A]\nX: 1\n"), "line 3: no [scene] block with its Size"},
        {QStringLiteral("[scene]\nSize: 0 x 5\n"), "line 2: the size is W x H"},
        {QStringLiteral("[scene]\nSize: 10 x 9000\n"), "line 2: the size is W x H"},
        {scene + QStringLiteral("Size: 20 x 20\n"), "line 3: the scene has Size and View"},
        {scene + QStringLiteral("[scene]\n"), "line 3: a second [scene]"},
        {scene + QStringLiteral("X: 1\n"), "line 3: the scene has Size"},
        {QStringLiteral("X: 1\n"), "line 1: a line outside any block"},
        {scene + QStringLiteral("[object A]\n[object a]\n"), "line 4: a second object named a (line 3)"},
        {scene + QStringLiteral("[picture A]\n"), "line 3: [picture A] is no block"},
        {scene + QStringLiteral("[object A\n"), "line 3: a block line ends"},
        {scene + QStringLiteral("on Click:\nShow THIS\n"), "line 3: a macro \"on ...:\" belongs inside"},
        {scene + QStringLiteral("[object A]\non Tap:\n"), "line 4: Tap is no object event"},
        {scene + QStringLiteral("[object A]\non Click:\n\n   \n[object B]\n"), "line 4: the macro has no lines"},
        {scene + QStringLiteral("[object A]\non Click:\nShow A\non Click:\nHide A\n"), "line 6: a second macro Click"},
        {scene + QStringLiteral("[macro OnStart]\nShow A\n"), "line 3: OnStart is no scene macro"},
        {scene + QStringLiteral("[macro OnInit]\nShow A\n[macro OnInit]\nHide A\n"), "line 5: a second macro OnInit"},
        {scene + QStringLiteral("[object A]\nX 5\n"), "line 4: expected \"Key: value\""},
        {scene + QStringLiteral("[object A]\nKind: 3\n"), "line 4: 3 is no kind"},
        {scene + QStringLiteral("[object A]\nKind: button\n"), "line 4: button is no kind"},
        {scene + QStringLiteral("[sound A]\n"), "line 3: the sound A has no Say: line"},
        {scene + QStringLiteral("[sound A]\nSay: Hi\nSay: Ho\n"), "line 5: a sound has Say"},
        {scene + QStringLiteral("[sound A]\nSay: Hi\nVoice: en us;rm\n"), "line 5: a sound has Say"},
        {scene + QStringLiteral("[sound A]\nSay: a\n[sound a]\nSay: b\n"), "line 5: a second sound named a (line 3)"},
        {scene + QStringLiteral("[character ../t.chr]\n"), "line 3: a character file is a plain name"},
        {scene + QStringLiteral("[character t.chr]\nSize: 10 x 10\n"), "line 3: the character t.chr needs its Size"},
        {scene + QStringLiteral("[character t.chr]\nFrame: a.png 1\n"), "line 4: a character has Size"},
        {scene + QStringLiteral("[character t.chr]\nSize: 9 x 9\nGesture: Walk sideways\n"), "line 5: a gesture is NAME"},
        {scene + QStringLiteral("[character t.chr]\nSize: 9 x 9\nGesture: AVeryLongGestureName\n"), "line 5: a gesture is NAME"},
        {scene + QStringLiteral("[character t.chr]\nSize: 9 x 9\nGesture: Walk\n"), "line 5: the gesture Walk has no frame"},
        {scene + QStringLiteral("[character t.chr]\nSize: 9 x 9\nGesture: W\nFrame: ../a.png 1\n"), "line 6: a frame is"},
        {scene + QStringLiteral("[character t.chr]\nSize: 9 x 9\nGesture: W\nFrame: a.png 0\n"), "line 6: a frame is"},
        {scene + QStringLiteral("[character t.chr]\nSize: 9 x 9\nGesture: W\nFrame: a.png 2 5000 0\n"), "line 6: a frame is"},
        {scene + QStringLiteral("[documents d.txt]\n"), "line 3: a table of documents is a plain name"},
        {scene + QStringLiteral("[documents d.odf]\n"), "line 3: the table d.odf has no record"},
        {scene + QStringLiteral("[documents d.odf]\nRecord: scene.txt\n"), "line 4: a table of documents has Record:"},
        {scene + QStringLiteral("[documents d.odf]\nRecord: ../notes.txt\n"), "line 4: a table of documents has Record:"},
        {scene + QStringLiteral("[object A]\nPicture: ../secret.png\n"), "line 4: a picture is a PNG or SVG file"},
        {scene + QStringLiteral("[object A]\nPicture: card.jpg\n"), "line 4: a picture is a PNG or SVG file"},
        {scene + QStringLiteral("[object A]\nName: B\n"), "line 4: the object's name is the one"},
    };
    for (const Case& c : cases) {
        TSceneSource source;
        // A marker that no case contains. Many cases hold a valid "Size: 10 x 10" before the
        // broken line, so a parser that wrote straight into its argument would leave 10 here
        // instead of 77.
        source.Width = 77;
        QString error;
        EXPECT_FALSE(ParseSceneSource(c.text, source, error)) << c.text.toStdString();
        EXPECT_TRUE(error.startsWith(QLatin1StringView(c.error))) << c.text.toStdString() << " -> " << error.toStdString();
        EXPECT_EQ(source.Width, 77) << "a refused source leaves the description as it was";
    }
}

// An unreadable file and an empty one both give an empty array, so a caller that compares two
// results must first check that one is not empty.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The kind registry is shared by the whole test program. Clearing it on both sides of each test
// gives a known empty start and keeps registrations from reaching tests that run later.
class SceneTool : public ::testing::Test {
protected:
    void SetUp() override { Kinds().clear(); }
    void TearDown() override { Kinds().clear(); }
};

// The full round trip: source folder to scene file, the file back through the scene's own reader,
// then one drawn frame. Checking the loaded scene rather than the built one proves that the values
// survive in the file.
TEST_F(SceneTool, WritesTheGreetingsSceneThatTheSceneReaderLoads)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Greetings.gmf"));
    QString error;
    // The fixture has just emptied the registry and the test registers no kind itself, unlike the
    // tests below that call RegisterPlainSceneKinds first.
    ASSERT_EQ(WriteSceneFile(kGreetings, target, error), TSceneWrite::Written) << error.toStdString();

    TDGScene scene;
    ASSERT_TRUE(scene.LoadFromFile(target));
    EXPECT_EQ(scene.SceneWidth(), 800);
    EXPECT_EQ(scene.SceneHeight(), 600);
    EXPECT_EQ(scene.ViewWidth(), 800);
    EXPECT_EQ(scene.ViewHeight(), 600);
    // One image per object, in the same order; the loop below relies on this when it uses an
    // object's id as its image index.
    ASSERT_EQ(scene.DibCount(), 4);
    ASSERT_EQ(scene.ObjectCount(), 4);
    ASSERT_NE(scene.SceneMacro(smOnInit), nullptr);
    EXPECT_TRUE(scene.SceneMacro(smOnInit)->Source().endsWith(QStringLiteral("FadeIn NULL 5, 16777215")));

    struct Expected {
        const char* name;
        // The id serves twice, as the object's FID and as the index given to GetDib. The size is
        // likewise checked on both the object and its image.
        int id, x, width, height;
        QString hint;
    };
    // The x values can be checked by hand: cards 220 wide with gaps of 25 between them (45 + 220 +
    // 25 = 290, 290 + 245 = 535) leave 45 free on the right of 800, as on the left.
    const Expected expected[] = {
        {"Background", 0, 0, 800, 600, QString()},
        {"Hello", 1, 45, 220, 150, QStringLiteral("Xin chào")},
        {"GoodMorning", 2, 290, 220, 150, QStringLiteral("Chào buổi sáng")},
        {"Goodbye", 3, 535, 220, 150, QStringLiteral("Tạm biệt")},
    };
    for (int i = 0; i < 4; ++i) {
        const Expected& e = expected[i];
        TDGObjBase* object = scene.GetObject(i);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->FName, QLatin1StringView(e.name));
        EXPECT_EQ(object->FStyle, 1);
        EXPECT_EQ(object->FID, e.id) << e.name;
        EXPECT_EQ(object->Fx, e.x) << e.name;
        EXPECT_EQ(object->FWidth, e.width) << e.name;
        EXPECT_EQ(object->FHeight, e.height) << e.name;
        // The Text property of the source arrives in FTextID. The Vietnamese strings also show
        // that non-ASCII text comes through the file unharmed.
        EXPECT_EQ(object->FTextID, e.hint) << e.name;
        base::TDibObject* image = scene.GetDib(e.id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), e.width) << e.name;
        EXPECT_EQ(image->Height(), e.height) << e.name;
        // The background is a full rectangle without a click macro, so the card checks start at
        // object 1.
        if (i > 0) {
            EXPECT_FALSE(object->FIgnoreClick) << e.name;
            ASSERT_NE(object->Macro(ecClick), nullptr) << e.name;
            EXPECT_EQ(object->Macro(ecClick)->Source(), QStringLiteral("RaiseString THIS 1, THIS.Info\r\nTHIS.Opacity := 75"));
            // The card's rounded corner is clear, its middle solid.
            EXPECT_EQ(qAlpha(image->Image().pixel(0, 0)), 0) << e.name;
            // (110, 75) is the centre of a 220 x 150 card.
            EXPECT_EQ(qAlpha(image->Image().pixel(110, 75)), 255) << e.name;
        }
    }

    // The frame has the size of the view. A new QImage holds undefined pixels, so it is filled
    // before anything is drawn.
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    auto context = base::TDGDibContext::CreateFrom(&frame);
    scene.DoDraw(context.get());
    // A point near the top edge, where the frame must show the background's own pixel. Drawing
    // nothing would leave the white fill.
    EXPECT_EQ(frame.pixel(400, 20), scene.GetDib(0)->Image().pixel(400, 20));
    lumora::test::SaveTestOutput(frame, QStringLiteral("scene_tool_greetings"));
}

// The order of the two registrations is the point: the stub takes its kind number first, and
// RegisterPlainSceneKinds must leave that entry alone and still add what is missing.
TEST_F(SceneTool, ObjectsAreMadeByTheKindRegisteredBeforeTheTool)
{
    ASSERT_EQ(Kinds().add(scene::test::kPictureKind, scene::test::PictureStubKind()), KindRegistry::AddResult::Added);
    RegisterPlainSceneKinds();
    TSceneSource source;
    QString error;
    ASSERT_TRUE(ReadSceneSource(kGreetings, source, error)) << error.toStdString();
    TDGScene scene;
    ASSERT_TRUE(BuildScene(source, kGreetings, scene, error)) << error.toStdString();
    ASSERT_EQ(scene.ObjectCount(), 4);
    // The cast succeeds only if the registered factory made the object; a plain object from the
    // tool's own kind would give null.
    EXPECT_NE(dynamic_cast<scene::test::TPictureStub*>(scene.GetObject(1)), nullptr);
    // The object must share the image held by the scene, so the pointers are compared, not the
    // pixels.
    EXPECT_EQ(scene.GetObject(1)->FDib, scene.GetDib(1));
}

// Sounds go into the sound table in their order, under their names; the builder's prepare
// step (here a stand-in for the speaker) fills them before the build.
TEST_F(SceneTool, SpokenSoundsBecomeNamedSoundEntries)
{
    RegisterPlainSceneKinds();
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("scene.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("[scene]\nSize: 10 x 10\n[sound Hello]\nSay: Hello!\n[sound Bye]\nSay: Goodbye.\nVoice: en-gb\n");
    // Closing flushes the buffered text to disk, where WriteSceneFile opens the file by its path.
    text.close();
    QStringList asked;
    // Stands between parsing and building: it gets the parsed source to change, and returns true
    // to let the build go on. Wave must be filled here, because a sound without it is refused, as
    // the case "has not been spoken" in the next test shows.
    auto speak = [&asked](TSceneSource& source, const QString&, const QString&, QString&) {
        for (TSceneSoundSource& sound : source.Sounds) {
            asked << sound.Voice + u'|' + sound.Say;
            sound.Wave = sound.Say.toUtf8();
        }
        return true;
    };
    const QString target = dir.filePath(QStringLiteral("S.gmf"));
    QString error;
    ASSERT_EQ(WriteSceneFile(dir.path(), target, error, speak), TSceneWrite::Written) << error.toStdString();
    // The first sound names no voice and still arrives with "en-us", so the default is already set
    // when the prepare step runs.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("en-us|Hello!"), QStringLiteral("en-gb|Goodbye.")}));
    TDGScene scene;
    ASSERT_TRUE(scene.LoadFromFile(target));
    ASSERT_EQ(scene.SoundCount(), 2);
    EXPECT_EQ(scene.GetSoundName(QStringLiteral("Bye")), 1);
    EXPECT_EQ(scene.GetSoundEntry(0)->Size, 6u);
    auto refuse = [](TSceneSource&, const QString&, const QString&, QString& why) {
        why = QStringLiteral("espeak-ng gave no sound");
        return false;
    };
    // A prepare step that fails gives NotWritten, not BadSource, because the source itself was
    // read without error. Its reason ends the message, whatever the tool puts in front.
    EXPECT_EQ(WriteSceneFile(dir.path(), target, error, refuse), TSceneWrite::NotWritten);
    EXPECT_TRUE(error.endsWith(QLatin1StringView("espeak-ng gave no sound"))) << error.toStdString();
}

// Covers mistakes that the parser lets through and the build finds when it puts the values into
// real objects and opens the pictures.
TEST_F(SceneTool, RefusesWhatTheSceneWouldNotKeepAndLeavesTheOldFile)
{
    RegisterPlainSceneKinds();
    QTemporaryDir dir;
    QImage dot(4, 3, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(dir.filePath(QStringLiteral("dot.png"))));
    // The name passes the parser's check for PNG or SVG, so the refusal has to come from decoding
    // the contents.
    QFile fake(dir.filePath(QStringLiteral("fake.png")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();

    const QString head = QStringLiteral("[scene]\nSize: 10 x 10\n[object A]\nPicture: dot.png\n");
    struct Case {
        QString lines;
        const char* error;
    };
    // After setting the properties the build reads each back and refuses a value that was changed:
    // Opacity 150 comes back as 100. With X given twice the last one stands, so the first line, 5,
    // no longer matches 6.00. The form of a number does not matter, as "X: 2" builds further down.
    const Case cases[] = {
        {QStringLiteral("Colour: 1\n"), "line 3: Colour is no property of kind 1"},
        {QStringLiteral("Visible: False\n"), "line 3: Visible of A is kept as \"1\", not \"False\""},
        {QStringLiteral("Opacity: 150\n"), "line 3: Opacity of A is kept as \"100\", not \"150\""},
        {QStringLiteral("X: 5\nX: 6\n"), "line 3: X of A is kept as \"6.00\", not \"5\""},
        {QStringLiteral("Kind: 2\n"), "line 3: kind 2 is not registered"},
        {QStringLiteral("[object B]\nPicture: fake.png\n"), "fake.png is not a readable PNG picture"},
        {QStringLiteral("[object B]\nPicture: gone.svg\n"), "gone.svg is not a readable SVG picture"},
        {QStringLiteral("[sound S]\nSay: Hello\n"), "line 5: the sound S has not been spoken"},
    };
    for (const Case& c : cases) {
        TSceneSource source;
        QString error;
        // Parsing must succeed, otherwise the case would test the parser and not BuildScene.
        ASSERT_TRUE(ParseSceneSource(head + c.lines, source, error)) << error.toStdString();
        TDGScene scene;
        EXPECT_FALSE(BuildScene(source, dir.path(), scene, error)) << c.lines.toStdString();
        // Looks anywhere in the message, since the picture cases give no line number to start
        // from.
        EXPECT_TRUE(error.contains(QLatin1StringView(c.error))) << c.lines.toStdString() << " -> " << error.toStdString();
    }

    // A source that does not build leaves the scene file of the last build as it was.
    const QString target = dir.filePath(QStringLiteral("A.gmf"));
    QFile scene(dir.filePath(QStringLiteral("scene.txt")));
    ASSERT_TRUE(scene.open(QIODevice::WriteOnly));
    scene.write((head + QStringLiteral("X: 2\n")).toUtf8());
    scene.close();
    QString error;
    ASSERT_EQ(WriteSceneFile(dir.path(), target, error), TSceneWrite::Written) << error.toStdString();
    const QByteArray built = FileBytes(target);
    // Without this check a missing file before and after would compare equal and the last line
    // would prove nothing.
    ASSERT_FALSE(built.isEmpty());
    ASSERT_TRUE(scene.open(QIODevice::WriteOnly | QIODevice::Truncate));
    scene.write((head + QStringLiteral("Colour: 1\n")).toUtf8());
    scene.close();
    // The same target path is used on purpose: the refusal must come before the old file is opened
    // for writing or replaced.
    EXPECT_EQ(WriteSceneFile(dir.path(), target, error), TSceneWrite::BadSource);
    EXPECT_EQ(FileBytes(target), built);
}

} // namespace
} // namespace lumora::tools

#endif // LUMORA_SCENE_SOURCES
