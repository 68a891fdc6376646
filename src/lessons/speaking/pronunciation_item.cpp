/*
 * Shows one unit as a picture filling the tile, with a delete button laid over its corner, and
 * ties both readiness and that button to the unit's file on disk. Setting the index derives the
 * file name and then looks for the file. Nothing here watches the folder, so the owner calls
 * CheckStatus after a file has come or gone.
 */
#include "lessons/speaking/pronunciation_item.h"

#include "services/data_module.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/ui/image.h"

#include <QFileInfo>

namespace lumora::lessons {

namespace {

constexpr float kDeleteSize = 26;
constexpr float kDeleteMargin = 4;

} // namespace

QString PronUnitFileName(int unit)
{
    if (unit < 1 || unit > 999)
        return {};
    // Pads with zeros to three digits, so unit 42 gives "Pron042.oda"; the range check above keeps
    // the width fixed.
    return QStringLiteral("Pron%1.oda").arg(unit, 3, 10, QLatin1Char('0'));
}

QString PronUnitPath(int unit)
{
    const QString name = PronUnitFileName(unit);
    services::TLMDataObj* dm = services::LMDataObj();
    const QString folder = dm && dm->DataAlias ? dm->DataAlias->Folder() : QString();
    return name.isEmpty() || folder.isEmpty() ? QString() : folder + u'/' + name;
}

TPronuncItem::TPronuncItem(ui::TComponent* owner) : TFrame(owner)
{
    SetSize(kWidth, kHeight);
    SetHitTest(true);
    SetCursor(ui::TCursor::HandPoint);
    OnClick = [this](ui::TObject*) {
        if (OnTap)
            OnTap(this);
    };

    imgIcon = new ui::TImage(this);
    imgIcon->SetParent(this);
    imgIcon->SetAlign(ui::TAlignLayout::Client);
    // The picture covers the whole tile, so it must let clicks through to the tile's own OnClick.
    imgIcon->SetHitTest(false);

    cmdDelete = new base::TDexButton(this);
    cmdDelete->SetParent(this);
    cmdDelete->SetBounds(kWidth - kDeleteSize - kDeleteMargin, kDeleteMargin, kDeleteSize, kDeleteSize);
    cmdDelete->SetText(QStringLiteral("X"));
    cmdDelete->SetXRadius(kDeleteSize / 2);
    cmdDelete->SetYRadius(kDeleteSize / 2);
    cmdDelete->SetVisible(false);
    cmdDelete->OnClick = [this](ui::TObject*) {
        if (OnDelete)
            OnDelete(this);
    };
}

void TPronuncItem::SetItemIndex(int index)
{
    FIndex = index;
    FFilename = PronUnitFileName(index);
    CheckStatus();
}

void TPronuncItem::CheckStatus()
{
    // Unit 0 has no file name, so the file test below would call it not ready.
    if (FIndex == 0) {
        FReady = true;
    } else {
        const QString path = PronUnitPath(FIndex);
        FReady = !path.isEmpty() && QFileInfo(path).isFile();
    }
    cmdDelete->SetVisible(FReady && FIndex > 0);
}

void TPronuncItem::SetImage(const QImage& bitmap)
{
    imgIcon->SetBitmap(bitmap);
}

} // namespace lumora::lessons
