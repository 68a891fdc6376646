#pragma once
// Names that become part of a path: a list name the learner typed, a file or folder name
// read from the content server, a course file or the configuration. Only a plain name may be
// joined under a folder, so that no name can reach outside it or forge another entry:
//
//   - not empty once the blanks at both ends are trimmed (the trimmed name is the one used);
//   - at most kMaxPlainNameLength characters;
//   - no "/" or "\", no ":", no control character (line breaks included);
//   - not "." or "..";
//   - for a name that also becomes a configuration key (a course name in "<name> Level"),
//     no "=" either, which would end the key inside the name.
//
// A name that goes into a URL is percent-encoded as a whole (PercentEncodedName), so that a
// server path built from it has exactly one segment more.
//
// Any thread; nothing here throws.

#include <QString>

namespace lumora::lessons {

inline constexpr int kMaxPlainNameLength = 100;

enum class TNameUse {
    Path,          // part of a path only
    PathAndKey,    // part of a path and of a configuration key
};

// Empty when the name is plain, else the Vietnamese message a screen shows for it.
QString PlainNameProblem(const QString& name, TNameUse use = TNameUse::Path);
inline bool IsPlainName(const QString& name, TNameUse use = TNameUse::Path)
{
    return PlainNameProblem(name, use).isEmpty();
}

// folder + "/" + the trimmed name (one "/" between, whatever folder ends with); empty when
// the name is not plain or the folder is empty.
QString JoinPlainName(const QString& folder, const QString& name, TNameUse use = TNameUse::Path);

// The name with every character outside the unreserved set of URLs ("A-Z a-z 0-9 - . _ ~")
// percent-encoded from its UTF-8 bytes, "/" included.
QString PercentEncodedName(const QString& name);

} // namespace lumora::lessons
