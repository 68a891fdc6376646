// A beginner lesson's stored word list: the memo's UTF-16 text parted into lines and each
// line read as word, kind, meaning and picture; the text handed to the games; the card grid
// and the game view over sizes taken from the input. A card's parts never hold a line break,
// the games' text gives every card its index in order, every placed card lies inside the box
// across, and the game view keeps 32 : 15.
#include "fuzz_support.h"

#include "lessons/common/game_view.h"
#include "lessons/vocabulary/voc_card.h"

#include <cmath>
#include <cstring>

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
    const std::vector<TVocLine> cards = ParseVocList(text);
    for (const TVocLine& c : cards) {
        for (const QString* part : {&c.Word, &c.Kind, &c.Meaning})
            if (part->contains(u'\n') || part->contains(u'\r'))
                lumora::fuzz::Fail("a card's part holds a line break");
        if (c.Picture < 0 && !text.contains(u'-'))
            lumora::fuzz::Fail("a picture number the line does not give");
    }
    const QString games = SceneWordText(cards);
    qsizetype from = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const QString tail = u'\\' + QString::number(i) + QStringLiteral("\r\n");
        const qsizetype at = games.indexOf(tail, from);
        if (at < 0)
            lumora::fuzz::Fail("a card's index is missing from the games' text");
        from = at + tail.size();
    }
    if (from != games.size())
        lumora::fuzz::Fail("the games' text runs on past its last card");

    std::uint16_t dims[4] = {};
    std::memcpy(dims, data, std::min(size, sizeof dims));
    const QSizeF box(dims[0] % 4000, dims[1] % 4000);
    const QSizeF card(dims[2] % 600 + 1, dims[3] % 600 + 1);
    const int count = int(cards.size());
    const std::vector<QPointF> places = CardGrid(box, card, count);
    if (!places.empty() && int(places.size()) != count)
        lumora::fuzz::Fail("some cards placed and some not");
    for (const QPointF& p : places)
        if (p.x() < 0 || p.x() + card.width() > box.width() + 0.5)
            lumora::fuzz::Fail("a card outside the box across");
    const QRectF view = GameViewBounds(box);
    if (view.height() > 0 && std::fabs(view.width() / view.height() - 32.0 / 15) > 1e-6)
        lumora::fuzz::Fail("the game view lost its 32 : 15");
    return 0;
}
