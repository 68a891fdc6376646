#pragma once
// The word cards of a beginner lesson's vocabulary, and the text pieces they come from.
//
// A lesson's word list ("VocList" of "ABCGrams.oda") holds one word a line:
//   word: (kind) meaning\picture
// ParseVocLine reads one line: the picture number after the first "\" (0 when it is no
// number) cuts the line there; the word is the trimmed text before the first ":" (empty
// without one); the kind is the text up to and including the first ")" after it (empty
// without one), and the meaning the rest with the white space after the ")" skipped.
// Blank lines make no card; every other line makes one, numbered over the cards.
//
// SceneWordText is what the word games get: "word:meaning\index" and CR LF a card, the index
// counting the cards from 0. The games hand the index back when they ask for the word's sound.
//
// TLMVocCard: one card (163 x 127 as designed; a text card takes half its image's pixel size):
// the word in bold, the kind in italics and the meaning or the word's picture. A tap speaks the
// word and rocks the card. The sound is fetched from the dictionaries on first need, by the
// word as parsed (the label only shows it), and kept for the card's life; a word without a
// sound plays nothing and is asked for again at the next need.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

namespace lumora::base {
class TDibObject;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TFloatAnimation;
class TLayout;
}

namespace lumora::lessons {

struct TVocLine {
    QString Word;
    QString Kind;
    QString Meaning;
    int Picture = 0;
};

TVocLine ParseVocLine(const QString& line);
// The lines of a list text (CR LF, CR or LF ends) that make cards, parsed, in order.
std::vector<TVocLine> ParseVocList(const QString& text);
QString SceneWordText(const std::vector<TVocLine>& cards);

// The top-left corners of count cards of cardSize in a box of boxSize: (box width - 16) div
// (card width + 8) columns, centred; the rows centred when they are lower than the box, else
// from 8. Empty when not one column fits.
std::vector<QPointF> CardGrid(QSizeF boxSize, QSizeF cardSize, int count);


class TLMVocCard : public ui::TFrame {
public:
    static constexpr float kDesignWidth = 163;
    static constexpr float kDesignHeight = 127;

    explicit TLMVocCard(ui::TComponent* owner);
    ~TLMVocCard() override;

    void SetTextParams(const QString& AWord, const QString& AKind, const QString& AMeaning, base::TDibObject* ACard);
    void SetPictureParams(const QString& AWord, const QString& AKind, int APicIdx, base::TDibObject* ACard);
    void SetCardImage(base::TDibObject* ACard) { FCard = ACard; Repaint(); }

    // Stops the player, plays the word's sound when there is one, rocks the card; true when
    // it played.
    bool Speak(services::TBassSoundPlayer* Player);
    void PrepareSound();
    // Starts fetching the sound without waiting, once at a time (the games' requests): the
    // bytes are kept when they come. Fetches live under context: freeing it drops them.
    void FetchSoundLater(QObject* context);
    bool Fetching() const { return FFetching; }
    // A copy of the sound bytes; empty when there is none.
    QByteArray ReadSound() const { return HasSound() ? FSoundBuffer : QByteArray(); }
    bool HasSound() const { return !FSoundNeeded && !FSoundBuffer.isEmpty(); }
    bool SoundNeeded() const { return FSoundNeeded; }
    const QString& Word() const { return FWord; }
    bool HasPicture() const { return !FPicture.isNull(); }

    // Where the cards take word sounds from (tests replace it); the default asks the
    // English-Vietnamese dictionary.
    static std::function<QByteArray(const QString& word)>& SoundSource();
    // Where the games' requests take word sounds from without waiting (tests replace it): false
    // when the word has none; else done(bytes) runs at once or later. The default asks the
    // English-Vietnamese dictionary's pack, then the content server.
    using TSoundFetch = std::function<bool(const QString& word, QObject* context, std::function<void(QByteArray)> done)>;
    static TSoundFetch& SoundFetch();
    // Where picture cards take pictures from (tests replace it); the default asks the
    // dictionaries' picture pack.
    static std::function<QImage(int picture, QSizeF fit)>& PictureSource();

    void Paint(QPainter& canvas) override;

    controls::TFxLabel* lbWord = nullptr;
    controls::TFxLabel* lbKind = nullptr;
    controls::TFxLabel* lbMeaning = nullptr;
    ui::TLayout* Pic = nullptr;
    ui::TFloatAnimation* Rocker = nullptr;

private:
    void setLabels(const QString& AWord, const QString& AKind);
    void rock();
    void RockerProcess();

    base::TDibObject* FCard = nullptr;
    QString FWord;
    QByteArray FSoundBuffer;
    bool FSoundNeeded = true;
    bool FFetching = false;
    QImage FPicture;
};

} // namespace lumora::lessons
