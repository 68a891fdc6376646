#pragma once
// TLMAboutFrm: the about box. It shows the title picture (interface pack entry 339), the
// version of the installed program, and the publisher's contacts: a web-site line that opens
// the site in the default browser, and a telephone line. The main form makes it, shows it
// modally (ShowModal) and frees it; OK ends the modal showing.
//
// Layout (units of the control tree): client 466 x 481 on 0xFF061B2A; the picture 467 x 214
// at the top; below it the version line (14, 0x7BF7FF as TColor), two framing lines
// (0xFF338AB7) around "~BContacts" (14), the web-site and telephone lines (13), all centred;
// OK (97 x 36) at the bottom.
//
// Main thread only. Nothing throws: a missing interface pack leaves the picture empty.

#include "platform/ui/form.h"

#include <QString>

#include <functional>

namespace lumora::base {
class TDEXImage;
class TDexButton;
class TDexPicture;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::ui {
class TRectangle;
}

namespace lumora::shell {

inline constexpr int kEntryAboutTitle = 339;

// The publisher's site is a setting (configuration "PublisherSite"). The shipped default lies
// in the reserved ".invalid" domain, like the content server's, until the publisher names one.
inline constexpr const char* kPublisherSiteKey = "PublisherSite";
inline constexpr const char* kDefaultPublisherSite = "https://lumora.invalid/";

// The version of the installed program: the application's version when the program set one,
// else the version it was built as.
QString GetAppVersion();

// Opens an http or https address with the default application; other addresses are refused
// (false), so content cannot start a program through it.
bool OpenURL(const QString& url);

class TLMAboutFrm : public lumora::ui::TForm {
public:
    explicit TLMAboutFrm(lumora::ui::TComponent* owner = nullptr);

    lumora::base::TDexPicture* picAbout;
    lumora::controls::TFxLabel* lbVersion;
    lumora::controls::TFxLabel* Label1;
    lumora::controls::TFxLabel* lbWebsite;
    lumora::controls::TFxLabel* lbTel;
    lumora::base::TDexButton* cmdOK;
    lumora::ui::TRectangle* Line1;
    lumora::ui::TRectangle* Line2;
    lumora::base::TDEXImage* dexTitle;

    // The address the web-site line opens.
    QString WebsiteURL() const { return FWebsite; }

    // Called when OK is clicked, before the box closes.
    lumora::ui::TNotifyEvent FOnClosed;
    // Opens an address (OpenURL unless replaced).
    std::function<bool(const QString& url)> OnOpenURL;

    // Places the window centred over the owner's window when it has a shown one, else in the
    // middle of the screen (the constructor does it; a host moved since may call it again).
    void CentreOnOwner();

    void cmdOKClick(lumora::ui::TObject* sender);
    void lbWebsiteClick(lumora::ui::TObject* sender);

private:
    QString FWebsite;
};

} // namespace lumora::shell
