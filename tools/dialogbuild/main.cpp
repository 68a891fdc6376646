// lumora_dialogbuild: builds the practice dialogues of the basic conversations from their
// readable sources, with the system's own writers: each dialogue as a downloadable dialogue
// file (WriteSpeakingDialog) with its script document, its sound block (WriteDialogSoundBlock)
// and its pictures, beside its thumbnail and the server's list of them, and the built-in
// dialogue table "SpeakDlgs.oda" (a table archive) in its pack "SpeakDlgs.zip".
//
//   lumora_dialogbuild --index INDEX.txt --sources DIR --cache DIR --work DIR --server DIR
//   lumora_dialogbuild --conversations INDEX.txt --sources DIR --cache DIR --work DIR --server DIR
//
// The second form builds the dialogue table of the advanced conversations, "CNSDlgs.oda" in
// its pack "CNSDlgs.zip" at the server's base: one record a dialogue in the order of INDEX.txt
// ("dialogue NAME" lines), with the button code, the script whose speaker captions are links
// carrying the line number from 1, the "What do you think?" questions, the explanation and the
// sound block. Its dialogues need no file, scene or looks: the characters are the program's
// own pictures, by role number.
//
// The server folder gets Speaking/<file> and Speaking/<file stem>.jpg for every listed
// dialogue, Speaking/Dialogs.list ("style\title\file" lines, 8-bit) and SpeakDlgs.zip (its
// only entry SpeakDlgs.oda). The Speaking folder is made beside its place and put there only
// when whole.
//
// INDEX.txt ("#" starts a comment line):
//   list NAME      the next dialogue of the server's list: its source is DIR/NAME.txt
//   unit NAME      the next record of SpeakDlgs.oda (a dialogue of the list or another one)
// A dialogue source (UTF-8, "#" starts a comment line):
//   title TEXT                 the dialogue's title (8-bit characters: the list is 8-bit)
//   style CODE                 the list's style letters: E an elementary dialogue (without
//                              it, intermediate); A American voices (without it, British)
//   file NAME                  the dialogue's file name on the server
//   note TEXT                  a paragraph of the situation, in Vietnamese, above the script
//   role N | NAME | VOICE      role N (1 to 3): the speaker's caption and the espeak-ng voice
//                              that speaks the role (each role a voice of its own)
//   look N | man|woman | SKIN | HAIR | HAIRSTYLE | CLOTHES [| EXTRAS]   how role N is drawn
//                              (colours #RRGGBB; styles and extras: drawing.h)
//   scene KIND                 where it happens (drawing.h), drawn as the scene picture
//   pictures no                the dialogue file and the table carry no pictures (the
//                              thumbnail is drawn all the same)
//   script ... end             the lines, "NAME: sentence", in order
//   word TEXT: MEANING         a line of the vocabulary below the script (Vietnamese meaning)
//   code TEXT                  (conversations) the record's code; its third character is the
//                              caption of the dialogue's button
//   wdyt TEXT                  (conversations) a paragraph of the "What do you think?" document
//   explain TEXT               (conversations) a paragraph of the explanation (none: no explanation)
// Every line is spoken apart and the lines are joined as samples into one WAVE track (22050
// Hz, 16-bit mono), so the start and end of every line are exact; the caption and text
// ranges of each line are found in the script document as it reads back and checked there.
// A bad source stops the build naming the file and line. Exit status 0 on success, 1 on a
// bad source, 2 on a file or sound that could not be made.

#include "../document_source.h"
#include "../fresh_table.h"
#include "../listenbuild/speech.h"
#include "../zip_pack.h"
#include "drawing.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "lessons/common/plain_name.h"
#include "lessons/speaking/dialogue_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

using namespace lumora;

namespace {

[[noreturn]] void fail(int status, const QString& why)
{
    std::fprintf(stderr, "dialogbuild: %s\n", qPrintable(why));
    std::exit(status);
}

constexpr int kTrackRate = 22050;
constexpr int kLeadMs = 400;
constexpr int kPauseMs = 900;

struct Role {
    int number = 0;
    QString name, voice;
    std::optional<tools::dialog::Look> look;
};

struct Line {
    int role = 0; // index into roles
    QString text;
};

struct Dialogue {
    QString source;
    QString title, style, file, scene, code;
    bool pictures = true;
    QStringList notes, wdyt, explain;
    std::vector<Role> roles; // by role number
    std::vector<Line> lines;
    QStringList words;
};

bool latin1(const QString& s) { return QString::fromLatin1(s.toLatin1()) == s; }

QColor colour(const QString& text, bool& ok)
{
    const QColor c = QColor::fromString(text.trimmed());
    ok = ok && text.trimmed().size() == 7 && text.trimmed().startsWith(u'#') && c.isValid();
    return c;
}

Dialogue readDialogue(const QString& path, bool conversation = false)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(path));
    Dialogue d;
    d.source = path;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    bool inScript = false;
    std::map<int, Role> roles;
    std::vector<std::pair<QString, QString>> said; // speaker, text
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const auto bad = [&](const QString& why) { fail(1, QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(why)); };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (inScript) {
            if (line == QLatin1String("end")) {
                inScript = false;
                continue;
            }
            const qsizetype colon = line.indexOf(u':');
            if (colon <= 0 || line.mid(colon + 1).trimmed().isEmpty())
                bad(QStringLiteral("a script line is \"NAME: sentence\""));
            said.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
            continue;
        }
        const QString word = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1).trimmed();
        const QStringList cells = rest.split(u'|');
        if (word == QLatin1String("title")) {
            d.title = rest;
        } else if (word == QLatin1String("style")) {
            d.style = rest;
        } else if (word == QLatin1String("file")) {
            d.file = rest;
        } else if (word == QLatin1String("note")) {
            d.notes << rest;
        } else if (word == QLatin1String("scene")) {
            if (!tools::dialog::SceneKinds().contains(rest))
                bad(QStringLiteral("the scene is one of %1").arg(tools::dialog::SceneKinds().join(u' ')));
            d.scene = rest;
        } else if (word == QLatin1String("pictures")) {
            if (rest != QLatin1String("no"))
                bad(QStringLiteral("only \"pictures no\" is known"));
            d.pictures = false;
        } else if (word == QLatin1String("role")) {
            bool ok = false;
            const int n = cells.value(0).trimmed().toInt(&ok);
            if (cells.size() != 3 || !ok || n < 1 || n > 3 || roles.count(n))
                bad(QStringLiteral("a role is \"role N | NAME | VOICE\", N 1 to 3, each once"));
            Role r;
            r.number = n;
            r.name = cells[1].trimmed();
            r.voice = cells[2].trimmed();
            // The caption is stored in 8-bit characters, at most 25 of them.
            if (r.name.isEmpty() || !latin1(r.name) || r.name.size() > lessons::kDialogTitleMaxLen || r.voice.isEmpty())
                bad(QStringLiteral("a role's name is 1 to 25 8-bit characters and it has a voice"));
            roles[n] = r;
        } else if (word == QLatin1String("look")) {
            bool ok = true;
            const int n = cells.value(0).trimmed().toInt(&ok);
            if (cells.size() < 6 || cells.size() > 7 || !ok || !roles.count(n))
                bad(QStringLiteral("a look is \"look N | man|woman | SKIN | HAIR | HAIRSTYLE | CLOTHES [| EXTRAS]\" "
                                   "after its role"));
            tools::dialog::Look l;
            const QString sex = cells[1].trimmed();
            l.woman = sex == QLatin1String("woman");
            l.skin = colour(cells[2], ok);
            l.hair = colour(cells[3], ok);
            l.hairStyle = cells[4].trimmed();
            l.clothes = colour(cells[5], ok);
            if (cells.size() == 7)
                l.extras = cells[6].split(u' ', Qt::SkipEmptyParts);
            if (!ok || (sex != QLatin1String("man") && !l.woman) || !tools::dialog::HairStyles().contains(l.hairStyle))
                bad(QStringLiteral("bad look: colours #RRGGBB, man or woman, hair style one of %1")
                        .arg(tools::dialog::HairStyles().join(u' ')));
            for (const QString& e : l.extras)
                if (!tools::dialog::Extras().contains(e))
                    bad(QStringLiteral("unknown extra %1 (known: %2)").arg(e, tools::dialog::Extras().join(u' ')));
            roles[n].look = l;
        } else if (word == QLatin1String("script")) {
            inScript = true;
        } else if (conversation && word == QLatin1String("code")) {
            if (rest.size() < 3 || !latin1(rest) || rest.size() > 10)
                bad(QStringLiteral("a code is 3 to 10 8-bit characters"));
            d.code = rest;
        } else if (conversation && word == QLatin1String("wdyt")) {
            d.wdyt << rest;
        } else if (conversation && word == QLatin1String("explain")) {
            d.explain << rest;
        } else if (word == QLatin1String("word")) {
            if (!rest.contains(QStringLiteral(": ")))
                bad(QStringLiteral("a word line is \"word TEXT: MEANING\""));
            d.words << rest;
        } else {
            bad(QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    if (inScript)
        fail(1, QStringLiteral("%1: the script has no end line").arg(path));
    if (d.title.isEmpty() || !latin1(d.title) || d.title.size() > 100)
        fail(1, QStringLiteral("%1: the title is 1 to 100 8-bit characters").arg(path));
    if (!latin1(d.style) || d.style.contains(u'\\') || (!conversation && !lessons::IsPlainName(d.file)))
        fail(1, QStringLiteral("%1: the style is 8-bit text and the file a plain name").arg(path));
    // Roles are numbered from 1 without a gap; the practice page shows two or three.
    if (roles.size() < 2 || roles.rbegin()->first != int(roles.size()))
        fail(1, QStringLiteral("%1: two or three roles, numbered from 1").arg(path));
    std::set<QString> voices;
    for (auto& [n, r] : roles) {
        if (!r.look && !conversation)
            fail(1, QStringLiteral("%1: role %2 has no look (the thumbnail draws every role)").arg(path).arg(n));
        if (!voices.insert(r.voice).second)
            fail(1, QStringLiteral("%1: role %2 has the voice of another role").arg(path).arg(n));
        d.roles.push_back(r);
    }
    if (d.scene.isEmpty() && !conversation)
        fail(1, QStringLiteral("%1: no scene").arg(path));
    if (conversation && (d.code.isEmpty() || d.wdyt.isEmpty()))
        fail(1, QStringLiteral("%1: a conversation dialogue has a code and \"What do you think?\" questions").arg(path));
    for (const auto& [speaker, text] : said) {
        int index = -1;
        for (std::size_t r = 0; r < d.roles.size(); ++r)
            if (d.roles[r].name == speaker)
                index = int(r);
        if (index < 0)
            fail(1, QStringLiteral("%1: \"%2\" is no role of the dialogue").arg(path, speaker));
        d.lines.push_back({index, text});
    }
    if (d.lines.size() < 2)
        fail(1, QStringLiteral("%1: the script has fewer than two lines").arg(path));
    return d;
}

// ---- the script document ----

QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += c == u'<' ? QStringLiteral("</>") : c == u'>' ? QStringLiteral("<\\>") : QString(c);
    return out;
}

QString lineText(const Dialogue& d, const Line& l) { return d.roles[std::size_t(l.role)].name + QStringLiteral(": ") + l.text; }

// The speakers' captions in colours of their own, the spoken text plain.
// With links, each speaker's caption links to its line (data: the line number from 1).
QByteArray scriptBlock(const Dialogue& d, QString& text, bool links = false)
{
    static const char* const kRoleColours[] = {"1565C0", "C62828", "2E7D32"};
    // Formats: 1 title, 2 situation, 3 text, 4 vocabulary heading, 5 word, 6.. the roles'
    // captions; paragraphs: 1 title and situation, 2 lines, 3 the vocabulary heading.
    QStringList src{QStringLiteral("#font Segoe UI|14|b|1F4E79"), QStringLiteral("#font Segoe UI|10|i|5D4037"),
                    QStringLiteral("#font Segoe UI|11|-|212121"), QStringLiteral("#font Segoe UI|12|b|1F4E79"),
                    QStringLiteral("#font Segoe UI|11|b|212121")};
    for (std::size_t r = 0; r < d.roles.size(); ++r)
        src << QStringLiteral("#font Segoe UI|11|b|%1").arg(QLatin1String(kRoleColours[r]));
    src << QStringLiteral("#para 0|8") << QStringLiteral("#para 0|4") << QStringLiteral("#para 14|6");
    src << QStringLiteral("<f1>%1<p1:0>").arg(escaped(d.title));
    for (const QString& n : d.notes)
        src << QStringLiteral("<f2>%1<p1:0>").arg(escaped(n));
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const Line& l = d.lines[i];
        const QString name = escaped(d.roles[std::size_t(l.role)].name) + u':';
        src << QStringLiteral("<f%1>%2 <f3>%3<p2:0>")
                   .arg(6 + l.role)
                   .arg(links ? QStringLiteral("<link line|%1>%2</link>").arg(i + 1).arg(name) : name, escaped(l.text));
    }
    if (!d.words.isEmpty()) {
        src << QStringLiteral("<f4>Từ vựng<p3:0>");
        // The English part in bold, then the meaning; a phrase that ends in its own
        // punctuation ("Is this seat free?") takes no colon after it.
        for (const QString& w : d.words) {
            const qsizetype colon = w.indexOf(QStringLiteral(": "));
            const QString english = w.left(colon);
            const bool ends = english.endsWith(u'?') || english.endsWith(u'.') || english.endsWith(u'!');
            src << QStringLiteral("<f5>%1%2<f3> %3<p2:0>")
                       .arg(escaped(english), ends ? QString() : QStringLiteral(":"), escaped(w.mid(colon + 2)));
        }
    }
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(src, 1, error);
    if (block.isEmpty())
        fail(1, QStringLiteral("%1: the script: %2").arg(d.source, error));
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (!editor::LoadData(info, block))
        fail(2, QStringLiteral("%1: the script does not read back").arg(d.source));
    text = info.eiBuffers->Text();
    return block;
}

// A document of plain paragraphs (the questions, the explanation).
QByteArray paragraphsBlock(const Dialogue& d, const QStringList& paragraphs)
{
    QStringList src{QStringLiteral("#font Segoe UI|12|-|212121"), QStringLiteral("#para 0|6")};
    for (const QString& p : paragraphs)
        src << QStringLiteral("<f0>%1<p0:0>").arg(escaped(p));
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(src, 1, error);
    if (block.isEmpty())
        fail(1, QStringLiteral("%1: %2").arg(d.source, error));
    const QByteArray packed = base::CompressBuffer(block);
    if (packed.isEmpty())
        fail(2, QStringLiteral("%1: a document does not compress").arg(d.source));
    return packed;
}

// ---- the sound block ----

std::vector<lessons::TDialogSoundInfo> lineRecords(const Dialogue& d, const QString& text,
                                                   const std::vector<tools::listen::LineTime>& times)
{
    std::vector<lessons::TDialogSoundInfo> items;
    qsizetype from = 0;
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const Line& l = d.lines[i];
        const Role& r = d.roles[std::size_t(l.role)];
        const QString whole = lineText(d, l);
        const qsizetype at = text.indexOf(whole, from);
        const qsizetype textAt = at + r.name.size() + 2;
        // The ranges as the page takes them from the document: each must read back as the line.
        if (at < 0 || text.mid(textAt, l.text.size()) != l.text || text.mid(at, r.name.size()) != r.name
            || at + whole.size() > 0xFFFF)
            fail(2, QStringLiteral("%1: line %2 is not where the script holds it").arg(d.source).arg(i + 1));
        lessons::TDialogSoundInfo info;
        info.dsiID = std::uint16_t(r.number);
        info.SetTitle(r.name);
        info.dsiTitleStart = std::uint16_t(at);
        info.dsiTitleLen = std::uint16_t(whole.size());
        info.dsiTextStart = std::uint16_t(textAt);
        info.dsiTextLen = std::uint16_t(l.text.size());
        info.dsiSoundStart = times[i].start;
        info.dsiSoundEnd = times[i].end;
        items.push_back(info);
        from = at + whole.size();
    }
    return items;
}

QByteArray jpeg(const QImage& image, const QString& what)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 88) || bytes.isEmpty())
        fail(2, QStringLiteral("cannot encode %1 as JPEG").arg(what));
    return bytes;
}

void store(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        fail(2, QStringLiteral("cannot write %1").arg(path));
}

// What one dialogue becomes.
struct Built {
    Dialogue d;
    QByteArray script, sound, picture, chars, thumbnail;
};

struct Build {
    QString sources, work, server;
    tools::listen::Speaker speaker;

    Built build(const QString& name, bool conversation = false)
    {
        Built b;
        b.d = readDialogue(QDir(sources).filePath(name + QStringLiteral(".txt")), conversation);
        const Dialogue& d = b.d;
        QString text;
        b.script = base::CompressBuffer(scriptBlock(d, text, conversation));
        if (b.script.isEmpty())
            fail(2, QStringLiteral("%1: the script does not compress").arg(d.source));

        std::vector<tools::listen::SpokenLine> spoken;
        for (const Line& l : d.lines)
            spoken.push_back({d.roles[std::size_t(l.role)].voice, l.text});
        tools::listen::Samples track;
        QString error;
        if (!speaker.Join(spoken, kLeadMs, kPauseMs, track, error))
            fail(2, QStringLiteral("%1: %2").arg(d.source, error));
        if (track.rate != kTrackRate)
            fail(2, QStringLiteral("%1: espeak-ng spoke at %2 Hz, not %3").arg(d.source).arg(track.rate).arg(kTrackRate));
        b.sound = lessons::WriteDialogSoundBlock(tools::listen::WaveFile(track.pcm, track.rate),
                                                 lineRecords(d, text, track.times));
        if (b.sound.isEmpty())
            fail(2, QStringLiteral("%1: the sound block cannot be written").arg(d.source));

        if (conversation)
            return b;
        std::vector<tools::dialog::Look> looks;
        for (const Role& r : d.roles)
            looks.push_back(*r.look);
        if (d.pictures) {
            b.picture = jpeg(tools::dialog::DrawScene(d.scene), d.source);
            base::TDibObject dib(true);
            dib.AssignBitmap(tools::dialog::DrawPortraitStrip(looks));
            if (!dib.CreateFrames(int(looks.size()), true) || (b.chars = dib.EncodeDex(100)).isEmpty())
                fail(2, QStringLiteral("%1: the character pictures cannot be written").arg(d.source));
        }
        b.thumbnail = jpeg(tools::dialog::DrawThumbnail(d.scene, looks), d.source);
        return b;
    }

    // The file as the practice page reads it, checked before it is stored.
    static QByteArray dialogueFile(const Built& b)
    {
        const QByteArray file = lessons::WriteSpeakingDialog(b.d.title, b.script, b.sound, b.picture, b.chars);
        lessons::TSpeakingDialogFile back;
        if (file.isEmpty() || lessons::ReadSpeakingDialog(file, back) != lessons::TSpeakReadResult::Ok
            || back.Sound != b.sound || !lessons::ReadDialogSoundBlock(back.Sound))
            fail(2, QStringLiteral("%1: the dialogue file does not read back").arg(b.d.source));
        return file;
    }

    void table(const std::vector<Built>& units, const QString& pack)
    {
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftWideString, QStringLiteral("Title"), 101);
        s->Add(database::ftMemo, QStringLiteral("Dialog"), 10);
        s->Add(database::ftMemo, QStringLiteral("Illus"), 10);
        s->Add(database::ftMemo, QStringLiteral("Sounds"), 10);
        s->Add(database::ftMemo, QStringLiteral("Chars"), 10);
        QString error;
        auto t = tools::CreateFreshTable(work + QStringLiteral("/SpeakDlgs.odf"), std::move(s), error);
        if (!t)
            fail(2, error);
        const auto check = [&](bool ok) {
            if (!ok)
                fail(2, QStringLiteral("cannot write %1: %2").arg(t->FileName(), t->LastError()));
        };
        for (const Built& b : units) {
            check(t->AppendBlank());
            t->SetStringValue(QStringLiteral("Title"), b.d.title);
            check(t->SaveToMemo(QStringLiteral("Dialog"), b.script, database::mkCFText) == 0);
            check(t->SaveToMemo(QStringLiteral("Sounds"), b.sound, database::mkData) == 0);
            // A dialogue without pictures leaves its picture fields empty.
            if (!b.picture.isEmpty())
                check(t->SaveToMemo(QStringLiteral("Illus"), b.picture, database::mkJpeg) == 0);
            if (!b.chars.isEmpty())
                check(t->SaveToMemo(QStringLiteral("Chars"), b.chars, database::mkDex) == 0);
        }
        check(t->Flush());
        const QString archive = work + QStringLiteral("/SpeakDlgs.oda");
        QFile::remove(archive);
        check(t->CreateArchive(archive));
        if (!tools::WriteZipPack(pack, {{QStringLiteral("SpeakDlgs.oda"), archive}}, error))
            fail(2, error);
    }

    // The advanced conversations' dialogue table, record k the k-th dialogue of the index.
    void conversations(const QString& index)
    {
        QFile f(index);
        if (!f.open(QIODevice::ReadOnly))
            fail(1, QStringLiteral("cannot read %1").arg(index));
        QStringList names;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QString name = line.section(u' ', 1).trimmed();
            if (line.section(u' ', 0, 0) != QLatin1String("dialogue") || !lessons::IsPlainName(name))
                fail(1, QStringLiteral("%1:%2: \"dialogue NAME\"").arg(index).arg(i + 1));
            names << name;
        }
        if (names.isEmpty())
            fail(1, QStringLiteral("%1: no dialogue").arg(index));
        if (!QDir().mkpath(work) || !QDir().mkpath(server))
            fail(2, QStringLiteral("cannot create %1 or %2").arg(work, server));
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftString, QStringLiteral("Code"), 10);
        for (const char* memo : {"Dialog", "WDYT", "Explain", "Sounds"})
            s->Add(database::ftMemo, QString::fromLatin1(memo), 10);
        QString error;
        auto t = tools::CreateFreshTable(work + QStringLiteral("/CNSDlgs.odf"), std::move(s), error);
        if (!t)
            fail(2, error);
        const auto check = [&](bool ok) {
            if (!ok)
                fail(2, QStringLiteral("cannot write %1: %2").arg(t->FileName(), t->LastError()));
        };
        for (const QString& name : names) {
            const Built b = build(name, true);
            check(t->AppendBlank());
            t->SetStringValue(QStringLiteral("Code"), b.d.code);
            check(t->SaveToMemo(QStringLiteral("Dialog"), b.script, database::mkCFText) == 0);
            check(t->SaveToMemo(QStringLiteral("WDYT"), paragraphsBlock(b.d, b.d.wdyt), database::mkCFText) == 0);
            // A dialogue without an explanation leaves the field empty.
            if (!b.d.explain.isEmpty())
                check(t->SaveToMemo(QStringLiteral("Explain"), paragraphsBlock(b.d, b.d.explain), database::mkCFText) == 0);
            check(t->SaveToMemo(QStringLiteral("Sounds"), b.sound, database::mkData) == 0);
        }
        check(t->Flush());
        const QString archive = work + QStringLiteral("/CNSDlgs.oda");
        QFile::remove(archive);
        check(t->CreateArchive(archive));
        if (!tools::WriteZipPack(QDir(server).filePath(QStringLiteral("CNSDlgs.zip")),
                                 {{QStringLiteral("CNSDlgs.oda"), archive}}, error))
            fail(2, error);
        std::printf("conversation dialogues: %d in CNSDlgs.oda\n", int(names.size()));
    }

    void run(const QString& index)
    {
        QFile f(index);
        if (!f.open(QIODevice::ReadOnly))
            fail(1, QStringLiteral("cannot read %1").arg(index));
        QStringList listed, units;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QString word = line.section(u' ', 0, 0), name = line.section(u' ', 1).trimmed();
            if ((word != QLatin1String("list") && word != QLatin1String("unit")) || !lessons::IsPlainName(name))
                fail(1, QStringLiteral("%1:%2: \"list NAME\" or \"unit NAME\"").arg(index).arg(i + 1));
            (word == QLatin1String("list") ? listed : units) << name;
        }
        if (listed.isEmpty() || units.isEmpty())
            fail(1, QStringLiteral("%1: no dialogue listed or no unit").arg(index));
        if (!QDir().mkpath(work))
            fail(2, QStringLiteral("cannot create %1").arg(work));

        std::map<QString, Built> built;
        const auto get = [&](const QString& name) -> const Built& {
            if (!built.count(name))
                built.emplace(name, build(name));
            return built.at(name);
        };
        const QString target = QDir(server).filePath(QStringLiteral("Speaking"));
        const QString folder = target + QStringLiteral(".new");
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            fail(2, QStringLiteral("cannot create %1").arg(folder));
        QByteArray list;
        std::set<QString> files;
        for (const QString& name : listed) {
            const Built& b = get(name);
            if (!files.insert(b.d.file.toLower()).second)
                fail(1, QStringLiteral("%1: the file name %2 is taken").arg(b.d.source, b.d.file));
            store(QDir(folder).filePath(b.d.file), dialogueFile(b));
            store(QDir(folder).filePath(QFileInfo(b.d.file).completeBaseName() + QStringLiteral(".jpg")), b.thumbnail);
            list += (b.d.style + u'\\' + b.d.title + u'\\' + b.d.file).toLatin1() + "\r\n";
        }
        store(QDir(folder).filePath(QStringLiteral("Dialogs.list")), list);
        QDir(target).removeRecursively();
        if (!QDir().rename(folder, target))
            fail(2, QStringLiteral("cannot put the dialogues in %1").arg(target));

        std::vector<Built> rows;
        for (const QString& name : units)
            rows.push_back(get(name));
        table(rows, QDir(server).filePath(QStringLiteral("SpeakDlgs.zip")));
        std::printf("dialogues: %d on the server list, %d in SpeakDlgs.oda\n", int(listed.size()), int(units.size()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The pictures are drawn on images, which need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::map<QString, QString> opts;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < args.size(); i += 2)
        opts[args[i]] = args[i + 1];
    const auto opt = [&](const char* name) { return opts[QString::fromLatin1(name)]; };
    const bool conversations = !opt("--conversations").isEmpty();
    if (args.size() % 2 || (opt("--index").isEmpty() == !conversations) || opt("--sources").isEmpty() || opt("--cache").isEmpty()
        || opt("--work").isEmpty() || opt("--server").isEmpty()) {
        std::fprintf(stderr,
                     "usage: lumora_dialogbuild --index FILE|--conversations FILE --sources DIR --cache DIR --work DIR "
                     "--server DIR\n");
        return 1;
    }
    Build build{opt("--sources"), opt("--work"), opt("--server"), tools::listen::Speaker(opt("--cache"))};
    if (conversations)
        build.conversations(opt("--conversations"));
    else
        build.run(opt("--index"));
    return 0;
}
