#pragma once
// The program's start in three stages. The program main prepares the platform and creates
// only the splash (TLMSplashFrm), then runs the event loop. On the first tick of its 500 ms
// start-up timer the splash creates the data module, installs the system's own font
// service, creates the main form and runs the main form's set-up, whose step captions it
// shows; when the set-up is done the main form is made the application's main form,
// maximised and shown, and the splash releases itself.
//
// A step that fails does not leave the splash waiting: the data module and the main form
// report missing or damaged program data in the window's message frame and go on. When no
// installed font draws the program's letters in the default family (the screens would show
// boxes), the shown main form says so and names the package that brings the fonts.
//
// Main thread only.

#include "platform/os/os.h"
#include "platform/ui/form.h"

#include <QString>

#include <functional>

namespace lumora::ui {
class TLabel;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TDexPicture;
class TDEXImage;
}
namespace lumora::services {
class TLMDataObj;
}

namespace lumora::shell {

class TLumMainFrm;

// The running instances of the program; always 1 here (a second start proceeds).
int CountRunningInstances(const QString& exeName);

// The default font every control created afterwards is given: "Segoe UI" at 12 (mapped to
// the shipped family where the content names it).
class ISystemFontService {
public:
    virtual ~ISystemFontService() = default;
    virtual QString GetDefaultFontFamilyName() const = 0;
    virtual float GetDefaultFontSize() const = 0;
};

class TMySystemFontService final : public ISystemFontService {
public:
    QString GetDefaultFontFamilyName() const override { return QStringLiteral("Segoe UI"); }
    float GetDefaultFontSize() const override { return 12.0f; }
};

// The registered font service; null until InstallSystemFontService ran.
const ISystemFontService* SystemFontService();
// Replaces a registered service with a TMySystemFontService and makes its family and size
// the application's default font.
void InstallSystemFontService();

// The start's font check: how the installed fonts serve a family for a sample of letters.
// Tests replace it; an empty function restores lumora::os::fontCoverage.
using TFontCoverageProbe = std::function<lumora::os::TFontCoverage(const QString& family, const QString& sample)>;
void SetFontCoverageProbe(TFontCoverageProbe probe);
// The warning for a default family that cannot draw the program's letters (English and
// Vietnamese ones), in Vietnamese with an unaccented copy that any font shows, and the
// package to install; empty when every letter can be drawn.
QString DefaultFontProblem();

class TLMSplashFrm : public lumora::ui::TForm {
public:
    static constexpr float kWidth = 692;
    static constexpr float kHeight = 400;
    static constexpr int kStartupInterval = 500;

    explicit TLMSplashFrm(lumora::ui::TComponent* owner = nullptr);
    ~TLMSplashFrm() override;

    // The start-up timer's tick; runs the sequence once, however often it is called.
    void StartupTimerTimer(lumora::ui::TObject* sender);
    bool Initialized() const { return FInitialized; }

    // Every caption lbLoading shows, in order (the tests read it).
    std::function<void(const QString&)> OnCaption;
    // Runs once the main form is shown (before the splash is released).
    std::function<void(TLumMainFrm*)> OnMainFormShown;

    lumora::ui::TTimer* StartupTimer = nullptr;
    lumora::ui::TLayout* scaleLayout = nullptr;
    lumora::base::TDEXImage* dexTitle = nullptr;
    lumora::base::TDexPicture* Image1 = nullptr;
    lumora::ui::TLayout* ltDataFiles = nullptr;
    lumora::ui::TLabel* Label2 = nullptr;
    lumora::ui::TLabel* Label3 = nullptr;
    lumora::ui::TLayout* ltLoading = nullptr;
    lumora::ui::TLabel* lbLoading = nullptr;

private:
    void StartDataModule();
    void StartMainForm();
    void MainFormReady(lumora::ui::TObject* sender);

    bool FInitialized = false;
};

// The data module and the main form the splash made; null before.
services::TLMDataObj* SplashDataModule();
TLumMainFrm* SplashMainForm();
// Frees the main form and the data module the splash made (the program main, after the
// event loop ended).
void FreeStartedForms();

} // namespace lumora::shell
