#pragma once
// The questioner: a composite exercise with picture buttons, each linked by its text (the
// decimal number n, 1 <= n <= question count) to a question the learner answers by typing.
//
// Question list (a block of its own and the tail of the questioner block), little-endian:
//   header 14 bytes: "RVQ" and a zero, u16 question count, 8 zero bytes; then per question
//   u16 text bytes (2 x characters + 2), u16 answer count, u32 picture bytes, u32 question
//   sound, u32 answer sound, the UTF-16 text with its zero, per answer a u16 byte length and
//   its UTF-16 text with zero, then the picture (an encoded picture, JPEG when written).
// Questioner block: 22-byte header (6 signature: "RTQQE" version 3, "HJVQE" 2, "RVE" 1,
// compared ignoring case; u32 background size; u32 button picture size; u16 items; u16
// buttons; u16 background tiles; u16 scale), version 3 then a u32 button text colour; then
// the background, the shared button picture (one DEX record), the region records, the button
// records (without colours before version 3) and the question list.
//
// Every count and size is checked against the bytes before use; a damaged block or list
// loads nothing (false, model empty). Main thread only; nothing throws.
#include "exercises/picture_matcher.h"

#include <QImage>
#include <QStringList>

namespace lumora::exercises {

struct TExerQuestionItem {
    int ItemIndex = 0; // from 1
    QString Question;
    QStringList Answers; // accepted answers; the first is the model answer
    QString CurrentAnswer;
    QImage Picture;
    std::uint32_t QuesSound = 0;
    std::uint32_t AnsSound = 0;
    // Any accepted answer the same as the learner's (by the exercise base's comparison).
    bool Check() const;
};

class TExerQuestionList {
public:
    int Count() const { return int(FList.size()); }
    TExerQuestionItem* GetQuestion(int index) const;
    TExerQuestionItem* Add(std::unique_ptr<TExerQuestionItem> q);
    void Delete(int index);
    void Clear() { FList.clear(); }
    QByteArray SaveToBuffer() const;
    // Reads from the reader's position; all or nothing. With requireSignature the list must
    // start with its signature (older blocks are read without looking at it).
    bool LoadFromBuffer(base::ByteReader& in, bool requireSignature = false);
    bool LoadFromBuffer(QByteArrayView bytes);
    bool SaveToFile(const QString& fileName) const;
    bool LoadFromFile(const QString& fileName);

private:
    std::vector<std::unique_ptr<TExerQuestionItem>> FList;
};

class TExerQuestionerModel : public TExerComplexModel {
public:
    explicit TExerQuestionerModel(const QRectF& region);

    base::TColor ButtonTextColor = 0xFFFFFF;
    // The buttons' numbers are drawn in it.
    base::TCanvasFont ButtonFont;
    // Frames side by side in the shared button picture (2 for old blocks); at least 1.
    int QuesDibFrameCount() const { return FFrameCount; }
    void SetQuesDibFrameCount(int count);
    std::function<void(TExerQuestionerModel*, TExerQuestionItem*)> OnClick;
    bool OldVersion() const { return FOldVersion; }
    TExerQuestionList& Questions() { return FQuestions; }
    int QuestionCount() const { return FQuestions.Count(); }
    const QImage& QuestionDib() const { return FQuesDib; }
    void SetQuestionDib(const QImage& picture);

    TExerPicMatchButton* AddButton(int x, int y, const QString& text);
    TExerPicMatchButton* GetButton(int index) const;
    int ButtonCount() const { return int(FButtons.size()); }
    TExerPicMatchButton* FindButtonAt(float x, float y) const;
    // The question a button is linked to, else null.
    TExerQuestionItem* LinkedQuestion(const TExerPicMatchButton& button) const;

    bool PressAt(float x, float y);
    // The cursor kind: 4 over a button, else the composite model's.
    int MoveAt(float x, float y);
    void ReleaseAt(float x, float y);

    float Done() override;
    void Answer() override;
    void ReDo() override;
    void Hint() override {}

    QByteArray GetQuestionerBuffer(int quality = 100) const;
    bool SetQuestionerBuffer(QByteArrayView block);

protected:
    bool DrawOverItems(base::TDibCanvas& canvas) override;

private:
    TExerQuestionList FQuestions;
    QImage FQuesDib;
    TPicButtonList FButtons;
    TExerPicMatchButton* FPressed = nullptr;
    bool FOldVersion = false;
    int FFrameCount = 1;
};

} // namespace lumora::exercises
