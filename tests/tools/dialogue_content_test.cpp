// The practice dialogues as the build lays them out on the content server: a list whose every
// line names a dialogue file with its thumbnail, files that read back through the dialogue
// readers with a script, a track and two or three roles, line ranges that hold the speaker's
// caption and the spoken text in the script's own text, line times that follow each other
// inside the track and where the speech is heard, and the pack SpeakDlgs.zip whose one table
// holds the built-in units in the form the units page reads.

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "lessons/common/plain_name.h"
#include "lessons/speaking/dialogue_file.h"
#include "platform/audio/decoder.h"
#include "platform/ui/form.h"
#include "services/zip_unpack.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <set>

namespace {

using namespace lumora;
using namespace lumora::lessons;

QString serverBase()
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../server/QRTApps/LumoraXT")).absolutePath();
}

#define DIALOGUES_OR_SKIP(base)                                                                 \
    const QString base = serverBase();                                                          \
    if (base.isEmpty() || !QFileInfo::exists(base + QLatin1String("/Speaking/Dialogs.list"))) \
        GTEST_SKIP() << "the build has not made the practice dialogues"

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ListLine {
    QString style, title, file;
};

std::vector<ListLine> listLines(const QString& base)
{
    std::vector<ListLine> out;
    // The list is 8-bit text, as the page reads it.
    const QString text = QString::fromLatin1(readAll(base + QStringLiteral("/Speaking/Dialogs.list")));
    for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
        line.remove(u'\r');
        const QStringList f = line.split(u'\\');
        EXPECT_EQ(f.size(), 3) << line.toStdString();
        if (f.size() == 3)
            out.push_back({f[0], f[1], f[2]});
    }
    return out;
}

// The script's text, as the practice page's document holds it.
QString scriptText(const QByteArray& script)
{
    const auto block = base::DecompressBuffer(script);
    if (!block)
        return {};
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    return editor::LoadData(info, *block) ? info.eiBuffers->Text() : QString();
}

// The script as the practice page's document view shows it, saved for a person to read.
void saveScript(const QByteArray& script, const QString& name)
{
    ui::TForm form;
    form.SetSize(460, 760);
    auto* view = new editor::TDocumentView(&form);
    view->SetParent(&form);
    view->SetBounds(0, 0, 460, 760);
    ASSERT_EQ(editor::LoadDocumentFromBuffer(script, view), editor::TDocumentLoad::Loaded);
    view->Refresh();
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("dialogue_script_") + name);
}

// The loudest sample between two times of the track.
int loudest(audio::TDecoder& d, std::uint32_t fromMs, std::uint32_t toMs)
{
    const std::int64_t from = std::int64_t(fromMs) * d.Rate() / 1000, to = std::int64_t(toMs) * d.Rate() / 1000;
    if (to <= from || !d.Seek(from))
        return -1;
    std::vector<std::int16_t> samples(std::size_t(to - from));
    const int got = d.Read(samples.data(), int(to - from));
    int top = 0;
    for (int i = 0; i < got; ++i)
        top = std::max(top, std::abs(int(samples[std::size_t(i)])));
    return top;
}

// What every dialogue file must hold; the roles of its lines in order, for the checks
// across dialogues.
void checkDialogue(const TSpeakingDialogFile& file, std::vector<int>& roles)
{
    const QString text = scriptText(file.Script);
    ASSERT_FALSE(text.isEmpty()) << "the script is no document";
    const auto block = ReadDialogSoundBlock(file.Sound);
    ASSERT_TRUE(block);
    ASSERT_GE(block->Items.size(), 2u);

    int error = 0;
    auto track = audio::TDecoder::OpenMemory(block->Track.data(), std::uint64_t(block->Track.size()), &error);
    ASSERT_TRUE(track) << error;
    // The exact form, in which the times are not moved by a codec.
    ASSERT_EQ(track->Rate(), 22050);
    ASSERT_EQ(track->Channels(), 1);
    ASSERT_TRUE(block->Track.startsWith("RIFF"));
    const std::int64_t trackMs = track->Frames() * 1000 / track->Rate();

    std::set<int> numbers;
    std::uint32_t lastEnd = 0;
    for (std::size_t i = 0; i < block->Items.size(); ++i) {
        const TDialogSoundInfo& it = block->Items[i];
        SCOPED_TRACE(i);
        roles.push_back(it.dsiID);
        numbers.insert(it.dsiID);
        // The caption range is the whole line, "caption: text"; the text range lies at its end.
        ASSERT_GT(it.dsiTitleLen, 0);
        ASSERT_GT(it.dsiTextLen, 0);
        ASSERT_LE(int(it.dsiTitleStart) + it.dsiTitleLen, text.size());
        const QString line = text.mid(it.dsiTitleStart, it.dsiTitleLen);
        const QString spoken = text.mid(it.dsiTextStart, it.dsiTextLen);
        EXPECT_TRUE(line.startsWith(it.Title() + QStringLiteral(": "))) << line.toStdString();
        EXPECT_EQ(it.dsiTextStart + it.dsiTextLen, it.dsiTitleStart + it.dsiTitleLen);
        EXPECT_EQ(line, it.Title() + QStringLiteral(": ") + spoken);
        EXPECT_FALSE(spoken.contains(u'\r') || spoken.contains(u'\n'));
        // Times follow each other inside the track, each line heard where it is and the
        // pause before it quiet.
        EXPECT_GE(it.dsiSoundStart, lastEnd);
        EXPECT_LT(it.dsiSoundStart, it.dsiSoundEnd);
        EXPECT_LE(std::int64_t(it.dsiSoundEnd), trackMs);
        EXPECT_GT(loudest(*track, it.dsiSoundStart, it.dsiSoundEnd), 3000);
        if (it.dsiSoundStart >= lastEnd + 200) {
            EXPECT_LT(loudest(*track, lastEnd + 50, it.dsiSoundStart - 50), 200);
        }
        lastEnd = it.dsiSoundEnd;
    }
    // Two or three roles, numbered from 1, each picture frame a role.
    ASSERT_TRUE(numbers.size() == 2 || numbers.size() == 3);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), int(numbers.size()));
    if (!file.CharPics.isEmpty()) {
        base::TDibObject chars(true);
        ASSERT_TRUE(chars.LoadFromBuffer(QByteArrayView(file.CharPics)));
        EXPECT_EQ(chars.FrameCount(), int(numbers.size()));
    }
    if (!file.Picture.isEmpty()) {
        EXPECT_FALSE(QImage::fromData(file.Picture).isNull());
    }
}

TEST(DialogueContent, EveryListedDialogueReadsBackWithItsThumbnail)
{
    DIALOGUES_OR_SKIP(base);
    const QString folder = base + QStringLiteral("/Speaking");
    const std::vector<ListLine> list = listLines(base);
    ASSERT_GE(list.size(), 6u);
    std::set<QString> listed;
    bool roleTwoFirst = false, withoutPictures = false, threeRoles = false;
    QImage sheet(120 * int(list.size()), 90, QImage::Format_RGB32);
    QPainter paint(&sheet);
    for (std::size_t n = 0; n < list.size(); ++n) {
        const ListLine& l = list[n];
        SCOPED_TRACE(l.file.toStdString());
        ASSERT_TRUE(IsPlainName(l.file));
        listed.insert(l.file);
        TSpeakingDialogFile file;
        ASSERT_EQ(ReadSpeakingDialog(readAll(QDir(folder).filePath(l.file)), file), TSpeakReadResult::Ok);
        EXPECT_EQ(file.Title, l.title);
        const QImage thumb(QDir(folder).filePath(QFileInfo(l.file).completeBaseName() + QStringLiteral(".jpg")));
        ASSERT_FALSE(thumb.isNull()) << "no thumbnail";
        paint.drawImage(QRectF(120.0 * qreal(n), 0, 120, 90), thumb);
        std::vector<int> roles;
        checkDialogue(file, roles);
        saveScript(file.Script, QFileInfo(l.file).completeBaseName());
        if (HasFatalFailure())
            return;
        roleTwoFirst |= roles.front() == 2;
        threeRoles |= std::set<int>(roles.begin(), roles.end()).size() == 3;
        withoutPictures |= file.Picture.isEmpty() && file.CharPics.isEmpty();
        // Pictures come as a pair or not at all.
        EXPECT_EQ(file.Picture.isEmpty(), file.CharPics.isEmpty());
    }
    paint.end();
    lumora::test::SaveTestOutput(sheet, QStringLiteral("dialogue_thumbnails"));
    EXPECT_TRUE(roleTwoFirst) << "no dialogue in which role 2 speaks first";
    EXPECT_TRUE(withoutPictures) << "no dialogue without pictures";
    EXPECT_TRUE(threeRoles) << "no dialogue of three roles";
    // The list names every dialogue file there is.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".jpg")) && name != QLatin1String("Dialogs.list")) {
            EXPECT_TRUE(listed.count(name)) << name.toStdString() << " is not on the list";
        }
}

TEST(DialogueContent, SpeakDlgsPackHoldsOnlyTheTableOfUnits)
{
    DIALOGUES_OR_SKIP(base);
    QTemporaryDir temp;
    const services::TUnpackResult r = services::UnpackZip(base + QStringLiteral("/SpeakDlgs.zip"), temp.path(), false,
                                                          [](const QString&) { return std::int64_t(1) << 40; });
    ASSERT_TRUE(r.Success) << r.Error.toStdString();
    EXPECT_EQ(r.Written, QStringList{temp.filePath(QStringLiteral("SpeakDlgs.oda"))});

    database::TODFFile t(temp.filePath(QStringLiteral("SpeakDlgs.oda")), database::kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    ASSERT_GE(t.Reccount(), 3u);
    for (std::uint32_t n = 1; n <= t.Reccount(); ++n) {
        SCOPED_TRACE(n);
        t.Go(n);
        EXPECT_FALSE(t.StringValue(QStringLiteral("Title")).isEmpty());
        TSpeakingDialogFile record;
        record.Script = t.ReadFromMemo(QStringLiteral("Dialog")).value_or(QByteArray());
        record.Sound = t.ReadFromMemo(QStringLiteral("Sounds")).value_or(QByteArray());
        record.Picture = t.ReadFromMemo(QStringLiteral("Illus")).value_or(QByteArray());
        record.CharPics = t.ReadFromMemo(QStringLiteral("Chars")).value_or(QByteArray());
        std::vector<int> roles;
        checkDialogue(record, roles);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
