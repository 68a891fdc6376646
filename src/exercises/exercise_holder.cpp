#include "exercises/exercise_holder.h"

#include "exercises/hot_track.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace lumora::exercises {

void RegisterExerciseKindsI();  // exercise_kinds_i.cpp
void RegisterExerciseKindsII(); // exercise_kinds_ii.cpp

namespace {

std::map<int, TExerciseKindCreator>& Kinds()
{
    static std::map<int, TExerciseKindCreator> kinds;
    return kinds;
}

TRequestRenderer& Renderer()
{
    static TRequestRenderer renderer;
    return renderer;
}

void RegisterBuiltIn()
{
    static const bool done = [] {
        RegisterExerciseKindsI();
        RegisterExerciseKindsII();
        return true;
    }();
    (void)done;
}

// A picture that keeps a long request from allocating without bound.
constexpr int kMaxRequestPixels = 4096;

class TRequestArea : public ui::TControl {
public:
    using ui::TControl::TControl;
    const QImage* Image = nullptr;
    void Paint(QPainter& canvas) override
    {
        if (Image && !Image->isNull())
            canvas.drawImage(QPointF(0, 0), *Image);
    }
};

} // namespace

void RegisterExerciseKind(int kind, TExerciseKindCreator creator) { Kinds()[kind] = std::move(creator); }

bool ExerciseKindRegistered(int kind)
{
    RegisterBuiltIn();
    return Kinds().count(kind) != 0;
}

void SetRequestRenderer(TRequestRenderer renderer) { Renderer() = std::move(renderer); }

// ---- entry ----

TExerciseItem::~TExerciseItem() { delete Exercise; }

void TExerciseItem::AddRequest(QByteArray data, std::uint8_t type, bool useTemplate)
{
    RequestData = std::move(data);
    RequestSize = std::uint32_t(RequestData.size());
    RequestType = type;
    RequestTemplate = useTemplate;
}

// ---- holder ----

TExerciseHolder::TExerciseHolder(ui::TComponent* owner) : ui::TControl(owner)
{
    RegisterBuiltIn();
    SetSize(640, 400);
    auto* area = new TRequestArea(this);
    area->SetParent(this);
    area->Image = &FRequestImage;
    area->SetAlign(ui::TAlignLayout::Top);
    area->SetVisible(false);
    FRequestArea = area;
}

TExerciseHolder::~TExerciseHolder() { FreeItems(); }

void TExerciseHolder::FreeItems()
{
    // The current entry goes with the list, so nothing can reach a freed exercise afterwards.
    FCurrent = nullptr;
    FIndex = -1;
    FItems.clear();
    HideRequest();
}

void TExerciseHolder::Clear() { FreeItems(); }

TExerciseItem* TExerciseHolder::GetExerciseItem(int index) const
{
    return index >= 0 && index < ExerciseCount() ? FItems[std::size_t(index)].get() : nullptr;
}

TExerciseItem* TExerciseHolder::AddExerciseEx(QByteArray& data, const QString& helpText)
{
    const QByteArray stored = std::move(data);
    data = QByteArray();
    if (stored.isEmpty())
        return nullptr;
    const std::optional<TExerciseRecord> record = ReadExerciseRecord(stored);
    if (!record)
        return nullptr;
    std::optional<QImage> requestBitmap;
    if (MergeRequest && !record->Request.isEmpty() && record->RequestType == 0 && Renderer())
        requestBitmap = Renderer()(record->Request, Width(), UseDibFont);
    if (requestBitmap && requestBitmap->height() > kMaxRequestPixels)
        *requestBitmap = requestBitmap->copy(0, 0, requestBitmap->width(), kMaxRequestPixels);
    TExerciseItem* item =
        AddExercise(record->Kind, record->Data, record->Style, requestBitmap ? &*requestBitmap : nullptr);
    if (!item)
        return nullptr;
    item->HelpText = helpText;
    item->RequestSize = std::uint32_t(record->Request.size());
    if (!MergeRequest && !record->Request.isEmpty())
        item->AddRequest(record->Request, record->RequestType, record->RequestTemplate);
    if (!FUseMultiple)
        ShowExerise(0);
    return item;
}

TExerciseItem* TExerciseHolder::AddExercise(int kind, QByteArrayView data, std::uint32_t style,
                                            const QImage* requestBitmap)
{
    if (!FUseMultiple)
        FreeItems();
    else if (Exercise())
        Exercise()->SetVisible(false);
    const auto found = Kinds().find(kind);
    if (found == Kinds().end())
        return nullptr;
    controls::TExerciseControl* control = found->second(*this, {kind, style, data, requestBitmap});
    if (!control)
        return nullptr;
    control->SetScrollbarSize(ScrollbarSize);
    control->OnChanged = [this](ui::TObject*) {
        if (OnChanged)
            OnChanged(this);
    };
    control->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        if (OnMouseDown)
            OnMouseDown(this, b, s, x, y);
    };
    control->OnMouseUp = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        if (OnMouseUp)
            OnMouseUp(this, b, s, x, y);
    };
    auto item = std::make_unique<TExerciseItem>();
    item->Exercise = control;
    item->Style = std::uint16_t(kind);
    if (FUseMultiple)
        control->SetVisible(false);
    FItems.push_back(std::move(item));
    if (!FUseMultiple) {
        FCurrent = nullptr;
        FIndex = -1;
    }
    return FItems.back().get();
}

void TExerciseHolder::ShowExerise(int index)
{
    if (!FUseMultiple)
        index = 0;
    if (index == FIndex || index < 0 || index >= ExerciseCount())
        return;
    if (Exercise())
        Exercise()->SetVisible(false);
    FCurrent = FItems[std::size_t(index)].get();
    FIndex = index;
    FCurrent->Exercise->SetVisible(true);
    if (MergeRequest)
        return;
    if (FCurrent->RequestSize != 0 && !FCurrent->RequestData.isEmpty()) {
        // Requests of other types are kept but never shown; the area stays as it was.
        if (FCurrent->RequestType != 0)
            return;
        UseTemplate = FCurrent->RequestTemplate;
        ShowRequest(FCurrent->RequestData);
    } else {
        HideRequest();
    }
}

void TExerciseHolder::ShowRequest(const QByteArray& document)
{
    std::optional<QImage> image;
    if (Renderer())
        image = Renderer()(document, Width(), UseDibFont);
    if (!image || image->isNull()) {
        HideRequest();
        return;
    }
    FRequestImage = image->height() > kMaxRequestPixels ? image->copy(0, 0, image->width(), kMaxRequestPixels)
                                                        : *image;
    FRequestArea->SetVisible(true);
    UpdateRequestHeight();
}

void TExerciseHolder::HideRequest()
{
    FRequestImage = QImage();
    if (FRequestArea)
        FRequestArea->SetVisible(false);
}

bool TExerciseHolder::RequestVisible() const { return FRequestArea && FRequestArea->Visible(); }

float TExerciseHolder::RequestHeight() const { return RequestVisible() ? FRequestArea->Height() : 0; }

void TExerciseHolder::UpdateRequestHeight()
{
    if (!RequestVisible())
        return;
    const float e = float(ExerciseHeight());
    const float h = Height();
    float r = float(FRequestImage.deviceIndependentSize().height()) + 20;
    if (e + r > h) {
        r = std::min(r, float(MaxRequestHeight));
        if (e + r < h)
            r = h - e;
    }
    FRequestArea->SetHeight(std::max(0.0f, r));
}

void TExerciseHolder::Resize()
{
    ui::TControl::Resize();
    UpdateRequestHeight();
}

void TExerciseHolder::Paint(QPainter&) {}

// ---- commands ----

float TExerciseHolder::Done()
{
    if (!Exercise())
        return 0;
    FLastMark = Exercise()->Done();
    return FLastMark;
}

void TExerciseHolder::Answer()
{
    if (Exercise())
        Exercise()->Answer();
}

void TExerciseHolder::Redo()
{
    if (Exercise())
        Exercise()->ReDo();
}

void TExerciseHolder::HintMe()
{
    if (Exercise())
        Exercise()->Hint();
}

bool TExerciseHolder::CanHint() const { return Exercise() && Exercise()->CanHint(); }

bool TExerciseHolder::CanDone() const
{
    // The tracker is a reference view: it has nothing to check.
    return Exercise() && FCurrent->Style != 8 && Exercise()->CanDone();
}

bool TExerciseHolder::CanAnswer() const
{
    if (!Exercise())
        return false;
    if (FCurrent->Style == 9)
        return Exercise()->Status() == controls::TExerciseState::esDone;
    return Exercise()->Status() != controls::TExerciseState::esAnswered;
}

bool TExerciseHolder::Doing() const { return Exercise() && Exercise()->Doing(); }

bool TExerciseHolder::ButtonsNeeded() const { return Exercise() && Exercise()->Editable(); }

void TExerciseHolder::SetEnableTracking(bool value)
{
    if (auto* image = dynamic_cast<IHotTrackExercise*>(Exercise()))
        image->SetEnableTracking(value);
}

void TExerciseHolder::SetCurrentSentence(const QString& content)
{
    if (auto* image = dynamic_cast<IHotTrackExercise*>(Exercise()))
        image->SetSelText(content);
}

void TExerciseHolder::SetFont(const base::TCanvasFont& font)
{
    ExerciseFont = font;
    for (const auto& item : FItems) {
        if (item->Style == 8)
            continue;
        item->Exercise->SetFont(font);
        item->Exercise->RefreshContent();
    }
}

void TExerciseHolder::SetScrollbarSize(int size)
{
    ScrollbarSize = size;
    if (Exercise())
        Exercise()->SetScrollbarSize(size);
}

void TExerciseHolder::KeyboardShown(const QRect& keyboard)
{
    if (Exercise())
        Exercise()->KeyboardShown(keyboard);
}

void TExerciseHolder::KeyboardHidden()
{
    if (Exercise())
        Exercise()->KeyboardHidden();
}

float TExerciseHolder::DoneAll()
{
    float sum = 0;
    int count = 0;
    for (const auto& item : FItems) {
        if (!item->Exercise->Editable())
            continue;
        sum += item->Exercise->Done();
        ++count;
    }
    return count == 0 ? 0 : sum / float(count);
}

void TExerciseHolder::AnswerAll()
{
    for (const auto& item : FItems)
        item->Exercise->Answer();
}

void TExerciseHolder::RedoAll()
{
    for (const auto& item : FItems)
        item->Exercise->ReDo();
}

} // namespace lumora::exercises
