// Reading the property texts of a 300-object scene beside QJsonDocument reading the same
// values written as JSON. Each object has 32 properties of every value form (texts, floats,
// integers, Booleans, colours, rectangles, an item list), as an object kind writes them.
//   ours: the 8-bit property text of every object ("Key:value" lines ended by CR), turned
//         into text, cut into lines and keys, each value read by the value-text routines;
//   peer: one JSON array of 300 objects parsed by QJsonDocument::fromJson, each member read
//         with toString / toDouble / toInt / toBool / toArray.
// Both sides dispatch a key through the same table into the same plain struct, so the pair
// differs only in the text form and its reader.
#include "base/core/general_types.h"
#include "scene/core/value_text.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>
#include <variant>
#include <vector>

using namespace lumora;
using namespace lumora::scene;

namespace {

// Also the length of both readers' result vectors, so sameScene may index its two scenes by the
// same i.
constexpr int kObjects = 300;

// Both readers write into objects that live through the whole run. A key absent from the input
// leaves its member as it was: the default in the first iteration, the earlier value in later
// ones.
struct ObjectValues {
    QString Name, Parent, Text, FontName, Hint;
    double X = 0, Y = 0, TagFloat = 0, Angle = 0, ScaleX = 0, ScaleY = 0, DX = 0, DY = 0;
    int OX = 0, OY = 0, Width = 0, Height = 0, Level = 0, Opacity = 0, FlipX = 0, FlipY = 0, Tag = 0, Size = 0;
    bool Visible = false, Active = false, Sensitive = false, Bold = false, Shadow = false;
    base::TColor HotColor = 0, FontColor = 0, OutlineColor = 0;
    QRectF DragRgn;
    base::TRect Region;
    QStringList Items;
};

// The order must follow the alternatives of Member, because Field::kind casts the variant's index
// straight to this enum: a base::TColor member is alternative 4, which is Colour. A new value form
// needs its entry at the same place in both, and a case in each switch below.
enum class Kind { Text, Float, Integer, Boolean, Colour, RectF, Rect, List };

// The member a key fills, one alternative a value form (in the order of Kind).
using Member = std::variant<QString ObjectValues::*, double ObjectValues::*, int ObjectValues::*,
                            bool ObjectValues::*, base::TColor ObjectValues::*, QRectF ObjectValues::*,
                            base::TRect ObjectValues::*, QStringList ObjectValues::*>;

// One row of the key table: which key stands for which member. The key points at a string literal,
// so rows own nothing and can be handed out by pointer.
struct Field {
    const char16_t* key;
    Member member;
    Kind kind() const { return Kind(member.index()); }
};

// The empty u"" joins with the stringised name into one UTF-16 literal, so FIELD(HotColor) gives
// the key u"HotColor" and the member pointer of HotColor. Renaming a member therefore renames its
// key in both text forms at once.
#define FIELD(name) Field{u"" #name, &ObjectValues::name}
// The order here is the order of the lines in the property text, and also the order of the search
// in findField: Name matches at the first comparison, Items at the last.
const Field kFields[] = {
    FIELD(Name),     FIELD(Parent),    FIELD(Text),      FIELD(FontName),  FIELD(Hint),         FIELD(X),
    FIELD(Y),        FIELD(TagFloat),  FIELD(Angle),     FIELD(ScaleX),    FIELD(ScaleY),       FIELD(DX),
    FIELD(DY),       FIELD(OX),        FIELD(OY),        FIELD(Width),     FIELD(Height),       FIELD(Level),
    FIELD(Opacity),  FIELD(FlipX),     FIELD(FlipY),     FIELD(Tag),       FIELD(Size),         FIELD(Visible),
    FIELD(Active),   FIELD(Sensitive), FIELD(Bold),      FIELD(Shadow),    FIELD(HotColor),     FIELD(FontColor),
    FIELD(OutlineColor), FIELD(DragRgn), FIELD(Region),  FIELD(Items),
};
#undef FIELD

template <typename T>
T& member(ObjectValues& o, const Field& f)
{
    // std::get throws std::bad_variant_access when T is not the form the field holds, so callers
    // switch on kind() first and name the type belonging to that case. Looking up by type also
    // needs every alternative of Member to be a distinct type.
    return o.*std::get<T ObjectValues::*>(f.member);
}

// The key compared exactly, as the object kinds compare their keys.
const Field* findField(QStringView key)
{
    // A linear scan, and each QStringView built from a bare pointer measures its key up to the
    // terminating zero. Both readers pay this same cost for each key.
    for (const Field& f : kFields) {
        if (key == QStringView(f.key))
            return &f;
    }
    // Null means an unknown key; both readers skip such an entry and go on.
    return nullptr;
}

// The scene: 300 objects' values, from a fixed seed.
std::vector<ObjectValues> makeScene()
{
    // Each benchmark builds its own scene, and the fixed seed makes the two equal. The draws share
    // one generator, so adding or moving one changes the values drawn after it.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-2000, 4000);
    std::uniform_int_distribution<int> small(0, 100);
    std::uniform_int_distribution<int> bit(0, 1);
    std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
    // Values whose two-decimal text reads back to the very same double.
    auto hundredths = [&] { return (coord(rng) * 100 + small(rng)) / 100.0; };
    std::vector<ObjectValues> scene(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        ObjectValues& o = scene[size_t(i)];
        o.Name = QStringLiteral("Object%1").arg(i);
        // Object 7 gets the parent "Object1"; objects 0, 5, 10 and so on have none, which also
        // puts an empty value ("Parent:") into the texts.
        o.Parent = i % 5 ? QStringLiteral("Object%1").arg(i / 5) : QString();
        // The texts may hold colons or spaces but no CR or LF, which would end the line early in
        // readPropertyText.
        o.Text = QStringLiteral("Label number %1 of the scene").arg(i);
        o.FontName = QStringLiteral("Segoe UI");
        o.Hint = QStringLiteral("Press to go on");
        o.X = hundredths();
        o.Y = hundredths();
        o.TagFloat = small(rng) / 4.0;
        // The product is an integer and only the division is in floating point: 7 gives 252 / 10.0
        // = 25.2, and 100 gives 360. One decimal is enough to write it.
        o.Angle = small(rng) * 36 / 10.0;
        o.ScaleX = (100 + small(rng)) / 100.0;
        o.ScaleY = (100 + small(rng)) / 100.0;
        o.DX = (small(rng) - 50) / 10.0;
        o.DY = (small(rng) - 50) / 10.0;
        o.OX = small(rng);
        o.OY = small(rng);
        o.Width = 10 + small(rng) * 4;
        o.Height = 10 + small(rng) * 3;
        o.Level = i;
        o.Opacity = small(rng);
        o.FlipX = bit(rng) ? 1 : -1;
        o.FlipY = 1;
        o.Tag = coord(rng);
        o.Size = 8 + small(rng) % 30;
        o.Visible = bit(rng);
        o.Active = bit(rng);
        o.Sensitive = bit(rng);
        o.Bold = bit(rng);
        o.Shadow = bit(rng);
        o.HotColor = colour(rng);
        o.FontColor = colour(rng);
        o.OutlineColor = colour(rng);
        // The corners are drawn independently, so right may lie left of left and the width be
        // negative. Nothing normalises it; the rectangle must come back with the same sign.
        o.DragRgn = QRectF(QPointF(hundredths(), hundredths()), QPointF(hundredths(), hundredths()));
        o.Region = {coord(rng), coord(rng), coord(rng), coord(rng)};
        o.Items = {QStringLiteral("first"), QStringLiteral("second item"), QStringLiteral("third")};
    }
    return scene;
}

// Each object's property text as the scene file stores it: 8-bit "Key:value" lines ended by CR.
std::vector<QByteArray> propertyTexts(const std::vector<ObjectValues>& scene)
{
    std::vector<QByteArray> texts;
    // A copy, because member() hands out a non-const reference and the scene is const.
    for (ObjectValues o : scene) {
        QString t;
        for (const Field& f : kFields) {
            t += QStringView(f.key);
            t += u':';
            switch (f.kind()) {
            case Kind::Text: t += member<QString>(o, f); break;
            case Kind::Float: t += DGFloatToStr(member<double>(o, f)); break;
            case Kind::Integer: t += QString::number(member<int>(o, f)); break;
            case Kind::Boolean: t += DGBoolToStr(member<bool>(o, f)); break;
            case Kind::Colour: t += DGColorToStr(member<base::TColor>(o, f)); break;
            case Kind::RectF: t += DGRectFToStr(member<QRectF>(o, f)); break;
            case Kind::Rect: t += DGRectToStr(member<base::TRect>(o, f)); break;
            case Kind::List: t += DGListToStr(member<QStringList>(o, f)); break;
            }
            // The last line gets its CR too.
            t += u'\r';
        }
        texts.push_back(base::EncodeAnsi(t));
    }
    return texts;
}

// The same values as one JSON array of objects (colours as numbers, rectangles as arrays of
// four numbers, the list as an array of texts).
QByteArray jsonText(const std::vector<ObjectValues>& scene)
{
    QJsonArray array;
    for (ObjectValues o : scene) {
        QJsonObject j;
        for (const Field& f : kFields) {
            const QString key = QString::fromUtf16(f.key);
            switch (f.kind()) {
            case Kind::Text: j.insert(key, member<QString>(o, f)); break;
            case Kind::Float: j.insert(key, member<double>(o, f)); break;
            case Kind::Integer: j.insert(key, member<int>(o, f)); break;
            case Kind::Boolean: j.insert(key, member<bool>(o, f)); break;
            // A double holds integers exactly up to 2^53, so a colour of at most 0xFFFFFF passes
            // through JSON unchanged.
            case Kind::Colour: j.insert(key, double(member<base::TColor>(o, f))); break;
            case Kind::RectF: {
                const QRectF& r = member<QRectF>(o, f);
                // Edges, not width and height: the reader rebuilds the rectangle from two corner
                // points in this order.
                j.insert(key, QJsonArray{r.left(), r.top(), r.right(), r.bottom()});
                break;
            }
            case Kind::Rect: {
                const base::TRect& r = member<base::TRect>(o, f);
                j.insert(key, QJsonArray{r.Left, r.Top, r.Right, r.Bottom});
                break;
            }
            case Kind::List: j.insert(key, QJsonArray::fromStringList(member<QStringList>(o, f))); break;
            }
        }
        array.append(j);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// One object's property text read as an object kind reads it: lines at CR or LF, the key
// before the first ":", the value after it.
void readPropertyText(const QByteArray& bytes, ObjectValues& o)
{
    // The views below (all, line, the key and value) point into this string, so it must stay alive
    // and unchanged until the loop ends.
    const QString text = base::DecodeAnsi(bytes);
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        const QStringView line = all.sliced(start, end - start);
        // Steps over the terminator. For "X:1\rY:2\r" the lines start at 0 and 4, and start then
        // becomes 8, the size, which ends the loop. A last line without CR ends at the size and
        // start goes one past it, which ends the loop as well. CR LF gives an empty line between
        // the two, dropped below for want of a colon.
        start = end + 1;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const Field* f = findField(line.first(colon));
        if (!f)
            continue;
        // Only the first colon splits, so later ones stay in the value. With the colon at the end
        // of the line this is an empty view, still within range.
        const QStringView value = line.sliced(colon + 1);
        switch (f->kind()) {
        case Kind::Text: member<QString>(o, *f) = value.toString(); break;
        case Kind::Float: member<double>(o, *f) = DGStrToFloatDef(value, 0); break;
        case Kind::Integer: member<int>(o, *f) = DGStrToIntDef(value, 0); break;
        case Kind::Boolean: member<bool>(o, *f) = DGStrToBool(value); break;
        case Kind::Colour: member<base::TColor>(o, *f) = DGStrToColor(value); break;
        case Kind::RectF: member<QRectF>(o, *f) = DGStrToRectF(value); break;
        case Kind::Rect: member<base::TRect>(o, *f) = DGStrToRect(value); break;
        case Kind::List: {
            QStringList& items = member<QStringList>(o, *f);
            // The object is reused in each iteration, so items of the previous round must go
            // first.
            items.clear();
            DGStrToList(value, items);
            break;
        }
        }
    }
}

// Walks the members the parser found and looks each up in kFields, so the key search is the same
// as on the other side. A value of another JSON type reads as the default of its toX call, such as
// 0 or an empty text.
void readJsonObject(const QJsonObject& j, ObjectValues& o)
{
    for (auto it = j.begin(); it != j.end(); ++it) {
        const QString key = it.key();
        const Field* f = findField(key);
        if (!f)
            continue;
        const QJsonValue v = it.value();
        switch (f->kind()) {
        case Kind::Text: member<QString>(o, *f) = v.toString(); break;
        case Kind::Float: member<double>(o, *f) = v.toDouble(); break;
        case Kind::Integer: member<int>(o, *f) = v.toInt(); break;
        case Kind::Boolean: member<bool>(o, *f) = v.toBool(); break;
        case Kind::Colour: member<base::TColor>(o, *f) = base::TColor(v.toDouble()); break;
        case Kind::RectF: {
            const QJsonArray a = v.toArray();
            member<QRectF>(o, *f) = QRectF(QPointF(a.at(0).toDouble(), a.at(1).toDouble()),
                                           QPointF(a.at(2).toDouble(), a.at(3).toDouble()));
            break;
        }
        case Kind::Rect: {
            const QJsonArray a = v.toArray();
            member<base::TRect>(o, *f) = {a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()};
            break;
        }
        case Kind::List: {
            QStringList& items = member<QStringList>(o, *f);
            // Without this the list would grow by three items an iteration: 3, 6, 9.
            items.clear();
            for (const QJsonValue item : v.toArray())
                items.append(item.toString());
            break;
        }
        }
    }
}

// Compares a sample of the members, so a member added to the struct is checked only if it is added
// here. b must have at least as many objects as a.
bool sameScene(const std::vector<ObjectValues>& a, const std::vector<ObjectValues>& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        // X is compared exactly, which holds because its two-decimal text gives back the same
        // double. QRectF compares approximately, which absorbs the rounding of right() being
        // computed as left plus width.
        if (a[i].Name != b[i].Name || a[i].X != b[i].X || a[i].Region != b[i].Region || a[i].Items != b[i].Items
            || a[i].HotColor != b[i].HotColor || a[i].DragRgn != b[i].DragRgn || a[i].Visible != b[i].Visible)
            return false;
    }
    return true;
}

void BM_ScenePropertyTexts(benchmark::State& state)
{
    const std::vector<ObjectValues> scene = makeScene();
    const std::vector<QByteArray> texts = propertyTexts(scene);
    std::vector<ObjectValues> read(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i)
            readPropertyText(texts[size_t(i)], read[size_t(i)]);
        // Makes the compiler treat the results as observed, so the stores into read are not
        // dropped.
        benchmark::ClobberMemory();
    }
    // Checked once after the timed loop, on what the last iteration left in read.
    if (!sameScene(scene, read))
        state.SkipWithError("the property texts did not read back to the scene");
    qint64 bytes = 0;
    for (const QByteArray& t : texts)
        bytes += t.size();
    // Counts this side's own bytes. The JSON is of another size, so the two sides compare by time
    // per iteration, not by bytes per second.
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ScenePropertyTexts)->Unit(benchmark::kMicrosecond);

void BM_SceneJsonDocument(benchmark::State& state)
{
    const std::vector<ObjectValues> scene = makeScene();
    const QByteArray json = jsonText(scene);
    std::vector<ObjectValues> read(kObjects);
    for (auto _ : state) {
        // Parsing belongs to the timed work, as decoding does on the other side. Text that fails
        // to parse gives an empty array, whose elements read as empty objects, so read keeps its
        // defaults and the check below reports it.
        const QJsonArray array = QJsonDocument::fromJson(json).array();
        for (int i = 0; i < kObjects; ++i)
            readJsonObject(array.at(i).toObject(), read[size_t(i)]);
        benchmark::ClobberMemory();
    }
    if (!sameScene(scene, read))
        state.SkipWithError("the JSON did not read back to the scene");
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_SceneJsonDocument)->Unit(benchmark::kMicrosecond);

} // namespace
