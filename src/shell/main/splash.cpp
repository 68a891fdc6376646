/*
 * Carries the program from the first timer tick to a shown main window, with control passing along
 * one chain: StartupTimerTimer, StartDataModule, StartMainForm, then the main form's Setup, which
 * calls back into MainFormReady. The objects made on the way are held in file-level pointers
 * rather than in the splash, because the splash releases itself at the end of the chain while they
 * go on living until FreeStartedForms. The default font is installed before the main form is
 * constructed, and its coverage of the program's letters is tested only after that form is shown.
 */
#include "shell/main/splash.h"

#include "shell/main/main_form.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "base/imagelist/controls/dex_picture.h"
#include "platform/os/os.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/core/timer.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <memory>

namespace lumora::shell {

using lumora::ui::TLabel;
using lumora::ui::TLayout;
using lumora::ui::TObject;

namespace {

// A function-local static is built on first call, so the slot is ready however early another
// translation unit asks for it.
std::unique_ptr<ISystemFontService>& fontService()
{
    static std::unique_ptr<ISystemFontService> service;
    return service;
}

TFontCoverageProbe& fontCoverageProbe()
{
    static TFontCoverageProbe probe;
    return probe;
}

// What the splash made; they outlive it and are freed by the program main.
services::TLMDataObj* g_dataModule = nullptr;
TLumMainFrm* g_mainForm = nullptr;

// Sets only the size in the font spec; the family stays at the TFontSpec default.
TLabel* makeLabel(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, const QString& text, float size,
                  const QColor& color)
{
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    lumora::ui::TFontSpec font;
    font.Size = size;
    label->SetFont(font);
    label->SetFontColor(color);
    label->SetText(text);
    label->SetTextAlign(lumora::ui::TTextAlign::Center);
    return label;
}

} // namespace

int CountRunningInstances(const QString&)
{
    return 1;
}

// The pointer is borrowed: the next InstallSystemFontService destroys the object behind it, so
// callers should not keep it.
const ISystemFontService* SystemFontService()
{
    return fontService().get();
}

void InstallSystemFontService()
{
    fontService() = std::make_unique<TMySystemFontService>();
    // With no application object, or only a QCoreApplication, the cast gives null: the service is
    // still registered, but no font is set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(lumora::os::mapFontFamily(fontService()->GetDefaultFontFamilyName()));
        font.setPixelSize(int(std::lround(fontService()->GetDefaultFontSize())));
        QGuiApplication::setFont(font);
    }
}

void SetFontCoverageProbe(TFontCoverageProbe probe)
{
    fontCoverageProbe() = std::move(probe);
}

QString DefaultFontProblem()
{
    // English letters and the Vietnamese ones the screens are written in.
    const QString sample = QStringLiteral("AaBbYyZz09ĂăÂâĐđÊêÔôƠơƯưÀàẢảÃãÁáẠạẾếỘộỮữ");
    // Before InstallSystemFontService has run, the check falls back to the same family name the
    // service would return.
    const QString family = fontService() ? fontService()->GetDefaultFontFamilyName() : QStringLiteral("Segoe UI");
    const lumora::os::TFontCoverage found =
        fontCoverageProbe() ? fontCoverageProbe()(family, sample) : lumora::os::fontCoverage(family, sample);
    if (found.missing.isEmpty())
        return {};
    // Names the substitute only if the system resolved the family to a different one; otherwise
    // this stays empty and %2 vanishes from the sentence.
    const QString used = found.resolvedFamily.isEmpty() || found.resolvedFamily == found.family
                             ? QString()
                             : QStringLiteral(" (máy đang dùng \"%1\" thay thế)").arg(found.resolvedFamily);
    // The three-argument arg() fills all places in one pass, so a percent sign among the missing
    // letters is not taken for another placeholder.
    return QStringLiteral("Máy chưa có phông chữ hiển thị được tiếng Việt: phông \"%1\"%2 không có các chữ \"%3\", "
                          "nên chữ trên màn hình sẽ thành ô vuông. Hãy cài gói phông chữ fonts-dejavu-core "
                          "(sudo apt-get install fonts-dejavu-core) rồi mở lại chương trình.\n"
                          "May chua co phong chu hien thi duoc tieng Viet. Hay cai goi fonts-dejavu-core "
                          "(sudo apt-get install fonts-dejavu-core) roi mo lai chuong trinh.")
        .arg(found.family, used, found.missing);
}

// Stays null when a data module already existed before the splash ran, since that one was not made
// here.
services::TLMDataObj* SplashDataModule()
{
    return g_dataModule;
}

TLumMainFrm* SplashMainForm()
{
    return g_mainForm;
}

// The main form goes first, so the data module is still there while the form is being destroyed.
// Both pointers are then cleared, which makes a second call do nothing.
void FreeStartedForms()
{
    delete g_mainForm;
    g_mainForm = nullptr;
    delete g_dataModule;
    g_dataModule = nullptr;
}

TLMSplashFrm::TLMSplashFrm(lumora::ui::TComponent* owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Lumora XT"));
    SetClientSize(kWidth, kHeight);
    SetFill(QColor::fromRgba(0xFF061B2A));
    Host()->setWindowFlag(Qt::FramelessWindowHint, true);

    scaleLayout = new TLayout(this);
    scaleLayout->SetParent(this);
    scaleLayout->SetAlign(lumora::ui::TAlignLayout::Client);
    dexTitle = new lumora::base::TDEXImage(this);
    dexTitle->SetScale(2);
    Image1 = new lumora::base::TDexPicture(this);
    Image1->SetParent(scaleLayout);
    Image1->SetAlign(lumora::ui::TAlignLayout::Left);
    Image1->SetWidth(336);
    Image1->SetCenter(true);
    Image1->SetPicture(dexTitle);
    // The title picture: the about box's, which the interface pack ships.
    {
        lumora::base::TQRTResourceFile pack(lumora::os::programDataFolder() + QStringLiteral("/LMGUI.rsf"));
        dexTitle->DEXBitmap()->LoadFromResource(&pack, 339);
    }

    ltDataFiles = new TLayout(this);
    ltDataFiles->SetParent(scaleLayout);
    ltDataFiles->SetAlign(lumora::ui::TAlignLayout::Client);
    Label2 = makeLabel(this, ltDataFiles, QStringLiteral("Checking data"), 18, QColor(0x87, 0xCE, 0xEB));
    Label2->SetBounds(0, 150, 356, 30);
    Label3 = makeLabel(this, ltDataFiles, QStringLiteral("Please wait some minutes to check necessary data."), 16,
                       Qt::white);
    Label3->SetWordWrap(true);
    Label3->SetBounds(16, 190, 324, 60);

    ltLoading = new TLayout(this);
    ltLoading->SetParent(scaleLayout);
    // Centres the 313 x 97 panel in the 356 wide strip right of the picture: left is 336 + 21.5 =
    // 357.5, top is (400 - 97) / 2 = 151.5.
    ltLoading->SetBounds(336 + (356 - 313) / 2.0f, (kHeight - 97) / 2, 313, 97);
    ltLoading->SetVisible(false);
    lbLoading = makeLabel(this, ltLoading, QStringLiteral("Loading..."), 16, Qt::white);
    lbLoading->SetBounds(0, 0, 313, 97);
    lbLoading->SetWordWrap(false);

    // Centred in the screen's work area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available geometry leaves out task bars and may not start at 0, hence the added left
        // and top. For an area 1920 wide starting at 0, x is (1920 - 692) / 2 = 614.
        const QRect area = screen->availableGeometry();
        Host()->move(int(std::lround(area.left() + (area.width() - kWidth) / 2)),
                     int(std::lround(area.top() + (area.height() - kHeight) / 2)));
    }

    StartupTimer = new lumora::ui::TTimer(this);
    StartupTimer->OnTimer = [this](TObject* sender) { StartupTimerTimer(sender); };
    StartupTimer->SetEnabled(true);
    StartupTimer->SetInterval(kStartupInterval);
    OnClose = [](TObject*, lumora::ui::TCloseAction& action) { action = lumora::ui::TCloseAction::Free; };
}

TLMSplashFrm::~TLMSplashFrm() = default;

void TLMSplashFrm::StartupTimerTimer(TObject*)
{
    StartupTimer->SetEnabled(false);
    if (FInitialized)
        return;
    // Set before the work starts, because Setup lets pending events run and a call arriving then
    // must find the flag and return.
    FInitialized = true;
    StartDataModule();
}

void TLMSplashFrm::StartDataModule()
{
    if (!services::LMDataObj())
        g_dataModule = new services::TLMDataObj();
    ltDataFiles->SetVisible(true);
    ltLoading->SetVisible(false);
    StartMainForm();
}

void TLMSplashFrm::StartMainForm()
{
    ltDataFiles->SetVisible(false);
    ltLoading->SetVisible(true);
    InstallSystemFontService();
    g_mainForm = new TLumMainFrm();
    auto* form = g_mainForm;
    // The hook is copied here, ahead of Setup, so OnCaption has to be assigned before the timer
    // fires; a later assignment does not reach the main form.
    form->OnStepCaption = OnCaption;
    // The callback holds this, so the splash must stay alive until Setup has reported back.
    form->Setup(lbLoading, [this](TObject* sender) { MainFormReady(sender); });
}

void TLMSplashFrm::MainFormReady(TObject* sender)
{
    // Setup passes the form as sender; anything else ends the sequence here, with the splash still
    // open.
    auto* form = dynamic_cast<TLumMainFrm*>(sender);
    if (!form)
        return;
    TForm::SetMainForm(form);
    form->SetWindowState(lumora::ui::TWindowState::Maximized);
    form->Show();
    // Said once the window stands, in its message frame, and on the terminal, which shows
    // it even when no font on the screen can.
    if (const QString problem = DefaultFontProblem(); !problem.isEmpty()) {
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        qWarning("%s", qPrintable(problem));
        services::AppMessageDialog(problem, services::TMsgDlgType::mtWarning, services::mbOK);
    }
    if (OnMainFormShown)
        OnMainFormShown(form);
    // Comes last, since the steps above still use members of the splash, such as OnMainFormShown.
    Release();
}

} // namespace lumora::shell
