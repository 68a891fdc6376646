#pragma once
// TLMDataObj: the one data module of the program (LMDataObj()). It is made first of all,
// before the main form, and lives until the program ends. It owns the folder aliases through
// which every data file is opened, the name of the configuration file, the shared tables and
// interface images that module frames bind to, and the quick tips of the start screen.
//
// Folders:
//   user data     <home>/Lumora/ with Data, Books, User, Dialogs and Listenings below it
//                 (<home> is HOME, else the account's home folder); the base folder and
//                 Data are made at creation (one level each), the others by their modules.
//   program data  the read-only StartUp folder (lumora::os::programDataFolder()): the tables,
//                 the interface pack "LMGUI.rsf" and the bitmap-font packages of "Fonts".
//   configuration Data/"LUMORAXT.ini" (ConfigFilename).
//
// Tables are opened read-only (an installed StartUp folder is not writable); only odfTips
// is opened by the module itself, around each use. Creation registers the shipped bitmap-font
// packages with the current font manager, so controls draw in them from then on.
//
// Failure model: nothing throws and nothing stops the program. Setup gathers the program-data
// files it could not use (a missing or damaged "LMGUI.rsf", an interface entry that does not
// decode, a missing "Tips.oda", a table of CheckedTables that is missing or damaged) into
// Problems(), shows one Vietnamese warning naming them and goes on: the images stay empty,
// the start screen shows no tip, a damaged table's screens show what they can.
//
// Main thread only.

#include "platform/core/component.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace lumora::base {
class TDEXImage;
class TPathAlias;
class TQRTResourceFile;
}
namespace lumora::database {
class TODFFile;
class TODFObj;
}

namespace lumora::services {

// The interface pack entries the data module loads.
inline constexpr int kEntrySearch = 13;
inline constexpr int kEntryGo = 14;
inline constexpr int kEntryBack = 15;
inline constexpr int kEntryDicSound = 16;
inline constexpr int kEntrySwitch = 332;

inline constexpr const char* kConfigFileName = "LUMORAXT.ini";
inline constexpr const char* kTipsTableName = "Tips.oda";

class TLMDataObj : public lumora::ui::TComponent {
public:
    // The creation steps: aliases, ConfigFilename, AppAlias, the base and Data folders, the
    // font packages. Becomes LMDataObj() when there is none yet.
    explicit TLMDataObj(lumora::ui::TComponent* owner = nullptr);
    ~TLMDataObj() override;

    // Second stage, the first action of the main form's set-up: the interface images, the
    // content-server host and the recent tip from the configuration, the tip list and the
    // check of CheckedTables.
    void Setup();

    // The program-data tables (names in AppAlias's folder) that Setup checks with
    // ProgramTableProblem; whoever knows the tables the program opens fills it before Setup.
    QStringList CheckedTables;

    // A new pack on AppAlias + "LMGUI.rsf"; the caller frees it. A missing or damaged pack
    // answers every request with nothing (see TQRTResourceFile).
    std::unique_ptr<lumora::base::TQRTResourceFile> OpenResourceFile() const;

    // The next quick tip: a random tip not shown yet in this cycle, the tip shown last never
    // first in a new one; the tip with the highest number closes each cycle. Its number is
    // stored as "RecentTip" at once. Empty text (and nothing stored) when the table offers
    // no tip, so the start screen simply shows none.
    QString GetTip();

    // True when the Data folder's volume has at least twice AMB megabytes free; otherwise
    // shows the "not enough space" message and answers false (also when the free space
    // cannot be read).
    bool CheckAvailableSpaces(float AMB);

    // Program-data files that Setup could not use, with the reason.
    const QStringList& Problems() const { return FProblems; }

    // The tip numbers still to come in this cycle, in list order.
    const std::vector<int>& QuickTips() const { return FQuickTips; }
    int RecentTip() const { return FRecentTip; }

    // The main form's set-up seeds the generator once.
    void Randomize(std::uint32_t seed) { FRandom.seed(seed); }
    // Free bytes of a folder's volume (GetFreeDiskSpace unless replaced).
    std::function<std::int64_t(const QString&)> FreeSpace;

    lumora::base::TPathAlias* DataAlias;
    lumora::base::TPathAlias* BookAlias;
    lumora::base::TPathAlias* UserAlias;
    lumora::database::TODFObj* odfVEDic;
    lumora::database::TODFObj* odfSynAnts;
    lumora::database::TODFObj* odfUsage;
    lumora::database::TODFObj* odfPrefix;
    lumora::database::TODFObj* odfSuffix;
    lumora::base::TDEXImage* dexSearch;
    lumora::base::TDEXImage* dexGo;
    lumora::base::TDEXImage* dexBack;
    lumora::base::TDEXImage* dexDicSound;
    lumora::database::TODFObj* odfHelp;
    lumora::database::TODFObj* odfInstructions;
    lumora::database::TODFObj* odfKeywords;
    lumora::database::TODFObj* odfPhrases;
    lumora::base::TPathAlias* DialogAlias;
    lumora::base::TPathAlias* ListeningAlias;
    lumora::base::TPathAlias* AppAlias;
    lumora::base::TDEXImage* dexSwitch;
    lumora::database::TODFObj* odfTips;

    QString ConfigFilename;
    // The built-in web browser is ready; nothing sets it on this platform.
    bool ChromiumReady = false;

private:
    lumora::database::TODFObj* makeTable(const char* name, const char* file);
    lumora::base::TDEXImage* makeImage(const char* name);
    void loadImages();
    void buildTipList();

    // Record numbers of the tips not shown yet in this cycle. A list of numbers, not the
    // three-digit text of the original, so a table may hold more than 999 tips.
    std::vector<int> FQuickTips;
    int FRecentTip = 0;
    std::mt19937 FRandom;
    QStringList FProblems;
    std::unique_ptr<QObject> FTableOwner;
};

// Why a shipped table cannot be used, in Vietnamese; empty when it opens whole. A missing file,
// one that does not open as a table (empty, junk) and one cut short (its last record does not
// read back: the cut drops the tail of an archive's records) are told apart.
QString ProgramTableProblem(const QString& path);

// The program's data module; null before it is made and after it is gone.
TLMDataObj* LMDataObj();

// The text without its markup: a "\" or "~" is dropped with the character after it (a
// marker at the very end alone).
QString RemoveMarkup(const QString& text);

// True when the table has a field of that name whose stored type byte is fieldType; false
// for a missing field, another type or no table.
bool HasFieldOfType(const lumora::database::TODFFile* table, const QString& fieldName, std::uint8_t fieldType);

} // namespace lumora::services
