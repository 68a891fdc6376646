#pragma once
// What the pop-up mini dictionary and the word picture form decide, apart from drawing:
//
// - TSubDictLookup: the record the mini dictionary shows for a tapped word (homonym id, 0 for
//   any) and its homonym buttons "1" to "4". The buttons take the run of the head word from
//   its first record, so every homonym up to the fourth is reachable whichever one is shown;
//   the shown record's button is the disabled one; with one record no button shows.
// - TPictureZoom: the geometry of the word picture form: its size for a picture (at least
//   150 wide, the word bar below, capped to the screen), the picture layer fitted to the
//   container between once and twice the picture's size, and the zoom gesture, which scales
//   from the distance at the gesture's begin and stays within 1..2. Without a picture the form
//   is the word bar alone and zoom gestures do nothing.
//
// Main thread only (the look-up moves the shared table). Nothing here throws.

#include "dictionaries/core/dict_search.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace lumora::dictionaries {

constexpr int kMaxHomonymButtons = 4;

struct TSubDictEntry {
    int Record = 0;                 // the record shown (its meanings), 0 when not found
    int Found = 0;                  // the record the search found
    std::vector<int> ButtonRecords; // the records behind buttons "1".."4" (empty: none shown)
    int DisabledButton = -1;        // index into ButtonRecords of the shown record, -1 none
};

class TSubDictLookup {
public:
    explicit TSubDictLookup(TDictSearch& search) : m_search(search) {}
    // The entry for word, homonym id (1..255; 0 any). A missing id shows the found record.
    TSubDictEntry SearchEVDic(const QString& word, int id);
    // The buttons for a shown record: the run of its head word from the first record.
    TSubDictEntry ButtonsFor(int shownRecord);

private:
    TDictSearch& m_search;
};

constexpr float kPictureFormMinWidth = 150;

class TPictureZoom {
public:
    // picture: the picture's size in pixels (empty for none); wordBar: the bar's height;
    // scale: the screen scale; screen: the available screen size.
    void SetPicture(QSizeF picture, float wordBar, float scale, QSizeF screen);
    bool HasPicture() const { return m_picture.width() > 0 && m_picture.height() > 0; }
    QSizeF FormSize() const { return m_form; }
    // The layer for a container of this size (FitPicture).
    QRectF Fit(QSizeF container) const;
    // The zoom gesture: Begin with the current distance, Move with each new distance, End.
    void BeginZoom(float distance);
    void Zoom(float distance);
    void EndZoom();
    float Scale() const { return m_scale; }
    QSizeF LayerSize() const { return m_picture * m_scale; }

private:
    QSizeF m_picture;
    QSizeF m_form;
    QSizeF m_screen;
    float m_wordBar = 0;
    float m_screenScale = 1;
    float m_scale = 1;
    float m_lastDistance = 0;
    bool m_zooming = false;
};

} // namespace lumora::dictionaries
