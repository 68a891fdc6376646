/*
 * Holds two independent parts. The look-up finds a record, narrows it by homonym id, collects the
 * neighbours with the same head word as buttons, and leaves the shared table on the record to
 * display. The picture part keeps the unscaled picture size and a zoom factor, from which the
 * layer and form sizes are derived.
 */
#include "dictionaries/core/sub_dict.h"

#include <algorithm>

namespace lumora::dictionaries {

namespace {

bool sameHead(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The form for a picture layer of this size: at least the minimum width, the word bar below,
// in screen pixels, within the screen.
QSizeF formFor(QSizeF layer, float wordBar, float scale, QSizeF screen)
{
    // A layer 100 wide at scale 2 gives 150 * 2 = 300. A screen side of 0 or less sets no cap.
    const double w = std::max<double>(layer.width(), kPictureFormMinWidth) * scale;
    const double h = (layer.height() + wordBar) * scale;
    return QSizeF(screen.width() > 0 ? std::min(w, screen.width()) : w,
                  screen.height() > 0 ? std::min(h, screen.height()) : h);
}

} // namespace

TSubDictEntry TSubDictLookup::ButtonsFor(int shownRecord)
{
    TSubDictEntry e;
    e.Record = shownRecord;
    TDictTable* t = m_search.Table();
    if (!t || !t->Active() || !t->Go(shownRecord))
        return e;
    const QString head = t->Word();
    int first = shownRecord;
    // Homonyms are expected side by side. With a run of 10 to 13 and record 12 shown, this walks
    // back to 10.
    while (first > 1 && t->Go(first - 1) && sameHead(t->Word(), head))
        --first;
    std::vector<int> run;
    for (int rec = first; rec <= t->RecCount() && int(run.size()) < kMaxHomonymButtons; ++rec) {
        t->Go(rec);
        if (!sameHead(t->Word(), head))
            break;
        run.push_back(rec);
    }
    if (run.size() >= 2) {
        e.ButtonRecords = run;
        const auto it = std::find(run.begin(), run.end(), shownRecord);
        // The run is cut at four records: for 10 to 14 with 14 shown, the buttons hold 10 to 13
        // and no button is disabled.
        e.DisabledButton = it == run.end() ? -1 : int(it - run.begin());
    }
    // The walks above moved the table, so it is put back on the shown record.
    t->Go(shownRecord);
    return e;
}

TSubDictEntry TSubDictLookup::SearchEVDic(const QString& word, int id)
{
    const int found = m_search.SearchWord(word);
    if (found <= 0)
        return {};
    TDictTable* t = m_search.Table();
    int shown = found;
    if (id > 0) {
        // The homonym walk stays inside the run and the table; a missing id keeps the found one.
        const QString head = t->Word();
        for (int rec = found; rec <= t->RecCount() && t->Go(rec) && sameHead(t->Word(), head); ++rec)
            if (t->Number(kFieldOrd) == id) {
                shown = rec;
                break;
            }
    }
    // Buttons are built from the homonym itself, before a reference is followed, because the
    // referenced record may have another head word.
    TSubDictEntry e = ButtonsFor(shown);
    e.Found = found;
    // The entry shows the meanings of the record; a reference is resolved for the display.
    const int meanings = m_search.FindWordAt(shown);
    e.Record = meanings > 0 ? meanings : shown;
    t->Go(e.Record);
    return e;
}

void TPictureZoom::SetPicture(QSizeF picture, float wordBar, float scale, QSizeF screen)
{
    // One missing side makes the whole picture count as absent.
    m_picture = (picture.width() > 0 && picture.height() > 0) ? picture : QSizeF(0, 0);
    m_wordBar = std::max(0.0f, wordBar);
    m_screenScale = scale > 0 ? scale : 1;
    m_screen = screen;
    m_scale = 1;
    m_lastDistance = 0;
    m_zooming = false;
    m_form = formFor(m_picture, m_wordBar, m_screenScale, screen);
}

QRectF TPictureZoom::Fit(QSizeF container) const
{
    if (!HasPicture())
        return {};
    // For a picture 200 wide, a container of 100 gives 200, one of 300 gives 300, and one of 500
    // gives 400 with a margin of 50. Width and height are fitted separately, so the proportions
    // can change.
    const double w = std::clamp(container.width(), m_picture.width(), 2 * m_picture.width());
    const double h = std::clamp(container.height(), m_picture.height(), 2 * m_picture.height());
    const double x = w < container.width() ? (container.width() - w) / 2 : 0;
    const double y = h < container.height() ? (container.height() - h) / 2 : 0;
    return QRectF(x, y, w, h);
}

void TPictureZoom::BeginZoom(float distance)
{
    if (!HasPicture())
        return;
    m_zooming = true;
    m_lastDistance = distance;
}

void TPictureZoom::Zoom(float distance)
{
    if (!HasPicture() || !m_zooming)
        return;
    const double width = LayerSize().width();
    // Each unit of added distance widens the layer by one: width 200 with the distance going from
    // 100 to 150 gives 250 / 200 = 1.25.
    const double s = (distance - m_lastDistance + width) / m_picture.width();
    m_scale = float(std::clamp(s, 1.0, 2.0));
    m_lastDistance = distance;
}

void TPictureZoom::EndZoom()
{
    if (!m_zooming)
        return;
    m_zooming = false;
    // The form is resized only here, so FormSize() stays put while the gesture runs.
    m_form = formFor(LayerSize(), m_wordBar, m_screenScale, m_screen);
}

} // namespace lumora::dictionaries
