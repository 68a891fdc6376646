/*
 * Builds the page where a learner picks an exam's source and settings, and starts the normal or
 * the game runner through callbacks. SetOption is the hub: it shows the controls of one source and
 * decides whether the start buttons are enabled; a start then runs ValidateOptions, hides the page
 * and calls the handler, while GetOptions turns the controls into a TQAOptions. The server source
 * works in two stages: one job fetches the exam list into memory, a second downloads the selected
 * row's zip to the user folder, where it is unpacked to one fixed design file. FListJob and
 * FDownload are set while their jobs run and block a second start. FQAFileStyle is shared by
 * picked and downloaded designs, so the download path reads it again before using it.
 */
#include "lessons/exams/exam_options.h"

#include "lessons/common/download_job.h"
#include "lessons/common/pack_entry.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/exams/qa_formats.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "editor/busy_indicator.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/ui/switch.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lumora::lessons {

using services::AppMessageDialog;
using services::TMsgDlgType;
using ui::TAlignLayout;

namespace {

const QString kFontFamily = QStringLiteral("MyriadProCond");
constexpr base::TAlphaColor kOptionColour = 0xFF122C3C;
constexpr base::TColor kTextColour = 0xFFFFFF;
constexpr base::TColor kOkColour = 0xF9D995;
constexpr base::TColor kErrorColour = 0x0773F9;
constexpr float kPictureScale = 2;
constexpr int kBackgroundInsetPixels = 32;
constexpr float kLeftWidth = 370;
constexpr float kOptionHeight = 68;
constexpr float kRowHeight = 30;
constexpr float kMaxContentWidth = 920;

void showError(const QString& message)
{
    AppMessageDialog(message, TMsgDlgType::mtError, services::mbOK);
}

base::TCanvasFont font(float size, bool bold = false)
{
    return PageFont(size, bold, kFontFamily);
}

controls::TFxLabel* label(ui::TComponent* owner, ui::TControl* parent, const QString& text, float size,
                          float height, bool wrap = false)
{
    controls::TFxLabel* l = MakeLabel(owner, parent, font(size), kTextColour, wrap, text);
    l->SetAlign(TAlignLayout::Top);
    l->SetHeight(height);
    return l;
}

ui::TLayout* row(ui::TComponent* owner, ui::TControl* parent, float height)
{
    ui::TLayout* l = MakeLayout(owner, parent, TAlignLayout::Top);
    l->SetHeight(height);
    return l;
}

base::TDexButton* button(ui::TComponent* owner, ui::TControl* parent, const QString& text, float width,
                         std::function<void()> click)
{
    base::TDexButton* b = MakeButton(owner, parent, text, font(14, true), 4, std::move(click));
    b->SetAlign(TAlignLayout::Left);
    b->SetWidth(width);
    b->SetMargins(ui::TBounds(0, 2, 10, 2));
    b->SetFill(true);
    b->Colors().SetBackColor(0x3C2C12);
    b->Colors().SetOutlineColor(0xB29330);
    b->Colors().SetTextNormal(0xFFFFFF);
    return b;
}

// Asks for one existing file with the filter of the given kind. Cancelling gives an empty string,
// which the click handlers take as "change nothing".
QString qtDialogFile(TQAOptionsFileKind kind)
{
    QFileDialog dialog;
    if (kind == TQAOptionsFileKind::Library) {
        dialog.setNameFilter(QStringLiteral("Table Files (*.odf)"));
        dialog.setDefaultSuffix(QStringLiteral("odf"));
    } else {
        dialog.setNameFilter(QStringLiteral("Lumora Q&A Files (*.qaf)"));
        dialog.setDefaultSuffix(QStringLiteral("qaf"));
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// A design whose header passes and that reads whole.
bool readsAsDesign(const QString& file)
{
    // The header check comes first because it settles a wrong file without reading it whole. The
    // items read afterwards are thrown away; only whether the full read succeeds matters.
    // UnpackDownloadedExam passes this function on as the test for the unpacked entry.
    if (CheckExamDesignHeader(file) < 0)
        return false;
    TQADesignItems items;
    TQADesignHeader header;
    return ReadExamDesignFile(items, header, file);
}

} // namespace

std::vector<TQAServerExam> ParseQAServerList(const QString& text)
{
    std::vector<TQAServerExam> exams;
    for (const QString& line : ListLines(text)) {
        const qsizetype slash = line.indexOf(u'\\');
        if (slash < 0)
            continue;
        const QString zip = line.mid(slash + 1).trimmed();
        // The name comes from the server and later becomes part of a download address, so a line
        // whose name IsPlainName refuses is dropped here, before it can reach the list.
        if (!IsPlainName(zip))
            continue;
        exams.push_back({line.left(slash).trimmed(), zip});
    }
    return exams;
}

TQAOptionsFrm::TQAOptionsFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetHitTest(true);
    dexCheck = new base::TDEXImage(this);
    // Without a data module the check picture is not loaded, but dexCheck itself still exists, so
    // the boxes below can all share it.
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        const auto pack = dm->OpenResourceFile();
        dexCheck->DEXBitmap()->LoadFromResource(pack.get(), kEntryQAOptionsChecks);
        dexCheck->SetScale(kPictureScale);
    }

    FContent = MakeLayout(this, this, TAlignLayout::None);
    FContent->SetPadding(ui::TBounds(36, 30, 36, 26));

    // The choices at the bottom: which runner.
    ui::TLayout* bottom = MakeLayout(this, FContent, TAlignLayout::Bottom);
    bottom->SetHeight(110);
    label(this, bottom, QStringLiteral("Chọn ~BStart Normal~b để làm theo kiểu bình thường"), 15, 24);
    label(this, bottom, QStringLiteral("Chọn ~BStart Funny~b để làm theo kiểu chơi trò chơi."), 15, 24);
    ui::TLayout* starts = row(this, bottom, 50);
    starts->SetMargins(ui::TBounds(0, 8, 0, 0));
    cmdStartNormal = button(this, starts, QStringLiteral("START NORMAL"), 180, [this] { cmdStartNormalClick(); });
    cmdStartFunny = button(this, starts, QStringLiteral("START FUNNY"), 180, [this] { cmdStartFunnyClick(); });

    // The sources at the left.
    ui::TLayout* left = MakeLayout(this, FContent, TAlignLayout::Left);
    left->SetWidth(kLeftWidth);
    label(this, left, QStringLiteral("How do you want to create the exercise?"), 19, 56, true);
    label(this, left, QStringLiteral("~BWhich source do you want to get?"), 15, 26, true);
    label(this, left, QStringLiteral("(Bạn muốn tạo bài tập trắc nghiệm từ nguồn nào?)"), 13, 40, true);
    const std::pair<QString, QString> sources[] = {
        {QStringLiteral("From Standard Q&A Library"), QStringLiteral("(Tạo từ thư viện sẵn có của chương trình)")},
        {QStringLiteral("From another Q&A Library"),
         QStringLiteral("(Tạo từ thư viện trắc nghiệm do bạn tạo hay copy từ nguồn khác)")},
        {QStringLiteral("Load from a designed exam"), QStringLiteral("(Nạp từ đề thi tạo sẵn)")},
        {QStringLiteral("Download from Server"), QStringLiteral("(Tải đề thi về từ server của Lumora)")},
    };
    // Panels are numbered from 1 for SetOption but stored from 0 in Options, so source n is
    // Options[n - 1]. The lambda copies i + 1 because i has moved on by the time a click arrives.
    for (int i = 0; i < 4; ++i) {
        base::TAdvPanel* panel = MakePanel(this, left, TAlignLayout::Top, kOptionColour);
        panel->SetHeight(kOptionHeight);
        panel->SetPadding(ui::TBounds(12, 6, 8, 4));
        panel->SetHitTest(true);
        panel->OnClick = [this, n = i + 1](ui::TObject*) { SetOption(n); };
        controls::TFxLabel* title = MakeLabel(this, panel, font(15, true), kTextColour, false, sources[i].first);
        title->SetAlign(TAlignLayout::Top);
        title->SetHeight(24);
        controls::TFxLabel* vn = MakeLabel(this, panel, font(13), kTextColour, true, sources[i].second);
        vn->SetAlign(TAlignLayout::Client);
        Options.push_back(panel);
        // Four panels have three lines between them: Lines[i] lies under source i + 1, which is
        // the numbering SetOption uses to hide one.
        if (i < 3) {
            auto* line = new ui::TRectangle(this);
            line->SetParent(left);
            line->SetAlign(TAlignLayout::Top);
            line->SetHeight(1);
            line->SetFill(QColor(0x5A, 0x7A, 0x8C));
            line->SetStroke(Qt::transparent);
            Lines.push_back(line);
        }
    }

    // The options at the right, one group a source.
    ui::TLayout* right = MakeLayout(this, FContent, TAlignLayout::Client);
    right->SetMargins(ui::TBounds(28, 34, 0, 0));
    label(this, right, QStringLiteral("~BOptions"), 18, 32);

    // Makes one box of a choice. One box in each group starts checked, Level A, 50 sentences and
    // 60 minutes, so an untouched page gives GetOptions level 1, 50 sentences and 60 minutes.
    auto check = [this](ui::TControl* parent, const QString& caption, const QString& group, bool checked) {
        auto* box = new controls::TDFCheckbox(this);
        box->SetParent(parent);
        box->SetAlign(TAlignLayout::Left);
        box->SetWidth(110);
        box->SetFont(font(15));
        box->SetFontColor(kTextColour);
        box->SetText(caption);
        box->SetGroupName(group);
        box->SetImages(dexCheck);
        box->SetIsChecked(checked);
        return box;
    };

    ltStandard = MakeLayout(this, right, TAlignLayout::Top);
    ltStandard->SetHeight(106);
    label(this, ltStandard, QStringLiteral("You've choosen to create exercises from the Standard Library."), 14, 40, true);
    label(this, ltStandard, QStringLiteral("~BChoose a level:"), 15, 26);
    ui::TLayout* levels = row(this, ltStandard, kRowHeight);
    opLevelA = check(levels, QStringLiteral("~BLevel A"), QStringLiteral("grLevels"), true);
    opLevelB = check(levels, QStringLiteral("~BLevel B"), QStringLiteral("grLevels"), false);
    opLevelC = check(levels, QStringLiteral("~BLevel C"), QStringLiteral("grLevels"), false);

    ltUserLib = MakeLayout(this, right, TAlignLayout::Top);
    ltUserLib->SetHeight(106);
    label(this, ltUserLib, QStringLiteral("You've choosen to create exercises from the another Q&A library."), 14, 40, true);
    label(this, ltUserLib, QStringLiteral("~BChoose the file that stores the Q&A library:"), 15, 26);
    ui::TLayout* libRow = row(this, ltUserLib, 34);
    cmdLibFile = button(this, libRow, QStringLiteral("Select"), 90, [this] { cmdLibFileClick(); });
    edLibFile = new controls::TDibEdit(this);
    edLibFile->SetParent(libRow);
    // Read-only, so text gets in only through cmdLibFileClick, after the file has passed
    // CheckQALibraryFile. SetOption and ValidateOptions rely on this when they test only for empty
    // text.
    edLibFile->SetAlign(TAlignLayout::Client);
    edLibFile->SetReadOnly(true);

    ltLoadFile = MakeLayout(this, right, TAlignLayout::Top);
    ltLoadFile->SetHeight(106);
    label(this, ltLoadFile, QStringLiteral("You've choosen to load exercises from a designed exam."), 14, 40, true);
    label(this, ltLoadFile, QStringLiteral("~BChoose the file that stores exercises:"), 15, 26);
    ui::TLayout* fileRow = row(this, ltLoadFile, 34);
    cmdQAFile = button(this, fileRow, QStringLiteral("Select"), 90, [this] { cmdQAFileClick(); });
    edFile = new controls::TDibEdit(this);
    edFile->SetParent(fileRow);
    edFile->SetAlign(TAlignLayout::Client);
    edFile->SetReadOnly(true);

    ltDownload = MakeLayout(this, right, TAlignLayout::Client);
    label(this, ltDownload, QStringLiteral("You've choosen to download exam test from server."), 14, 40, true);
    lbListTitle = label(this, ltDownload, QStringLiteral("~BExam tests from server:"), 15, 26);
    // This strip holds both the busy text and the result text, each filling the same room. The
    // download methods hide one before showing the other, and that must stay so or they would
    // overlap.
    ltDownloadFile = MakeLayout(this, ltDownload, TAlignLayout::Bottom);
    ltDownloadFile->SetHeight(36);
    aniLoading2 = new editor::TAniIndicator(this);
    aniLoading2->SetParent(ltDownloadFile);
    aniLoading2->SetAlign(TAlignLayout::Left);
    aniLoading2->SetWidth(32);
    lbLoading2 = MakeLabel(this, ltDownloadFile, font(14), kTextColour, false,
                           QStringLiteral("Downloading the exam tests . . ."));
    lbLoading2->SetAlign(TAlignLayout::Client);
    lbDownloadedStatus = MakeLabel(this, ltDownloadFile, font(15, true), kOkColour, false);
    lbDownloadedStatus->SetAlign(TAlignLayout::Client);
    // The strip for fetching the list: busy sign and text while the job runs, then either the
    // error with the retry button or, once the exams are listed, the whole strip hidden.
    ltDownloadList = MakeLayout(this, ltDownload, TAlignLayout::Top);
    ltDownloadList->SetHeight(40);
    aniLoading1 = new editor::TAniIndicator(this);
    aniLoading1->SetParent(ltDownloadList);
    aniLoading1->SetAlign(TAlignLayout::Left);
    aniLoading1->SetWidth(32);
    lbLoading1 = MakeLabel(this, ltDownloadList, font(14), kTextColour, false,
                           QStringLiteral("Downloading the exam tests . . ."));
    lbLoading1->SetAlign(TAlignLayout::Client);
    cmdRetry = button(this, ltDownloadList, QStringLiteral("Retry"), 90, [this] { cmdRetryClick(); });
    lbListError = MakeLabel(this, ltDownloadList, font(14), kErrorColour, false, kQAListError);
    lbListError->SetAlign(TAlignLayout::Client);
    ServerList = new controls::TQRTListControl(this);
    ServerList->SetParent(ltDownload);
    ServerList->SetAlign(TAlignLayout::Client);
    ServerList->SetFont(font(16));
    ServerList->SetFill(QColor(0xFF, 0xFF, 0xFF, 0x20));
    ServerList->Model().SetShowNumber(false);
    ServerList->Model().AutoNumbering = false;
    ServerList->SetTextColor(kTextColour);
    ServerList->SetOnChanged([this](ui::TObject*) { ServerListChanged(); });
    ServerList->OnOriginChanged = [this](ui::TObject*) { ServerListOriginChanged(); };
    // The button is a child of the list, so its position is in the list's own coordinates.
    // placeDownloadButton moves it onto the selected row and hides it when there is none.
    cmdDownload = MakeButton(this, ServerList, QStringLiteral("DOWNLOAD"), font(13, true), 4, [this] { cmdDownloadClick(); });
    cmdDownload->SetSize(110, 28);
    cmdDownload->SetFill(true);
    cmdDownload->Colors().SetBackColor(0x1E7FD9);
    cmdDownload->Colors().SetTextNormal(0xFFFFFF);
    cmdDownload->SetVisible(false);

    ltTotal = MakeLayout(this, right, TAlignLayout::Top);
    ltTotal->SetHeight(60);
    label(this, ltTotal, QStringLiteral("~BTotal of sentences:"), 15, 26);
    ui::TLayout* totals = row(this, ltTotal, kRowHeight);
    opSent25 = check(totals, QStringLiteral("~B25"), QStringLiteral("grTotal"), false);
    opSent50 = check(totals, QStringLiteral("~B50"), QStringLiteral("grTotal"), true);
    opSent75 = check(totals, QStringLiteral("~B75"), QStringLiteral("grTotal"), false);
    opSent100 = check(totals, QStringLiteral("~B100"), QStringLiteral("grTotal"), false);

    ltTime = MakeLayout(this, right, TAlignLayout::Top);
    ltTime->SetHeight(96);
    ui::TLayout* timeRow = row(this, ltTime, 34);
    controls::TFxLabel* countTime = MakeLabel(this, timeRow, font(15), kTextColour, false, QStringLiteral("~BCount time?"));
    countTime->SetAlign(TAlignLayout::Left);
    countTime->SetWidth(130);
    swCountTime = new ui::TSwitch(this);
    swCountTime->SetParent(timeRow);
    swCountTime->SetAlign(TAlignLayout::Left);
    swCountTime->SetWidth(52);
    swCountTime->SetMargins(ui::TBounds(0, 5, 0, 5));
    swCountTime->SetIsChecked(true);
    swCountTime->OnSwitch = [this](ui::TObject*) { swCountTimeSwitch(); };
    ltMinutes = MakeLayout(this, ltTime, TAlignLayout::Top);
    ltMinutes->SetHeight(60);
    label(this, ltMinutes, QStringLiteral("~BTime to do exercises:"), 15, 26);
    ui::TLayout* minutes = row(this, ltMinutes, kRowHeight);
    opTime30 = check(minutes, QStringLiteral("~B30 mins"), QStringLiteral("grTime"), false);
    opTime60 = check(minutes, QStringLiteral("~B60 mins"), QStringLiteral("grTime"), true);
    opTime90 = check(minutes, QStringLiteral("~B90 mins"), QStringLiteral("grTime"), false);

    // Nothing of the server's exams shows before the list is asked for.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{lbListError, cmdRetry, lbLoading1, aniLoading1, lbLoading2,
                                                                aniLoading2, lbDownloadedStatus, ServerList})
        c->SetVisible(false);
    // Must come last: SetOption touches the panels, lines, option groups, file boxes and start
    // buttons created above.
    SetOption(1);
}

TQAOptionsFrm::~TQAOptionsFrm() = default;

// Gives an empty string when there is no data module or no user alias.
QString TQAOptionsFrm::UserFolder()
{
    services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->UserAlias ? dm->UserAlias->Folder() : QString();
}

// Switches the page to source n, from 1 to 4. Other numbers, and the source already chosen, change
// nothing, so clicking the same panel again does not reset the start buttons or ask the server
// again.
void TQAOptionsFrm::SetOption(int n)
{
    if (n == FCurrentOption || n < 1 || n > 4)
        return;
    FCurrentOption = n;
    for (int i = 0; i < 4; ++i) {
        base::TPanelFill fill = Options[std::size_t(i)]->Fill();
        fill.Kind = i + 1 == n ? base::TPanelBrushKind::Solid : base::TPanelBrushKind::None;
        Options[std::size_t(i)]->SetFill(fill);
    }
    // Hides the line under the chosen panel and leaves the one above it. With n = 2, Lines[1]
    // between the second and third panels goes and Lines[0] stays; with n = 4 all three stay.
    for (int i = 0; i < 3; ++i)
        Lines[std::size_t(i)]->SetVisible(i + 1 != n);
    ltStandard->SetVisible(n == 1);
    ltUserLib->SetVisible(n == 2);
    ltLoadFile->SetVisible(n == 3);
    ltDownload->SetVisible(n == 4);
    // Sentence count and time are offered only for the two library sources. Hiding them does not
    // clear them: GetOptions still reports their values for sources 3 and 4, so a reader of the
    // options must look at style first.
    ltTotal->SetVisible(n <= 2);
    ltTime->SetVisible(n <= 2);
    switch (n) {
    case 1:
        setStartsEnabled(true);
        break;
    case 2:
        // A file chosen earlier is still in its box when the learner comes back to this source, so
        // the start buttons come on again without a new choice.
        setStartsEnabled(!edLibFile->Text().isEmpty());
        break;
    case 3:
        setStartsEnabled(!edFile->Text().isEmpty());
        break;
    default:
        // Starts off: only a finished, checked download may turn the buttons on, which
        // UpdateDownloadState below does when the earlier one still holds.
        setStartsEnabled(false);
        // While the retry button shows, the last fetch has failed, and returning to this source
        // does not ask the server again by itself; the learner has to press it. In the other cases
        // GetServerList makes its own check for a filled list or a running job.
        if (!cmdRetry->Visible())
            GetServerList();
        // Back on the server's exams: the status of the row downloaded last counts again.
        if (ServerList->Count() > 0)
            UpdateDownloadState();
        break;
    }
}

void TQAOptionsFrm::setStartsEnabled(bool on)
{
    cmdStartNormal->SetEnabled(on);
    cmdStartFunny->SetEnabled(on);
}

// Locks the sources and the exam list during a download. Otherwise the learner could select
// another row or source while the job runs, and the result would be shown against the wrong
// choice.
void TQAOptionsFrm::setChoicesEnabled(bool on)
{
    ServerList->SetEnabled(on);
    for (base::TAdvPanel* panel : Options)
        panel->SetEnabled(on);
}

// Only the minutes are hidden. The checked box keeps its state, so switching the time back on
// brings back the earlier choice.
void TQAOptionsFrm::swCountTimeSwitch()
{
    ltMinutes->SetVisible(swCountTime->IsChecked());
}

// Reads the controls as they stand, without checking them; ValidateOptions does that. Both file
// names are filled in whatever the source.
TQAOptions TQAOptionsFrm::GetOptions() const
{
    TQAOptions options;
    options.style = std::uint8_t(FCurrentOption);
    options.LibFilename = edLibFile->Text();
    options.QAFilename = edFile->Text();
    // Level A, B and C become 1, 2 and 3, and 0 means that no level is checked.
    options.Level = opLevelA->IsChecked() ? 1 : opLevelB->IsChecked() ? 2 : opLevelC->IsChecked() ? 3 : 0;
    // The switch outranks the boxes: with it off the time is 0 even if 60 mins is still checked.
    // With it on, 90 is also the answer when no box is checked, as 100 is for the sentences below.
    if (!swCountTime->IsChecked())
        options.TimeToDo = 0;
    else
        options.TimeToDo = opTime30->IsChecked() ? 30 : opTime60->IsChecked() ? 60 : 90;
    options.TotalSentences = opSent25->IsChecked() ? 25 : opSent50->IsChecked() ? 50 : opSent75->IsChecked() ? 75 : 100;
    return options;
}

// Checks the file choices of sources 2 and 3 and tells the learner what is wrong; sources 1 and 4
// pass at once, since their start buttons are governed by SetOption and the download state.
bool TQAOptionsFrm::ValidateOptions()
{
    if (FCurrentOption == 2 && edLibFile->Text().isEmpty()) {
        showError(kQAChooseLibrary);
        return false;
    }
    if (FCurrentOption == 3) {
        if (QAFilename.isEmpty()) {
            showError(kQAChooseDesign);
            return false;
        }
        // The header was checked when the file was chosen, but the file may have been changed or
        // removed since then, so it is checked again at the start.
        if (CheckExamDesignHeader(QAFilename) < 0) {
            showError(kQANotDesignFile.arg(QAFilename));
            return false;
        }
    }
    return true;
}

// FileChooser, when set, stands in for the Qt dialog and must keep the same contract: an empty
// string means that nothing was chosen.
QString TQAOptionsFrm::chooseFile(TQAOptionsFileKind kind)
{
    return FileChooser ? FileChooser(kind) : qtDialogFile(kind);
}

void TQAOptionsFrm::cmdLibFileClick()
{
    const QString file = chooseFile(TQAOptionsFileKind::Library);
    if (file.isEmpty())
        return;
    if (CheckQALibraryFile(file)) {
        edLibFile->SetText(QFileInfo(file).absoluteFilePath());
        setStartsEnabled(true);
        return;
    }
    // A refused library also drops the one chosen before, so non-empty text in the box always
    // stands for a file that passed the check.
    edLibFile->SetText(QString());
    setStartsEnabled(false);
    showError(kQANotLibraryFile.arg(QFileInfo(file).fileName()));
}

void TQAOptionsFrm::cmdQAFileClick()
{
    const QString file = chooseFile(TQAOptionsFileKind::Design);
    if (file.isEmpty())
        return;
    const QString full = QFileInfo(file).absoluteFilePath();
    FQAFileStyle = CheckExamDesignHeader(full);
    if (FQAFileStyle < 0) {
        // A refused design returns before QAFilename and the box are touched, so both still name
        // the design chosen earlier, if there was one.
        showError(kQANotDesignFile.arg(full));
        return;
    }
    QAFilename = full;
    edFile->SetText(full);
    setStartsEnabled(true);
}

void TQAOptionsFrm::cmdStartNormalClick()
{
    if (!ValidateOptions() || !OnStartNormal)
        return;
    SetVisible(false);
    // The handler is copied to a local first: if it frees this page or replaces OnStartNormal, the
    // function being run would otherwise be destroyed under its own call. For the same reason
    // nothing of the page is used after the call. cmdStartFunnyClick does the same.
    const auto handler = OnStartNormal;
    handler(this);
}

void TQAOptionsFrm::cmdStartFunnyClick()
{
    if (!ValidateOptions() || !OnStartFunny)
        return;
    SetVisible(false);
    const auto handler = OnStartFunny;
    handler(this);
}

// ---------------------------------------------------------------- the server's exams

void TQAOptionsFrm::GetServerList()
{
    // Asks only once: rows already listed are kept for the life of the page, and a running job is
    // left to finish.
    if (ServerList->Count() > 0 || FListJob)
        return;
    lbListTitle->SetVisible(false);
    ServerList->SetVisible(false);
    aniLoading2->SetVisible(false);
    lbLoading2->SetVisible(false);
    lbListError->SetVisible(false);
    cmdRetry->SetVisible(false);
    lbDownloadedStatus->SetVisible(false);
    ltDownloadList->SetVisible(true);
    lbLoading1->SetVisible(true);
    aniLoading1->SetVisible(true);
    aniLoading1->SetEnabled(true);
    // Row numbers belong to one filling of the list, so the row remembered from a download is
    // forgotten before a new list arrives.
    FDownloadedIndex = -1;
    auto* job = new TDownloadJob(this);
    job->SetStallTimeoutMs(StallTimeoutMs);
    job->OnEnd = [this](const TDownloadJobResult& result) { listFetched(result); };
    FListJob = job;
    if (!job->StartMemory(services::ServerURL(kQAServerList), kMaxServerListBytes)) {
        // The job never started, so its end is played by hand. FListJob is cleared first, because
        // listFetched would otherwise release a job that has already been freed here.
        FListJob = nullptr;
        job->Free();
        TDownloadJobResult failed;
        listFetched(failed);
    }
}

void TQAOptionsFrm::listFetched(const TDownloadJobResult& result)
{
    // The job is still inside its own end: it goes from the event loop.
    if (FListJob)
        FListJob->Release();
    FListJob = nullptr;
    lbLoading1->SetVisible(false);
    aniLoading1->SetEnabled(false);
    aniLoading1->SetVisible(false);
    // A failed transfer and text that cannot be decoded both become an empty string. Together with
    // a list in which no line was usable, they end in the same place: the error text and the retry
    // button.
    const QString text = result.Success ? DecodeUtf16Text(result.Body).value_or(QString()) : QString();
    FServerExams = ParseQAServerList(text);
    if (FServerExams.empty()) {
        lbListError->SetVisible(true);
        cmdRetry->SetVisible(true);
        return;
    }
    ServerList->SetEnableUpdate(false);
    // Each row carries its index in FServerExams as data, which cmdDownloadClick uses to find the
    // zip. Updates are off while the rows go in, so the list does not refresh for each one.
    for (std::size_t i = 0; i < FServerExams.size(); ++i)
        ServerList->AddItemData(FServerExams[i].Title, int(i));
    ServerList->SetEnableUpdate(true);
    lbListTitle->SetVisible(true);
    ServerList->SetVisible(true);
    ltDownloadList->SetVisible(false);
    cmdDownload->SetVisible(false);
}

// Puts the download button at the right of the selected row, or hides it when no row is selected,
// the row is scrolled out of view or a download is running. It has to run again whenever the
// selection, the scroll position or the list's size changes.
void TQAOptionsFrm::placeDownloadButton()
{
    const int i = ServerList->ItemIndex();
    if (i < 0 || i >= ServerList->Count() || FDownload) {
        cmdDownload->SetVisible(false);
        return;
    }
    const QRectF r = ServerList->GetItemRect(i);
    // Only the visible part of the row counts. In a list 300 high, a row from 290 to 320 leaves 10
    // visible; (10 - 28) / 2 is -9, which max raises to 0, so the button starts at 290 and does
    // not climb above the row. A full row 40 high puts it 6 below the row's top.
    const QRectF seen = r.intersected(QRectF(0, 0, ServerList->Width(), ServerList->Height()));
    cmdDownload->SetVisible(!seen.isEmpty());
    if (!seen.isEmpty())
        cmdDownload->SetPosition(QPointF(ServerList->Width() - cmdDownload->Width() - 8,
                                         seen.top() + std::max(0.0, (seen.height() - cmdDownload->Height()) / 2)));
}

// Brings the status and start buttons in line with the selected row. They stay on only for the row
// downloaded last; any other row turns them off, because the user folder holds one design under
// one fixed name.
void TQAOptionsFrm::UpdateDownloadState()
{
    placeDownloadButton();
    if (FDownload)
        return;
    const QString downloaded = JoinPlainName(UserFolder(), kQADownloadedDesign);
    // The file is tested again because it may have gone since the download. The assignment inside
    // the condition is deliberate: cmdQAFileClick may have set FQAFileStyle for another design
    // meanwhile, and ShowDownloadStatus decides on START FUNNY by it.
    if (FDownloadedIndex >= 0 && FDownloadedIndex == ServerList->ItemIndex() && FDownloadSuccess &&
        QFile::exists(downloaded) && (FQAFileStyle = CheckExamDesignHeader(downloaded)) >= 0) {
        lbDownloadedStatus->SetVisible(true);
        ShowDownloadStatus(FDownloadSuccess);
        return;
    }
    lbDownloadedStatus->SetVisible(false);
    setStartsEnabled(false);
}

void TQAOptionsFrm::cmdDownloadClick()
{
    const int row = ServerList->ItemIndex();
    if (FDownload || row < 0 || row >= ServerList->Count())
        return;
    const controls::TQRTListItem* item = ServerList->GetListItem(row);
    // The row number and the exam number are kept apart: the first is remembered to match the
    // selection later, the second, taken from the row's data, picks the zip.
    const int exam = item ? int(item->Data) : -1;
    if (exam < 0 || exam >= int(FServerExams.size()))
        return;
    // The name may hold characters that a web address cannot, so it is percent-encoded: "Test
    // 1.zip" is asked for as "QAs/Test%201.zip".
    const QString url = services::ServerURL(QStringLiteral("QAs/") + PercentEncodedName(FServerExams[std::size_t(exam)].Zip));
    const QString folder = UserFolder();
    FDownloadedIndex = row;
    QDir().mkpath(folder);
    // Cleared before the job starts, so that the success of an earlier download cannot be taken
    // for this one's.
    FDownloadSuccess = false;
    TDownloadJob* job = StartPageDownload(this, StallTimeoutMs, url, folder, kQADownloadedZip, kQACannotCreateDownload,
                                          [](float) {}, [this](bool success) { downloadEnded(success); });
    if (!job) {
        // No job means that nothing was downloaded for this row, so the row is forgotten and the
        // page stays as it was, with the choices still enabled.
        FDownloadedIndex = -1;
        return;
    }
    FDownload = job;
    cmdDownload->SetVisible(false);
    setChoicesEnabled(false);
    setStartsEnabled(false);
    lbLoading2->SetVisible(true);
    aniLoading2->SetVisible(true);
    lbDownloadedStatus->SetVisible(false);
    ltDownloadFile->SetVisible(true);
}

// Ends the download, whether it worked or not. FDownload has to be cleared before
// ShowDownloadStatus, since placeDownloadButton keeps the button hidden while it is set and the
// learner could not try again after an error.
void TQAOptionsFrm::downloadEnded(bool success)
{
    if (FDownload)
        FDownload->Release();
    FDownload = nullptr;
    lbLoading2->SetVisible(false);
    aniLoading2->SetEnabled(false);
    aniLoading2->SetVisible(false);
    setChoicesEnabled(true);
    lbDownloadedStatus->SetVisible(true);
    // A failed transfer leaves an older zip in place: it is not this download.
    FDownloadSuccess = success && UnpackDownloadedExam();
    ShowDownloadStatus(FDownloadSuccess);
}

// Unpacks the zip to the fixed design name, with readsAsDesign as the test of its content, then
// reads the header once more because the unpacking result does not tell the design's style. True
// only when both steps succeed.
bool TQAOptionsFrm::UnpackDownloadedExam()
{
    const QString folder = UserFolder();
    const QString zip = JoinPlainName(folder, kQADownloadedZip);
    services::TLMDataObj* dm = services::LMDataObj();
    const services::TUnpackResult unpacked =
        ExtractCheckedFirstEntry(zip, folder, kQADownloadedDesign, readsAsDesign, dm ? dm->FreeSpace : nullptr);
    if (!unpacked.Success)
        return false;
    FQAFileStyle = CheckExamDesignHeader(JoinPlainName(folder, kQADownloadedDesign));
    return FQAFileStyle >= 0;
}

// Shows the result of a download and sets the start buttons to match. Success hides the download
// button, since the selected row is already here; failure puts it back on the row for another try.
void TQAOptionsFrm::ShowDownloadStatus(bool ok)
{
    if (ok) {
        lbDownloadedStatus->SetText(kQADownloadedOk);
        lbDownloadedStatus->SetFontColor(kOkColour);
        cmdDownload->SetVisible(false);
        cmdStartNormal->SetEnabled(true);
        // The game plays single questions only: an exam with passages starts normally.
        cmdStartFunny->SetEnabled(FQAFileStyle != 1);
        return;
    }
    lbDownloadedStatus->SetText(kQADownloadedError);
    lbDownloadedStatus->SetFontColor(kErrorColour);
    placeDownloadButton();
    cmdDownload->SetEnabled(true);
    setStartsEnabled(false);
}

// ---------------------------------------------------------------- painting

void TQAOptionsFrm::loadBackground()
{
    if (FBkBitmap)
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    const auto pack = dm->OpenResourceFile();
    if (!pack)
        return;
    FBkBitmap = pack->GetDibObject(kEntryQAOptionsBackground);
    if (FBkBitmap)
        FBkBitmap->DefaultCapInsets(kBackgroundInsetPixels);
}

void TQAOptionsFrm::VisibleChanged()
{
    if (Visible()) {
        loadBackground();
        Repaint();
    } else {
        // The picture is held only while the page shows. Starting an exam hides the page and so
        // lets the picture go; showing the page again reloads it.
        FBkBitmap.reset();
    }
}

void TQAOptionsFrm::Paint(QPainter& canvas)
{
    // Covers a first paint that comes before any change of visibility. If loading fails, it is
    // tried again on the next paint.
    if (!FBkBitmap && Visible())
        loadBackground();
    if (FBkBitmap)
        FBkBitmap->Draw9Patches(canvas, LocalRect(), 1 / kPictureScale, 1);
    else
        canvas.fillRect(LocalRect(), QColor(0x1B, 0x3A, 0x4E));
}

void TQAOptionsFrm::layoutPage()
{
    // The content is at most 920 wide and centred: a page 1200 wide leaves (1200 - 920) / 2 = 140
    // on each side, while one 800 wide is filled from 0.
    const float width = std::min(float(Width()), kMaxContentWidth);
    FContent->SetBounds((float(Width()) - width) / 2, 0, width, float(Height()));
    // The button's place is computed from the list's size, not aligned by the layout, so it is set
    // again after the bounds change.
    placeDownloadButton();
}

void TQAOptionsFrm::Resize()
{
    ui::TFrame::Resize();
    layoutPage();
}

} // namespace lumora::lessons
