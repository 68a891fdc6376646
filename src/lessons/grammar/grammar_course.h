#pragma once
// TGrammarCourse: what decides which grammar unit is shown and where, over the course tables
// of the program data:
//
//   "Grammars.oda"  the units: "UnitNum" (byte, 1..255), "Unit" (the title), "Content" (the
//                   unit's document with Vietnamese translations), "Brief" (the same without)
//   "GramMenu.oda"  the contents menu: "Menu" of record 1 is the main menu (the unit groups);
//                   a main-menu item with the identifier n opens the submenu of record n + 1,
//                   whose items name records of "Grammars.oda"
//   "GramSeek.oda"  the article index (TArticleIndex, article_index.h)
//
// A unit's record is the first one whose "UnitNum" is the unit's number. Moving to a unit
// (a link, the contents menu, the article index, the start) keeps the place left in the back
// history; "GO BACK" returns there. The screen (IGrammarScreen) shows what the course decides
// and reports its document's first visible line.
//
// Record numbers that come from data (menu identifiers, stored codes) are used only inside
// 1..RecCount of their table; a unit that no record has, a missing table or an unknown record
// changes nothing: the unit shown, its record, the title and the history stay as they were.
// A table that does not open is reported with an error message. The tables are opened for
// each use and closed again, except "GramMenu.oda", held open from Start to the course's end.
//
// The unit shown is kept in the configuration entry "Grammar" (1 to 151).
//
// Main thread only; nothing throws.

#include "lessons/grammar/unit_history.h"

#include "base/core/path_alias.h"
#include "database/table_component.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::lessons {

inline constexpr const char* kGrammarTable = "Grammars.oda";
inline constexpr const char* kGrammarMenuTable = "GramMenu.oda";
inline constexpr const char* kGrammarSeekTable = "GramSeek.oda";
inline constexpr int kGrammarUnitCount = 151;

// One unit to show: the record's memo of DocumentField is the document; ArticleId, when not
// empty, is the identifier text of the embedded object to scroll into view.
struct TGrammarUnitShown {
    int Num = 0;
    std::uint32_t Record = 0;
    QString Title;       // the record's "Unit" text
    QString TitleMarkup; // the line above the document (UnitTitleMarkup)
    QString DocumentField;
    QString ArticleId;
};

class IGrammarScreen {
public:
    virtual ~IGrammarScreen() = default;
    // The document's first visible line.
    virtual int TopLine() const = 0;
    // Scrolls the document so that the line is the first visible one.
    virtual void SetTopLine(int line) = 0;
    // Loads and shows the unit; the table is open and stands on the unit's record.
    virtual void ShowUnit(database::TODFObj* table, const TGrammarUnitShown& unit) = 0;
};

class TGrammarCourse {
public:
    // The tables are found through the alias (the program data's); the screen is not owned
    // and outlives the course.
    TGrammarCourse(base::TPathAlias* alias, IGrammarScreen* screen);
    ~TGrammarCourse();
    TGrammarCourse(const TGrammarCourse&) = delete;
    TGrammarCourse& operator=(const TGrammarCourse&) = delete;

    database::TODFObj* odfGrammar() const { return FGrammar.get(); }
    database::TODFObj* odfMenu() const { return FMenu.get(); }
    database::TODFObj* odfGramFind() const { return FGramFind.get(); }

    // Opens the menu table and the unit kept in the configuration at its first article.
    void Start();
    // Keeps the unit shown in the configuration (nothing when none was shown); the frame
    // calls it when it is freed.
    void KeepUnit() const;

    // The unit numbered num at an article (kNoArticle for its top); stored: the place left
    // goes into the history. True when the unit is shown.
    bool LoadUnitNum(int num, int article, bool stored);
    // The unit of a known record of "Grammars.oda".
    bool LoadUnit(int num, std::uint32_t record, int article, bool stored);

    // A link's text of the document (ParseLinkText); false when it names no unit shown.
    bool FollowLink(const QString& text);
    // An article index entry's code (ParseUnitCode).
    bool OpenUnitCode(std::uint32_t code);
    // One step back in the history: the unit there, scrolled to the line it showed. The entry
    // is used up only when its unit could be shown again.
    bool GoBack();
    bool CanGoBack() const { return !FHistory.Empty(); }
    const TUnitHistory& History() const { return FHistory; }

    // "Hide translations": the document of the same record is loaded again from "Brief"
    // (hidden) or "Content"; the unit shown before goes into the history like any move.
    void SetHideTranslations(bool hide);
    bool HideTranslations() const { return FHideTranslations; }

    // The record of "GramMenu.oda" holding the main menu, or the submenu of a main-menu item
    // with that identifier; 0 when the table does not hold it (the menu shown stays).
    std::uint32_t MainMenuRecord() const;
    std::uint32_t SubmenuRecord(const QString& id) const;
    // A submenu item: its identifier is a record of "Grammars.oda"; a record with a unit
    // number is shown at its top.
    bool OpenMenuUnit(const QString& id);

    int CurrentUnit() const { return FCurrentUnit; }
    std::uint32_t UnitRecord() const { return FUnitRecord; }
    const QString& UnitTitle() const { return FUnitTitle; }

private:
    // With the unit table open: shows the unit of a record that lies in the table.
    bool show(int num, std::uint32_t record, int article, bool stored);
    // A record's unit at its top, when the record has a unit number.
    bool openRecord(std::uint32_t record);
    std::uint32_t menuRecord(int number) const;

    IGrammarScreen* FScreen;
    std::unique_ptr<database::TODFObj> FGrammar;
    std::unique_ptr<database::TODFObj> FMenu;
    std::unique_ptr<database::TODFObj> FGramFind;
    TUnitHistory FHistory;
    int FCurrentUnit = -1;
    std::uint32_t FUnitRecord = 0;
    QString FUnitTitle;
    bool FHideTranslations = false;
};

// The unit kept in the configuration: 1 when missing or no number, values outside the
// course's units brought to its first or last unit.
int ReadKeptGrammarUnit();

// "Không mở được file cơ sở dữ liệu!": a course table that does not open.
void ReportGrammarTableError();

} // namespace lumora::lessons
