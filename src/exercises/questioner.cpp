/*
 * Ties numbered picture buttons to typed-answer questions, scores them and stores both as one
 * binary block. LinkedQuestion works out the link afresh from the button's text, so clicking and
 * scoring follow the present text and question order. A tap runs through PressAt and then
 * ReleaseAt, which hands the question to OnClick; Done later checks whatever CurrentAnswer holds.
 * Saving encodes the pictures and questions first because the header states the picture sizes.
 */
#include "exercises/questioner.h"

#include "base/draw/canvas_painter.h"
#include "base/image/dib_object.h"
#include "controls/answer_normalisation.h"

#include <QBuffer>

#include <algorithm>

namespace lumora::exercises {

namespace {

constexpr int kTile = 2048;

// Writes 2 x size + 2 bytes, the closing zero included. The callers store that same figure as the
// length beforehand, so both must change together: "ab" takes 6 bytes.
void WriteText(base::ByteWriter& w, const QString& text)
{
    for (QChar c : text)
        w.u16(c.unicode());
    w.u16(0);
}

} // namespace

bool TExerQuestionItem::Check() const
{
    for (const QString& a : Answers)
        if (controls::SameAnswer(a, CurrentAnswer))
            return true;
    return false;
}

TExerQuestionItem* TExerQuestionList::GetQuestion(int index) const
{
    return index >= 0 && index < Count() ? FList[std::size_t(index)].get() : nullptr;
}

// The number is taken before the push, so the first question gets 1. The returned pointer stays
// valid while the list grows, as only the owning pointers move.
TExerQuestionItem* TExerQuestionList::Add(std::unique_ptr<TExerQuestionItem> q)
{
    q->ItemIndex = Count() + 1;
    FList.push_back(std::move(q));
    return FList.back().get();
}

// Later questions move down one place and buttons link by place: once index 2 is deleted, a button
// with text "3" opens what was question 4.
void TExerQuestionList::Delete(int index)
{
    if (GetQuestion(index))
        FList.erase(FList.begin() + index);
}

// An empty result means failure; a list without questions still gives its 14-byte header, so
// callers can tell the two apart.
QByteArray TExerQuestionList::SaveToBuffer() const
{
    QByteArray out;
    if (Count() > 0xFFFF)
        return {};
    base::ByteWriter w(out);
    w.bytes(QByteArrayView("RVQ\0", 4));
    w.u16(std::uint16_t(Count()));
    w.zeros(8);
    for (const auto& q : FList) {
        // The 16-bit length field counts bytes with the zero: 32766 characters give 65534, while
        // 32767 would give 65536 and wrap to 0.
        if (q->Question.size() > 32766 || q->Answers.size() > 0xFFFF)
            return {};
        QByteArray picture;
        if (!q->Picture.isNull()) {
            QBuffer buf(&picture);
            buf.open(QIODevice::WriteOnly);
            q->Picture.save(&buf, "JPG", 100);
        }
        w.u16(std::uint16_t(q->Question.size() * 2 + 2));
        w.u16(std::uint16_t(q->Answers.size()));
        w.u32(std::uint32_t(picture.size()));
        w.u32(q->QuesSound);
        w.u32(q->AnsSound);
        WriteText(w, q->Question);
        for (const QString& a : q->Answers) {
            if (a.size() > 32766)
                return {};
            w.u16(std::uint16_t(a.size() * 2 + 2));
            WriteText(w, a);
        }
        w.bytes(picture);
    }
    return out;
}

bool TExerQuestionList::LoadFromBuffer(base::ByteReader& in, bool requireSignature)
{
    Clear();
    std::uint16_t count = 0;
    QByteArrayView signature;
    // The signature is read even when it is not checked, to bring the reader to the count.
    if (!in.bytes(4, signature) || !in.u16(count) || !in.skip(8))
        return false;
    if (requireSignature && signature != QByteArrayView("RVQ\0", 4))
        return false;
    // Filled apart from FList, so a failure at a later record leaves no questions behind.
    std::vector<std::unique_ptr<TExerQuestionItem>> read;
    for (int i = 0; i < count; ++i) {
        auto q = std::make_unique<TExerQuestionItem>();
        std::uint16_t textSize = 0, answers = 0;
        std::uint32_t pictureSize = 0;
        if (!(in.u16(textSize) && in.u16(answers) && in.u32(pictureSize) && in.u32(q->QuesSound)
              && in.u32(q->AnsSound) && ReadUtf16Text(in, textSize, q->Question)))
            return false;
        for (int k = 0; k < answers; ++k) {
            std::uint16_t size = 0;
            QString a;
            if (!in.u16(size) || !ReadUtf16Text(in, size, a))
                return false;
            q->Answers << a;
        }
        QByteArrayView picture;
        if (!in.bytes(pictureSize, picture))
            return false;
        if (pictureSize > 0)
            q->Picture.loadFromData(picture); // an unreadable picture leaves the question without one
        q->ItemIndex = i + 1;
        read.push_back(std::move(q));
    }
    FList = std::move(read);
    return true;
}

bool TExerQuestionList::LoadFromBuffer(QByteArrayView bytes)
{
    base::ByteReader in(bytes);
    return LoadFromBuffer(in);
}

bool TExerQuestionList::SaveToFile(const QString& fileName) const
{
    return SaveBlockFile(fileName, SaveToBuffer());
}

// If the file gives no bytes, the list keeps its questions; bytes that prove damaged leave it
// empty.
bool TExerQuestionList::LoadFromFile(const QString& fileName)
{
    const std::optional<QByteArray> bytes = ReadBlockFile(fileName);
    return bytes && LoadFromBuffer(*bytes);
}

TExerQuestionerModel::TExerQuestionerModel(const QRectF& region) : TExerComplexModel(region) {}

void TExerQuestionerModel::SetQuesDibFrameCount(int count)
{
    // A count below 1 would divide a button's width by zero.
    count = std::max(1, count);
    if (count == FFrameCount)
        return;
    for (const auto& b : FButtons)
        b->Frames = count;
    FFrameCount = count;
    DoRefresh();
}

// Replaces the picture of every button, even one that had its own.
void TExerQuestionerModel::SetQuestionDib(const QImage& picture)
{
    FQuesDib = picture;
    for (const auto& b : FButtons) {
        b->Picture = picture;
        b->OwnPic = false;
    }
    DoRefresh();
}

TExerPicMatchButton* TExerQuestionerModel::AddButton(int x, int y, const QString& text)
{
    auto b = std::make_unique<TExerPicMatchButton>(this);
    b->Picture = FQuesDib;
    b->Frames = FFrameCount;
    b->OrgPos = b->Pos = QPoint(x, y);
    b->Text = text;
    FButtons.push_back(std::move(b));
    return FButtons.back().get();
}

TExerPicMatchButton* TExerQuestionerModel::GetButton(int index) const
{
    return index >= 0 && index < ButtonCount() ? FButtons[std::size_t(index)].get() : nullptr;
}

TExerPicMatchButton* TExerQuestionerModel::FindButtonAt(float x, float y) const
{
    return TopmostButtonAt(FButtons, x, y);
}

// Button text counts from 1 and list places from 0: "3" gives place 2. "0" gives place -1, for
// which GetQuestion returns null, as it does past the end.
TExerQuestionItem* TExerQuestionerModel::LinkedQuestion(const TExerPicMatchButton& button) const
{
    bool ok = false;
    const int n = button.Text.toInt(&ok);
    return ok ? FQuestions.GetQuestion(n - 1) : nullptr;
}

// The base model sees the press first; a button under it then makes the result true whatever the
// base returned. Buttons lie in content coordinates, so the scroll origin is added: y 30 with an
// origin of 200 looks for a button at 230.
bool TExerQuestionerModel::PressAt(float x, float y)
{
    const bool taken = TExerComplexModel::MouseDown(x, y);
    FPressed = FindButtonAt(x, y + float(FOrigin.y()));
    if (!FPressed)
        return taken;
    FPressed->Pressed = true;
    DoRefresh();
    return true;
}

int TExerQuestionerModel::MoveAt(float x, float y)
{
    return FindButtonAt(x, y + float(FOrigin.y())) ? 4 : TExerComplexModel::MouseMove(x, y);
}

// A click counts when the release falls on the button that was pressed, so sliding off cancels it.
void TExerQuestionerModel::ReleaseAt(float x, float y)
{
    if (TExerPicMatchButton* b = FPressed) {
        // The press is ended and the question looked up before OnClick runs, and the button is not
        // touched after it, which matters if the handler replaces the buttons.
        b->Pressed = false;
        FPressed = nullptr;
        TExerQuestionItem* q = LinkedQuestion(*b);
        if (b->PtInButton(x, y + float(FOrigin.y())) && q && OnClick)
            OnClick(this, q);
        DoRefresh();
    }
    TExerComplexModel::MouseUp(x, y);
}

// Scoring goes by button, not by question: two buttons with the same number count twice, and a
// question without a button does not count. With four buttons, one of them unlinked and two right,
// the mark is 2 / 3. Without buttons the state stays as it was.
float TExerQuestionerModel::Done()
{
    if (FButtons.empty())
        return 0;
    int counted = 0, right = 0;
    for (const auto& b : FButtons) {
        const TExerQuestionItem* q = LinkedQuestion(*b);
        if (!q)
            continue;
        ++counted;
        b->Wrong = !q->Check();
        right += b->Wrong ? 0 : 1;
    }
    FState = controls::TExerciseState::esDone;
    DoRefresh();
    return counted == 0 ? 0 : float(right) / float(counted);
}

void TExerQuestionerModel::Answer()
{
    for (int i = 0; i < FQuestions.Count(); ++i) {
        TExerQuestionItem* q = FQuestions.GetQuestion(i);
        q->CurrentAnswer = q->Answers.isEmpty() ? QString() : q->Answers.first();
    }
    FState = controls::TExerciseState::esAnswered;
    DoRefresh();
}

void TExerQuestionerModel::ReDo()
{
    for (const auto& b : FButtons) {
        b->Wrong = false;
        if (TExerQuestionItem* q = LinkedQuestion(*b))
            q->CurrentAnswer.clear();
    }
    FState = controls::TExerciseState::esDoing;
    DoRefresh();
}

// The buttons lie over the picture; the draw-content event follows them.
bool TExerQuestionerModel::DrawOverItems(base::TDibCanvas& canvas)
{
    base::TCanvas* c = canvas.Canvas();
    const float s = canvas.ScaleFactor();
    const float oy = float(FOrigin.y());
    // Kept so that what is drawn on this canvas after the buttons finds its font unchanged.
    const base::TCanvasFont font = canvas.Font();
    canvas.SetFont(ButtonFont);
    for (const auto& b : FButtons) {
        const QRectF r = b->ViewRect(oy);
        if (!b->DrawPicture(canvas, oy, 1)) {
            c->Fill.Color = base::ColorToAlpha(b->Color);
            // The inner canvas is given device pixels, hence the factor: at scale 2 a 30 x 40
            // button fills 60 x 80. The other drawing calls here get unscaled values.
            c->FillRect(QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s), 1);
        }
        DrawText(canvas, r, b->Text, {}, base::ColorToAlpha(ButtonTextColor), controls::TFieldAlign::Center, false,
                 false);
        b->DrawWrongMark(canvas, oy);
    }
    canvas.SetFont(font);
    return true;
}

QByteArray TExerQuestionerModel::GetQuestionerBuffer(int quality) const
{
    // The button count goes into a 16-bit field, where 65536 would be stored as 0.
    if (!Dib() || Dib()->IsEmpty() || !ItemsStorable() || ButtonCount() > 0xFFFF)
        return {};
    QByteArray background, button;
    if (Dib()->SaveToBuffer(background, quality) <= 0)
        return {};
    if (!FQuesDib.isNull()) {
        base::TDibObject dib;
        dib.AssignBitmap(FQuesDib);
        dib.SaveDexToBuffer(button, 100);
    }
    const QByteArray questions = FQuestions.SaveToBuffer();
    if (questions.isEmpty())
        return {};
    QByteArray out;
    base::ByteWriter w(out);
    w.bytes(QByteArrayView("RTQQE\0", 6));
    w.u32(std::uint32_t(background.size()));
    w.u32(std::uint32_t(button.size()));
    w.u16(std::uint16_t(ItemCount()));
    w.u16(std::uint16_t(ButtonCount()));
    // At least 1, since a stored 0 makes the loader pass false for the tiles argument of
    // ReadPicture.
    w.u16(std::uint16_t(std::clamp(Dib()->SubImageCount(), 1, 0xFFFF)));
    w.u16(std::uint16_t(std::clamp(base::RoundToInt(PictureScale()), 0, 0xFFFF)));
    w.u32(ButtonTextColor);
    w.bytes(background);
    w.bytes(button);
    // Appends to the same array that w writes to, so the order of these calls is the order of the
    // block.
    WriteItems(out);
    for (const auto& b : FButtons) {
        TExerPicMatchButton shared(nullptr);
        shared.Text = b->Text;
        // The starting place is stored, not Pos, so a button that has moved is saved where it
        // began.
        shared.OrgPos = b->OrgPos;
        shared.Frames = b->Frames;
        shared.TextColor = b->TextColor;
        shared.Color = b->Color;
        shared.OutlineColor = b->OutlineColor;
        if (!TExerPicMatchModel::WriteButton(out, shared)) // the shared picture is stored once
            return {};
    }
    out += questions;
    return out;
}

bool TExerQuestionerModel::SetQuestionerBuffer(QByteArrayView block)
{
    ClearAll();
    FButtons.clear();
    // Pointed into the list just cleared; left set, the next ReleaseAt would reach a destroyed
    // button.
    FPressed = nullptr;
    FQuestions.Clear();
    FQuesDib = QImage();
    base::ByteReader in(block);
    QByteArrayView signature;
    std::uint32_t backgroundSize = 0, buttonSize = 0;
    std::uint16_t items = 0, buttons = 0, tiles = 0, scale = 0;
    bool ok = in.bytes(6, signature) && in.u32(backgroundSize) && in.u32(buttonSize) && in.u16(items)
        && in.u16(buttons) && in.u16(tiles) && in.u16(scale);
    int version = 0;
    if (ok) {
        // The name ends at the first zero or fills all 6 bytes: "RVE" and three zeros is compared
        // as 3 characters. An unknown name gives version 0, which fails.
        const qsizetype end = signature.indexOf('\0');
        const QString sig = QString::fromLatin1(signature.first(end < 0 ? 6 : end));
        version = sig.compare(u"RTQQE", Qt::CaseInsensitive) == 0 ? 3
            : sig.compare(u"HJVQE", Qt::CaseInsensitive) == 0     ? 2
            : sig.compare(u"RVE", Qt::CaseInsensitive) == 0       ? 1
                                                                  : 0;
    }
    ok = ok && version > 0;
    std::uint32_t colour = 0xFFFFFF;
    if (ok && version == 3)
        ok = in.u32(colour);
    QByteArrayView background, button;
    ok = ok && in.bytes(backgroundSize, background) && in.bytes(buttonSize, button);
    // Null after an earlier failure as well as for an unreadable background; the test of dib below
    // turns the latter into a failed load.
    std::unique_ptr<base::TLargeImage> dib = ok ? ReadPicture(background, tiles != 0, kTile) : nullptr;
    QImage shared;
    if (dib && buttonSize > 0) {
        base::TDibObject pic;
        ok = pic.LoadFromBuffer(button);
        shared = pic.Image();
    }
    // Regions and buttons are read into locals and reach the model after the last check, so a
    // failure cannot leave half of them there.
    std::vector<std::unique_ptr<TExerComplexItem>> regions;
    ok = ok && dib && ReadItems(in, items, regions);
    std::vector<std::unique_ptr<TExerPicMatchButton>> read;
    for (int i = 0; ok && i < buttons; ++i) {
        auto b = std::make_unique<TExerPicMatchButton>(this);
        ok = TExerPicMatchModel::ReadButton(in, version == 3, *b);
        b->OwnPic = false;
        b->Picture = shared;
        // Versions 1 and 2 get two frames, whatever ReadButton has set.
        if (version < 3)
            b->Frames = 2;
        read.push_back(std::move(b));
    }
    // A current block's list must carry its signature, so a block cut short is not read on
    // into whatever bytes follow it.
    ok = ok && FQuestions.LoadFromBuffer(in, version == 3);
    if (!ok) {
        FQuestions.Clear();
        UpdateScrollbar();
        DoRefresh();
        return false;
    }
    FOldVersion = version < 3;
    FFrameCount = FOldVersion ? 2 : 1;
    ButtonTextColor = colour;
    FQuesDib = shared;
    // The field can hold up to 65535, but the scale is capped here: 300 is taken over as 255.
    Adopt(std::move(dib), std::move(regions), scale > 255 ? 255 : scale);
    FButtons = std::move(read);
    UpdateScrollbar();
    ApplyFont();
    DoRefresh();
    return true;
}

} // namespace lumora::exercises
