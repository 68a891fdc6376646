/*
 * Keeps one table component per sound pack and one for the picture pack, all on the same alias,
 * beside flags that say which pack files open as archives. The flags are a snapshot: the
 * constructor and each CheckDataAvailable call refresh them, so a pack added or deleted in between
 * shows only after the next call.
 */
#include "services/dict_packs.h"

#include "base/core/path_alias.h"
#include "database/odf_file.h"
#include "database/table_component.h"

#include <QFileInfo>

namespace lumora::services {

std::int32_t DefaultDictionary = 0;

QString SoundPackName(int n)
{
    // Zero-padded to two digits: n = 3 gives "EDS03.oda".
    return QStringLiteral("EDS%1.oda").arg(n, 2, 10, QLatin1Char('0'));
}

bool IsValidPack(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    lumora::database::TODFFile table(path, lumora::database::kOdfReadOnly);
    return table.odfState == 0 && table.Archived();
}

TDictPacks::TDictPacks(lumora::base::TPathAlias* dataAlias, lumora::ui::TComponent* owner)
    : TComponent(owner), FAlias(dataAlias)
{
    for (int n = 1; n <= kSoundPackCount; ++n) {
        auto* t = new lumora::database::TODFObj();
        t->SetAlias(FAlias);
        t->SetFilename(SoundPackName(n));
        FSounds[size_t(n - 1)] = t;
    }
    FPictures = new lumora::database::TODFObj();
    FPictures->SetAlias(FAlias);
    FPictures->SetFilename(QString::fromLatin1(kPicturePackName));
    // OnChecked is still unset here, so this first check notifies nobody; an owner reads the flags
    // after construction.
    CheckDataAvailable();
}

TDictPacks::~TDictPacks()
{
    for (auto* t : FSounds)
        delete t;
    delete FPictures;
}

void TDictPacks::CheckDataAvailable()
{
    for (int n = 1; n <= kSoundPackCount; ++n)
        FSoundAvailables[size_t(n - 1)] = IsValidPack(FAlias->GetFullPath(SoundPackName(n)));
    FPicturesAvailable = IsValidPack(FAlias->GetFullPath(QString::fromLatin1(kPicturePackName)));
    if (OnChecked)
        OnChecked();
}

bool TDictPacks::SoundAvailable(int n) const
{
    // The range test comes first, so n = 0 or 7 never indexes the array.
    return n >= 1 && n <= kSoundPackCount && FSoundAvailables[size_t(n - 1)];
}

lumora::database::TODFObj* TDictPacks::odfSound(int n) const
{
    return n >= 1 && n <= kSoundPackCount ? FSounds[size_t(n - 1)] : nullptr;
}

} // namespace lumora::services
