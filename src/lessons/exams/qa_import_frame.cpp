/*
 * Builds the import panel and connects its buttons to the parser, the formatter and the spelling
 * run, with the text in docContent as the state they share. Text set from outside and text from
 * the formatter both enter the editor through loadTaggedLines, which colours the tags. An import
 * first parses the text without a handler, purely as a check, and only then calls the host. The
 * spelling run works on the same editor and reports back through callbacks that swap the check
 * button and the progress panel.
 */
#include "lessons/exams/qa_import_frame.h"

#include "lessons/exams/editor_spelling.h"
#include "lessons/exams/qa_import.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/spin_box.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "services/shell_routines.h"

#include <algorithm>

namespace lumora::lessons {

using services::AppMessageDialog;
using services::TMsgDlgType;
using ui::TAlignLayout;

namespace {

constexpr base::TColor kCaptionColor = 0x3A2A1A;
constexpr base::TColor kHelpColor = 0x6B5A4A;
constexpr std::uint32_t kTagColor = 0x000000FF; // red in the low byte

// Owner and parent are separate: the frame is the owner in each call here, while the parent is the
// panel or row that the label is laid out in.
controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, TAlignLayout align, float size,
                              base::TColor colour, const QString& text)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    label->SetAlign(align);
    base::TCanvasFont font;
    font.Size = size;
    label->SetFont(font);
    label->SetFontColor(colour);
    label->SetWordWrap(true);
    label->SetHitTest(false);
    label->SetText(text);
    return label;
}

base::TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, float width, const QString& text,
                             std::function<void()> click)
{
    auto* button = new base::TDexButton(owner);
    button->SetParent(parent);
    button->SetAlign(TAlignLayout::Left);
    button->SetWidth(width);
    button->SetMargins(ui::TBounds(0, 4, 8, 4));
    button->SetText(text);
    button->SetOutline(false);
    button->SetFill(true);
    button->SetXRadius(6);
    button->SetYRadius(6);
    button->Colors().SetBackColor(0x7A4B1F);
    button->Colors().SetTextNormal(0xFFFFFF);
    button->Colors().SetTextHot(0xFFFFFF);
    // OnClick passes a sender that the handlers here do not need, so the wrapper drops it. The
    // closure keeps its own copy of click, as the parameter is gone once makeButton returns.
    button->OnClick = [click = std::move(click)](ui::TObject*) { click(); };
    return button;
}

ui::TLayout* makeRow(ui::TComponent* owner, ui::TControl* parent, TAlignLayout align, float height)
{
    auto* row = new ui::TLayout(owner);
    row->SetParent(parent);
    row->SetAlign(align);
    row->SetHeight(height);
    return row;
}

editor::TCharFormat faceFormat(const char* face, bool bold, std::uint32_t colour)
{
    // Starting from the default format gives the fields not set here defined values. Plain text
    // and tags share the height 14 and differ in face, weight and colour.
    editor::TCharFormat f = editor::TDocumentCharacters::DefaultFormat();
    f.SetFaceName(QString::fromLatin1(face));
    f.ftHeight = 14;
    f.ftColor = colour;
    editor::TFormatEditor::SetStyleOf(f, 0, bold);
    return f;
}

} // namespace

TQAImportFrm::TQAImportFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(640, 560);

    panContent = new ui::TRectangle(this);
    panContent->SetParent(this);
    panContent->SetAlign(TAlignLayout::Client);
    panContent->SetMargins(ui::TBounds(8, 8, 8, 8));
    panContent->SetPadding(ui::TBounds(16, 12, 16, 12));
    panContent->SetFill(Qt::white);
    panContent->SetStroke(QColor(0xC8, 0xBE, 0xB0));
    panContent->SetRadius(12, 12);

    lbCaption = makeLabel(this, panContent, TAlignLayout::Top, 14, kCaptionColor,
                          QStringLiteral("~BPaste or edit text here:"));
    lbCaption->SetHeight(26);
    lbHelp = makeLabel(this, panContent, TAlignLayout::Top, 11, kHelpColor, kImportHelpText);
    lbHelp->SetHeight(84);

    // The two rows inside take 44 and 40 of these 88 units, which leaves 4 between them; a taller
    // row needs a taller ltBottom.
    ltBottom = makeRow(this, panContent, TAlignLayout::Bottom, 88);
    ui::TLayout* ltButtons = makeRow(this, ltBottom, TAlignLayout::Top, 44);
    cmdImport = makeButton(this, ltButtons, 96, QStringLiteral("Import"), [this] { cmdImportClick(); });
    cmdCancel = makeButton(this, ltButtons, 96, QStringLiteral("Cancel"), [this] { cmdCancelClick(); });
    cmdCheckSpelling =
        makeButton(this, ltButtons, 140, QStringLiteral("Check Spelling"), [this] { cmdCheckSpellingClick(); });

    // Takes the place of the check button while a run is on. At the starting size the row is 640 -
    // 16 - 32 = 592 wide; the three buttons with their margins need 356, so this panel's 260 would
    // not fit beside all of them, but fits once the check button is hidden.
    panSpelling = new ui::TRectangle(this);
    panSpelling->SetParent(ltButtons);
    panSpelling->SetAlign(TAlignLayout::Left);
    panSpelling->SetWidth(260);
    panSpelling->SetFill(Qt::transparent);
    panSpelling->SetStroke(Qt::transparent);
    panSpelling->SetVisible(false);
    lbSpelling = makeLabel(this, panSpelling, TAlignLayout::Top, 11, kHelpColor, QStringLiteral("Checking spelling..."));
    lbSpelling->SetHeight(20);
    ProgressBar1 = new ui::TRectangle(this);
    ProgressBar1->SetParent(panSpelling);
    ProgressBar1->SetAlign(TAlignLayout::Top);
    ProgressBar1->SetHeight(12);
    ProgressBar1->SetFill(QColor(0xEE, 0xE8, 0xE0));
    ProgressBar1->SetStroke(QColor(0xC8, 0xBE, 0xB0));
    ProgressBar1->SetRadius(3, 3);
    ProgressFill = new ui::TRectangle(this);
    ProgressFill->SetParent(ProgressBar1);
    ProgressFill->SetAlign(TAlignLayout::Left);
    ProgressFill->SetWidth(0);
    ProgressFill->SetFill(QColor(0x1F, 0x4B, 0x7A));
    ProgressFill->SetStroke(Qt::transparent);
    ProgressFill->SetRadius(3, 3);

    ltAutoFormat = makeRow(this, ltBottom, TAlignLayout::Bottom, 40);
    lbAutoFormat = makeLabel(this, ltAutoFormat, TAlignLayout::Left, 12, kCaptionColor,
                             QStringLiteral("~BAuto format:~b"));
    lbAutoFormat->SetWidth(124);
    lbAutoFormat->SetMargins(ui::TBounds(0, 0, 8, 0));
    lbAnswers = makeLabel(this, ltAutoFormat, TAlignLayout::Left, 12, kCaptionColor,
                          QStringLiteral("Answers in each question:"));
    lbAnswers->SetWidth(220);
    lbAnswers->SetMargins(ui::TBounds(0, 0, 8, 0));
    edAnswers = new controls::TAdvSpinBox(this);
    edAnswers->SetParent(ltAutoFormat);
    edAnswers->SetAlign(TAlignLayout::Left);
    edAnswers->SetWidth(96);
    edAnswers->SetMargins(ui::TBounds(0, 4, 8, 4));
    // The same limits as the clamp in AutoFormatImportLines; change both together, or the box
    // offers values that the formatter silently alters.
    edAnswers->SetMin(3);
    edAnswers->SetMax(6);
    edAnswers->SetValue(4);
    cmdFormat = makeButton(this, ltAutoFormat, 96, QStringLiteral("Format"), [this] { cmdFormatClick(); });

    docContent = new editor::TFormatEditor(this);
    docContent->SetParent(panContent);
    docContent->SetAlign(TAlignLayout::Client);
    docContent->SetMargins(ui::TBounds(0, 4, 0, 8));
    docContent->SetOptions({editor::TEditorOption::eoObjectClick, editor::TEditorOption::eoWithHotspot,
                            editor::TEditorOption::eoAutoStrokeQuote, editor::TEditorOption::eoExpert});
    docContent->SetTypingFormat(faceFormat("Merriweather", false, 0));
    // Text typed while the check runs is checked too: the run starts its range again.
    docContent->OnChanged = [this](ui::TObject*) { FSpelling->TextChanged(); };

    // The run needs an existing editor, so it is made after docContent. The OnChanged handler
    // above uses FSpelling, so nothing may change the text between that assignment and this line.
    FSpelling = std::make_unique<TEditorSpellingRun>(this, docContent);
    FSpelling->OnProgress = [this](int done, int total) { showProgress(done, total); };
    FSpelling->OnEnd = [this] { endSpelling(); };
    SpellingTimer = FSpelling->Timer();
}

TQAImportFrm::~TQAImportFrm()
{
    // The check holds the editor.
    FSpelling.reset();
}

QString TQAImportFrm::ImportText() const
{
    return docContent->PlainText();
}

void TQAImportFrm::SetImportText(const QString& text)
{
    // Splitting here and joining again in loadTaggedLines use the same CR LF, so the text keeps
    // its line structure, blank lines included.
    loadTaggedLines(text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n")));
}

void TQAImportFrm::cmdImportClick()
{
    // The parse runs on the editor's own text, not a trimmed copy, so the line it names is
    // the line the learner sees.
    const QString text = ImportText();
    // This case needs its own check, because ParseImportText returns true for a text with no
    // questions.
    if (text.trimmed().isEmpty()) {
        AppMessageDialog(kImportEmptyText, TMsgDlgType::mtError, services::mbOK);
        return;
    }
    TImportFault fault;
    if (!ParseImportText(text, nullptr, &fault)) {
        AppMessageDialog(fault.Message, TMsgDlgType::mtError, services::mbOK);
        selectLine(fault.Line);
        return;
    }
    // Without a host handler, or when it returns false, the editor keeps its text.
    if (OnImport && OnImport(this)) {
        docContent->Clear();
        docContent->Refresh();
    }
}

void TQAImportFrm::cmdCancelClick()
{
    if (OnCancel)
        OnCancel(this);
}

void TQAImportFrm::cmdFormatClick()
{
    // The work sits in the callback, so it formats the text as it stands when the answer comes,
    // not when the button was pressed. The callback holds this, so the frame must still exist
    // then.
    services::AppMessageDialogProc(kImportFormatQuestion, TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                   [this](services::TModalResult result) {
                                       if (result == services::mrYes)
                                           AutoFormatImportText();
                                   });
}

void TQAImportFrm::AutoFormatImportText()
{
    loadTaggedLines(AutoFormatImportLines(ImportText(), int(edAnswers->Value())));
}

void TQAImportFrm::loadTaggedLines(const QStringList& lines)
{
    docContent->Clear();
    const editor::TCharFormat plain = faceFormat("Merriweather", false, 0);
    const editor::TCharFormat tag = faceFormat("Arial", true, kTagColor);
    // A negative result from AddFontFormat falls back to format 0; cast to a byte as it is, -1
    // would become 255.
    const int plainId = std::max(0, docContent->AddFontFormat(&plain));
    const int tagId = std::max(0, docContent->AddFontFormat(&tag));
    const QString text = lines.join(QStringLiteral("\r\n"));
    qsizetype at = 0;
    // Plain text up to `to`, its line breaks as paragraph breaks.
    const auto appendPlain = [&](qsizetype to) {
        while (at < to) {
            const qsizetype brk = text.indexOf(QStringLiteral("\r\n"), at);
            // A break beyond the limit belongs to a later call. None can start exactly at the
            // limit, which is either a "[" or the end of the text.
            const qsizetype end = brk < 0 || brk >= to ? to : brk;
            if (end > at)
                docContent->AppendFormatText(text.mid(at, end - at), std::uint8_t(plainId));
            at = end;
            if (end == brk) {
                docContent->AppendParaBreakFormat(0, std::uint8_t(plainId));
                at += 2;
            }
        }
    };
    for (const TTagSpan& span : ImportTagSpans(text)) {
        appendPlain(span.Start);
        docContent->AppendFormatText(text.mid(span.Start, span.Length), std::uint8_t(tagId));
        at = span.Start + span.Length;
    }
    appendPlain(text.size());
    // Set again after loading so that new typing is plain even when the text ends with a tag.
    docContent->SetTypingFormat(plain);
    docContent->SetCaretIndex(0);
    docContent->Refresh();
}

void TQAImportFrm::selectLine(int line)
{
    // The offsets are counted in ImportText() and used as document positions, so both must count
    // characters and paragraph breaks alike. A start of -1 has to be caught before the unsigned
    // cast, which would turn it into 4294967295.
    const TImportLineRange range = ImportLineRange(ImportText(), line);
    if (range.Start < 0)
        return;
    editor::TDocumentCharacters& chars = docContent->Characters();
    chars.SetSelStart(std::uint32_t(range.Start));
    chars.SetSelLength(std::uint32_t(range.Length));
    docContent->RefreshContent();
}

void TQAImportFrm::cmdCheckSpellingClick()
{
    if (SpellingRunning() || !QASpellingSearch(FSearch))
        return;
    // The panel is swapped in before Start, so if the run ends at once, the swap back in
    // endSpelling comes last and the button is not left hidden.
    cmdCheckSpelling->SetVisible(false);
    panSpelling->SetVisible(true);
    FSpelling->Start(FSearch);
}

bool TQAImportFrm::SpellingStep()
{
    return FSpelling->Step();
}

bool TQAImportFrm::SpellingRunning() const
{
    return FSpelling->Running();
}

void TQAImportFrm::showProgress(int done, int total)
{
    const float width = ProgressBar1->Width();
    // With a bar 260 wide, 50 of 200 gives 65. The clamp keeps the fill inside the bar, and a
    // total of 0 gives an empty bar instead of a division by zero.
    ProgressFill->SetWidth(total > 0 ? width * float(std::clamp(done, 0, total)) / float(total) : 0);
}

void TQAImportFrm::endSpelling()
{
    panSpelling->SetVisible(false);
    cmdCheckSpelling->SetVisible(true);
}

} // namespace lumora::lessons
