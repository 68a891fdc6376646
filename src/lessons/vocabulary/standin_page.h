#pragma once
// TLMVocStandInFrm: the page of a vocabulary button whose page is not part of this version.
// It keeps the page's title strip and says, in the one line every stand-in of the program
// shows, that the page is not available yet.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include <QString>

namespace lumora::lessons {

class TLMVocStandInFrm : public TLMVocChildFrm {
public:
    TLMVocStandInFrm(ui::TComponent* AOwner, const QString& ATitle);

    controls::TFxLabel* lbMessage = nullptr;
};

} // namespace lumora::lessons
