#pragma once
// The entry splits: a stored dictionary entry is one document whose leading paragraphs are
// the entry's header (head word, pronunciation, picture) and whose trailing part, from its
// first paragraph of format kFooterParaFormat, is the footer; the screens show the three
// parts in three document views. The splits move the header and the footer out of the
// meanings view into their own views.
//
// - GetEVDicHeader / GetEEDicHeader: the leading paragraphs whose paragraph mark (the CR, or
//   the terminator for a document that is all header) carries byte kEVHeaderMark (9) or
//   kEEHeaderMark (4) go to the header view with their format bytes, without the trailing
//   break, and are deleted from the meanings view. An empty meanings view leaves the header
//   view as it is.
// - GetEVDicFooter / GetEEDicFooter: the footer view is hidden; when the meanings view has a
//   paragraph of format 2, the text from its start up to the last character (never the
//   terminator) goes to the footer view with its format bytes, the text is deleted from the
//   meanings view together with the break before it (only when the two characters before it
//   are CR LF), the new end's byte is set to 0 and the footer view is shown.
//
// A picture or sound placeholder (U+0001) carries its object's id, which names nothing in the
// other view: every moved placeholder is copied as a new object of the target view and takes
// its id; when no object can be added it becomes a space of byte 0. So all three views stay
// well formed (every placeholder names an object of its own view).
//
// Main thread only (document views are controls). Nothing here throws.

namespace lumora::editor {
class TDocumentView;
}

namespace lumora::dictionaries {

inline constexpr unsigned char kEVHeaderMark = 9;
inline constexpr unsigned char kEEHeaderMark = 4;
inline constexpr unsigned char kFooterParaFormat = 2;

void GetEVDicHeader(editor::TDocumentView& docEDic, editor::TDocumentView& docHeader);
void GetEEDicHeader(editor::TDocumentView& docEDic, editor::TDocumentView& docHeader);
void GetEVDicFooter(editor::TDocumentView& docEDic, editor::TDocumentView& docFooter);
void GetEEDicFooter(editor::TDocumentView& docEDic, editor::TDocumentView& docFooter);

} // namespace lumora::dictionaries
