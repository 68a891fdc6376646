/*
 * Joins the put-in-order model to the scene. The model holds items and settings, and most methods
 * here forward to it. When the model wants a picked-up item shown or hidden it calls the handlers
 * bound in ModelCreated, which make, refill or disable one scene object, the dragger; that
 * object's moves come back to DraggerMoved, which keeps it on its row. The scene owns the dragger,
 * while this object holds a weak reference to it and owns the picture it shows, so the picture
 * must be detached before it is freed.
 */
#include "scene/interactive/arranger_object.h"

#include "base/image/dib_object.h"
#include "exercises/arranger.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace lumora::scene {

namespace {

// How far the dragger's left edge stays before the arranger's right edge.
constexpr float kDraggerRightMargin = 100;

} // namespace

// The base is told to defer the model and InitModel runs here, because a virtual call made from a
// base constructor would not reach this class's CreateModel and ModelCreated.
TDGObjArranger::TDGObjArranger() : TDGObjListBox(TDeferModel{})
{
    FStyle = kArrangerKindCode;
    FUseExternalDibFont = true;
    InitModel();
    if (controls::TQRTListModel* m = ListModel())
        m->DisableOpacity = 1.0f;
}

void TDGObjArranger::ModelCreated()
{
    // The dragger handlers are stored in the model itself, so they can be bound only once it
    // exists.
    TDGObjListBox::ModelCreated();
    BindDraggerEvents();
}

TDGObjArranger::~TDGObjArranger()
{
    // Both handlers capture this, so they are cleared first: a model that outlives this body must
    // not call into members that are gone.
    if (exercises::TExerciseArrangerModel* m = ArrangerModel()) {
        m->OnCreateDragger = nullptr;
        m->OnHideDragger = nullptr;
    }
    // The dragger may outlive this object until the scene frees it: it must neither call
    // back nor show the picture freed here.
    if (TDGObjBase* dragger = FDragger.Get()) {
        dragger->FOnMoved = nullptr;
        dragger->SetExternalDib(nullptr);
        if (dragger->FParent)
            dragger->FParent->DeleteThis(dragger);
    }
    FDragger.Reset();
}

std::unique_ptr<controls::TExerciseModel> TDGObjArranger::CreateModel()
{
    auto model = std::make_unique<exercises::TExerciseArrangerModel>(BoundsRect());
    model->DisableOpacity = 0.3f;
    return model;
}

exercises::TExerciseArrangerModel* TDGObjArranger::ArrangerModel() const
{
    // Null when there is no model or it is of another type. Callers therefore test the result:
    // setters then do nothing, and the getters answer 1 for the start number and true for
    // shuffling.
    return dynamic_cast<exercises::TExerciseArrangerModel*>(Model());
}

void TDGObjArranger::BindDraggerEvents()
{
    exercises::TExerciseArrangerModel* m = ArrangerModel();
    if (!m)
        return;
    // The y passed on is the middle of the model's height, and CreateDragger centres the picture
    // on it.
    m->OnCreateDragger = [this](exercises::TExerciseArrangerModel* sender, const QImage& picture, float x) {
        CreateDragger(picture, x, sender->Height() / 2);
    };
    m->OnHideDragger = [this](exercises::TExerciseArrangerModel*) { HideDragger(); };
}

void TDGObjArranger::CopyFrom(const TDGObjBase& source)
{
    TDGObjListBox::CopyFrom(source);
    // Set again after the base copy, so that nothing taken from a source of another kind can
    // change this object's kind code.
    FStyle = kArrangerKindCode;
    FDragger.Reset();
    FDragBm.reset();
    FUseExternalDibFont = true;
    const auto* src = dynamic_cast<const TDGObjArranger*>(&source);
    // A source that is no arranger has neither setting, and this object then keeps its own.
    if (src && src->ArrangerModel() && ArrangerModel()) {
        ArrangerModel()->AutoShuffle = src->ArrangerModel()->AutoShuffle;
        ArrangerModel()->StartAt = src->ArrangerModel()->StartAt;
    }
}

// ---- data ----

void TDGObjArranger::SetDataText(const QString& text)
{
    exercises::TExerciseArrangerModel* m = ArrangerModel();
    if (!m)
        return;
    // The model frees its items: the current item goes with them.
    ForgetCurrent();
    m->SetDataBuffer(text);
}

QString TDGObjArranger::StoredListText() const
{
    // The written order is read back as the right order: write the items in their right
    // positions, whatever order the learner (or the shuffle) left them in.
    const exercises::TExerciseArrangerModel* m = ArrangerModel();
    if (!m)
        return {};
    // Pairs of right position and text. A list now showing c (3), a (1), b (2) is written as a, b,
    // c.
    std::vector<std::pair<int, QString>> items;
    items.reserve(std::size_t(m->Count()));
    for (int i = 0; i < m->Count(); ++i)
        items.emplace_back(m->GetItemData(i), m->GetItem(i));
    // Stable, so items with the same position keep their present order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    bool slash = false;
    for (auto& item : items) {
        // The test has to come before the next statement, which moves the string away.
        slash = slash || item.second.contains(u'\\');
        lines << std::move(item.second);
    }
    QString text = lines.join(QStringLiteral("\r\n"));
    // A "\" inside a line would be read as the start of the positions: then the positions
    // (in this order 1..n) follow the last line, so the lines read back whole.
    if (slash) {
        // The lines "x\y" and "z" are written as "x\y", CR LF, "z\1,2".
        text += u'\\';
        for (int i = 1; i <= int(lines.size()); ++i)
            text += (i > 1 ? QStringLiteral(",") : QString()) + QString::number(i);
    }
    return text;
}

void TDGObjArranger::Shuffle()
{
    if (exercises::TExerciseArrangerModel* m = ArrangerModel())
        m->Shuffle();
}

void TDGObjArranger::SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong)
{
    if (exercises::TExerciseArrangerModel* m = ArrangerModel())
        m->SetTextColors(normal, answer, wrong);
}

int TDGObjArranger::StartNumber() const
{
    const exercises::TExerciseArrangerModel* m = ArrangerModel();
    return m ? m->StartAt : 1;
}

void TDGObjArranger::SetStartNumber(int value)
{
    if (exercises::TExerciseArrangerModel* m = ArrangerModel())
        m->StartAt = value;
}

bool TDGObjArranger::AutoShuffle() const
{
    const exercises::TExerciseArrangerModel* m = ArrangerModel();
    return m ? m->AutoShuffle : true;
}

void TDGObjArranger::SetAutoShuffle(bool value)
{
    if (exercises::TExerciseArrangerModel* m = ArrangerModel())
        m->AutoShuffle = value;
}

// ---- dragger ----

void TDGObjArranger::CreateDragger(const QImage& picture, float x, float y)
{
    // Without a scene or a picture nothing changes, and an existing dragger keeps its picture and
    // its enabled state.
    if (!FParent || picture.isNull())
        return;
    // The picture's size is in device pixels and the scene's is not: 300 x 80 at ratio 2 is shown
    // as 150 x 40. A ratio that is not positive counts as 1.
    const qreal scale = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1;
    TDGObjBase* dragger = FDragger.Get();
    // Built only when there is none, either because none was made yet or because it was deleted.
    // Otherwise the same object gets the new picture and is enabled again below.
    if (!dragger) {
        auto made = std::make_unique<TDGObjDraw>();
        made->SetParentScene(FParent);
        made->FOnMoved = [this](TDGObjBase& sender) { DraggerMoved(sender); };
        const float hp = float(picture.height() / scale) / 2;
        // y is the centre of the picture, not its top: with Fy 100, y 40 and a shown height of 40,
        // top is 120.
        const float top = Fy + y - hp;
        // FTag remembers the row as a whole number; DraggerMoved reads it to undo any vertical
        // move.
        made->FTag = int(std::lround(top));
        made->FFloatWhenClick = true;
        dragger = made.get();
        // The weak reference is taken before ownership passes to the scene; the raw pointer stays
        // valid because moving the unique_ptr does not move the object.
        FDragger = dragger->Ref();
        FParent->AddObject(std::move(made));
        // Placed once it is the scene's, so that the move handler may bound it.
        FMovingDragger = true;
        dragger->SetPosition(Fx + x, top);
        FMovingDragger = false;
        FParent->BringToFront(*dragger);
    }
    // The dragger shows the new picture before the old one is freed.
    const int w = std::max(1, int(std::lround(picture.width() / scale)));
    // At least 1, since a picture one pixel high at ratio 3 would round to 0 and leave nothing to
    // scale to.
    const int h = std::max(1, int(std::lround(picture.height() / scale)));
    auto bitmap = std::make_unique<base::TDibObject>();
    bitmap->AssignBitmap(picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    dragger->SetExternalDib(bitmap.get());
    FDragBm = std::move(bitmap);
    dragger->SetEnabled(true);
}

void TDGObjArranger::HideDragger()
{
    // The dragger is disabled, not deleted, so that the next CreateDragger can reuse it. If it was
    // deleted meanwhile, Get gives null and nothing is left to hide.
    if (TDGObjBase* dragger = FDragger.Get())
        dragger->SetEnabled(false);
}

void TDGObjArranger::DraggerMoved(TDGObjBase& dragger)
{
    // Bounding the dragger moves it again, which comes back here.
    if (FMovingDragger)
        return;
    // Stays set across both corrections below, so the nested calls they cause return at once
    // instead of recursing.
    FMovingDragger = true;
    const float left = Fx;
    // An arranger narrower than the margin keeps the dragger at its left edge.
    const float right = std::max(left, Fx + float(FWidth) - kDraggerRightMargin);
    // With Fx 50 and FWidth 300 the dragger's left edge may lie in 50..250; with FWidth 60 both
    // limits are 50.
    if (dragger.Fx < left)
        dragger.SetXPos(left);
    else if (dragger.Fx > right)
        dragger.SetXPos(right);
    // Sideways movement is kept and vertical movement undone. Comparing first avoids a needless
    // move when the dragger is already on its row.
    if (dragger.Fy != float(dragger.FTag))
        dragger.SetYPos(float(dragger.FTag));
    FMovingDragger = false;
}

// ---- property text and codes ----

QString TDGObjArranger::GetPropsText() const
{
    // The base's lines come first and these two follow; SetPropText takes the two keys back and
    // hands every other key to the base.
    QString text = TDGObjListBox::GetPropsText();
    text += QLatin1StringView("AutoShuffle:") + DGBoolToStr(AutoShuffle()) + QLatin1Char('\r');
    text += QLatin1StringView("StartNum:") + QString::number(StartNumber()) + QLatin1Char('\r');
    return text;
}

void TDGObjArranger::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("AutoShuffle"))
        SetAutoShuffle(DGStrToBool(value));
    else if (key == QLatin1StringView("StartNum"))
        SetStartNumber(DGStrToIntDef(value, 0));
    else
        TDGObjListBox::SetPropText(key, value);
}

void TDGObjArranger::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    exercises::TExerciseArrangerModel* m = ArrangerModel();
    switch (code) {
    case pcAutoNumber:
        if (m)
            m->AutoNumbering = true;
        break;
    case pcDataText: SetDataText(text); break;
    case pcAutoShuffle: SetAutoShuffle(number != 0); break;
    case pcStartNumber:
        // Brought into the 32-bit range before the cast, because converting a double that does not
        // fit an int is undefined.
        SetStartNumber(int(RoundToRange(number, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max())));
        break;
    default: TDGObjListBox::SetValue(code, number, text, object); break;
    }
}

int TDGObjArranger::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcAutoShuffle: number = AutoShuffle() ? 1 : 0; break;
    case pcStartNumber: number = StartNumber(); break;
    default: return TDGObjListBox::GetValue(code, number, text, object);
    }
    // Reached only by the two codes handled here. The unused outputs are cleared so that the
    // caller sees no leftovers from an earlier query; for other codes the base fills them and
    // chooses the result.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjArranger::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjListBox::GetPropsToList(list);
    AddPropertyName(list, pcAutoShuffle);
    AddPropertyName(list, pcStartNumber);
}

KindInfo ArrangerKindInfo() { return RecordKindInfo<TDGObjArranger>(kArrangerKindCode); }

} // namespace lumora::scene
