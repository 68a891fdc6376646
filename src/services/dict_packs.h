#pragma once
// The part of the dictionary data module that the shell's settings screen needs: the six
// word-sound packs "EDS01.oda" ... "EDS06.oda" and the picture pack "Illustrations.oda" that
// the learner downloaded into the Data folder, their table components, and which of them are
// present. A pack counts as present when its file opens with the table reader as an archive
// (the packs the project builds from content/ have no fixed size to compare). The packs built
// into the program data are not listed here: they cannot be downloaded or deleted (the
// dictionary manager finds them where they are shipped).
//
// DefaultDictionary (0 English-Vietnamese, 1 English-English) is program-wide, 0 at every
// start and never stored. Main thread only.

#include "platform/core/component.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace lumora::base {
class TPathAlias;
}
namespace lumora::database {
class TODFObj;
}

namespace lumora::services {

extern std::int32_t DefaultDictionary;

inline constexpr int kSoundPackCount = 6;
inline constexpr const char* kPicturePackName = "Illustrations.oda";

// "EDS" + n as two digits + ".oda", n = 1 ... 6.
QString SoundPackName(int n);
// Whether the file is a table archive that opens (the check a downloaded pack passes before
// it takes its real name).
bool IsValidPack(const QString& path);

class TDictPacks : public lumora::ui::TComponent {
public:
    // The packs are looked for in dataAlias's folder (not owned).
    TDictPacks(lumora::base::TPathAlias* dataAlias, lumora::ui::TComponent* owner = nullptr);
    ~TDictPacks() override;

    // Looks again; OnChecked follows (the dictionary manager looks again too).
    void CheckDataAvailable();
    std::function<void()> OnChecked;
    // n = 1 ... 6; false outside.
    bool SoundAvailable(int n) const;
    bool PicturesAvailable() const { return FPicturesAvailable; }

    // n = 1 ... 6.
    lumora::database::TODFObj* odfSound(int n) const;
    lumora::database::TODFObj* odfPictures() const { return FPictures; }
    lumora::base::TPathAlias* DataAlias() const { return FAlias; }

private:
    lumora::base::TPathAlias* FAlias;
    std::array<lumora::database::TODFObj*, kSoundPackCount> FSounds{};
    lumora::database::TODFObj* FPictures = nullptr;
    std::array<bool, kSoundPackCount> FSoundAvailables{};
    bool FPicturesAvailable = false;
};

} // namespace lumora::services
