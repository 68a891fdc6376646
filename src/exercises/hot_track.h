#pragma once
// IHotTrackExercise: what the exercise holder asks of the image kinds (the complex exercise,
// the tracker, the questioner and the picture matcher, kinds 7 to 10) beyond the exercise
// base: the switch of hot tracking and taps, and the text to light (the content of the
// sentence being played). A kind's control implements it; the holder finds it by a cast, so a
// kind without it simply ignores both commands. Main thread only.

#include <QString>

namespace lumora::exercises {

class IHotTrackExercise {
public:
    virtual ~IHotTrackExercise() = default;
    virtual void SetEnableTracking(bool value) = 0;
    virtual void SetSelText(const QString& text) = 0;
};

} // namespace lumora::exercises
