// The packing and conversion tools, run as the build runs them.
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"

#include "image/dex_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace lumora::base;

namespace {

// Runs a tool to its end and returns its exit code. A tool that can't be started, runs longer than
// 60 seconds or crashes gives -1, so 0 means a normal exit with success and nothing else.
int run(const char* program, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromUtf8(program), args);
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Opening with WriteOnly empties an existing file first, so a second call on the same manifest
// replaces it. The file is closed when the function returns, before a tool reads it. ASSERT_TRUE
// needs a void function and leaves just this helper, not the test that called it.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(Tools, PackAFolderOfPictures)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(in));
    // The pictures are saved b first and differ in size, so the sizes read back below tell the
    // order in the pack.
    ASSERT_TRUE(fx::solid(4, 4, 0xFFFF0000u).save(in + QStringLiteral("/b.png")));
    ASSERT_TRUE(fx::solid(3, 2, 0x80000080u).save(in + QStringLiteral("/a.png")));
    const QString pack = dir.filePath(QStringLiteral("out.rsf"));
    ASSERT_EQ(run(LUMORA_RSFPACK_PATH, {in, pack}), 0);
    TQRTResourceFile rsf(pack);
    ASSERT_TRUE(rsf.IsValid());
    ASSERT_EQ(rsf.Count(), 2);
    EXPECT_EQ(rsf.GetBitmap(1).size(), QSize(3, 2)); // sorted by name
    EXPECT_EQ(rsf.GetBitmap(1).pixel(0, 0), 0x80000080u);
    EXPECT_EQ(rsf.GetBitmap(2).size(), QSize(4, 4));

    writeText(in + QStringLiteral("/notes.txt"), "hello");
    // With a manifest the indices follow its lines: b.png is 1, the empty entry 2, the notes 3 and
    // a.png 4. The line starting with # takes no index, so five lines give a count of 4.
    writeText(in + QStringLiteral("/manifest.txt"),
              "# interface pictures\n"
              "picture b.png insets=1,2,1,2\n"
              "empty\n"
              "data notes notes.txt\n"
              "picture a.png quality=80\n");
    ASSERT_EQ(run(LUMORA_RSFPACK_PATH, {in, pack}), 0);
    TQRTResourceFile m(pack);
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.GetDibObject(1)->CapInsets, (TRect{1, 2, 1, 2}));
    // An empty entry keeps its index but has no data.
    EXPECT_TRUE(m.GetResourceData(2).isNull());
    QString name;
    EXPECT_EQ(m.GetResourceData(3, &name), QByteArray("hello"));
    EXPECT_EQ(name, QStringLiteral("notes"));
    auto jpeg = m.GetDibObject(4);
    EXPECT_EQ(jpeg->Width(), 3);
    EXPECT_EQ(jpeg->AlphaAt(0, 0), 255); // no buffer kept by the pack reader
    // JPEG is lossy, so the colour may shift; the test compares the opacity alone.
    EXPECT_EQ(qAlpha(jpeg->Image().pixel(1, 1)), 0x80);

    writeText(in + QStringLiteral("/manifest.txt"), "picture missing.png\n");
    EXPECT_NE(run(LUMORA_RSFPACK_PATH, {in, pack}), 0);
    // Two insets where the accepted line above had four.
    writeText(in + QStringLiteral("/manifest.txt"), "picture b.png insets=1,2\n");
    EXPECT_NE(run(LUMORA_RSFPACK_PATH, {in, pack}), 0);
    EXPECT_NE(run(LUMORA_RSFPACK_PATH, {dir.filePath(QStringLiteral("nowhere")), pack}), 0);
}

TEST(Tools, ConvertPngToDexAndBack)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("strip.png"));
    QImage strip = fx::solid(8, 2, 0xFF00FF00u);
    // The last pixel of the last row gets its own colour and opacity, so a flipped or shifted
    // picture would show.
    strip.setPixel(7, 1, 0x40400000u);
    ASSERT_TRUE(strip.save(png));
    const QString dex = dir.filePath(QStringLiteral("strip.dex"));
    ASSERT_EQ(run(LUMORA_DEXCONV_PATH, {QStringLiteral("--frames"), QStringLiteral("4"), png, dex}), 0);
    auto dib = TDibObject::CreateFromFile(dex, true);
    ASSERT_EQ(dib->Width(), 8);
    EXPECT_EQ(dib->FrameCount(), 4);
    // 8 pixels over 4 frames make 2 each.
    EXPECT_EQ(dib->FrameWidth(), 2);
    EXPECT_EQ(dib->AlphaAt(7, 1), 0x40);
    const QString back = dir.filePath(QStringLiteral("back.png"));
    ASSERT_EQ(run(LUMORA_DEXCONV_PATH, {dex, back}), 0);
    // The PNG may load in another pixel format, and images of different formats don't compare
    // equal, so it is converted first.
    EXPECT_EQ(QImage(back).convertToFormat(QImage::Format_ARGB32_Premultiplied), strip);
    const QString rvi = dir.filePath(QStringLiteral("strip.rvi"));
    ASSERT_EQ(run(LUMORA_DEXCONV_PATH, {QStringLiteral("--quality"), QStringLiteral("75"), png, rvi}), 0);
    QFile f(rvi);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The two bytes at offset 12 are compared. The length 2 is given because the second byte is
    // zero and would otherwise end the string.
    EXPECT_EQ(f.read(14).mid(12, 2), QByteArray("\x18\x00", 2)); // a JPEG record
    EXPECT_NE(run(LUMORA_DEXCONV_PATH, {dir.filePath(QStringLiteral("none.png")), rvi}), 0);
    // An option without its value, and no files either.
    EXPECT_NE(run(LUMORA_DEXCONV_PATH, {QStringLiteral("--frames")}), 0);
}
