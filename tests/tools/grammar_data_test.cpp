// The grammar course's shipped tables: every unit once, both versions of its text readable,
// the version without translations a shortening of the one with them, and every link and
// article-index entry leading to a unit (and a section of it) that exists.

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/tracker.h"

#include "platform/ui/form.h"
#include "support/exercise_solving.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <map>
#include <set>
#include <memory>

namespace {

using namespace lumora;
using database::TODFFile;

// An unset variable gives an empty path and not "/name", so the macro below can tell that there is
// no data to test.
QString tablePath(const char* name)
{
    const QString dir = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + QLatin1String(name);
}

// The macro declares its variables in the test's own scope, so it cannot be wrapped in a block,
// and each name can be used once per scope. Skipping returns from the function, so it belongs
// directly in a test body. It ends without a semicolon, which the caller supplies.
#define OPEN_OR_SKIP(var, name)                                                                \
    const QString var##Path = tablePath(name);                                                \
    if (var##Path.isEmpty() || !QFileInfo::exists(var##Path))                                 \
        GTEST_SKIP() << "the build has not made " << name;                                     \
    TODFFile var(var##Path, database::kOdfReadOnly);                                          \
    ASSERT_EQ(var.odfState, 0) << name

// A loaded document together with the two views of it that the tests compare. The info holds the
// address of the engine beside it, so the engine must be declared first, and the whole is handed
// around by pointer and not copied.
struct Document {
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info{nullptr, QRectF(0, 0, 600, 800), &engine};
    QStringList paragraphs;
    QString sections; // the identifier texts of its objects, in order
};

// The document memo of the current record, read as the course reads it.
std::unique_ptr<Document> loadDocument(TODFFile& t, const char* field)
{
    // Null stands for a missing memo, one that does not decompress or is empty, and one that the
    // editor refuses. The caller reports all of these as a document that does not load.
    const auto memo = t.ReadFromMemo(QLatin1String(field));
    if (!memo)
        return nullptr;
    const QByteArray block = base::DecompressBuffer(*memo).value_or(QByteArray());
    auto d = std::make_unique<Document>();
    if (block.isEmpty() || !editor::LoadData(d->info, block))
        return nullptr;
    d->paragraphs = d->info.eiBuffers->Text().left(qsizetype(d->info.TextLength())).split(QStringLiteral("\r\n"));
    // The identifiers are strung together, so a unit with anchors A, B and C gives "ABC", and two
    // documents' sections can be compared as strings.
    for (const auto& o : d->info.eiObjects->List)
        d->sections += QString::fromLatin1(o->Info.oiIDText);
    return d;
}

// Whether every entry of part appears in whole, in the same order.
bool isShorteningOf(const QStringList& part, const QStringList& whole)
{
    // Walks whole once, with i keeping the place reached. For part {x, z} and whole {x, y, z} it
    // passes over y and succeeds; for part {z, x} it uses up whole while finding z and fails on x.
    // An empty part always succeeds.
    qsizetype i = 0;
    for (const QString& p : part) {
        while (i < whole.size() && whole[i] != p)
            ++i;
        // The increment steps past the match, so a paragraph that occurs twice in part needs two
        // copies in whole.
        if (i++ >= whole.size())
            return false;
    }
    return true;
}

// unit number -> the letters of its sections
std::map<int, QString> shippedUnits(TODFFile& grammar, std::vector<std::pair<int, QString>>& links)
{
    // Uses EXPECT and ADD_FAILURE throughout, because googletest's ASSERT macros work only in
    // functions that return void. The links of each loaded unit are added to the caller's list, to
    // be checked once all the units are known.
    std::map<int, QString> units;
    for (std::uint32_t r = 1; r <= grammar.Reccount(); ++r) {
        grammar.Go(r);
        const int number = grammar.fb(QStringLiteral("UnitNum"));
        EXPECT_GT(number, 0) << "record " << r;
        EXPECT_EQ(units.count(number), 0u) << "unit " << number << " twice";
        EXPECT_FALSE(base::DecodeAnsi(grammar.fs(QStringLiteral("Unit"))).trimmed().isEmpty()) << number;
        const auto content = loadDocument(grammar, "Content");
        const auto brief = loadDocument(grammar, "Brief");
        // The unit is left out of the map, so a link that leads to it is reported later as well.
        if (!content || !brief) {
            ADD_FAILURE() << "unit " << number << ": a document does not load";
            continue;
        }
        EXPECT_GE(content->sections.size(), 2) << number;
        // The expected letters are cut from the alphabet to the same length: three sections must
        // read "ABC", so a gap, a repeat or a different order fails.
        EXPECT_EQ(content->sections, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").left(content->sections.size()))
            << number << ": sections are A, B, ... in order";
        EXPECT_EQ(brief->sections, content->sections) << number;
        // Brief must have fewer paragraphs, and the next check demands that those it has come from
        // Content in the same order. Together they mean that Brief is Content with whole
        // paragraphs left out.
        EXPECT_LT(brief->paragraphs.size(), content->paragraphs.size()) << number << ": Content has translations";
        EXPECT_TRUE(isShorteningOf(brief->paragraphs, content->paragraphs))
            << number << ": Brief holds a paragraph Content lacks";
        for (const Document* d : {content.get(), brief.get()})
            for (const auto& l : d->info.eiLinks->List)
                links.emplace_back(number, QString::fromLatin1(l->Info.ikText));
        units[number] = content->sections;
    }
    return units;
}

TEST(ShippedGrammar, EveryLinkAndIndexEntryLeadsToAUnitAndSection)
{
    OPEN_OR_SKIP(grammar, "Grammars.oda");
    std::vector<std::pair<int, QString>> links;
    const std::map<int, QString> units = shippedUnits(grammar, links);
    ASSERT_GE(units.size(), 30u);
    EXPECT_EQ(units.begin()->first, 1);
    // The keys are distinct, so when the lowest is 1 and the highest equals their count, no number
    // is missing between them.
    EXPECT_EQ(units.rbegin()->first, int(units.size())) << "units are numbered 1 to N";
    EXPECT_FALSE(links.empty());
    // A link is a unit number with an optional letter in either case.
    for (const auto& [from, text] : links) {
        // For "7b" the last letter gives section B and the rest gives unit 7. The section is made
        // a capital because the units' letters are capitals. Without a letter the section stays
        // null, and only the unit is checked.
        QString code = text.toLower();
        QChar section;
        if (!code.isEmpty() && code.back().isLetter()) {
            section = code.back().toUpper();
            code.chop(1);
        }
        bool ok = false;
        const int unit = code.toInt(&ok);
        // Stops here if the rest is not a number, since the checks that follow use it to look up
        // the unit.
        ASSERT_TRUE(ok) << "unit " << from << ": link \"" << text.toStdString() << "\"";
        ASSERT_EQ(units.count(unit), 1u) << "unit " << from << ": link " << text.toStdString();
        EXPECT_TRUE(section.isNull() || units.at(unit).contains(section)) << "unit " << from << ": link " << text.toStdString();
    }

    OPEN_OR_SKIP(seek, "GramSeek.oda");
    ASSERT_GT(seek.Reccount(), 0u);
    for (std::uint32_t r = 1; r <= seek.Reccount(); ++r) {
        seek.Go(r);
        const QString article = base::DecodeAnsi(seek.fs(QStringLiteral("Article")));
        EXPECT_FALSE(article.isEmpty()) << r;
        const auto items = seek.ReadFromMemo(QStringLiteral("Items"));
        ASSERT_TRUE(items.has_value()) << article.toStdString();
        const QStringList lines = base::DecodeAnsi(*items).split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            // An entry is "text|code", the code a unit number and an optional capital letter.
            const qsizetype bar = line.indexOf(u'|');
            // The bar must exist and have text before it: indexOf gives -1 when there is none and
            // 0 when the entry's text is empty, and both fail.
            ASSERT_GT(bar, 0) << article.toStdString() << ": " << line.toStdString();
            QString code = line.mid(bar + 1);
            QChar section;
            // Only a capital counts as a section here, unlike in the links above. For "12C" that
            // leaves 12 and C.
            if (!code.isEmpty() && code.back() >= u'A' && code.back() <= u'Z') {
                section = code.back();
                code.chop(1);
            }
            // A code that is not a number becomes 0, which then fails as an unknown unit.
            const int unit = code.toInt();
            ASSERT_EQ(units.count(unit), 1u) << line.toStdString();
            EXPECT_TRUE(section.isNull() || units.at(unit).contains(section)) << line.toStdString();
        }
    }
}

TEST(ShippedGrammar, EveryUnitHasItsExercisesInARun)
{
    OPEN_OR_SKIP(grammar, "Grammars.oda");
    // Collects the unit numbers first, so that exercises can be checked against them and units
    // without exercises can be found at the end.
    std::set<int> units;
    for (std::uint32_t r = 1; r <= grammar.Reccount(); ++r) {
        grammar.Go(r);
        units.insert(grammar.fb(QStringLiteral("UnitNum")));
    }
    OPEN_OR_SKIP(exercises, "GramExer.oda");
    // An ID is three digits and a small letter: "007a" is an exercise of unit 7.
    static const QRegularExpression id(QStringLiteral("^([0-9]{3})[a-z]$"));
    std::map<int, std::set<int>> kinds;
    int last = 0;
    for (std::uint32_t r = 1; r <= exercises.Reccount(); ++r) {
        exercises.Go(r);
        const QString text = QString::fromLatin1(exercises.fs(QStringLiteral("ID")));
        const auto m = id.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        const int unit = m.captured(1).toInt();
        EXPECT_EQ(units.count(unit), 1u) << text.toStdString();
        // The course takes a unit's exercises as one run of records.
        EXPECT_GE(unit, last) << text.toStdString();
        last = unit;
        const auto memo = exercises.ReadFromMemo(QStringLiteral("Content"));
        ASSERT_TRUE(memo.has_value()) << text.toStdString();
        const auto record = exercises::ReadExerciseRecord(*memo);
        ASSERT_TRUE(record.has_value()) << text.toStdString();
        EXPECT_FALSE(record->Request.isEmpty()) << text.toStdString() << ": the task is stated";
        // A set, so two exercises of the same kind count once towards the three kinds each unit
        // needs.
        kinds[unit].insert(record->Kind);
    }
    for (int unit : units) {
        ASSERT_EQ(kinds.count(unit), 1u) << "unit " << unit << " has no exercise";
        EXPECT_GE(kinds[unit].size(), 3u) << "unit " << unit << ": three exercises of different kinds";
    }
}

// Every shipped exercise loads in the exercise holder, as the course shows it, and scores full
// marks when answered through its own key: a key that contradicts its data or an exercise
// that cannot be answered right fails here, naming its ID.
TEST(ShippedGrammar, EveryExerciseCanBeAnsweredRight)
{
    // One form and one holder serve all the exercises, and the trace adds the exercise's ID to
    // each failure.
    OPEN_OR_SKIP(exercises, "GramExer.oda");
    ui::TForm form;
    form.SetClientSize(640, 480);
    auto* holder = new exercises::TExerciseHolder(&form);
    holder->SetParent(&form);
    holder->SetBounds(0, 0, 640, 480);
    std::set<int> kinds;
    for (std::uint32_t r = 1; r <= exercises.Reccount(); ++r) {
        exercises.Go(r);
        const QString id = QString::fromLatin1(exercises.fs(QStringLiteral("ID")));
        SCOPED_TRACE(id.toStdString());
        auto memo = exercises.ReadFromMemo(QStringLiteral("Content"));
        ASSERT_TRUE(memo.has_value());
        // The holder is emptied first, so that the score below belongs to this exercise alone.
        holder->Clear();
        exercises::TExerciseItem* item = holder->AddExerciseEx(*memo, id);
        ASSERT_NE(item, nullptr);
        kinds.insert(item->Style);
        // The score is a float where 1 is full marks, so it is compared with a small tolerance.
        EXPECT_NEAR(test::AnswerRight(*holder), 1.0f, 1e-4);
        // Draws the first record and each exercise whose ID ends in "a", which gives a sample of
        // pictures to look at without saving one for each record.
        if (r == 1 || id.endsWith(u'a')) {
            QImage shown(640, 480, QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::white);
            QPainter p(&shown);
            holder->Exercise()->Paint(p);
            // The painter is ended first, so the drawing is complete when the image is saved.
            p.end();
            test::SaveTestOutput(shown, QStringLiteral("grammar_exercise_") + id);
        }
    }
    EXPECT_GE(kinds.size(), 4u) << "exercises of at least four kinds";
}

// The item texts of a "Menu" memo, read with the tracker's own reader.
QStringList menuItems(TODFFile& menu, std::uint32_t record)
{
    // A missing memo and one the tracker cannot read both give an empty list, which the caller
    // treats as a failure.
    menu.Go(record);
    const auto memo = menu.ReadFromMemo(QStringLiteral("Menu"));
    exercises::TTrackerModel tracker(QRectF(0, 0, 400, 600));
    if (!memo || !tracker.SetDataBuffer(*memo))
        return {};
    QStringList texts;
    for (int i = 0; i < tracker.ItemCount(); ++i)
        texts << tracker.GetItem(i)->Text;
    return texts;
}

// The menu has two levels, and its item texts are numbers. Record 1 lists the groups, and the
// record after a group's number lists the units of that group.
TEST(ShippedGrammar, TheContentsMenuReachesEveryUnitOnce)
{
    OPEN_OR_SKIP(grammar, "Grammars.oda");
    OPEN_OR_SKIP(menu, "GramMenu.oda");
    const QStringList groups = menuItems(menu, 1);
    ASSERT_FALSE(groups.isEmpty());
    std::map<std::uint32_t, int> reached; // record of Grammars.oda -> times offered
    for (const QString& g : groups) {
        // The item of group n opens the submenu of record n + 1.
        const std::uint32_t n = g.toUInt();
        // toUInt gives 0 for text that is not a number, so this also catches an item with a
        // written title.
        ASSERT_GT(n, 0u) << g.toStdString();
        ASSERT_LE(n + 1, menu.Reccount()) << g.toStdString();
        const QStringList units = menuItems(menu, n + 1);
        EXPECT_FALSE(units.isEmpty()) << "group " << n;
        for (const QString& u : units) {
            // This is a record number in Grammars.oda, not a unit number, so it is compared with
            // the record count.
            const std::uint32_t record = u.toUInt();
            ASSERT_TRUE(record >= 1 && record <= grammar.Reccount()) << u.toStdString();
            grammar.Go(record);
            EXPECT_NE(grammar.fb(QStringLiteral("UnitNum")), 0) << record;
            ++reached[record];
        }
    }
    // The recorded numbers all lie between 1 and the record count, so having as many of them as
    // there are records means that none was left out. The loop below then finds units offered more
    // than once.
    EXPECT_EQ(reached.size(), std::size_t(grammar.Reccount()));
    for (const auto& [record, times] : reached)
        EXPECT_EQ(times, 1) << "record " << record;
}

} // namespace
