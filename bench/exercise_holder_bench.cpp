// Thirty stored exercise records (question-answer, put-in-order, multiple-check and gap-filling
// complex exercises for Vietnamese learners of English, in turn over the kinds this build
// links, each with its request document) loaded into
// an exercise holder object of a playing scene as one series (AddExerciseEx for each: inflate,
// header check, the exercise object made and set up from the holder's settings, its data
// parsed and laid out by its model, the request copied into the entry); beside zlib's
// uncompress of the same thirty stored records into buffers of their known size (the floor:
// the inflation the holder cannot avoid). Both start from the same stored bytes in memory. The
// series is cleared and freed between iterations outside the timing.

#include "base/core/general_types.h"
#include "editor/document_view.h"
#include "exercises/complex_model.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/interactive/exercise_holder_object.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace lumora;

constexpr int kRecords = 30;

QByteArray Utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) + QByteArray(2, '\0');
}

QByteArray Request(const QString& text)
{
    editor::TDocumentView writer(nullptr);
    writer.SetFormatText(QStringLiteral("<f0>%1<e0:0>").arg(text));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writer.SaveDataToStream(&out);
    return out.data();
}

QByteArray Record(int kind, const QByteArray& data, const QByteArray& request)
{
    QByteArray bytes(36, '\0');
    bytes[21] = char(kind);
    qToLittleEndian<std::uint32_t>(std::uint32_t(data.size()), bytes.data() + 26);
    qToLittleEndian<std::uint32_t>(std::uint32_t(request.size()), bytes.data() + 30);
    return bytes + data + request;
}

// A page of three gap-filling sentences, each gap a typed answer field.
QByteArray GapBlock(int n)
{
    static const char* const gaps[][3] = {{"1. She", "goes", "(go) to school every day."},
                                          {"2. They", "play", "(play) football on Sundays."},
                                          {"3. He", "doesn't like", "(not like) coffee."}};
    QImage page(460, 200, QImage::Format_ARGB32);
    page.fill(QColor(0xFB, 0xF7, 0xEC));
    {
        QPainter p(&page);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(16);
        p.setFont(font);
        p.drawText(10, 24, QStringLiteral("Fill in the gaps with the right form of the verb (%1).").arg(n));
        for (int i = 0; i < 3; ++i) {
            p.drawText(10, 60 + 50 * i, QString::fromLatin1(gaps[i][0]));
            p.drawText(190, 60 + 50 * i, QString::fromLatin1(gaps[i][2]));
        }
    }
    exercises::TExerComplexModel model(QRectF(0, 0, 460, 200));
    model.SetPicture(page);
    for (int i = 0; i < 3; ++i)
        model.AddItem(QRect(70, 40 + 50 * i, 110, 26), QString::fromLatin1(gaps[i][1]),
                      exercises::TExerComplexItemType::diEdit, 0);
    return model.GetDataBuffer();
}

// The record of holder kind `kind`, the n-th of its kind in the series.
QByteArray KindRecord(int kind, int n)
{
    switch (kind) {
    case 2:
        return Record(2,
                      Utf16(QStringLiteral("Where ___ you from? (%1)\\2\\\r\nis\r\nare\r\nam\r\n\\"
                                           "She ___ to school every day.\\1\\\r\ngoes\r\ngo\r\ngoing\r\n\\"
                                           "They ___ football yesterday.\\3\\\r\nplay\r\nplays\r\nplayed\r\n\\")
                                .arg(n)),
                      Request(QStringLiteral("Choose the right answer.")));
    case 4:
        return Record(4,
                      Utf16(QStringLiteral("Good morning, Lan.\r\nGood morning, Nam. How are you?\r\n"
                                           "I'm fine, thank you. And you?\r\nVery well, thanks. (%1)")
                                .arg(n)),
                      Request(QStringLiteral("Put the sentences in the right order.")));
    case 6:
        return Record(6,
                      Utf16(QStringLiteral("True\tFalse\r\n0\\The sun rises in the east.\r\n1\\Cats can fly.\r\n"
                                           "0\\Hanoi is the capital of Viet Nam.\r\n1\\Fish live in trees. (%1)")
                                .arg(n)),
                      Request(QStringLiteral("Tick the right column for each sentence.")));
    default: return Record(7, GapBlock(n), Request(QStringLiteral("Type the right form of each verb.")));
    }
}

// The kinds of the series: those this build links, in turn.
std::vector<int> LinkedKinds()
{
    static const bool registered = (scene::RegisterSceneObjectKinds(), scene::RegisterSceneInteractiveKinds(), true);
    (void)registered;
    std::vector<int> kinds;
    for (int kind : {2, 4, 6, 7})
        if (scene::Kinds().find(scene::HolderKindSceneCode(kind)))
            kinds.push_back(kind);
    return kinds;
}

struct TSeries {
    std::vector<QByteArray> inflated;
    std::vector<QByteArray> stored;
};

const TSeries& Series()
{
    static const TSeries series = [] {
        TSeries s;
        const std::vector<int> kinds = LinkedKinds();
        if (kinds.empty())
            return s;
        for (int i = 0; i < kRecords; ++i)
            s.inflated.push_back(KindRecord(kinds[std::size_t(i) % kinds.size()], i / int(kinds.size()) + 1));
        for (const QByteArray& record : s.inflated)
            s.stored.push_back(base::CompressBuffer(record));
        std::fprintf(stderr, "series over holder kinds:");
        for (int kind : kinds)
            std::fprintf(stderr, " %d", kind);
        std::fprintf(stderr, "\n");
        return s;
    }();
    return series;
}

struct TOurs {
    TOurs()
    {
        auto object = std::make_unique<scene::TDGObjExerHolder>();
        object->FName = QStringLiteral("Holder");
        object->FWidth = 640;
        object->FHeight = 400;
        object->FMultiple = true;
        object->SetParentScene(&scene);
        holder = object.get();
        scene.AddObject(std::move(object));
        scene.BeforePlay();
        scene.SetPlaying(true);
    }
    int Load()
    {
        for (const QByteArray& stored : Series().stored) {
            QByteArray copy = stored;
            holder->AddExerciseEx(copy, QString());
        }
        return holder->Count();
    }
    void Free()
    {
        holder->Clear();
        scene.DoAction(nullptr);
    }
    scene::TDGScene scene;
    scene::TDGObjExerHolder* holder = nullptr;
};

struct TPeer {
    TPeer()
    {
        for (const QByteArray& record : Series().inflated)
            out.emplace_back(record.size(), '\0');
    }
    int Inflate()
    {
        int done = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            uLongf size = uLongf(out[i].size());
            const QByteArray& in = Series().stored[i];
            if (uncompress(reinterpret_cast<Bytef*>(out[i].data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                           uLong(in.size())) == Z_OK && size == uLongf(out[i].size()))
                ++done;
        }
        return done;
    }
    std::vector<QByteArray> out;
};

// Both sides must handle every record for the comparison to mean anything.
void CheckBothComplete()
{
    TOurs ours;
    TPeer peer;
    const int loaded = ours.Load();
    const int inflated = peer.Inflate();
    if (loaded != kRecords || inflated != kRecords) {
        std::fprintf(stderr, "loaded %d and inflated %d of %d records\n", loaded, inflated, kRecords);
        std::exit(1);
    }
    for (std::size_t i = 0; i < peer.out.size(); ++i)
        if (peer.out[i] != Series().inflated[i]) {
            std::fprintf(stderr, "record %zu inflates to other bytes\n", i);
            std::exit(1);
        }
}

void BM_HolderLoadSeries(benchmark::State& state)
{
    static const bool checked = (CheckBothComplete(), true);
    (void)checked;
    TOurs ours;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ours.Load());
        state.PauseTiming();
        ours.Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HolderLoadSeries)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateSeries(benchmark::State& state)
{
    TPeer peer;
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.Inflate());
}
BENCHMARK(BM_ZlibInflateSeries)->Unit(benchmark::kMillisecond);

} // namespace
