/*
 * Builds the main window and runs the program's task switching: a caption bar, a content area that
 * holds the current module frame, the references panel on the right, a side menu, and pop-ups laid
 * over them. The constructor makes the controls and wires their handlers; Setup then has to run,
 * as it prepares the data, sound, dictionaries and menu and shows the start frame. A menu choice,
 * a back swipe, a caption click and ViewTask all meet in TaskSelected, which closes the old frame
 * and starts a timer whose tick builds the new one. FCurrentTaskID changes at the request while
 * FChildWin changes with the frame, so the two can differ until the tick. FormResize,
 * ShowReferences and placeReferences share FRefHiding and FCanShowReference to decide whether the
 * panel is docked or parked past the right edge.
 */
#include "shell/main/main_form.h"

#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/dict_lookup_view.h"
#include "dictionaries/module/reference_frm.h"
#include "dictionaries/module/show_pic_form.h"
#include "dictionaries/module/sub_dict_form.h"
#include "dictionaries/reference_views/chemical_frm.h"
#include "dictionaries/reference_views/irr_verbs_frm.h"
#include "dictionaries/reference_views/measures_frm.h"
#include "dictionaries/lookup_views/ee_view.h"
#include "dictionaries/lookup_views/ve_view.h"
#include "dictionaries/word_notes/affix_view.h"
#include "dictionaries/word_notes/everyday_view.h"
#include "dictionaries/word_notes/thesaurus_view.h"
#include "dictionaries/word_notes/usage_view.h"
#include "lessons/exams/exam_design_page.h"
#include "lessons/exams/exam_test_frame.h"
#include "lessons/exams/qa_library_page.h"
#include "lessons/grammar/grammar_frame.h"
#include "lessons/listening/listening_frame.h"
#include "lessons/listening/listening_manager.h"
#include "lessons/reading/reading_frame.h"
#include "lessons/speaking/conversation_frame.h"
#include "lessons/speaking/pronunciation_frame.h"
#include "lessons/speaking/speaking_frame.h"
#include "lessons/vocabulary/abc_grammar_frame.h"
#include "lessons/vocabulary/vocabulary_frame.h"
#include "lessons/writing/crossword_frame.h"
#include "lessons/writing/writing_frame.h"
#include "scene/interactive/downloader_object.h"

#include "shell/forms/about_box.h"
#include "shell/forms/settings_frame.h"
#include "shell/main/start_frame.h"
#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/data_module.h"
#include "services/dict_packs.h"
#include "services/message_frame.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/input/gesture.h"
#include "base/input/popup_manager.h"
#include "controls/fx_label.h"
#include "controls/keyboard_service.h"
#include "controls/list_control.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/core/messages.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lumora::shell {

using lumora::base::TDexButton;
using lumora::controls::TFxLabel;
using lumora::controls::TTextAlign;
using lumora::lessons::ListeningManager;
using lumora::ui::TLayout;
using lumora::ui::TObject;
using lumora::ui::TRectangle;

namespace {

// The shipped tables the dictionaries, the references panel and the study modules open from
// the program data (the tips are the data module's own): each is checked at start, so a damaged one is named
// in the start-up warning instead of showing empty rows. The thesaurus table is made only where
// the build finds WordNet, so its absence is no damage and it is not checked.
QStringList programTables()
{
    namespace dict = lumora::dictionaries;
    return {dict::kEVDicFileName,           dict::kEEDicFileName,           QStringLiteral("VEDic.oda"),
            dict::kUsageFileName,           QStringLiteral("Prefixes.oda"), QStringLiteral("Suffixes.oda"),
            QStringLiteral("CommWords.oda"), QStringLiteral("GrammarSum.oda"), QStringLiteral("Phrases.oda"),
            QStringLiteral("Tables.oda"),   QStringLiteral("IrrVerbs.oda"), QStringLiteral("Instructions.oda")};
}

// The form owns the button and the parent only places it. Bounds and OnClick are left to the
// caller, and the two buttons on the light references tab get a darker text colour afterwards.
TDexButton* makeGlyphButton(TLumMainFrm* form, lumora::ui::TControl* parent, const QString& text)
{
    auto* button = new TDexButton(form);
    button->SetParent(parent);
    button->SetText(text);
    button->Colors().SetTextNormal(0xFFFFFF);
    button->Colors().SetTextHot(0xFFFFFF);
    lumora::base::TCanvasFont font;
    font.Size = 16;
    font.Style = lumora::base::fsBold;
    button->SetFont(font);
    return button;
}

} // namespace

// Makes the controls and connects their handlers without touching the data module, so the form can
// exist before any data is opened. The parts that depend on data, such as the menu entries, the
// pictures and the references panel, are filled in by Setup.
TLumMainFrm::TLumMainFrm(lumora::ui::TComponent* owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Lumora XT"));
    SetClientSize(1024, 768);
    SetFill(QColor::fromRgba(0xFF30485F));
    // CreateTaskFrame gets new module frames through this hook, so another factory can be put in
    // its place. It receives the task id and, for listening, the course number. A null result
    // means there is no frame to show.
    FrameFactory = [this](int id, int course) { return defaultFrame(id, course); };

    // The caption bar, the main area, the pop-up cover and the message frame all hang under this
    // layout, so coordinates taken from LocalToAbsolute can be used directly for children of the
    // cover, which is laid at its origin.
    scaleLayout = new TLayout(this);
    scaleLayout->SetParent(this);
    scaleLayout->SetAlign(lumora::ui::TAlignLayout::Client);

    panCaption = new TRectangle(this);
    panCaption->SetParent(scaleLayout);
    panCaption->SetAlign(lumora::ui::TAlignLayout::Top);
    panCaption->SetHeight(kCaptionHeight);
    panCaption->SetFill(QColor::fromRgba(0xFF195B80));
    panCaption->SetStroke(Qt::transparent);
    panCaption->SetClipChildren(true);
    // The buttons at the right end are placed by hand from the bar's width, so they have to be
    // placed again at each change of it.
    panCaption->OnResize = [this](TObject*) { panCaptionResize(); };

    cmdMenu = makeGlyphButton(this, panCaption, QStringLiteral("≡"));
    cmdMenu->SetBounds(4, 0, 40, kCaptionHeight);
    cmdMenu->OnClick = [this](TObject*) { MenuShown() ? HideMenu() : ShowMenu(); };

    dexCaption = new lumora::base::TDEXImage(this);
    dexCaption->SetScale(2);
    picCaption = new lumora::base::TDexPicture(this);
    picCaption->SetParent(panCaption);
    picCaption->SetBounds(50, 0, 330, kCaptionHeight);
    picCaption->SetPicture(dexCaption);
    picCaption->SetHitTest(true);
    picCaption->OnClick = [this](TObject* sender) { picCaptionClick(sender); };
    // Until the pack has the title picture, the product name stands in its place.
    auto* captionText = new TFxLabel(this);
    // LoadMainImages hides all children of picCaption once the title picture has loaded, which is
    // how this text gives way to it. A control that has to stay visible therefore can't be
    // parented here.
    captionText->SetParent(picCaption);
    captionText->SetAlign(lumora::ui::TAlignLayout::Client);
    lumora::base::TCanvasFont captionFont;
    captionFont.Family = QStringLiteral("MyriadProCond");
    captionFont.Size = 22;
    captionFont.Style = lumora::base::fsBold;
    captionText->SetFont(captionFont);
    captionText->SetFontColor(0xFFFFFF);
    captionText->SetVertTextAlign(TTextAlign::Center);
    captionText->SetText(QStringLiteral("LUMORA XT"));

    lbTaskTitle = new TFxLabel(this);
    lbTaskTitle->SetParent(panCaption);
    lbTaskTitle->SetBounds(392, 0, 400, kCaptionHeight);
    lumora::base::TCanvasFont titleFont;
    titleFont.Family = QStringLiteral("MyriadProCond");
    titleFont.Size = 20;
    lbTaskTitle->SetFont(titleFont);
    lbTaskTitle->SetFontColor(0xFDFDFD);
    lbTaskTitle->SetWordWrap(false);
    lbTaskTitle->SetVertTextAlign(TTextAlign::Center);
    // The title also serves as the strip for the back swipe: the three mouse handlers below pass
    // the press, the movement and the release to the shared gesture recogniser, so the label has
    // to take part in hit testing.
    lbTaskTitle->SetHitTest(true);
    lbTaskTitle->OnMouseDown = [this](TObject*, lumora::ui::TMouseButton, lumora::ui::TShiftState, float x, float y) {
        titleMouseDown(x, y);
    };
    lbTaskTitle->OnMouseMove = [this](TObject*, lumora::ui::TShiftState, float x, float y) { titleMouseMove(x, y); };
    lbTaskTitle->OnMouseUp = [this](TObject*, lumora::ui::TMouseButton, lumora::ui::TShiftState, float x, float y) {
        titleMouseUp(x, y);
    };

    // Two buttons do the same job because cmdShowRef takes the same last slot as cmdFullscreen.
    // While the opener is shown, cmdFullscreen is hidden and cmdFullscreen2, one step further
    // left, stands in for it.
    cmdFullscreen = makeGlyphButton(this, panCaption, QStringLiteral("⛶"));
    cmdFullscreen->OnClick = [this](TObject* s) { cmdFullscreenClick(s); };
    cmdFullscreen2 = makeGlyphButton(this, panCaption, QStringLiteral("⛶"));
    cmdFullscreen2->OnClick = [this](TObject* s) { cmdFullscreenClick(s); };
    cmdShowRef = makeGlyphButton(this, panCaption, QStringLiteral("Aa"));
    cmdShowRef->OnClick = [this](TObject* s) { cmdShowRefClick(s); };

    // The references tab in the caption bar: dictionary title, settings and tables buttons.
    panReferences = new TRectangle(this);
    // The tab belongs to the caption bar and not to panRef, so it doesn't follow the panel by
    // itself: placeReferences moves it, and its visibility is switched separately wherever the
    // panel or the settings are shown or hidden.
    panReferences->SetParent(panCaption);
    panReferences->SetFill(QColor::fromRgba(0xFFF4F5F6));
    panReferences->SetStroke(Qt::transparent);
    panReferences->SetCorners(lumora::ui::crTopLeft | lumora::ui::crTopRight);
    panReferences->SetRadius(4, 4);
    dexDicTitle = new lumora::base::TDEXImage(this);
    dexDicTitle->SetScale(2);
    picDicTitle = new lumora::base::TDexPicture(this);
    picDicTitle->SetParent(panReferences);
    picDicTitle->SetPicture(dexDicTitle);
    // Until the pack has the dictionary title picture, its words stand in its place.
    auto* dicTitle = new TFxLabel(this);
    dicTitle->SetParent(picDicTitle);
    dicTitle->SetAlign(lumora::ui::TAlignLayout::Client);
    lumora::base::TCanvasFont dicFont;
    dicFont.Size = 13;
    dicFont.Style = lumora::base::fsBold;
    dicTitle->SetFont(dicFont);
    dicTitle->SetFontColor(0x5F4830);
    dicTitle->SetVertTextAlign(TTextAlign::Center);
    dicTitle->SetText(QStringLiteral("TỪ ĐIỂN"));
    cmdSettings = makeGlyphButton(this, panReferences, QStringLiteral("⚙"));
    cmdSettings->Colors().SetTextNormal(0x5F4830);
    cmdSettings->OnClick = [this](TObject* s) { cmdSettingsClick(s); };
    dexTables = new lumora::base::TDEXImage(this);
    dexTables->SetScale(2);
    cmdTables = makeGlyphButton(this, panReferences, QStringLiteral("▦"));
    cmdTables->Colors().SetTextNormal(0x5F4830);
    cmdTables->OnClick = [this](TObject* s) { cmdTablesClick(s); };

    layoutMain = new TLayout(this);
    layoutMain->SetParent(scaleLayout);
    layoutMain->SetAlign(lumora::ui::TAlignLayout::Client);
    layoutMain->SetClipChildren(true);
    // The form's own Resize adds nothing, so this handler is what brings a change of window size
    // to FormResize.
    layoutMain->OnResize = [this](TObject*) { FormResize(); };
    layoutContent = new TLayout(this);
    layoutContent->SetParent(layoutMain);
    // The module frame has no alignment of its own and is kept filling the content area from here.
    // FChildWin is null between two frames, while the loading text still has to follow the size.
    layoutContent->OnResize = [this](TObject*) {
        if (FChildWin)
            FChildWin->SetBounds(0, 0, layoutContent->Width(), layoutContent->Height());
        lbLoading->SetBounds(0, 0, layoutContent->Width(), layoutContent->Height());
    };
    lbLoading = new TFxLabel(this);
    lbLoading->SetParent(layoutContent);
    lumora::base::TCanvasFont loadingFont;
    loadingFont.Size = 16;
    lbLoading->SetFont(loadingFont);
    lbLoading->SetFontColor(0xFFFFFF);
    lbLoading->SetTextAlign(TTextAlign::Center);
    lbLoading->SetVertTextAlign(TTextAlign::Center);
    lbLoading->SetText(QStringLiteral("Loading . . ."));

    panRef = new TRectangle(this);
    panRef->SetParent(layoutMain);
    panRef->SetFill(QColor::fromRgba(0xFFF4F5F6));
    panRef->SetStroke(QColor::fromRgba(0xFF9E9E9E));
    panRef->SetStrokeThickness(2);
    panRef->SetSides(lumora::ui::sdLeft);
    ltSettings = new TLayout(this);
    ltSettings->SetParent(panRef);
    ltSettings->SetAlign(lumora::ui::TAlignLayout::Client);
    ltSettings->SetVisible(false);
    aniRef = new lumora::ui::TFloatAnimation(panRef);
    aniRef->SetDuration(0.2f);
    aniRef->SetInterpolation(lumora::ui::TInterpolationType::Cubic);
    aniRef->SetAnimationType(lumora::ui::TAnimationType::InOut);
    // The animation goes through placeReferences instead of moving panRef alone, so the caption
    // tab moves and narrows together with the panel at each step.
    aniRef->Getter = [this] { return float(panRef->Position().x()); };
    aniRef->Setter = [this](float x) { placeReferences(x); };
    // cmdShowRefClick sets only the stop value. Starting from the current position lets a click
    // made in the middle of a slide turn the panel round where it is, without a jump.
    aniRef->SetStartFromCurrent(true);

    // The side menu: a shadow over the main area and the drawer of task entries.
    MultiView1 = new TRectangle(this);
    // The dark rectangle lies over the main area but not over the caption bar, so the menu button
    // and the title stay within reach while the menu is open. Its visibility is also the state
    // that MenuShown reports.
    MultiView1->SetParent(layoutMain);
    MultiView1->SetFill(QColor(0, 0, 0, 128));
    MultiView1->SetStroke(Qt::transparent);
    MultiView1->SetVisible(false);
    MultiView1->OnClick = [this](TObject*) { HideMenu(); };
    dexToolIcons = new lumora::base::TDEXImage(this);
    dexToolIcons->SetScale(2);
    toolList = new lumora::controls::TQRTListControl(this);
    toolList->SetParent(MultiView1);
    // The entries are measured at the drawer's width when the menu is built: the list has it
    // from the start, so a caption that wraps there gets the rows it needs.
    toolList->SetSize(kMenuWidth, toolList->Height());
    toolList->SetVisible(false);
    toolList->SetFill(QColor::fromRgba(0xFF1F2F3F));
    {
        lumora::base::TCanvasFont font;
        font.Family = QStringLiteral("MyriadProCond");
        font.Size = 14;
        toolList->SetFont(font);
        toolList->SetTextColor(0xFFFFFE);
        lumora::controls::TQRTListModel& model = toolList->Model();
        model.SetIndent(50);
        model.AutoLineHeight = false;
        model.SetNumberColor(0xF3BC29);
        model.HighlightBarColor = 0x432F0D;
        model.SetLineColor(0xA1721F);
        model.UseFormatText = true;
        model.AutoNumbering = false;
        model.SetMinimumHeight(0);
        model.SetIcons(dexToolIcons);
    }
    // Has to be set before BuildTaskMenu adds the rows, since they are measured while the menu is
    // built. The index passed on is used directly as an index into FMenu.
    toolList->SetOnMeasureItem([this](TObject*, int index, lumora::controls::TQRTListItem& p, int& h) {
        toolListMeasureItem(index, p, h);
    });
    toolList->OnMouseClicked = [this](TObject*, float, float, lumora::ui::TShiftState) { toolListMouseClicked(); };

    // The cover of the tables menu and the tables: a click on it, outside them, closes them.
    ltPopups = new TLayout(this);
    ltPopups->SetParent(scaleLayout);
    ltPopups->SetHitTest(true);
    ltPopups->SetVisible(false);
    ltPopups->OnClick = [this](TObject* s) { ltPopupsClick(s); };
    menuTables = new lumora::controls::TQRTListControl(this);
    menuTables->SetParent(ltPopups);
    menuTables->SetVisible(false);
    menuTables->SetFill(QColor::fromRgba(0xFF2C658D));
    {
        lumora::base::TCanvasFont font;
        font.Family = QStringLiteral("MyriadProCond");
        font.Size = 15;
        menuTables->SetFont(font);
        menuTables->SetTextColor(0xFFFFFE);
        lumora::controls::TQRTListModel& model = menuTables->Model();
        model.SetShowLines(false);
        model.SetIndent(54);
        model.AutoNumbering = false;
        model.AutoLineHeight = false;
        model.SetMinimumHeight(int(kTablesMenuItemHeight));
        model.SetIcons(dexTables);
    }
    // ShowTable takes the row's index, 0 to 2, and not the item data 1 to 3 that cmdTablesClick
    // stores. The order of the rows added there has to match the cases in ShowTable.
    menuTables->OnMouseClicked = [this](TObject*, float, float, lumora::ui::TShiftState) {
        ShowTable(menuTables->ItemIndex());
    };

    // TaskSelected starts this timer and WaitingTimer stops it after one tick. The delay gives the
    // event loop time to paint the loading text before a frame is built on the same thread.
    FWaiting = new lumora::ui::TTimer(this);
    FWaiting->SetEnabled(false);
    FWaiting->SetInterval(kFirstSwitchInterval);
    FWaiting->Tag = -1;
    FWaiting->OnTimer = [this](TObject* s) { WaitingTimer(s); };

    // The cast gives null when the application object has no GUI, and no connection is made then.
    // Host() is the context object, so Qt drops the connection when the host is destroyed.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::applicationStateChanged, Host(), [this](Qt::ApplicationState state) {
            ApplicationActiveChanged(state == Qt::ApplicationActive);
        });
    OnVirtualKeyboardShown = [this](TObject* s, bool visible, const QRect& r) { FormVirtualKeyboardShown(s, visible, r); };
    OnVirtualKeyboardHidden = [this](TObject* s, bool visible, const QRect& r) { FormVirtualKeyboardHidden(s, visible, r); };
    // The module frame decides whether the window may close, for example because it holds unsaved
    // work. With no frame shown nothing stands in the way.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FChildWin ? FChildWin->QueryClose() : true; };

    // Until the set-up has run the caption bar is invisible and the references hidden.
    panCaption->SetOpacity(0);
    panRef->SetVisible(false);
    services::SetLumMainFrm(this);
}

// The panel was given a reference to the manager held in FDictManager, and that member is
// destroyed as soon as this body ends. Deleting the panel inside the body keeps its views from
// outliving the manager they use.
TLumMainFrm::~TLumMainFrm()
{
    // The panel's views search through the data module: they go first.
    delete FReferences;
    FReferences = nullptr;
    // Withdraws the registration only when it still names this form, so another main form
    // registered since then keeps its place.
    if (services::LumMainFrm() == this)
        services::SetLumMainFrm(nullptr);
}

// Runs the start-up steps in the order they depend on each other: the data module first, since
// later steps read its folders and configuration, then sound, pictures, menu and references, and
// the start frame last. Progress goes to iLabel, which may be null, and to OnStepCaption. onDone
// is called once, at the very end.
void TLumMainFrm::Setup(lumora::ui::TLabel* iLabel, lumora::ui::TNotifyEvent onDone)
{
    auto step = [this, iLabel](const char16_t* caption) {
        const QString text = QString::fromUtf16(caption);
        if (iLabel)
            iLabel->SetText(text);
        if (OnStepCaption)
            OnStepCaption(text);
        // Lets the new caption be painted before the next long step blocks the thread. Other
        // waiting events are delivered here too, so a handler can run while the form is half set
        // up; FormResize, for instance, has to cope with an FDictManager that is still null.
        QCoreApplication::processEvents();
    };
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        // Assigned before the call below, because the check of these tables is part of the data
        // module's own set-up.
        dm->CheckedTables = programTables();
        dm->Setup();
    }
    // A scene's "CheckOnline" asks the content server the host setting names, like every
    // other internet check of the program (the host is read by the set-up above).
    const services::TServerAddress server = services::InternetCheckAddress();
    lumora::scene::TDGObjDownloader::SetOnlineProbe(server.Host, server.Port);

    step(u"Loading sound manager . . .");
    // No sound device is no reason to stop: sounds then play on the silent sink.
    services::InitBassAudio(nullptr);
    FSoundStarted = true;

    step(u"Loading dictionary manager . . .");
    FHistory.clear();

    step(u"Loading resources . . .");
    LoadMainImages();
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        // Mixes Qt's global generator with the clock, so that the data module's random choices
        // differ from one start to the next.
        dm->Randomize(QRandomGenerator::global()->generate() ^ std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
        // The program-wide switch the settings frame shows and changes.
        services::AutoSpeakEnabled = services::ReadConfigInt(dm->ConfigFilename, QStringLiteral("AutoSpeak"), 0) != 0;
    }
    // -1 stands for no menu choice waiting; HideMenu acts only on values from 0 upwards.
    FToShowTaskID = -1;

    step(u"Creating menu . . .");
    BuildTaskMenu();

    step(u"Creating the default dictionary . . .");
    BeginUpdate();
    // Comes after the data module's set-up, whose Data folder and configuration file it passes on
    // to the dictionary manager and the panel. The panel stays invisible until it is filled.
    CreateReferences();
    EndUpdate();
    lumora::controls::InstallVirtualKeyboardHandler();
    lumora::controls::EnableVietKeys(false);
    // False means the panel is wanted. The ShowReferences(true) that CreateTaskFrame reaches
    // through CloseCurrentFrame therefore returns at once, and the FormResize call below does the
    // actual placing.
    FRefHiding = false;
    FSettings = nullptr;
    panRef->SetVisible(true);
    lumora::base::PopupManager().SetParent(scaleLayout);
    lbLoading->SetVisible(false);
    panCaption->SetOpacity(1);
    // The title keeps the mouse while pressed, so a swipe that leaves it still ends on it.
    lbTaskTitle->SetAutoCapture(true);
    // Set by hand because the start frame is built directly here, without TaskSelected and the
    // timer, and CreateTaskFrame leaves this field alone.
    FCurrentTaskID = services::kTaskStart;

    step(u"Loading startup . . .");
    CreateTaskFrame(services::kTaskStart);
    // Places the panel, the content area and the caption buttons now that all of them exist and
    // the panel is visible.
    FormResize();

    if (iLabel)
        iLabel->SetText(QStringLiteral("Loading . . ."));
    if (OnStepCaption)
        OnStepCaption(QStringLiteral("Loading . . ."));
    if (onDone)
        onDone(this);
}

void TLumMainFrm::LoadMainImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    BeginUpdate();
    // One opened pack serves all four loads and is released at the end of the method. The numbers
    // pick the picture for the title, the menu icons, the dictionary title and the icons of the
    // tables menu.
    const auto pack = dm->OpenResourceFile();
    dexCaption->DEXBitmap()->LoadFromResource(pack.get(), 1);
    dexToolIcons->DEXBitmap()->LoadFromResource(pack.get(), 2);
    dexDicTitle->DEXBitmap()->LoadFromResource(pack.get(), 3);
    dexTables->DEXBitmap()->LoadFromResource(pack.get(), 318);
    EndUpdate();
    // The product name stands in for a missing title picture only.
    for (auto [image, picture] : {std::pair{dexCaption, picCaption}, std::pair{dexDicTitle, picDicTitle}})
        if (!image->IsEmpty())
            for (lumora::ui::TControl* c : picture->Controls())
                c->SetVisible(false);
    panCaptionResize();
}

// The manager comes first because the panel and its views take a reference to it. Its callbacks
// are set next, then the panel is made and its factories are filled, and the default dictionary is
// opened last.
void TLumMainFrm::CreateReferences()
{
    FDictManager = std::make_unique<lumora::dictionaries::TDictManager>();
    services::TLMDataObj* dm = services::LMDataObj();
    // Downloaded packs are in the learner's Data folder, the packs built with the program in
    // the program data's own Data folder.
    const QString programData = lumora::os::programDataFolder();
    // With no data module, or one without a data alias, the learner's folder is passed as an empty
    // string and only the program's own folders are named.
    FDictManager->Open(programData, dm && dm->DataAlias ? dm->DataAlias->Folder() : QString(),
                       programData + QStringLiteral("/Data"));
    FDictManager->SetServerBaseUrl(services::ServerBaseURL());
    FDictManager->UseShellInternetCheck();
    FDictManager->OnMessage = [this](const QString& text) {
        if (FMessageBox)
            FMessageBox->ShowMessage(text);
    };
    // The loaded picture is owned by this handler and freed when it returns, so ShowIllustration
    // must take what it needs during the call and not keep the pointer.
    FDictManager->OnShowIllustration = [this](int picture, const QString& word, std::int64_t sound) {
        const std::unique_ptr<lumora::base::TDibObject> image = FDictManager->LoadDicPicture(picture);
        ShowIllustration(picture, image.get(), word, int(sound));
    };
    FReferences = new TLMReferenceFrm(this, *FDictManager, nullptr, dm ? dm->ConfigFilename : QString());
    FDictManager->OnShowSubDict = [this](lumora::dictionaries::TSubDictFrm& pop) { SubDictShow(pop); };
    FReferences->OnShowDict = [this](TObject*, bool forceShow) {
        // cmdShowRefClick is a toggle, so it may be called only when the panel is parked past the
        // right edge; with the panel in view it would slide it out. The opener's visibility tells
        // that the panel isn't docked.
        if (forceShow && cmdShowRef->Visible() && panRef->Position().x() >= layoutMain->Width())
            cmdShowRefClick(this);
    };
    // Has to come before CreateDefaultDict, since the default dictionary can be one of the views
    // that these factories make.
    plugReferenceViews();
    FReferences->SetParent(panRef);
    FReferences->SetAlign(lumora::ui::TAlignLayout::Client);
    FReferences->SetVisible(true);
    FReferences->CreateDefaultDict();
}

namespace {

// The English-English view answers the panel's look-ups through the interface the panel asks
// of its two dictionary views; it speaks with the dictionary manager's word sounds.
class TEEDicPage final : public lumora::dictionaries::TLMEEDicFrm, public lumora::dictionaries::TDictLookupView {
public:
    // The page opens both dictionaries through the manager and keeps a reference to it for
    // speaking, so the manager has to outlive the page. The main form's destructor keeps that
    // order.
    TEEDicPage(lumora::ui::TComponent* owner, lumora::dictionaries::TDictManager& manager, const QString& config)
        : TLMEEDicFrm(owner, manager.odfEEDic(), manager.odfEVDic(), config), m_manager(manager)
    {
    }
    bool LookUp(const QString& word, int id) override { return SearchEDic(word, id); }
    QString HeadWord() const override { return EWordDisplaying(); }
    void ShowWordNotFound(const QString& word) override { ShowNotFound(word); }
    void SpeakShownWord() override
    {
        // Only a position above zero is spoken; for an entry without one the call does nothing.
        if (SoundPos() > 0)
            m_manager.SpeakWord(SoundPos(), false, false);
    }

private:
    lumora::dictionaries::TDictManager& m_manager;
};

} // namespace

// The other views sit in libraries above the panel's, so they are plugged into the panel
// here. A text click on the English-English or Vietnamese-English entry, or a selection on
// a word-note page, opens the mini dictionary; Ctrl or a long press on a word-note page or
// on the Vietnamese-English entry speaks the word under the point; the hints speak their word's sound.
void TLumMainFrm::plugReferenceViews()
{
    namespace dict = lumora::dictionaries;
    using TFactory = TLMReferenceFrm::TViewFactory;
    // Copied into each page that speaks words at a point. A null document is ignored, so the pages
    // may pass on whatever view they have at the moment.
    const auto speakAt = [this](lumora::editor::TDocumentView* doc, QPointF point) {
        if (doc)
            FDictManager->ClickSpeakWord(*doc, point, true);
    };
    // Returns a factory, not a page: make runs only when that factory is called. Its result keeps
    // the concrete page type, so OnLookUp and OnSpeakAt can be set before the page is handed over
    // as a plain control.
    const auto notePage = [this, speakAt](auto make) -> TFactory {
        // The captures of make and speakAt are by value because notePage has long returned when
        // the factory runs. The folder is copied into the inner lambdas for the same reason.
        return [this, make, speakAt](TLMReferenceFrm& panel, lumora::ui::TControl* parent) -> lumora::ui::TControl* {
            auto* page = make(parent, panel.ConfigFile());
            page->OnLookUp = [this, page](const QString& word) { FDictManager->SubSearchEVDic(page, word); };
            page->OnSpeakAt = speakAt;
            return page;
        };
    };
    const QString folder = lumora::os::programDataFolder();
    FReferences->ViewFactory[dict::rkEEDic] = [this](TLMReferenceFrm& panel, lumora::ui::TControl* parent) {
        auto* page = new TEEDicPage(parent, *FDictManager, panel.ConfigFile());
        page->OnSubDictionary = [this, page](const QString& text) { FDictManager->SubSearchEVDic(page, text); };
        return static_cast<lumora::ui::TControl*>(page);
    };
    FReferences->ViewFactory[dict::rkVEDic] = [this, folder, speakAt](TLMReferenceFrm& panel, lumora::ui::TControl* parent) {
        auto* page = new dict::TLMVEDicFrm(parent, folder, panel.ConfigFile());
        page->OnSubDictionary = [this, page](const QString& text) { FDictManager->SubSearchEVDic(page, text); };
        page->OnSpeakAt = speakAt;
        return static_cast<lumora::ui::TControl*>(page);
    };
    FReferences->ViewFactory[dict::rkThesaurus] = notePage([folder](lumora::ui::TControl* parent, const QString& config) {
        return new dict::TLMThesaurusFrm(parent, folder, config);
    });
    FReferences->ViewFactory[dict::rkUsages] = notePage([folder](lumora::ui::TControl* parent, const QString& config) {
        return new dict::TLMUsageFrm(parent, folder, config);
    });
    FReferences->ViewFactory[dict::rkPrefixes] = notePage([folder](lumora::ui::TControl* parent, const QString& config) {
        return new dict::TLMPrefixFrm(parent, folder, config);
    });
    FReferences->ViewFactory[dict::rkSuffixes] = notePage([folder](lumora::ui::TControl* parent, const QString& config) {
        return new dict::TLMSuffixFrm(parent, folder, config);
    });
    // This page doesn't go through notePage: its constructor takes no configuration file, and it
    // reports a word's sound directly instead of a point in a document.
    FReferences->ViewFactory[dict::rkEveryday] = [this, folder](TLMReferenceFrm&, lumora::ui::TControl* parent) {
        auto* page = new dict::TLMEverydayFrm(parent, folder);
        page->OnSpeakWord = [this](std::int64_t sound) { FDictManager->SpeakWord(sound, false, false); };
        return static_cast<lumora::ui::TControl*>(page);
    };
}

// ---------------------------------------------------------------- task switching

services::TLMChildFrm* TLumMainFrm::defaultFrame(int id, int course)
{
    // The id arrives already reduced: CreateTaskFrame has turned the id of a listening course into
    // kTaskNoListening plus a course number, which only the listening branch reads. New frames are
    // owned by this form, and an id without a branch gives null.
    if (id == services::kTaskStart)
        return new TLMStartFrm(this);
    if (id == services::kTaskVocabulary)
        return new lumora::lessons::TLMVocabularyFrm(this);
    if (id == services::kTaskGrammar)
        return new lumora::lessons::TLMGrammarFrm(this);
    if (id == services::kTaskAdvancedConversations)
        return new lumora::lessons::TLMConversationFrm(this);
    if (id == services::kTaskBasicConversations)
        return new lumora::lessons::TLMSpeakingFrm(this);
    if (id == services::kTaskPronunciations)
        return new lumora::lessons::TLMPronunciationFrm(this);
    if (id == services::kTaskWriting)
        return new lumora::lessons::TLMWritingFrm(this);
    if (id == services::kTaskReading)
        return new lumora::lessons::TLMReadingFrm(this);
    if (id == services::kTaskExamDesign)
        return new lumora::lessons::TLMQADesignFrm(this);
    if (id == services::kTaskQALibrary)
        return new lumora::lessons::TLMQALibraryFrm(this);
    if (id == services::kTaskExamTest)
        return new lumora::lessons::TLMQATestFrm(this);
    if (id == services::kTaskCrossword)
        return new lumora::lessons::TLMCrosswordFrm(this);
    if (id == services::kTaskBeginnerGrammar)
        return new lumora::lessons::TLMABCGramFrm(this);
    if (id == services::kTaskNoListening) {
        // The listening module opens an installed course only (course i of the registry).
        const lumora::lessons::TLMListeningInfo* info = ListeningManager().GetListenings(course);
        // A course number that the registry doesn't know gives no frame, and CreateTaskFrame then
        // returns without a new child.
        if (!info)
            return nullptr;
        auto* frame = new lumora::lessons::TLMListeningFrm(this);
        // When the course folder can't be opened the frame is still shown, titled with the
        // course's name from the registry.
        if (!frame->SetPathname(info->lisFolder))
            frame->Title = info->lisName;
        return frame;
    }
    return nullptr;
}

// Decides whether a switch takes place at all. Choosing About or the current task, or a refusal by
// the current frame, ends it early; otherwise the old frame is closed at once and the new one is
// built on the next timer tick.
void TLumMainFrm::TaskSelected(int id)
{
    // The focus may be in a control of the frame that is about to be hidden and released, so it is
    // dropped before anything else.
    SetFocused(nullptr);
    if (id == services::kTaskAbout) {
        ShowAbout();
        return;
    }
    // Undoes the dimming to 0.2 that ChooseMenuItem applies. It stands before the early returns
    // because the content has to be readable again even when no switch follows.
    layoutContent->SetOpacity(1);
    // Choosing the task that is already open keeps its frame and the state in it. Enabling is
    // needed because ChooseMenuItem disabled the frame while the menu closed.
    if (id == FCurrentTaskID) {
        if (FChildWin)
            FChildWin->SetEnabled(true);
        return;
    }
    // The frame may refuse to go. Nothing has been changed at this point, so it simply gets its
    // input back and FCurrentTaskID still names it.
    if (FChildWin && !FChildWin->QueryClose()) {
        FChildWin->SetEnabled(true);
        return;
    }
    CloseCurrentFrame();
    // WaitingTimer reads this field when it fires, so a second selection made before the tick
    // replaces the first, and a single frame is built for the last one asked for.
    FCurrentTaskID = id;
    lbLoading->SetVisible(true);
    lbLoading->BringToFront();
    FWaiting->Tag = id;
    FWaiting->SetEnabled(true);
}

void TLumMainFrm::ViewTask(int id)
{
    // Has to come first: AddHistory records the task being left from FCurrentTaskID, which
    // TaskSelected overwrites.
    AddHistory();
    TaskSelected(id);
}

void TLumMainFrm::WaitingTimer(TObject*)
{
    // Stopped before the frame is built, so events handled during a slow construction can't bring
    // a second tick. picCaptionClick also reads the enabled state to see whether a switch is still
    // waiting.
    FWaiting->SetEnabled(false);
    CreateTaskFrame(FCurrentTaskID);
    lbLoading->SetVisible(false);
    // The first interval applies to the first switch alone; from here on the other one is used.
    FWaiting->SetInterval(kLaterSwitchInterval);
}

void TLumMainFrm::CreateTaskFrame(int id)
{
    int course = 0;
    // Ids from the base to the base plus 999 are listening courses: base + 3 becomes
    // kTaskNoListening with course 3. Only the local id changes. FCurrentTaskID keeps the full
    // one, so moving from one course to another still counts as a switch.
    if (id >= services::kTaskListeningBase && id <= services::kTaskListeningBase + 999) {
        course = id - services::kTaskListeningBase;
        id = services::kTaskNoListening;
    }
    // After TaskSelected the old frame is already closed and this finds little to do. It matters
    // for callers that come here directly, as Setup does.
    CloseCurrentFrame();
    services::TLMChildFrm* frame = nullptr;
    // The start frame is made once and shown again on each return. It has to be enabled because
    // ChooseMenuItem disabled it when it was left through the menu.
    if (id == services::kTaskStart && FStarter) {
        frame = FStarter;
        frame->SetEnabled(true);
    } else {
        frame = FrameFactory ? FrameFactory(id, course) : nullptr;
        // The cast gives null when a replaced factory returns some other type for the start task.
        // Such a frame is then treated like any module frame and released when it is closed.
        if (id == services::kTaskStart)
            FStarter = dynamic_cast<TLMStartFrm*>(frame);
    }
    if (!frame)
        return;
    // The counterpart of Reshow(false) in CloseCurrentFrame; it is called for a newly made start
    // frame as well as for a kept one.
    if (frame == FStarter && FStarter)
        FStarter->Reshow(true);
    frame->SetVisible(true);
    // ApplyOrientation reaches only the frame shown at the time of a change, so a new frame has to
    // be told the current orientation here.
    frame->SetOrientation(FOrientation);
    SetChildWin(frame);
    lbTaskTitle->SetText(frame->Title.toUpper());
    // Carries out a request that LoadGrammarUnit left behind because no grammar frame was there to
    // take it. Unit numbers start above zero, and 0 means that nothing is waiting.
    if (auto* grammar = dynamic_cast<lumora::lessons::TLMGrammarFrm*>(frame); grammar && FPendingGrammarUnit > 0)
        grammar->Course().LoadUnitNum(FPendingGrammarUnit, FPendingGrammarArticle, true);
    // Cleared after any frame has been built, so a request left over from a switch that went
    // elsewhere can't jump to a unit in a later grammar frame.
    FPendingGrammarUnit = 0;
}

void TLumMainFrm::SetChildWin(services::TLMChildFrm* frame)
{
    FChildWin = frame;
    if (frame) {
        frame->SetParent(layoutContent);
        frame->SetBounds(0, 0, layoutContent->Width(), layoutContent->Height());
        // A newly parented frame would lie over the loading text, which has to stay in front until
        // WaitingTimer hides it.
        lbLoading->BringToFront();
    }
}

// Leaves the content area without a visible frame. The start frame stays in FChildWin, only
// hidden, while any other frame is given up and FChildWin becomes null.
void TLumMainFrm::CloseCurrentFrame()
{
    if (FChildWin) {
        if (FChildWin == FStarter) {
            // The start frame is kept and only hidden; it stays referenced as the frame.
            FStarter->Reshow(false);
            FStarter->SetVisible(false);
        } else {
            // Hidden now, freed from the event loop: the frame may have asked for this
            // switch from one of its own handlers, which must not return into a freed frame.
            services::TLMChildFrm* old = FChildWin;
            // Cleared before the frame is hidden and before ShowReferences below may resize the
            // content area, whose handler would otherwise size a frame that is already on its way
            // out.
            FChildWin = nullptr;
            old->SetVisible(false);
            old->Release();
        }
    }
    // Takes back a ShowReferences(false) made while the old frame was up, so the next task starts
    // with the panel wanted again. It returns at once when the panel wasn't hidden.
    ShowReferences(true);
}

void TLumMainFrm::ApplyOrientation(services::TScreenOrientation value)
{
    // FormResize calls this on each pass, so the frame is told only about a real change.
    if (value == FOrientation)
        return;
    FOrientation = value;
    if (FChildWin)
        FChildWin->SetOrientation(value);
}

// Dims the caption texts to 0.3 while another program is in front, and passes the change on to the
// module frame so it can react as well.
void TLumMainFrm::ApplicationActiveChanged(bool active)
{
    FActive = active;
    lbTaskTitle->SetOpacity(active ? 1.0f : 0.3f);
    picCaption->SetOpacity(active ? 1.0f : 0.3f);
    if (FChildWin)
        FChildWin->ActiveChanged(active);
}

void TLumMainFrm::KillFocus()
{
    SetFocused(nullptr);
}

// ---------------------------------------------------------------- task menu and history

void TLumMainFrm::BuildTaskMenu()
{
    // Cleared first because ListeningsChanged builds the menu again. FMenu is copied row for row
    // into toolList below, headers included, so a row index in the list is also an index into
    // FMenu; the measuring and choosing code depends on that.
    FMenu.clear();
    // The last two values are the header and enabled flags. Entries are enabled and carry a task
    // id; headers have neither an icon nor a task and are disabled, so they can't be chosen.
    auto item = [this](const QString& caption, int icon, int data) { FMenu.push_back({caption, icon, data, false, true}); };
    auto header = [this](const char* caption) { FMenu.push_back({QString::fromLatin1(caption), 0, 0, true, false}); };
    item(QStringLiteral("~BStart~b"), 16, services::kTaskStart);
    header("~B GRAMMAR");
    item(QStringLiteral("For Beginners"), 1, services::kTaskBeginnerGrammar);
    item(QStringLiteral("For Advancers"), 2, services::kTaskGrammar);
    header("~B VOCABULARY");
    item(QStringLiteral("Vocabulary Study"), 3, services::kTaskVocabulary);
    header("~B LISTENING");
    const int courses = ListeningManager().GetCount();
    // A disabled note takes the place of the courses, so the LISTENING header doesn't stand over
    // nothing. It goes into FMenu directly because item makes enabled rows only.
    if (courses == 0)
        FMenu.push_back({QStringLiteral("(no Listenings installed)"), 4, services::kTaskNoListening, false, false});
    // The course number is added to the base id, and CreateTaskFrame takes it off again to find
    // the course.
    for (int i = 0; i < courses; ++i)
        item(ListeningManager().GetListeningNames(i), 5, services::kTaskListeningBase + i);
    header("~B SPEAKING");
    item(QStringLiteral("Pronunciations"), 6, services::kTaskPronunciations);
    item(QStringLiteral("Basic Conversations"), 7, services::kTaskBasicConversations);
    item(QStringLiteral("Advanced Conversations"), 8, services::kTaskAdvancedConversations);
    header("~B READING");
    item(QStringLiteral("Reading Books"), 9, services::kTaskReading);
    header("~B WRITING");
    item(QStringLiteral("Writing Assistant"), 10, services::kTaskWriting);
    header("~B TEST YOURSELF");
    item(QStringLiteral("Exam Test (Q&A)"), 11, services::kTaskExamTest);
    header("~B ENTERTAINMENT");
    item(QStringLiteral("Crossword Puzzle"), 12, services::kTaskCrossword);
    header("~B TOOLS & UTILITIES");
    item(QStringLiteral("Create Q&A Library"), 13, services::kTaskQALibrary);
    item(QStringLiteral("Design Q&A Exams"), 14, services::kTaskExamDesign);
    item(QStringLiteral("English Movies"), 17, services::kTaskMovies);

    toolList->MouseDownSelected = true;
    // Updates are held while the rows go in and are let through once at the end, instead of once
    // for each row.
    toolList->SetEnableUpdate(false);
    toolList->Clear();
    lumora::controls::TQRTListModel& model = toolList->Model();
    for (const TTaskMenuItem& entry : FMenu) {
        lumora::controls::TQRTListItem* p = toolList->AddItemData(entry.Caption, entry.Data);
        p->Number = entry.Icon;
        if (entry.Header) {
            // Headers have no icon, so they give up the 50 that the model's indent leaves beside
            // the entries. toolListMeasureItem reads the same indent to find the width left for
            // the text.
            p->Indent = 0;
            p->TextColor = model.NumberColor();
            p->Color = model.LineColor();
        } else if (!entry.Enabled) {
            // The listening placeholder reads as a note, in the headers' colour.
            p->TextColor = model.NumberColor();
        }
        p->Enabled = entry.Enabled;
    }
    toolList->SetEnableUpdate(true);
}

// Rounds the text height and gives rows with an icon at least 36. Text 18.6 high makes a row of 19
// for a header and 36 for an entry with an icon, while a wrapped caption of 40.4 gives 40 in both
// cases.
int TLumMainFrm::MeasureMenuItem(const TTaskMenuItem& item, float textHeight)
{
    const int h = int(std::lround(textHeight));
    return item.Icon > 0 ? std::max(h, 36) : h;
}

void TLumMainFrm::toolListMeasureItem(int index, lumora::controls::TQRTListItem& p, int& h)
{
    if (index < 0 || index >= int(FMenu.size()))
        return;
    const TTaskMenuItem& entry = FMenu[std::size_t(index)];
    // Items break their words over lines; headers stay on one.
    QRectF r(p.Indent, 0, toolList->Width() - p.Indent, 16);
    using namespace lumora::base;
    const TDibFontDrawTextOptions options = entry.Header ? TDibFontDrawTextOptions{dtoLeft, dtoCalculate}
                                                         : TDibFontDrawTextOptions{dtoLeft, dtoWordBreak, dtoCalculate};
    const float measured = toolList->Model().DibCanvas().DrawFormatText(r, p.Content, options);
    // Keeps the height of the text itself, which can be less than the row's: an entry with text 19
    // high sits in a row of 36.
    p.TextHeight = int(std::lround(measured));
    h = MeasureMenuItem(entry, measured);
}

void TLumMainFrm::toolListMouseClicked()
{
    // A click can leave no row selected, and the index is then -1, the value ShowMenu sets on
    // opening.
    const int index = toolList->ItemIndex();
    if (index >= 0)
        ChooseMenuItem(index);
}

// Also called by FormResize while the menu is open, to fit it to the new size. Each call clears
// the selection and any waiting choice, so the menu opens without a trace of the last one.
void TLumMainFrm::ShowMenu()
{
    FToShowTaskID = -1;
    toolList->SetItemIndex(-1);
    MultiView1->SetBounds(0, 0, layoutMain->Width(), layoutMain->Height());
    toolList->SetBounds(0, 0, kMenuWidth, layoutMain->Height());
    toolList->SetVisible(true);
    MultiView1->SetVisible(true);
    MultiView1->BringToFront();
}

bool TLumMainFrm::MenuShown() const
{
    return MultiView1->Visible();
}

void TLumMainFrm::HideMenu()
{
    // With the menu already closed there is nothing to carry out, so a repeated call can't start a
    // second switch.
    if (!MultiView1->Visible())
        return;
    MultiView1->SetVisible(false);
    toolList->SetVisible(false);
    // The menu's "hidden" notice: the choice made while it was open is carried out now.
    if (FToShowTaskID >= 0 && FToShowTaskID < int(FMenu.size())) {
        // The task id is copied and the choice cleared before the switch, so that nothing
        // TaskSelected sets off can run the same choice again. Row 2, for example, is "For
        // Beginners", after "Start" and the GRAMMAR header.
        const int data = FMenu[std::size_t(FToShowTaskID)].Data;
        FToShowTaskID = -1;
        TaskSelected(data);
    }
    FToShowTaskID = -1;
}

void TLumMainFrm::ChooseMenuItem(int index)
{
    // Clicks on headers and on the listening note are ignored, and the menu stays open.
    if (index < 0 || index >= int(FMenu.size()) || FMenu[std::size_t(index)].Header ||
        !FMenu[std::size_t(index)].Enabled)
        return;
    // About opens a box and doesn't replace the frame, so it is handled before the history is
    // written and the content is dimmed.
    if (FMenu[std::size_t(index)].Data == services::kTaskAbout) {
        HideMenu();
        ShowAbout();
        return;
    }
    // Set before HideMenu at the end, which reads it and calls TaskSelected once the menu is out
    // of sight.
    FToShowTaskID = index;
    AddHistory();
    // The dimmed and disabled frame shows that the choice was taken and accepts no input until
    // TaskSelected either replaces it or gives it back.
    layoutContent->SetOpacity(0.2f);
    if (FChildWin)
        FChildWin->SetEnabled(false);
    HideMenu();
}

// The start screen isn't recorded, so going back passes over it. From Start to Reading records
// nothing, then on to Writing records Reading, and one swipe from Writing leads back to Reading.
void TLumMainFrm::AddHistory()
{
    if (FCurrentTaskID != services::kTaskStart)
        FHistory.push_back(FCurrentTaskID);
}

void TLumMainFrm::titleMouseDown(float x, float y)
{
    // Moves and releases reach the shared recogniser only after a press on the title, so a pointer
    // merely passing over it can't begin or end a gesture.
    FTitlePressed = true;
    lumora::base::SharedGestureRecognizer().MouseDown(x, y);
}

void TLumMainFrm::titleMouseMove(float x, float y)
{
    if (FTitlePressed)
        lumora::base::SharedGestureRecognizer().MouseMove(x, y);
}

void TLumMainFrm::titleMouseUp(float x, float y)
{
    if (!FTitlePressed)
        return;
    FTitlePressed = false;
    auto& gesture = lumora::base::SharedGestureRecognizer();
    // The gesture is ended first because SwipedX and Distance are read for the finished movement.
    // A press at 300 released at 120 has a width of -180, which is a move to the left.
    gesture.MouseUp(x, y);
    // A fast right-to-left swipe goes back one task; going back records nothing. The
    // direction is read from the distance: a release in the same millisecond as the press
    // has no velocity to read it from.
    if (gesture.SwipedX() && gesture.Distance().width() < 0 && !FHistory.empty()) {
        // Taken off the history before the switch, and TaskSelected is called instead of ViewTask,
        // so the task being left isn't recorded and two swipes can't bounce between the same two
        // tasks.
        const int id = FHistory.back();
        FHistory.pop_back();
        TaskSelected(id);
    }
}

void TLumMainFrm::picCaptionClick(TObject*)
{
    // Clicking the product name leads to the start screen. It is ignored while a switch waits on
    // the timer, on the start screen itself, and while the menu is open, since the menu doesn't
    // cover the caption bar. The move isn't recorded in the history.
    if (!FWaiting->Enabled() && FCurrentTaskID != services::kTaskStart && !MenuShown())
        TaskSelected(services::kTaskStart);
}

void TLumMainFrm::ListeningsChanged()
{
    // The listening entries are read from the manager when the menu is built, so a changed set of
    // courses needs the whole list made again.
    BuildTaskMenu();
}

// ---------------------------------------------------------------- layout

void TLumMainFrm::Resize()
{
    TForm::Resize();
}

void TLumMainFrm::FormResize()
{
    // The handler that leads here is attached to layoutMain before panRef is made, so a call that
    // arrives in between has no panel to place.
    if (!layoutMain || !panRef)
        return;
    const float W = Width();
    const float H = Height();
    // Raises only the side that is too short and keeps the other. Nothing is laid out in this
    // pass, because the corrected size starts another one.
    if (W < kMinWidth || H < kMinHeight) {
        SetClientSize(std::max(W, kMinWidth), std::max(H, kMinHeight));
        return; // the new size comes back through this handler
    }
    // Portrait is possible only when the window fills the screen, and it is the screen's shape
    // that counts: a maximized window on a 1080 x 1920 screen is portrait, and an ordinary window
    // is landscape whatever its own shape.
    if (WindowState() == lumora::ui::TWindowState::Maximized || FullScreen()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const bool tall = screen && screen->size().height() > screen->size().width();
        ApplyOrientation(tall ? services::TScreenOrientation::Portrait : services::TScreenOrientation::Landscape);
    } else {
        ApplyOrientation(services::TScreenOrientation::Landscape);
    }
    BeginUpdate();
    // The panel is 258 wide up to a window width of 1500 and 300 from 1501 on. ShowReferences
    // repeats this rule, and the two have to agree or the panel would change width when it is
    // shown or hidden.
    const float R = W > 1500 ? 300 : 258;
    const float M = layoutMain->Height();
    const float mainWidth = layoutMain->Width();
    float x;
    bool showRef;
    if (W < kDockWidth) {
        // Too narrow to dock: the panel is parked just past the right edge, the content gets the
        // whole width and the opener button appears. The flag tells ShowReferences not to dock the
        // panel in such a window.
        FCanShowReference = false;
        x = W;
        showRef = true;
    } else {
        FCanShowReference = true;
        // A panel hidden through ShowReferences stays parked even when there is room. Otherwise it
        // is docked: at a width of 1600 it is 300 wide and starts at 1300, and the content ends
        // there.
        x = FRefHiding ? W : W - R;
        showRef = FRefHiding;
    }
    cmdShowRef->SetVisible(showRef);
    cmdFullscreen->SetVisible(!showRef);
    // The width has to be set before placeReferences runs, which derives the width of the caption
    // tab from it.
    panRef->SetBounds(x, 0, R, M);
    placeReferences(x);
    if (showRef || FRefHiding)
        layoutContent->SetBounds(0, 0, mainWidth, M);
    else
        layoutContent->SetBounds(0, 0, mainWidth - R, M);
    // The tab is shown with a docked panel only, and not while the settings lie over the
    // dictionaries, since its title and buttons belong to those.
    panReferences->SetVisible(!FRefHiding && x < mainWidth && !ltSettings->Visible());
    cmdFullscreen2->SetVisible(showRef);
    lumora::base::PopupManager().NotifyResize();
    // messageFrame sets the same bounds when a message is opened; here a message already on screen
    // is fitted to the new size.
    if (FMessageBox && FMessageBox->Visible())
        FMessageBox->SetBounds(1, 0, W, H);
    if (MultiView1->Visible())
        ShowMenu();
    // Placed for the old size, the pop-ups close rather than float in the wrong place.
    ltPopups->SetVisible(false);
    if (FDictManager && FDictManager->SubDict())
        FDictManager->SubDict()->SetVisible(false);
    panCaptionResize();
    EndUpdate();
}

// Gives the left end of the space the caption buttons occupy: two steps from the right with the
// second full-screen button showing, one step with a single button in the last slot, and the full
// width with none. It goes by visibility, so the buttons have to be switched before it is asked.
float TLumMainFrm::captionButtonsLeft() const
{
    const float W = panCaption->Width();
    if (cmdFullscreen2->Visible())
        return W - 2 * kCaptionButtonStep;
    if (cmdShowRef->Visible() || cmdFullscreen->Visible())
        return W - kCaptionButtonStep;
    return W;
}

void TLumMainFrm::placeReferences(float x)
{
    // Moves the panel and fits its caption tab to it. The resize code, ShowReferences and the
    // sliding animation all come through here, so the two stay together.
    panRef->SetPosition(x, 0);
    // The tab stops short of the buttons at the right end of the bar, which stay reachable
    // whether the panel is docked or slid in over the content.
    const float tabWidth = std::clamp(captionButtonsLeft() - 4 - (x + 1), 0.0f, float(panRef->Width()) + 2);
    // With the panel at 766 and 258 wide, and the buttons starting at 980, the tab could be 260
    // wide but gets 980 - 4 - 767 = 209. When the panel is parked past the edge the result would
    // be negative and is held at 0.
    panReferences->SetBounds(x + 1, 6, tabWidth, kCaptionHeight - 6);
    // The two buttons are placed from the tab's right end and the title takes what is left, up to
    // 120. For a tab of 209 the tables button is at 129, the settings button at 169, and the title
    // is 117 wide.
    cmdTables->SetBounds(tabWidth - 40 - 40, 0, 36, kCaptionHeight - 6);
    cmdSettings->SetBounds(tabWidth - 40, 0, 36, kCaptionHeight - 6);
    picDicTitle->SetBounds(8, 0, std::clamp(tabWidth - 80 - 12, 0.0f, 120.0f), kCaptionHeight - 6);
}

void TLumMainFrm::panCaptionResize()
{
    const float W = panCaption->Width();
    // The buttons on the right of the bar: full screen, and the references tab's opener.
    cmdFullscreen->SetBounds(W - kCaptionButtonStep, 0, 40, kCaptionHeight);
    cmdFullscreen2->SetBounds(W - 2 * kCaptionButtonStep, 0, 40, kCaptionHeight);
    cmdShowRef->SetBounds(W - kCaptionButtonStep, 0, 40, kCaptionHeight);
    // The product name is 330 wide, so it is shown in a bar wider than 165 + 200 = 365. Below that
    // it is hidden and the task title moves from 392 to 50, into the freed space.
    if (W > picCaption->Width() / 2 + 200) {
        picCaption->SetVisible(true);
        lbTaskTitle->SetPosition(392, 0);
    } else {
        picCaption->SetVisible(false);
        lbTaskTitle->SetPosition(50, 0);
    }
    const float right = std::min(float(panReferences->Position().x()), W - 96);
    // The title ends at the references tab or 96 before the bar's end, whichever comes first, and
    // is at least 100 wide. In a bar of 1024 with the tab at 767 it gets 767 - 392 = 375. Its
    // position has to be settled before this is worked out.
    lbTaskTitle->SetWidth(std::max(100.0f, right - float(lbTaskTitle->Position().x())));
}

void TLumMainFrm::ShowReferences(bool show)
{
    // Returns when the panel is already in the state asked for, or when Qt is taking the
    // application down and the controls are no longer worth placing.
    if (QCoreApplication::closingDown() || show == !FRefHiding)
        return;
    // Recorded before the test for room, so a panel asked for in a narrow window isn't forgotten:
    // FormResize docks it as soon as the window is wide enough.
    FRefHiding = !show;
    if (show && !FCanShowReference)
        return;
    const float W = Width();
    const float R = W > 1500 ? 300 : 258;
    const float M = layoutMain->Height();
    const float x = show ? W - R : W;
    // Switched before the content area is sized, which reads the opener's visibility to choose
    // between the whole width and the width beside the panel.
    cmdShowRef->SetVisible(!show);
    cmdFullscreen->SetVisible(show);
    panRef->SetBounds(x, 0, R, M);
    placeReferences(x);
    layoutContent->SetBounds(0, 0, cmdShowRef->Visible() ? layoutMain->Width() : layoutMain->Width() - R, M);
    panReferences->SetVisible(show && !ltSettings->Visible());
    cmdFullscreen2->SetVisible(!show);
}

// Slides the panel in when it is parked and out when it is in view. The content area keeps its
// size, so the panel lies over it and has to be brought to the front. With a main area of 800 and
// a panel of 258 it stops at 542.
void TLumMainFrm::cmdShowRefClick(TObject*)
{
    const float mainWidth = layoutMain->Width();
    if (panRef->Position().x() >= mainWidth) {
        aniRef->SetStopValue(mainWidth - panRef->Width());
        // The tab has to be visible before the slide begins. On the way out nothing is switched,
        // as placeReferences narrows the tab to nothing.
        panReferences->SetVisible(!ltSettings->Visible());
    } else {
        aniRef->SetStopValue(mainWidth);
    }
    panRef->BringToFront();
    aniRef->Start();
}

void TLumMainFrm::cmdFullscreenClick(TObject*)
{
    if (FullScreen()) {
        SetFullScreen(false);
        // Leaving full screen leads to a maximized window, whatever size it had before.
        SetWindowState(lumora::ui::TWindowState::Maximized);
    } else {
        SetFullScreen(true);
    }
}

// ---------------------------------------------------------------- shell routines

services::TLMMessageFrm* TLumMainFrm::messageFrame()
{
    // One frame, made on first use and kept, serves both messages and dialogs.
    if (!FMessageBox) {
        FMessageBox = new services::TLMMessageFrm(this);
        FMessageBox->SetParent(scaleLayout);
    }
    // Set at each use, because FormResize fits only a visible message frame and the window may
    // have changed while this one was hidden.
    FMessageBox->SetBounds(1, 0, Width(), Height());
    return FMessageBox;
}

void TLumMainFrm::MessageDialog(const QString& message, services::TMsgDlgType type, services::TMsgDlgButtons buttons)
{
    MessageDialog(message, type, buttons, {});
}

void TLumMainFrm::MessageDialog(const QString& message, services::TMsgDlgType type, services::TMsgDlgButtons buttons,
                                services::TInputCloseDialogProc closeProc)
{
    if (FShowPic)
        FShowPic->Hide();
    services::TLMMessageFrm* frame = messageFrame();
    // The frame is filled first and shown afterwards, so this method has no answer to return; the
    // caller's closeProc is the way the choice comes back.
    frame->MessageDialog(message, type, buttons, std::move(closeProc));
    frame->SetVisible(true);
    frame->BringToFront();
    frame->SetFocus();
}

void TLumMainFrm::ShowMessage(const QString& message)
{
    if (FShowPic)
        FShowPic->Hide();
    services::TLMMessageFrm* frame = messageFrame();
    frame->ShowMessage(message);
    frame->SetVisible(true);
    frame->BringToFront();
    frame->SetFocus();
}

void TLumMainFrm::showStandInMessage()
{
    MessageDialog(services::UnavailableModuleText(), services::TMsgDlgType::mtInformation, services::mbOK);
}

void TLumMainFrm::ShowAbout()
{
    // A handler set here replaces the built-in box entirely. Otherwise the box lives on the stack,
    // and ShowModal doesn't return until it is closed, so it is gone when this method ends.
    if (OnShowAbout) {
        OnShowAbout();
        return;
    }
    TLMAboutFrm about(this);
    about.ShowModal();
}

void TLumMainFrm::cmdSettingsClick(TObject*)
{
    // The settings frame and its packs are made on the first opening and kept. Without a data
    // module there is no Data folder to list, so a message is shown and FSettings stays null.
    if (!FSettings) {
        // The packs the settings list live in the Data folder of the data module.
        services::TLMDataObj* dm = services::LMDataObj();
        if (!dm) {
            showStandInMessage();
            return;
        }
        if (!FDictPacks) {
            FDictPacks = new services::TDictPacks(dm->DataAlias, this);
            // A pack downloaded or deleted on the settings screen is heard at once.
            FDictPacks->OnChecked = [this] {
                if (FDictManager)
                    FDictManager->CheckDataAvailable();
            };
        }
        FSettings = new TSettingsFrm(this, FDictPacks);
        FSettings->SetParent(ltSettings);
        FSettings->SetAlign(lumora::ui::TAlignLayout::Client);
        FSettings->OnGoBack = [this](TObject* s) { SettingsGoBack(s); };
    }
    // Run at each opening, not only at the first, since the packs on disk may have changed in the
    // meantime.
    FSettings->CheckData();
    // The settings share panRef with the dictionaries and are laid over them. The references panel
    // stays as it was underneath, and SettingsGoBack only has to uncover it.
    ltSettings->SetVisible(true);
    ltSettings->BringToFront();
    panReferences->SetVisible(false);
}

void TLumMainFrm::ShowSettings(int part)
{
    // The settings appear inside the references panel, so a parked panel is slid in first. The
    // order matters for the tab as well: the slide shows it and cmdSettingsClick hides it again.
    if (panRef->Position().x() >= layoutMain->Width())
        cmdShowRefClick(this);
    cmdSettingsClick(this);
    // Still null when cmdSettingsClick found no data module. The part is the number of a settings
    // page.
    if (FSettings)
        FSettings->ShowPart(part);
}

void TLumMainFrm::SettingsGoBack(TObject*)
{
    ltSettings->SetVisible(false);
    panReferences->SetVisible(true);
}

void TLumMainFrm::FormVirtualKeyboardShown(TObject*, bool, const QRect& bounds)
{
    if (FChildWin) {
        float needScrollHeight = 0;
        FChildWin->KeyboardShown(QRectF(bounds), needScrollHeight);
    }
    // The module frame is told directly first; the message then reaches subscribers outside it.
    lumora::ui::TMessageManager::DefaultManager().SendMessage(this, lumora::base::TQRTKeyboardMessage(true, bounds));
}

void TLumMainFrm::FormVirtualKeyboardHidden(TObject*, bool, const QRect& bounds)
{
    // The keyboard can go away because the frame that used it is closing, so a frame already being
    // destroyed isn't called.
    if (FChildWin && !FChildWin->IsDestroying())
        FChildWin->KeyboardHidden();
    lumora::ui::TMessageManager::DefaultManager().SendMessage(this, lumora::base::TQRTKeyboardMessage(false, bounds));
}

// Hands the look-up to the references panel, which does the search, the speaking and the showing.
// Without a panel the request is dropped.
void TLumMainFrm::SearchEDic(const QString& word, int id, bool inform, bool autoSpeak, bool forceShow)
{
    if (FReferences)
        FReferences->SearchEDic(word, id, inform, autoSpeak, forceShow);
}

void TLumMainFrm::ShowIllustration(int, const lumora::base::TDibObject* obj, const QString& word, int sound)
{
    // The picture window is made on first use and kept for later words. Its speaker button goes
    // through the dictionary manager, like the other word sounds.
    if (!FShowPic) {
        FShowPic = new lumora::dictionaries::TShowPicFrm(this);
        FShowPic->OnSpeak = [this](std::int64_t n) {
            if (FDictManager)
                FDictManager->SpeakWord(n, false, false);
        };
    }
    FShowPic->Show();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The available size leaves out docks and task bars. Without a primary screen the main form's
    // own size limits the picture.
    const QSizeF screenSize = screen ? QSizeF(screen->availableSize()) : QSizeF(Width(), Height());
    // A picture that couldn't be loaded arrives as null and is passed on as an empty image; the
    // word is still set below.
    FShowPic->SetPicture(obj ? obj->Image() : QImage(), float(lumora::os::screenScale()), screenSize);
    FShowPic->SetWord(word, sound);
}

// ---------------------------------------------------------------- tables and pop-ups

void TLumMainFrm::cmdTablesClick(TObject*)
{
    // The entries are added on the first click only; later clicks find them and go straight to the
    // placing.
    if (menuTables->Count() == 0) {
        lumora::controls::TQRTListModel& model = menuTables->Model();
        model.SetEnableUpdate(false);
        menuTables->AddItemData(QStringLiteral("Irregular Verbs"), 1);
        menuTables->AddItemData(QStringLiteral("Measurements"), 2);
        menuTables->AddItemData(QStringLiteral("Chemical Elements"), 3);
        model.SetEnableUpdate(true);
    }
    // Null keeps none, so a table left open before isn't shown behind the menu when the shared
    // cover appears.
    hideTablesBut(nullptr);
    const QPointF p = cmdTables->LocalToAbsolute(QPointF(0, cmdTables->Height()));
    ltPopups->SetBounds(0, 0, scaleLayout->Width(), scaleLayout->Height());
    const float width = kTablesMenuWidth;
    // The menu's right edge is lined up with the button's. With the button at 700 and 36 wide, a
    // menu 200 wide would start at 700 - 200 + 36 = 536. The left edge is held at 0 or more. The
    // height is counted for three rows and has to follow their number.
    menuTables->SetBounds(std::max(0.0, p.x() - width + cmdTables->Width()), p.y(), width,
                          3 * kTablesMenuItemHeight + 4);
    menuTables->SetItemIndex(-1);
    menuTables->SetVisible(true);
    ltPopups->SetVisible(true);
    ltPopups->BringToFront();
}

// The tables stay allocated and are only hidden, so each opens again as it was left. A table that
// hasn't been opened yet is null and skipped.
void TLumMainFrm::hideTablesBut(lumora::ui::TControl* keep)
{
    for (lumora::ui::TControl* table : {static_cast<lumora::ui::TControl*>(FIrrVerbs),
                                        static_cast<lumora::ui::TControl*>(FMeasures),
                                        static_cast<lumora::ui::TControl*>(FChemicals)})
        if (table && table != keep)
            table->SetVisible(false);
}

void TLumMainFrm::ShowTable(int index)
{
    // Covers the -1 of a click that selected no row, and lets the default case below stand for
    // index 2.
    if (index < 0 || index > 2)
        return;
    menuTables->SetVisible(false);
    lumora::ui::TControl* frame = nullptr;
    switch (index) {
    case 0:
        if (!FIrrVerbs)
            FIrrVerbs = new lumora::dictionaries::TIrrVerbsFrm(this);
        frame = FIrrVerbs;
        break;
    case 1:
        if (!FMeasures)
            FMeasures = new lumora::dictionaries::TLMMeasuresFrm(this);
        frame = FMeasures;
        break;
    default:
        if (!FChemicals)
            FChemicals = new lumora::dictionaries::TLMChemicalFrm(this);
        frame = FChemicals;
        break;
    }
    // The tables share one cover, so the others are hidden before this one is shown.
    hideTablesBut(frame);
    frame->SetParent(ltPopups);
    ltPopups->SetBounds(0, 0, scaleLayout->Width(), scaleLayout->Height());
    // A table taller than the space under the caption bar is cut to that space, so its lower end
    // stays inside the window.
    const float h = std::min(float(frame->Height()), float(scaleLayout->Height()) - kCaptionHeight);
    if (index == 0) {
        // Under the tables button, against the right edge of the window.
        const QPointF below = cmdTables->LocalToAbsolute(QPointF(0, cmdTables->Height()));
        frame->SetBounds(scaleLayout->Width() - frame->Width(), below.y(), frame->Width(), h);
    } else {
        // Beside the references panel, level with its top.
        const QPointF panel = panRef->LocalToAbsolute(QPointF(0, 0));
        // With the panel at 766 a table 500 wide starts at 266. One wider than the space to the
        // left starts at 0 and reaches over the panel.
        frame->SetBounds(std::max(0.0, panel.x() - frame->Width()), panel.y(), frame->Width(), h);
    }
    frame->SetVisible(true);
    ltPopups->SetVisible(true);
    ltPopups->BringToFront();
}

void TLumMainFrm::ltPopupsClick(TObject*)
{
    // Hiding the cover takes the menu and the open table out of sight with it, while their own
    // visible flags stay set. That is why the menu and the tables are switched one by one before
    // the cover is shown again.
    ltPopups->SetVisible(false);
}

void TLumMainFrm::SubDictShow(lumora::dictionaries::TSubDictFrm& pop)
{
    if (pop.Parent() != layoutMain)
        pop.SetParent(layoutMain);
    // The window is placed only when it comes up. Another look-up while it is open leaves it where
    // it is, so it doesn't jump under the pointer.
    if (!pop.Visible()) {
        // Left of the references panel, its right edge on the panel's edge, centred on its height.
        const float x = std::max(0.0f, float(panRef->Position().x()) - float(pop.Width()));
        // With the panel 700 high and the window 400 high the offset is 150; a window taller than
        // the panel starts level with its top.
        const float y = std::max(0.0f, (float(panRef->Height()) - float(pop.Height())) / 2);
        pop.SetPosition(x, float(panRef->Position().y()) + y);
    }
    pop.SetVisible(true);
    pop.BringToFront();
}

// The letter becomes a number counted from 0, in either case: "A" gives 0, "b" gives 1 and "C"
// gives 67 - 65 = 2. An empty part means the first article.
void TLumMainFrm::LoadGrammarUnit(int unitNum, const QString& part)
{
    // The part's letter names the unit's article: "A" the first.
    const int article = part.isEmpty() ? 0 : int(part.at(0).toUpper().unicode()) - 65;
    // The unit can be loaded at once only if the grammar frame is already up and is still the
    // current task. With no frame at all the cast gives null and the request is left waiting.
    if (auto* grammar = dynamic_cast<lumora::lessons::TLMGrammarFrm*>(FChildWin);
        grammar && FCurrentTaskID == services::kTaskGrammar) {
        grammar->Course().LoadUnitNum(unitNum, article, true);
        return;
    }
    // The frame is made after the switch: the unit waits for it.
    FPendingGrammarUnit = unitNum;
    FPendingGrammarArticle = article;
    // The task being left goes into the history, so a back swipe returns to it. If a switch to
    // grammar is already waiting on the timer, TaskSelected returns early, and the coming tick
    // still finds the unit stored above.
    ViewTask(services::kTaskGrammar);
}

} // namespace lumora::shell
