#pragma once
// TWritingEssaysFrm: the sample-essays page of the writing assistant. Model essays of three
// levels ("Essays.oda": "Level" 1-3, "Topic", "Content") with a contents list of the topics of
// one level, a letter strip, a topic search and two font sizes.
//
// Main thread only.

#include "platform/ui/frame.h"

namespace lumora::lessons {

class TWritingEssaysFrm : public ui::TFrame {
public:
    explicit TWritingEssaysFrm(ui::TComponent* owner);
    ~TWritingEssaysFrm() override;
};

} // namespace lumora::lessons
