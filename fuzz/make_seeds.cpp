// Writes the seed corpora of the fuzz targets into <folder>/<target>/: small valid inputs
// built from the test fixtures (laid out by hand from the stored layouts) and, where a
// format has its own writer, written by it from the same fixtures.
//   lumora_fuzz_seeds <folder>
#include "fuzz_support.h"

#include "base/font/font_manager.h"
#include "base/image/dib_object.h"
#include "base/image/large_image.h"
#include "base/image/resource_file.h"
#include "database/odf_file.h"
#include "database/odf_filter.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "services/wave_sound.h"

#include "database/table_fixtures.h"
#include "equation_fixtures.h"
#include "font/font_fixtures.h"
#include "image/dex_fixtures.h"
#include "lessons/exams/qa_fixtures.h"
#include "lessons/listening/course_fixtures.h"
#include "lessons/listening/unit_file_fixtures.h"
#include "lessons/speaking/dialogue_fixtures.h"
#include "lessons/vocabulary/word_list_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace lumora::base;
using namespace lumora::database;

namespace {

QString g_out;
int g_written = 0;

void seed(const char* target, const QByteArray& bytes)
{
    const QString dir = g_out + QLatin1Char('/') + QString::fromLatin1(target);
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/seed-%1").arg(++g_written));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void pictures()
{
    const QImage img = fx::pattern(6, 4, true);
    const QByteArray png = fx::encoded(img, "png");
    const QByteArray jpeg = fx::encoded(fx::pattern(8, 8, false), "jpg", 80);
    const QByteArray frames = fx::frameTable(3, 4, {{0, 0, 0, 0, 3, 4, 3, 4, QStringLiteral("a")},
                                                     {3, 0, 1, 0, 2, 4, 3, 4, QStringLiteral("second")}});
    seed("picture", fx::record3(png, 32));
    seed("picture", fx::record3(png, 32, {}, frames));
    seed("picture", fx::record3(jpeg, 24, fx::zlib(QByteArray(64, char(128))), frames));
    seed("picture", fx::recordOld(0x00010000, fx::dib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}), {}));
    seed("picture", fx::recordOld(0x00020000, fx::dib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}),
                                  fx::dib8(2, 2, {0, 85, 170, 255}), frames));
    TDibObject strip(true);
    strip.AssignBitmap(fx::pattern(40, 10, true));
    strip.CreateFrames(4, true);
    seed("picture", strip.EncodeDex(100));
    seed("picture", strip.EncodeDex(70));
}

void tiledPictures()
{
    for (int max : {0, 16, 32}) {
        TLargeImage tiles(max);
        tiles.SplitFromBitmap(fx::pattern(50, 20, max == 16));
        for (int quality : {100, 75}) {
            QByteArray out;
            tiles.SaveToBuffer(out, quality);
            seed("tiled_picture", out);
        }
    }
}

void resourcePacks()
{
    for (bool old : {false, true}) {
        TResourcePackWriter w(old);
        w.AddPictureRecord(fx::record3(fx::encoded(fx::pattern(6, 4, true), "png"), 32), TRect{1, 1, 2, 2});
        w.AddData(QStringLiteral("lesson words"), QByteArray("cat;dog;house"));
        TDibObject strip(false);
        strip.AssignBitmap(fx::pattern(12, 3, false));
        strip.CreateFrames(3, true);
        w.AddPicture(strip, 100);
        w.AddData(QStringLiteral("empty"), QByteArray());
        seed("resource_pack", w.Build());
    }
}

QByteArray tinyFont(const QString& name)
{
    using namespace lumora::fonttest;
    return handGen4Header(name, 1, 1, 1, 0, 2, {{33, 0, 0, 2}}, {}, 2) + handAlphaImage(2, 1, QByteArray(2, char(255)));
}

void fonts()
{
    using namespace lumora::fonttest;
    const SyntheticFont synthetic;
    seed("font_file", synthetic.file(2));
    seed("font_file", synthetic.file(2 | 4 | 8));
    seed("font_file", handGen4Header("S", 4, 3, 2, 1, 6, {{0, 0, 0, 2}, {33, 2, 0, 3, 1, 1}, {237, 5, 1, 1}},
                                     {{0, 1, -2}}, 2 | 4)
                          + handAlphaImage(6, 3, QByteArray(18, char(200))) + handAlphaImage(6, 3, QByteArray(18, char(9))));
    seed("font_file", tinyFont(QStringLiteral("tiny")));

    const QByteArray package = BuildFontPackage(
        QStringLiteral("Seed;Arial"), {{12, false, false, tinyFont(QStringLiteral("12"))},
                                       {12, true, false, tinyFont(QStringLiteral("12B"))},
                                       {14, false, true, synthetic.file(2 | 4)}});
    const QByteArray other = BuildFontPackage(QStringLiteral("Other"), {{10, true, true, tinyFont(QStringLiteral("10BI"))}});
    const QString dir = lumora::fuzz::ScratchPath(QStringLiteral("packages"));
    QDir().mkpath(dir);
    lumora::fuzz::WriteScratch(QStringLiteral("packages/a.dfp"), package);
    lumora::fuzz::WriteScratch(QStringLiteral("packages/b.dfp"), other);
    TDibFontManager manager;
    const QString container = lumora::fuzz::ScratchPath(QStringLiteral("fonts.dfc"));
    manager.CreateContainerFromPath(dir, container);
    seed("font_package", lumora::fuzz::JoinParts({package, fileBytes(container)}));
    seed("font_package", lumora::fuzz::JoinParts({other, QByteArray()}));
}

// The bitmap-font kind's records, each with the font file it names: a single font, a package
// picked by the Text line, and a font of the old format.
void dibFontObjectRecords()
{
    using namespace lumora::fonttest;
    const SyntheticFont synthetic;
    const QByteArray single("\xff\xff\x28\x00\x00\x2a\x00"
                            "Name:F\rActive:0\rFilename:f.dfu\rKerning:2\r\x00", 7 + 42);
    const QByteArray package("\xff\xff\x28\x00\x00\x2b\x00"
                             "Text:14I\rFilename:dir\\f.dfp\rSize:x\rBold:1\r\x00", 7 + 43);
    seed("dib_font_object", lumora::fuzz::JoinParts({single, synthetic.file(2 | 4)}));
    seed("dib_font_object", lumora::fuzz::JoinParts({package, BuildFontPackage(QStringLiteral("Seed"),
        {{12, false, false, tinyFont(QStringLiteral("12"))}, {14, false, true, synthetic.file(2)}})}));
    seed("dib_font_object", lumora::fuzz::JoinParts({single, synthetic.file(0)}));
}

void tables()
{
    using namespace lumora::database::test;
    const QString table = lumora::fuzz::ScratchPath(QStringLiteral("seed.odf"));
    const QString memo = lumora::fuzz::ScratchPath(QStringLiteral("seed.odm"));
    const QString index = lumora::fuzz::ScratchPath(QStringLiteral("seed.idx"));
    const QString filter = lumora::fuzz::ScratchPath(QStringLiteral("seed.flt"));
    const QString archive = lumora::fuzz::ScratchPath(QStringLiteral("seed.oda"));
    for (const QByteArray& bytes : {handTableV3(), handTableOld(false), handTableOld(true)}) {
        writeFile(table, bytes);
        writeFile(memo, handMemoFile());
        QByteArray indexBytes, filterBytes;
        {
            TODFFile t(table, kOdfReadWrite);
            if (t.FieldCount() > 0 && t.IndexOn(t.Fields(0)->Fieldname(), index, 0) == 0)
                indexBytes = fileBytes(index);
            t.RemoveIndex();
            {
                auto f = TODFFilter::Create(filter);
                f->Write(2);
                f->Write(1);
                f->Finish();
            }
            filterBytes = fileBytes(filter);
            t.CreateArchive(archive);
            seed("archive", fileBytes(archive));
            if (t.FieldCount() > 0 && t.IndexOn(t.Fields(0)->Fieldname(), index, idxo_Advanced) == 0) {
                t.CreateArchive(archive);
                seed("archive", fileBytes(archive));
            }
        }
        seed("table", lumora::fuzz::JoinParts({bytes, handMemoFile(), indexBytes, filterBytes}));
    }
    // 1,500 records: the index's entries span two of the blocks it reads on demand, and the
    // appends that made the table fill a batch.
    writeFile(table, handTableV3());
    writeFile(memo, handMemoFile());
    QByteArray indexBytes;
    {
        TODFFile t(table, kOdfReadWrite);
        for (int i = 4; i <= 1500; ++i) {
            t.AppendBlank();
            t.setFs(QStringLiteral("NAME"), QByteArray::number(i * 7919 % 1500));
        }
        if (t.IndexOn(QStringLiteral("NAME"), index, 0) == 0)
            indexBytes = fileBytes(index);
    }
    seed("table", lumora::fuzz::JoinParts({fileBytes(table), handMemoFile(), indexBytes, QByteArray()}));
}

void formulas()
{
    for (const char* f : {"COUNT*2+1", "LEN(WORD)+LEN(MEANING)", "UPPER(WORD)+\" \"+LOWER('A B')",
                          "IIF(COUNT>0,WORD,MEANING)", "SCORE/0", "(((1+2)*3)-4)/5", "DAY(SEEN)+MONTH(SEEN)",
                          "LEFT(WORD,2)+RIGHT(WORD,1)", "AT('o',WORD)", "STR(SCORE,8,2)", "VAL('12.5')*2",
                          "RECNO()+RECCOUNT()", "OK", "A1.WORD", "WORD='cat'", "SIN(PI()/2)+ABS(-3)",
                          "REPLICATE('ab',3)", "SUBSTR(MEANING,2,3)", "DATESTR(SEEN)", "NOTE"})
        seed("formula", QByteArray(f));
}

void sceneValueTexts()
{
    for (const char* v : {"1", "0", "", "3,5", "-2.25", "1.5E3", "1,234.5", "NAN", "1E999", "1,2,30,40",
                          "1.50\r-2.25\n3\r\n4.125", "$00563412", "$00ff00ff", "FFFFFFFF", "a\x1b" "b\x1b",
                          "XPos", "@value1", "$Score", "12.34567"})
        seed("scene_value_text", QByteArray(v));
}

// Object records laid out by hand: image id, kind, macro count, macros (code, N, text, NUL),
// text size, property text with its NUL.
void sceneObjectRecords()
{
    seed("scene_object_record", QByteArray("\x03\x00\x01\x02\x00"
                                           "\x01\x06\x00" "click\x00"
                                           "\x0f\x02\x00" "x\x00"
                                           "\x1e\x00" "Name:  Ball \rX:12,50\rFlipX:0\r\x00", 51));
    seed("scene_object_record", QByteArray("\xff\xff\x00\x00\x00\x00\x00", 7));
    seed("scene_object_record",
         QByteArray("\xff\xff\x01\x00\x00\x40\x00"
                    "Animation:Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;\rText:&#7841#\r\x00", 71));
}

// The picture kind's records: a first byte choosing the fixture image (bit 0: one without
// pixels), then an object record of kind 1 whose property text holds the kind's own lines.
void pictureObjectRecords()
{
    seed("picture_object", QByteArray("\x00" "\x00\x00\x01\x00\x00" "\x37\x00"
                                      "Width:12\rHeight:9\rRepeat:3\rOrient:1\rAutoDie:1\rFlipX:0\r\x00", 63));
    seed("picture_object", QByteArray("\x01" "\x00\x00\x01\x00\x00" "\x38\x00"
                                      "Repeat:x\rOrient:abc\rMarginLeft:2\rMarginBottom:-3\rOX:-4\r\x00", 64));
}

// The group kind's records: a group of a picture and a nested group holding a picture, and an
// empty group.
void groupObjectRecords()
{
    seed("group_object", QByteArray("\xff\xff\x24\x00\x00\x08\x00" "Name:G\r\x00" "\x02\x00"
                                    "\xff\xff\x01\x00\x00\x11\x00" "Name:P\rWidth:10\r\x00"
                                    "\xff\xff\x24\x00\x00\x01\x00\x00" "\x01\x00"
                                    "\xff\xff\x01\x00\x00\x08\x00" "Left:5\r\x00",
                                    7 + 8 + 2 + 7 + 17 + 8 + 2 + 7 + 8));
    seed("group_object", QByteArray("\xff\xff\x24\x00\x00\x01\x00\x00" "\x00\x00", 10));
}

// The database and sound player kinds' records: object records of kinds 38 and 45 whose
// property texts hold the kinds' own lines (a stored "Active" and a cue with two lines).
void dataAndSoundObjectRecords()
{
    seed("database_object", QByteArray("\x00\x00\x26\x00\x00" "\x44\x00"
                                       "Active:1\rPath:C:\\D\rFilename:w.odf\rIdxFile:w.idx\rReadOnly:0\rName:DB\r\x00", 75));
    seed("sound_player_object", QByteArray("\x00\x00\x2D\x00\x00" "\x39\x00"
                                           "Filename:a\\b.wav\rRecord:500\tLog 1\x1BLog 2\rRecord:x\rName:S\r\x00", 64));
}

// Image entries (position, size, flags, content) then sound entries (name field, position, size,
// load flag, data), laid out by hand.
void sceneTableEntries()
{
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    lumora::base::TDibObject dib;
    dib.AssignBitmap(image);
    const QByteArray dex = dib.EncodeDex(100);
    QByteArray stored;
    for (int i = 0; i < 4; ++i)
        stored.append(char((dex.size() >> (8 * i)) & 0xFF));
    seed("scene_table_entry", QByteArray("\0\0\0\0", 4) + stored + QByteArray("\x01", 1) + dex +
                                  QByteArray("\x05\x00\x02" "bell\0" "\0\0\0\0\x03\0\0\0\x01" "abc", 20));
    seed("scene_table_entry", QByteArray("\0\0\0\0\x0a\0\0\0\x02\x04\0p\0i\0c\0\0\0"
                                         "\0\0" "\0\0\0\0\x02\0\0\0\0" "hi", 32));
}

// Stored macros laid out by hand from their size on: u16 N = text + 1, the 8-bit text, NUL.
void storedMacros()
{
    const char* texts[] = {
        "If $a <= 1\r\n  Show THIS // shown\r\nElse\r\n  Ball.XPos := $x + 1\r\nEndIf",
        "Select $b.Level\r\n  Case 1, 2\r\n    Random $b.XPos 1, 100\r\n  CaseElse\r\n    Do Move 1, \"a, b\"\r\nEndSelect",
        "For $i = 1 to 3\r\n  PlaySound NULL \"http://x\", 2\r\nEndFor\r\nVar $t string\r\nLog $t",
        "SetXPos THIS 1 +;\r\n2\r\nShow B&#7841#",
    };
    for (const char* text : texts) {
        const QByteArray bytes(text);
        QByteArray record;
        record.append(char((bytes.size() + 1) & 0xFF)).append(char((bytes.size() + 1) >> 8));
        seed("stored_macro", record + bytes + QByteArray(1, '\0'));
    }
    seed("stored_macro", QByteArray("\0\0", 2));
    seed("stored_macro", QByteArray("\x05\0Die X", 7));
}

// Scene files laid out by hand: header, information record (152 bytes, or 28 in version 8),
// scene size, one image entry, one sound entry, a key macro, a procedure, one picture object.
void sceneFiles()
{
    for (const quint32 version : {0x00090000u, 0x00080000u}) {
        QByteArray file("kelvandorion Animation");
        file.append(41 - file.size(), '\0');
        const auto u16 = [&](quint32 v) { file.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
        const auto u32 = [&](quint32 v) { u16(v & 0xFFFF); u16(v >> 16); };
        u32(version);
        u32(1); u32(1); u32(1); u16(2); u16(0); u32(2008);
        file.append("\0\1\0\0\0\0\1\0", 8);
        if (version == 0x00090000u) {
            file.append("0b4f6d9a8ec5c1e2e3a5f0a1b2c3d4e5");
            file.append(102 - 32, '\0');
            u32(100);
            file.append(18, '\0');
        }
        u32(640); u32(400); u32(640); u32(400);
        u32(0); u32(3); file.append("\x01" "abc", 4);                      // image: load when used
        u16(5); file.append("\x02" "bell\0", 6); u32(0); u32(2); file.append("\x01" "hi", 3);
        file.append("\x01\x05\x00" "left\0", 8);                          // down key 1
        file.append("\xfe\x03\x00" "Go\0\x01\x00\x03\x00" "$a\0\x02\x00\x02\x00" " \0", 19);
        file.append("\x00\x00\x01\x00\x00\x0f\x00" "Name:Ball\rX:5\r\0", 22);
        seed("scene_file", file);
    }
}

void sceneMotionTexts()
{
    for (const char* v : {"Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;", "Fade;Opacity;", "A;XPos;0;1,5;-2.25;1;3;0;1;2;10;",
                          "B;;1;x;NAN;0;99999999999;0;0;7;12;", "10.00:20.00:0.00,15.00:20.00:-45.50,", "10:20",
                          "1,5:2:0,", "  1:2:3 ,\r\n,,4:5:6"})
        seed("scene_motion", QByteArray(v));
    // The older pair form: a first byte of 2 (count 1: two pairs), the bytes read as the pairs.
    seed("scene_motion", QByteArray("\x02\x01\x00\x00\x02\x00\x00\x00\xfd\xff\xff\xff\x90\x01\x00\x00", 16));
}

void markup()
{
    for (const char* m : {"Plain text that wraps over several words",
                          "~Bbold~B ~Iitalic~I ~Uunder~U ~CFF0000red~C000000 normal",
                          "~Mhighlight~M ~Nsecond~N ~Yabg~Y",
                          "x~-2~0 + H~_2~0O", "first line~/second line~\\third",
                          "tab\there\r\nnext line\rlast", "~P12para ~E1+2~e after",
                          "Học tiếng Anh mỗi ngày: con mèo, con chó - ngôi nhà/lớp học",
                          "~", "~~~~", "~C12"})
        seed("markup", QByteArray(m));
    // The editing control's markup text shares the codes.
    for (const char* m : {"~Bapple~B: quả táo\r\n~Ihouse~I: ngôi nhà", "x~By~Bz", "a~/b~\\c~", "~C0000FFxanh~C000000 đen",
                          "H~_2~0O ~Yp~Y ~Uu~U", "a~E001100110011001000100011x~eb", "~C12", "dòng\r"})
        seed("markup_text", QByteArray(m));
}

void answerKeys()
{
    // Key, NUL, typed text.
    for (const char* k : {"went\\goes\0Went", "\\went\0went", "\0", "I am here\0I'm here.",
                          "a\\`b\\\\c\0b", "2\0", "don't\0do not", "Tôi đi học\\x\0tôi đi học"})
        seed("answer_key", QByteArray(k, qsizetype(std::strlen(k) + std::strlen(k + std::strlen(k) + 1) + 1)));
}

void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

// A PCM wave laid out from the RIFF layout: "RIFF" size "WAVE", an optional chunk before the
// format (odd-sized, without its pad byte when `pad` is false), "fmt " 16, "data".
QByteArray handWav(int rate, int channels, int bits, int frames, const QByteArray& before = {}, bool pad = true)
{
    QByteArray samples;
    for (int i = 0; i < frames * channels; ++i) {
        const double v = std::sin(i * 0.07) * (bits == 8 ? 100 : 20000);
        if (bits == 8)
            samples.append(char(128 + int(v)));
        else
            put16(samples, int(v));
    }
    QByteArray body("WAVE");
    if (!before.isEmpty()) {
        body.append("LIST");
        put32(body, std::uint32_t(before.size()));
        body.append(before);
        if (pad && before.size() % 2)
            body.append('\0');
    }
    body.append("fmt ");
    put32(body, 16);
    put16(body, 1);
    put16(body, channels);
    put32(body, std::uint32_t(rate));
    put32(body, std::uint32_t(rate * channels * bits / 8));
    put16(body, channels * bits / 8);
    put16(body, bits);
    body.append("data");
    put32(body, std::uint32_t(samples.size()));
    body.append(samples);
    QByteArray out("RIFF");
    put32(out, std::uint32_t(body.size()));
    return out + body;
}

void waves()
{
    const QByteArray recording = handWav(22050, 1, 16, 600);
    for (const QByteArray& w : {recording, handWav(44100, 2, 16, 300), handWav(8000, 1, 8, 500),
                                handWav(22050, 1, 16, 200, QByteArray("odd"), false),
                                handWav(22050, 1, 16, 200, QByteArray("odd"), true)}) {
        seed("wave", w);
        seed("sound", w);
    }
    // 28 bytes: a LIST of 12 bytes, 8 of them there, holding a sub-chunk whose size steps
    // back 8 bytes (the sound library's parser loops on it unless the chunk walk refuses it);
    // and the same LIST inside a whole wave, before its format and after its samples.
    QByteArray back("JUNK");
    put32(back, 0xFFFFFFF8u);
    QByteArray hang("RIFF");
    put32(hang, 20);
    hang.append("WAVELIST");
    put32(hang, 12);
    hang.append(back);
    seed("sound", hang);
    seed("wave", hang);
    QByteArray list("LIST");
    put32(list, std::uint32_t(back.size()));
    list.append(back);
    seed("sound", handWav(22050, 1, 16, 200, back) + list);
    // The writer's own layout: a 20-byte format chunk, samples at 48.
    lumora::services::TWave wave;
    wave.SetPCMFormat(22050, 16, 1);
    wave.Data() = recording.mid(44);
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    if (wave.SaveToStream(&buf))
        seed("wave", buf.data());
    // An MP3, as word sounds are stored, when the encoder is installed.
    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (!lame.isEmpty() && lumora::fuzz::WriteScratch(QStringLiteral("seed.wav"), handWav(22050, 1, 16, 11025))) {
        QProcess enc;
        enc.start(lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("32"),
                         lumora::fuzz::ScratchPath(QStringLiteral("seed.wav")),
                         lumora::fuzz::ScratchPath(QStringLiteral("seed.mp3"))});
        if (enc.waitForFinished(60000) && enc.exitCode() == 0)
            seed("sound", fileBytes(lumora::fuzz::ScratchPath(QStringLiteral("seed.mp3"))));
    }
}

// The four equation forms of two rows: one element of every kind, and the small root of a
// fraction with a raised 2. The file target reads a raw file when its first byte is odd.
void equations()
{
    using namespace lumora::equation::test;
    std::vector<std::unique_ptr<lumora::equation::TEquation>> rows;
    rows.push_back(EveryKind());
    rows.push_back(std::make_unique<lumora::equation::TEquation>());
    rows.back()->Add(rootOfFractionWithScript());
    for (const auto& row : rows) {
        seed("equation_stream", row->StreamBytes());
        seed("equation_block", row->SaveToBuffer({}));
        seed("equation_text", row->ExportText().toUtf8());
        const QString file = lumora::fuzz::ScratchPath(QStringLiteral("seed.eqn"));
        if (row->SaveToFile(file, {}))
            seed("equation_file", QByteArray(1, '\x01') + fileBytes(file));
    }
}

} // namespace

// Document blocks laid out by hand from the block layout: the 23-byte header, the format
// tables (written by the model's table writers, as the fixtures do), the tagged text, the
// 200-byte object records with their data, the link section.
QByteArray documentHeader(std::uint16_t id, std::uint32_t textSize, std::uint32_t formatSize, int fonts, int paras,
                          std::uint32_t objects, bool links)
{
    QByteArray h;
    put16(h, id);
    put32(h, textSize);
    put32(h, formatSize);
    put16(h, fonts);
    put16(h, paras);
    put32(h, std::uint32_t(lumora::editor::kFileHeaderSize + lumora::editor::kCharFormatSize * fonts
                           + lumora::editor::kParaFormatSize * paras));
    put32(h, objects);
    h.append(char(links ? 1 : 0));
    return h;
}

QByteArray objectRecord(std::uint16_t style, std::uint8_t id, std::uint32_t size, bool floated)
{
    QByteArray r(lumora::editor::kObjectInfoSize, '\0');
    auto at16 = [&](int at, std::uint16_t v) {
        r[at] = char(v & 0xFF);
        r[at + 1] = char(v >> 8);
    };
    at16(0, style);
    r[2] = char(id);
    std::memcpy(r.data() + 3, "pic.png", 7);
    at16(132, 40);
    at16(134, 30);
    for (int i = 0; i < 4; ++i)
        r[136 + i] = char((size >> (8 * i)) & 0xFF);
    r[145] = floated ? 1 : 0;
    r[187] = 1;
    r[192] = 1;
    return r;
}

void documents()
{
    using namespace lumora::editor;
    TFixedMetricsFontEngine engine;
    TEditorInfo info(nullptr, QRectF(0, 0, 400, 600), &engine);
    info.eiScale = 1;
    const QByteArray tables = info.eiFonts->SaveToBytes() + info.eiParas->SaveToBytes();
    const int fonts = info.eiFonts->Count(), paras = info.eiParas->Count();
    auto block = [&](const QByteArray& tagged, std::uint32_t length, const QByteArray& objects, std::uint32_t count,
                     const QByteArray& links) {
        return documentHeader(kDataBlockDocument, 2 * length + 2, std::uint32_t(tagged.size()), fonts, paras, count,
                              !links.isEmpty())
            + tables + tagged + objects + links;
    };
    const QByteArray ab = QByteArray("<f0>ab<e0:0>") + '\0';
    seed("document_block", block(ab, 2, {}, 0, {}));
    seed("document_block", block(QByteArray("<f0>a<p2:0>b<e0:0>") + '\0', 4, {}, 0, {}));
    seed("document_block", documentHeader(kDataBlockNoTables, 6, 13, 0, 0, 0, false) + ab);
    seed("document_block", documentHeader(kDataBlockTemplate, 0, 0, fonts, paras, 0, false) + tables);

    // One record of every kind, then a link over the first two characters.
    QByteArray objects = objectRecord(osPicture, 1, 0, false);
    objects[140] = 1; // linked: the record alone
    QByteArray caption(kCaptionInfoSize, '\0');
    caption[0] = 'A';
    objects += objectRecord(osCaption, 2, kCaptionInfoSize, true) + caption;
    QByteArray drawing(kDrawingInfoSize, '\0');
    drawing[9] = 2;
    drawing[20] = 1;
    objects += objectRecord(osDrawing, 3, kDrawingInfoSize, true) + drawing;
    QByteArray box(kTextInfoSize + 4 + 8, '\0'); // "ok" and its four zero bytes
    box[kTextInfoSize] = 8;
    box[kTextInfoSize + 4] = 'o';
    box[kTextInfoSize + 6] = 'k';
    objects += objectRecord(osTextBox, 4, std::uint32_t(box.size()), true) + box;
    const QByteArray png = fx::encoded(fx::pattern(4, 3, true), "png");
    objects += objectRecord(osPicture, 5, std::uint32_t(png.size()), false) + png;
    const QByteArray old = fx::recordOld(0x00010000, fx::dib24(2, 2, fx::oldPixels()), fx::dib8(2, 2, fx::oldAlpha()));
    objects += objectRecord(osPicture, 6, std::uint32_t(old.size()), false) + old;
    objects += objectRecord(osSound, 7, 4, false) + QByteArray("RIFF");
    QByteArray links;
    {
        THyperLinks l(&info);
        l.SetHyperLinkAt(0, 2, QStringLiteral("lesson1"), 7, QString());
        links = l.SaveToBytes();
    }
    const QByteArray tagged = QByteArray("<f0><j1>xy<j5><j6><j7><e0:0>") + '\0';
    const QByteArray rich = block(tagged, 6, objects, 7, links);
    seed("document_block", rich);
    // Mark lists: empty, and three marks (one stored unordered), laid out from the stored form.
    QByteArray marks;
    put16(marks, 0);
    seed("document_marks", marks);
    marks.clear();
    put16(marks, 3);
    for (std::uint32_t v : {5u, 10u, 40u, 30u, 0u, 0xFFFFFFFFu})
        put32(marks, v);
    seed("document_marks", marks);
    // Keyboard files, laid out by hand: the header with one slot (Bold on Command+B), and
    // the header with a table cut inside the second slot.
    QByteArray keyboard;
    for (const char* c = "kelvandorion Editor Keyboard"; *c; ++c)
        put16(keyboard, *c);
    put32(keyboard, 65088);
    put16(keyboard, 88);
    seed("editor_keyboard", keyboard + QByteArray::fromHex("3500421000"));
    seed("editor_keyboard", keyboard + QByteArray::fromHex("00000000000100"));

    // The editor model's seven parts, from the same document as its writers give it back.
    if (!LoadData(info, rich))
        return;
    QString fontText, linkText;
    if (info.eiFonts->Count() > 0)
        fontText = info.eiFonts->List[0]->ToText();
    if (info.eiLinks->Count() > 0)
        linkText = info.eiLinks->List[0]->GetTextData();
    const QByteArray script("\0\1\2a\1\0\3\2\4\0\4\1\x08\1\0\3\x0b\0\0\0", 20);
    seed("editor_model", lumora::fuzz::JoinParts({info.eiFonts->SaveToBytes(), info.eiParas->SaveToBytes(),
                                                  info.eiLinks->SaveToBytes(), info.eiBuffers->GetPasteboardBlock(),
                                                  fontText.toUtf8(), linkText.toUtf8(), script}));
    seed("editor_model", lumora::fuzz::JoinParts({tables.left(kCharFormatSize), {}, {}, {}, {}, {}, script}));
}

void configurationFiles()
{
    seed("configuration", QByteArray("AutoSpeak=1\nRecentTip=12\nServerHost=hoc.example.org\n"));
    seed("configuration", QByteArray("autospeak=0\r\nAutoSpeak=1\r\nRecentTip = 3\r\nno equals\r\nA=\r\n"));
    seed("configuration", QByteArray("\xEF\xBB\xBF" "Ten=Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t\rA=a=b"));
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : QByteArray("A=1\nRecentTip=2\n")) {
        utf16.append(c);
        utf16.append('\0');
    }
    seed("configuration", utf16);
}

void serverLists()
{
    seed("server_list", QByteArray("Easy Listening\\http://h/Listenings/easy.zip\r\nB\xC3\xA0i 2\\http://h/b.zip\n"));
    seed("listening_catalogue", QByteArray("Demo Course\\http://h/QRTApps/LumoraXT/Listenings/DemoCourse.zip\n"
                                           "\nEvil\\http://h/a%2F..%2Fb.zip?t=1\r\nx\\file:///etc/x.zip\n"));
    seed("server_list", QByteArray("1\\Greetings\\greet.lms\r\n2\\At the shop\\shop.lms\r\n\0tail", 52));
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : QByteArray("Exam 1\\qa1.zip\r\nExam 2\\qa2.zip"))
        utf16.append(c).append('\0');
    utf16.append("\0\0junk", 6);
    seed("server_list", utf16);
    seed("exam_list", utf16);
    QByteArray exams("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("Ki\u1EC3m tra #1\\Ki\u1EC3m tra #1.zip\r\n## note\r\n\r\nUp\\..\r\nAway\\a/b.zip\r\nLast\\last.zip"))
        exams.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    seed("exam_list", exams);
    seed("dialog_list", QByteArray("AE\\At the market\\market.lms\r\n\r\nE\\H\xF4m nay\\today.lms\n"
                                   "A\\Up\\../x\nonly\\two\n\0tail", 75));
    seed("book_list", QByteArray("Ruth\\N\\ruth\\KJV, 4 chapters\r\nThe Kite\\A\\kite\\Audio, A1\\more\r\n\r\n"
                                 "Up\\A\\../x\\1 MB\rOnly\\two\nB\xE0i \xF4n\\N\\bai\\2 MB\n\0tail", 110));
}

// The common errors' word index (rows 1, 2 and 4 entries) and key words: a good line, a
// heading's record, the index's own, none, a word without ":", CR LF and a NUL.
void errorIndex()
{
    seed("error_index", QByteArray("\x0B" "a:1\r\nan:2\r\nthe:3\r\nself:9\r\nzero:0\r\nword:\r\nnone\r\nsince, for,ago\n\0tail", 68));
}

// Phrase lessons: the prefixes, escapes, the WinAnsi quote and ellipsis, and a NUL.
// A beginner lesson's word list as its memo holds it (UTF-16): a picture, "(n)" with the
// meaning at once, a line without ":", a blank line, "\\abc" and LF-only ends.
void beginnerWordList()
{
    const QString list = QStringLiteral("house: (n) ng\u00f4i nh\u00e0\\12\r\nhome:(n)nh\u00e0\r\nno colon\r\n\r\n"
                                        "cat: (n) con m\u00e8o\\abc\ndog: ch\u00f3\\3\\4\n");
    seed("voc_list", QByteArray(reinterpret_cast<const char*>(list.utf16()), list.size() * 2));
}

void phraseLessons()
{
    seed("phrase_lines", QByteArray("|Ch&#224#o b&#7841#n\r\n#1#@12@~BHello!~B\\n~IXin ch&#224#o!~I\r\n\r\n"
                                    "#x#text\r\n@7text\r\nIt\x92s fine\x85\n\0tail", 96));
}

// Question import: tagged questions with blanks in a tag, a key line, a bare question tag, a
// faulty question; and untagged numbered and unnumbered text for the formatter.
void questionImport()
{
    seed("qa_import", QByteArray("[Q] Ch\xE1\xBB\x8Dn \xC4\x91\xC3\xA1p \xC3\xA1n \xC4\x91\xC3\xBAng.\r\n"
                                 "[] go\r\n[ X ] goes\r\n[] going\r\n\r\n[Q]\nShe ___ home.\n[] a\n[] b\\c\n[] c\n> c\n"
                                 "noise\r[Q] two\r[X] a\r[] b\r"));
    seed("qa_import", QByteArray("1. Pick one.\na. cat\nb.dog\nc. cow\nd. hen\n\n2.Next\na. x\n"));
    seed("qa_import", QByteArray("q1\na\nb\nc\nd\nq2\ne\nf\ng\nh\n"));
}

// Word lists: the hand-laid list with its memo in one block and in a chain of two.
void wordLists()
{
    using namespace lumora::lessons::test;
    seed("word_list", lumora::fuzz::JoinParts({handList(), handListMemo()}));
    seed("word_list", lumora::fuzz::JoinParts({handList(40), handListChainedMemo()}));
}

// The lexicon's word lines as UTF-16: a word with a picture, a word alone, an empty meaning,
// two colons, a bare picture and two backslashes.
void lexiconWords()
{
    const QString lines = QStringLiteral("apple:quả táo (trái cây)\\12\r\nbanana\r\nword:\r\na:b:c\r\n\\7\r\ncat:con mèo\\3\\4");
    seed("lexicon_words", QByteArray(reinterpret_cast<const char*>(lines.utf16()), lines.size() * 2));
}

// Listening course descriptions: the hand-laid course, and courses of no and of three levels.
void listenCourses()
{
    using namespace lumora::lessons::test;
    seed("listen_course", handCourse().b);
    seed("listen_course", CourseBytes(0).b);
    seed("listen_course", CourseBytes(3).b);
}

// Listening units: two parts, every kind of block and a missing task; and one task alone.
void listenUnits()
{
    using namespace lumora::lessons::test;
    seed("listen_unit", handRichUnit(handPicture()));
    HandTask only{"X", "Only", 0, {}, 0, 0};
    only.Blocks[2] = QByteArray("exercise");
    seed("listen_unit", handUnit(QStringLiteral("T"), QString(), QByteArray(), {}, {only}));
}

// Dialogues: a block with a track and two roles, one without a track; a file with every
// section and one with none.
void dialogues()
{
    using namespace lumora::lessons::testing;
    const std::vector<HandLine> lines{{1, "Lan:", 0, 4, 5, 10, 0, 40}, {2, "Tom", 16, 3, 20, 8, 40, 90}};
    const QByteArray block = handBlock(silentWav(100), lines);
    seed("dialog_block", block);
    seed("dialog_block", handBlock({}, lines));
    seed("lmspeak", handSpeakFile("LMSpeak", QStringLiteral("Chào hỏi"), "script", block, "picture", "chars"));
    seed("lmspeak", handSpeakFile("LMSpeak", QStringLiteral("Empty"), {}, {}, {}, {}));
}

// Q&A: content texts in both forms of the answers field with the hand-laid library; designs
// with and without request and passages, and the empty design.
void qaFiles()
{
    using namespace lumora::lessons::test;
    const auto utf16 = [](const char16_t* s) {
        return QByteArray(reinterpret_cast<const char*>(s), qsizetype(std::char_traits<char16_t>::length(s) * 2));
    };
    seed("qa_content", lumora::fuzz::JoinParts({utf16(u"Q\\2\\\r\nx\r\ny\\\r\nB\\1\\a\r\nb\\tail"),
                                                handLibrary(), handLibraryMemo()}));
    seed("qa_content", lumora::fuzz::JoinParts({utf16(u"Ch\u1ECDn \u0111\u00E1p \u00E1n\\x\\"), {}, {}}));
    seed("qa_design", handDesign({{"00000001", kOneQuestion, {}, 1}, {"b", kOneQuestion, QByteArray(16, 'p'), 1}},
                                 QByteArray("request"), 1));
    seed("qa_design", handDesign({{"00000001", kOneQuestion, {}, 1}}));
    seed("qa_design", handDesign({}));
}

// Reading vocabularies laid out from the ".erv" layout: empty and text items, a header alone,
// an item whose NUL comes early.
void readingVocabularies()
{
    const auto file = [](const std::vector<std::u16string>& texts, bool earlyNul = false) {
        QByteArray items;
        for (const std::u16string& t : texts) {
            if (t.empty()) {
                put32(items, 0);
                continue;
            }
            put32(items, std::uint32_t(2 * (t.size() + 1)));
            for (std::size_t i = 0; i < t.size(); ++i)
                put16(items, earlyNul && i == 1 ? 0 : int(t[i]));
            put16(items, 0);
        }
        QByteArray b;
        put16(b, 12);
        put32(b, 0x4C4D5256);
        put32(b, std::uint32_t(12 + items.size()));
        put16(b, int(texts.size()));
        return b + items;
    };
    seed("reading_vocabulary", file({u"", u"apple: qu\u1EA3 t\u00E1o", u"", u"go\r\nwent"}));
    seed("reading_vocabulary", file({}));
    seed("reading_vocabulary", file({u"abc", u""}, true));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    lumora::fuzz::Init();
    pictures();
    tiledPictures();
    resourcePacks();
    fonts();
    tables();
    wordLists();
    lexiconWords();
    qaFiles();
    dialogues();
    listenCourses();
    listenUnits();
    formulas();
    sceneValueTexts();
    sceneObjectRecords();
    pictureObjectRecords();
    groupObjectRecords();
    dataAndSoundObjectRecords();
    dibFontObjectRecords();
    sceneMotionTexts();
    sceneTableEntries();
    sceneFiles();
    storedMacros();
    markup();
    answerKeys();
    waves();
    configurationFiles();
    serverLists();
    phraseLessons();
    beginnerWordList();
    errorIndex();
    questionImport();
    readingVocabularies();
    documents();
    equations();
    std::printf("%d seeds in %s\n", g_written, argv[1]);
    return 0;
}
