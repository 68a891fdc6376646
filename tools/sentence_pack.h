#pragma once
// The sound pack of a course's sentences, as the content builders make it: a table with one
// "Sound" memo a record (the MP3 of sentence n in record n), spoken by listenbuild's speaker
// (which keeps every sound in the cache folder), archived and then packed alone into the zip
// archive the content server offers. Each step that fails ends the program (build_steps.h).

#include "build_steps.h"
#include "listenbuild/speech.h"
#include "zip_pack.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace lumora::tools {

// The table's archive under target, and a line on stdout with its record count.
inline void FinishTable(database::TODFFile& t, const QString& target)
{
    ArchiveTable(t, target);
    std::printf("%s: %u records\n", QFileInfo(target).fileName().toUtf8().constData(), t.Reccount());
}

struct SentencePack {
    QString name;  // the table's name without its extension, "NAME.oda" in the zip
    QString cache; // the speaker's sound cache
    QString work, pack, zip;
    QString voice;
    std::uint16_t memoKind = 0; // the "Sound" memos' kind, as the course's reader expects it
};

// Sentence n of texts is spoken into record n.
inline void BuildSentencePack(const SentencePack& p, const std::vector<QString>& texts)
{
    listen::Speaker speaker(p.cache);
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftMemo, QStringLiteral("Sound"), 10);
    auto t = FreshTable(p.work + QStringLiteral("/%1.odf").arg(p.name), std::move(s));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        listen::Track track;
        QString error;
        if (!speaker.Speak({{p.voice, texts[i]}}, 100, 200, track, error))
            Fail(2, QStringLiteral("sentence %1: %2").arg(i + 1).arg(error));
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        if (t->SaveToMemo(QStringLiteral("Sound"), track.mp3, p.memoKind) != 0)
            Fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
    }
    const QString entry = p.name + QStringLiteral(".oda");
    const QString archive = p.pack + u'/' + entry;
    FinishTable(*t, archive);
    QString error;
    if (!WriteZipPack(p.zip, {{entry, archive}}, error))
        Fail(2, error);
}

} // namespace lumora::tools
