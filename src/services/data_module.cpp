/*
 * Builds the program's shared data module in two stages and then serves tips, disk-space answers
 * and small table helpers from it. The constructor creates aliases, tables and images and binds
 * them to their folders, but loads no picture and opens no table; Setup does the loading and
 * checking, so it has to run before the images or the tip number mean anything. The loading steps
 * report by appending to FProblems, which Setup turns into a single warning. Tips pass through
 * FQuickTips, which is refilled from the tips table whenever it runs empty, and FRecentTip carries
 * the last number from one cycle, or one run, to the next.
 */
#include "services/data_module.h"

#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/shell_routines.h"

#include "base/core/path_alias.h"
#include "base/font/font_manager.h"
#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "platform/core/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace lumora::services {

using lumora::base::TDEXImage;
using lumora::base::TPathAlias;
using lumora::base::TQRTResourceFile;
using lumora::database::TODFObj;

namespace {

// Holds the pointer behind LMDataObj(). It comes back by reference so that the constructor and
// destructor can assign through it, and as a function-local static it is initialised before its
// first use.
TLMDataObj*& current()
{
    static TLMDataObj* module = nullptr;
    return module;
}

// Interface pictures are drawn at two pixels a unit.
constexpr float kInterfaceScale = 2;

const QString kNotEnoughSpace = QStringLiteral(
    "Đĩa còn quá ít chỗ trống. Bạn hãy xóa bớt một số dữ liệu không cần thiết trước khi tải.");

// Sets only the name and the part below the base folder; the base itself comes from SetPath later
// in the constructor.
TPathAlias* makeAlias(TLMDataObj* owner, const char* name, const char* subPath)
{
    auto* alias = new TPathAlias(owner);
    alias->SetName(QString::fromLatin1(name));
    alias->SetSubPath(QString::fromLatin1(subPath));
    return alias;
}

} // namespace

// The body relies on FTableOwner existing already, because makeTable parents each table to it. The
// random seed taken here holds until Randomize replaces it.
TLMDataObj::TLMDataObj(lumora::ui::TComponent* owner)
    : TComponent(owner), FRandom(QRandomGenerator::global()->generate()), FTableOwner(std::make_unique<QObject>())
{
    FreeSpace = [](const QString& path) { return GetFreeDiskSpace(path); };

    // In the order of the original module, so code that walks the components meets them so.
    DataAlias = makeAlias(this, "DataAlias", "Data");
    BookAlias = makeAlias(this, "BookAlias", "Books");
    UserAlias = makeAlias(this, "UserAlias", "User");
    odfVEDic = makeTable("odfVEDic", "VEDic.oda");
    odfSynAnts = makeTable("odfSynAnts", "SynAnts.oda");
    odfUsage = makeTable("odfUsage", "Usage.oda");
    odfPrefix = makeTable("odfPrefix", "Prefixes.oda");
    odfSuffix = makeTable("odfSuffix", "Suffixes.oda");
    dexSearch = makeImage("dexSearch");
    dexGo = makeImage("dexGo");
    dexBack = makeImage("dexBack");
    dexDicSound = makeImage("dexDicSound");
    odfHelp = makeTable("odfHelp", "LMPHelp.oda");
    odfInstructions = makeTable("odfInstructions", "Instructions.oda");
    odfKeywords = makeTable("odfKeywords", "Keywords.oda");
    odfPhrases = makeTable("odfPhrases", "Phrases.oda");
    DialogAlias = makeAlias(this, "DialogAlias", "Dialogs");
    ListeningAlias = makeAlias(this, "ListeningAlias", "Listenings");
    AppAlias = makeAlias(this, "AppAlias", "");
    dexSwitch = makeImage("dexSwitch");
    odfTips = makeTable("odfTips", kTipsTableName);

    // A new alias starts at the user's home folder (HOME, else the account's).
    const QString base = DataAlias->Path() + QStringLiteral("Lumora");
    // The base was read from DataAlias before this loop overwrites that alias's path; read
    // afterwards it would already contain "Lumora". AppAlias is left out because it points at the
    // program data.
    for (TPathAlias* alias : {DataAlias, BookAlias, UserAlias, DialogAlias, ListeningAlias})
        alias->SetPath(base);
    // A plain string fixed at this moment: moving DataAlias later does not move the configuration
    // file.
    ConfigFilename = DataAlias->GetFullPath(QString::fromLatin1(kConfigFileName));
    AppAlias->SetPath(lumora::os::programDataFolder());
    for (TODFObj* table : {odfVEDic, odfSynAnts, odfUsage, odfPrefix, odfSuffix, odfHelp, odfInstructions,
                           odfKeywords, odfPhrases, odfTips})
        table->SetAlias(AppAlias);

    // One level each; a failure shows later, in the module that writes there.
    QDir root(QStringLiteral("/"));
    // mkdir makes a single level, so the base folder has to come before the Data folder inside it.
    if (!QFileInfo(base).isDir() && !root.mkdir(base))
        qWarning().noquote() << "Cannot make the user data folder" << base;
    const QString data = DataAlias->Folder();
    if (!QFileInfo(data).isDir() && !root.mkdir(data))
        qWarning().noquote() << "Cannot make the data folder" << data;

    ChromiumReady = false;

    // Controls draw in the shipped bitmap fonts from now on.
    lumora::base::CurrentFontManager()->AutoRegisterPackages(AppAlias->GetFullPath(QStringLiteral("Fonts")));

    // The first module made keeps the role; a further one works but is not reachable through
    // LMDataObj().
    if (!current())
        current() = this;
}

// The shared pointer is cleared first, so LMDataObj() already answers null while the tables are
// being deleted. A module that never became the current one leaves the pointer alone.
TLMDataObj::~TLMDataObj()
{
    if (current() == this)
        current() = nullptr;
    // The tables go before the aliases they point through.
    FTableOwner.reset();
    BeforeDestruction();
}

// Parented to FTableOwner rather than to the module, which lets the destructor delete the tables
// together at a moment it chooses. The table has no alias yet; the constructor sets it once
// AppAlias has its path.
TODFObj* TLMDataObj::makeTable(const char* name, const char* file)
{
    auto* table = new TODFObj(FTableOwner.get());
    table->setObjectName(QString::fromLatin1(name));
    // Read-only: the program data folder of an installed program is not writable.
    table->SetOpenMode(lumora::database::TODFOpenMode::omRead);
    table->SetFilename(QString::fromLatin1(file));
    return table;
}

TDEXImage* TLMDataObj::makeImage(const char* name)
{
    auto* image = new TDEXImage(this);
    image->SetName(QString::fromLatin1(name));
    image->SetScale(kInterfaceScale);
    return image;
}

std::unique_ptr<TQRTResourceFile> TLMDataObj::OpenResourceFile() const
{
    return std::make_unique<TQRTResourceFile>(
        AppAlias->GetFullPath(QString::fromLatin1(lumora::base::kInterfacePackName)));
}

// A pack that is absent or invalid ends the work with one problem entry and leaves the images
// empty.
void TLMDataObj::loadImages()
{
    const std::unique_ptr<TQRTResourceFile> pack = OpenResourceFile();
    const QString packName = QString::fromLatin1(lumora::base::kInterfacePackName);
    if (!pack->Opened()) {
        FProblems << QStringLiteral("\"%1\": không tìm thấy tệp").arg(packName);
        return;
    }
    if (!pack->IsValid()) {
        FProblems << QStringLiteral("\"%1\": tệp bị hỏng").arg(packName);
        return;
    }
    const std::pair<TDEXImage*, int> images[] = {
        {dexSearch, kEntrySearch}, {dexGo, kEntryGo},         {dexBack, kEntryBack},
        {dexDicSound, kEntryDicSound}, {dexSwitch, kEntrySwitch},
    };
    // Failed entries are collected into one message: if 14 and 332 do not decode, the problem text
    // ends in "14, 332".
    QStringList bad;
    for (const auto& [image, entry] : images) {
        image->DEXBitmap()->LoadFromResource(pack.get(), entry);
        image->SetScale(kInterfaceScale);
        const auto* dib = image->DEXBitmap()->DEX();
        if (!dib || dib->IsEmpty())
            bad << QString::number(entry);
    }
    if (!bad.isEmpty())
        FProblems << QStringLiteral("\"%1\": thiếu hình số %2").arg(packName, bad.join(QStringLiteral(", ")));
}

// The order matters: the problem list is emptied before the steps that append to it, so a repeated
// call does not report old entries, and the recent tip is read before buildTipList, which leaves
// that number out. The default 0 excludes nothing, as tip numbers start at 1.
void TLMDataObj::Setup()
{
    FProblems.clear();
    loadImages();
    // Every download and internet check from now on goes to the host the learner set.
    LoadServerHost(ConfigFilename);
    FRecentTip = ReadConfigInt(ConfigFilename, QStringLiteral("RecentTip"), 0);
    buildTipList();
    for (const QString& name : CheckedTables)
        if (const QString problem = ProgramTableProblem(AppAlias->GetFullPath(name)); !problem.isEmpty())
            FProblems << QStringLiteral("\"%1\": %2").arg(name, problem);
    if (!FProblems.isEmpty()) {
        const QString text = QStringLiteral("Một số tệp dữ liệu của chương trình không dùng được: %1.\n"
                                            "Chương trình vẫn chạy tiếp, nhưng thiếu những phần dùng các tệp này.")
                                 .arg(FProblems.join(QStringLiteral("; ")));
        qWarning().noquote() << text;
        AppMessageDialog(text, TMsgDlgType::mtWarning, mbOK);
    }
}

// Lists the record numbers from 1 to the record count without the tip shown last: with 5 records
// and FRecentTip 3 the list is 1, 2, 4, 5. The table is open only long enough to be counted.
void TLMDataObj::buildTipList()
{
    FQuickTips.clear();
    odfTips->SetActive(true);
    if (!odfTips->Active()) {
        // GetTip comes back here each time the list is empty, so without the contains test a
        // missing table would add the same problem again and again.
        const QString problem = QStringLiteral("\"%1\": không mở được bảng").arg(QString::fromLatin1(kTipsTableName));
        if (!FProblems.contains(problem))
            FProblems << problem;
        return;
    }
    const int count = int(odfTips->ODF()->Reccount());
    FQuickTips.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i)
        if (i != FRecentTip)
            FQuickTips.push_back(i);
    odfTips->SetActive(false);
}

// Draws one number, removes it from the list and reads the record of that number. From the list 1,
// 2, 4, 5 the 5 comes last; the next list then omits it and, with 5 records, is 1, 2, 3, 4,
// closing with 4.
QString TLMDataObj::GetTip()
{
    if (FQuickTips.empty())
        buildTipList();
    const int n = int(FQuickTips.size());
    if (n == 0)
        return QString();
    // The last candidate only comes when it is the only one left, so a cycle always ends
    // with the highest tip number.
    int k = 0;
    // Both bounds are inclusive: four candidates draw an index from 0 to 2. With one candidate the
    // upper bound would fall below the lower, hence the test.
    if (n >= 2)
        k = std::uniform_int_distribution<int>(0, n - 2)(FRandom);
    const int number = FQuickTips[std::size_t(k)];
    FQuickTips.erase(FQuickTips.begin() + k);

    odfTips->SetActive(true);
    const QString tip = lumora::database::ReadMemoString(odfTips, std::uint32_t(number), QStringLiteral("Content"));
    odfTips->SetActive(false);

    // Updated even if the number cannot be stored, so within this run the next list still leaves
    // this tip out.
    FRecentTip = number;
    StoreSettingInt(ConfigFilename, QStringLiteral("RecentTip"), number);
    return tip;
}

// Rounds to whole bytes before doubling: 1.5 megabytes is 1572864 bytes and needs 3145728 free. A
// size of 0 passes even when the free space reads as 0.
bool TLMDataObj::CheckAvailableSpaces(float AMB)
{
    // A NaN size stays NaN here and fails the comparison below, so it is refused like an oversized
    // one.
    const double bytes = std::nearbyint(double(AMB) * 1024.0 * 1024.0) * 2;
    // A size past any volume (or not a number) never fits; the cast alone would overflow.
    const bool representable = bytes < 0x1p62;
    const std::int64_t needed = representable ? std::int64_t(bytes) : 0;
    const std::int64_t free = FreeSpace ? FreeSpace(DataAlias->Folder()) : 0;
    if (!representable || free < needed) {
        AppShowMessage(kNotEnoughSpace);
        return false;
    }
    return true;
}

// The tests run from cheap to costly, and each relies on the one before. A folder of that name
// counts as missing, and a table without records passes.
QString ProgramTableProblem(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("không tìm thấy tệp");
    lumora::database::TODFFile table(path, lumora::database::kOdfReadOnly);
    if (table.odfState != 0)
        return QStringLiteral("tệp bị hỏng");
    // An archive's records run to the end of the file, so a cut loses the last one first: it
    // reads back as a zeroed buffer (byte 0, the deletion mark, aside).
    if (const std::uint32_t count = table.Reccount(); count > 0) {
        table.Go(count);
        const std::span<std::uint8_t> row = table.GetRowBuffer();
        // The size test is needed because all_of is true for an empty range: a row holding nothing
        // but the deletion mark would otherwise be reported as cut.
        if (row.size() > 1 && std::all_of(row.begin() + 1, row.end(), [](std::uint8_t b) { return b == 0; }))
            return QStringLiteral("tệp bị cắt ngắn");
    }
    return QString();
}

TLMDataObj* LMDataObj() { return current(); }

// The character after a marker is skipped unread, so a marker there does not start a new pair:
// "\~x" gives "x", and "a~bc" gives "ac".
QString RemoveMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u'~') {
            ++i; // the marker and the character it marks
            continue;
        }
        out.append(c);
    }
    return out;
}

// A null from the name lookup counts as a missing field, so callers can test a table of unknown
// layout without checking first.
bool HasFieldOfType(const lumora::database::TODFFile* table, const QString& fieldName, std::uint8_t fieldType)
{
    if (!table)
        return false;
    const auto* field = table->GetStructOfName(fieldName);
    return field && field->FieldType() == fieldType;
}

} // namespace lumora::services
