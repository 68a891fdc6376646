#pragma once
// A listening course: its folder and the course description "Listen.dat".
//
// A folder of the Listenings folder is an installed course when it holds the files
// "Listen.dat" (the description below), "Listen.oda" (the unit table) and "Listen.rsf" (the
// pictures of both screens, addressed by the picture numbers stored here), and its
// description reads as one: identifier and length.
//
// "Listen.dat" (little-endian, packed, several fields at odd offsets):
//   0            112        header TListeningHeaderFile
//                             0 char[9] identifier: "QRTLSIFF" and a NUL (the first 8 bytes
//                               are compared, as they stand: case counts)
//                             9 char[101] course name | 110 u16 level count n
//   112          53 x n     level records TListeningLevelItem, levels 1..n in file order
//                             0 char[41] name | 41 u16 picture | 43 u16 button picture
//                             45 point button position
//   112 + 53n    921        unit-player settings TListeningItemInfo (offsets at its fields)
//   1033 + 53n   428        contents-page settings TListeningContentGUI (offsets at its fields)
// A file of 1461 + 53n bytes is complete; bytes after that are ignored. A point is two i32
// (X, Y), a rectangle four i32 (Left, Top, Right, Bottom); colours are TColor (red in the low
// byte). Text fields are 8-bit, NUL-terminated, at most one character shorter than the field;
// a field without its NUL reads as the field less its last byte.
//
// The file comes from the content server, so the readers trust nothing in it: the header's
// level count is checked against the file's length before a level is read or room is made
// for one, and every reader (the header alone too) refuses a file shorter than its levels
// need. Geometry and font sizes are brought into range as they are read, because the screens
// compute with them: edges and coordinates are clamped to +-kMaxCourseCoordinate (integers
// the float geometry of the control tree holds exactly, and sums of a few of them stay far
// inside int), a rectangle whose Right or Bottom lies before its Left or Top is emptied to
// width or height 0, and font sizes are clamped to kMinCourseFontSize..kMaxCourseFontSize
// (the lower end lies below 9, the size under which the unit title is hidden, so a stored
// size keeps that meaning).
//
// The writer lays out the same bytes for the course tools and the tests. It refuses, rather
// than cut or wrap, what the fields cannot hold: a text longer than its field, more than
// 65535 levels.
//
// Any thread (nothing is shared). Nothing here throws: a refusal is std::nullopt or false.

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/core/geometry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace lumora::lessons {

inline constexpr char kListeningCourseFile[] = "Listen.dat";
inline constexpr char kListeningUnitTable[] = "Listen.oda";
inline constexpr char kListeningResourceFile[] = "Listen.rsf";
inline constexpr char kListeningIdentifier[] = "QRTLSIFF";

inline constexpr int kListeningHeaderSize = 112;
inline constexpr int kListeningLevelSize = 53;
inline constexpr int kListeningItemInfoSize = 921;
inline constexpr int kListeningContentGUISize = 428;
inline constexpr int kListeningControlInfoSize = 10;
inline constexpr int kListeningControlCount = 41;
inline constexpr int kListeningExRegionCount = 8;

inline constexpr std::int32_t kMaxCourseCoordinate = 1 << 24;
inline constexpr std::int32_t kMinCourseFontSize = 6;
inline constexpr std::int32_t kMaxCourseFontSize = 200;

// The bytes a description of n levels needs.
constexpr qint64 ListeningCourseFileSize(int levels)
{
    return kListeningHeaderSize + qint64(kListeningLevelSize) * levels + kListeningItemInfoSize
        + kListeningContentGUISize;
}
static_assert(ListeningCourseFileSize(0) == 1461);

struct TListeningHeaderFile {
    QString lhIdentifier = QString::fromLatin1(kListeningIdentifier);
    QString lhName;             // up to 100 characters
    std::uint16_t lhLevels = 0; // the count of level records

    friend bool operator==(const TListeningHeaderFile&, const TListeningHeaderFile&) = default;
};

struct TListeningLevelItem {
    QString lvName;               // up to 40 characters; kept, shown nowhere
    std::uint16_t lvPicture = 0;  // picture drawn by the unit player at liBookPos
    std::uint16_t lvButton = 0;   // the level's button on the contents page
    base::TPoint lvButtonPos;     // in contents-page units

    // One 53-byte record at the reader's position; false (the reader failed, the item
    // unchanged) when fewer bytes are left.
    bool ReadFromBuffer(base::ByteReader& in);
    // False, writing nothing, when the name is longer than its field.
    bool WriteToBuffer(base::ByteWriter& out) const;
    // The same at the stream's position; false on a short read or write.
    bool ReadFromStream(QIODevice* stream);
    bool WriteToStream(QIODevice* stream) const;

    friend bool operator==(const TListeningLevelItem&, const TListeningLevelItem&) = default;
};

// One of the 41 control records of the unit player's settings (10 bytes).
struct TListeningControlInfo {
    std::uint16_t PictureIndex = 0; // 0: none, where the picture is optional
    base::TPoint Position;          // in units of the layout's standard size

    friend bool operator==(const TListeningControlInfo&, const TListeningControlInfo&) = default;
};

// The unit player's settings (921 bytes). The stored offset of each field stands before it.
struct TListeningItemInfo {
    std::uint16_t liButtonStyle = 0;          //   0  0: tasks offered directly, else part buttons
    std::uint16_t liMainButtonOrient = 0;     //   2  part buttons downwards when non-zero
    std::uint16_t liSubButtonOrient = 0;      //   4  0: horizontal task strip, else vertical
    std::uint16_t liContentStyle = 0;         //   6  1, 2, 3 place the script page; see the player
    std::uint16_t liPartButtonCount = 0;      //   8  not used
    std::uint16_t liTaskButtonCount = 0;      //  10  not used
    QString liMainButtonHint;                 //  12  char[51], not used
    QString liScriptButtonHint;               //  63  char[51], the script page's caption
    QString liHelpButtonHint;                 // 114  char[51], not used
    QString liDictationButtonHint;            // 165  char[51], the dictation page's caption
    std::array<TListeningControlInfo, kListeningControlCount> liPictures{}; // 216
    std::uint16_t liRegion1 = 0;              // 626  top band of the side pictures and layout
    std::uint16_t liRegion2 = 0;              // 628  not used
    std::uint16_t liRegion3 = 0;              // 630  bottom band of the side pictures
    base::TRect liTaskButtonRegion;           // 632  task strip with its previous/next buttons
    base::TRect liLoadingRegion;              // 648  not used
    std::array<base::TRect, kListeningExRegionCount> liExRegions{}; // 664, not used
    std::uint16_t liTileMode = 0;             // 792  side pictures' fill, 0 to 5
    base::TPoint liUnitPos;                   // 794  the unit's title picture
    base::TPoint liBookPos;                   // 802  the current level's picture
    base::TPoint liPartNamePos;               // 810  the current task's name picture
    base::TRect liMediaBar;                   // 818  sound position bar
    base::TRect liContent;                    // 834  main exercise area
    base::TRect liSubContent;                 // 850  script page for content styles 2 and 3
    base::TRect liBigContent;                 // 866  not used
    base::TColor liBackgroundColor = 0;       // 882  not used
    base::TColor liControlColor = 0;          // 886  extra-exercise panel's title bar
    base::TColor liVocabularyColor = 0;       // 890  vocabulary list, first highlight
    base::TColor liScriptColor = 0;           // 894  script page's title bar
    std::uint8_t liEnableSlowPlay = 0;        // 898  not used
    std::uint8_t liEnablePlayList = 0;        // 899  not used
    std::uint8_t liEnableHighlight = 0;       // 900  non-zero: the highlight toggle is offered
    base::TColor liIntervalColor = 0;         // 901  unit list's heading rows, second highlight
    std::int32_t liMore1 = 0;                 // 905  not used
    std::int32_t liMore2 = 0;                 // 909  not used
    std::int32_t liMore3 = 0;                 // 913  not used
    std::int32_t liMore4 = 0;                 // 917  not used

    bool ReadFromBuffer(base::ByteReader& in);
    bool WriteToBuffer(base::ByteWriter& out) const;

    friend bool operator==(const TListeningItemInfo&, const TListeningItemInfo&) = default;
};

// The contents page's settings (428 bytes). The stored offset of each field stands before it.
struct TListeningContentGUI {
    QString lcFolder;                         //   0  char[41], folder on the content server
    base::TColor lcColor = 0;                 //  41  the module frame's background
    std::uint8_t lcStyle = 0;                 //  45  0: stretches with the window, else fixed
    std::uint8_t lcHasDescriptions = 0;       //  46  units have descriptions
    std::uint8_t lcHasHelp = 0;               //  47  the help picture is offered
    base::TRect lcListRegion;                 //  48  unit list
    base::TRect lcDescRegion;                 //  64  description area
    base::TRect lcTitleRegion;                //  80  unit title
    std::uint8_t lcLevelButtonAlign = 0;      //  96  level buttons keep their bottom distance
    base::TPoint lcOpenButton;                //  97  open button, shared by the download button
    base::TPoint lcRemoveButton;              // 105
    base::TPoint lcHelpButton;                // 113
    base::TRect lcIndicator;                  // 121  its top-left places the busy indicator
    base::TRect lcProgress;                   // 137  top-left and width of the progress bar
    QString lcListFontname;                   // 153  char[121]
    std::int32_t lcListFontSize = 0;          // 274  clamped as read
    base::TColor lcListFontColor = 0;         // 278
    base::TColor lcListLabelColor = 0;        // 282  unit list, first highlight
    std::uint8_t lcShowLine = 0;              // 286  lines between rows
    base::TColor lcLineColor = 0;             // 287
    QString lcTitleFontname;                  // 291  char[121]
    std::int32_t lcTitleFontSize = 0;         // 412  clamped as read; below 9 no title
    base::TColor lcTitleFontColor = 0;        // 416
    base::TColor lcTitleLabelColor = 0;       // 420  unit title, first highlight
    base::TColor lcTextColor = 0;             // 424  not used

    bool ReadFromBuffer(base::ByteReader& in);
    bool WriteToBuffer(base::ByteWriter& out) const;

    friend bool operator==(const TListeningContentGUI&, const TListeningContentGUI&) = default;
};

// The whole description, as the module frame and the contents page hold it.
struct TListeningCourse {
    TListeningHeaderFile Header;            // lhLevels == Levels.size()
    std::vector<TListeningLevelItem> Levels;
    TListeningItemInfo ItemInfo;
    TListeningContentGUI ContentGUI;

    // Level `number` counted from 1; null outside 1..Levels.size().
    const TListeningLevelItem* Level(int number) const;

    friend bool operator==(const TListeningCourse&, const TListeningCourse&) = default;
};

// The header of a description whose first bytes are `head` and whose whole length is
// fileSize: std::nullopt when the identifier differs or the file is shorter than its level
// count needs.
std::optional<TListeningHeaderFile> ParseListeningHeader(QByteArrayView head, qint64 fileSize);
// A whole description held in memory.
std::optional<TListeningCourse> ParseListeningCourse(QByteArrayView bytes);

// The same from a file, opened read-only; the header reader reads only the header's bytes.
// On a refusal *error, when given, is the Vietnamese message naming the file.
std::optional<TListeningHeaderFile> ReadListeningHeader(const QString& path, QString* error = nullptr);
std::optional<TListeningCourse> ReadListeningCourse(const QString& path, QString* error = nullptr);

// True when `folder` holds the three course files and its description's header reads.
bool IsListeningCourseFolder(const QString& folder);

// The file's bytes (exactly ListeningCourseFileSize(levels)); std::nullopt when a text is
// longer than its field or there are more than 65535 levels (*error then says which).
// Header.lhLevels is taken from Levels, not from the header.
std::optional<QByteArray> EncodeListeningCourse(const TListeningCourse& course, QString* error = nullptr);

} // namespace lumora::lessons
