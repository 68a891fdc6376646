/*
 * Checks the script functions that make, measure and draw pictures and text. The fixture fills a
 * scene with pictures, a font stub, a label stub and an object that is neither, and points the
 * scene's path roots at the folder of the interface pack. Pictures pass through formulas as
 * numbers, so the tests put the numbers the object manager gave into the formula text and look the
 * resulting number up again to see what was made. Refused file access shows up in the collected
 * log lines.
 */
#include "scene/script/functions_picture.h"

#include "scene/core/support/service_stubs.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/script/formula.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

using test::TFontObjStub;
using test::TLabelStub;

// Fills the picture with a half transparent colour and makes the corner pixel fully transparent.
// With alpha set, GETDIBALPHA reads 128 (0x80) inside and 0 at the corner; without it the same
// corner counts as 255.
std::shared_ptr<base::TDibObject> Picture(int width, int height, bool alpha)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The pixels are premultiplied, so no colour part may exceed the alpha: 0x20, 0x40 and 0x60
    // stay below 0x80.
    image.fill(0x80204060u);
    image.setPixel(0, 0, 0x00000000u);
    auto dib = std::make_shared<base::TDibObject>(alpha);
    dib->AssignBitmap(image);
    return dib;
}

// A made picture comes back as its number in the object manager, so kind and number are enough
// here.
struct Result {
    int kind = -1;
    double number = 0;
};

class PictureFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPictureFunctions();
        withAlpha = scene.ObjectManager().AddDib(Picture(3, 2, true));
        without = scene.ObjectManager().AddDib(Picture(2, 2, false));
        // These two entries are reached through SCALEDIBID, apart from the object manager's
        // numbers. The cases count on there being no third: SCALEDIBID(2, 8, 6) has to find
        // nothing.
        scene.AddDib(Picture(5, 5, false));
        scene.AddDib(Picture(4, 3, false));
        const QString pack = base::InterfacePackPath();
        // Puts the pack's folder among the places the scene may read from. Without it the
        // DIBFROMLIB calls that should succeed would be refused.
        scene.SetPathRoots({QFileInfo(pack).absolutePath(), {}, {}});
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
        font = Add<TFontObjStub>("Font");
        label = Add<TLabelStub>("Label");
        // Neither a font object nor a label nor a picture: the cases pass it where one of those is
        // wanted and expect 0.
        Add<TDGObjBase>("Plain");
    }
    template <typename T>
    T* Add(const char* name)
    {
        auto object = std::make_unique<T>();
        // Keeps the concrete type for the caller and has to be read before the move empties the
        // unique_ptr.
        T* raw = object.get();
        raw->FName = QString::fromLatin1(name);
        scene.AddObject(std::move(object));
        return raw;
    }
    Result Evaluate(const QString& text)
    {
        auto formula = ParseExpressionText(text);
        formula->Prepare(scene);
        TFormulaContext context;
        context.Scene = &scene;
        TFormulaValue v;
        Result r;
        r.kind = formula->GetValue(context, v);
        r.number = v.Number;
        return r;
    }
    // Gives the number alone; Made checks the kind as well.
    double Number(const QString& text) { return Evaluate(text).number; }
    // The size of the picture a formula made, "0x0" for none.
    QString Made(const QString& text)
    {
        // The kind must be a number even when no picture was made, so refused calls are held to
        // that as well.
        const Result r = Evaluate(text);
        EXPECT_EQ(r.kind, fkNumber) << text.toStdString();
        // A failed call gives a number for which the manager finds no picture, which is reported
        // as "0x0".
        const auto p = scene.ObjectManager().GetDib(int(r.number));
        return p ? QStringLiteral("%1x%2").arg(p->Width()).arg(p->Height()) : QStringLiteral("0x0");
    }

    TDGScene scene;
    QStringList log;
    // The numbers AddDib gave the 3x2 picture with alpha and the 2x2 picture without. Formulas are
    // built from them, so no test depends on how the manager counts.
    int withAlpha = 0, without = 0;
    TFontObjStub* font = nullptr;
    TLabelStub* label = nullptr;
};

TEST_F(PictureFunctions, ScaledPicturesKeepToSidesThatCanBeMade)
{
    const QString A = QString::number(withAlpha);
    struct Case {
        QString formula;
        const char* made;
    };
    // Sides must be positive and are limited one by one: 9000 by 10 is only 90000 pixels and is
    // still refused. An unknown number, an object without a picture and a missing side give no
    // picture either.
    const Case cases[] = {
        {QStringLiteral("SCALEDIB(%1, 6, 4)").arg(A), "6x4"},
        {QStringLiteral("SCALEDIB(%1, 0, 4)").arg(A), "0x0"},
        {QStringLiteral("SCALEDIB(%1, -1, 4)").arg(A), "0x0"},
        {QStringLiteral("SCALEDIB(%1, 9000, 10)").arg(A), "0x0"},
        {QStringLiteral("SCALEDIB(%1, 6)").arg(A), "0x0"},
        {QStringLiteral("SCALEDIB(999, 6, 4)"), "0x0"},
        {QStringLiteral("SCALEDIB(Plain, 6, 4)"), "0x0"},
        // Entries are named from 1 here: 0 names none although the scene has an entry 0.
        {QStringLiteral("SCALEDIBID(0, 2, 2)"), "0x0"},
        {QStringLiteral("SCALEDIBID(1, 8, 6)"), "8x6"},
        {QStringLiteral("SCALEDIBID(2, 8, 6)"), "0x0"},
        {QStringLiteral("SCALEDIBID(1, 8192, 8193)"), "0x0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Made(c.formula), QString::fromLatin1(c.made)) << c.formula.toStdString();
}

TEST_F(PictureFunctions, SizesAndOpacityOfPictures)
{
    const QString A = QString::number(withAlpha), N = QString::number(without);
    struct Case {
        QString formula;
        double number;
    };
    // Surplus arguments are ignored, as with the 99. A point outside the picture has alpha 0.
    // DIBFROMJPGLIB and DIBTEXTWIDTH are expected to give 0 even for arguments of the right kinds.
    const Case cases[] = {
        {QStringLiteral("GETDIBWIDTH(%1)").arg(A), 3},
        {QStringLiteral("GETDIBHEIGHT(%1)").arg(A), 2},
        {QStringLiteral("GETDIBWIDTH(%1, 99)").arg(N), 2},
        {QStringLiteral("GETDIBWIDTH(Plain)"), 0},
        {QStringLiteral("GETDIBWIDTH(\"x\")"), 0},
        {QStringLiteral("GETDIBWIDTH()"), 0},
        {QStringLiteral("GETDIBALPHA(%1, 1, 1)").arg(A), 128},
        {QStringLiteral("GETDIBALPHA(%1, 0, 0)").arg(A), 0},
        {QStringLiteral("GETDIBALPHA(%1, -1, 0)").arg(A), 0},
        {QStringLiteral("GETDIBALPHA(%1, 0, 0)").arg(N), 255},
        {QStringLiteral("DIBFROMJPGLIB(1, 2)"), 0},
        {QStringLiteral("DIBTEXTWIDTH(Label, \"abc\")"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.formula), c.number) << c.formula.toStdString();
}

TEST_F(PictureFunctions, PicturesFromPacksOnlyInsideTheScenesFolders)
{
    const QString pack = base::InterfacePackPath();
    const base::TQRTResourceFile reader(pack);
    // The cases below need a real, readable pack; without one their "0x0" results would prove
    // nothing.
    ASSERT_TRUE(reader.IsValid());
    // A path written with backslashes has to find the same pack. The replacement works on a copy,
    // since pack is used again below.
    const QString backslashed = QString(pack).replace(u'/', u'\\');
    EXPECT_NE(Made(QStringLiteral("DIBFROMLIB(\"%1\", 1)").arg(backslashed)), QStringLiteral("0x0"));
    EXPECT_EQ(Made(QStringLiteral("DIBFROMLIB(\"%1\", 0)").arg(pack)), QStringLiteral("0x0"));
    // Pictures in a pack count from 1 to Count(), so 0 and Count() + 1 both name none.
    EXPECT_EQ(Made(QStringLiteral("DIBFROMLIB(\"%1\", %2)").arg(pack).arg(reader.Count() + 1)), QStringLiteral("0x0"));
    // A wrong picture number in a permitted pack is no refusal and leaves no log line.
    EXPECT_TRUE(log.isEmpty());
    // A missing pack and one outside the folders give no picture and end nothing.
    EXPECT_EQ(Made(QStringLiteral("DIBFROMLIB(\"%1\", 1)").arg(QFileInfo(pack).absolutePath() + QStringLiteral("/none.rsf"))),
              QStringLiteral("0x0"));
    EXPECT_EQ(Made(QStringLiteral("DIBFROMLIB(\"/etc/passwd\", 1)")), QStringLiteral("0x0"));
    // Exactly one line: the missing pack inside the folder gave no picture without being logged,
    // and only the path outside was refused.
    EXPECT_EQ(log, QStringList{QStringLiteral("File access refused: /etc/passwd")});
}

TEST_F(PictureFunctions, TextIsMeasuredAndDrawnInTheFontOfTheObject)
{
    // Measured through the scene instead of written as a constant, because text sizes depend on
    // the fonts of the machine.
    const int width = scene.DATextWidth(font, QStringLiteral("abc"));
    // A width of 0 would make the valid calls look just like the failing ones, which are expected
    // to give 0.
    ASSERT_GT(width, 0);
    struct Case {
        const char* formula;
        double number;
    };
    // A wrong object, a number in place of the object and a number in place of the text all give
    // 0. TEXTOUT gives 0 with a proper font too, so its cases say nothing about what was drawn.
    const Case cases[] = {
        {"TEXTWIDTH(Font, \"abc\")", double(width)},
        {"TEXTHEIGHT(Font, \"abc\")", double(scene.DATextHeight(font, QStringLiteral("abc")))},
        {"TEXTWIDTH(Plain, \"abc\")", 0},
        {"TEXTWIDTH(3, \"abc\")", 0},
        {"TEXTWIDTH(Font, 3)", 0},
        {"TEXTOUT(Font, 1, 2, \"abc\")", 0},
        {"TEXTOUT(Plain, 1, 2, \"abc\")", 0},
        {"CREATEDIBFROMTEXT(3, \"abc\", 0)", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(QString::fromLatin1(c.formula)), c.number) << c.formula;
    // The text gets a blank on each side: an empty text is two blanks wide.
    const QString made = Made(QStringLiteral("CREATEDIBFROMTEXT(Label, \"\", 255)"));
    // Takes the part before the "x" of a size such as "12x20", that is the width.
    EXPECT_EQ(made.section(u'x', 0, 0).toInt(), scene.DATextWidth(label, QStringLiteral("  ")));
    EXPECT_EQ(Made(QStringLiteral("CREATEDIBFROMTEXT(Plain, \"abc\", 255)")), QStringLiteral("0x0"));
}

} // namespace
} // namespace lumora::scene
