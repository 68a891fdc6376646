/*
 * Joins a Qt player, an audio output and a video sink in one control. The player decodes into the
 * sink, whose signal passes each valid picture to PresentFrame; that stores it in frame_ and asks
 * for a repaint, and Paint draws the stored picture. Playback calls go straight to the player,
 * while errors are kept as text and passed to OnError.
 */
#include "platform/ui/media/media_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace lumora::ui {

void ChooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

namespace {

// Runs in the initializer list, so the backend variable is set before any multimedia object of
// this control is constructed: player_ is declared ahead of audio_ and sink_ and is therefore
// built first.
std::unique_ptr<QMediaPlayer> makePlayer()
{
    ChooseMediaBackend();
    return std::make_unique<QMediaPlayer>();
}

} // namespace

TMediaPlayerControl::TMediaPlayerControl(TComponent* owner)
    : TControl(owner),
      player_(makePlayer()),
      audio_(std::make_unique<QAudioOutput>()),
      sink_(std::make_unique<QVideoSink>())
{
    SetSize(320, 240);
    player_->setAudioOutput(audio_.get());
    player_->setVideoOutput(sink_.get());
    // The sink hands pictures over on the thread it lives on: the main thread.
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [this](const QVideoFrame& frame) {
        if (frame.isValid())
            PresentFrame(frame.toImage());
    });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(),
                     [this](QMediaPlayer::Error, const QString& message) {
                         // The fallback text keeps ErrorString non-empty after a failure that
                         // comes without a message.
                         error_ = message.isEmpty() ? QStringLiteral("The video cannot be played.") : message;
                         if (OnError)
                             OnError(this, error_);
                     });
}

TMediaPlayerControl::~TMediaPlayerControl()
{
    // No picture or error may arrive while the control is half gone.
    QObject::disconnect(sink_.get(), nullptr, nullptr, nullptr);
    QObject::disconnect(player_.get(), nullptr, nullptr, nullptr);
    // Stopping comes after the disconnects, so signals it causes no longer reach the lambdas,
    // which use this control.
    player_->stop();
}

void TMediaPlayerControl::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
    // The old error and picture go before setSource, so an error reported during that call is not
    // wiped afterwards.
    error_.clear();
    frame_ = QImage();
    player_->setSource(fileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(fileName));
    Repaint();
}

void TMediaPlayerControl::Play() { player_->play(); }
void TMediaPlayerControl::Pause() { player_->pause(); }
void TMediaPlayerControl::Stop() { player_->stop(); }
bool TMediaPlayerControl::Playing() const { return player_->playbackState() == QMediaPlayer::PlayingState; }
qint64 TMediaPlayerControl::Duration() const { return player_->duration(); }
qint64 TMediaPlayerControl::CurrentTime() const { return player_->position(); }
void TMediaPlayerControl::SetCurrentTime(qint64 ms) { player_->setPosition(ms); }
float TMediaPlayerControl::Volume() const { return audio_->volume(); }
void TMediaPlayerControl::SetVolume(float volume) { audio_->setVolume(std::clamp(volume, 0.0f, 1.0f)); }

QRectF TMediaPlayerControl::FrameRect() const
{
    if (frame_.isNull() || Width() <= 0 || Height() <= 0)
        return {};
    // A 1920x1080 picture in a 320x240 control becomes 320x180 and starts at y = 30, leaving black
    // bars above and below.
    const QSizeF fitted = QSizeF(frame_.size()).scaled(QSizeF(Width(), Height()), Qt::KeepAspectRatio);
    return QRectF(QPointF((Width() - fitted.width()) / 2, (Height() - fitted.height()) / 2), fitted);
}

void TMediaPlayerControl::PresentFrame(const QImage& frame)
{
    frame_ = frame;
    Repaint();
}

void TMediaPlayerControl::Paint(QPainter& canvas)
{
    canvas.fillRect(QRectF(0, 0, Width(), Height()), Qt::black);
    if (!frame_.isNull()) {
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        canvas.drawImage(FrameRect(), frame_);
    }
}

} // namespace lumora::ui
