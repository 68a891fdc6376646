/*
 * Shows the program's version and its publisher's contacts in a small box whose controls are all
 * made in the constructor. The constructor sizes and centres the window first, then makes the
 * controls, and fills in the picture, version and web site last, since these come from the data
 * module and the configuration. A click on the site line goes through the replaceable OnOpenURL
 * hook, which by default ends in OpenURL and its scheme test. OK runs FOnClosed and then sets the
 * modal result.
 */
#include "shell/forms/about_box.h"

#include "services/configuration.h"
#include "services/data_module.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "base/imagelist/controls/dex_picture.h"
#include "controls/fx_label.h"
#include "platform/os/os.h"
#include "platform/ui/rectangle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace lumora::shell {

using lumora::controls::TFxLabel;
using lumora::controls::TTextAlign;

namespace {

constexpr float kWidth = 466;
constexpr float kHeight = 481;
constexpr lumora::base::TColor kVersionColor = 0x7BF7FF;
constexpr lumora::base::TColor kTextColor = 0xF0F0F0;
constexpr lumora::base::TColor kLinkColor = 0xFFC88A;

// A margin of 16 on each side leaves 466 - 32 = 434 units for the text, and since the span is
// symmetric, centred text sits in the middle of the window.
TFxLabel* makeLine(TLMAboutFrm* form, float top, float height, float size, lumora::base::TColor color,
                   const QString& text)
{
    auto* label = new TFxLabel(form);
    label->SetParent(form);
    label->SetBounds(16, top, kWidth - 32, height);
    lumora::base::TCanvasFont font;
    font.Size = size;
    label->SetFont(font);
    label->SetFontColor(color);
    label->SetTextAlign(TTextAlign::Center);
    label->SetVertTextAlign(TTextAlign::Center);
    label->SetText(text);
    return label;
}

// One unit high and 40 in from each side, so 466 - 80 = 386 wide. The stroke is transparent so
// that only the fill shows; an outline would thicken so thin a shape.
lumora::ui::TRectangle* makeRule(TLMAboutFrm* form, float top)
{
    auto* line = new lumora::ui::TRectangle(form);
    line->SetParent(form);
    line->SetBounds(40, top, kWidth - 80, 1);
    line->SetFill(QColor::fromRgba(0xFF338AB7));
    line->SetStroke(Qt::transparent);
    return line;
}

} // namespace

QString GetAppVersion()
{
    // LUMORA_VERSION has to expand to a string literal, because QStringLiteral takes nothing else.
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral(LUMORA_VERSION) : set;
}

bool OpenURL(const QString& url)
{
    // Lower-casing makes HTTPS pass like https. Text without a scheme gives an empty one and is
    // refused, as are file and mailto addresses.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    return lumora::os::openWithDefaultApplication(url, {}) == lumora::os::OpenResult::Opened;
}

TLMAboutFrm::TLMAboutFrm(lumora::ui::TComponent* owner) : TForm(owner)
{
    SetCaption(QStringLiteral("About"));
    SetClientSize(kWidth, kHeight);
    SetFill(QColor::fromRgba(0xFF061B2A));
    CentreOnOwner();
    OnOpenURL = [](const QString& url) { return OpenURL(url); };

    dexTitle = new lumora::base::TDEXImage(this);
    dexTitle->SetName(QStringLiteral("dexTitle"));
    dexTitle->SetScale(2);
    picAbout = new lumora::base::TDexPicture(this);
    picAbout->SetParent(this);
    picAbout->SetBounds(0, 0, 467, 214);
    picAbout->SetStretch(true);

    lbVersion = makeLine(this, 222, 30, 14, kVersionColor, QString());
    Line1 = makeRule(this, 262);
    Label1 = makeLine(this, 272, 28, 14, kTextColor, QStringLiteral("~BContacts"));
    lbWebsite = makeLine(this, 302, 26, 13, kLinkColor, QString());
    lbWebsite->SetHitTest(true);
    lbWebsite->SetCursor(lumora::ui::TCursor::HandPoint);
    lbWebsite->OnClick = [this](lumora::ui::TObject* sender) { lbWebsiteClick(sender); };
    lbTel = makeLine(this, 328, 26, 13, kTextColor, QStringLiteral("Điện thoại hỗ trợ: xem trang web"));
    Line2 = makeRule(this, 366);

    cmdOK = new lumora::base::TDexButton(this);
    cmdOK->SetParent(this);
    // Centred at x = (466 - 97) / 2 = 184.5; y = 481 - 36 - 24 = 421 leaves 24 units below the
    // button.
    cmdOK->SetBounds((kWidth - 97) / 2, kHeight - 36 - 24, 97, 36);
    cmdOK->SetText(QStringLiteral("OK"));
    cmdOK->SetFill(true);
    cmdOK->SetOutline(false);
    cmdOK->SetXRadius(4);
    cmdOK->SetYRadius(4);
    cmdOK->Colors().SetBackColor(0xB87A1E);
    cmdOK->Colors().SetHighlightColor(0xD8962E);
    cmdOK->Colors().SetTextNormal(0xFFFFFF);
    cmdOK->Colors().SetTextHot(0xFFFFFF);
    lumora::base::TCanvasFont okFont;
    okFont.Size = 14;
    okFont.Style = lumora::base::fsBold;
    cmdOK->SetFont(okFont);
    cmdOK->OnClick = [this](lumora::ui::TObject* sender) { cmdOKClick(sender); };

    // The title picture comes from the interface pack.
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        // pack must stay in scope until the load is done, because LoadFromResource gets only the
        // raw pointer.
        const auto pack = dm->OpenResourceFile();
        dexTitle->DEXBitmap()->LoadFromResource(pack.get(), kEntryAboutTitle);
        dexTitle->SetScale(2);
        FWebsite = services::ReadConfigString(dm->ConfigFilename, QString::fromLatin1(kPublisherSiteKey),
                                              QString::fromLatin1(kDefaultPublisherSite));
    } else {
        FWebsite = QString::fromLatin1(kDefaultPublisherSite);
    }
    picAbout->SetPicture(dexTitle);
    lbVersion->SetText(QStringLiteral("~BVERSION ") + GetAppVersion());
    // Only the host is shown; the click still uses the whole address in FWebsite.
    lbWebsite->SetText(QStringLiteral("Trang web: ") + QUrl(FWebsite).host());
}

void TLMAboutFrm::CentreOnOwner()
{
    QWidget* host = Host();
    if (!host)
        return;
    // Without a window manager a new window would stand at the screen's top-left corner.
    const auto* ownerForm = dynamic_cast<const lumora::ui::TForm*>(Owner());
    const QWidget* ownerHost = ownerForm ? ownerForm->Host() : nullptr;
    QRect area;
    if (ownerHost && ownerHost->isVisible())
        area = ownerHost->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // The frame may not have its final size yet, so it is raised to at least 466 x 481. For an
    // owner frame of 1000 x 800 at 0,0 the centre is 499,399, and a window of that least size goes
    // to 499 - 233 = 266 and 399 - 240 = 159.
    const QSize size = host->frameGeometry().size().expandedTo(QSize(kWidth, kHeight));
    host->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void TLMAboutFrm::cmdOKClick(lumora::ui::TObject*)
{
    if (FOnClosed)
        FOnClosed(this);
    SetModalResult(lumora::ui::mrOk);
}

void TLMAboutFrm::lbWebsiteClick(lumora::ui::TObject*)
{
    // The box stays open: the site opens beside it.
    if (OnOpenURL)
        OnOpenURL(FWebsite);
}

} // namespace lumora::shell
