#pragma once
// TExerciseHolder: runs a series of exercises of kinds 1..10 on one screen. Each exercise
// arrives as a stored exercise record (exercise_record.h); the holder unpacks it, creates the
// control of the record's kind through the kind registry below, hands it the kind's data, shows
// the record's request document above it (or merged into the exercise as its request picture)
// and passes the learner's commands to the shown exercise or to all of them.
//
// Modes: single (UseMultiple off): one entry at most, each record replaces the last and is
// shown at once. Series: records are appended hidden; ShowExerise picks one. Merge
// (MergeRequest): the request is drawn inside the kinds that take a request picture (2, 3, 5,
// 6) and the request area stays hidden.
//
// Kinds register a creator (RegisterExerciseKind); a kind without one is an unknown kind: its
// record adds nothing (in single mode the previous exercise is still gone).
//
// The request area runs across the top of the holder: the request view (a read-only
// document view, RequestDocument) filling it, beside an empty indent ReqIndent wide on its
// right. It is hidden while there is no request to show. Request documents are document data
// blocks; one the view cannot read, or an empty one, shows nothing.
//
// Main thread only; nothing throws.

#include "base/canvas/dib_canvas.h"
#include "controls/exercise_control.h"
#include "controls/list_model.h"
#include "editor/editor_events.h"
#include "exercises/exercise_record.h"
#include "platform/ui/control.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::editor {
class TDocumentView;
}

namespace lumora::exercises {

class TExerciseHolder;
struct TExerQuestionItem;

struct TExerciseKindData {
    int Kind = 0;
    std::uint32_t Style = 0;
    QByteArrayView Data;
    const QImage* RequestBitmap = nullptr; // merge mode only
};

// Creates the kind's control with the holder as owner and parent, applies the holder's settings
// of that kind and hands it the data; nullptr when it cannot.
using TExerciseKindCreator = std::function<controls::TExerciseControl*(TExerciseHolder& holder,
                                                                       const TExerciseKindData& data)>;
void RegisterExerciseKind(int kind, TExerciseKindCreator creator);
bool ExerciseKindRegistered(int kind);

struct TExerciseItem {
    TExerciseItem() = default;
    ~TExerciseItem();
    TExerciseItem(const TExerciseItem&) = delete;
    TExerciseItem& operator=(const TExerciseItem&) = delete;

    void AddRequest(QByteArray data, std::uint8_t type, bool useTemplate);

    controls::TExerciseControl* Exercise = nullptr; // owned
    std::uint16_t Style = 0;                        // the entry's kind
    float Mark = -1;                                // screens write it
    std::uint32_t RequestSize = 0;
    std::uint8_t RequestType = 0;
    bool RequestTemplate = false;
    QByteArray RequestData;
    QString HelpText;
    QString UsageText;
    std::int32_t Data = 0;
    QByteArray SoundData;
    QString TextData;
};

class TExerciseHolder : public ui::TControl {
public:
    explicit TExerciseHolder(ui::TComponent* owner = nullptr);
    ~TExerciseHolder() override;

    // Takes the stored record over (it is cleared on every path).
    TExerciseItem* AddExerciseEx(QByteArray& data, const QString& helpText);
    TExerciseItem* AddExercise(int kind, QByteArrayView data, std::uint32_t style, const QImage* requestBitmap);
    void ShowExerise(int index);
    void Clear();
    TExerciseItem* GetExerciseItem(int index) const;

    float Done();
    void Answer();
    void Redo();
    void HintMe();
    bool CanHint() const;
    bool CanAnswer() const;
    bool CanDone() const;
    bool Doing() const;
    bool ButtonsNeeded() const;
    // Kinds 7 to 10 only (image maps and picture exercises: their controls implement
    // IHotTrackExercise, hot_track.h); the others ignore them.
    void SetEnableTracking(bool value);
    // The content of the sentence being played (empty for none) becomes the selected text.
    void SetCurrentSentence(const QString& content);
    void KeyboardShown(const QRect& keyboard);
    void KeyboardHidden();
    // The shown exercise's sentence list (a tracker builds it from its time-range items and
    // keeps it until the next call); null when there is none.
    const controls::TSentenceList* GetSentences() const { return Exercise() ? Exercise()->GetSentences() : nullptr; }
    // The average mark of the editable entries; 0 when there is none.
    float DoneAll();
    void AnswerAll();
    void RedoAll();

    int ExerciseCount() const { return int(FItems.size()); }
    controls::TExerciseControl* Exercise() const { return FCurrent ? FCurrent->Exercise : nullptr; }
    int ExerciseIndex() const { return FIndex; }
    int ExerciseWidth() const { return Exercise() ? Exercise()->ExerciseWidth() : 0; }
    int ExerciseHeight() const { return Exercise() ? Exercise()->ExerciseHeight() : 0; }
    float CurrentMark() const { return FCurrent ? FCurrent->Mark : 0; }
    QString HelpText() const { return FCurrent ? FCurrent->HelpText : QString(); }
    float LastMark() const { return FLastMark; }
    // The request view and the request area holding it (with the indent on its right).
    editor::TDocumentView* RequestDocument() const { return FRequestDoc; }
    editor::TDocumentView* RequestDoc() const { return FRequestDoc; }
    ui::TControl* RequestArea() const { return FRequestArea; }
    bool RequestVisible() const;
    float RequestHeight() const;
    // Sets the request area's height from the shown exercise and the request.
    void UpdateRequestHeight();

    bool MergeRequest = false;
    bool UseMultiple() const { return FUseMultiple; }
    void SetUseMultiple(bool value) { FUseMultiple = value; }
    // The font of every exercise control (the tracker draws its own picture and takes none);
    // setting it re-assigns it to every entry's control and refreshes each.
    base::TCanvasFont ExerciseFont;
    void SetFont(const base::TCanvasFont& font);
    // Every new control's scroll bar; setting it also resizes the shown control's.
    void SetScrollbarSize(int size);
    int FontSizeIncreasement = 0;
    base::TColor TextColor = 0;
    bool UseDibFont = false;
    int ScrollbarSize = 12;
    base::TCanvasFont HeaderFont{QStringLiteral("Arial"), 12, 1};
    base::TColor HeaderColor = 0x606060;
    base::TColor HeaderTextColor = 0xFFFFFF;
    base::TColor HighlightColor = 0xF2D6B4;
    int MaxRequestHeight = 100;
    // The request view's document type follows it (dtUseTemplate on, dtNormal off); on with
    // a template file named, the view loads that file's format tables.
    bool UseTemplate() const { return FUseTemplate; }
    void SetUseTemplate(bool value);
    const QString& TemplateFile() const { return FTemplateFile; }
    void SetTemplateFile(const QString& fileName);
    // The request view's font creation.
    editor::TDocumentCreateFontEvent OnCreateFont;
    base::TColor NumberColor = 0x963C00;
    base::TColor LabelColor = 0x162292;
    base::TColor ConnectLineColor = 0xFFCA24;
    int ConnectBetweenSpace = 80;
    const base::TDEXImage* BitmapCheck = nullptr;
    const base::TDEXImage* BitmapQA = nullptr;
    const base::TDEXImage* BitmapConnect = nullptr;
    ui::TCursor HotCursor = ui::TCursor::HandPoint;
    bool AutoScale = false;
    bool EnableStretch = false;
    // Settings the other kinds copy at creation (filling, arranger, questioner, picture
    // matcher, complex): kept here so that every kind reads them from one place.
    // QuestionFont: the questioners' button font (kind 9); setting it reaches every entry's
    // questioner and refreshes it.
    const base::TCanvasFont& QuestionFont() const { return FQuestionFont; }
    void SetQuestionFont(const base::TCanvasFont& font);
    // NormalColor, AnswerColor, WrongColor: text colours of kinds 1, 4 and 7.
    base::TColor NormalColor = 0x945000;
    base::TColor AnswerColor = 0x8000A6;
    base::TColor WrongColor = 0x0000D0;
    int MinimumLineHeight = 0;
    float LineMultiply = 1.0f;
    QString FillingIndentFont = QStringLiteral("Arial");
    QString FillingTitleFont = QStringLiteral("Arial");
    base::TColor ExplainColor = 0x9C5E22;
    base::TColor DotColor = 0xBE8634;
    const base::TDEXImage* BitmapWrong = nullptr;
    ui::TCursor ButtonCursor = ui::TCursor::HandPoint;
    // The width of the indent on the request view's right.
    int ReqIndent() const { return FReqIndent; }
    void SetReqIndent(int value);
    int ReqMinHeight = 0; // stored only
    ui::TNotifyEvent OnChanged;
    // Hot-track reports of the image kinds (7 to 10), with the exercise control as sender.
    using THotTrackEvent = std::function<void(ui::TObject* sender, const QRect& rect, const QString& id)>;
    THotTrackEvent OnHottrack;
    // A tapped question of a questioner (kind 9), with its control as sender. Taken only by
    // questioners created while it is assigned: those hand the question here and open no
    // answer panel of their own.
    std::function<void(ui::TObject* sender, TExerQuestionItem* question)> OnQuestion;
    // A picture matcher's (kind 10) button tapped, with its text, and a button attached to
    // its place; both with the matcher's control as sender.
    std::function<void(ui::TObject* sender, const QString& text)> OnPicMatchButton;
    ui::TNotifyEvent OnPicAttached;
    // After each normal-mode paint of a tracker entry's picture, with its control as sender.
    ui::TNotifyEvent OnDrawTracker;
    // Owner measuring and drawing of the list kinds' texts (2: questions and answers, 3: the
    // sentences, 5: both columns' cells), with the exercise control as sender. index is the
    // item's (kind 2: the question's; kind 5 has none: -1). Taken only by controls created
    // while assigned, since a kind lays out differently once it is measured by its owner
    // (kind 2 stops putting answers in two columns).
    using TMeasureItemEvent = std::function<float(ui::TObject* sender, int index, const QString& text, float width)>;
    using TDrawItemEvent = std::function<void(ui::TObject* sender, base::TDibCanvas& canvas, int index,
                                              const QRectF& rect, const QString& text)>;
    TMeasureItemEvent OnMeasureItem;
    TDrawItemEvent OnDrawItem;
    // Owner drawing of the arranger's (kind 4) lines, the line being moved included, and their
    // measuring, with the arranger control as sender. Taken by arrangers created while
    // assigned; such an arranger leaves its line heights to OnArrangeMeasureItem.
    controls::TQRTListDrawItem OnArrangeDrawItem;
    controls::TQRTMeasureItem OnArrangeMeasureItem;
    // The composite exercise's (kind 7) stored font family and size as it loads, with its control
    // as sender: the handler may put a family of this machine in its place, change the size and
    // set how far the typed fields are raised.
    using TMapFontEvent = std::function<void(ui::TObject* sender, QString& name, float& size, int& raise)>;
    TMapFontEvent OnMapFont;

    void Resize() override;
    void Paint(QPainter& canvas) override;
    // A freed image list of the holder's is forgotten and dropped by every exercise using it.
    void Notification(ui::TComponent* component, ui::TOperation operation) override;

private:
    void FreeItems();
    // The image lists an exercise is made with are watched for freeing.
    void WatchImageLists();
    void ShowRequest(const QByteArray& document);
    void HideRequest();
    // Loads a request document into the request view with the holder's font settings; false
    // when it shows nothing (unreadable or empty).
    bool LoadRequest(const QByteArray& document);
    // The request view's whole document as a picture for merge mode; nullopt when none.
    std::optional<QImage> RenderRequest(const QByteArray& document);
    void ApplyTemplate();
    void PlaceHiddenArea();

    std::vector<std::unique_ptr<TExerciseItem>> FItems;
    TExerciseItem* FCurrent = nullptr;
    int FIndex = -1;
    bool FUseMultiple = false;
    float FLastMark = 0;
    ui::TControl* FRequestArea = nullptr;  // owned by the holder as a component
    ui::TControl* FRequestIndent = nullptr; // owned by the holder as a component
    editor::TDocumentView* FRequestDoc = nullptr;
    bool FUseTemplate = true;
    QString FTemplateFile;
    int FReqIndent = 1;
    base::TCanvasFont FQuestionFont;
};

} // namespace lumora::exercises
