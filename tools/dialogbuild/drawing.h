#pragma once
// The pictures of the built-in dialogues, drawn here from the few words of their sources: a
// half-length portrait of each speaker (for the character board of the practice page), the
// place where the dialogue happens (its scene picture) and the thumbnail of the server's tile
// (the scene with the speakers standing in it).
//
// Everything is drawn with plain shapes in the flat style of the interface pictures, at twice
// the size the page shows it (the pictures of pages are stored so).

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::tools::dialog {

// How a speaker looks: "look ROLE | man or woman | skin | hair colour | hair style | clothes |
// extras" in the source. Hair styles: short, long, bun, bald; extras (any of): apron, tie,
// glasses, coat (a white doctor's coat), cap, scarf, headset, phone (held to the ear).
struct Look {
    bool woman = false;
    QColor skin, hair, clothes;
    QString hairStyle;
    QStringList extras;
};

// The scene kinds a source may name.
const QStringList& SceneKinds();
const QStringList& HairStyles();
const QStringList& Extras();

// Frame sizes of the stored pictures (pixels).
inline constexpr int kPortraitWidth = 200;
inline constexpr int kPortraitHeight = 240;
inline constexpr int kSceneWidth = 640;
inline constexpr int kSceneHeight = 400;
inline constexpr int kThumbWidth = 240;
inline constexpr int kThumbHeight = 180;

// One portrait frame on a transparent ground.
QImage DrawPortrait(const Look& look);
// The portraits side by side, one frame each, in role order.
QImage DrawPortraitStrip(const std::vector<Look>& looks);
QImage DrawScene(const QString& kind);
// The scene with the speakers in front of it.
QImage DrawThumbnail(const QString& kind, const std::vector<Look>& looks);

} // namespace lumora::tools::dialog
