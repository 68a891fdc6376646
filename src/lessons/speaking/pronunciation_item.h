#pragma once
// TPronuncItem: one tile of the pronunciation units' list, 250 x 80: the unit's picture and,
// on a unit the learner has on the device, a delete button in its top right corner.
//
// Unit 0 is the built-in instructions and always ready; unit n above 0 lives in the file
// "Pron" + n as three digits + ".oda" of the Data folder and is ready when that file is
// there. Setting ItemIndex names the file and checks it; CheckStatus checks it again (after
// a download or a delete).
//
// A click on the tile (not on its delete button) raises OnTap; the delete button raises
// OnDelete. The owner decides what either does.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QImage>
#include <QString>

namespace lumora::ui {
class TImage;
}
namespace lumora::base {
class TDexButton;
}

namespace lumora::lessons {

// "Pron007.oda" for unit 7; empty for unit 0 and for numbers outside 1..999.
QString PronUnitFileName(int unit);
// That file in the data module's Data folder; empty without a file name or a data module.
QString PronUnitPath(int unit);

class TPronuncItem : public ui::TFrame {
public:
    static constexpr float kWidth = 250;
    static constexpr float kHeight = 80;

    explicit TPronuncItem(ui::TComponent* owner = nullptr);

    int ItemIndex() const { return FIndex; }
    void SetItemIndex(int index);
    const QString& Filename() const { return FFilename; }
    bool IsReady() const { return FReady; }
    // Looks for the unit's file in the Data folder again and shows the delete button when
    // the tile may be deleted.
    void CheckStatus();
    void SetImage(const QImage& bitmap);

    ui::TNotifyEvent OnDelete;
    ui::TNotifyEvent OnTap;

    ui::TImage* imgIcon = nullptr;
    base::TDexButton* cmdDelete = nullptr;

private:
    int FIndex = 0;
    QString FFilename;
    bool FReady = true;
};

} // namespace lumora::lessons
