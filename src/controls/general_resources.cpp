/*
 * Loads the interface pictures once, in the constructor, and hands out one shared set on demand. A
 * picture that fails to load still leaves an empty list object behind, so the picture fields are
 * not null after construction, and its path goes to FMissing and the log. The getter and the
 * destructor both work on the one pointer that Shared() holds.
 */
#include "controls/general_resources.h"

#include "platform/core/folders.h"

#include <QFileInfo>
#include <QtDebug>

#include <memory>

namespace lumora::controls {

namespace {

std::unique_ptr<TGeneralResources>& Shared()
{
    // Returned by reference, because GeneralResources() fills this pointer and the destructor lets
    // go of it.
    static std::unique_ptr<TGeneralResources> instance;
    return instance;
}

// The pictures are drawn at two pixels per logical unit.
constexpr float kResourceScale = 2;

} // namespace

TGeneralResources::TGeneralResources(ui::TComponent* owner) : ui::TComponent(owner)
{
    dexCombo = Load("dexCombo", "combo");
    dexRedArrow = Load("dexRedArrow", "redarrow");
    dexOK = Load("dexOK", "ok");
    dexCancel = Load("dexCancel", "cancel");
    dexSelector = Load("dexSelector", "selector");
    dexSmallBackDark = Load("dexSmallBackDark", "smallbackdark");
    dexSmallBackLight = Load("dexSmallBackLight", "smallbacklight");
    dexExtentDark = Load("dexExtentDark", "extentdark");
    dexExentLight = Load("dexExentLight", "extentlight");
    dexCheckBox = Load("dexCheckBox", "checkbox");
    dexRadio = Load("dexRadio", "radio");
}

TGeneralResources::~TGeneralResources()
{
    BeforeDestruction();
    // Freed by someone else: the next GeneralResources() call makes a fresh instance.
    if (Shared().get() == this)
        (void)Shared().release();
}

base::TDEXImage* TGeneralResources::Load(const char* name, const char* file)
{
    auto* list = new base::TDEXImage(this);
    list->SetName(QString::fromLatin1(name));
    list->SetScale(kResourceScale);
    // The file "ok" becomes <program data folder>/Interface/ok.dex.
    const QString path = os::programDataFolder() + QStringLiteral("/Interface/") + QString::fromLatin1(file) +
                         QStringLiteral(".dex");
    // A file that loads but holds no picture counts as missing too.
    if (!list->LoadFromFile(path) || list->IsEmpty()) {
        FMissing << path;
        qWarning().noquote() << "Interface picture missing or damaged:" << path;
    }
    return list;
}

TGeneralResources* GeneralResources()
{
    if (!Shared())
        Shared() = std::make_unique<TGeneralResources>();
    return Shared().get();
}

} // namespace lumora::controls
