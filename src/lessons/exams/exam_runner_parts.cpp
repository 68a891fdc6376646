/*
 * Resolves what an exam run loads from disk: pictures from the interface pack, bank and download
 * paths from the data module's folder aliases, and the captions above the exam. A missing picture
 * or folder comes back as null or an empty string.
 */
#include "lessons/exams/exam_runner_parts.h"

#include "lessons/exams/qa_formats.h"
#include "lessons/exams/qa_options.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "services/data_module.h"

#include <QDir>
#include <QFileInfo>

namespace lumora::lessons {

namespace {

bool knownLevel(int level)
{
    return level >= 1 && level <= 3;
}

} // namespace

std::unique_ptr<base::TDibObject> RunnerPicture(const base::TQRTResourceFile& pack, int entry, int capInsets)
{
    std::unique_ptr<base::TDibObject> dib = pack.GetDibObject(entry);
    // An empty picture becomes null too, so callers have one condition to test.
    if (dib && dib->IsEmpty())
        dib.reset();
    if (dib && capInsets > 0)
        dib->DefaultCapInsets(capInsets);
    return dib;
}

QString QABankPath(int level)
{
    static const QString* const banks[] = {&kQABankA, &kQABankB, &kQABankC};
    services::TLMDataObj* dm = services::LMDataObj();
    const QString folder = dm ? dm->AppAlias->Folder() : QString();
    if (!knownLevel(level) || folder.isEmpty())
        return {};
    // Level 1 reads banks[0] and level 3 banks[2]; the check above keeps the index inside the
    // array.
    return QDir(folder).filePath(*banks[level - 1]);
}

QString QADownloadedDesignPath()
{
    services::TLMDataObj* dm = services::LMDataObj();
    return dm ? dm->UserAlias->GetFullPath(kQADownloadedDesign) : QString();
}

QString QAStandardLibraryCaption(int level)
{
    // Level 2 gives "B" ('A' + 1).
    return QStringLiteral("~BStandard Q&A Library – Level ") +
           (knownLevel(level) ? QString(QChar(u'A' + (level - 1))) : QString());
}

QString QAUserLibraryCaption(const QString& libraryFile)
{
    return QStringLiteral("~BUser Q&A Library – ") + QFileInfo(libraryFile).fileName();
}

} // namespace lumora::lessons
