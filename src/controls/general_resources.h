#pragma once
// TGeneralResources: the image lists many controls share (the combo-box button, a red
// arrow, OK and cancel buttons, the text-selection handles and small background and extent
// pieces in a dark and a light variant). All are stored at scale 2 and come from the
// program data's Interface folder ("<list name without dex, lower case>.dex").
//
// GeneralResources() creates the shared instance on its first call and returns it after;
// freeing the instance clears the reference, so a later call makes a fresh one; the last
// instance is freed at program end. Main thread only (the lazy creation is not guarded).

#include "base/imagelist/dex_image.h"
#include "platform/core/component.h"

#include <QStringList>

namespace lumora::controls {

class TGeneralResources : public ui::TComponent {
public:
    explicit TGeneralResources(ui::TComponent* owner = nullptr);
    ~TGeneralResources() override;

    base::TDEXImage* dexCombo;
    base::TDEXImage* dexRedArrow;
    base::TDEXImage* dexOK;
    base::TDEXImage* dexCancel;
    // Frame 0 the start handle, frame 1 the end handle.
    base::TDEXImage* dexSelector;
    base::TDEXImage* dexSmallBackDark;
    base::TDEXImage* dexSmallBackLight;
    base::TDEXImage* dexExtentDark;
    base::TDEXImage* dexExentLight;
    // The boxes of check boxes and of radio buttons: frame 0 unchecked, frame 1 checked.
    base::TDEXImage* dexCheckBox;
    base::TDEXImage* dexRadio;

    // The picture files that could not be read (their lists stay empty).
    const QStringList& MissingPictures() const { return FMissing; }

private:
    base::TDEXImage* Load(const char* name, const char* file);
    QStringList FMissing;
};

TGeneralResources* GeneralResources();

} // namespace lumora::controls
