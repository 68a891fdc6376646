/*
 * Shows three cards, each with one record drawn from its own table, and wires their buttons to
 * sound, lookup and grammar units. A Pick method counts the table, draws a number with PickRecord
 * and passes it to the matching show method, which reads the record, fills the card, stores the
 * number in the shared EverydayKept and sets the buttons. The constructor builds the controls
 * before it shows anything, because the show methods write straight into them. Each read opens its
 * table and closes it again, so no method may count on finding a table active.
 */
#include "dictionaries/word_notes/everyday_view.h"

#include "base/core/general_types.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "database/vietnamese.h"
#include "dictionaries/module/entry_panes.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/ui/rectangle.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"
#include "services/text_button.h"

#include <QDir>
#include <QRandomGenerator>

namespace lumora::dictionaries {

namespace {

constexpr float kGap = 4;
constexpr float kWordCardHeight = 112;
constexpr float kSpeakingCardHeight = 150;
// The grammar card keeps 34 above its document for the caption and the next button (4 + 26 = 30)
// and 38 below for the details button (4 + 28 = 32).
constexpr float kGramTop = 34;
constexpr float kGramBottom = 38;
constexpr float kGramDoc = 170;
constexpr base::TColor kCardColor = 0x79501F;
// Interface pack entries of the buttons' pictures: listen, next, look up.
constexpr int kEntrySound = 134;
constexpr int kEntryNext = 336;
constexpr int kEntryLookUp = 337;

controls::TFxLabel* addLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, float size,
                             base::TColor color)
{
    auto* l = new controls::TFxLabel(owner);
    l->SetParent(parent);
    base::TCanvasFont font = l->Font();
    font.Size = size;
    l->SetFont(font);
    l->SetFontColor(color);
    l->SetWordWrap(true);
    l->SetText(text);
    return l;
}

ui::TRectangle* addCard(ui::TComponent* owner, ui::TControl* parent)
{
    auto* card = new ui::TRectangle(owner);
    card->SetParent(parent);
    card->SetFill(QColor(0xF4, 0xF7, 0xFB));
    card->SetStroke(QColor(0xC8, 0xD4, 0xE4));
    return card;
}

// A memo that can't be read gives an empty text. The bytes are decoded before the escape codes are
// resolved, as those are replaced in the decoded text.
QString memoText(database::TODFFile& t, const QString& field)
{
    return database::UnescapeCodes(base::DecodeAnsi(t.ReadFromMemo(field).value_or(QByteArray())));
}

// Success is read back from Active after the attempt, so a table that can't be opened shows up as
// false and the callers leave their card empty.
bool openTable(database::TODFObj& table)
{
    table.SetActive(true);
    return table.Active();
}

} // namespace

// Draws without a retry loop, so one call to random is enough. With first 228, count 230 and shown
// 229 there are two candidates: a draw of 0 gives 228, and a draw of 1 gives 229, which moves up
// to 230.
std::uint32_t PickRecord(std::uint32_t first, std::uint32_t count, std::uint32_t shown, const TRandomBounded& random)
{
    // Record numbers start at 1, so 0 is free to mean none. This test also keeps the subtraction
    // below from wrapping around.
    if (first == 0 || count < first)
        return 0;
    const std::uint32_t n = count - first + 1;
    if (n == 1)
        return first;
    // Nothing in the range is shown yet, so all n records take part. This is the case for a new
    // frame, whose indexes are still 0.
    if (shown < first || shown > count)
        return first + random(n);
    // One draw among the n - 1 others: the numbers from shown on move up by one.
    const std::uint32_t r = first + random(n - 1);
    return r >= shown ? r + 1 : r;
}

TEverydayKept& EverydayKept()
{
    // One instance for the whole process, made at the first call. It outlives the frames, which is
    // how a page created again finds its records.
    static TEverydayKept kept;
    return kept;
}

// "012A" gives unit 12 and part "A". "12A" fails the digit test and gives unit 0 with an empty
// part, since nothing follows the third character.
TGrammarCode ParseGrammarCode(const QString& code)
{
    TGrammarCode c;
    if (code.size() >= 3 && code[0].isDigit() && code[1].isDigit() && code[2].isDigit())
        c.Unit = code.left(3).toInt();
    c.Part = code.mid(3);
    return c;
}

TLMEverydayFrm::TLMEverydayFrm(ui::TComponent* owner, const QString& folder, TRandomBounded random)
    : ui::TFrame(owner), FFolder(folder), FRandom(std::move(random)), FWords(std::make_unique<database::TODFObj>()),
      FGrammars(std::make_unique<database::TODFObj>()), FPhrases(std::make_unique<database::TODFObj>()),
      FSpeaker(std::make_unique<services::TBassSoundPlayer>())
{
    // An empty function can't be called, so the default generator steps in. A caller that passes
    // its own function can make the picks repeatable.
    if (!FRandom)
        FRandom = [](std::uint32_t bound) { return std::uint32_t(QRandomGenerator::global()->bounded(bound)); };
    const std::pair<database::TODFObj*, const char*> tables[] = {
        {FWords.get(), "CommWords.oda"}, {FGrammars.get(), "GrammarSum.oda"}, {FPhrases.get(), "Phrases.oda"}};
    for (const auto& [table, name] : tables) {
        table->SetFilename(QDir(folder).filePath(QLatin1String(name)));
        table->SetOpenMode(database::TODFOpenMode::omRead);
    }
    // Has to come before the records are shown, as the labels, the document view and the buttons
    // are made here.
    build();
    TEverydayKept& kept = EverydayKept();
    // The kept number is checked against the present count, because the table may hold fewer
    // records than when the number was stored.
    if (kept.Word > 0 && kept.Word <= countOf(*FWords))
        showWord(kept.Word);
    else
        PickWord();
    if (kept.Grammar > 0 && kept.Grammar <= countOf(*FGrammars))
        showGrammar(kept.Grammar);
    else
        PickGrammar();
    // The lower bound is the first speaking phrase and not 1, so a kept 0 also ends in a new pick.
    if (kept.Speaking >= kFirstSpeakingPhrase && kept.Speaking <= countOf(*FPhrases))
        showSpeaking(kept.Speaking);
    else
        PickSpeaking();
    layoutCards();
}

TLMEverydayFrm::~TLMEverydayFrm()
{
    // The handler captures this frame and touches its buttons, so it is taken off before the
    // members and controls go.
    FSpeaker->OnStop = nullptr;
}

void TLMEverydayFrm::build()
{
    SetSize(480, 640);
    SetClipChildren(true);
    FVocCard = addCard(this, this);
    addLabel(this, FVocCard, QStringLiteral("~BDo you know this word?"), 13, kCardColor)->SetBounds(10, 6, 300, 24);
    FWord = addLabel(this, FVocCard, QString(), 22, 0x202020);
    FWord->SetBounds(10, 34, 300, 40);
    FSoundWord = services::MakeTextButton(this, FVocCard, QStringLiteral("Nghe"), 70, 28, 11, kCardColor);
    FNextWord = services::MakeTextButton(this, FVocCard, QStringLiteral("Từ khác"), 70, 28, 11, kCardColor);
    FSearchWord = services::MakeTextButton(this, FVocCard, QStringLiteral("Tra từ"), 70, 28, 11, kCardColor);
    FSoundWord->OnClick = [this](ui::TObject*) {
        if (OnSpeakWord && FVocSoundPos > 0)
            OnSpeakWord(FVocSoundPos);
    };
    // The new word is picked first, so the sound played belongs to it and not to the word just
    // replaced. A word without a sound number changes the card silently.
    FNextWord->OnClick = [this](ui::TObject*) {
        PickWord();
        if (OnSpeakWord && FVocSoundPos > 0)
            OnSpeakWord(FVocSoundPos);
    };
    // The card keeps just the record number, so the word and its ID are read again here. Both are
    // held in locals and the table is closed before the main window takes over.
    FSearchWord->OnClick = [this](ui::TObject*) {
        if (FVocIndex == 0 || !openTable(*FWords))
            return;
        database::TODFFile& t = *FWords->ODF();
        t.Go(FVocIndex);
        const QString word = base::DecodeAnsi(t.fs(QStringLiteral("Word")));
        const int id = t.fb(QStringLiteral("ID"));
        FWords->SetActive(false);
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->SearchEDic(word, id, false, false, true);
    };

    FGrammarCard = addCard(this, this);
    addLabel(this, FGrammarCard, QStringLiteral("~BDo you know this?"), 13, kCardColor)->SetBounds(10, 6, 300, 24);
    FNextGrammar = services::MakeTextButton(this, FGrammarCard, QStringLiteral("Mẹo khác"), 80, 26, 11, kCardColor);
    // In the side-by-side layout the listener is told about the new content. The cards are laid
    // out again in either layout.
    FNextGrammar->OnClick = [this](ui::TObject*) {
        PickGrammar();
        if (FHorzLayouts && OnDataChanged)
            OnDataChanged(this);
        layoutCards();
    };
    FGrammarDoc = new editor::TDocumentView(this);
    FGrammarTemplate = PackTemplate(kGrammarTemplateEntry);
    FGrammarDoc->SetParent(FGrammarCard);
    // The short summary reads two sizes larger than it was written at.
    FGrammarDoc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        // The sum is an int, hence the cast back to the 16-bit height.
        f.ftHeight = std::int16_t(f.ftHeight + 2);
    };
    FGrammar = services::MakeTextButton(this, FGrammarCard, QStringLiteral("DETAILS"), 90, 28, 11, kCardColor);
    FGrammar->OnClick = [this](ui::TObject*) { OpenGrammar(); };

    FSpeakingCard = addCard(this, this);
    addLabel(this, FSpeakingCard, QStringLiteral("~BSpeaking"), 13, kCardColor)->SetBounds(10, 6, 300, 24);
    FDesc = addLabel(this, FSpeakingCard, QString(), 12, 0x505050);
    FSpeaking = addLabel(this, FSpeakingCard, QString(), 15, 0x202020);
    FSoundSpeak = services::MakeTextButton(this, FSpeakingCard, QStringLiteral("Nghe"), 70, 28, 11, kCardColor);
    FNextSpeaking = services::MakeTextButton(this, FSpeakingCard, QStringLiteral("Câu khác"), 80, 28, 11, kCardColor);
    FSoundSpeak->OnClick = [this](ui::TObject*) { PlaySpeaking(); };
    FNextSpeaking->OnClick = [this](ui::TObject*) {
        PickSpeaking();
        if (FHorzLayouts && OnDataChanged)
            OnDataChanged(this);
        layoutCards();
    };
    // Counterpart of PlaySpeaking, which disables the buttons. They come back on only if a phrase
    // is still shown.
    FSpeaker->OnStop = [this](ui::TObject*) { setSpeakingEnabled(FSpeakingIndex > 0); };

    // The pictures beside the captions, when the interface pack has them.
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    // Done last, since the list holds the button pointers by value and needs all six buttons made.
    // Without a valid pack the captions stand alone.
    if (pack.IsValid())
        for (auto [button, entry] : {std::pair{FSoundWord, kEntrySound}, std::pair{FSoundSpeak, kEntrySound},
                                     std::pair{FNextWord, kEntryNext}, std::pair{FNextGrammar, kEntryNext},
                                     std::pair{FNextSpeaking, kEntryNext}, std::pair{FSearchWord, kEntryLookUp}})
            GiveButtonGlyph(button, pack, entry, true);
}

// The table is closed even when it was open before, so callers must open it again to read a
// record.
std::uint32_t TLMEverydayFrm::countOf(database::TODFObj& table)
{
    const std::uint32_t n = openTable(table) ? table.ODF()->Reccount() : 0;
    table.SetActive(false);
    return n;
}

void TLMEverydayFrm::PickWord()
{
    // The current index goes in as the one to avoid, so the next word differs from the present one
    // whenever the table holds more than one.
    showWord(PickRecord(1, countOf(*FWords), FVocIndex, FRandom));
}

void TLMEverydayFrm::PickGrammar()
{
    showGrammar(PickRecord(1, countOf(*FGrammars), FGrammarIndex, FRandom));
}

void TLMEverydayFrm::PickSpeaking()
{
    showSpeaking(PickRecord(kFirstSpeakingPhrase, countOf(*FPhrases), FSpeakingIndex, FRandom));
}

void TLMEverydayFrm::showWord(std::uint32_t rec)
{
    // The card is emptied first, so record 0, a table that does not open and a number past the end
    // all leave the same empty state.
    FVocIndex = 0;
    FVocSoundPos = 0;
    FWord->SetText(QString());
    if (rec > 0 && openTable(*FWords)) {
        database::TODFFile& t = *FWords->ODF();
        if (rec <= t.Reccount()) {
            t.Go(rec);
            FVocIndex = rec;
            FVocSoundPos = t.fl(QStringLiteral("SoundPos"));
            FWord->SetText(QStringLiteral("~B") + base::DecodeAnsi(t.fs(QStringLiteral("Word"))));
        }
        FWords->SetActive(false);
    }
    // Stores 0 when nothing was shown, which makes the next frame pick again instead of trying the
    // same number.
    EverydayKept().Word = FVocIndex;
    // Listening depends on the sound number and not on the record: a word with SoundPos 0 can be
    // looked up but not heard.
    FSoundWord->SetEnabled(FVocSoundPos > 0);
    FSearchWord->SetEnabled(FVocIndex > 0);
    FNextWord->SetEnabled(FVocIndex > 0);
}

void TLMEverydayFrm::showGrammar(std::uint32_t rec)
{
    FGrammarIndex = 0;
    FGrammarDoc->Clear();
    if (rec > 0 && openTable(*FGrammars)) {
        if (rec <= FGrammars->ODF()->Reccount()) {
            FGrammarIndex = rec;
            // The document is read from the table's memo, so it has to load before the table is
            // closed below; the template is then applied to the loaded document.
            editor::LoadDocumentFromMemo(FGrammars.get(), rec, FGrammarDoc, QStringLiteral("Content"));
            if (!FGrammarTemplate.isEmpty())
                FGrammarDoc->LoadTemplateFromBuffer(FGrammarTemplate);
        }
        FGrammars->SetActive(false);
    }
    EverydayKept().Grammar = FGrammarIndex;
    FGrammar->SetEnabled(FGrammarIndex > 0);
    FNextGrammar->SetEnabled(FGrammarIndex > 0);
}

void TLMEverydayFrm::showSpeaking(std::uint32_t rec)
{
    FSpeakingIndex = 0;
    FDesc->SetText(QString());
    FSpeaking->SetText(QString());
    // Numbers below the first speaking phrase are refused here too, so they leave the card empty
    // even if the table has such records.
    if (rec >= kFirstSpeakingPhrase && openTable(*FPhrases)) {
        database::TODFFile& t = *FPhrases->ODF();
        if (rec <= t.Reccount()) {
            t.Go(rec);
            FSpeakingIndex = rec;
            FDesc->SetText(memoText(t, QStringLiteral("EDesc")));
            FSpeaking->SetText(QStringLiteral("~B") + memoText(t, QStringLiteral("Content")) + QStringLiteral("~b"));
        }
        FPhrases->SetActive(false);
    }
    EverydayKept().Speaking = FSpeakingIndex;
    setSpeakingEnabled(FSpeakingIndex > 0);
}

void TLMEverydayFrm::setSpeakingEnabled(bool on)
{
    // The two go together: while a recording plays the next button is off as well, so the phrase
    // on the card stays the one being heard.
    FSoundSpeak->SetEnabled(on);
    FNextSpeaking->SetEnabled(on);
}

void TLMEverydayFrm::OpenGrammar()
{
    // A summary must be shown and its table must open. The code is not kept with the card, so it
    // is read anew from the shown record.
    if (FGrammarIndex == 0 || !openTable(*FGrammars))
        return;
    database::TODFFile& t = *FGrammars->ODF();
    t.Go(FGrammarIndex);
    const TGrammarCode code = ParseGrammarCode(base::DecodeAnsi(t.fs(QStringLiteral("Code"))));
    FGrammars->SetActive(false);
    services::ILumMainFrm* main = services::LumMainFrm();
    // Unit 0 means the code had no number, and main is null when there is no main window; in both
    // cases nothing happens.
    if (code.Unit > 0 && main)
        main->LoadGrammarUnit(code.Unit, code.Part);
}

void TLMEverydayFrm::PlaySpeaking()
{
    if (FSpeakingIndex == 0 || !openTable(*FPhrases))
        return;
    // The memo is taken from the current record, so the table has to be moved to the shown phrase
    // before loading.
    FPhrases->ODF()->Go(FSpeakingIndex);
    const bool loaded = FSpeaker->LoadFromODFMemo(FPhrases.get(), QStringLiteral("Sound"));
    FPhrases->SetActive(false);
    // A recording that does not load never plays and never stops: the buttons stay usable.
    if (!loaded)
        return;
    FSpeaker->TextID = QStringLiteral("Speaking");
    FSpeaker->Play();
    // The buttons go off only if playback really began. If it did not, no stop would follow to
    // turn them on again.
    if (FSpeaker->Playing())
        setSpeakingEnabled(false);
}

void TLMEverydayFrm::SetHorzLayouts(bool v)
{
    FHorzLayouts = v;
    layoutCards();
}

float TLMEverydayFrm::GetHorizonHeight(float) const
{
    // The width plays no part because the card heights are fixed: the left column needs 112 + 150
    // + 4 = 266, the grammar side 170 + 16 + 34 + 38 = 258, so the result is 266.
    return std::max(kWordCardHeight + kSpeakingCardHeight + kGap, kGramDoc + 16 + kGramTop + kGramBottom);
}

void TLMEverydayFrm::Resize()
{
    ui::TFrame::Resize();
    layoutCards();
}

void TLMEverydayFrm::layoutCards()
{
    // A resize can arrive before build has made the cards; there is nothing to place then.
    if (!FVocCard)
        return;
    const float w = float(Width());
    const float gramHeight = kGramTop + kGramDoc + kGramBottom;
    float colW = w - 2 * kGap;
    if (FHorzLayouts) {
        // Each column gives up one gap: at width 480 both are 236 wide, the left from 2 to 238 and
        // the right from 242 to 478.
        colW = w / 2 - kGap;
        FVocCard->SetBounds(kGap / 2, kGap, colW, kWordCardHeight);
        FSpeakingCard->SetBounds(kGap / 2, kGap + kWordCardHeight + kGap, colW, kSpeakingCardHeight);
        // Takes the larger of its own 242 and the left column's 266, so both columns end at the
        // same height.
        FGrammarCard->SetBounds(w / 2 + kGap / 2, kGap, colW, std::max(gramHeight, kWordCardHeight + kSpeakingCardHeight + kGap));
    } else {
        // Stacked, the tops follow from the heights above them: 4 for the word card, 8 + 112 = 120
        // for grammar and 12 + 112 + 242 = 366 for speaking.
        FVocCard->SetBounds(kGap, kGap, colW, kWordCardHeight);
        FGrammarCard->SetBounds(kGap, 2 * kGap + kWordCardHeight, colW, gramHeight);
        FSpeakingCard->SetBounds(kGap, 3 * kGap + kWordCardHeight + gramHeight, colW, kSpeakingCardHeight);
    }
    const float buttonsY = kWordCardHeight - 36;
    // Wide enough for a picture left of the caption.
    FSoundWord->SetBounds(10, buttonsY, 92, 28);
    FNextWord->SetBounds(108, buttonsY, 100, 28);
    FSearchWord->SetBounds(214, buttonsY, 92, 28);
    FWord->SetWidth(colW - 20);
    // Read after the card has its bounds, as the two layouts differ: the document gets 242 - 72 =
    // 170 when stacked and 266 - 72 = 194 side by side.
    const float gh = FGrammarCard->Height();
    FNextGrammar->SetBounds(colW - 112, 4, 102, 26);
    FGrammarDoc->SetBounds(8, kGramTop, colW - 16, gh - kGramTop - kGramBottom);
    FGrammar->SetBounds(colW - 100, gh - kGramBottom + 4, 90, 28);
    FDesc->SetBounds(10, 32, colW - 20, 36);
    FSpeaking->SetBounds(10, 70, colW - 20, 40);
    FSoundSpeak->SetBounds(10, kSpeakingCardHeight - 36, 92, 28);
    FNextSpeaking->SetBounds(108, kSpeakingCardHeight - 36, 104, 28);
}

} // namespace lumora::dictionaries
