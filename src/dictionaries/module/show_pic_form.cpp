/*
 * Shows one picture above a word bar and keeps the picture's layer in step with a TPictureZoom.
 * SetPicture stores the image, gives its size to the zoom, sizes the form and places the layer;
 * the zoom gestures change the zoom and place the layer again. The layer draws straight from the
 * form's own image, so a new picture needs no hand-over to it.
 */
#include "dictionaries/module/show_pic_form.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "editor/model/objects.h"
#include "platform/ui/rectangle.h"

#include <QPainter>

namespace lumora::dictionaries {

namespace {

// Draws the whole picture stretched into its rectangle.
class TPictureLayer final : public ui::TControl {
public:
    // Keeps the pointer, not a copy: the image must outlive the layer's painting, and its content
    // may be replaced at any time between paints.
    TPictureLayer(ui::TComponent* owner, const QImage* picture) : ui::TControl(owner), m_picture(picture) {}
    void Paint(QPainter& canvas) override
    {
        if (m_picture && !m_picture->isNull())
            canvas.drawImage(LocalRect(), *m_picture);
    }

private:
    const QImage* m_picture;
};

} // namespace

TShowPicFrm::TShowPicFrm(ui::TComponent* owner) : ui::TForm(owner)
{
    auto* main = new ui::TRectangle(this);
    main->SetParent(this);
    main->SetAlign(ui::TAlignLayout::Client);
    main->SetFill(QColor(Qt::white));
    auto* bar = new ui::TRectangle(this);
    bar->SetParent(main);
    bar->SetAlign(ui::TAlignLayout::Bottom);
    bar->SetHeight(kWordBarHeight);
    bar->SetFill(QColor(0xF0, 0xF0, 0xF0));
    m_sound = new base::TDexButton(this);
    m_sound->SetParent(bar);
    m_sound->SetAlign(ui::TAlignLayout::Right);
    m_sound->SetSize(kWordBarHeight, kWordBarHeight);
    m_sound->SetText(QStringLiteral("♪"));
    m_sound->SetVisible(false);
    m_sound->OnClick = [this](ui::TObject*) {
        // Reads m_soundPos at the press, so the button speaks the sound of the latest SetWord.
        if (OnSpeak && m_soundPos > 0)
            OnSpeak(m_soundPos);
    };
    m_word = new controls::TFxLabel(this);
    m_word->SetParent(bar);
    m_word->SetAlign(ui::TAlignLayout::Client);
    m_layer = new TPictureLayer(this, &m_picture);
    m_layer->SetParent(main);
    // Starts in the state without a picture. It must follow the creation of m_layer, which
    // layout() uses without a null test.
    SetPicture(QImage());
}

void TShowPicFrm::SetPicture(const QImage& picture, float screenScale, QSizeF screenSize)
{
    // A deep copy, so the caller may change or free its pixels afterwards.
    m_picture = picture.copy();
    m_zoom.SetPicture(m_picture.isNull() ? QSizeF(0, 0) : QSizeF(m_picture.size()), kWordBarHeight, screenScale,
                      screenSize);
    // The zoom's form size is divided by the scale before it reaches the form: 600 at scale 2
    // gives a client width of 300. layout() follows because it reads the resulting Width() and
    // Height().
    SetClientSize(float(m_zoom.FormSize().width() / screenScale), float(m_zoom.FormSize().height() / screenScale));
    layout();
}

void TShowPicFrm::SetPicture(const editor::TObjectItem& object, float screenScale, QSizeF screenSize)
{
    SetPicture(object.Picture(), screenScale, screenSize);
}

void TShowPicFrm::layout()
{
    if (!m_zoom.HasPicture()) {
        m_layer->SetVisible(false);
        return;
    }
    m_layer->SetVisible(true);
    const QSizeF area(Width(), Height() - kWordBarHeight);
    const QSizeF layer = m_zoom.LayerSize();
    // Centres the layer on each axis where it is smaller than the area above the bar, else starts
    // it at 0. In an area 400 wide, a layer of 300 gets x = 50 and one of 500 gets x = 0.
    const double x = layer.width() < area.width() ? (area.width() - layer.width()) / 2 : 0;
    const double y = layer.height() < area.height() ? (area.height() - layer.height()) / 2 : 0;
    m_layer->SetBounds(float(x), float(y), float(layer.width()), float(layer.height()));
}

void TShowPicFrm::SetWord(const QString& word, std::int64_t sound)
{
    m_word->SetText(QStringLiteral("~B") + word + QStringLiteral("~b"));
    m_soundPos = sound;
    // Zero or a negative number hides the speaker, the same limit as the click handler tests.
    m_sound->SetVisible(sound > 0);
}

void TShowPicFrm::ZoomBegin(float distance)
{
    m_zoom.BeginZoom(distance);
}

void TShowPicFrm::ZoomMove(float distance)
{
    m_zoom.Zoom(distance);
    // A move places only the layer again; the form's own size is left alone until the gesture
    // ends.
    layout();
}

void TShowPicFrm::ZoomEnd()
{
    m_zoom.EndZoom();
    if (m_zoom.HasPicture())
        SetClientSize(float(m_zoom.FormSize().width()), float(m_zoom.FormSize().height()));
    layout();
}

} // namespace lumora::dictionaries
