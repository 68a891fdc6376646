/*
 * Builds the reading page, with a two-column or one-column text view in the middle, a chapter
 * panel that also holds the word list, a tool strip on top and a library laid over it all.
 * OpenBook fills the chapter list but opens no chapter; OpenChapter then loads the text, sound and
 * words of one record. FRecord, FCurrentIndex and FFilling keep the list and the view in step, and
 * the learner's words have to be saved before a chapter or book is cleared. Page turns from
 * buttons, taps, swipes and the view itself end in cmdPagePrevClick and cmdPageNextClick, which
 * cross chapter borders. Text size and place are written to the module settings on destruction and
 * read back when the frame is built.
 */
#include "lessons/reading/reading_frame.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/module_config.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/sliding_list.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_library.h"
#include "lessons/reading/reader_audio.h"
#include "lessons/reading/reader_words.h"

#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/layout.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr base::TAlphaColor kToolsFill = 0xFF88B0C7u;
constexpr base::TAlphaColor kReadToolsFill = 0xFF152F45u;
constexpr base::TAlphaColor kNoBookFill = 0xCCFFFFFFu;
constexpr QRgb kListTop = 0xFFE9EBECu;
constexpr base::TColor kFooterColour = 0xDE8E30; // blue-green-red of 0xFF308EDE
constexpr base::TColor kHeaderColour = 0x5A4A3A;
constexpr base::TColor kHelpColour = 10249508;
constexpr std::uint32_t kHighlightColour = 32256;
constexpr std::uint16_t kColumnSpacing = 80;
constexpr float kPictureScale = 2;
constexpr float kButtonSize = 44;
constexpr float kListTitleHeight = 50;
constexpr int kListIndent = 4;
constexpr int kMinRowHeight = 28;
constexpr float kHelpWidth = 420;
constexpr float kHelpPadding = 12;
constexpr float kSlideSeconds = 0.2f;
// The pictures' corners when they bring no insets of their own.
constexpr int kBackgroundInsetPixels = 32;
constexpr int kPageInsetPixels = 48;

const QString kHelpLines[] = {
    QStringLiteral("• ~BNếu là audio book:~b click vào một câu bất kỳ để nghe đọc câu đó."),
    QStringLiteral("• ~bDouble click~B lên một từ để tra từ đó trong từ điển."),
    QStringLiteral("• Giữ tay phím ~BCtrl~b rồi click để nghe phát âm từ (nếu từ có phát âm)."),
};

bool sameLatinCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Empty when there is no data module or no book alias; OpenFirstBook then lists no names and ends
// in the library.
QString booksFolder()
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->BookAlias ? dm->BookAlias->Folder() : QString();
}

// The button comes without a picture: loadImages loads the glyph later. Callers place it or align
// it themselves, and an aligned one gets its width set again after the alignment.
base::TDexButton* glyphButton(ui::TComponent* owner, ui::TControl* parent, const QString& hint,
                              std::function<void()> click)
{
    base::TDexButton* b = MakeButton(owner, parent, QString(), PageFont(14), 0, std::move(click));
    b->SetSize(kButtonSize, kButtonSize);
    b->SetOutline(false);
    b->SetFill(false);
    b->SetCursor(ui::TCursor::HandPoint);
    b->SetHint(hint);
    return b;
}

ui::TFloatAnimation* slideX(ui::TComponent* owner, ui::TControl* target)
{
    auto* a = new ui::TFloatAnimation(owner);
    a->SetDuration(kSlideSeconds);
    a->SetInterpolation(ui::TInterpolationType::Quartic);
    a->SetAnimationType(ui::TAnimationType::Out);
    // Only x is animated. The y is read afresh at each step, so a layout pass during the slide may
    // move the page vertically without the animation putting it back.
    a->Setter = [target](float x) { target->SetPosition(x, target->Position().y()); };
    return a;
}

// Slides `in` from the right or left edge to 0 and `out` off the other side; `out` is hidden
// when its slide ends.
void slidePages(ui::TFloatAnimation* inAni, ui::TControl* in, ui::TFloatAnimation* outAni, ui::TControl* out,
                float width, bool fromRight)
{
    // Both slides are stopped before anything is set, because the page that was leaving may now be
    // the one coming in, and a slide still running would go on moving it.
    inAni->Stop();
    outAni->Stop();
    in->SetPosition(fromRight ? width : -width, in->Position().y());
    in->SetVisible(true);
    inAni->SetStartValue(in->Position().x());
    inAni->SetStopValue(0);
    // The incoming page's animation may still carry the hiding handler from the time it slid out.
    // Left in place, it would hide the page on arrival.
    inAni->OnFinish = nullptr;
    outAni->SetStartValue(out->Position().x());
    // With a width of 300 and fromRight set, `in` runs from 300 to 0 and `out` from where it
    // stands now to -300, so a slide that was cut short goes on without a jump.
    outAni->SetStopValue(fromRight ? -width : width);
    outAni->OnFinish = [out](ui::TObject*) { out->SetVisible(false); };
    inAni->Start();
    outAni->Start();
}

} // namespace

// Only the first colon splits the title, the part before it being set between list codes on a line
// of its own: "Unit 1: Sea: Part A" becomes "~MUnit 1~m", a line break and "Sea: Part A". A title
// without a colon comes back unchanged.
QString FormatChapterTitle(const QString& title)
{
    const qsizetype colon = title.indexOf(u':');
    if (colon < 0)
        return title;
    return QStringLiteral("~M") + title.left(colon) + QStringLiteral("~m\r\n") + title.mid(colon + 1).trimmed();
}

// Reached through docRead's FOnCreateFont and changes the format in place. Sizes below 24 are body
// text and keep their face, except for Charter when no DIB font is used; larger ones are headings
// with a face and height of their own.
void ReaderCreateFont(editor::TCharFormatHelper& format, int fontIncreasement, bool dibFont)
{
    if (format.ftEmSize < 24) {
        if (!dibFont && sameLatinCase(format.ftFaceName, "Charter"))
            format.ftFaceName = QStringLiteral("Merriweather");
        // The 24 limit keeps enlarged body text from growing past the plain heading height.
        // Without a step, size 12 gives 14, and size 23 gives 25, which is cut to 24.
        format.ftHeight = std::int16_t(std::min(format.ftEmSize + fontIncreasement + 2, 24));
        return;
    }
    // From 24 up the given size no longer counts: 24 and 40 both become 24, or 28 as soon as there
    // is a step, whatever its amount.
    format.ftHeight = fontIncreasement != 0 ? 28 : 24;
    const char* serif[] = {"Times New Roman", "MS References Serif", "Utopia", "Charter", "Cambria"};
    const bool isSerif = std::any_of(std::begin(serif), std::end(serif),
                                     [&](const char* f) { return sameLatinCase(format.ftFaceName, f); });
    if (isSerif)
        format.ftFaceName = QStringLiteral("Cambria");
    else
        format.ftFaceName = dibFont ? QStringLiteral("Myriad Condense") : QStringLiteral("MyriadProCond");
}

// The order of construction matters. The controls come first, then the pictures, then FAudio and
// FWords, which take docRead and their layouts as arguments. Opening a book uses all of these, so
// RestorePosition is the last call.
TLMReadingFrm::TLMReadingFrm(ui::TComponent* AOwner)
    : services::TLMChildFrm(AOwner), FBook(std::make_unique<database::TODFObj>())
{
    Title = QStringLiteral("Reading Books");
    SetClipChildren(true);
    services::TLMDataObj* dm = services::LMDataObj();
    FBook->SetAlias(dm ? dm->BookAlias : nullptr);
    // Nothing here writes a book: the learner's words go to the ".erv" file beside it.
    FBook->SetOpenMode(database::TODFOpenMode::omRead);

    // ---- the reader ----
    layoutMain = new ui::TLayout(this);
    layoutMain->SetParent(this);
    layoutMain->SetHitTest(true);
    layoutMain->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = layoutMain->LocalRect();
        if (FBackgroundDib && !FBackgroundDib->IsEmpty())
            FBackgroundDib->Draw9Patches(canvas, r, 1, layoutMain->AbsoluteOpacity());
        else
            canvas.fillRect(r, QColor(0xDD, 0xE4, 0xEA));
    };
    layoutReader = new ui::TLayout(this);
    layoutReader->SetParent(layoutMain);
    layoutReader->SetAlign(TAlignLayout::Client);
    // layoutTools is a child of the frame and lies over the top of layoutMain, so the reader, like
    // panNoBook below, leaves that strip free by a margin.
    layoutReader->SetMargins(ui::TBounds(0, kReaderTop, 0, 0));
    layoutReader->OnResize = [this](ui::TObject*) { layoutReaderResize(); };

    panReadTools = MakePanel(this, layoutReader, TAlignLayout::Bottom, kReadToolsFill);
    panReadTools->SetHeight(kToolsHeight);
    layoutOptions = MakeLayout(this, panReadTools, TAlignLayout::Right);
    layoutOptions->SetWidth(3 * kButtonSize + 24);
    opMedium = glyphButton(this, layoutOptions, QStringLiteral("Chữ vừa"), [this] { opMediumClick(); });
    opLarge = glyphButton(this, layoutOptions, QStringLiteral("Chữ lớn"), [this] { opLargeClick(); });
    cmdHelp = glyphButton(this, layoutOptions, QStringLiteral("Hướng dẫn"), [this] { cmdHelpClick(); });
    opMedium->SetPosition(4, 2);
    opLarge->SetPosition(4 + kButtonSize, 2);
    cmdHelp->SetPosition(12 + 2 * kButtonSize, 2);
    // The two sizes behave like a pair of radio buttons. The button only stays down by itself;
    // opMediumClick and opLargeClick release the other one and disable the one in use.
    for (base::TDexButton* op : {opMedium, opLarge})
        op->SetStaysPressed(true);
    // The medium size is the one in use: it cannot be chosen again.
    opMedium->SetEnabled(false);
    layoutSound = MakeLayout(this, panReadTools, TAlignLayout::Client);

    layoutPage = new ui::TLayout(this);
    layoutPage->SetParent(layoutReader);
    layoutPage->SetAlign(TAlignLayout::Client);
    layoutPage->SetHitTest(true);
    layoutPage->OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = layoutPage->LocalRect();
        const float opacity = layoutPage->AbsoluteOpacity();
        auto draw = [&](const std::unique_ptr<base::TDibObject>& dib, const QRectF& rt) {
            if (dib && !dib->IsEmpty())
                dib->Draw9Patches(canvas, rt, kPictureScale, opacity);
            else
                canvas.fillRect(rt, QColor(0xFF, 0xFD, 0xF7));
        };
        if (docRead->Columns() == 2) {
            // The rounded width is halved as a whole number and the right page starts one unit
            // early, so no gap shows at the fold. A width of 1001 gives a left page of 500 and a
            // right page from 499 that is 502 wide.
            const float half = float(std::lround(r.width()) / 2);
            draw(FPageLeftDib, QRectF(0, 0, half, r.height()));
            draw(FPageRightDib, QRectF(half - 1, 0, r.width() - (half - 1), r.height()));
        } else {
            draw(FPageSingle, r);
        }
    };
    layoutPage->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        layoutPageMouseDown(x, y);
    };
    layoutPage->OnMouseMove = [this](ui::TObject*, ui::TShiftState, float x, float y) { layoutPageMouseMove(x, y); };
    layoutPage->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        layoutPageMouseUp(x, y);
    };

    layoutHeader = MakeLayout(this, layoutPage, TAlignLayout::Top);
    layoutHeader->SetHeight(kHeaderHeight);
    layoutHeader->SetMargins(ui::TBounds(kPageMargin, 0, kPageMargin, 0));
    layoutHeader->OnResize = [this](ui::TObject*) { layoutHeaderResize(); };
    const base::TCanvasFont headFont = PageFont(13, false, QStringLiteral("MyriadProCond"));
    lbLeftHeader = MakeLabel(this, layoutHeader, headFont, kHeaderColour, false);
    lbRightHeader = MakeLabel(this, layoutHeader, headFont, kHeaderColour, false);
    lbRightHeader->SetTextAlign(controls::TTextAlign::Trailing);
    for (controls::TFxLabel* l : {lbLeftHeader, lbRightHeader})
        l->SetVertTextAlign(controls::TTextAlign::Center);

    layoutFooter = MakeLayout(this, layoutPage, TAlignLayout::Bottom);
    layoutFooter->SetHeight(kFooterHeight);
    const base::TCanvasFont footFont = PageFont(13, false, QStringLiteral("MyriadProCond"));
    lbLeftFooter = MakeLabel(this, layoutFooter, footFont, kFooterColour, false);
    lbRightFooter = MakeLabel(this, layoutFooter, footFont, kFooterColour, false);
    for (controls::TFxLabel* l : {lbLeftFooter, lbRightFooter}) {
        l->SetTextAlign(controls::TTextAlign::Center);
        l->SetVertTextAlign(controls::TTextAlign::Center);
        // The width of 100 is provisional. PlaceFooters later sets x and width but takes over the
        // y and height given here.
        l->SetBounds(kFooterInset, 0, 100, kFooterHeight - 8);
    }
    cmdPagePrev = glyphButton(this, layoutFooter, QStringLiteral("Trang trước"), [this] { cmdPagePrevClick(); });
    cmdPagePrev->SetAlign(TAlignLayout::Left);
    cmdPagePrev->SetWidth(kButtonSize);
    cmdPageNext = glyphButton(this, layoutFooter, QStringLiteral("Trang sau"), [this] { cmdPageNextClick(); });
    cmdPageNext->SetAlign(TAlignLayout::Right);
    cmdPageNext->SetWidth(kButtonSize);

    docRead = new editor::TDocumentView(this);
    docRead->SetParent(layoutPage);
    docRead->SetAlign(TAlignLayout::Client);
    docRead->SetMargins(ui::TBounds(kPageMargin, 0, kPageMargin, 0));
    docRead->SetColumns(2);
    docRead->SetViewByPage(true);
    docRead->SetSpacing(kColumnSpacing);
    docRead->SetLineBetween(false);
    docRead->SetHighlightColor(kHighlightColour);
    docRead->SetAutoShowSelectors(true);
    // The step is read when the view asks for a font, not when the handler is set. A new
    // FFontIncreasement therefore shows only after the fonts are made again, which ApplyFontSize
    // sees to.
    docRead->FOnCreateFont = [this](ui::TControl*, editor::TCharFormatHelper& f) {
        ReaderCreateFont(f, FFontIncreasement, docRead->UseDibFont());
    };
    docRead->OnRecolor = [this](ui::TObject*) { docReadRecolor(); };
    docRead->OnPageChanged = [this](ui::TObject*) { docReadPageChanged(); };
    docRead->OnPageCountChanged = [this](ui::TObject*) { docReadPageCountChanged(); };
    docRead->OnQueryNextPage = [this](ui::TControl*, int delta) { docReadQueryNextPage(delta); };
    docRead->OnResize = [this](ui::TObject*) { PlaceFooters(); };

    panNoBook = MakePanel(this, layoutMain, TAlignLayout::Client, kNoBookFill);
    panNoBook->SetMargins(ui::TBounds(0, kReaderTop, 0, 0));
    panNoBook->SetVisible(false);
    lbNoBook = MakeLabel(this, panNoBook, PageFont(18), 0x404040, true, kReadNoBookText);
    lbNoBook->SetAlign(TAlignLayout::Client);
    lbNoBook->SetMargins(ui::TBounds(40, 0, 40, 0));
    lbNoBook->SetTextAlign(controls::TTextAlign::Center);
    lbNoBook->SetVertTextAlign(controls::TTextAlign::Center);

    // ---- the top strip ----
    layoutTools = MakePanel(this, this, TAlignLayout::None, kToolsFill);
    cmdBooks = glyphButton(this, layoutTools, QStringLiteral("Thư viện sách"), [this] { cmdBooksClick(); });
    cmdBooks->SetPosition(8, (kToolsHeight - kButtonSize) / 2);
    cmdShowList = glyphButton(this, layoutTools, QStringLiteral("Danh sách chương"), [this] { cmdShowListClick(); });
    cmdShowList->SetPosition(8 + kButtonSize + 4, (kToolsHeight - kButtonSize) / 2);
    lbBookName = MakeLabel(this, layoutTools, PageFont(18, false, QStringLiteral("MyriadProCond")), 0xFFFFFF, false);
    lbBookName->SetVertTextAlign(controls::TTextAlign::Center);

    // ---- the chapter panel ----
    panList = MakePanel(this, this, TAlignLayout::None, 0xFFFFFFFFu);
    panList->SetWidth(kListWidth);
    panList->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        const QRectF r = panList->LocalRect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor::fromRgba(kListTop));
        g.setColorAt(1, Qt::white);
        canvas.fillRect(r, g);
        canvas.fillRect(QRectF(r.right() - 2, 0, 2, r.height()), Qt::white);
    };
    layoutList = MakeLayout(this, panList, TAlignLayout::Client);
    layoutList->SetMargins(ui::TBounds(0, 0, 2, 0));
    layoutList->SetClipChildren(true);
    layoutList->OnResize = [this](ui::TObject*) { layoutListResize(); };
    layoutTitle = MakeLayout(this, layoutList, TAlignLayout::None);
    layoutTitle->SetHeight(kListTitleHeight);
    dexTitle = new base::TDEXImage(this);
    picTitle = MakePicture(this, layoutTitle, dexTitle);
    picTitle->SetPosition(8, 6);
    cmdNext = glyphButton(this, layoutTitle, QStringLiteral("Chương / Từ vựng"), [this] { cmdNextClick(); });
    cmdNext->SetAlign(TAlignLayout::Right);
    cmdNext->SetWidth(kButtonSize);

    ListChapters = new controls::TQRTListControl(this);
    // The list gets no alignment, because slideX moves its x; layoutListResize sets its bounds
    // instead. The same holds for layoutVocs, which shares the place.
    ListChapters->SetParent(layoutList);
    controls::TQRTListModel& model = ListChapters->Model();
    model.AutoNumbering = false;
    // FormatChapterTitle puts "~M" and "~m" codes into the row texts, so the list has to read its
    // rows as formatted text.
    model.UseFormatText = true;
    model.SetShowNumber(false);
    model.SetIndent(kListIndent);
    model.SetFont(PageFont(14, false, QStringLiteral("MyriadProCond")));
    ListChapters->SetOnChanged([this](ui::TObject*) { ListChaptersChanged(); });

    layoutVocs = MakeLayout(this, layoutList, TAlignLayout::None);
    layoutVocs->SetVisible(false);
    aniChapters = slideX(this, ListChapters);
    aniVoc = slideX(this, layoutVocs);

    dexDeco = new base::TDEXImage(this);
    picDeco = MakePicture(this, panList, dexDeco);
    picDeco->SetAlign(TAlignLayout::Bottom);

    FList = new TSlidingList(this, panList);
    FList->SetShowButton(cmdShowList);

    // ---- the help callout over everything ----
    ltPopups = new ui::TLayout(this);
    ltPopups->SetParent(this);
    ltPopups->SetHitTest(true);
    ltPopups->SetVisible(false);
    ltPopups->OnClick = [this](ui::TObject*) { ltPopupsClick(); };
    panHelp = new ui::TCalloutPanel(this);
    panHelp->SetParent(ltPopups);
    // Clicks pass through the callout to ltPopups behind it, so a click anywhere, the help text
    // included, closes the help.
    panHelp->SetHitTest(false);
    panHelp->SetCalloutPosition(ui::TCalloutPosition::Bottom);
    panHelp->SetCalloutWidth(23);
    panHelp->SetCalloutLength(11);
    panHelp->SetCalloutOffset(240);
    panHelp->OnApplyStyleLookup = [this](ui::TObject*) {
        panHelp->SetStroke(QColor::fromRgba(0xFF634F13u));
        panHelp->SetFill(QColor::fromRgba(0xFFFCF9D8u));
    };
    float y = kHelpPadding;
    for (const QString& line : kHelpLines) {
        controls::TFxLabel* l = MakeLabel(this, panHelp, PageFont(12.1f), kHelpColour, true, line);
        // The width has to be set before the text is measured, since the wrapped height depends on
        // it: 420 less twice 12 leaves 396. The 10 is only a start value, replaced by the measured
        // height rounded up, and the next line begins 4 below.
        l->SetBounds(kHelpPadding, y, kHelpWidth - 2 * kHelpPadding, 10);
        l->SetHeight(float(std::ceil(l->GetTextSize().height())));
        y += l->Height() + 4;
    }
    panHelp->SetSize(kHelpWidth, y + kHelpPadding + panHelp->CalloutLength());

    timeCloseLib = new ui::TTimer(this);
    timeCloseLib->SetInterval(100);
    timeCloseLib->SetEnabled(false);
    timeCloseLib->OnTimer = [this](ui::TObject*) { timeCloseLibTimer(); };

    BeginUpdate();
    loadImages();
    EndUpdate();
    // Rows stay tall enough to touch where no scroll bar shows.
    if (!os::ScrollBarsAutoShowing())
        model.SetMinimumHeight(kMinRowHeight);

    FAudio = std::make_unique<TReaderAudio>(this, layoutSound, docRead);
    FWords = std::make_unique<TReaderWordList>(this, layoutVocs, docRead);
    // These handlers use FAudio and FWords without a null check, so they are connected only once
    // both exist, and the destructor takes them off before it frees the two objects.
    docRead->OnMouseDown = [this](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, float x, float y) {
        FAudio->docReadMouseDown(b, s, QPointF(x, y));
    };
    docRead->OnDocTap = [this](ui::TControl*, QPointF p) { FAudio->docReadTap(p); };
    docRead->OnTextClick = [this](ui::TObject*) { FWords->docReadTextClick(); };
    docRead->OnLongPressed = [this](ui::TObject*) { FWords->docReadLongPressed(); };

    OnResize = [this](ui::TObject*) { FrameResize(); };
    FrameResize();
    layoutListResize();
    RestorePosition();
}

// The list's handler goes first so that nothing opens a chapter from here on. SavePosition follows
// while the book, the list and the view still hold their state.
TLMReadingFrm::~TLMReadingFrm()
{
    ListChapters->SetOnChanged(nullptr);
    SavePosition();
    // The controls go with the base frame, after this frame's own members: none of them may
    // call back into it on the way.
    OnResize = nullptr;
    layoutReader->OnResize = nullptr;
    layoutHeader->OnResize = nullptr;
    layoutList->OnResize = nullptr;
    timeCloseLib->OnTimer = nullptr;
    docRead->OnResize = nullptr;
    docRead->OnPageChanged = nullptr;
    docRead->OnPageCountChanged = nullptr;
    docRead->OnQueryNextPage = nullptr;
    docRead->OnRecolor = nullptr;
    docRead->FOnCreateFont = nullptr;
    docRead->OnMouseDown = nullptr;
    docRead->OnDocTap = nullptr;
    docRead->OnTextClick = nullptr;
    docRead->OnLongPressed = nullptr;
    // The library's events reach this frame: it goes first.
    delete FBookLibrary;
    FBookLibrary = nullptr;
    delete FClosedLibrary;
    FClosedLibrary = nullptr;
    // Both objects were given docRead and a layout of this frame, so they are freed here, while
    // those controls still exist. The library goes before them because its select and remove
    // handlers end in calls to FWords and FAudio.
    FWords.reset();
    FAudio.reset();
}

// Without a resource pack the page still works: the pictures stay null and the painting handlers
// of layoutMain and layoutPage fill with plain colours instead.
void TLMReadingFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    FBackgroundDib = pack->GetDibObject(kEntryReadBackground);
    if (FBackgroundDib)
        FBackgroundDib->DefaultCapInsets(kBackgroundInsetPixels);
    FPageLeftDib = pack->GetDibObject(kEntryReadPageLeft);
    FPageRightDib = pack->GetDibObject(kEntryReadPageRight);
    FPageSingle = pack->GetDibObject(kEntryReadPageSingle);
    for (base::TDibObject* page : {FPageLeftDib.get(), FPageRightDib.get(), FPageSingle.get()})
        if (page)
            page->DefaultCapInsets(kPageInsetPixels);
    const std::pair<base::TDexButton*, int> buttons[] = {
        {cmdBooks, kEntryReadBooks},       {cmdShowList, kEntryReadShowList}, {cmdNext, kEntryReadNext},
        {cmdPagePrev, kEntryReadPagePrev}, {cmdPageNext, kEntryReadPageNext}, {opMedium, kEntryReadMedium},
        {opLarge, kEntryReadLarge},        {cmdHelp, kEntryReadHelp}};
    for (const auto& [button, entry] : buttons) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphCount(4);
        button->SetGlyphScale(kPictureScale);
    }
    dexTitle->DEXBitmap()->LoadFromResource(pack.get(), kEntryReadTitle);
    dexTitle->SetScale(kPictureScale);
    // The title picture has two frames in use, 0 for the chapters and 1 for the words, so the
    // control takes the width of one frame and not of the whole strip.
    picTitle->SetSize(dexTitle->FrameWidth(), float(dexTitle->Height()));
    dexDeco->DEXBitmap()->LoadFromResource(pack.get(), kEntryReadDeco);
    dexDeco->SetScale(kPictureScale);
    picDeco->SetHeight(float(dexDeco->Height()));
}

// ---------------------------------------------------------------- books and chapters

QString TLMReadingFrm::BookFile() const
{
    // The bare file name, as SavePosition stores it and OpenBook takes it. BookPath gives the full
    // path, which the library's handlers compare. Both are empty while no book is open.
    return FBook->Active() ? FBook->Filename() : QString();
}

QString TLMReadingFrm::BookPath() const
{
    return FBook->Active() ? FBook->FullPath(FBook->Filename()) : QString();
}

// Closing is never held up: the result of the save is ignored, as the word list reports a failed
// store itself.
bool TLMReadingFrm::QueryClose()
{
    FWords->SaveChapterWords();
    return true;
}

// The stored name comes from the settings, so it must be a plain name and a recognised book before
// it is opened. If it is not, or the book does not open, the first book of the folder is taken.
void TLMReadingFrm::RestorePosition()
{
    const QString book = ReadModuleString(QLatin1String(kKeyReadBook), QString());
    if (IsPlainName(book) && CheckBookFile(book) != kNotABook) {
        const int index = ReadModuleInt(QLatin1String(kKeyReadIndex), 0);
        const int chapter = ReadModuleInt(QLatin1String(kKeyReadChapter), 0);
        if (OpenBook(book)) {
            if (chapter < 0 || chapter >= ListChapters->Count()) {
                OpenFirstChapter();
            } else {
                ListChapters->SetItemIndex(chapter);
                // Selecting the row may already have opened the chapter through
                // ListChaptersChanged. This call then finds the record equal to FRecord and
                // returns at once.
                OpenChapter(chapter);
            }
            layoutReader->SetVisible(true);
            if (ReadModuleString(QLatin1String(kKeyReadFontSize), QStringLiteral("0")) == QLatin1String("1")) {
                // opLargeClick does nothing unless its button is down, so the button is pressed by
                // hand first. The size is restored before the position, since it changes how the
                // text falls into pages.
                opLarge->SetIsPressed(true);
                opLargeClick();
            }
            // A position kept for another edition of the book may lie past this text.
            FRestoreIndex = std::clamp(index, 0, int(docRead->TextLength()));
            // FRestoreIndex stays set after this call, so that layoutReaderResize can return to
            // the same place when the window takes its final size. It has to be set after
            // OpenChapter, which resets it to -1.
            docRead->SetTopPosIndex(FRestoreIndex);
            return;
        }
    }
    if (OpenFirstBook())
        layoutReader->SetVisible(true);
}

// The place is kept as a position in the text and not as a page number, because pages change with
// the window and the text size. The chapter is kept as its row in the sorted list, not as its
// record.
void TLMReadingFrm::SavePosition()
{
    WriteModuleString(QLatin1String(kKeyReadBook), BookFile());
    WriteModuleInt(QLatin1String(kKeyReadChapter), ListChapters->ItemIndex());
    WriteModuleString(QLatin1String(kKeyReadFontSize),
                      opLarge->IsPressed() ? QStringLiteral("1") : QStringLiteral("0"));
    WriteModuleInt(QLatin1String(kKeyReadIndex), FBook->Active() ? int(docRead->TopPosIndex()) : 0);
}

// Returns true with the first chapter of the first usable book open; the caller then shows
// layoutReader. A book that fails to open is passed over and the next one tried. When none is
// left, the page is hidden and the library opens.
bool TLMReadingFrm::OpenFirstBook()
{
    const QString folder = booksFolder();
    QStringList names;
    if (!folder.isEmpty())
        names = QDir(folder).entryList({QStringLiteral("*.od*")}, QDir::Files | QDir::Hidden | QDir::System,
                                       QDir::Name);
    // Folder listings come in no fixed order here: byte order of the names makes "the first
    // book" the same on every start.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString& name : names) {
        const QString ext = name.right(4);
        if (!sameLatinCase(ext, kBookPlainTableExt) && !sameLatinCase(ext, kBookTableExt))
            continue;
        if (CheckBookFile(name) == kNotABook)
            continue;
        if (!OpenBook(name))
            continue;
        OpenFirstChapter();
        panNoBook->SetVisible(false);
        layoutList->SetEnabled(true);
        return true;
    }
    layoutReader->SetVisible(false);
    // Has to be visible before ShowLibrary runs, which hides the library's back button while there
    // is no book to go back to.
    panNoBook->SetVisible(true);
    layoutList->SetEnabled(false);
    ShowLibrary();
    return false;
}

// Takes a file name within the alias folder. False before the words are saved means that the book
// being read is untouched; false after that point means that forgetBook has emptied the page. On
// success the caller still has to open a chapter.
bool TLMReadingFrm::OpenBook(const QString& fileName)
{
    const int kind = CheckBookFile(fileName);
    if (kind == kNotABook)
        return false;
    // Tried on its own first: a table that does not open leaves the book being read as it was.
    database::TODFObj probe;
    probe.SetAlias(FBook->Alias());
    probe.SetOpenMode(database::TODFOpenMode::omRead);
    probe.SetFilename(fileName);
    probe.SetActive(true);
    if (!probe.Active()) {
        services::AppMessageDialog(kReadCannotOpenBook, services::TMsgDlgType::mtError, services::mbOK);
        return false;
    }
    probe.SetActive(false);

    // The words are stored before ClearChapter empties their page, and both happen while FBook
    // still stands on the old book.
    FWords->SaveChapterWords();
    ClearChapter();
    FBookRemoved = false;
    FBook->SetActive(false);
    FBook->SetFilename(fileName);
    FBook->SetActive(true);
    if (!FBook->Active()) {
        services::AppMessageDialog(kReadCannotOpenBook, services::TMsgDlgType::mtError, services::mbOK);
        forgetBook();
        return false;
    }
    database::TODFFile& t = *FBook->ODF();
    SetReadOnly(kind == kAudioBook);
    // This can only add the read-only state: an archived table is read-only even when it is no
    // audio book.
    if (t.Archived())
        SetReadOnly(true);
    // Record 1 describes the book itself and holds its title. The chapters start at record 2,
    // where FillChapterList begins.
    t.Go(1);
    lbBookName->SetText(QStringLiteral("~B") + t.fu(QLatin1String(kBookFieldTitle)).toUpper());
    FillChapterList();
    panNoBook->SetVisible(false);
    layoutList->SetEnabled(true);
    return true;
}

// Besides the flag, a read-only book also makes the reader layout visible; the value false leaves
// its visibility alone.
void TLMReadingFrm::SetReadOnly(bool value)
{
    FReadOnly = value;
    FWords->SetReadOnly(value);
    if (value)
        layoutReader->SetVisible(true);
}

// Lists the chapters by their code and not by their place in the table. A row's Data keeps the
// record number, which is how OpenChapter gets back from a sorted row to its record.
void TLMReadingFrm::FillChapterList()
{
    database::TODFFile& t = *FBook->ODF();
    const bool hasLevel = FieldHasType(t, QLatin1String(kBookFieldLevel), kBookTypeByte);
    struct TKey {
        QString code;
        std::uint32_t record;
    };
    std::vector<TKey> keys;
    for (std::uint32_t r = 2; r <= t.Reccount(); ++r) {
        t.Go(r);
        const qlonglong code = t.StringValue(QLatin1String(kBookFieldCode)).trimmed().toLongLong();
        // Padding with zeros makes the text order equal to the number order: 7 and 12 become
        // "0000000007" and "0000000012", while "12" alone would sort before "7". A code that is no
        // number counts as 0 and comes first.
        keys.push_back({QStringLiteral("%1").arg(code, 10, 10, QLatin1Char('0')), r});
    }
    std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) { return a.code < b.code; });

    // Clearing and adding rows can change the selection. While FFilling is set,
    // ListChaptersChanged ignores this, so no chapter opens from a half-filled list.
    FFilling = true;
    controls::TQRTListModel& model = ListChapters->Model();
    model.SetEnableUpdated(false);
    ListChapters->Clear();
    for (const TKey& k : keys) {
        t.Go(k.record);
        controls::TQRTListItem* item =
            ListChapters->AddItemData(FormatChapterTitle(t.fu(QLatin1String(kBookFieldTitle))), int(k.record));
        // The level field is read only if the table has it as a byte. Level 0 keeps the list's own
        // indent of 4, and deeper levels add kBookLevelIndent for each step.
        if (hasLevel)
            item->Indent = model.Indent() + int(kBookLevelIndent) * t.fb(QLatin1String(kBookFieldLevel));
    }
    model.SetEnableUpdated(true);
    FFilling = false;
    // Record numbers repeat from book to book. Without this reset, OpenChapter would take record 2
    // of the new book for the chapter already open and load nothing.
    FRecord = -1;
    FCurrentIndex = -1;
    if (!ListChapters->Visible())
        ShowChaptersPage();
}

// Clears sound and words but not the text: OpenChapter loads new text into docRead, and the paths
// that end without a chapter clear it themselves. Callers that want the words stored save them
// first.
void TLMReadingFrm::ClearChapter()
{
    FAudio->ClearChapter();
    FWords->ClearWords();
}

void TLMReadingFrm::OpenChapter(int row)
{
    if (row < 0 || row >= ListChapters->Count() || !FBook->Active())
        return;
    const int rec = ListChapters->GetListItem(row)->Data;
    // Choosing the open chapter again does nothing, so the reader keeps the place in the text. It
    // also stops the second call when a change of selection has already opened the chapter.
    if (rec == FRecord)
        return;
    FRestoreIndex = -1;
    database::TODFFile& t = *FBook->ODF();
    if (rec < 1 || std::uint32_t(rec) > t.Reccount())
        return;
    // Saving has to come before ClearChapter, which empties the word page. The earlier returns
    // leave the open chapter as it is.
    FWords->SaveChapterWords();
    FRecord = rec;
    FCurrentIndex = row;
    ClearChapter();
    if (ListChapters->ItemIndex() != row) {
        // The row is selected with FFilling set, so the list's change event does not lead back
        // into this method while the chapter is half open.
        FFilling = true;
        ListChapters->SetItemIndex(row);
        FFilling = false;
    }
    editor::LoadDocumentFromMemo(FBook.get(), std::uint32_t(rec), docRead, QLatin1String(kBookFieldContents));
    // The new text arrives in its own sizes, so the chosen size is applied again for each chapter;
    // this also refreshes the page labels and buttons.
    ApplyFontSize();
    t.Go(std::uint32_t(rec));
    FTitle = t.fu(QLatin1String(kBookFieldTitle));
    lbLeftHeader->SetText(FTitle.toUpper());
    lbRightHeader->SetText(FTitle.toUpper());
    FAudio->LoadChapterAudio(FBook.get(), rec);
    FWords->LoadChapterWords(FBook.get(), rec);
    if (FWords->cmdVocAdd)
        FWords->cmdVocAdd->SetEnabled(FWords->HasRows());
}

void TLMReadingFrm::OpenFirstChapter()
{
    if (ListChapters->Count() == 0) {
        ClearChapter();
        docRead->Clear();
        // 0 fits no row, as chapters start at record 2. With FCurrentIndex at -1 and no rows, the
        // refresh of the page buttons below finds no neighbouring chapter to turn to.
        FRecord = 0;
        FCurrentIndex = -1;
        FFilling = true;
        ListChapters->SetItemIndex(-1);
        FFilling = false;
        FTitle.clear();
        lbLeftHeader->SetText(QString());
        lbRightHeader->SetText(QString());
        docReadPageCountChanged();
        return;
    }
    OpenChapter(0);
}

void TLMReadingFrm::ListChaptersChanged()
{
    if (FFilling)
        return;
    const int row = ListChapters->ItemIndex();
    if (row < 0)
        return;
    // OpenChapter saves too, but only after its check for the same record. Saving here also covers
    // a selection that ends on the chapter already open.
    FWords->SaveChapterWords();
    OpenChapter(row);
}

// Leaves the page without a book, after the open one was removed in the library or could not be
// opened again. FBookRemoved, set last, tells libraryClosed to look for another book; OpenBook
// clears it.
void TLMReadingFrm::forgetBook()
{
    FAudio->CloseSound();
    ClearChapter();
    FBook->SetActive(false);
    FBook->SetFilename(QString());
    FRestoreIndex = -1;
    FFilling = true;
    ListChapters->Clear();
    FFilling = false;
    docRead->Clear();
    FRecord = 0;
    FCurrentIndex = -1;
    FTitle.clear();
    lbBookName->SetText(QString());
    lbLeftHeader->SetText(QString());
    lbRightHeader->SetText(QString());
    FBookRemoved = true;
}

// ---------------------------------------------------------------- the library

void TLMReadingFrm::cmdBooksClick()
{
    ShowLibrary();
}

// Only one library exists at a time; a second call while it is open returns at once. The tool
// strip and the reader are hidden until libraryClosed shows them again.
void TLMReadingFrm::ShowLibrary()
{
    if (FBookLibrary)
        return;
    FWords->SaveChapterWords();
    layoutTools->SetVisible(false);
    layoutMain->SetVisible(false);
    FBookLibrary = new TLMBookLibFrm(this);
    FBookLibrary->SetParent(this);
    FBookLibrary->SetAlign(TAlignLayout::Client);
    FBookLibrary->OpeningBook = BookPath();
    FBookLibrary->OnBookClose = [this](ui::TObject*) { libraryClosed(); };
    FBookLibrary->OnBookSelect = [this](ui::TObject*, const QString& file, bool) {
        if (OpenBook(file))
            OpenFirstChapter();
    };
    FBookLibrary->OnBookRemove = [this](ui::TObject*, const QString& fileName) {
        const QString open = BookPath();
        // Only the removal of the book being read concerns this frame. The paths are compared
        // without regard to case, and an empty path, with no book open, matches nothing.
        if (!open.isEmpty() && open.compare(fileName, Qt::CaseInsensitive) == 0) {
            forgetBook();
            FBookLibrary->OpeningBook.clear();
        }
    };
    FBookLibrary->SetVisible(true);
    FBookLibrary->BringToFront();
    if (FBookLibrary->cmdBack)
        FBookLibrary->cmdBack->SetVisible(!panNoBook->Visible());
    // Called last, when the handlers, the path of the open book and the state of the back button
    // are already set.
    FBookLibrary->LoadBooks();
}

// Runs inside an event of the library itself, so the library cannot be deleted here. It moves to
// FClosedLibrary, and the timer deletes it about 100 ms later, when that event is over.
void TLMReadingFrm::libraryClosed()
{
    layoutTools->SetVisible(true);
    layoutMain->SetVisible(true);
    // A library closed before still waiting for the timer is not inside any event now.
    delete FClosedLibrary;
    FClosedLibrary = std::exchange(FBookLibrary, nullptr);
    timeCloseLib->SetEnabled(true);
    // If the open book was removed and no other chosen, the first one left is opened. FBookLibrary
    // has to be null by now: when no book is left, OpenFirstBook calls ShowLibrary, which would
    // return at once if it were still set.
    if (FBookRemoved && !FBook->Active() && OpenFirstBook())
        layoutReader->SetVisible(true);
}

void TLMReadingFrm::timeCloseLibTimer()
{
    // The timer repeats unless it is switched off, so it is stopped first and runs once for each
    // closing.
    timeCloseLib->SetEnabled(false);
    delete FClosedLibrary;
    FClosedLibrary = nullptr;
}

// ---------------------------------------------------------------- panel layout

bool TLMReadingFrm::ShowListVisible() const
{
    return FList->Pinned();
}

// Above kDockWidth the chapter panel stands beside the text, which then starts at kListWidth;
// otherwise the text takes the full width from 0. The main part never gets narrower than
// kMinMainWidth, even if it then reaches past the right edge.
void TLMReadingFrm::FrameResize()
{
    const float W = Width();
    const float H = Height();
    panList->SetHeight(H);
    const bool docked = W > kDockWidth;
    FList->Arrange(docked);
    // Comes before the width of lbBookName is set below, because it moves the label and resets its
    // width to 100. The final width runs from the label's new x to 8 short of the right end.
    SetListDocked(docked);
    const float x = docked ? kListWidth : 0;
    const float w = std::max(docked ? W - kListWidth : W, kMinMainWidth);
    layoutMain->SetBounds(x, 0, w, H);
    layoutTools->SetBounds(x, 0, w, kToolsHeight);
    lbBookName->SetWidth(std::max(0.0f, w - float(lbBookName->Position().x()) - 8));
    ltPopups->SetBounds(0, 0, W, H);
}

// Docked, the title starts where the list button stands, at 8 + 44 + 4 = 56. Otherwise it starts
// to the right of the button, at 56 + 44 + 4 = 104.
void TLMReadingFrm::SetListDocked(bool value)
{
    const float x = cmdShowList->Position().x();
    lbBookName->SetBounds(value ? x : x + kButtonSize + 4, 0, 100, kToolsHeight);
}

void TLMReadingFrm::cmdShowListClick()
{
    FList->Toggle();
}

void TLMReadingFrm::layoutListResize()
{
    const float w = layoutList->Width();
    const float h = std::max(0.0f, layoutList->Height() - kListTitleHeight);
    layoutTitle->SetBounds(0, 0, w, kListTitleHeight);
    // A page at rest is put at 0. A hidden page or one that is sliding keeps its x, so a resize
    // does not make it jump; its size is brought up to date in either case.
    ListChapters->SetBounds(ListChapters->Visible() && !aniChapters->Running() ? 0 : ListChapters->Position().x(),
                            kListTitleHeight, w, h);
    layoutVocs->SetBounds(layoutVocs->Visible() && !aniVoc->Running() ? 0 : layoutVocs->Position().x(),
                          kListTitleHeight, w, h);
}

void TLMReadingFrm::cmdNextClick()
{
    // Chapters sliding out are still visible but already left of 0, so a second press during the
    // slide brings them back instead of starting the same slide again.
    if (ListChapters->Visible() && ListChapters->Position().x() >= 0)
        ShowWordsPage();
    else
        ShowChaptersPage();
}

// The words lie to the right of the chapters: they enter from the right here, and ShowChaptersPage
// sends them back the same way.
void TLMReadingFrm::ShowWordsPage()
{
    slidePages(aniVoc, layoutVocs, aniChapters, ListChapters, layoutList->Width(), true);
    picTitle->SetFrameIndex(1);
}

void TLMReadingFrm::ShowChaptersPage()
{
    slidePages(aniChapters, ListChapters, aniVoc, layoutVocs, layoutList->Width(), false);
    picTitle->SetFrameIndex(0);
}

// ---------------------------------------------------------------- pages

bool TLMReadingFrm::portrait() const
{
    return FOrientation == services::TScreenOrientation::Portrait ||
           FOrientation == services::TScreenOrientation::InvertedPortrait;
}

// A turned screen can change the choice between one and two pages even if the reader's width stays
// the same, so the layout is chosen again here.
void TLMReadingFrm::SetOrientation(services::TScreenOrientation value)
{
    if (value == FOrientation)
        return;
    FOrientation = value;
    layoutReaderResize();
}

void TLMReadingFrm::layoutReaderResize()
{
    ChoosePageLayout();
    // While FRestoreIndex is set, a resize goes back to the restored place, as new pages would
    // otherwise shift it. Turning a page or opening a chapter ends this by setting -1.
    if (FRestoreIndex >= 0)
        docRead->SetTopPosIndex(std::min(FRestoreIndex, int(docRead->TextLength())));
}

// Decides by width alone. SetDoublePage adds the check for a portrait screen and falls back to the
// single page itself.
void TLMReadingFrm::ChoosePageLayout()
{
    if (layoutReader->Width() / 2 > kDoublePageHalf)
        SetDoublePage();
    else
        SetSinglePage();
}

void TLMReadingFrm::SetDoublePage()
{
    if (layoutReader->Width() / 2 <= kDoublePageHalf || portrait()) {
        SetSinglePage();
        return;
    }
    // The column count has to change first: the labels, the footers, the header and the page
    // painting all read it from docRead.
    docRead->SetColumns(2);
    for (controls::TFxLabel* l : {lbLeftHeader, lbRightHeader, lbLeftFooter, lbRightFooter})
        l->SetVisible(true);
    FMultiPage = true;
    updatePageLabels();
    PlaceFooters();
    layoutHeaderResize();
    layoutPage->Repaint();
}

// The right-hand labels serve as the only header and footer here; PlaceFooters and
// layoutHeaderResize stretch them over the full width.
void TLMReadingFrm::SetSinglePage()
{
    docRead->SetColumns(1);
    lbLeftHeader->SetVisible(false);
    lbLeftFooter->SetVisible(false);
    lbRightHeader->SetVisible(true);
    lbRightFooter->SetVisible(true);
    FMultiPage = false;
    updatePageLabels();
    PlaceFooters();
    layoutHeaderResize();
    layoutPage->Repaint();
}

void TLMReadingFrm::PlaceFooters()
{
    if (docRead->Columns() == 1) {
        lbRightFooter->SetBounds(kFooterInset, lbRightFooter->Position().y(),
                                 std::max(0.0f, layoutFooter->Width() - 2 * kFooterInset), lbRightFooter->Height());
        return;
    }
    // The width of one text column: a view of 1000 with a spacing of 80 gives 500 - 40 = 460. The
    // left footer starts kFooterInset from the left edge, and the right one ends as far from the
    // right edge.
    const float w = std::max(0.0f, docRead->Width() / 2 - float(docRead->Spacing()) / 2);
    lbLeftFooter->SetBounds(kFooterInset, lbLeftFooter->Position().y(), w, lbLeftFooter->Height());
    lbRightFooter->SetBounds(layoutPage->Width() - kFooterInset - w, lbRightFooter->Position().y(), w,
                             lbRightFooter->Height());
}

void TLMReadingFrm::layoutHeaderResize()
{
    const float w = layoutHeader->Width();
    const float h = layoutHeader->Height();
    if (docRead->Columns() == 2) {
        // Leaves 16 between the two headers: a width of 1000 gives halves of 492, the right one
        // starting at 508.
        const float half = std::max(0.0f, w / 2 - 8);
        lbLeftHeader->SetBounds(0, 0, half, h);
        lbRightHeader->SetBounds(w - half, 0, half, h);
    } else {
        lbLeftHeader->SetBounds(0, 0, std::max(0.0f, w - 8), h);
        lbRightHeader->SetBounds(0, 0, w, h);
    }
}

// With two columns the view counts double pages, starting at 1. Index 3 of 10 shows as "5 / 20" on
// the left and "6 / 20" on the right, so the total is always even.
void TLMReadingFrm::updatePageLabels()
{
    const int p = docRead->PageIndex();
    const int n = docRead->PageCount();
    if (docRead->Columns() == 2) {
        lbLeftFooter->SetText(QStringLiteral("%1 / %2").arg(2 * p - 1).arg(2 * n));
        lbRightFooter->SetText(QStringLiteral("%1 / %2 ").arg(2 * p).arg(2 * n));
    } else {
        lbRightFooter->SetText(QStringLiteral("%1 / %2").arg(p).arg(n));
    }
}

void TLMReadingFrm::docReadPageChanged()
{
    updatePageLabels();
    UpdatePageButtons();
}

void TLMReadingFrm::docReadPageCountChanged()
{
    UpdatePageButtons();
    updatePageLabels();
}

// A button stays enabled at the end of a chapter as long as there is a neighbouring one. On the
// last page of row 2 of 5 rows, next is enabled because 2 < 4; on row 4 it is not.
void TLMReadingFrm::UpdatePageButtons()
{
    const int p = docRead->PageIndex();
    const int n = docRead->PageCount();
    cmdPagePrev->SetEnabled(p > 1 || FCurrentIndex > 0);
    cmdPageNext->SetEnabled(p < n || FCurrentIndex < ListChapters->Count() - 1);
}

// On the first page this goes to the last page of the chapter before, so that reading backwards
// runs on without a gap.
void TLMReadingFrm::cmdPagePrevClick()
{
    // The reader has moved on by hand, so a later resize must not pull the text back to the
    // restored place.
    FRestoreIndex = -1;
    if (docRead->PageIndex() >= 2) {
        docRead->SetPageIndex(docRead->PageIndex() - 1);
        return;
    }
    if (FCurrentIndex <= 0)
        return;
    const int previous = FCurrentIndex - 1;
    ListChapters->SetItemIndex(previous);
    OpenChapter(previous);
    docRead->SetPageIndex(docRead->PageCount());
    // Called directly because a chapter of one page may leave the page index unchanged, and the
    // labels and buttons still have to be right.
    docReadPageChanged();
}

void TLMReadingFrm::cmdPageNextClick()
{
    FRestoreIndex = -1;
    if (docRead->PageIndex() < docRead->PageCount()) {
        docRead->SetPageIndex(docRead->PageIndex() + 1);
        return;
    }
    if (FCurrentIndex < 0 || FCurrentIndex >= ListChapters->Count() - 1)
        return;
    const int next = FCurrentIndex + 1;
    ListChapters->SetItemIndex(next);
    OpenChapter(next);
}

// The view asks for this when it needs a page in the given direction; below 0 means back. Testing
// the buttons' state keeps the limits the same as for a click.
void TLMReadingFrm::docReadQueryNextPage(int direction)
{
    if (direction < 0) {
        if (cmdPagePrev->Enabled())
            cmdPagePrevClick();
    } else if (cmdPageNext->Enabled()) {
        cmdPageNextClick();
    }
}

base::TGestureRecognizer& TLMReadingFrm::gestures() const
{
    // A recogniser set in Gestures takes precedence over the shared one. Press, move and release
    // must reach the same object, so Gestures should not change while a press is going on.
    return Gestures ? *Gestures : base::SharedGestureRecognizer();
}

void TLMReadingFrm::layoutPageMouseDown(float x, float y)
{
    gestures().MouseDown(x, y);
}

void TLMReadingFrm::layoutPageMouseMove(float x, float y)
{
    gestures().MouseMove(x, y);
}

// The recogniser has to see the release before it is asked for a tap or a swipe. A tap turns the
// page only within kTurnZone of the left or right edge and is otherwise ignored; a swipe to the
// right goes back, one to the left goes forward.
void TLMReadingFrm::layoutPageMouseUp(float x, float y)
{
    base::TGestureRecognizer& g = gestures();
    g.MouseUp(x, y);
    g.DiscardLongPress();
    if (g.JustTapped()) {
        if (x < kTurnZone) {
            if (cmdPagePrev->Enabled())
                cmdPagePrevClick();
        } else if (x > layoutPage->Width() - kTurnZone) {
            if (cmdPageNext->Enabled())
                cmdPageNextClick();
        }
        return;
    }
    if (!g.SwipedX())
        return;
    if (g.VelocityX() > 0) {
        if (cmdPagePrev->Enabled())
            cmdPagePrevClick();
    } else if (cmdPageNext->Enabled()) {
        cmdPageNextClick();
    }
}

// ---------------------------------------------------------------- text size

void TLMReadingFrm::opMediumClick()
{
    // The button stays down by itself, so a click can also mean that it was released; only a press
    // changes the size.
    if (!opMedium->IsPressed())
        return;
    FFontIncreasement = 0;
    opMedium->SetEnabled(false);
    opLarge->SetEnabled(true);
    // Must come before ApplyFontSize, which takes the step from the state of opLarge and would
    // otherwise keep the large size.
    opLarge->SetIsPressed(false);
    ApplyFontSize();
}

void TLMReadingFrm::opLargeClick()
{
    if (!opLarge->IsPressed())
        return;
    FFontIncreasement = kLargeStep;
    opMedium->SetEnabled(true);
    opMedium->SetIsPressed(false);
    opLarge->SetEnabled(false);
    ApplyFontSize();
}

// The step is worked out first, since docReadRecolor and ReaderCreateFont read it when the view
// calls them. The page count can change with the size, so the labels and buttons are refreshed at
// the end.
void TLMReadingFrm::ApplyFontSize()
{
    FFontIncreasement = opLarge->IsPressed() ? kLargeStep : 0;
    docRead->Recolors();
    docRead->RecreateFonts();
    docRead->ClearMarks();
    docReadPageCountChanged();
}

void TLMReadingFrm::docReadRecolor()
{
    // The step is counted on a base size of 12: step 0 gives a factor of 1, and a step of 3 would
    // give 15 / 12 = 1.25.
    ScaleViewFormats(*docRead, float(12 + FFontIncreasement) / 12.0f);
}

// ---------------------------------------------------------------- help

void TLMReadingFrm::cmdHelpClick()
{
    ltPopups->SetBounds(0, 0, Width(), Height());
    ltPopups->SetVisible(true);
    ltPopups->BringToFront();
    // The button's upper right corner, converted to the frame's coordinates because ltPopups fills
    // the frame from 0, 0. The callout ends there with its lower right corner, so a corner at x
    // 900 puts the 420 wide panel at 480.
    const QPointF corner = cmdHelp->LocalToAbsolute(QPointF(cmdHelp->Width(), 0)) - LocalToAbsolute(QPointF(0, 0));
    panHelp->SetPosition(float(corner.x()) - panHelp->Width(), float(corner.y()) - panHelp->Height());
}

void TLMReadingFrm::ltPopupsClick()
{
    ltPopups->SetVisible(false);
}

} // namespace lumora::lessons
