#pragma once
// The content server's list of practice dialogues and the grid the server dialogues page
// shows it in: pure parsing and arithmetic, kept apart from the page so that every rule is
// tested on its own.
//
// The list "Speaking/Dialogs.list" below the server's base address is 8-bit text (each byte
// the character of the same code), one dialogue a line, three fields parted by "\": style
// code, title, file name. Lines end with CR LF or LF. Blank lines give no tile but keep their
// number: lines are numbered by their place in the text from 1, blank ones included, and a
// tile shows that number.
//
//   style code  frame 2 of the style icons when it holds "A", plus 1 when it holds no "E";
//   title       shown on the tile and on the download panel;
//   file name   the dialogue file below "Speaking/" on the server and in the Dialogs folder;
//               its thumbnail is the same name with the extension replaced by ".jpg".
//
// A line of another field count still gives a tile, with its number only (no style, title or
// file). The file name is the server's word and becomes a path, so a line whose file name is
// not a plain name (lessons/common/plain_name.h), or whose own name or thumbnail name would be
// the local list copy or the other of the two (a file "x.jpg" is its own thumbnail), gives no
// tile at all: nothing of it could be downloaded without writing over another file.
//
// The grid: tiles 150 x 150 with a gap of 8, as many columns as fit (at least one), centred;
// the number list offers "1", 10, 20 ... up to the line count, and entry n scrolls to the row
// of tile n.
//
// Any thread (the functions share nothing); nothing here throws.

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::lessons {

inline constexpr const char* kDialogListPath = "Speaking/Dialogs.list";
inline constexpr const char* kDialogServerFolder = "Speaking/";
inline constexpr const char* kDialogListCopyName = "Dialogs.list";
inline constexpr const char* kDialogThumbnailExt = ".jpg";

inline constexpr double kDialogTileSize = 150;
inline constexpr double kDialogTileGap = 8;
inline constexpr double kDialogTileStep = kDialogTileSize + kDialogTileGap;

struct TDialogListLine {
    // Place of the line in the text, from 1 (blank lines counted).
    int Number = 0;
    // The line had its three fields: Style, Title and Filename are set.
    bool Complete = false;
    int StyleFrame = 0;
    QString Title;
    // A plain name (see above); empty for an incomplete line.
    QString Filename;
    QString ThumbnailName;
};

// The style icon frame of a style code (0 to 3).
int DialogStyleFrame(const QString& code);
// The thumbnail's name of a dialogue file: the extension (from the last ".") replaced by ".jpg",
// or ".jpg" added when there is none.
QString DialogThumbnailName(const QString& filename);
// Whether a file name of the list may become a file of the Dialogs folder (see above).
bool IsDialogFilename(const QString& filename);

// The tile of one line; false when the line gives no tile (a refused file name). Blank lines
// are the caller's to skip.
bool ParseDialogListLine(const QString& line, int number, TDialogListLine& out);
// The tiles of a list text, in order.
std::vector<TDialogListLine> ParseDialogList(const QString& text);
// How many lines the text has (what the number list counts), blank ones included; a last
// line break ends the last line and starts none.
int DialogListLineCount(const QString& text);

// The columns of a grid `width` wide: (width rounded - 8) div 158, at least 1.
int DialogGridColumns(double width);
// The top-left corners of `count` tiles in a grid `width` wide.
std::vector<QPointF> DialogTilePositions(int count, double width);
// The number list's entries for a list of lineCount lines: "1", then 10, 20 ... up to the
// count rounded down to a multiple of 10.
QStringList DialogNumberEntries(int lineCount);
// Where entry n scrolls the grid to: the top of the row of tile n (tile n is the n-th tile,
// index n - 1).
double DialogNumberScrollY(int n, int columns);

} // namespace lumora::lessons
