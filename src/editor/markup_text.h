#pragma once
// The "~" markup text that labels and canvases draw, as the editing control exchanges it
// with the exam and writing screens: a document written as markup, and markup read into the
// pieces of a document.
//
// Codes (one character after "~", either case): "B", "I", "U" toggle bold, italic and
// underline; "Y" toggles the Symbol face; "-", "_" and "0" set superscript, subscript and
// normal script; "C" and six hexadecimal digits (red first) set the colour, "000000" meaning
// colour 0; "E" ... "~e" holds an equation in its text form; "~/" and "~\" are optional line
// breaks kept as text; any other character after "~" is kept as text with the "~".
//
// The writer writes a "~" of the text as it stands, so text such as "~B" reads back as a
// code: the markup has no escape. Reading stops at the end of the text or at its first
// U+0000; a code cut off by the end (a final "~", a "~C" with fewer than six digits left) is
// dropped, as is a "~" before a break or another control character.
//
// Main thread only. Nothing here throws.
#include "editor/model/records.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace lumora::editor {

class TEditorInfo;

// One piece of a document read from markup text.
struct TMarkupPiece {
    enum TKind : std::uint8_t {
        mpText,     // Text in Format (tabs included; no control characters)
        mpBreak,    // a paragraph break
        mpEquation, // an equation: Text is its text form, Format's bold and italic its font's
    };
    TKind Kind = mpText;
    QString Text;
    TCharFormat Format;
    bool operator==(const TMarkupPiece&) const = default;
};

// The format the reader starts from: typing's face, height and colour, nothing else.
TCharFormat MarkupBaseFormat(const TCharFormat& typing);

// The pieces of a document that value describes, starting from MarkupBaseFormat(typing).
// Adjacent text in the same format comes as one piece.
std::vector<TMarkupPiece> ReadMarkupText(QStringView value, const TCharFormat& typing);

// The document as markup text, the codes relative to the typing format: before every
// paragraph break they return to it. Pictures and the other objects but equations write
// nothing. Empty for an empty document.
QString WriteMarkupText(const TEditorInfo& info, const TCharFormat& typing);

} // namespace lumora::editor
