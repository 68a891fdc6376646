#pragma once
// The well-formed document and the rule for text that comes in from outside.
//
// A document is well formed when:
//   1. text[TextLength] is U+0000 and no U+0000 comes before it;
//   2. every CR is followed by LF and every LF follows a CR;
//   3. every U+0001 carries (as its whole format byte) the id of an object in the object
//      list;
//   4. the low 7 bits of an ordinary character's byte index the character-format table,
//      and the byte of every CR and of the terminator indexes the paragraph-format table;
//   5. both format tables hold at least one entry;
//   6. every link range lies in 0 .. TextLength - 1 with start <= end.
// Readers establish it (repair or refuse); writers, layout and painting rely on it. In a
// debug build the public operations of the buffer and the tables check 1-3, 5 and 6 after
// they ran (4 is checked by CheckWellFormed with formats = true: low-level callers may put
// raw bytes into a document whose tables they fill afterwards).
//
// Incoming text (files, plain-text paste, the pasteboard block's characters, host inserts,
// typing): a CR LF pair stays, a lone CR or a lone LF becomes CR LF, U+0000 and U+0001
// become spaces.

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumora::editor {

class TEditorInfo;

// The first rule the document breaks, as a sentence; empty when it is well formed.
QString CheckWellFormed(const TEditorInfo& info, bool formats = true);

// Called with the broken rule when a debug check fails. The default handler stops the
// program (qFatal); tests install one that fails the running test instead.
using TWellFormedHandler = std::function<void(const QString& broken)>;
void SetWellFormedHandler(TWellFormedHandler handler);

// The debug-build check after a public operation (nothing in a release build).
void DebugCheckWellFormed(const TEditorInfo* info);

// Applies the incoming-text rule. With bytes (one per character, plus any number after
// them that are carried unchanged), the bytes follow their characters; a CR or LF that
// the rule adds gets breakByte.
QString NormalizeIncomingText(const QString& text, QByteArray* bytes = nullptr,
                              std::uint8_t breakByte = 0);
// The same rule for stored text whose U+0001 placeholders stand for objects: it runs
// between them and leaves each placeholder and its byte as they are. bytes holds exactly one
// byte per character.
QString NormalizeKeepingPlaceholders(const QString& text, QByteArray& bytes, std::uint8_t breakByte = 0);

} // namespace lumora::editor
