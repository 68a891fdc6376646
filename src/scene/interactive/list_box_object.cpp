/*
 * Runs a scene's list box by putting a layer over a list model, which holds the items, the
 * selection and the scroll origin. Scripts and the scene reach the model through item calls,
 * stored property lines and numbered value codes, and the model calls back when the selection
 * changes and, in image mode, to measure and draw rows. Beside the selection, the object remembers
 * a current item that the per-item codes act on. A stored record is first read into fields and
 * only then turned into items, and icon pictures are fetched when play begins. Methods that use
 * the model test for null first, so an object without one stays usable.
 */
#include "scene/interactive/list_box_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"
#include "controls/list_model.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Stands for a line break inside the stored Text property. A CR ends a property line there, so
// real breaks cannot be written; GetPropsText puts this character in and SetPropText turns it back
// into CR LF.
constexpr QChar kEscape(27);
const QString kCrLf = QStringLiteral("\r\n");

constexpr int kKeyEnter = 13, kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyUp = 38,
              kKeyDown = 40;

// Script numbers arrive as doubles, and casting a double outside the int range is undefined in
// C++, so the value is brought into the 32-bit range before the cast.
std::int32_t RoundInt(double x) { return static_cast<std::int32_t>(RoundToRange(x, kIntMin, kIntMax)); }

// Every line break (CR LF, a bare CR or a bare LF) as CR LF.
QString NormalisedBreaks(const QString& text)
{
    // The order matters. CR LF must shrink to LF first, or its CR and LF would count as two
    // breaks. With a, CR LF, b, CR, c the steps give a LF b CR c, then a LF b LF c, and the last
    // step widens each LF to CR LF.
    QString v = text;
    v.replace(kCrLf, QStringLiteral("\n"));
    v.replace(QChar(u'\r'), QChar(u'\n'));
    v.replace(QChar(u'\n'), kCrLf);
    return v;
}

// The picture of a scene's image table, or null.
base::TDibObject* ScenePicture(TDGScene* scene, int index)
{
    // Picture numbers come from scripts and stored records, so they are checked against the table
    // on each lookup. Callers take null as "no picture" and need no range check of their own.
    if (!scene || index < 0 || index >= scene->DibCount())
        return nullptr;
    return scene->GetDib(index);
}

} // namespace

// Sets up everything but the model, so the constructor that delegates here decides when InitModel
// runs.
TDGObjListBox::TDGObjListBox(TDeferModel)
{
    FStyle = kListBoxKindCode;
    FID = -1;
    FKeysNeeded = false;
    FUseExternalDibFont = false;
}

TDGObjListBox::TDGObjListBox() : TDGObjListBox(TDeferModel{})
{
    // InitModel is called in this body, after the delegated constructor has set the fields. The
    // opacity set next replaces the 0.3 from CreateModel; a class that is built through
    // TDeferModel does not pass here and so does not get the 1.0.
    InitModel();
    if (controls::TQRTListModel* m = ListModel())
        m->DisableOpacity = 1.0f;
}

TDGObjListBox::~TDGObjListBox()
{
    // The model only borrows the icon images; it goes first with the base, so unhook them.
    if (controls::TQRTListModel* m = ListModel()) {
        // The icon images are members of this class and are destroyed before the base part that
        // holds the model. The callbacks capture this, so they are cleared too; a call from the
        // dying model would otherwise land in an object whose own part is already gone.
        m->SetIcons(nullptr);
        m->SetTrailIcons(nullptr);
        m->OnChanged = nullptr;
        m->OnDrawItem = nullptr;
        m->OnMeasureItem = nullptr;
    }
}

std::unique_ptr<controls::TExerciseModel> TDGObjListBox::CreateModel()
{
    auto model = std::make_unique<controls::TQRTListModel>(BoundsRect());
    model->DisableOpacity = 0.3f;
    return model;
}

controls::TQRTListModel* TDGObjListBox::ListModel() const
{
    // The cast is unchecked, so an override of CreateModel has to return a TQRTListModel or a
    // class derived from it. A null model comes through as null, which is what the callers test
    // for.
    return static_cast<controls::TQRTListModel*>(Model());
}

void TDGObjListBox::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    BindListModel();
}

void TDGObjListBox::BindListModel()
{
    // Runs when a model is created and again after CopyFrom. Assigning a callback replaces the one
    // before it, so repeated calls do not stack handlers. The image handlers are bound only if
    // FUseImages is already set, so that flag must be right before the call.
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    m->OnChanged = [this](ui::TObject*) { SelectionChanged(); };
    if (FUseImages)
        BindImageEvents();
}

void TDGObjListBox::SelectionChanged()
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    const int index = m->ItemIndex();
    // Losing the selection also clears the reported pair. Picking item 2 fires the click event, a
    // repeated notice for item 2 is dropped, but after a deselect picking item 2 again counts as a
    // new change and fires once more.
    if (index < 0) {
        FSelItem = nullptr;
        FReportedIndex = -1;
        FReportedItem = nullptr;
        return;
    }
    FSelItem = m->GetListItem(index);
    // The put-in-order model reports a placement twice; the learner made one change.
    if (index == FReportedIndex && FSelItem == FReportedItem)
        return;
    // The pair is stored before the event runs, so a macro that makes the model repeat the same
    // notice does not start the event again. Index and item are both compared: another item at the
    // same index, or the same item at another index, is a change.
    FReportedIndex = index;
    FReportedItem = FSelItem;
    if (EnableClickEvent && Macro(ecClick))
        DoClickEvent();
}

void TDGObjListBox::CopyFrom(const TDGObjBase& source)
{
    TDGObjExercise::CopyFrom(source);
    FUseExternalDibFont = false;
    controls::TQRTListModel* m = ListModel();
    const auto* src = dynamic_cast<const TDGObjListBox*>(&source);
    if (m && src && src->ListModel()) {
        const controls::TQRTListModel& s = *src->ListModel();
        // Updates are held back while the settings are copied one by one, then the earlier state
        // is put back instead of simply switched on, so a caller that had already turned updates
        // off keeps them off.
        const bool wasOn = m->EnableUpdate();
        m->SetEnableUpdate(false);
        m->AutoLineHeight = s.AutoLineHeight;
        m->AutoNumbering = s.AutoNumbering;
        m->SetNumberColor(s.NumberColor());
        m->HighNumberColor = s.HighNumberColor;
        m->SetHighTextColor(s.HighTextColor());
        m->HighlightBarColor = s.HighlightBarColor;
        m->SetShowLines(s.ShowLines());
        m->SetShowNumber(s.ShowNumber());
        m->SetLineColor(s.LineColor());
        m->SetMinimumHeight(s.MinimumHeight());
        m->SetIndent(s.Indent());
        m->SetColumnWidth(s.ColumnWidth());
        m->SetColumnSpacing(s.ColumnSpacing());
        m->SetColumnLines(s.ColumnLines());
        m->SetEnableUpdate(wasOn);
    }
    if (src) {
        FIconID = src->FIconID;
        FTrailIconID = src->FTrailIconID;
    }
    // Set after the base copy, so the result is a plain list box whatever kind the source was.
    // Image mode, picture list and pending text are not taken over; only the look and the icon ids
    // are.
    FStyle = kListBoxKindCode;
    FID = -1;
    FKeysNeeded = false;
    FUseImages = false;
    FImageList.clear();
    FInitText.clear();
    FAlign = 0;
    FDexIcons.reset();
    FDexTrailIcons.reset();
    // Has to follow the clearing of FUseImages above, since BindListModel would otherwise bind the
    // image handlers for a list that is no longer in image mode.
    BindListModel();
    ForgetCurrent();
}

bool TDGObjListBox::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjExercise::ReadFromStream(reader, version);
    // The Text, UseImages and Images lines only fill fields while the record is read, because the
    // lines that shape the items may come in any order. Items are built here, once all are known.
    // Pictures win over text when both are present; image mode with an empty picture list falls
    // back to the text. This runs whatever the base read returned, and that result is passed on
    // unchanged.
    if (FUseImages && !FImageList.isEmpty()) {
        BindImageEvents();
        LoadImageItems();
    } else if (!FInitText.isEmpty()) {
        SizeChanged();
        SetDataText(FInitText);
    }
    if (controls::TQRTListModel* m = ListModel())
        m->SetVisible(FEnabled);
    return ok;
}

void TDGObjListBox::BeforePlay()
{
    TDGObjExercise::BeforePlay();
    // SetPropText stores only the icon ids. The pictures behind them are looked up here, before
    // play, and not while the record is being read.
    LoadIcons();
    LoadTrailIcons();
}

// ---- current item ----

controls::TQRTListItem* TDGObjListBox::CurrentItem() const
{
    const controls::TQRTListModel* m = ListModel();
    // FSelItem may point to an item the model has freed, so it is only compared and never
    // dereferenced before a match is found. FSelIndex is a hint for the quick test. If MoveItem
    // takes the current item from 2 to 0, the test at 2 fails and the scan finds it at 0. Null
    // means the item is gone, and callers then skip their work or use a default.
    if (!m || !FSelItem)
        return nullptr;
    // Items may have been freed by the model itself (new data, a clear); only an item the
    // model still holds is used.
    if (FSelIndex >= 0 && m->GetListItem(FSelIndex) == FSelItem)
        return FSelItem;
    for (int i = 0; i < m->Count(); ++i)
        if (m->GetListItem(i) == FSelItem)
            return FSelItem;
    return nullptr;
}

void TDGObjListBox::SetCurrent(controls::TQRTListItem* item, int index)
{
    // Changes only which item the per-item codes address; the model's selection stays as it is.
    // The item may be null, and the index need not stay exact, since CurrentItem searches when it
    // does not fit.
    FSelItem = item;
    FSelIndex = index;
}

void TDGObjListBox::ForgetCurrent()
{
    // Forgetting the reported pair as well makes the next selection count as a change, even if it
    // has the same index as the last one. Called before items are freed by DeleteItem, Clear and
    // SetDataText, so callbacks during that work do not meet an old pointer here.
    FSelItem = nullptr;
    FSelIndex = -1;
    FReportedIndex = -1;
    FReportedItem = nullptr;
}

// ---- item operations ----

controls::TQRTListItem* TDGObjListBox::AddItem(const QString& text)
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return nullptr;
    // The new item becomes the current one, so a script can add an item and then set its icon,
    // indent or enabled state through SetValue without naming an index. The same holds for the
    // other add and insert calls.
    controls::TQRTListItem* p = m->AddItem(text, true);
    SetCurrent(p, m->Count() - 1);
    return p;
}

controls::TQRTListItem* TDGObjListBox::AddItemData(const QString& text, int data)
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return nullptr;
    controls::TQRTListItem* p = m->AddItemData(text, data);
    SetCurrent(p, m->Count() - 1);
    return p;
}

controls::TQRTListItem* TDGObjListBox::AddItemObject(const QString& text, ui::TObject* object)
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return nullptr;
    controls::TQRTListItem* p = m->AddItemObject(text, object);
    SetCurrent(p, m->Count() - 1);
    return p;
}

controls::TQRTListItem* TDGObjListBox::InsertItem(const QString& text, int index)
{
    controls::TQRTListModel* m = ListModel();
    controls::TQRTListItem* p = m ? m->InsertItem(text, index, true) : nullptr;
    // A failed insert leaves the previous current item in place.
    if (p)
        SetCurrent(p, index);
    return p;
}

controls::TQRTListItem* TDGObjListBox::InsertItemData(const QString& text, int data, int index)
{
    controls::TQRTListModel* m = ListModel();
    controls::TQRTListItem* p = m ? m->InsertItemData(text, data, index) : nullptr;
    if (p)
        SetCurrent(p, index);
    return p;
}

controls::TQRTListItem* TDGObjListBox::InsertItemObject(const QString& text, ui::TObject* object, int index)
{
    controls::TQRTListModel* m = ListModel();
    controls::TQRTListItem* p = m ? m->InsertItemObject(text, object, index) : nullptr;
    if (p)
        SetCurrent(p, index);
    return p;
}

bool TDGObjListBox::AddItem(const QString& text, int data)
{
    AddItemData(text, data);
    return true;
}

void TDGObjListBox::MoveItem(int from, int to)
{
    if (controls::TQRTListModel* m = ListModel())
        m->MoveItem(from, to);
}

bool TDGObjListBox::DeleteItem(int index)
{
    controls::TQRTListModel* m = ListModel();
    // An index outside the list is ignored and still answers true. The check comes before
    // ForgetCurrent, so such a call does not lose the current item either.
    if (!m || index < 0 || index >= m->Count())
        return true;
    ForgetCurrent();
    m->DeleteItem(index);
    return true;
}

bool TDGObjListBox::Clear()
{
    ForgetCurrent();
    if (controls::TQRTListModel* m = ListModel())
        m->Clear();
    UpdateControl();
    return true;
}

QRectF TDGObjListBox::GetItemRect(int index) const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->GetItemRect(index) : QRectF();
}

int TDGObjListBox::GetItemAt(float x, float y) const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->GetItemAt(x, y) : -1;
}

bool TDGObjListBox::Sort()
{
    if (controls::TQRTListModel* m = ListModel())
        m->Sort(controls::CompareListText);
    return true;
}

int TDGObjListBox::IndexOf(const QString& text) const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->IndexOf(text) : -1;
}

int TDGObjListBox::SeekNear(const QString& prefix) const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->SeekNear(prefix) : -1;
}

int TDGObjListBox::ScrollSeekNear(const QString& prefix)
{
    controls::TQRTListModel* m = ListModel();
    return m ? m->ScrollSeekNear(prefix) : -1;
}

void TDGObjListBox::Renumbering()
{
    if (controls::TQRTListModel* m = ListModel())
        m->Renumbering();
}

void TDGObjListBox::ClearSelection()
{
    if (controls::TQRTListModel* m = ListModel())
        m->ClearSelection();
}

controls::TQRTListItem* TDGObjListBox::GetListItem(int index) const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->GetListItem(index) : nullptr;
}

QString TDGObjListBox::GetItemText(int index) const
{
    const controls::TQRTListItem* p = GetListItem(index);
    return p ? p->Content : QString();
}

int TDGObjListBox::GetItemDataIndex(int index) const
{
    const controls::TQRTListItem* p = GetListItem(index);
    // A missing item gives 0, the same as an item whose data is 0. Callers that must tell them
    // apart need GetListItem.
    return p ? p->Data : 0;
}

int TDGObjListBox::GetItemIconIndex(int index) const
{
    const controls::TQRTListItem* p = GetListItem(index);
    // The icon index is held in the item's Number field, the same field that image rows draw as
    // their number when ShowNumber is on. Changing one therefore changes the other.
    return p ? p->Number : -1;
}

int TDGObjListBox::GetItemTrailIconIndex(int index) const
{
    const controls::TQRTListItem* p = GetListItem(index);
    return p ? p->TrailIconIndex : -1;
}

void TDGObjListBox::SetItem(int index, const QString& text)
{
    if (controls::TQRTListModel* m = ListModel())
        m->SetItem(index, text);
}

void TDGObjListBox::SetItemData(int index, int data)
{
    if (controls::TQRTListModel* m = ListModel())
        m->SetItemData(index, data);
}

ui::TObject* TDGObjListBox::GetItemObject(int index) const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->GetItemObject(index) : nullptr;
}

void TDGObjListBox::SetItemObject(int index, ui::TObject* object)
{
    if (controls::TQRTListModel* m = ListModel())
        m->SetItemObject(index, object);
}

bool TDGObjListBox::GetSelected(int index) const
{
    const controls::TQRTListModel* m = ListModel();
    return m && m->GetSelected(index);
}

void TDGObjListBox::SetSelected(int index, bool value)
{
    if (controls::TQRTListModel* m = ListModel())
        m->SetSelected(index, value);
}

void TDGObjListBox::SetDataText(const QString& text)
{
    controls::TQRTListModel* m = ListModel();
    // Blank text, spaces and breaks included, is ignored and leaves the list as it was; emptying a
    // list is the job of Clear.
    if (!m || text.trimmed().isEmpty())
        return;
    ForgetCurrent();
    m->SetText(text);
}

// ---- properties ----

int TDGObjListBox::Count() const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->Count() : 0;
}

int TDGObjListBox::ItemIndex() const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->ItemIndex() : -1;
}

void TDGObjListBox::SetItemIndex(int value)
{
    if (controls::TQRTListModel* m = ListModel())
        m->SetItemIndex(value);
}

QString TDGObjListBox::Text() const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->Text() : QString();
}

int TDGObjListBox::ColumnCount() const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->ColumnCount() : 1;
}

int TDGObjListBox::SelCount() const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->SelCount() : 0;
}

int TDGObjListBox::MaxHeight() const
{
    const controls::TQRTListModel* m = ListModel();
    return m ? m->MaxHeight() : 0;
}

void TDGObjListBox::SetColumnWidth(int value)
{
    if (controls::TQRTListModel* m = ListModel())
        m->SetColumnWidth(value);
    // The column width decides whether the list runs sideways or down, so the scrollbar is turned
    // and placed again with each change. Property lines and value codes come through this method
    // for that reason, where the other column settings go straight to the model.
    PlaceScrollbarAlong();
}

void TDGObjListBox::PlaceScrollbarAlong()
{
    TDGObjScrollbar* bar = Scrollbar();
    const controls::TQRTListModel* m = ListModel();
    // A bar that has both an id of its own and a picture keeps the place and size it was given.
    if (!bar || !m || (bar->FID >= 0 && bar->FDib))
        return;
    // The thickness must be read before SetSize and SetOrient overwrite what it is taken from. For
    // a box of 300 by 200 with an upright bar 16 wide, a column width above 0 gives a bar of 300
    // by 16 under the box; setting the width back to 0 reads 16 from the height and gives 16 by
    // 200 at the right edge.
    const int thickness = bar->Vertical() ? bar->FWidth : bar->FHeight;
    if (m->ColumnWidth() > 0) {
        bar->SetSize(FWidth, thickness);
        bar->SetPosition(Fx, Fy + float(FHeight));
        bar->SetOrient(0);
    } else {
        bar->SetSize(thickness, FHeight);
        bar->SetPosition(Fx + float(FWidth), Fy);
        bar->SetOrient(1);
    }
}

void TDGObjListBox::SetAlignment(int value)
{
    if (value == FAlign)
        return;
    // The value is kept even if it is none of 0, 1 or 2. It is then written out by GetPropsText
    // and returned by GetValue as it stands, while the model keeps its previous alignment.
    FAlign = value;
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    switch (value) {
    case 0: m->SetTextAlignment(controls::TTextAlign::Leading); break;
    case 1: m->SetTextAlignment(controls::TTextAlign::Center); break;
    case 2: m->SetTextAlignment(controls::TTextAlign::Trailing); break;
    default: break;
    }
}

void TDGObjListBox::SetIconID(int value)
{
    if (value == FIconID)
        return;
    FIconID = value;
    // In a scene being designed only the id is stored. Without a parent the load still runs, finds
    // no picture and takes the icons off the model.
    if (!FParent || !FParent->Designing())
        LoadIcons();
}

void TDGObjListBox::SetTrailIconID(int value)
{
    if (value == FTrailIconID)
        return;
    FTrailIconID = value;
    if (!FParent || !FParent->Designing())
        LoadTrailIcons();
}

// A derived kind with its own FStyle gets null here, so callers do not treat it as a plain list
// although it inherits all the item methods.
TItemsKind* TDGObjListBox::AsItems() { return FStyle == kListBoxKindCode ? this : nullptr; }

TItemIconsKind* TDGObjListBox::AsItemIcons() { return FStyle == kListBoxKindCode ? this : nullptr; }

// ---- icons ----

void TDGObjListBox::LoadIconsInto(int id, std::unique_ptr<base::TDEXImage>& image, bool trail)
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    // A negative id, one past the table or a missing scene all end in no picture, and the model's
    // icons are then taken away.
    base::TDibObject* picture = id >= 0 ? ScenePicture(FParent, id) : nullptr;
    if (!picture) {
        if (trail)
            m->SetTrailIcons(nullptr);
        else
            m->SetIcons(nullptr);
        return;
    }
    // The image object is made once and refilled on later loads. This object owns it and the model
    // only keeps the pointer, so it must outlive its use there; the destructor unhooks it first.
    if (!image)
        image = std::make_unique<base::TDEXImage>();
    image->SetScale(1.0f);
    image->AssignDib(picture);
    if (trail)
        m->SetTrailIcons(image.get());
    else
        m->SetIcons(image.get());
}

void TDGObjListBox::LoadIcons() { LoadIconsInto(FIconID, FDexIcons, false); }

void TDGObjListBox::LoadTrailIcons() { LoadIconsInto(FTrailIconID, FDexTrailIcons, true); }

// ---- image mode ----

void TDGObjListBox::BindImageEvents()
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    // Both handlers capture this and look the picture up again by item.Data on each call, so no
    // picture pointer is kept between calls.
    m->OnMeasureItem = [this](ui::TObject*, int, controls::TQRTListItem& item, int& height) {
        MeasureImageItem(item, height);
    };
    m->OnDrawItem = [this](ui::TObject*, base::TDibCanvas& canvas, int, controls::TQRTListItem& item,
                           bool selected) { DrawImageItem(canvas, item, selected); };
}

void TDGObjListBox::ClearImageEvents()
{
    if (controls::TQRTListModel* m = ListModel()) {
        m->OnMeasureItem = nullptr;
        m->OnDrawItem = nullptr;
    }
}

void TDGObjListBox::SetUseImageList(bool value)
{
    if (value == FUseImages)
        return;
    FUseImages = value;
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    if (value) {
        // The text has to be saved before LoadImageItems clears the list and fills it with picture
        // numbers. Switching image mode off puts this text back as the items.
        FInitText = m->Text();
        m->AutoLineHeight = false;
        BindImageEvents();
        LoadImageItems();
    } else {
        // The image handlers go before the text returns, so text rows are not measured or drawn as
        // pictures.
        ClearImageEvents();
        m->AutoLineHeight = true;
        if (!FInitText.isEmpty())
            SetDataText(FInitText);
    }
}

void TDGObjListBox::SetImageList(const QString& value)
{
    if (value == FImageList)
        return;
    FImageList = value;
    if (FUseImages)
        LoadImageItems();
}

void TDGObjListBox::LoadImageItems()
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    m->SetEnableUpdate(false);
    // Handlers are bound and automatic line height is off before the first item is added, so
    // whatever measuring the model does during the rebuild already goes by picture height. Clear
    // also drops the current item, which is about to be freed.
    m->AutoLineHeight = false;
    BindImageEvents();
    Clear();
    if (!FImageList.isEmpty()) {
        const int pictures = FParent ? FParent->DibCount() : 0;
        QString list = FImageList;
        // Commas and CR LF both separate entries. Anything that is not a number, or is no picture
        // of the scene, is dropped without a placeholder: with 5 pictures, "0,7,2" gives two items
        // whose Data is 0 and 2. Item positions can therefore differ from positions in FImageList.
        list.replace(QChar(u','), kCrLf);
        for (const QString& line : list.split(kCrLf)) {
            bool ok = false;
            const int n = line.toInt(&ok);
            if (ok && n >= 0 && n < pictures)
                AddItemData(line, n);
        }
    }
    m->SetEnableUpdate(true);
}

void TDGObjListBox::MeasureImageItem(controls::TQRTListItem& item, int& height)
{
    const controls::TQRTListModel* m = ListModel();
    if (!FParent || !m)
        return;
    // The row takes the larger of the minimum height and the picture's height, 20 if neither is
    // above 0, and never more than the box. With a minimum of 30, a picture 200 high and a box of
    // 120 the row is 120, and DrawImageItem shrinks the picture to fit.
    int h = m->MinimumHeight();
    if (const base::TDibObject* picture = ScenePicture(FParent, item.Data))
        h = std::max(h, picture->Height());
    if (h <= 0)
        h = 20;
    height = std::min(h, std::max(FHeight, 0));
}

void TDGObjListBox::DrawImageItem(base::TDibCanvas& canvas, controls::TQRTListItem& item, bool selected)
{
    controls::TQRTListModel* m = ListModel();
    if (!FParent || !m)
        return;
    const double w = m->ItemWidth();
    const QRectF r(item.x, item.y, w, item.Height);
    if (selected)
        canvas.FillRect(r, QSizeF(12, 12), base::ckAllCorners, 0.8f, base::ColorToAlpha(m->HighlightBarColor));
    const base::TDibObject* picture = ScenePicture(FParent, item.Data);
    if (!picture)
        return;
    // A target or a picture without area has nothing to fit: the number and line still show.
    const QRectF target(r.left(), r.top(), r.width(), r.height() - 4);
    const double pw = picture->Width(), ph = picture->Height();
    if (target.width() > 0 && target.height() > 0 && pw > 0 && ph > 0 && !picture->Image().isNull()) {
        // One factor for both sides keeps the proportions. A row of 100 by 54 leaves a target of
        // 100 by 50 after the 4 kept free at the bottom. A picture of 200 by 50 gets k = min(0.5,
        // 1) = 0.5 and is drawn at 100 by 25, centred; one of 40 by 20 gets 2.5 and falls back to
        // its own size.
        const double k = std::min(target.width() / pw, target.height() / ph);
        QSizeF size(pw * k, ph * k);
        if (size.width() >= pw && size.height() >= ph)
            size = QSizeF(pw, ph); // made smaller, never larger
        QRectF dst(QPointF(0, 0), size);
        dst.moveCenter(target.center());
        // The canvas scales the target; the origin places the item's row.
        dst.translate(canvas.OriginX(), canvas.OriginY());
        canvas.DrawBitmap(picture->Image(), dst, 1.0f);
    }
    if (m->ShowNumber() && item.Number > 0)
        m->DrawNumber(canvas, item);
    // The separator is left out under the last item and under a selected one. The half unit keeps
    // the line inside its row: with y 40 and height 30 it is centred on 69.5 and covers 69 to 70,
    // so the next row does not paint over it.
    if (!selected && m->GetListItem(m->Count() - 1) != &item && m->ShowLines()) {
        const float y = float(item.y + item.Height) - 0.5f;
        canvas.Line(float(item.x) + 2, y, float(item.x + w) - 2, y, m->LineColor(), 1, 1.0f);
    }
}

// ---- input, scrolling and drawing ----

void TDGObjListBox::VScroll(int delta)
{
    if (controls::TQRTListModel* m = ListModel())
        m->ChangeOrigin(delta);
}

void TDGObjListBox::HScroll(int delta)
{
    if (controls::TQRTListModel* m = ListModel())
        m->ChangeOrigin(delta);
}

bool TDGObjListBox::MouseWheel(int delta, float x, float y)
{
    controls::TQRTListModel* m = ListModel();
    // False tells the caller the wheel was not used here, which is the case when the box is
    // disabled or the pointer is off it. A positive delta moves the origin back by 16, any other
    // forward by 16, whatever the size of the delta.
    if (!m || !FEnabled || !PtInObject(x, y))
        return false;
    m->ChangeOrigin(delta > 0 ? -16 : 16);
    return true;
}

bool TDGObjListBox::KeyDown(int key, int shift)
{
    if (controls::TQRTListModel* m = ListModel()) {
        switch (key) {
        case kKeyEnter:
            // Enter repeats the click event for the present state without a selection change, so
            // it bypasses the repeat check in SelectionChanged.
            if (EnableClickEvent && Macro(ecClick))
                DoClickEvent();
            break;
        case kKeyPageUp: m->ChangeOrigin(-FHeight); break;
        case kKeyPageDown: m->ChangeOrigin(FHeight); break;
        case kKeyEnd: m->MoveEndItem(); break;
        case kKeyHome: m->MoveHomeItem(); break;
        case kKeyUp: m->MoveUpItem(); break;
        case kKeyDown: m->MoveDownItem(); break;
        default: break;
        }
    }
    // The key is passed on even when the list has used it, and it goes directly to TDGObjBase,
    // past TDGObjExercise.
    return TDGObjBase::KeyDown(key, shift);
}

void TDGObjListBox::CheckClick(float x, float y)
{
    if (controls::TQRTListModel* m = ListModel())
        m->DoTapped(0, x, y);
}

void TDGObjListBox::SetUseDibFont(bool value)
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    m->SetUseDibFont(value);
    // The canvas scale goes with the font mode: fixed at 1 while the flag is on, the default scale
    // otherwise. SizeChanged follows once both are set.
    if (value)
        m->DibCanvas().SetScaleFactor(1.0f);
    else
        m->DibCanvas().ResetToDefaultScale();
    SizeChanged();
}

void TDGObjListBox::UpdateScrollbar()
{
    TDGObjScrollbar* bar = Scrollbar();
    const controls::TQRTListModel* m = ListModel();
    if (!bar || !m)
        return;
    const QPointF o = m->Origin();
    // Follows the axis the list scrolls on: the x origin with columns, the y origin without. The
    // origin is rounded to a whole unit, so 12.6 puts the bar at 13.
    bar->SetPosition(double(std::lround(m->ColumnWidth() != 0 ? o.x() : o.y())));
}

void TDGObjListBox::RefreshContent()
{
    controls::TQRTListModel* m = ListModel();
    if (!m)
        return;
    // The bitmap is made on first use. It may still be missing afterwards, and a box without area
    // would make the division for sub meaningless, so both cases leave before anything is painted.
    if (!FContentDib)
        CreateContentDib();
    if (!FContentDib || FWidth <= 0 || FHeight <= 0)
        return;
    ApplyFont();
    QImage& image = FContentDib->Image();
    if (image.isNull())
        return;
    // The bitmap is reused between calls, so the old rows have to be wiped first. sub is the
    // number of bitmap pixels per object unit: a bitmap 600 wide for a box 300 wide gives 2.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const float sub = float(image.width()) / float(FWidth);
    m->PaintContent(painter, QPointF(0, 0), 1.0f, sub);
}

// ---- property text and codes ----

QString TDGObjListBox::GetPropsText() const
{
    QString text = TDGObjExercise::GetPropsText();
    // Writes one "key:value" line ended by CR, the form SetPropText takes apart again by key. A
    // key added here needs its branch there, or the setting is lost on reading.
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    const controls::TQRTListModel* m = ListModel();
    if (!m)
        return text;
    line(QLatin1StringView("SelFontColor"), DGColorToStr(m->HighTextColor()));
    line(QLatin1StringView("Highlight"), DGColorToStr(m->HighlightBarColor));
    line(QLatin1StringView("Indent"), QString::number(m->Indent()));
    line(QLatin1StringView("ShowNum"), DGBoolToStr(m->ShowNumber()));
    line(QLatin1StringView("NumColor"), DGColorToStr(m->NumberColor()));
    line(QLatin1StringView("ShowLines"), DGBoolToStr(m->ShowLines()));
    line(QLatin1StringView("AutoHeight"), DGBoolToStr(m->AutoLineHeight));
    line(QLatin1StringView("MinHeight"), QString::number(m->MinimumHeight()));
    line(QLatin1StringView("ColWidth"), QString::number(m->ColumnWidth()));
    line(QLatin1StringView("ColSpacing"), QString::number(m->ColumnSpacing()));
    line(QLatin1StringView("BottomSpacing"), QString::number(m->BottomSpacing()));
    line(QLatin1StringView("TopSpacing"), QString::number(m->TopSpacing()));
    line(QLatin1StringView("ColLines"), DGBoolToStr(m->ColumnLines()));
    line(QLatin1StringView("HighNumColor"), DGColorToStr(m->HighNumberColor));
    line(QLatin1StringView("LineColor"), DGColorToStr(m->LineColor()));
    line(QLatin1StringView("AutoNumber"), DGBoolToStr(m->AutoNumbering));
    // A break inside an item text would end the line early: every break is a separator.
    line(QLatin1StringView("Text"), NormalisedBreaks(StoredListText()).replace(kCrLf, QString(kEscape)));
    line(QLatin1StringView("UseImages"), DGBoolToStr(FUseImages));
    line(QLatin1StringView("Images"), FImageList);
    line(QLatin1StringView("UseFmtText"), DGBoolToStr(m->UseFormatText));
    line(QLatin1StringView("MColor"), DGColorToStr(m->SpecialMColor));
    line(QLatin1StringView("NColor"), DGColorToStr(m->SpecialNColor));
    line(QLatin1StringView("MSelColor"), DGColorToStr(m->SpecialMHighColor));
    line(QLatin1StringView("NSelColor"), DGColorToStr(m->SpecialNHighColor));
    line(QLatin1StringView("Align"), QString::number(FAlign));
    line(QLatin1StringView("IconID"), QString::number(FIconID));
    line(QLatin1StringView("TrailIconID"), QString::number(FTrailIconID));
    return text;
}

QString TDGObjListBox::StoredListText() const { return Text(); }

void TDGObjListBox::SetPropText(const QString& key, const QString& value)
{
    controls::TQRTListModel* m = ListModel();
    if (!m) {
        TDGObjExercise::SetPropText(key, value);
        return;
    }
    // Keys go straight to the model where it holds the setting. Text, UseImages, Images and the
    // two icon ids only fill fields, bypassing setters such as SetUseImageList, because items and
    // pictures are built later by ReadFromStream and BeforePlay. Calling this alone for those keys
    // changes nothing on screen. A number that cannot be read takes the default given, 8 for
    // ColSpacing and 0 for the rest.
    if (key == QLatin1StringView("SelFontColor"))
        m->SetHighTextColor(DGStrToColor(value));
    else if (key == QLatin1StringView("Highlight"))
        m->HighlightBarColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Indent"))
        m->SetIndent(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("ShowNum"))
        m->SetShowNumber(DGStrToBool(value));
    else if (key == QLatin1StringView("NumColor"))
        m->SetNumberColor(DGStrToColor(value));
    else if (key == QLatin1StringView("ShowLines"))
        m->SetShowLines(DGStrToBool(value));
    else if (key == QLatin1StringView("AutoHeight"))
        m->AutoLineHeight = DGStrToBool(value);
    else if (key == QLatin1StringView("MinHeight"))
        m->SetMinimumHeight(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("ColWidth"))
        SetColumnWidth(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("ColSpacing"))
        m->SetColumnSpacing(DGStrToIntDef(value, 8));
    else if (key == QLatin1StringView("BottomSpacing"))
        m->SetBottomSpacing(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("TopSpacing"))
        m->SetTopSpacing(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("ColLines"))
        m->SetColumnLines(DGStrToBool(value));
    else if (key == QLatin1StringView("HighNumColor"))
        m->HighNumberColor = DGStrToColor(value);
    else if (key == QLatin1StringView("LineColor"))
        m->SetLineColor(DGStrToColor(value));
    else if (key == QLatin1StringView("AutoNumber"))
        m->AutoNumbering = DGStrToBool(value);
    else if (key == QLatin1StringView("Text"))
        FInitText = QString(value).replace(kEscape, kCrLf);
    else if (key == QLatin1StringView("UseImages"))
        FUseImages = DGStrToBool(value);
    else if (key == QLatin1StringView("Images"))
        FImageList = value;
    else if (key == QLatin1StringView("UseFmtText"))
        m->UseFormatText = DGStrToBool(value);
    else if (key == QLatin1StringView("MColor"))
        m->SpecialMColor = DGStrToColor(value);
    else if (key == QLatin1StringView("NColor"))
        m->SpecialNColor = DGStrToColor(value);
    else if (key == QLatin1StringView("MSelColor"))
        m->SpecialMHighColor = DGStrToColor(value);
    else if (key == QLatin1StringView("NSelColor"))
        m->SpecialNHighColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Align"))
        SetAlignment(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("IconID"))
        FIconID = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("TrailIconID"))
        FTrailIconID = DGStrToIntDef(value, 0);
    else
        TDGObjExercise::SetPropText(key, value);
}

void TDGObjListBox::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    controls::TQRTListModel* m = ListModel();
    if (!m) {
        TDGObjExercise::SetValue(code, number, text, object);
        return;
    }
    const std::int32_t n = RoundInt(number);
    // Switches test the number before rounding, so 0.4 turns a setting on.
    const bool on = number != 0;
    const auto colour = static_cast<base::TColor>(n);
    switch (code) {
    case pcText:
        // Changes the selected item, and does nothing with no selection. The per-item codes
        // further down go by the current item instead, which may be another one.
        if (m->ItemIndex() >= 0)
            m->SetItem(m->ItemIndex(), text);
        break;
    case pcAlignment: SetAlignment(n); break;
    case pcNewItem: AddItem(text); break;
    case pcItemIndex: SetItemIndex(n); break;
    case pcItemData:
        if (m->ItemIndex() >= 0)
            m->SetItemData(m->ItemIndex(), n);
        break;
    case pcSelFontColor: m->SetHighTextColor(colour); break;
    case pcHighlightColor: m->HighlightBarColor = colour; break;
    case pcIndent: m->SetIndent(n); break;
    case pcShowNumber: m->SetShowNumber(on); break;
    case pcNumberColor: m->SetNumberColor(colour); break;
    case pcShowLines: m->SetShowLines(on); break;
    case pcAutoHeight: m->AutoLineHeight = on; break;
    case pcMinimumHeight: m->SetMinimumHeight(n); break;
    case pcColWidth: SetColumnWidth(n); break;
    case pcColSpacing: m->SetColumnSpacing(n); break;
    case pcColLines: m->SetColumnLines(on); break;
    case pcHighNumColor: m->HighNumberColor = colour; break;
    case pcLineColor: m->SetLineColor(colour); break;
    case pcAutoNumber: m->AutoNumbering = on; break;
    case pcDataText: SetDataText(text); break;
    case pcUseFormatText: m->UseFormatText = on; break;
    // Makes an item current without selecting it. If the model has no item at n, the current item
    // becomes null and the per-item codes that follow do nothing.
    case pcIndex: SetCurrent(m->GetListItem(n), n); break;
    case pcUseImages: SetUseImageList(on); break;
    case pcImageList: SetImageList(text); break;
    case pcMColor: m->SpecialMColor = colour; break;
    case pcNColor: m->SpecialNColor = colour; break;
    case pcMSelColor: m->SpecialMHighColor = colour; break;
    case pcNSelColor: m->SpecialNHighColor = colour; break;
    case pcItemIndent:
        if (controls::TQRTListItem* p = CurrentItem())
            p->Indent = n;
        break;
    case pcIconID: SetIconID(n); break;
    case pcTrailIconID: SetTrailIconID(n); break;
    case pcItemIcon:
        if (controls::TQRTListItem* p = CurrentItem())
            p->Number = n;
        break;
    case pcItemTrailIcon:
        if (controls::TQRTListItem* p = CurrentItem())
            p->TrailIconIndex = n;
        break;
    case pcItemEnable:
        if (controls::TQRTListItem* p = CurrentItem())
            p->Enabled = on;
        break;
    case pcBottomSpace: m->SetBottomSpacing(n); break;
    case pcTopSpace: m->SetTopSpacing(n); break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

int TDGObjListBox::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const controls::TQRTListModel* m = ListModel();
    if (!m)
        return TDGObjExercise::GetValue(code, number, text, object);
    // Text answers clear the object and leave number untouched, so the caller has to go by the
    // returned value type. Codes that break out of the switch clear text and object and answer as
    // a number.
    const auto asText = [&](const QString& value) {
        text = value;
        object = nullptr;
        return kValueText;
    };
    const controls::TQRTListItem* current = CurrentItem();
    switch (code) {
    case pcText: return asText(GetItemText(m->ItemIndex()));
    case pcDataText: return asText(Text());
    case pcImageList: return asText(FImageList);
    case pcAlignment: number = FAlign; break;
    case pcItemIndex: number = m->ItemIndex(); break;
    case pcItemData: number = GetItemDataIndex(m->ItemIndex()); break;
    case pcCount: number = m->Count(); break;
    case pcColCount: number = m->ColumnCount(); break;
    case pcSelFontColor: number = m->HighTextColor(); break;
    case pcHighlightColor: number = m->HighlightBarColor; break;
    case pcIndent: number = m->Indent(); break;
    case pcShowNumber: number = m->ShowNumber() ? 1 : 0; break;
    case pcNumberColor: number = m->NumberColor(); break;
    case pcShowLines: number = m->ShowLines() ? 1 : 0; break;
    case pcAutoHeight: number = m->AutoLineHeight ? 1 : 0; break;
    case pcMinimumHeight: number = m->MinimumHeight(); break;
    case pcColWidth: number = m->ColumnWidth(); break;
    case pcColSpacing: number = m->ColumnSpacing(); break;
    case pcColLines: number = m->ColumnLines() ? 1 : 0; break;
    case pcHighNumColor: number = m->HighNumberColor; break;
    case pcLineColor: number = m->LineColor(); break;
    case pcAutoNumber: number = m->AutoNumbering ? 1 : 0; break;
    case pcUseFormatText: number = m->UseFormatText ? 1 : 0; break;
    case pcIndex: number = FSelIndex; break;
    case pcUseImages: number = FUseImages ? 1 : 0; break;
    case pcMColor: number = m->SpecialMColor; break;
    case pcNColor: number = m->SpecialNColor; break;
    case pcMSelColor: number = m->SpecialMHighColor; break;
    case pcNSelColor: number = m->SpecialNHighColor; break;
    // Without a current item the per-item codes answer with what applies in general: the list's
    // own indent, -1 for no icon, and 1 for enabled.
    case pcItemIndent: number = current ? current->Indent : m->Indent(); break;
    case pcIconID: number = FIconID; break;
    case pcTrailIconID: number = FTrailIconID; break;
    case pcItemIcon: number = current ? current->Number : -1; break;
    case pcItemTrailIcon: number = current ? current->TrailIconIndex : -1; break;
    case pcItemEnable: number = current ? (current->Enabled ? 1 : 0) : 1; break;
    case pcBottomSpace: number = m->BottomSpacing(); break;
    case pcTopSpace: number = m->TopSpacing(); break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjListBox::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    // Adds this kind's names after the base's. Being listed does not mean both directions work
    // here: SetValue in this class has no case for pcCount and pcColCount, GetValue none for
    // pcNewItem, and pcHideScrollbar goes to the base both ways.
    for (int code : {pcText, pcDataText, pcItemIndex, pcIndex, pcItemData, pcItemIcon, pcItemTrailIcon,
                     pcItemEnable, pcCount, pcNewItem, pcMinimumHeight, pcColCount, pcColWidth, pcColSpacing,
                     pcColLines, pcHighNumColor, pcLineColor, pcAutoNumber, pcHideScrollbar, pcUseImages,
                     pcImageList, pcUseFormatText, pcMColor, pcNColor, pcMSelColor, pcNSelColor, pcItemIndent,
                     pcAlignment, pcIconID, pcTrailIconID, pcBottomSpace, pcTopSpace})
        AddPropertyName(list, code);
}

KindInfo ListBoxKindInfo() { return RecordKindInfo<TDGObjListBox>(kListBoxKindCode); }

} // namespace lumora::scene
