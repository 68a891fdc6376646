// The picture scenes (tools/picture_scene.h) the exercise tool draws the questioner and the
// picture matcher samples from: what they build reads back, and bad lines are named.

#include "../../tools/picture_scene.h"

#include <gtest/gtest.h>

namespace lumora::tools {
namespace {

// One scene serves both builders: targets and buttons for the matcher, questions for the
// questioner. The star button comes before the circle button while the targets run the other way,
// so the checks by index below show that the order of the lines is kept.
const QStringList kScene = {
    u"# shapes"_qs,
    u"picture 300 200 FFF8E7"_qs,
    u"draw circle 60 60 40 E53935"_qs,
    u"draw star 200 60 40 FDD835"_qs,
    u"text 10 190 14 1F4E79 Shapes"_qs,
    u"target 20 110 80 30 circle"_qs,
    u"target 160 110 80 30 star"_qs,
    u"button 20 160 star"_qs,
    u"button 160 160 circle"_qs,
    u"question What colour is the circle? | red"_qs,
    u"question What colour is the star? | yellow | it is yellow"_qs,
};

TEST(PictureScene, MatcherAndQuestionerBlocksReadBack)
{
    PictureScene scene;
    QString error;
    // The 1 is the number of the first line, from which the error messages count.
    ASSERT_TRUE(ParsePictureScene(kScene, 1, scene, error)) << error.toStdString();
    const QImage picture = DrawPictureScene(scene);
    EXPECT_EQ(picture.size(), QSize(300, 200));
    EXPECT_EQ(picture.pixelColor(60, 60), QColor(0xE5, 0x39, 0x35)) << "the circle is drawn at its centre";
    // Even with 40 taken as a radius the circle ends at x 100 and the star begins at x 160, so
    // this point shows bare background.
    EXPECT_EQ(picture.pixelColor(150, 20), QColor(0xFF, 0xF8, 0xE7)) << "the background";

    const QByteArray matcher = BuildPictureMatcher(scene, error);
    ASSERT_FALSE(matcher.isEmpty()) << error.toStdString();
    exercises::TExerPicMatchModel m(QRectF(0, 0, 300, 200));
    ASSERT_TRUE(m.SetPicMatchBuffer(matcher));
    ASSERT_EQ(m.ButtonCount(), 2);
    EXPECT_EQ(m.GetButton(0)->Text, "star");
    EXPECT_EQ(m.GetButton(0)->OrgPos, QPoint(20, 160));
    ASSERT_EQ(m.ItemCount(), 2);
    EXPECT_EQ(m.GetItem(1)->Text(), "star");
    EXPECT_EQ(m.GetItem(1)->frRegion, QRect(160, 110, 80, 30));

    // Buttons named by word are no question numbers.
    EXPECT_TRUE(BuildQuestioner(scene, error).isEmpty());
    EXPECT_NE(error.indexOf(u"\"star\""_qs), -1) << error.toStdString();
    // The labels are now question numbers counted from 1, so button "2" has to lead to
    // GetQuestion(1), the one about the star. The rest of the scene stays as parsed.
    scene.buttons = {{100, 20, u"1"_qs}, {250, 20, u"2"_qs}};
    const QByteArray questioner = BuildQuestioner(scene, error);
    ASSERT_FALSE(questioner.isEmpty()) << error.toStdString();
    exercises::TExerQuestionerModel q(QRectF(0, 0, 300, 200));
    ASSERT_TRUE(q.SetQuestionerBuffer(questioner));
    ASSERT_EQ(q.QuestionCount(), 2);
    EXPECT_EQ(q.Questions().GetQuestion(1)->Answers, (QStringList{u"yellow"_qs, u"it is yellow"_qs}));
    // Compares pointers: the link has to be the question in the model's own list, not an equal
    // copy.
    EXPECT_EQ(q.LinkedQuestion(*q.GetButton(1)), q.Questions().GetQuestion(1));
}

TEST(PictureScene, ComplexBlockHasOneTypedFieldPerFieldLine)
{
    PictureScene scene;
    QString error;
    // The doubled backslash is one character in the scene line. The field keeps the words on both
    // sides of it as a single text, spaces included.
    ASSERT_TRUE(ParsePictureScene({u"picture 300 200 FFFFFF"_qs, u"draw square 60 60 40 1E88E5"_qs,
                                   u"field 20 120 100 28 blue\\dark blue"_qs, u"field 160 120 100 28 red"_qs},
                                  1, scene, error))
        << error.toStdString();
    const QByteArray block = BuildComplex(scene, error);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    exercises::TExerComplexModel m(QRectF(0, 0, 300, 200));
    ASSERT_TRUE(m.SetDataBuffer(block));
    // The square belongs to the picture; only the two field lines become items.
    ASSERT_EQ(m.ItemCount(), 2);
    EXPECT_EQ(m.GetItem(0)->frStyle, exercises::TExerComplexItemType::diEdit);
    EXPECT_EQ(m.GetItem(0)->Text(), u"blue\\dark blue"_qs);
    EXPECT_EQ(m.GetItem(1)->frRegion, QRect(160, 120, 100, 28));
    // A scene without fields makes no composite exercise.
    scene.fields.clear();
    EXPECT_TRUE(BuildComplex(scene, error).isEmpty());
}

TEST(PictureScene, BadLinesAreNamed)
{
    const struct {
        QStringList lines;
        const char* named;
    } rows[] = {
        {{u"draw circle 1 1 1 FFFFFF"_qs}, "line 1"},
        {{u"picture 8 200 FFFFFF"_qs, u"button 1 1 a"_qs}, "line 1"},
        {{u"picture 300 200 FFFFF"_qs}, "line 1"},
        {{u"picture 300 200 FFFFFF"_qs, u"draw hexagon 1 1 1 FFFFFF"_qs}, "line 2"},
        {{u"picture 300 200 FFFFFF"_qs, u"target 1 1 0 10 a"_qs}, "line 2"},
        {{u"picture 300 200 FFFFFF"_qs, u""_qs, u"button x 1 a"_qs}, "line 3"},
        {{u"picture 300 200 FFFFFF"_qs, u"question no answer"_qs}, "line 2"},
        {{u"picture 300 200 FFFFFF"_qs, u"shade 1 1"_qs}, "line 2"},
        {{u"picture 300 200 FFFFFF"_qs}, "at least one button or field"},
        {{u"picture 300 200 FFFFFF"_qs, u"field 1 1 10 -4 a"_qs}, "line 2"},
    };
    // Scene and error are new for each row, so nothing left by one row can satisfy the checks of
    // the next.
    for (const auto& r : rows) {
        PictureScene scene;
        QString error;
        EXPECT_FALSE(ParsePictureScene(r.lines, 1, scene, error)) << r.named;
        EXPECT_NE(error.indexOf(QString::fromUtf8(r.named)), -1) << error.toStdString();
    }
}

} // namespace
} // namespace lumora::tools
