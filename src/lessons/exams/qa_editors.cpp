/*
 * Edits one exam question with its answers and converts the question between styled text and
 * stored markup. The question control holds a rich text editor and a column of answer controls in
 * FAnswers, whose order gives the answer numbers and the number of the correct one. Changes,
 * removals, Enter and spelling messages come up from an answer through callbacks; the question
 * control then updates the column and tells its own host. FUpdating is raised during bulk loading
 * and layout, so that events caused by this work neither start another layout nor count as an
 * edit.
 */
#include "lessons/exams/qa_editors.h"

#include "lessons/exams/editor_spelling.h"
#include "lessons/exams/qa_formats.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/multi_line_edit.h"
#include "dictionaries/core/dict_search.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "editor/model/editor_lines.h"
#include "platform/ui/layout.h"
#include "services/shell_routines.h"

#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr char16_t kTilde = u'~';
// Replaces a typed "~" in stored text. It stays this character when read back, because the reader
// treats just the plain tilde as the start of a code.
constexpr char16_t kTildeLookalike = u'\u223C';
constexpr int kMinQuestionHeight = 64;
constexpr int kAnswerLeft = 112;      // where the answers' edits and AddMore start: room for the box and "Answer 9:"
constexpr int kMinAnswers = 3;        // a removal or an import never leaves fewer
constexpr int kNewQuestionAnswers = 4;
constexpr int kMaxLookupLength = 30;  // longer selections are sentences, not words
const QColor kRuleColour(0xB3, 0xB1, 0x9D);

// The first style a format byte carries, in the order bold, italic, underline.
std::uint8_t firstStyle(std::uint8_t format)
{
    // A byte with bold and underline set gives bold, because the markup can hold one style at a
    // time.
    for (std::uint8_t s : {kQABold, kQAItalic, kQAUnderline})
        if (format & s)
            return s;
    return kQAPlain;
}

QChar styleCode(std::uint8_t style)
{
    // Whatever is neither bold nor italic becomes "U", so callers must not ask for the code of
    // plain text.
    return style == kQABold ? u'B' : style == kQAItalic ? u'I' : u'U';
}

QStringList splitLines(const QString& text)
{
    // "\r\n" stands first in the pattern, so "a\r\nb" splits into two lines and not into three
    // with an empty one between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

int rounded(float v)
{
    // Halves go away from zero, 49.5 to 50. Sizes are compared as whole pixels, so small float
    // differences do not count as a resize.
    return int(std::lround(v));
}


// Passes a selection of 1 to 30 characters to the main form's dictionary search; without a main
// form the request is dropped.
void lookUp(const QString& selection)
{
    if (selection.isEmpty() || selection.size() > kMaxLookupLength)
        return;
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(selection, 0, true, true, true);
}

editor::TCharFormat questionFormat(std::uint8_t style)
{
    editor::TCharFormat f = editor::TDocumentCharacters::DefaultFormat();
    f.SetFaceName(QStringLiteral("Merriweather"));
    f.ftHeight = 14;
    f.ftColor = 0;
    // The format editor numbers the styles 0, 1 and 2, while the markup uses bits. Each bit is
    // tested on its own, so a style byte with bold and italic sets both.
    editor::TFormatEditor::SetStyleOf(f, 0, (style & kQABold) != 0);
    editor::TFormatEditor::SetStyleOf(f, 1, (style & kQAItalic) != 0);
    editor::TFormatEditor::SetStyleOf(f, 2, (style & kQAUnderline) != 0);
    return f;
}

base::TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, TAlignLayout align, float width,
                             std::function<void()> click)
{
    auto* button = new base::TDexButton(owner);
    button->SetParent(parent);
    button->SetAlign(align);
    button->SetWidth(width);
    button->SetMargins(ui::TBounds(2, 2, 2, 2));
    button->SetCursor(ui::TCursor::HandPoint);
    button->OnClick = [click = std::move(click)](ui::TObject*) { click(); };
    return button;
}

// Suspends a frame's own reactions to its layout while it lays itself out.
class TUpdating {
public:
    // The destructor restores the value found here, not false, so a guard nested in another leaves
    // the outer one in force.
    explicit TUpdating(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
    ~TUpdating() { FFlag = FWas; }
    TUpdating(const TUpdating&) = delete;
    TUpdating& operator=(const TUpdating&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

} // namespace

// ---- the question's markup ----

TQAMarkedText QAMarkupToText(QStringView markup)
{
    // One pass that keeps Text and Formats equally long, with one format byte for each character
    // kept. "a~Bb~bc" gives the text "abc" with the formats plain, bold, plain.
    TQAMarkedText out;
    std::uint8_t style = kQAPlain;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        if (c == kTilde) {
            if (i + 1 < markup.size()) {
                const char16_t code = markup[i + 1].toUpper().unicode();
                const std::uint8_t toggled = code == u'B' ? kQABold : code == u'I' ? kQAItalic
                                           : code == u'U' ? kQAUnderline : kQAPlain;
                // While a style is open, a code of whichever style only closes it: in "~Bx~Iy" the
                // x is bold and the y is plain, not italic. Upper and lower case letters work
                // alike.
                if (toggled != kQAPlain)
                    style = style != kQAPlain ? kQAPlain : toggled;
            }
            // An unknown code such as "~5" therefore vanishes from the text without touching the
            // style, and so does a lone "~" at the end.
            ++i; // the code character goes with its "~"
            continue;
        }
        out.Text.append(c);
        // A break gets a plain byte, but the running style is not reset: in "~Bx", a line break
        // and "y", the y is still bold.
        const bool unformatted = c.unicode() == 0 || c == u'\n' || c == u'\r';
        out.Formats.append(char(unformatted ? kQAPlain : style));
    }
    return out;
}

QString QATextToMarkup(QStringView text, QByteArrayView formats)
{
    // Writes codes where the style changes, closing the old style before opening the new one,
    // since the reader would take a single code as a close. "ab" with the formats bold and italic
    // becomes "~Ba~b~Ib~i".
    QString out;
    out.reserve(text.size() + 8);
    std::uint8_t open = kQAPlain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c.unicode() == 0)
            continue; // a NUL would end the text for some readers
        if (c != u'\n' && c != u'\r') {
            // Line breaks keep the running style: the reader gives them no format anyway.
            const std::uint8_t style = firstStyle(i < formats.size() ? std::uint8_t(formats[i]) : kQAPlain);
            // `open` is the style the reader will hold at this point. Characters beyond the end of
            // `formats` count as plain.
            if (style != open) {
                if (open != kQAPlain)
                    out.append(QChar(kTilde)).append(styleCode(open).toLower());
                if (style != kQAPlain)
                    out.append(QChar(kTilde)).append(styleCode(style));
                open = style;
            }
        }
        if (c == kTilde)
            c = QChar(kTildeLookalike); // a typed "~" would be read back as a code
        out.append(c);
    }
    // Closing the last style keeps it from running into text that a caller may append to this
    // markup.
    if (open != kQAPlain)
        out.append(QChar(kTilde)).append(styleCode(open).toLower());
    return out;
}

bool IsQAAnswerSeparator(QChar ch)
{
    // The apostrophe and the hyphen are not separators, so "don't" and "well-known" are each
    // checked as one word. Digits are, so "abc1" ends a word before the 1.
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9')
        return true;
    switch (u) {
    case 0: case u'\t': case u'\n': case u'\r': case u' ': case u'!': case u'"': case u'(': case u')':
    case u',': case u'.': case u':': case u';': case u'?':
        return true;
    default:
        return false;
    }
}

QString QAWordEndingAt(QStringView text, int end)
{
    // Scans back from `end`, clamped into the text, to the nearest separator. In "the cat " an end
    // of 7 stops at the space at index 3 and gives "cat"; an end right behind a separator gives an
    // empty word.
    end = std::clamp(end, 0, int(text.size()));
    int start = end;
    while (start > 0 && !IsQAAnswerSeparator(text[start - 1]))
        --start;
    return text.mid(start, end - start).toString();
}

QString QAUnknownWordMessage(const QString& word)
{
    return QStringLiteral("Chữ ~B\"%1\" ~Bkhông có trong từ điển!").arg(word);
}

QChar QATypographicQuote(QStringView text, int pos, QChar typed)
{
    if (typed != u'"' && typed != u'\'')
        return typed;
    pos = std::clamp(pos, 0, int(text.size()));
    // A quote opens at the start of the text or behind a separator and closes elsewhere. The one
    // typed in "don't" follows an n and so becomes U+2019, which also serves as the apostrophe.
    const bool opening = pos == 0 || IsQAAnswerSeparator(text[pos - 1]);
    if (typed == u'"')
        return QChar(opening ? u'\u201C' : u'\u201D');
    return QChar(opening ? u'\u2018' : u'\u2019');
}

// ---- the answer editor ----

TQAGUIAnsControl::TQAGUIAnsControl(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(600, 50);

    ckAnswer = new controls::TDFCheckbox(this);
    ckAnswer->SetParent(this);
    ckAnswer->SetBounds(0, 12, kAnswerLeft - 4, 24);
    ckAnswer->SetTextAlign(controls::TTextAlign::Trailing);
    ckAnswer->SetSpacing(8);
    ckAnswer->SetCursor(ui::TCursor::HandPoint);
    ckAnswer->SetText(QStringLiteral("Answer 1:"));
    ckAnswer->OnChanged = [this](ui::TObject*) {
        if (FOnChanged)
            FOnChanged(this);
    };

    edContent = new controls::TMultilineDibEdit(this);
    edContent->SetParent(this);
    // The 38 pixels left free at the right are a gap of 6, the remove button of 28 and a margin of
    // 4. Resize uses the same number, so change both together.
    edContent->SetBounds(kAnswerLeft, 8, 600 - kAnswerLeft - 38, 34);
    base::TCanvasFont font;
    font.Family = QStringLiteral("Merriweather");
    font.Size = 14;
    edContent->SetFont(font);
    edContent->SetDrawDots(true);
    edContent->SetLineHeightPts(18);
    edContent->SetEnableEnterKey(false);
    // The edit's height follows its content; contentResized then fits the frame around it and
    // passes the change on.
    edContent->SetAutoSize(true);
    edContent->OnChange = [this](ui::TObject*) {
        if (FOnChanged)
            FOnChanged(this);
    };
    edContent->OnKeyPressed = [this](ui::TObject*, QChar& ch) { ContentKeyPressed(ch); };
    edContent->OnContentResize = [this](ui::TObject*) { contentResized(); };
    edContent->OnExit = [this](ui::TObject*) { ContentExit(); };
    edContent->OnDblClick = [this](ui::TObject*) { ContentDblClick(); };

    // The answer does not remove itself: the question control must take it off its list before
    // freeing it.
    cmdRemove = makeButton(this, this, TAlignLayout::None, 28, [this] {
        if (FOnRemove)
            FOnRemove(this);
    });
    cmdRemove->SetBounds(600 - 32, 12, 28, 28);
    // Agrees with the caption "Answer 1:" set above; SetAnswerNumber leaves the caption alone when
    // the number is unchanged.
    FNumber = 1;
}

TQAGUIAnsControl::~TQAGUIAnsControl() = default;

void TQAGUIAnsControl::SetImage(base::TDEXImage* checkImages, base::TDEXImage* removeImage)
{
    ckAnswer->SetImages(checkImages);
    cmdRemove->SetImage(removeImage);
}

void TQAGUIAnsControl::SetGroupIndex(int index)
{
    // The answers of one question share its index as group name, which sets their check boxes
    // apart from those of a question with another index.
    ckAnswer->SetGroupName(QString::number(index));
}

QString TQAGUIAnsControl::GetAnswerText() const
{
    // Trimming here makes an answer of blanks count as empty in IsValidAnswers.
    return edContent->Text().trimmed();
}

void TQAGUIAnsControl::SetAnswerText(const QString& text)
{
    edContent->SetText(text);
}

void TQAGUIAnsControl::SetAnswerNumber(int number)
{
    if (number == FNumber)
        return;
    FNumber = number;
    ckAnswer->SetText(QStringLiteral("Answer %1:").arg(number));
}

bool TQAGUIAnsControl::GetCorrect() const
{
    return ckAnswer->IsChecked();
}

void TQAGUIAnsControl::SetCorrect(bool correct)
{
    ckAnswer->SetIsChecked(correct);
}

void TQAGUIAnsControl::ContentKeyPressed(QChar& ch)
{
    if (ch == u'\r' || ch == u'\n') {
        ch = QChar(); // an answer is one line: Enter moves on instead
        if (FOnNextItem)
            FOnNextItem(this);
        return;
    }
    // The key is not in the text yet, so the word ending at the caret is the one a typed separator
    // closes.
    const int caret = edContent->SelStart();
    if (IsQAAnswerSeparator(ch))
        checkWordEndingAt(caret);
    // This must follow the word check: a straight double quote is a separator, but the curly one
    // that replaces it here is not. The result goes back to the edit through the reference.
    ch = QATypographicQuote(edContent->Text(), caret, ch);
}

// The last word often has no separator behind it, so it is checked when the learner leaves the
// edit.
void TQAGUIAnsControl::ContentExit()
{
    checkWordEndingAt(int(edContent->Text().size()));
}

void TQAGUIAnsControl::ContentDblClick()
{
    lookUp(edContent->SelText());
}

void TQAGUIAnsControl::checkWordEndingAt(int end)
{
    const QString word = QAWordEndingAt(edContent->Text(), end);
    dictionaries::TDictSearch* search = QASpellingSearch(FSearch);
    if (word.isEmpty() || !search)
        return;
    const bool known = search->WordExist(word);
    // A known word raises the event too, with an empty message, so a host can clear an earlier
    // warning. With no word or no search nothing is raised.
    if (FOnSpelling)
        FOnSpelling(this, known ? QString() : QAUnknownWordMessage(word));
}

void TQAGUIAnsControl::contentResized()
{
    // The edit's top of 8, its height and 8 below: an edit of 34 gives 50, the minimum, and one of
    // 52 gives 68. An unchanged height ends here, so typing inside a line moves nothing.
    const int height = std::max(50, rounded(edContent->Position().y() + edContent->Height()) + 8);
    if (height == rounded(Height()))
        return;
    // The height is set before the callback, because arrangeAnswers reads it to place the answers
    // below this one.
    SetHeight(float(height));
    if (FOnContentResize)
        FOnContentResize(this);
}

void TQAGUIAnsControl::Resize()
{
    ui::TFrame::Resize();
    // cmdRemove is the last child made, so this test covers edContent as well.
    if (!cmdRemove)
        return; // still being built
    const float width = Width();
    // A frame 400 wide leaves the edit 400 - 112 - 38 = 250 pixels. The lower limit keeps a very
    // narrow frame from giving a negative width.
    edContent->SetWidth(std::max(20.0f, width - float(edContent->Position().x()) - 38));
    cmdRemove->SetPosition(std::max(0.0f, width - cmdRemove->Width() - 4), cmdRemove->Position().y());
}

// ---- the question editor ----

// The question area with a ruled line under each laid-out line of the question.
class TQAGUIQuesControl::TRuledArea final : public ui::TLayout {
public:
    TRuledArea(ui::TComponent* owner, TQAGUIQuesControl* host) : ui::TLayout(owner), FHost(host) {}
    void Paint(QPainter& canvas) override
    {
        // The constructor creates this area before the editor, so a paint may find no document
        // yet.
        editor::TFormatEditor* doc = FHost->docQuestion;
        if (!doc)
            return;
        const int lines = std::max(1, doc->EditorInfo()->eiLines->Count());
        QPen pen(kRuleColour);
        pen.setStyle(Qt::DotLine);
        canvas.setPen(pen);
        const float left = doc->Position().x(), right = left + doc->Width();
        for (int i = 0; i < lines; ++i) {
            // The first rule lies 21 pixels below the editor's top and the next ones 24 apart, so
            // the third is at top + 69. An empty question still gets one rule, and rules below the
            // area are left out.
            const float y = doc->Position().y() + 21 + 24 * i;
            if (y > Height())
                break;
            canvas.drawLine(QPointF(left, y), QPointF(right, y));
        }
    }

private:
    TQAGUIQuesControl* FHost;
};

// A dotted line across the control, which adds an answer when clicked.
class TQAGUIQuesControl::TDottedLine final : public ui::TControl {
public:
    explicit TDottedLine(ui::TComponent* owner) : ui::TControl(owner) {}
    void Paint(QPainter& canvas) override
    {
        QPen pen(kRuleColour, 2);
        pen.setStyle(Qt::DotLine);
        canvas.setPen(pen);
        // The control is 24 high with its line in the middle, so a click up to 12 pixels above or
        // below the line still hits it.
        const float y = Height() / 2;
        canvas.drawLine(QPointF(0, y), QPointF(Width(), y));
    }
};

// Builds the question area, its toolbar, the editor and the add line, but no answers: those come
// with NewQuestion, SetDataText or ImportFromText.
TQAGUIQuesControl::TQAGUIQuesControl(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(640, 200);

    auto* area = new TRuledArea(this, this);
    ltQuestion = area;
    ltQuestion->SetParent(this);
    ltQuestion->SetBounds(8, 0, 640 - 16, kMinQuestionHeight);

    ltQuesTop = new ui::TLayout(this);
    ltQuesTop->SetParent(ltQuestion);
    ltQuesTop->SetAlign(TAlignLayout::Top);
    ltQuesTop->SetHeight(28);
    ltQuesTop->SetHitTest(false);

    lbQuestion = new controls::TFxLabel(this);
    lbQuestion->SetParent(ltQuesTop);
    lbQuestion->SetAlign(TAlignLayout::Left);
    lbQuestion->SetWidth(90);
    base::TCanvasFont labelFont;
    labelFont.Size = 13;
    lbQuestion->SetFont(labelFont);
    lbQuestion->SetHitTest(false);
    lbQuestion->SetText(QStringLiteral("~BQuestion:"));

    cmdBold = makeButton(this, ltQuesTop, TAlignLayout::Left, 26, [this] { cmdBoldClick(); });
    cmdItalic = makeButton(this, ltQuesTop, TAlignLayout::Left, 26, [this] { cmdItalicClick(); });
    cmdUnderline = makeButton(this, ltQuesTop, TAlignLayout::Left, 26, [this] { cmdUnderlineClick(); });
    for (base::TDexButton* b : {cmdBold, cmdItalic, cmdUnderline})
        b->SetStaysPressed(true);
    cmdRemove = makeButton(this, ltQuesTop, TAlignLayout::Right, 26, [this] {
        if (FOnRemove)
            FOnRemove(this);
    });
    // The button appears when the host calls SetCanRemove(true).
    cmdRemove->SetVisible(false);

    docQuestion = new editor::TFormatEditor(this);
    docQuestion->SetParent(ltQuestion);
    docQuestion->SetAlign(TAlignLayout::Client);
    docQuestion->SetOptions({editor::TEditorOption::eoExpert, editor::TEditorOption::eoAutoStrokeQuote,
                             editor::TEditorOption::eoObjectClick, editor::TEditorOption::eoWithHotspot});
    // The font table: 0 plain, 1 bold, 2 italic, 3 bold italic, 4 underlined; the format
    // byte of each character is then its style as the markup names it.
    docQuestion->SetDocumentType(editor::TEditorDocumentType::dtNormal);
    docQuestion->SetTypingFormat(questionFormat(kQAPlain));
    docQuestion->SetDisableScrolling(true);
    docQuestion->OnChanged = [this](ui::TObject*) { changed(); };
    docQuestion->OnContentHeightChanged = [this](ui::TControl*, std::int32_t) { contentHeightChanged(); };
    docQuestion->OnUpdateState = [this](ui::TControl*, const editor::TEditorState*) { updateStyleButtons(); };
    // FSearch is read when the event arrives, so a search set later is used without connecting the
    // event again.
    docQuestion->OnBreakChar = [this](ui::TControl*, QChar, std::uint32_t index) {
        CheckWordAtBreak(docQuestion, FSearch, index);
    };
    docQuestion->OnDblClick = [this](ui::TObject*) { QuestionDblClick(); };
    // The editor's events are connected by now and may fire during this load. changed finds no
    // listener yet, and arrangeAnswers returns at once while there are no answers.
    loadMarkup(QString());

    auto* line = new ui::TLayout(this);
    Line1 = line;
    Line1->SetParent(this);
    Line1->SetAlign(TAlignLayout::Bottom);
    Line1->SetHeight(1);

    cmdImport = makeButton(this, this, TAlignLayout::None, 28, [this] {
        if (FOnImport)
            FOnImport(this);
    });
    cmdImport->SetBounds(8, kMinQuestionHeight + 8, 28, 28);

    auto* more = new TDottedLine(this);
    AddMore = more;
    AddMore->SetParent(this);
    AddMore->SetHitTest(true);
    AddMore->SetCursor(ui::TCursor::HandPoint);
    AddMore->OnClick = [this](ui::TObject*) { AddMoreClick(); };
    AddMore->SetBounds(kAnswerLeft, kMinQuestionHeight + 12, Width() - kAnswerLeft - 40, 24);

    // Starting values for Resize, which acts on a width or height that differs from the one
    // remembered.
    FCurrentWidth = rounded(Width());
    FCurrentHeight = rounded(Height());
}

TQAGUIQuesControl::~TQAGUIQuesControl()
{
    // The editor's events point back here; the components go after this body.
    docQuestion->OnChanged = nullptr;
    docQuestion->OnContentHeightChanged = nullptr;
    docQuestion->OnUpdateState = nullptr;
    FOnChanged = nullptr;
    FOnContentResize = nullptr;
}

void TQAGUIQuesControl::SetImages(base::TDEXImage* checkImages, base::TDEXImage* deleteImage,
                                  base::TDEXImage* boldImage, base::TDEXImage* italicImage,
                                  base::TDEXImage* underlineImage, base::TDEXImage* importImage)
{
    cmdBold->SetImage(boldImage);
    cmdItalic->SetImage(italicImage);
    cmdUnderline->SetImage(underlineImage);
    cmdImport->SetImage(importImage);
    cmdRemove->SetImage(deleteImage);
    // Kept because addAnswer gives the same pictures to answers made later.
    dexChecks = checkImages;
    dexDelete = deleteImage;
    for (TQAGUIAnsControl* a : FAnswers)
        a->SetImage(dexChecks, dexDelete);
}

// Replaces the whole document: the formats are registered, the parsed text is appended run by run,
// and the caret returns to the start with a plain typing format, so that new typing does not
// inherit the last run's style.
void TQAGUIQuesControl::loadMarkup(const QString& markup)
{
    const TQAMarkedText marked = QAMarkupToText(markup);
    docQuestion->Clear();
    // Maps a style's bits to the id the editor returned for its format. The code below goes
    // through this table instead of taking an id to equal its style; a negative result falls back
    // to id 0.
    int ids[kQAUnderline + 1] = {};
    for (std::uint8_t s : {kQAPlain, kQABold, kQAItalic, std::uint8_t(kQABold | kQAItalic), kQAUnderline}) {
        const editor::TCharFormat f = questionFormat(s);
        ids[s] = std::max(0, docQuestion->AddFontFormat(&f));
    }
    // Runs of one format a paragraph; the reader's line breaks become paragraph breaks.
    qsizetype i = 0;
    const qsizetype n = marked.Text.size();
    while (i < n) {
        const QChar c = marked.Text[i];
        if (c == u'\r' || c == u'\n') {
            docQuestion->AppendParaBreakFormat(0, std::uint8_t(ids[kQAPlain]));
            // "\r\n" is one paragraph break and is stepped over as a pair; a lone "\r" or "\n" is
            // one as well.
            i += (c == u'\r' && i + 1 < n && marked.Text[i + 1] == u'\n') ? 2 : 1;
            continue;
        }
        const std::uint8_t style = std::uint8_t(marked.Formats[i]);
        qsizetype j = i;
        // A run ends at a break, a NUL or a change of format: "abCD" with "CD" bold is appended in
        // two pieces of two characters.
        while (j < n && marked.Text[j] != u'\r' && marked.Text[j] != u'\n' && marked.Text[j].unicode() != 0 &&
               std::uint8_t(marked.Formats[j]) == style)
            ++j;
        if (j > i)
            docQuestion->AppendFormatText(marked.Text.mid(i, j - i), std::uint8_t(ids[style <= kQAUnderline ? style : 0]));
        // At a NUL the run is empty and j equals i; stepping on by one skips the character and
        // keeps the loop from standing still.
        i = std::max(j, i + 1);
    }
    docQuestion->SetTypingFormat(questionFormat(kQAPlain));
    docQuestion->SetCaretIndex(0);
    docQuestion->Refresh();
}

void TQAGUIQuesControl::sizeQuestionArea()
{
    // The toolbar row shares this area with the text, so the document's height alone is not
    // enough. A document 60 high gives 92; one of 20 gives 52 and is raised to the minimum of 64.
    ltQuestion->SetHeight(float(std::max(kMinQuestionHeight, docQuestion->DocumentHeight() + 32)));
}

// Starts over with an empty question and four blank answers. The load runs under the guard, so it
// does not count as an edit, and Rearrange then fits widths and positions in one go.
void TQAGUIQuesControl::NewQuestion()
{
    {
        TUpdating updating(FUpdating);
        loadMarkup(QString());
        clearAnswers();
        ltQuestion->SetHeight(kMinQuestionHeight);
        for (int i = 0; i < kNewQuestionAnswers; ++i)
            addAnswer(QString());
    }
    Rearrange();
}

void TQAGUIQuesControl::SetDataText(const QString& question, const QString& answers, int correct)
{
    {
        TUpdating updating(FUpdating);
        clearAnswers();
        loadMarkup(question);
        // The guard mutes contentHeightChanged, so the area must be sized here, after the text is
        // in.
        sizeQuestionArea();
        for (const QString& line : splitLines(answers))
            if (!line.trimmed().isEmpty())
                addAnswer(line.trimmed());
        // `correct` counts from 1 among the answers kept, after blank lines were dropped. Zero or
        // a number past the last answer marks none.
        if (correct >= 1 && correct <= int(FAnswers.size()))
            FAnswers[std::size_t(correct - 1)]->SetCorrect(true);
    }
    arrangeAnswers();
}

// Takes the first line as the question and each later line that is not blank as an answer. A
// question line followed by A and B gives A, B and one blank answer to reach three. No answer is
// marked correct, and empty text leaves the present question alone.
void TQAGUIQuesControl::ImportFromText(const QString& text)
{
    if (text.isEmpty())
        return;
    {
        TUpdating updating(FUpdating);
        clearAnswers();
        const QStringList lines = splitLines(text);
        loadMarkup(lines.value(0));
        sizeQuestionArea();
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].trimmed().isEmpty())
                addAnswer(lines[i].trimmed());
        while (FAnswers.size() < std::size_t(kMinAnswers))
            addAnswer(QString());
    }
    arrangeAnswers();
}

TQAGUIQuesControl::TQAQuestionData TQAGUIQuesControl::GetData() const
{
    TQAQuestionData data;
    // The markup is written from the characters' styles, one at a time, so that it reads back
    // as the learner saw it.
    const QString text = docQuestion->PlainText();
    const std::uint8_t* bytes = docQuestion->EditorInfo()->FormatBuffer();
    QByteArray formats(text.size(), char(kQAPlain));
    // Style bits by font id, worked out at the first character with that id; -1 means not yet
    // known. An id has seven bits, so 128 entries are enough.
    std::vector<int> styleOfId(128, -1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int id = bytes ? (bytes[i] & 0x7F) : 0;
        if (styleOfId[std::size_t(id)] < 0) {
            // A character that is both bold and italic keeps both bits here; QATextToMarkup then
            // writes it as bold.
            const editor::TCharFormat f = docQuestion->Characters().Formats(id);
            styleOfId[std::size_t(id)] = (editor::TFormatEditor::StyleOf(f, 0) ? kQABold : 0) |
                                         (editor::TFormatEditor::StyleOf(f, 1) ? kQAItalic : 0) |
                                         (editor::TFormatEditor::StyleOf(f, 2) ? kQAUnderline : 0);
        }
        formats[i] = char(styleOfId[std::size_t(id)]);
    }
    data.Question = QATextToMarkup(text, formats);
    data.Correct = GetCorrectAnswer();
    // Blank answers stay in the list, because dropping one would shift the position that Correct
    // refers to.
    for (TQAGUIAnsControl* a : FAnswers)
        data.Answers.append(a->GetAnswerText());
    return data;
}

QString TQAGUIQuesControl::GetDataText() const
{
    const TQAQuestionData data = GetData();
    TQAQuestion q;
    q.Question = data.Question;
    q.Correct = data.Correct;
    q.Answers = data.Answers;
    // The content writer keeps backslashes and line breaks out of the fields.
    return QAQuestionToContent(q);
}

// Gives the position, from 1, of the first checked answer, or 0 when none is checked.
int TQAGUIQuesControl::GetCorrectAnswer() const
{
    for (std::size_t i = 0; i < FAnswers.size(); ++i)
        if (FAnswers[i]->GetCorrect())
            return int(i) + 1;
    return 0;
}

bool TQAGUIQuesControl::IsValidQuestion() const
{
    return !docQuestion->PlainText().trimmed().isEmpty();
}

// Also true when there are no answers, and it does not ask whether one is marked correct; a host
// that needs this must test GetCorrectAnswer.
bool TQAGUIQuesControl::IsValidAnswers() const
{
    return std::none_of(FAnswers.begin(), FAnswers.end(),
                        [](const TQAGUIAnsControl* a) { return a->GetAnswerText().isEmpty(); });
}

// Widths come first, because a new width can wrap the text differently and so change heights;
// arrangeAnswers stacks the results. The guard mutes the answers' resize callbacks, so the column
// is stacked once and not once per answer.
void TQAGUIQuesControl::Rearrange()
{
    {
        TUpdating updating(FUpdating);
        const float width = Width();
        ltQuestion->SetWidth(std::max(40.0f, width - float(ltQuestion->Position().x()) - 8));
        sizeQuestionArea();
        for (TQAGUIAnsControl* a : FAnswers)
            a->SetWidth(width);
        AddMore->SetBounds(kAnswerLeft, AddMore->Position().y(), std::max(10.0f, width - kAnswerLeft - 40), 24);
    }
    arrangeAnswers();
}

void TQAGUIQuesControl::arrangeAnswers()
{
    if (FAnswers.empty())
        return;
    TUpdating updating(FUpdating);
    // With the area at 0 and 64 high, four answers of 50 start at 72 and end at 272; the add line
    // goes to 276 and the control becomes 316 high.
    float y = ltQuestion->Position().y() + ltQuestion->Height() + 8;
    for (TQAGUIAnsControl* a : FAnswers) {
        a->SetPosition(0, y);
        y += a->Height();
    }
    y += 4;
    AddMore->SetPosition(kAnswerLeft, y);
    cmdImport->SetPosition(cmdImport->Position().x(), ltQuestion->Position().y() + ltQuestion->Height() + 8);
    // The new height reaches the host through Resize, which raises FOnContentResize.
    SetHeight(y + 32 + 8);
}

void TQAGUIQuesControl::SetQuesIndex(int index)
{
    if (index == FQuesIndex)
        return;
    FQuesIndex = index;
    // Later answers get the index from addAnswer, so just the existing ones are updated.
    for (TQAGUIAnsControl* a : FAnswers)
        a->SetGroupIndex(index);
}

void TQAGUIQuesControl::SetCanRemove(bool on)
{
    if (on == FCanRemove)
        return;
    FCanRemove = on;
    cmdRemove->SetVisible(on);
}

void TQAGUIQuesControl::SetSpellingSearch(dictionaries::TDictSearch* search)
{
    // Remembered for answers added later, and read by the question's own spelling check.
    FSearch = search;
    for (TQAGUIAnsControl* a : FAnswers)
        a->SetSpellingSearch(search);
}

void TQAGUIQuesControl::toggleOneStyle(int style)
{
    // One style at a time, as the stored markup keeps them: turning a style on replaces any
    // other on the selection (or on the typing format).
    const bool on = !editor::TFormatEditor::StyleOf(docQuestion->SelFormat(), style);
    // The format is read again for each style, as the call before may have changed it. Bold
    // clicked on italic text clears italic and then sets bold; clicked on bold text it makes `on`
    // false, and the text ends plain.
    for (int s = 0; s < 3; ++s)
        if (s != style && editor::TFormatEditor::StyleOf(docQuestion->SelFormat(), s))
            docQuestion->FormatStyle(s, false);
    docQuestion->FormatStyle(style, on);
    // The buttons follow the document's format, whatever state the click left them in.
    updateStyleButtons();
}

void TQAGUIQuesControl::cmdBoldClick() { toggleOneStyle(0); }
void TQAGUIQuesControl::cmdItalicClick() { toggleOneStyle(1); }
void TQAGUIQuesControl::cmdUnderlineClick() { toggleOneStyle(2); }

void TQAGUIQuesControl::updateStyleButtons()
{
    const editor::TCharFormat f = docQuestion->SelFormat();
    cmdBold->SetIsPressed(editor::TFormatEditor::StyleOf(f, 0));
    cmdItalic->SetIsPressed(editor::TFormatEditor::StyleOf(f, 1));
    cmdUnderline->SetIsPressed(editor::TFormatEditor::StyleOf(f, 2));
}

void TQAGUIQuesControl::freeAnswer(TQAGUIAnsControl* answer)
{
    // A removal comes from the answer's own button: Free waits until its handler returned.
    answer->SetVisible(false);
    // Leaving the parent at once takes the answer out of the frame while its release is still
    // pending.
    answer->SetParent(nullptr);
    answer->Free();
}

void TQAGUIQuesControl::clearAnswers()
{
    for (TQAGUIAnsControl* a : FAnswers)
        freeAnswer(a);
    // The list must be emptied along with the controls, because the other methods use its pointers
    // without testing them.
    FAnswers.clear();
}

// Text, width and number are set before the callbacks, so building an answer reports no change and
// starts no layout. Callers must arrange the column afterwards.
TQAGUIAnsControl* TQAGUIQuesControl::addAnswer(const QString& text)
{
    auto* a = new TQAGUIAnsControl(this);
    a->SetParent(this);
    a->SetWidth(Width());
    a->SetImage(dexChecks, dexDelete);
    a->SetGroupIndex(FQuesIndex);
    a->SetSpellingSearch(FSearch);
    a->SetAnswerText(text);
    // The answer is not in the list yet, hence the + 1: behind three answers it gets number 4.
    a->SetAnswerNumber(int(FAnswers.size()) + 1);
    a->FOnContentResize = [this](ui::TObject*) {
        if (!FUpdating)
            arrangeAnswers();
    };
    a->FOnChanged = [this](ui::TObject*) { changed(); };
    a->FOnRemove = [this](ui::TObject* sender) { RemoveAnswer(static_cast<TQAGUIAnsControl*>(sender)); };
    a->FOnNextItem = [this](ui::TObject* sender) {
        const auto it = std::find(FAnswers.begin(), FAnswers.end(), sender);
        if (it == FAnswers.end())
            return;
        // Enter in the last answer adds a new one; elsewhere it moves to the next answer, with the
        // caret behind its text.
        if (it + 1 == FAnswers.end()) {
            AddMoreClick();
            return;
        }
        TQAGUIAnsControl* next = *(it + 1);
        next->edContent->SetFocus();
        next->edContent->SetSelStart(int(next->edContent->Text().size()));
    };
    a->FOnSpelling = [this](ui::TObject* sender, const QString& message) {
        if (FOnSpelling)
            FOnSpelling(sender, message);
    };
    FAnswers.push_back(a);
    return a;
}

void TQAGUIQuesControl::AddMoreClick()
{
    TQAGUIAnsControl* a = addAnswer(QString());
    // The layout comes before the focus, so the new row stands in its place when it receives the
    // caret.
    arrangeAnswers();
    changed();
    a->edContent->SetFocus();
}

void TQAGUIQuesControl::RemoveAnswer(TQAGUIAnsControl* answer)
{
    const auto it = std::find(FAnswers.begin(), FAnswers.end(), answer);
    if (it == FAnswers.end())
        return;
    // Off the list first, so that renumbering and layout no longer meet a control waiting to be
    // freed.
    FAnswers.erase(it);
    freeAnswer(answer);
    // Removing one of three leaves two, so a blank answer is added at the end. If the correct
    // answer was the one removed, none is marked and GetCorrectAnswer gives 0.
    if (FAnswers.size() < std::size_t(kMinAnswers))
        addAnswer(QString());
    // Without the second of four answers, the old 3 and 4 become 2 and 3.
    for (std::size_t i = 0; i < FAnswers.size(); ++i)
        FAnswers[i]->SetAnswerNumber(int(i) + 1);
    arrangeAnswers();
    changed();
}

void TQAGUIQuesControl::QuestionDblClick()
{
    // The selection runs from SelStart for SelLength characters (its end is exclusive).
    editor::TDocumentCharacters& chars = docQuestion->Characters();
    lookUp(chars.SelLength() ? docQuestion->GetText(chars.SelStart(), chars.SelLength()) : QString());
}

// Follows the text as the learner types. The answers move just when the area's height really
// changes, and during a load sizeQuestionArea does this work instead.
void TQAGUIQuesControl::contentHeightChanged()
{
    if (FUpdating)
        return;
    const int height = std::max(kMinQuestionHeight, docQuestion->DocumentHeight() + rounded(ltQuesTop->Height()) + 24);
    if (height == rounded(ltQuestion->Height()))
        return;
    ltQuestion->SetHeight(float(height));
    arrangeAnswers();
}

void TQAGUIQuesControl::changed()
{
    if (FOnChanged && !FUpdating)
        FOnChanged(this);
}

void TQAGUIQuesControl::Resize()
{
    ui::TFrame::Resize();
    // AddMore is the last child made, so once it exists the others that Rearrange touches do too.
    if (!AddMore)
        return; // still being built
    const int width = rounded(Width());
    if (width != FCurrentWidth) {
        // Stored before Rearrange, because the height set there leads back into Resize, which
        // would otherwise see a new width again and rearrange once more.
        FCurrentWidth = width;
        Rearrange();
    }
    // Read after Rearrange, so the host hears of the final height. If a nested Resize has already
    // stored and reported it, the two values are equal and the host is not told twice.
    const int height = rounded(Height());
    if (height != FCurrentHeight) {
        FCurrentHeight = height;
        if (FOnContentResize)
            FOnContentResize(this);
    }
}

} // namespace lumora::lessons
