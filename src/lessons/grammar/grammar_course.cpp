/*
 * Decides which unit record is on show and hands it to the screen. Link texts, unit codes, menu
 * identifiers, the back history and the kept number all end in show(), which files the place left,
 * records the new unit and calls the screen. Routes that know a unit number scan the unit table
 * for it; routes that know a record check that it lies in the table. The unit table is open just
 * while a TTableUse lives, so show() must run inside one, whereas the menu table stays open once
 * Start() has opened it.
 */
#include "lessons/grammar/grammar_course.h"

#include "lessons/common/module_config.h"
#include "lessons/grammar/unit_codes.h"

#include "database/memo_text.h"
#include "services/shell_routines.h"

#include <algorithm>
#include <limits>

namespace lumora::lessons {

namespace {

const QString kUnitNumField = QStringLiteral("UnitNum");
const QString kUnitField = QStringLiteral("Unit");
const QString kContentField = QStringLiteral("Content");
const QString kBriefField = QStringLiteral("Brief");

std::unique_ptr<database::TODFObj> makeTable(base::TPathAlias* alias, const char* name)
{
    auto table = std::make_unique<database::TODFObj>();
    table->setObjectName(QString::fromLatin1(name));
    // The program data folder of an installed program is not writable.
    table->SetOpenMode(database::TODFOpenMode::omRead);
    table->SetAlias(alias);
    table->SetFilename(QString::fromLatin1(name));
    return table;
}

// The table opened for one use and closed again when the guard goes; reported when it does
// not open.
class TTableUse {
public:
    explicit TTableUse(database::TODFObj* table) : FTable(table)
    {
        FTable->SetActive(true);
        if (!FTable->Active())
            ReportGrammarTableError();
    }
    // Closes the table without asking who else uses it, so two guards on the same table must not
    // overlap.
    ~TTableUse() { FTable->SetActive(false); }
    TTableUse(const TTableUse&) = delete;
    TTableUse& operator=(const TTableUse&) = delete;

    // The open table, null when it did not open.
    database::TODFFile* Table() const { return FTable->ODF(); }
    // Moved to the record when it lies in the table.
    database::TODFFile* At(std::uint32_t record) const { return database::MemoTableAt(FTable, record); }

private:
    database::TODFObj* FTable;
};

} // namespace

TGrammarCourse::TGrammarCourse(base::TPathAlias* alias, IGrammarScreen* screen)
    : FScreen(screen),
      FGrammar(makeTable(alias, kGrammarTable)),
      FMenu(makeTable(alias, kGrammarMenuTable)),
      FGramFind(makeTable(alias, kGrammarSeekTable))
{
}

TGrammarCourse::~TGrammarCourse() = default;

void TGrammarCourse::Start()
{
    // A missing menu table leaves the contents empty; the units still open by their links.
    FMenu->SetActive(true);
    // On the first call nothing is filed in the history although stored is true: FCurrentUnit is
    // still -1, and show() files positive numbers only.
    LoadUnitNum(ReadKeptGrammarUnit(), 0, true);
}

void TGrammarCourse::KeepUnit() const
{
    if (FCurrentUnit > 0)
        WriteModuleInt(QString::fromLatin1(kKeyGrammar), FCurrentUnit);
}

bool TGrammarCourse::LoadUnitNum(int num, int article, bool stored)
{
    // No stored byte holds another number, and 0 marks records without a unit.
    if (num < kFirstGrammarUnit || num > kLastGrammarUnit)
        return false;
    const TTableUse use(FGrammar.get());
    database::TODFFile* t = use.Table();
    if (!t)
        return false;
    const std::uint32_t count = t->Reccount();
    // Records count from 1 and the first match wins. The guard lives until show() has returned, so
    // the table is still open while the screen reads the document from it.
    for (std::uint32_t r = 1; r <= count; ++r) {
        t->Go(r);
        if (t->fb(kUnitNumField) == num)
            return show(num, r, article, stored);
    }
    return false;
}

bool TGrammarCourse::LoadUnit(int num, std::uint32_t record, int article, bool stored)
{
    const TTableUse use(FGrammar.get());
    // num is taken as given and not compared with the record's own number, so the caller must pass
    // a matching pair.
    return use.At(record) && show(num, record, article, stored);
}

bool TGrammarCourse::show(int num, std::uint32_t record, int article, bool stored)
{
    database::TODFFile* t = FGrammar->ODF();
    t->Go(record);
    // The place left is kept only now that the new unit is certain to be shown.
    if (stored && FCurrentUnit > 0)
        FHistory.Append(FCurrentUnit, FScreen->TopLine());
    FUnitRecord = record;
    FUnitTitle = t->StringValue(kUnitField);
    TGrammarUnitShown unit;
    unit.Num = num;
    unit.Record = record;
    unit.Title = FUnitTitle;
    unit.TitleMarkup = UnitTitleMarkup(num, FUnitTitle);
    unit.DocumentField = FHideTranslations ? kBriefField : kContentField;
    unit.ArticleId = ArticleObjectText(article);
    FScreen->ShowUnit(FGrammar.get(), unit);
    // Set after ShowUnit(): while the screen loads, CurrentUnit() still gives the unit left, but
    // UnitRecord() already gives the new one.
    FCurrentUnit = num;
    return true;
}

bool TGrammarCourse::FollowLink(const QString& text)
{
    const std::optional<TUnitPlace> place = ParseLinkText(text);
    return place && LoadUnitNum(place->Unit, place->Article, true);
}

bool TGrammarCourse::OpenUnitCode(std::uint32_t code)
{
    const std::optional<TUnitPlace> place = PlaceOfUnitCode(code);
    return place && LoadUnitNum(place->Unit, place->Article, true);
}

bool TGrammarCourse::GoBack()
{
    if (FHistory.Empty())
        return false;
    const TLastUnitInfo last = FHistory.Last();
    // stored is false because filing the unit being left would add an entry in the middle of using
    // one up.
    if (!LoadUnitNum(last.FUnitNum, kNoArticle, false))
        return false;
    // Comes after the load, since the line belongs to the document just shown.
    FScreen->SetTopLine(last.RestoreInDoc());
    FHistory.RemoveLast();
    return true;
}

void TGrammarCourse::SetHideTranslations(bool hide)
{
    // Set before openRecord(), because show() picks the document field from it. Before a unit has
    // been shown, the flag is all that changes.
    FHideTranslations = hide;
    if (FUnitRecord > 0)
        openRecord(FUnitRecord);
}

std::uint32_t TGrammarCourse::menuRecord(int number) const
{
    const database::TODFFile* t = FMenu->ODF();
    if (!t || number < 1 || std::uint32_t(number) > t->Reccount())
        return 0;
    return std::uint32_t(number);
}

std::uint32_t TGrammarCourse::MainMenuRecord() const
{
    return menuRecord(1);
}

std::uint32_t TGrammarCourse::SubmenuRecord(const QString& id) const
{
    // Identifier "3" gives record 4, as record 1 is the main menu; a number below 1 gives 0.
    const int n = MenuItemNumber(id);
    // The largest number has no next record.
    return n > 0 && n < std::numeric_limits<int>::max() ? menuRecord(n + 1) : 0;
}

bool TGrammarCourse::OpenMenuUnit(const QString& id)
{
    const int record = MenuItemNumber(id);
    return record > 0 && openRecord(std::uint32_t(record));
}

bool TGrammarCourse::openRecord(std::uint32_t record)
{
    const TTableUse use(FGrammar.get());
    database::TODFFile* t = use.At(record);
    if (!t)
        return false;
    const int num = t->fb(kUnitNumField);
    return num != 0 && show(num, record, kNoArticle, true);
}

int ReadKeptGrammarUnit()
{
    // A kept 0 becomes 1 and a kept 200 becomes 151.
    return std::clamp(ReadModuleInt(QString::fromLatin1(kKeyGrammar), 1), 1, kGrammarUnitCount);
}

void ReportGrammarTableError()
{
    services::AppMessageDialog(services::kCannotOpenDatabase,
                               services::TMsgDlgType::mtError, services::mbOK);
}

} // namespace lumora::lessons
