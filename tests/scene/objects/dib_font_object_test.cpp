/*
 * Drives a scene font object through its whole life: built from record bytes or in code, pointed
 * at a loose font file, a package or the shared fonts of the font manager, changed by property
 * codes, copied and freed. The fixture gives each test fresh folders, a scene and fonts that
 * differ in pixel height, so a height shows which file was loaded. Changes travel by notice: the
 * font object changes, a label probe in the scene is told, looks the font object up, switches it
 * on and keeps a raw pointer to its font. Tests compare that pointer and the number of notices
 * with what they expect. The font manager outlives each scene, so shared fonts have to be handed
 * back.
 */
#include "scene/objects/dib_font_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/font/dib_font.h"
#include "base/font/font_manager.h"
#include "base/image/dib_object.h"
#include "base/font/font_fixtures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/stub_kinds.h"
#include "scene/objects/group_object.h"
#include "scene/objects/object_kinds.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// A current-generation font laid out by hand, every glyph cell full ink, `height` pixels
// high; channels below 2 mark a font of the old format, which is refused.
QByteArray HandFont(int height, std::uint8_t channels = 2)
{
    // The header and the pixels must agree: the image width and height given to the header are the
    // ones the ink block of imageWidth * height bytes is sized by.
    const fonttest::SyntheticFont glyphs;
    QByteArray f = fonttest::handGen4Header(QStringLiteral("Probe"), std::uint32_t(height), std::int16_t(height),
                                            std::int16_t(height - 2), 0, std::uint32_t(glyphs.imageWidth),
                                            glyphs.glyphs, glyphs.accents, channels);
    f += fonttest::handAlphaImage(glyphs.imageWidth, height,
                                  QByteArray(glyphs.imageWidth * height, char(255)));
    return f;
}

// The same font as the program's font writer stores it.
QByteArray WrittenFont(int height)
{
    // The bytes pass through the loader first, so `HandFont` must produce something it accepts.
    // The check is an EXPECT because a function that returns a value cannot use ASSERT.
    base::TDibFont font;
    EXPECT_TRUE(font.LoadFromBuffer(HandFont(height)));
    return font.SaveToBuffer();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Names such as fonts/title.dfu point into a folder that does not exist yet, and opening a
    // file does not create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file closes when `f` goes out of scope, so the bytes are flushed before a test tries to
    // load them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An object record laid out byte by byte: image id -1, kind 40, no macros, the property text
// with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The length is passed explicitly because the literal holds NUL bytes, which would otherwise
    // end it early.
    QByteArray out("\xFF\xFF" "\x28" "\x00\x00", 5);
    // The size goes out low byte first. The text "Name:F\rFilename:title.dfu\rSize:14\r" has 34
    // characters, so the size is 35, stored as 23 00, and the whole record takes 5 + 2 + 35 = 42
    // bytes.
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

// A label as the text kinds do it: told that the fonts changed, it drops the font it holds,
// looks its font object up by name and takes that object's font, else none (these scenes
// have no default bitmap font). It keeps the raw pointer, as the text kinds do.
class TLabelProbe : public TDGObjBase {
public:
    TLabelProbe() { FStyle = 30; }
    void DibFontChanged() override
    {
        ++Changes;
        // Cleared before the look-up, so that the early return below leaves the label with no font
        // instead of a pointer to one that may be going away.
        Taken = nullptr;
        // `Source` wins over the name. It lets a test reach a font object that is not in the scene
        // and so cannot be found by name.
        TDGObjBase* found = Source ? Source : FParent ? FParent->GetObjectName(FontName) : nullptr;
        if (!found || found->FStyle != kDibFontKindCode)
            return;
        // Order matters: the object is switched on first, which may load its font, then brought up
        // to date, and only then asked for the pointer. This call can run while the object is
        // still sending its own switch-off notice.
        found->SetActive(true);
        found->Update();
        Taken = found->AsFontSource()->Font();
    }
    // Reads the font it holds (the sanitizer sees a freed one).
    float Width() const { return Taken ? Taken->TextWidth(QStringLiteral("abc")) : -1; }
    // Matches the name `AddFont` gives its object, so a label finds it without further setup.
    QString FontName = QStringLiteral("F");
    TDGObjBase* Source = nullptr; // a font object held directly instead of by name
    // Not owned. It stays valid only as long as the font object gives notice before it frees or
    // replaces its font, which is what `Width` puts to the test.
    base::TDibFont* Taken = nullptr;
    // `AddLabel` already causes one notice, so tests save this count first and check the
    // difference.
    int Changes = 0;
};

class DibFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    void SetUp() override
    {
        // Stops the setup at once if there is no folder, since the files written below depend on
        // it.
        ASSERT_TRUE(dir.isValid());
        scene.ScenePath = dir.path() + u'/';
        // Only the temporary scene folder is named as a root. `outside` is left out on purpose, so
        // that its files stand for places a scene may not read from.
        scene.SetPathRoots({QString(), dir.path(), QString()});
        // Heights identify the files: 10 in the scene's folder, 11 and 12 under fonts, 13 outside.
        // Keep them distinct, or the look-up tests can no longer tell which file won.
        WriteFile(dir.filePath(QStringLiteral("title.dfu")), WrittenFont(10));
        WriteFile(dir.filePath(QStringLiteral("fonts/title.dfu")), WrittenFont(11));
        WriteFile(dir.filePath(QStringLiteral("fonts/other.dfu")), WrittenFont(12));
        // Written straight from `HandFont`: `WrittenFont` would have to load this font first, and
        // the loader refuses it.
        WriteFile(dir.filePath(QStringLiteral("old.dfu")), HandFont(10, 0));
        // A valid font with its last 16 bytes cut off, so the header is intact but the data ends
        // too soon.
        WriteFile(dir.filePath(QStringLiteral("damaged.dfu")), WrittenFont(10).chopped(16));
        // The two entries differ in size and in style, so a request can match one by its size and
        // still miss it by its style.
        WriteFile(dir.filePath(QStringLiteral("pack.dfp")),
                  base::BuildFontPackage(QStringLiteral("Probe"), {{12, false, false, WrittenFont(12)},
                                                                   {14, true, true, WrittenFont(14)}}));
        // The font manager keeps every package registered: each test has a family of its own.
        static int registered = 0;
        family = QStringLiteral("Probe%1").arg(++registered);
        WriteFile(dir.filePath(QStringLiteral("system.dfp")),
                  base::BuildFontPackage(family, {{12, false, false, WrittenFont(12)}, {14, true, true, WrittenFont(14)}}));
        WriteFile(dir.filePath(QStringLiteral("PACK.DFP")), base::BuildFontPackage(QStringLiteral("Probe"), {{14, true, true, WrittenFont(14)}}));
        // Height 13 is expected nowhere: seeing it would mean a file outside the roots was read.
        WriteFile(outside.filePath(QStringLiteral("title.dfu")), WrittenFont(13));
        WriteFile(outside.filePath(QStringLiteral("lone.dfu")), WrittenFont(13));
    }

    // Gives null when the record is refused. Otherwise the caller owns the object, which is not
    // added to the scene, so a look-up by name is not expected to reach it.
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A font object of the scene (owned by it) named F.
    TDGObjDibFont* AddFont(const QString& file = QStringLiteral("title.dfu"))
    {
        auto object = std::make_unique<TDGObjDibFont>();
        // The scene must be set before the file name: `SetFilename` loads at once and finds the
        // file through the scene's folder.
        object->SetParentScene(&scene);
        object->FName = QStringLiteral("F");
        object->SetFilename(file);
        // Taken before the move, which leaves `object` empty. The pointer is good until the scene
        // frees the object.
        TDGObjDibFont* raw = object.get();
        scene.AddObject(std::move(object));
        return raw;
    }
    TLabelProbe* AddLabel()
    {
        auto label = std::make_unique<TLabelProbe>();
        label->SetParentScene(&scene);
        label->FName = QStringLiteral("L");
        TLabelProbe* raw = label.get();
        scene.AddObject(std::move(label));
        // A font object added earlier has already sent its notices, so the label is told by hand
        // to make it pick up that font.
        raw->DibFontChanged();
        return raw;
    }
    // Zero stands for "no font", which no font file here can be mistaken for, as the smallest is
    // 10 high.
    static int HeightOf(TDGObjDibFont& font) { return font.Font() ? font.Font()->TextHeight() : 0; }

    QTemporaryDir dir;
    QTemporaryDir outside;
    QString family;
    // Declared last so it is destroyed first: the objects are gone before the temporary folders
    // are deleted.
    TDGScene scene;
};

TEST_F(DibFontTest, ReadsTheHandLaidRecordAndIsActiveWhateverItsActiveLine)
{
    // The size 3D 00 is 61; with the seven bytes before it that makes the 68 bytes passed here.
    // The explicit length is needed because the header contains NULs.
    const QByteArray bytes("\xFF\xFF\x28\x00\x00\x3D\x00"
                           "Name:F\rActive:0\rFilename:title.dfu\rKerning:3\rSize:x\rBold:1\r\x00",
                           7 + 60 + 1);
    std::unique_ptr<TDGObjBase> object = Read(bytes);
    ASSERT_NE(object, nullptr);
    auto* font = dynamic_cast<TDGObjDibFont*>(object.get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FStyle, kDibFontKindCode);
    EXPECT_EQ(font->FName, QStringLiteral("F"));
    // The record says Active:0, yet a font object comes out of a read switched on with its font
    // loaded.
    EXPECT_TRUE(font->FActive);
    ASSERT_NE(font->Font(), nullptr);
    EXPECT_EQ(font->Font()->TextHeight(), 10);
    EXPECT_EQ(font->Font()->Kerning, 3);
    // "Size:x" is not a number and reads as 10. That differs from 12, the size of a fresh object
    // that was given no size line.
    EXPECT_EQ(font->FFontSize, 10);
    EXPECT_TRUE(font->FFontBold);
    // The two FF bytes of the image id are read as a signed 16-bit number, giving -1, and so no
    // image is attached.
    EXPECT_EQ(font->FID, -1);
    EXPECT_EQ(font->FDib, nullptr);

    const TDGObjDibFont fresh;
    EXPECT_EQ(fresh.FFontSize, 12);
    EXPECT_FALSE(fresh.FActive);
    EXPECT_EQ(fresh.FFontname, QStringLiteral("Arial"));
    EXPECT_EQ(fresh.FOutColor, 0xFFFFFFu);
}

TEST_F(DibFontTest, WritesItsLinesAfterTheBaseAndReadsThemBack)
{
    TDGObjDibFont font;
    // The fields are set directly because this object has no scene, and setters such as
    // `SetFilename` would try to load.
    font.FName = QStringLiteral("F");
    font.FFileName = QStringLiteral("fonts\\title.dfu");
    font.FFontColor = 0x00112233;
    font.FOutline = true;
    font.FOutColor = 0x00445566;
    font.FShadow = true;
    font.FShadColor = 0x00778899;
    font.FKerning = -2;
    font.FUseSystem = true;
    font.FFontname = QStringLiteral("Probe");
    font.FFontSize = 14;
    font.FFontBold = true;
    font.FFontItalic = true;
    // Set only to show that it is left out of the stored lines, as the check for "Path:" below
    // confirms.
    font.FPath = QStringLiteral("fonts/");
    const QString text = font.GetPropsText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Filename:fonts\\title.dfu\rFontColor:$00112233\rOutline:1\r"
                                             "OColor:$00445566\rShadow:1\rSColor:$00778899\rKerning:-2\r"
                                             "UseSystem:1\rFontName:Probe\rSize:14\rBold:1\rItalic:1\r")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Path:")));

    QByteArray written;
    // `Write` puts out a complete record, id and kind included, which is why the result can go
    // straight into `Read`.
    ASSERT_TRUE(font.Write(written));
    std::unique_ptr<TDGObjBase> back = Read(written);
    ASSERT_NE(back, nullptr);
    back->SetActive(false); // the comparison is of the stored lines; Active reads 1 after a read
    font.FActive = false;
    EXPECT_EQ(back->GetPropsText(), font.GetPropsText());
}

TEST_F(DibFontTest, PropertyLinesReadAsStored)
{
    struct Case {
        const char* key;
        const char* value;
        int kerning, size;
        bool useSystem;
    };
    // An unreadable number becomes 0 for Kerning but 10 for Size. Keys are matched by exact letter
    // case, so "kerning" changes nothing.
    const Case cases[] = {
        {"Kerning", "x", 0, 12, false}, {"Kerning", "7", 7, 12, false},  {"Size", "x", 0, 10, false},
        {"Size", "16", 0, 16, false},   {"UseSystem", "1", 0, 12, true}, {"kerning", "5", 0, 12, false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so a value stored by one line cannot show up in the next.
        TDGObjDibFont font;
        font.SetParentScene(&scene);
        font.FFileName = QStringLiteral("title.dfu");
        font.SetPropText(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        EXPECT_EQ(font.FKerning, c.kerning) << c.key;
        EXPECT_EQ(font.FFontSize, c.size) << c.key;
        EXPECT_EQ(font.FUseSystem, c.useSystem) << c.key;
        // Loading has to wait until the record has been read whole, since later lines such as Size
        // or UseSystem still decide which font is wanted.
        EXPECT_EQ(font.Font(), nullptr) << "a line only stores: " << c.key;
    }
}

TEST_F(DibFontTest, DamagedRecordsAreRefusedWithoutHarm)
{
    const QByteArray good = Record("Name:F\rFilename:title.dfu\rSize:14\r");
    ASSERT_NE(Read(good), nullptr);
    // Starts at 3 so that the id and kind are present; each cut from there up to one byte short of
    // the full 42 must be refused.
    for (int n = 3; n < good.size(); ++n)
        EXPECT_EQ(Read(good.left(n)), nullptr) << n;
    // A size beyond the record and a macro count with no macros behind it.
    QByteArray oversized = good;
    // Byte 5 is the low byte of the text size: 35 becomes 255, far more than the 35 bytes that
    // follow.
    oversized[5] = char(0xFF);
    EXPECT_EQ(Read(oversized), nullptr);
    EXPECT_EQ(Read(QByteArray("\xFF\xFF\x28\x05\x00\x01", 6)), nullptr);
    // A fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(40);
    for (int round = 0; round < 300; ++round) {
        QByteArray garbled = good;
        // The index falls between 3 and the last byte, so the id and kind survive and the damage
        // lands in the macro count, the size or the text.
        for (int k = 0; k < 4; ++k)
            garbled[int(random() % std::uint32_t(garbled.size() - 3)) + 3] = char(random());
        (void)Read(garbled); // either refused or a font object; never a crash
    }
}

TEST_F(DibFontTest, FindsItsFileInTheSceneFolderFirstAndOnlyWhereReadingIsAllowed)
{
    struct Case {
        QString name;
        int height; // 0: no font
    };
    // The file title.dfu exists at heights 10, 11 and 13, and 10 wins even when a path to another
    // one is given. The file lone.dfu exists only outside, so neither its full path nor a relative
    // path leading out of the scene's folder may produce a font.
    const Case cases[] = {
        {QStringLiteral("fonts\\title.dfu"), 10},  // the name part in the scene's folder first
        {QStringLiteral("fonts/other.dfu"), 12},   // then the name as given, from the scene's folder
        {dir.filePath(QStringLiteral("fonts/other.dfu")), 12},
        {QStringLiteral("missing.dfu"), 0},
        {QStringLiteral("old.dfu"), 0},            // the old format
        {QStringLiteral("damaged.dfu"), 0},
        {outside.filePath(QStringLiteral("lone.dfu")), 0},   // outside the read roots
        {QDir(dir.path()).relativeFilePath(outside.filePath(QStringLiteral("lone.dfu"))), 0},
        {outside.filePath(QStringLiteral("title.dfu")), 10}, // its name part is in the scene's folder
    };
    for (const Case& c : cases) {
        TDGObjDibFont font;
        font.SetParentScene(&scene);
        font.SetFilename(c.name);
        // Setting a file name switches the object on even if nothing could be loaded; active does
        // not mean that `Font` is non-null.
        EXPECT_TRUE(font.FActive) << c.name.toStdString();
        EXPECT_EQ(HeightOf(font), c.height) << c.name.toStdString();
    }
}

TEST_F(DibFontTest, AnOldFontFileLeavesNoFontAndTheReadGoesOn)
{
    // Two records one after the other, the first naming a font of the old format.
    const QByteArray both = Record("Name:F\rFilename:old.dfu\r") + Record("Name:G\rFilename:title.dfu\r");
    base::ByteReader reader(both);
    std::unique_ptr<TDGObjBase> old = scene.ReadAnObject(reader, kVersion);
    std::unique_ptr<TDGObjBase> next = scene.ReadAnObject(reader, kVersion);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(next, nullptr);
    // The failed font must not disturb the reader: the first record is consumed to its end, so the
    // second starts at the right byte.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_NE(next->AsFontSource()->Font(), nullptr);
    EXPECT_EQ(old->AsFontSource()->Font(), nullptr);
    EXPECT_TRUE(old->FActive);
    // What a script's Set reaches: the run goes on, still without a font, then with one.
    old->SetValue(pcFilename, 0, QStringLiteral("damaged.dfu"), nullptr);
    EXPECT_EQ(old->AsFontSource()->Font(), nullptr);
    // A failed load is not final; the next usable name loads normally into the same object.
    old->SetValue(pcFilename, 0, QStringLiteral("title.dfu"), nullptr);
    EXPECT_NE(old->AsFontSource()->Font(), nullptr);
}

TEST_F(DibFontTest, FilenameInOtherLetterCaseChangesNothing)
{
    TDGObjDibFont* font = AddFont();
    TLabelProbe* label = AddLabel();
    const int told = label->Changes;
    base::TDibFont* before = font->Font();
    // Names are compared without regard to case. An equal name returns without loading, without a
    // notice and without replacing the stored spelling.
    font->SetFilename(QStringLiteral("TITLE.DFU"));
    EXPECT_EQ(label->Changes, told);
    EXPECT_EQ(font->Font(), before);
    EXPECT_EQ(font->FFileName, QStringLiteral("title.dfu"));

    font->SetFilename(QStringLiteral("fonts/other.dfu"));
    // A real change sends exactly one notice, sent at a point where the label can already pick up
    // the new font.
    EXPECT_EQ(label->Changes, told + 1);
    EXPECT_EQ(HeightOf(*font), 12);
    EXPECT_EQ(label->Taken, font->Font());
    EXPECT_GT(label->Width(), 0);
}

TEST_F(DibFontTest, PathIsATextThatReloadsEveryTime)
{
    TDGObjDibFont* font = AddFont();
    TLabelProbe* label = AddLabel();
    struct Case {
        QString set, read;
    };
    // A missing closing slash is added, a present one is not doubled and an empty path stays
    // empty. The second case sets the value already stored and still reloads, unlike a repeated
    // file name.
    const Case cases[] = {{QStringLiteral("fonts"), QStringLiteral("fonts/")},
                          {QStringLiteral("fonts/"), QStringLiteral("fonts/")},
                          {QString(), QString()}};
    for (const Case& c : cases) {
        const int told = label->Changes;
        font->SetValue(pcPath, 0, c.set, nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(font->GetValue(pcPath, number, text, object), kValueText);
        EXPECT_EQ(text, c.read);
        EXPECT_EQ(label->Changes, told + 1) << "told once: " << c.set.toStdString();
        // If the path were used, fonts/title.dfu would be found and the height would be 11.
        EXPECT_EQ(HeightOf(*font), 10) << "the look-up does not use the path";
        EXPECT_EQ(label->Taken, font->Font());
    }
}

TEST_F(DibFontTest, PackageFontsBySizeAndStyle)
{
    struct Case {
        QString fontText;
        int height;
    };
    // The text asks for size and style together: "14" alone finds nothing because the 14 font is
    // bold italic, while "bi" alone finds it. Spaces around the text and the case of the letters
    // do not matter.
    const Case cases[] = {{QStringLiteral("14BI"), 14}, {QString(), 12}, {QStringLiteral(" 12 "), 12},
                          {QStringLiteral("14"), 0},    {QStringLiteral("bi"), 14}};
    for (const Case& c : cases) {
        TDGObjDibFont font;
        font.SetParentScene(&scene);
        // Stored before the file name, because `SetFilename` picks the font from the package right
        // away.
        font.FTextID = c.fontText;
        font.SetFilename(QStringLiteral("pack.dfp"));
        EXPECT_EQ(HeightOf(font), c.height) << c.fontText.toStdString();
    }
    // The extension in capitals is a package too.
    TDGObjDibFont capitals;
    capitals.SetParentScene(&scene);
    capitals.FTextID = QStringLiteral("14bi");
    capitals.SetFilename(QStringLiteral("PACK.DFP"));
    EXPECT_EQ(HeightOf(capitals), 14);
    // Text picks again at once.
    TDGObjDibFont* font = AddFont(QStringLiteral("pack.dfp"));
    TLabelProbe* label = AddLabel();
    const int told = label->Changes;
    // Setting pcInfo changes the same text the cases above stored in `FTextID`, but here it
    // reloads and sends one notice.
    font->SetValue(pcInfo, 0, QStringLiteral("14BI"), nullptr);
    EXPECT_EQ(HeightOf(*font), 14);
    EXPECT_EQ(label->Changes, told + 1);
    EXPECT_EQ(label->Taken, font->Font());
}

TEST_F(DibFontTest, SystemFontsComeFromTheFontManagerAndGoBackToIt)
{
    base::TDibFontManager* manager = base::CurrentFontManager();
    ASSERT_NE(manager, nullptr);
    const QString package = dir.filePath(QStringLiteral("system.dfp"));
    // The package must be registered before UseSystem is set, as that is when the font is
    // requested from the manager.
    manager->RegisterFontPackage(package);
    // Adds up the use counts of the manager's fonts that came from this package, so a font taken
    // and not returned shows as a surplus.
    auto usersOfPackage = [&] {
        int users = 0;
        for (const auto& item : manager->ObjList())
            if (item->FontFile == package)
                users += item->UsedCount;
        return users;
    };
    {
        TDGObjDibFont* font = AddFont();
        TLabelProbe* label = AddLabel();
        base::TDibFont* fileFont = font->Font();
        int told = label->Changes;
        // Name, size and style are stored first while the file font stays in use, so that
        // switching on UseSystem has one complete request to serve.
        font->SetValue(pcFontName, 0, family, nullptr);
        font->SetValue(pcSize, 13.5, {}, nullptr); // halves to even: 14
        font->SetValue(pcBold, 1, {}, nullptr);
        // Any non-zero number counts as true for a flag, negative ones included.
        font->SetValue(pcItalic, -3, {}, nullptr);
        EXPECT_EQ(font->FFontSize, 14);
        EXPECT_EQ(font->Font(), fileFont) << "no reload without UseSystem";
        EXPECT_EQ(label->Changes, told);

        font->SetValue(pcUseSystem, 1, {}, nullptr);
        EXPECT_FALSE(font->FromFile());
        EXPECT_EQ(HeightOf(*font), 14);
        EXPECT_EQ(label->Changes, told + 1);
        EXPECT_EQ(label->Taken, font->Font());
        EXPECT_EQ(usersOfPackage(), 1);

        // The new font is taken and the old one returned, so the count stays at 1; forgetting the
        // return would make it 2.
        font->SetValue(pcSize, 12, {}, nullptr);
        EXPECT_EQ(usersOfPackage(), 1) << "the old shared font went back";
        // Switching off sends a notice, and the label answers it by calling `SetActive(true)`. The
        // object is therefore active again before this call's result is checked.
        font->SetActive(false); // the label switches it on again
        EXPECT_TRUE(font->FActive);
        EXPECT_EQ(usersOfPackage(), 1);
        EXPECT_EQ(label->Taken, font->Font());
        told = label->Changes;
        scene.DeleteObject(font);
        // Deletion happens in two steps: `DeleteObject` takes the object out of use and this call
        // frees what is queued. The label must be told once over both and must not find the object
        // again by name.
        scene.FreeQueuedObjects();
        EXPECT_EQ(label->Changes, told + 1);
        EXPECT_EQ(label->Taken, nullptr);
    }
    EXPECT_EQ(usersOfPackage(), 0) << "every shared font handed out was handed back";
}

TEST_F(DibFontTest, KerningReachesTheLoadedFontAtOnce)
{
    TDGObjDibFont* font = AddFont();
    base::TDibFont* loaded = font->Font();
    ASSERT_NE(loaded, nullptr);
    const int wide = scene.DATextWidth(font, QStringLiteral("abcd"));
    font->SetValue(pcKerning, 1, {}, nullptr);
    EXPECT_EQ(font->Font(), loaded);
    // A kerning of 1 narrows each character by one pixel, so four characters lose 4.
    EXPECT_EQ(scene.DATextWidth(font, QStringLiteral("abcd")), wide - 4);
    loaded->Kerning = 0; // a user changed it; Update puts it back
    font->Update();
    EXPECT_EQ(loaded->Kerning, 1);
}

TEST_F(DibFontTest, AFreedFontObjectLeavesNoFontBehind)
{
    // A group (the stub and the real kind) holding a font object and a label, and a label
    // outside that uses the font.
    TLabelProbe* label = AddLabel();
    for (const bool real : {false, true}) {
        std::unique_ptr<TDGObjBase> group;
        if (real)
            group = std::make_unique<TDGObjGroup>();
        else
            group = std::make_unique<test::TGroupStub>();
        group->SetParentScene(&scene);
        group->FName = QStringLiteral("G");
        auto inner = std::make_unique<TDGObjDibFont>();
        inner->FName = QStringLiteral("F");
        auto innerLabel = std::make_unique<TLabelProbe>();
        innerLabel->FName = QStringLiteral("IL");
        TDGObjDibFont* font = inner.get();
        group->AsContainer()->InsertObjectAt(nullptr, std::move(inner));
        group->AsContainer()->InsertObjectAt(nullptr, std::move(innerLabel));
        TDGObjBase* groupRaw = group.get();
        scene.AddObject(std::move(group));
        // Only now does the font object reach the scene through its group, so the file can be
        // found.
        font->SetFilename(QStringLiteral("title.dfu"));
        label->DibFontChanged();
        ASSERT_NE(label->Taken, nullptr) << real;
        EXPECT_EQ(label->Taken, font->Font()) << real;

        // Only the group is deleted. The font object goes with it as a child, and its notice must
        // still get to the label outside the group.
        scene.DeleteObject(groupRaw);
        scene.FreeQueuedObjects();
        EXPECT_EQ(label->Taken, nullptr) << "the label falls back to the scene's font; " << real;
        // An object still findable under this name would also be picked up by the label in the
        // next round.
        EXPECT_EQ(scene.GetObjectName(QStringLiteral("F")), nullptr) << real;
        EXPECT_EQ(label->Width(), -1) << real;
    }

    // A font object freed on its own.
    TDGObjDibFont* alone = AddFont();
    label->DibFontChanged();
    ASSERT_EQ(label->Taken, alone->Font());
    scene.DeleteObject(alone);
    scene.FreeQueuedObjects();
    EXPECT_EQ(label->Taken, nullptr);
}

TEST_F(DibFontTest, AFontObjectBeingFreedIsNotSwitchedOnAgain)
{
    // An inactive font object freed by a path that marks nothing, told to a user that holds
    // it directly and switches it on when told.
    for (const bool shared : {false, true}) {
        auto font = std::make_unique<TDGObjDibFont>();
        // The object is given the scene but not added to it: its end can be announced there, while
        // this test alone owns it.
        font->SetParentScene(&scene);
        font->FName = QStringLiteral("F");
        if (shared)
            base::CurrentFontManager()->RegisterFontPackage(dir.filePath(QStringLiteral("system.dfp")));
        // The fields are written directly so that nothing loads and the object is still inactive
        // when it is destroyed.
        font->FFontname = family;
        font->FUseSystem = shared;
        font->FFileName = QStringLiteral("title.dfu");
        TLabelProbe* label = AddLabel();
        label->Source = font.get();
        // The label answers the notice by calling `SetActive(true)` on the object being destroyed.
        // That call must load nothing, or the label would keep a font that is gone a moment later.
        font.reset();
        EXPECT_EQ(label->Taken, nullptr) << shared;
        EXPECT_EQ(label->Width(), -1) << shared;
        // The label stays in the scene for the next round, where another notice would follow this
        // pointer to the freed object.
        label->Source = nullptr;
    }
    // The package path lies in this test's own folder, so entries left by other tests cannot
    // match.
    for (const auto& item : base::CurrentFontManager()->ObjList())
        EXPECT_NE(item->FontFile, dir.filePath(QStringLiteral("system.dfp"))) << "a shared font kept";
}

TEST_F(DibFontTest, SwitchedOffItIsSwitchedOnAgainByItsUser)
{
    TDGObjDibFont* font = AddFont();
    TLabelProbe* label = AddLabel();
    const int told = label->Changes;
    font->SetValue(pcActive, 0, {}, nullptr);
    // One notice, not two: switching the object on again from inside the notice does not send
    // another.
    EXPECT_EQ(label->Changes, told + 1);
    EXPECT_TRUE(font->FActive);
    ASSERT_NE(font->Font(), nullptr);
    EXPECT_EQ(label->Taken, font->Font());
    EXPECT_GT(label->Width(), 0);
}

TEST_F(DibFontTest, CopyTakesThePropertiesButNoFont)
{
    TDGObjDibFont* font = AddFont(QStringLiteral("pack.dfp"));
    font->FFontColor = 0x123456;
    font->SetKerning(2);
    font->SetPath(QStringLiteral("fonts"));
    std::unique_ptr<TDGObjBase> copy = scene.CreateNewFrom(font);
    ASSERT_NE(copy, nullptr);
    auto* other = dynamic_cast<TDGObjDibFont*>(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->FActive);
    EXPECT_EQ(other->Font(), nullptr);
    EXPECT_EQ(other->FFileName, QStringLiteral("pack.dfp"));
    EXPECT_EQ(other->FPath, QStringLiteral("fonts/"));
    EXPECT_EQ(other->FFontColor, 0x123456u);
    EXPECT_EQ(other->FKerning, 2);
    // The copy arrives without a scene and switched off, so both must be set before it can load
    // its file.
    other->SetParentScene(&scene);
    other->SetActive(true);
    ASSERT_NE(other->Font(), nullptr);
    // Two objects using the same file hold separate fonts, so setting the kerning of one does not
    // change the other.
    EXPECT_NE(other->Font(), font->Font());
    EXPECT_EQ(other->Font()->Kerning, 2);
}

TEST_F(DibFontTest, PropertyCodes)
{
    TDGObjDibFont font;
    base::TDataStringList list;
    font.GetPropsToList(list);
    base::TDataStringList base;
    // The qualified call bypasses the override and gives the base list alone, which marks where
    // the font object's own entries begin.
    font.TDGObjBase::GetPropsToList(base);
    // The order is part of what is checked. Kerning is not among these twelve entries, although it
    // can be set and read by code below.
    const int codes[] = {pcPath, pcFilename, pcFontColor, pcOutlineColor, pcShadowColor, pcShadow,
                         pcOutline, pcUseSystem, pcFontName, pcBold, pcItalic, pcSize};
    ASSERT_EQ(list.Count(), base.Count() + 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(list.GetItems(base.Count() + i), PropertyName(codes[i])) << i;

    struct Case {
        int code;
        double set;
        double read;
    };
    // Numbers are rounded with halves going to even, so 2.5 gives 2 and 3.5 gives 4. Values out of
    // range stop at the limit, 32767 for kerning and 2147483647 for size, and flags read back as 0
    // or 1.
    const Case cases[] = {{pcFontColor, 255.4, 255}, {pcOutlineColor, 0x00FF00, 0x00FF00},
                          {pcShadowColor, 2.5, 2},   {pcShadow, 0.5, 1},
                          {pcOutline, -1, 1},        {pcKerning, 3.5, 4},
                          {pcKerning, 1e12, 32767},  {pcSize, 1e12, 2147483647},
                          {pcBold, 0, 0},            {pcUseSystem, 0, 0}};
    for (const Case& c : cases) {
        font.SetValue(c.code, c.set, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(font.GetValue(c.code, number, text, object), kValueNumber) << c.code;
        EXPECT_EQ(number, c.read) << c.code;
    }
    // The cases above share one object, so the layers show the values they left behind.
    const TFontLayers layers = font.Layers();
    EXPECT_EQ(layers.FontColor, 255u);
    EXPECT_TRUE(layers.Outline);
    EXPECT_EQ(layers.OutlineColor, 0x00FF00u);
    EXPECT_TRUE(layers.Shadow);
    EXPECT_EQ(layers.ShadowColor, 2u);
}

TEST_F(DibFontTest, RendersTextThroughTheScenesTextServices)
{
    TDGObjDibFont* font = AddFont(QStringLiteral("pack.dfp"));
    font->SetTextID(QStringLiteral("14BI"));
    std::unique_ptr<base::TDibObject> image =
        scene.CreateDibFromText(font, QStringLiteral("Xin chao"), 0x002080E0);
    ASSERT_NE(image, nullptr);
    const QImage& bits = image->Image();
    ASSERT_FALSE(bits.isNull());
    EXPECT_EQ(bits.height(), 14);
    // The image is wider than the bare text: it has room for one space before and one after it.
    EXPECT_EQ(bits.width(), scene.DATextWidth(font, QStringLiteral(" Xin chao ")));
    // Four white pixels on each side make the saved picture easier to look at; none of the checks
    // use it.
    QImage shown(bits.width() + 8, bits.height() + 8, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (qAlpha(bits.pixel(x, y)) != 0)
                shown.setPixel(x + 4, y + 4, bits.pixel(x, y));
    lumora::test::SaveTestOutput(shown, QStringLiteral("dib_font_object_text"));
    // The space cell at the start is empty, the letters are inked in the given colour.
    const QRgb ink = bits.pixel(bits.width() / 2, 7);
    EXPECT_EQ(qAlpha(ink), 255);
    // The colour keeps red in its lowest byte: 0x002080E0 has red E0, green 80 and blue 20, the
    // reverse of the order in a `QRgb`.
    EXPECT_EQ(qRed(ink), 0xE0);
    EXPECT_EQ(qBlue(ink), 0x20);
}

} // namespace
} // namespace lumora::scene
