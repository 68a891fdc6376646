#pragma once
// The parts an entry shows in, shared by the English-Vietnamese view and the mini
// dictionary: the header panel with the entry's head document and the speaker, the meanings
// document, the footer document at the bottom, and the not-found page. The documents draw
// the stored faces through the program's font substitution, one point smaller than stored.
//
// Main thread only (controls; loading moves the shared table). Nothing here throws.

#include "base/imagelist/controls/adv_panel.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace lumora::base {
class TDEXImage;
class TDexButton;
class TQRTResourceFile;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::editor {
class TDocumentView;
class IFontEngine;
struct TCharFormatHelper;
struct TObjectInfo;
}

namespace lumora::dictionaries {

class TDictTable;

struct TEntryPanes {
    base::TAdvPanel* panHeader = nullptr;
    editor::TDocumentView* docHeader = nullptr;
    base::TDexButton* cmdSound = nullptr;
    editor::TDocumentView* docDic = nullptr;
    editor::TDocumentView* docFooter = nullptr;
    // The dictionary template (pack entry kEntryTemplateEntry) the entries show through; empty
    // when the pack lacks it (entries then keep the formats they carry).
    QByteArray Template;
};

// The font hook of entry and note documents: the program's own faces for the stored ones,
// one point smaller (they show in narrow panes).
void EntryDocFont(editor::TCharFormatHelper& font);
// A document view for an entry field, client-aligned in parent.
editor::TDocumentView* MakeEntryView(ui::TComponent* owner, ui::TControl* parent, editor::IFontEngine* engine);
// The header panel (minHeader high, with the disabled speaker), the footer and the meanings
// in content, in that order of alignment; the template read from the pack.
TEntryPanes MakeEntryPanes(ui::TComponent* owner, ui::TControl* content, editor::IFontEngine* engine, float minHeader);
// The table's current record into the three documents, older phonetic glyphs converted. Each
// view takes the template first: the entries are stored without format tables of their own
// and keep the view's, while a document that carries its own replaces them.
void LoadEntryPanes(TDictTable& table, const TEntryPanes& panes);
// The header as high as its document (at least minHeader); the footer shown as high as its
// document when it has text.
void FitEntryPanes(const TEntryPanes& panes, float minHeader);
// The page "Không tìm thấy từ:" with the label of the word, hidden, client-aligned in parent:
// every dictionary view and the mini dictionary say a look-up found nothing on this one page.
ui::TLayout* MakeNotFoundPage(ui::TComponent* owner, ui::TControl* parent, controls::TFxLabel*& word);
// What a dictionary view shows while its table is not open (the file is missing, cut short,
// damaged or empty): the file's name, that it could not be opened, and that reinstalling the
// program brings it back. It covers the whole view on an opaque page that takes the pointer,
// so no empty list or "not found" answer suggests that the dictionary lacks the word.
// Made hidden; SetShown brings it to the front.
class TTableMissingPage : public ui::TRectangle {
public:
    TTableMissingPage(ui::TComponent* owner, ui::TControl* parent, const QString& fileName);
    void SetShown(bool shown);
    const QString& FileName() const { return FFileName; }
    controls::TFxLabel* Message() const { return FMessage; }
    // The message for a file name.
    static QString MessageOf(const QString& fileName);

private:
    QString FFileName;
    controls::TFxLabel* FMessage = nullptr;
};

// The white title text of a blue title band, client-aligned in band.
controls::TFxLabel* MakeBandTitle(ui::TComponent* owner, ui::TControl* band, const QString& text);

// A solid panel fill of colour c.
base::TPanelFill SolidFill(base::TAlphaColor c);

// What a tap on an entry document's object asks for: the picture number (kind 1, its text)
// or the sound number (kind 3, its text before "-"); 0 for neither.
struct TEntryObjectTap {
    int Picture = 0;
    std::int64_t Sound = 0;
};
TEntryObjectTap EntryObjectTap(const editor::TObjectInfo& info);

// The word-list icons (entry 12 of the pack: 12 frames at scale 2, 0-5 on light rows and the
// same on the selected row at 6-11) into image; it stays empty when the pack lacks them.
inline constexpr int kDicIconsEntry = 12;
inline constexpr int kDicIconCount = 12;
inline constexpr int kDicIconSelected = 6; // added to a frame on the selected row
void LoadDicIcons(base::TDEXImage& image, const base::TQRTResourceFile& pack);
// The list draws those icons where its numbers would stand: an item whose Number is n > 0
// shows frame n - 1 left of its row (off the selection bar, so the light frames); its
// TrailIconIndex, when not -1, at the row's end (the owner gives the selected row its frame).
void ShowListIcons(controls::TQRTListControl& list, base::TDEXImage& icons);

// The document templates of the pack's entries 320 (word-note pages), 322 (thesaurus) and
// 335 (grammar card): a page loads its stored document, then puts the template's formats in
// place of the document's own (the text keeps its format numbers), so every note shows in the
// page's one look. Empty when the pack lacks the entry; the document's own formats stay then.
inline constexpr int kNotesTemplateEntry = 320;
// The English-Vietnamese entries and the mini dictionary show through the notes' template too;
// the English-English entries through entry 323, which holds the same formats.
inline constexpr int kEntryTemplateEntry = 320;
inline constexpr int kEEEntryTemplateEntry = 323;
inline constexpr int kThesaurusTemplateEntry = 322;
inline constexpr int kGrammarTemplateEntry = 335;
QByteArray PackTemplate(int entry);

// Interface pack entries of the search rows' pictures.
inline constexpr int kEntrySearchIcon = 13;
inline constexpr int kEntryGo = 14;
inline constexpr int kEntryBack = 15;
// A button of a search row at the side align of row, showing the pack's picture of entry
// (its caption when the pack lacks it). Made before the row's edit, so the edit takes the rest.
base::TDexButton* MakeRowButton(ui::TComponent* owner, ui::TControl* row, ui::TAlignLayout align, const QString& caption,
                               int entry);
// The magnifier at the left of a search row: a picture only, it takes no pointer.
base::TDexButton* MakeSearchIcon(ui::TComponent* owner, ui::TControl* row);

// The button shows the pack's picture of entry when there is one, instead of its text (or
// left of it, keepCaption); its text stays alone otherwise.
void GiveButtonGlyph(base::TDexButton* button, const base::TQRTResourceFile& pack, int entry, bool keepCaption = false);

} // namespace lumora::dictionaries
