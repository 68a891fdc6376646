#pragma once
// TMediaPlayerControl: a control that plays a video file (with its sound) and paints the
// current picture, fitted into the control with its proportions kept on a black ground.
// Decoding and output are Qt Multimedia's; pictures arrive on the main thread and are drawn
// in Paint like any other control, so the player turns, fades and clips with the tree.
//
// Error model: nothing throws. A file that cannot be played leaves the control black and
// sets ErrorString (also handed to OnError). Main thread only.

#include "platform/ui/control.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QVideoSink;

namespace lumora::ui {

// Picks Qt's FFmpeg media backend unless QT_MEDIA_BACKEND names one: it decodes on its own,
// while the GStreamer backend needs plugin packages a machine may lack and then fails inside
// Qt when a player is made. Takes effect only before Qt's first multimedia use (sounds and
// devices included), so the program calls it before it makes its application object; the
// player calls it too, for programs that play nothing else.
void ChooseMediaBackend();

class TMediaPlayerControl : public TControl {
public:
    explicit TMediaPlayerControl(TComponent* owner = nullptr);
    ~TMediaPlayerControl() override;

    QString FileName() const { return fileName_; }
    // Loads the file (nothing plays yet); an empty name unloads.
    void SetFileName(const QString& fileName);
    void Play();
    void Pause();
    void Stop();
    bool Playing() const;
    // Milliseconds.
    qint64 Duration() const;
    qint64 CurrentTime() const;
    void SetCurrentTime(qint64 ms);
    // 0 .. 1.
    float Volume() const;
    void SetVolume(float volume);

    QString ErrorString() const { return error_; }
    std::function<void(TMediaPlayerControl* sender, const QString& error)> OnError;

    // The picture shown last (null before the first one).
    const QImage& Frame() const { return frame_; }
    // Where that picture is drawn: fitted into the control, centred, proportions kept.
    QRectF FrameRect() const;
    // Shows a picture as if the player had decoded it.
    void PresentFrame(const QImage& frame);

    void Paint(QPainter& canvas) override;

private:
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QVideoSink> sink_;
    QString fileName_;
    QString error_;
    QImage frame_;
};

} // namespace lumora::ui
