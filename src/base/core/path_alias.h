#pragma once
// Named data folders. Every data file is opened through an alias: a base path plus an
// optional sub-folder. The delimiter is "/"; "\" is accepted in input and turned into "/".

#include "platform/core/component.h"

#include <QString>

namespace lumora::base {

// A component: the data module owns its aliases and frees them with itself.
class TPathAlias : public lumora::ui::TComponent {
public:
    // Path starts as the user's home folder (HOME, else the account's home folder) with a
    // trailing "/"; SubPath is empty.
    explicit TPathAlias(lumora::ui::TComponent* owner = nullptr);

    const QString& Path() const { return m_path; }
    // Stored with "\" turned into "/" and a trailing "/" added; empty stays empty.
    void SetPath(const QString& path);

    const QString& SubPath() const { return m_subPath; }
    // Held exactly as given.
    void SetSubPath(const QString& subPath) { m_subPath = subPath; }

    // Path with SubPath joined by one delimiter (SubPath alone when it is absolute); Path
    // itself when SubPath is empty. Empty when either part holds a character that is not
    // allowed in paths (NUL).
    QString Folder() const;

    // Path + SubPath + "/" + fileName (the name unaltered); with no path at all, the
    // absolute form of fileName under the working folder. Empty when the name is empty or
    // blank in that case, or holds a NUL.
    QString GetFullPath(const QString& fileName) const;

    // The folder that holds the program's executable, ending in "/".
    static QString GetDefaultPath();

private:
    QString m_path;
    QString m_subPath;
};

} // namespace lumora::base
