// Font packages, containers and the font manager, against packages laid out by hand.
#include "font/font_fixtures.h"

#include "base/font/font_manager.h"

#include "support/file_size_limit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace lumora::base;
using namespace lumora::fonttest;

namespace {

// A one-glyph font whose family name tells which package item it came from.
QByteArray tinyFont(const QString& name)
{
    // A 4126-byte header followed by a 2 by 1 full-ink image. Its single glyph is slot 33, the
    // letter A (0x41 - 0x20), two pixels wide, so measuring "A" with this font gives 2.
    return handGen4Header(name, 1, 1, 1, 0, 2, {{33, 0, 0, 2}}, {}, 2)
        + handAlphaImage(2, 1, QByteArray(2, char(255)));
}

// The key of one package entry. A request is matched on the size and the two style flags, and the
// tests list entries out of order on purpose to see which one wins.
struct Item {
    std::uint16_t size;
    bool bold, italic;
};

// The package bytes: 266-byte header, 16-byte items, then the fonts.
QByteArray handPackage(const QByteArray& names, const std::vector<Item>& items, std::vector<QByteArray> fonts = {})
{
    // With no fonts passed, one is made per item and named after its key: {12, true, true} becomes
    // "12BI". A caller that passes fonts must give at least one per item, because the loop below
    // indexes them by item.
    if (fonts.empty())
        for (const Item& it : items)
            fonts.push_back(tinyFont(QStringLiteral("%1%2%3").arg(it.size).arg(it.bold ? "B" : "").arg(it.italic ? "I" : "")));
    QByteArray p(266, '\0');
    // The header starts with its own length, then the identifier at 2 and the family names at 6.
    // The names field ends at 262, where the two counts begin, so names must stay within 256
    // bytes.
    writeU16(p.data(), 266);
    std::memcpy(p.data() + 2, "KPFD", 4);
    std::memcpy(p.data() + 6, names.constData(), std::size_t(names.size()));
    writeU16(p.data() + 262, std::uint16_t(items.size()));
    writeU16(p.data() + 264, std::uint16_t(items.size()));
    // Fonts start right after the item table, so the first position depends on the item count:
    // three items give 266 + 16 * 3 = 314. Each pass then moves pos on by the size of the font it
    // has just described.
    std::uint32_t pos = 266 + 16 * std::uint32_t(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        QByteArray e(16, '\0');
        writeU16(e.data(), items[i].size);
        e[2] = items[i].bold ? 1 : 0;
        e[3] = items[i].italic ? 1 : 0;
        writeU32(e.data() + 4, std::uint32_t(i));
        writeU32(e.data() + 8, pos);
        writeU32(e.data() + 12, std::uint32_t(fonts[i].size()));
        pos += std::uint32_t(fonts[i].size());
        p += e;
    }
    for (const QByteArray& f : fonts)
        p += f;
    return p;
}

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    // A file that can't be opened and a short write both give false. The bytes reach the disk at
    // the latest when f is destroyed on return, so a test can read the file straight after the
    // call.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Turns a missing font into the text "none", so an expected failure can sit in the same table as
// expected font names and a null pointer is never read.
QString nameOf(const TDibFont* f) { return f ? DibFontHeaderName(f->Header) : QStringLiteral("none"); }

class FontManager : public ::testing::Test {
protected:
    QString path(const QString& file) const { return dir.filePath(file); }
    // ASSERT_TRUE returns from this helper, not from the calling test. A failed write is still
    // recorded as a failure, but the test body carries on.
    void put(const QString& file, const QByteArray& bytes) { ASSERT_TRUE(writeFile(path(file), bytes)); }

    // Declared before the manager, so it is destroyed after it: the package files are still there
    // while the manager goes away.
    QTemporaryDir dir;
    TDibFontManager manager;
};

} // namespace

TEST(FontPackage, BuilderLaysOutWhatTheReaderExpects)
{
    const std::vector<Item> items = {{12, false, false}, {12, true, true}, {30, false, true}};
    std::vector<TFontPackageFont> fonts;
    std::vector<QByteArray> data;
    for (const Item& it : items) {
        // The font is named by size alone, so the two size 12 items hold identical bytes. They
        // differ in the item table, through their style flags and positions.
        data.push_back(tinyFont(QString::number(it.size)));
        fonts.push_back({it.size, it.bold, it.italic, data.back()});
    }
    // Compares whole packages byte for byte, so a wrong offset, count or padding byte in the
    // builder fails here even if the reader would have accepted it.
    EXPECT_EQ(BuildFontPackage(QStringLiteral("Segoe UI;DejaVu Sans"), fonts),
              handPackage("Segoe UI;DejaVu Sans", items, data));
    // The names field runs from 6 to 262, which is 256 bytes. A name of 256 characters is refused
    // with an empty result instead of being cut.
    EXPECT_TRUE(BuildFontPackage(QString(256, QLatin1Char('x')), fonts).isEmpty());
}

TEST_F(FontManager, NearestSizeRule)
{
    // Stored out of order and with size 12 twice. The Sizes text checked below is sorted, padded
    // to four digits and lists 12 once.
    put("sizes.dfp", handPackage("Sizes", {{16, false, false}, {10, false, false}, {12, false, false},
                                            {12, false, true}}));
    manager.AutoRegisterPackages(dir.path());
    ASSERT_EQ(manager.PackageList().size(), 1u);
    EXPECT_EQ(manager.PackageList()[0]->Sizes, "0010,0012,0016,");
    EXPECT_EQ(manager.PackageList()[0]->Fontnames, "Sizes;");
    // Size is settled before style. 14 lies equally far from 12 and 16 and goes to the smaller; 13
    // italic goes to 12 and finds an italic there; 16 italic stays at 16 although the package's
    // one italic is a 12. Requests outside the stored range take the nearest end.
    struct Case {
        int size;
        bool bold, italic;
        const char* font;
    } cases[] = {
        {14, false, false, "12"}, {8, false, false, "10"}, {40, false, false, "16"},
        {65535, false, false, "16"}, {2000000000, false, false, "16"}, {-5, false, false, "10"},
        {12, true, false, "12"},  // no bold 12: the first 12 in sorted order
        {13, false, true, "12I"}, {16, false, true, "16"},
    };
    for (const Case& c : cases) {
        // The family is asked for in lower case while the package says "Sizes", so this also
        // covers matching without regard to case.
        TDibFont* f = manager.CreateFont(QStringLiteral("sizes"), c.size, c.bold, c.italic);
        EXPECT_EQ(nameOf(f), c.font) << c.size;
        manager.DeleteFont(f);
    }
}

TEST_F(FontManager, SharedFontsAreCountedAndCleaned)
{
    put("a.dfp", handPackage("Alpha", {{12, false, false}}, {SyntheticFont().file()}));
    manager.AutoRegisterPackages(dir.path());
    TDibFont* a = manager.CreateFont(QStringLiteral("Alpha"), 12, false, false);
    // Size 13 bold has no entry of its own and resolves to the same stored font as the first
    // request. The manager hands out the object it already holds and raises its use count to 2.
    TDibFont* b = manager.CreateFont(QStringLiteral("ALPHA"), 13, true, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    ASSERT_EQ(manager.ObjList().size(), 1u);
    EXPECT_EQ(manager.ObjList()[0]->UsedCount, 2);
    // The font shows the last request it answered.
    EXPECT_EQ(a->FontInfo.dfiName, "ALPHA");
    EXPECT_EQ(a->FontInfo.dfiSize, 13);
    EXPECT_TRUE(a->FontInfo.dfiBold);
    EXPECT_TRUE(a->FontInfo.dfiInfoIsValid);

    a->SetFontColor(RGB(1, 2, 3));
    // The first colour change recolours the loaded image in place, and this second one adds an
    // item. That gives DeleteFont below something to clean.
    a->SetFontColor(RGB(4, 5, 6));
    EXPECT_EQ(a->ColorItemCount(), 2);
    manager.DeleteFont(a);
    EXPECT_EQ(a->ColorItemCount(), 1); // cleaned, still alive
    EXPECT_EQ(manager.ObjList().size(), 1u);
    // Ends the last use, so the shared object is freed and the entry's FontObj is cleared. Both a
    // and b point to it and must not be used after this line.
    manager.DeleteFont(b);
    EXPECT_TRUE(manager.ObjList().empty());
    EXPECT_EQ(manager.FontList()[0]->FontObj, nullptr);
    manager.DeleteFont(nullptr);

    // A new request loads it again.
    TDibFont* c = manager.CreateFont(QStringLiteral("Alpha"), 12, false, false);
    ASSERT_NE(c, nullptr);
    manager.DeleteFont(c);
}

TEST_F(FontManager, FontsHeldAcrossAResetStayAlive)
{
    put("a.dfp", handPackage("Alpha", {{12, false, false}}));
    manager.AutoRegisterPackages(dir.path());
    TDibFont* f = manager.CreateFont(QStringLiteral("Alpha"), 12, false, false);
    ASSERT_NE(f, nullptr);
    // Registering again empties the object list, but a font still in use moves to the orphans
    // instead of being freed. The pointer f stays valid until its own DeleteFont, which brings the
    // orphan count back to 0.
    manager.AutoRegisterPackages(dir.path());
    EXPECT_TRUE(manager.ObjList().empty());
    EXPECT_EQ(manager.OrphanCount(), 1);
    EXPECT_FLOAT_EQ(f->TextWidth(QStringLiteral("A")), 2.0f); // still usable (ASan watches)
    manager.DeleteFont(f);
    EXPECT_EQ(manager.OrphanCount(), 0);
}

TEST_F(FontManager, FallsBackToArial)
{
    put("b.dfp", handPackage("Beta", {{12, false, false}}));
    manager.AutoRegisterPackages(dir.path());
    // No Arial package is registered yet, so an unknown family has nothing to fall back on and the
    // result is null.
    EXPECT_EQ(manager.CreateFont(QStringLiteral("Nowhere"), 12, false, false), nullptr);
    // The names carry outer spaces, and the family list checked below shows them trimmed. Size 20
    // is the package's one item, so the size 12 requests that follow are answered by the font
    // named "20".
    put("c.dfp", handPackage(" Arial;Arial Narrow ", {{20, false, false}}));
    manager.AutoRegisterPackages(dir.path());
    TDibFont* f = manager.CreateFont(QStringLiteral("Nowhere"), 12, false, false);
    EXPECT_EQ(nameOf(f), "20");
    manager.DeleteFont(f);
    // Matching is a plain substring test of "name;".
    TDibFont* g = manager.CreateFont(QStringLiteral("narrow"), 12, false, false);
    // "narrow" is found as the tail of "Arial Narrow", so a family can be reached by the end of
    // its name.
    EXPECT_EQ(nameOf(g), "20");
    manager.DeleteFont(g);

    QStringList families;
    manager.GetFontList(families);
    EXPECT_EQ(families, (QStringList{"Beta", "Arial", "Arial Narrow"}));
    QStringList sizes;
    // The sizes come back as plain numbers, "20", without the zero padding used in a package's
    // Sizes text.
    manager.GetSizeListOfFont(QStringLiteral("arial"), sizes);
    EXPECT_EQ(sizes, QStringList{"20"});
}

TEST_F(FontManager, PackagesRegisterInNameOrder)
{
    // Zeta is written first, so creation order can't produce the expected answer. Both packages
    // offer the same family and size, and the one registered first, alpha, supplies the font.
    put("zeta.dfp", handPackage("Same", {{12, false, false}}, {tinyFont("from zeta")}));
    put("alpha.dfp", handPackage("Same", {{12, false, false}}, {tinyFont("from alpha")}));
    put("ignored.txt", handPackage("Same", {{12, false, false}}));
    // The folder is passed with a trailing backslash, and the stored font path must still end in a
    // forward slash.
    manager.AutoRegisterPackages(dir.path() + QStringLiteral("\\"));
    EXPECT_EQ(manager.PackageList().size(), 2u);
    EXPECT_TRUE(manager.FontPath().endsWith(QLatin1Char('/')));
    TDibFont* f = manager.CreateFont(QStringLiteral("Same"), 12, false, false);
    EXPECT_EQ(nameOf(f), "from alpha");
    manager.DeleteFont(f);
}

TEST_F(FontManager, DamagedPackagesKeepEveryItemButGiveOnlyWholeFonts)
{
    // The third item's font (size 14) runs past the end of the file.
    QByteArray p = handPackage("Cut", {{10, false, false}, {12, false, false}, {14, false, false}});
    p.truncate(p.size() - 3);
    put("cut.dfp", p);
    // 200 bytes is less than the 266-byte header, so this file is not registered at all. The same
    // goes for the one with a changed identifier.
    put("short.dfp", p.left(200));
    QByteArray wrongId = p;
    wrongId[2] = 'X';
    put("wrongid.dfp", wrongId);
    QByteArray broken = handPackage("Broken", {{10, false, false}});
    broken[266 + 16 + 4125] = 1; // the embedded font's channels: too old to read
    put("broken.dfp", broken);
    // The item count promises three items; the file ends inside the second record.
    QByteArray few = handPackage("Few", {{10, false, false}});
    // The count at 264 is raised to three, and the file is then cut at 292 bytes: header, one
    // whole record and ten bytes more. One size is listed, and its font, which starts at 282, has
    // ten bytes left and can't load.
    writeU16(few.data() + 264, 3);
    put("few.dfp", few.left(266 + 16 + 10));
    manager.AutoRegisterPackages(dir.path());
    // In name order the accepted files are broken, cut and few, which fixes the indexes used
    // below. Damage to a font does not keep its package from being registered.
    ASSERT_EQ(manager.PackageList().size(), 3u);
    EXPECT_EQ(manager.PackageList()[1]->Sizes, "0010,0012,0014,");
    EXPECT_EQ(manager.PackageList()[2]->Sizes, "0010,");
    EXPECT_EQ(nameOf(manager.CreateFont(QStringLiteral("Broken"), 10, false, false)), "none");
    EXPECT_EQ(nameOf(manager.CreateFont(QStringLiteral("Few"), 10, false, false)), "none");
    // The cut item answers its own size and style, with no font, instead of another
    // style's or size's font; the whole ones still load.
    EXPECT_EQ(nameOf(manager.CreateFont(QStringLiteral("Cut"), 14, false, false)), "none");
    EXPECT_EQ(nameOf(manager.CreateFont(QStringLiteral("Cut"), 14, true, false)), "none");
    TDibFont* f = manager.CreateFont(QStringLiteral("Cut"), 12, false, false);
    EXPECT_EQ(nameOf(f), "12");
    manager.DeleteFont(f);
    // Loading straight from the file, without the manager, must give the same answer for the cut
    // item.
    EXPECT_EQ(nameOf(LoadPackageFont(path("cut.dfp"), 14, false, false).get()), "none");
}

TEST_F(FontManager, WrongItemSizesDoNotHideWholeFonts)
{
    // The fonts are whole; the stored sizes lie (0, one byte, far past the end). A font is
    // read from its position to its own end, so every one still loads.
    QByteArray p = handPackage("Sizes", {{10, false, false}, {12, true, false}, {14, false, true}});
    // The size field sits 12 bytes into a 16-byte record, so the three fields are at 278, 294 and
    // 310.
    writeU32(p.data() + 266 + 12, 0);
    writeU32(p.data() + 266 + 16 + 12, 1);
    writeU32(p.data() + 266 + 32 + 12, 0xFFFFFFFFu);
    put("sizes.dfp", p);
    manager.AutoRegisterPackages(dir.path());
    ASSERT_EQ(manager.PackageList().size(), 1u);
    for (const auto& [size, bold, italic, name] : std::vector<std::tuple<int, bool, bool, QString>>{
             {10, false, false, "10"}, {12, true, false, "12B"}, {14, false, true, "14I"}}) {
        TDibFont* f = manager.CreateFont(QStringLiteral("Sizes"), size, bold, italic);
        EXPECT_EQ(nameOf(f), name);
        manager.DeleteFont(f);
        EXPECT_EQ(nameOf(LoadPackageFont(path("sizes.dfp"), size, bold, italic).get()), name);
    }
}

TEST_F(FontManager, ContainersHoldSeveralPackages)
{
    put("one.dfp", handPackage("One", {{12, false, false}}, {tinyFont("one 12")}));
    put("two.dfp", handPackage("Two", {{12, false, false}, {18, true, false}}, {tinyFont("two 12"), tinyFont("two 18B")}));
    const QString container = path("fonts.dfc");
    ASSERT_TRUE(manager.CreateContainerFromPath(dir.path(), container));
    // An empty folder name is refused, and the container just written stays as it was for the
    // checks below.
    EXPECT_FALSE(manager.CreateContainerFromPath(QString(), container));

    // The container laid out as expected: identifier, count, entries, the files in order.
    QFile f(container);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray c = f.readAll();
    EXPECT_EQ(c.left(4), QByteArray("CPFD"));
    EXPECT_EQ(readU16(c.constData() + 4), 2);
    QFile one(path("one.dfp"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    const QByteArray oneBytes = one.readAll();
    // A container has a 6-byte head and 12 bytes per entry, eight for the position and four for
    // the size. Two entries give 6 + 2 * 12 = 30, where the first package starts.
    EXPECT_EQ(readU64(c.constData() + 6), 30u);
    EXPECT_EQ(readU32(c.constData() + 14), std::uint32_t(oneBytes.size()));
    EXPECT_EQ(readU64(c.constData() + 18), 30u + std::uint64_t(oneBytes.size()));
    EXPECT_EQ(c.mid(30, oneBytes.size()), oneBytes);

    TDibFontManager fresh;
    fresh.RegisterFromContainer(container);
    ASSERT_EQ(fresh.PackageList().size(), 2u);
    // Size 20 is nearer to 18 than to 12, and the bold 18 matches the style too.
    TDibFont* a = fresh.CreateFont(QStringLiteral("Two"), 20, true, false);
    EXPECT_EQ(nameOf(a), "two 18B");
    TDibFont* b = fresh.CreateFont(QStringLiteral("One"), 12, false, false);
    EXPECT_EQ(nameOf(b), "one 12");
    fresh.DeleteFont(a);
    fresh.DeleteFont(b);

    // A container entry that points past the end is skipped.
    QByteArray bad = c;
    // Overwrites the first entry's position with 2^30, far past the end of the file. The second
    // entry is intact, so one package still registers.
    writeU64(bad.data() + 6, 1u << 30);
    put("bad.dfc", bad);
    TDibFontManager third;
    third.RegisterFromContainer(path("bad.dfc"));
    EXPECT_EQ(third.PackageList().size(), 1u);
}

TEST_F(FontManager, CreateContainerFailsWithoutLeavingAFile)
{
    put("one.dfp", handPackage("One", {{12, false, false}}));
    // The first package can be read and the second can't, so the failure comes from the list being
    // incomplete. No output file may remain.
    EXPECT_FALSE(manager.CreateContainer(path("out.dfc"), {path("one.dfp"), path("missing.dfp")}));
    EXPECT_FALSE(QFile::exists(path("out.dfc")));
}

TEST_F(FontManager, ACreateContainerThatRunsOutOfSpaceKeepsTheOldContainer)
{
    put("one.dfp", handPackage("One", {{12, false, false}, {14, true, false}}));
    put("two.dfp", handPackage("Two", {{12, false, false}, {16, false, true}}));
    put("out.dfc", QByteArray("old container"));
    // Two packages need 30 bytes of head and entries (6 + 2 * 12), so the limit of 40 below runs
    // out inside the first package. The write fails midway, and the earlier content of out.dfc
    // must survive.
    const QStringList packages = {path("one.dfp"), path("two.dfp")};
    // Room for the header and its entries only.
    lumora::test::ExpectFullDiskKeepsTheOldFile(path("out.dfc"), 40,
                                               [&] { return manager.CreateContainer(path("out.dfc"), packages); });
}

TEST_F(FontManager, PackageFontsBySizeText)
{
    put("sized.dfp", handPackage("Sized", {{16, true, false}, {12, false, false}, {16, false, false},
                                          {14, true, true}, {12, true, false}}));
    const QString file = path("sized.dfp");
    // Unlike CreateFont, this lookup is exact: 13 finds nothing, and "I" finds nothing because the
    // one italic is also bold. Without a number the first stored item of that style wins, so "b"
    // gives 16B although 12B is smaller, and "" gives 12. A number too large for an int is
    // refused.
    struct Case {
        const char* sizeText;
        const char* font;
    } cases[] = {
        {"16", "16"}, {" 14bi ", "14BI"}, {"b", "16B"}, {"", "12"}, {"12 B", "12B"},
        {"13", "none"}, {"9999999999999", "none"}, {"I", "none"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDibFont> f = LoadPackageFontBySizeText(file, QString::fromLatin1(c.sizeText));
        EXPECT_EQ(nameOf(f.get()), c.font) << c.sizeText;
    }
    EXPECT_EQ(LoadPackageFont(path("missing.dfp"), 12, false, false), nullptr);
}

TEST(FontManagerCurrent, OneCurrentManagerAtATime)
{
    TDibFontManager first;
    EXPECT_EQ(CurrentFontManager(), &first);
    {
        // Constructing a manager makes it the current one. When this one ends, the role does not
        // return to the first, although that one is still alive.
        TDibFontManager second;
        EXPECT_EQ(CurrentFontManager(), &second);
    }
    EXPECT_EQ(CurrentFontManager(), nullptr); // destroying the current one leaves none
    // With no current manager this must do nothing, and in particular must leave the still living
    // first manager alone.
    DestroyCurrentFontManager();
    EXPECT_EQ(CurrentFontManager(), nullptr);
}

TEST_F(FontManager, CachesAreClearedSavedAndReloaded)
{
    // Channel bits 2 and 4 give the font a main and an outline image, so clearing and reloading
    // can be checked on both.
    put("a.dfp", handPackage("Alpha", {{12, false, false}}, {SyntheticFont().file(2 | 4)}));
    manager.AutoRegisterPackages(dir.path());
    TDibFont* f = manager.CreateFont(QStringLiteral("Alpha"), 12, false, false);
    ASSERT_NE(f, nullptr);
    f->SetFontColor(RGB(0, 0, 200));
    f->SetFontColor(RGB(0, 100, 0));

    QTemporaryDir caches;
    // Saving also releases the images, so FontBitmap is null until the caches are read back. After
    // the reload the first of the two colours is showing, not the one set last.
    manager.SaveCaches(caches.path());
    EXPECT_EQ(f->FontBitmap(), nullptr);
    manager.ReloadCaches(caches.path());
    ASSERT_NE(f->FontBitmap(), nullptr);
    EXPECT_EQ(f->FontBitmap()->pixel(0, 0), qRgba(0, 0, 200, 255));

    manager.ClearCaches();
    EXPECT_EQ(f->FontBitmap(), nullptr);
    EXPECT_EQ(f->OutlineBitmap(), nullptr);
    QFile file(path("a.dfp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Once the caches are cleared, the images can come back from the package file itself. The
    // object is refilled in place, so the pointer f stays valid.
    ASSERT_TRUE(manager.ObjList()[0]->Reload(&file));
    ASSERT_NE(f->FontBitmap(), nullptr);
    EXPECT_NE(f->OutlineBitmap(), nullptr);
    manager.DeleteFont(f);
}
