// The scene tool: its source reader (tools/scenebuild/scene_source.h) on the program's own
// Greetings source and on broken sources.

#ifdef LUMORA_SCENE_SOURCES

#include "scene_source.h"

#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <gtest/gtest.h>

namespace lumora::tools {
namespace {

using namespace lumora::scene;

const QString kGreetings = QStringLiteral(LUMORA_SCENE_SOURCES "/Greetings");

TEST(SceneToolSource, ReadsTheGreetingsScene)
{
    TSceneSource source;
    QString error;
    ASSERT_TRUE(ReadSceneSource(kGreetings, source, error)) << error.toStdString();
    EXPECT_EQ(source.Width, 800);
    EXPECT_EQ(source.Height, 600);
    EXPECT_EQ(source.ViewWidth, 800);
    EXPECT_EQ(source.ViewHeight, 600);
    ASSERT_EQ(source.Objects.size(), 4u);
    const TSceneObjectSource& hello = source.Objects[1];
    EXPECT_EQ(hello.Name, QStringLiteral("Hello"));
    EXPECT_EQ(hello.Kind, 1);
    EXPECT_EQ(hello.Picture, QStringLiteral("hello.svg"));
    const std::vector<std::pair<QString, QString>> props{
        {QStringLiteral("X"), QStringLiteral("45")},
        {QStringLiteral("Y"), QStringLiteral("300")},
        {QStringLiteral("Text"), QStringLiteral("Xin chào")},
        {QStringLiteral("IgnoreClick"), QStringLiteral("0")},
    };
    EXPECT_EQ(hello.Properties, props);
    ASSERT_EQ(hello.Macros.size(), 1u);
    EXPECT_EQ(hello.Macros[0].Code, ecClick);
    EXPECT_EQ(hello.Macros[0].Text, QStringLiteral("RaiseString THIS 1, THIS.Info\r\nTHIS.Opacity := 75"));
    EXPECT_EQ(source.Objects[3].Properties[2].second, QStringLiteral("Tạm biệt"));
    ASSERT_EQ(source.SceneMacros.size(), 1u);
    EXPECT_EQ(source.SceneMacros[0].Code, smOnInit);
    EXPECT_TRUE(source.SceneMacros[0].Text.startsWith(QStringLiteral("// Every card")));
    EXPECT_TRUE(source.SceneMacros[0].Text.endsWith(QStringLiteral("FadeIn NULL 5, 16777215")));
}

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
    EXPECT_EQ(source.Objects[0].Macros[0].Line, 5);
    EXPECT_EQ(source.Objects[0].Macros[0].Text,
              QStringLiteral("If $X > 1\r\n  # kept: a macro line as it stands\r\nEndIf"));
    EXPECT_EQ(source.Objects[0].Macros[1].Code, ecClick);
    ASSERT_EQ(source.SceneMacros.size(), 1u);
    EXPECT_EQ(source.SceneMacros[0].Code, smOnClose);
    EXPECT_EQ(source.SceneMacros[0].Text, QStringLiteral("Hide A"));
}

TEST(SceneToolSource, RefusesBrokenSourcesNamingTheLine)
{
    const QString scene = QStringLiteral("[scene]\nSize: 10 x 10\n");
    struct Case {
        QString text;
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
        {scene + QStringLiteral("[object A]\nKind: label\n"), "line 4: label is no kind"},
        {scene + QStringLiteral("[object A]\nPicture: ../secret.png\n"), "line 4: a picture is a PNG or SVG file"},
        {scene + QStringLiteral("[object A]\nPicture: card.jpg\n"), "line 4: a picture is a PNG or SVG file"},
        {scene + QStringLiteral("[object A]\nName: B\n"), "line 4: the object's name is the one"},
    };
    for (const Case& c : cases) {
        TSceneSource source;
        source.Width = 77;
        QString error;
        EXPECT_FALSE(ParseSceneSource(c.text, source, error)) << c.text.toStdString();
        EXPECT_TRUE(error.startsWith(QLatin1StringView(c.error))) << c.text.toStdString() << " -> " << error.toStdString();
        EXPECT_EQ(source.Width, 77) << "a refused source leaves the description as it was";
    }
}

} // namespace
} // namespace lumora::tools

#endif // LUMORA_SCENE_SOURCES
