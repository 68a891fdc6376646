/*
 * Parses word list text into cards, places them in a box, and shows, speaks and rocks them.
 * SetTextParams and SetPictureParams fill a card, and both reset its sound through setLabels.
 * PrepareSound and FetchSoundLater then fill the same buffer, the first by waiting and the second
 * by callback, while FSoundNeeded tells whether bytes are still wanted. Sounds and pictures come
 * through three replaceable functions that all cards share.
 */
#include "lessons/vocabulary/voc_card.h"

#include "lessons/common/page_controls.h"

#include "dictionaries/module/dict_manager.h"
#include "services/sound_player.h"

#include "base/image/dib_object.h"
#include "controls/fx_label.h"
#include "platform/ui/animation.h"
#include "platform/net/http_fetch.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

// The picture number: a decimal after the "\"; anything else is no picture.
int pictureNumber(const QString& text)
{
    // The whole trimmed text must be a number that fits an int: " 12 " gives 12, while "12a", an
    // empty text or an overflow gives 0.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// The picture is cut off first, then the word, then the kind, so a ":" or ")" after the "\" is not
// taken for a mark. "cat: (n) con mèo\12" gives Picture 12, Word "cat", Kind "(n)" and Meaning
// "con mèo"; a line without marks becomes a Meaning only.
TVocLine ParseVocLine(const QString& line)
{
    TVocLine r;
    QString rest = line;
    const auto slash = rest.indexOf(u'\\');
    if (slash >= 0) {
        r.Picture = pictureNumber(rest.mid(slash + 1));
        rest.truncate(slash);
    }
    const auto colon = rest.indexOf(u':');
    if (colon >= 0) {
        r.Word = rest.left(colon).trimmed();
        rest = rest.mid(colon + 1).trimmed();
    }
    const auto close = rest.indexOf(u')');
    if (close >= 0) {
        r.Kind = rest.left(close + 1).trimmed();
        // The meaning may follow the ")" at once ("(n)nhà"): only white space is skipped.
        rest = rest.mid(close + 1).trimmed();
    }
    r.Meaning = rest.trimmed();
    return r;
}

std::vector<TVocLine> ParseVocList(const QString& text)
{
    // Parted by hand: a pattern match gives up on text that is no valid UTF-16 (a stray
    // surrogate of a damaged memo) and would leave the whole list as one line.
    std::vector<TVocLine> cards;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The extra round at i == n closes a last line that has no line end.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QString line = text.mid(start, i - start);
        if (!line.trimmed().isEmpty())
            cards.push_back(ParseVocLine(line));
        // CR LF counts as one end: in "a\r\nb" the CR at 1 closes "a", i moves to 2 and the next
        // line starts at 3.
        if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return cards;
}

// The number written is the card's place in the vector, not its Picture. Parsed words hold no ":"
// and parsed texts no "\", so a reader can split each line at the first of each mark.
QString SceneWordText(const std::vector<TVocLine>& cards)
{
    QString text;
    for (std::size_t i = 0; i < cards.size(); ++i)
        text += cards[i].Word + u':' + cards[i].Meaning + u'\\' + QString::number(i) + QStringLiteral("\r\n");
    return text;
}

// A 700 x 400 box with five 163 x 127 cards gives w 171, 684 / 171 = 4 columns and 2 rows. The
// grid of 684 x 254 starts at (8, 73), and the fifth card opens the second row at (8, 200).
std::vector<QPointF> CardGrid(QSizeF boxSize, QSizeF cardSize, int count)
{
    std::vector<QPointF> places;
    const int w = int(std::lround(cardSize.width())) + 8;
    const int columns = w > 0 ? int(std::lround(boxSize.width() - 16)) / w : 0;
    if (columns <= 0 || count <= 0)
        return places;
    const int rows = count / columns + (count % columns ? 1 : 0);
    const double gridW = double(columns) * w;
    const double gridH = rows * cardSize.height();
    const double x0 = (boxSize.width() - gridW) / 2;
    const double y0 = gridH < boxSize.height() ? (boxSize.height() - gridH) / 2 : 8;
    for (int i = 0; i < count; ++i)
        places.emplace_back(x0 + (i % columns) * (cardSize.width() + 8), y0 + (i / columns) * cardSize.height());
    return places;
}

// ---------------------------------------------------------------- the card

std::function<QByteArray(const QString&)>& TLMVocCard::SoundSource()
{
    // Built on the first call and returned by reference, so assigning to the result changes the
    // source for all cards.
    static std::function<QByteArray(const QString&)> source = [](const QString& word) {
        dictionaries::TDictManager* dict = dictionaries::DictManager();
        if (!dict)
            return QByteArray();
        dict->SetDicDatabase(dict->EVDic());
        return dict->GetWordSound(word);
    };
    return source;
}

TLMVocCard::TSoundFetch& TLMVocCard::SoundFetch()
{
    static TSoundFetch fetch = [](const QString& word, QObject* context, std::function<void(QByteArray)> done) {
        dictionaries::TDictManager* dict = dictionaries::DictManager();
        if (!dict)
            return false;
        dict->SetDicDatabase(dict->EVDic());
        // The callback frees the transfer with deleteLater, as it may still be running inside it.
        // If nothing started, no callback will do so, and the transfer is deleted at once.
        auto* transfer = new net::THttpFetch(context);
        const bool started = dict->FetchWordSound(word, *transfer, [transfer, done](QByteArray bytes) {
            transfer->deleteLater();
            done(std::move(bytes));
        });
        if (!started)
            delete transfer;
        return started;
    };
    return fetch;
}

std::function<QImage(int, QSizeF)>& TLMVocCard::PictureSource()
{
    static std::function<QImage(int, QSizeF)> source = [](int picture, QSizeF fit) {
        dictionaries::TDictManager* dict = dictionaries::DictManager();
        if (!dict || !dict->PicturesAvailable())
            return QImage();
        const auto dib = dict->LoadDicPicture(picture);
        if (!dib || dib->IsEmpty() || fit.width() < 1 || fit.height() < 1)
            return QImage();
        // The smaller ratio fits both sides and keeps the proportions: a 200 x 126 picture in 151
        // x 63 takes 0.5 and becomes 100 x 63. Smaller pictures are enlarged the same way.
        const double scale = std::min(fit.width() / dib->Width(), fit.height() / dib->Height());
        return dib->CreateThumbnail(std::max(1, int(dib->Width() * scale)), std::max(1, int(dib->Height() * scale)));
    };
    return source;
}

TLMVocCard::TLMVocCard(ui::TComponent* owner) : TFrame(owner)
{
    SetHitTest(false);
    SetSize(kDesignWidth, kDesignHeight);
    SetRotationCenter(QPointF(0.5, 0.5));
    auto label = [this](const QString& face, float size) {
        base::TCanvasFont font = PageFont(size);
        font.Family = face;
        controls::TFxLabel* l = MakeLabel(this, this, font, std::nullopt, false);
        l->SetTextAlign(controls::TTextAlign::Center);
        l->SetHitTest(false);
        return l;
    };
    lbWord = label(QStringLiteral("Tahoma"), 14);
    lbWord->SetAlign(TAlignLayout::Top);
    lbWord->SetHeight(26);
    lbWord->SetMargins(ui::TBounds(6, 8, 6, 0));
    lbKind = label(QStringLiteral("Merriweather"), 13);
    lbKind->SetAlign(TAlignLayout::Top);
    lbKind->SetHeight(22);
    lbMeaning = label(QStringLiteral("Merriweather"), 14);
    lbMeaning->SetAlign(TAlignLayout::Client);
    lbMeaning->SetWordWrap(true);
    lbMeaning->SetMargins(ui::TBounds(6, 0, 6, 8));
    // Pic and lbMeaning fill the same area, so SetTextParams and SetPictureParams each show one
    // and hide the other.
    Pic = new ui::TLayout(this);
    Pic->SetParent(this);
    Pic->SetAlign(TAlignLayout::Client);
    Pic->SetMargins(ui::TBounds(6, 0, 6, 8));
    Pic->SetHitTest(false);
    Pic->SetVisible(false);
    Pic->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        if (!FPicture.isNull())
            canvas.drawImage(QPointF(r.x() + (r.width() - FPicture.width()) / 2, r.y() + (r.height() - FPicture.height()) / 2),
                             FPicture);
    };
    Rocker = new ui::TFloatAnimation(this);
    Rocker->SetDuration(0.2f);
    // Auto reverse brings the angle back after each run, and the loop set in rock repeats this
    // until RockerProcess ends it.
    Rocker->SetAutoReverse(true);
    Rocker->Setter = [this](float v) { SetRotationAngle(v); };
    Rocker->OnProcess = [this](ui::TObject*) { RockerProcess(); };
}

TLMVocCard::~TLMVocCard() = default;

// The "~B" and "~I" marks are for the labels only; FWord keeps the bare word, which the look-ups
// need. HasSound is false from here until new bytes are stored.
void TLMVocCard::setLabels(const QString& AWord, const QString& AKind)
{
    FWord = AWord;
    lbWord->SetText(QStringLiteral("~B") + AWord);
    lbKind->SetText(QStringLiteral("~I") + AKind);
    FSoundNeeded = true;
    FSoundBuffer.clear();
}


// ACard is kept as a plain pointer and not freed here, so it must live until another image
// replaces it or the card is gone. A 326 x 254 pixel image gives a 163 x 127 card; null or an
// empty image leaves the size alone.
void TLMVocCard::SetTextParams(const QString& AWord, const QString& AKind, const QString& AMeaning, base::TDibObject* ACard)
{
    FCard = ACard;
    if (ACard && !ACard->IsEmpty())
        SetSize(ACard->Width() / 2.0f, ACard->Height() / 2.0f);
    setLabels(AWord, AKind);
    lbMeaning->SetText(AMeaning);
    Pic->SetVisible(false);
    lbMeaning->SetVisible(true);
    FPicture = QImage();
}

void TLMVocCard::SetPictureParams(const QString& AWord, const QString& AKind, int APicIdx, base::TDibObject* ACard)
{
    FCard = ACard;
    setLabels(AWord, AKind);
    lbMeaning->SetVisible(false);
    Pic->SetVisible(true);
    // The picture area below the two labels, before the first alignment has run.
    const QSizeF fit(Width() - 12, Height() - 8 - lbWord->Height() - 8 - lbKind->Height());
    // At the designed size fit is 151 x 63: 163 - 12, and 127 less two margins of 8 and label
    // heights of 26 and 22. Without a picture the area stays blank, as the meaning is hidden.
    FPicture = PictureSource() ? PictureSource()(APicIdx, fit) : QImage();
    Repaint();
}

void TLMVocCard::PrepareSound()
{
    if (!FSoundNeeded)
        return;
    FSoundBuffer = SoundSource() ? SoundSource()(FWord) : QByteArray();
    // A word the dictionaries could not give is asked for again next time.
    FSoundNeeded = FSoundBuffer.isEmpty();
}

void TLMVocCard::FetchSoundLater(QObject* context)
{
    if (!FSoundNeeded || FFetching || !SoundFetch())
        return;
    // Set before the call because done may run at once; set afterwards, the flag would stay true
    // and block later fetches.
    FFetching = true;
    // The bytes may come after the card is gone, so the callback holds a weak reference.
    ui::TWeakRef<TLMVocCard> self(this);
    const bool started = SoundFetch()(FWord, context, [self](QByteArray bytes) {
        TLMVocCard* card = self.Get();
        if (!card)
            return;
        card->FFetching = false;
        // A tap may have fetched it meanwhile; a failed fetch is tried again next time.
        if (card->FSoundNeeded && !bytes.isEmpty()) {
            card->FSoundBuffer = std::move(bytes);
            card->FSoundNeeded = false;
        }
    });
    if (!started)
        FFetching = false;
}

bool TLMVocCard::Speak(services::TBassSoundPlayer* Player)
{
    bool played = false;
    if (Player) {
        Player->Stop();
        PrepareSound();
        // The player gets a deep copy, so it shares no memory with FSoundBuffer, which setLabels
        // can clear.
        if (HasSound() && Player->OpenMemory(QByteArray(FSoundBuffer.constData(), FSoundBuffer.size()))) {
            Player->Play();
            played = true;
        }
    }
    rock();
    return played;
}

// Swings 5 to each side of the present angle: 5 to -5 from rest, 8 to -2 when tapped again at 3.
// RockerProcess ends at 0 in both cases.
void TLMVocCard::rock()
{
    Rocker->Stop();
    Rocker->SetLoop(true);
    const float a = RotationAngle();
    Rocker->SetStartValue(a + 5);
    Rocker->SetStopValue(a - 5);
    Rocker->Start();
}

// Runs on the animation's steps. The gap starts at 10 and shrinks by 0.1 a call, so it falls below
// 0.5 after about 95 calls.
void TLMVocCard::RockerProcess()
{
    // Each swing is a little narrower, until the card rests straight again.
    Rocker->SetStartValue(Rocker->StartValue() - 0.05f);
    Rocker->SetStopValue(Rocker->StopValue() + 0.05f);
    if (std::fabs(Rocker->StartValue() - Rocker->StopValue()) < 0.5f) {
        // With no setter, StopAtCurrent cannot write an angle through it; the setter is put back
        // for the next rock.
        Rocker->Setter = nullptr;
        Rocker->StopAtCurrent();
        Rocker->Setter = [this](float v) { SetRotationAngle(v); };
        SetRotationAngle(0);
    }
}

void TLMVocCard::Paint(QPainter& canvas)
{
    if (FCard && !FCard->IsEmpty())
        FCard->Draw(canvas, QPointF(0, 0), 2, 1);
    else {
        canvas.setPen(QColor(0xC8, 0xB8, 0x90));
        canvas.setBrush(QColor(0xFF, 0xFB, 0xEE));
        canvas.drawRoundedRect(LocalRect().adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace lumora::lessons
