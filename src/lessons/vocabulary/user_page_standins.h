#pragma once
// Temporary: the smallest forms of the word-list functions, the sticker board and the page
// base, used only while those are not in the tree yet. Each goes as soon as its header is.

#if __has_include("lessons/vocabulary/word_lists.h")
#include "lessons/vocabulary/word_lists.h"
#else
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "database/memo_text.h"
#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "services/configuration.h"
#include "services/data_module.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace lumora::lessons {
inline constexpr const char* kVocabularyFilenameKey = "VocabularyFilename";
inline const QString kDefaultVocabulary = QStringLiteral("user");
inline const QString kCannotOpenDatabase = QStringLiteral("Không mở được file cơ sở dữ liệu!");
struct TVocUserMemory {
    double Day = 0;
    bool Month = false;
    QString BoardText;
};
inline TVocUserMemory& VocUserMemory()
{
    static TVocUserMemory m;
    return m;
}
inline QString standinUserFolder()
{
    auto* dm = services::LMDataObj();
    return dm ? dm->UserAlias->GetFullPath(QString()) : QDir::homePath() + QStringLiteral("/Lumora/User/");
}
inline QString GetVocabularyFilename()
{
    auto* dm = services::LMDataObj();
    return dm ? services::ReadConfigString(dm->ConfigFilename, QString::fromLatin1(kVocabularyFilenameKey),
                                           kDefaultVocabulary)
              : kDefaultVocabulary;
}
inline bool CheckVocabularyFile(const QString& APath)
{
    if (!QFileInfo::exists(APath))
        return false;
    database::TODFFile t(APath, 0);
    return t.odfState == 0 && services::HasFieldOfType(&t, QStringLiteral("Date"), database::ftDate) &&
           services::HasFieldOfType(&t, QStringLiteral("Word"), database::ftString) &&
           services::HasFieldOfType(&t, QStringLiteral("Meaning"), database::ftMemo);
}
inline bool CreateVocabularyFile(const QString& AFileName)
{
    QDir().mkpath(standinUserFolder());
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftDate, QStringLiteral("Date"), 4);
    s->Add(database::ftString, QStringLiteral("Word"), 40);
    s->Add(database::ftMemo, QStringLiteral("Meaning"), 10);
    s->UpdatePosition();
    database::TODFFile t(standinUserFolder() + AFileName, std::move(s));
    return t.odfState == 0;
}
inline QString PrepareVocFile(const QString& AName)
{
    const QString path = standinUserFolder() + (AName.isEmpty() ? kDefaultVocabulary : AName) + QStringLiteral(".odf");
    if (!CheckVocabularyFile(path))
        CreateVocabularyFile(QFileInfo(path).fileName());
    return path;
}
inline QStringList ListVocabularyFiles()
{
    QStringList names;
    for (const QFileInfo& f : QDir(standinUserFolder()).entryInfoList({QStringLiteral("*.odf")}, QDir::Files, QDir::Unsorted))
        if (CheckVocabularyFile(f.filePath()))
            names << f.fileName().chopped(4);
    return names;
}
inline QString VocabularyNameProblem(const QString& AName)
{
    const QString n = AName.trimmed();
    if (n.isEmpty() || n.size() > 100 || n == u"." || n == u".." || n.contains(u'/') || n.contains(u'\\') ||
        n.contains(u':') || n.contains(u'='))
        return QStringLiteral("Tên file không hợp lệ.");
    return QString();
}
inline QString FindVocabularyName(const QString& AName)
{
    for (const QString& n : ListVocabularyFiles())
        if (base::SameTextAZ(n, AName))
            return n;
    return AName;
}
inline std::int32_t AppendVocabulary(database::TODFObj* table, const QDate& day, const QString& word,
                                     const QString& meaning)
{
    database::TODFFile* t = table ? table->ODF() : nullptr;
    if (!t || !t->AppendBlank())
        return 0;
    t->setFd(QStringLiteral("Date"), database::TODFDate{std::uint16_t(day.year()), std::uint8_t(day.month()),
                                                        std::uint8_t(day.day())});
    t->SetStringValue(QStringLiteral("Word"), word.left(40));
    const std::int32_t rec = std::int32_t(t->Reccount());
    t->Flush();
    database::WriteMemoString(table, std::uint32_t(rec), QStringLiteral("Meaning"), meaning);
    t->Flush();
    return rec;
}
} // namespace lumora::lessons
#endif

#if __has_include("lessons/vocabulary/sticker_board.h")
#include "lessons/vocabulary/sticker_board.h"
#else
#include "lessons/common/random_source.h"
#include "lessons/vocabulary/voc_word.h"
#include "platform/ui/rectangle.h"

#include <QPointF>

#include <functional>
#include <vector>

namespace lumora::base {
class TDEXImage;
}
namespace lumora::lessons {
class TSticker;
class TLMStickerBoard : public ui::TComponent {
public:
    TLMStickerBoard(ui::TComponent* AOwner, ui::TControl* AParent) : ui::TComponent(AOwner)
    {
        auto* board = new ui::TRectangle(this);
        board->SetParent(AParent);
        board->SetFill(QColor(0xC8, 0xA0, 0x70));
        StickerBoard = board;
        layoutStickers = board;
    }
    ui::TControl* StickerBoard = nullptr;
    ui::TControl* layoutStickers = nullptr;
    std::function<int()> WordCount;
    std::function<TLMVocWord*(int index)> WordAt;
    std::function<QPointF(int index)> RowCentreAbsolute;
    std::function<bool()> InputMode;
    std::function<bool()> AutoRead;
    services::TBassSoundPlayer* Speaker = nullptr;
    TLessonRandom* Random = &LessonRandom();
    void SetImages(base::TDEXImage*, base::TDEXImage*, base::TDEXImage*) {}
    void StickSelectedWord(int) {}
    void StickWordOnBoard(int, bool) {}
    void StickAllWords() {}
    void ArrangeStickers() {}
    void RemoveAllStickers() {}
    void RemoveStickerOfWord(int) {}
    void UpdateStickerOfWord(int) {}
    void UpdateIdleTimer() {}
    void StopIdleTimer() {}
    void ResetIdleCount() {}
    QString BoardText() const { return QString(); }
    void RestoreStickers(const QString&) {}
    int StickerCount() const { return 0; }
    static constexpr int kMaxStickers = 40;
};
} // namespace lumora::lessons
#endif

#if __has_include("lessons/vocabulary/voc_child_frame.h")
#include "lessons/vocabulary/voc_child_frame.h"
#else
#include "controls/fx_label.h"
#include "platform/ui/frame.h"
#include "platform/ui/rectangle.h"

namespace lumora::lessons {
class TLMVocChildFrm : public ui::TFrame {
public:
    explicit TLMVocChildFrm(ui::TComponent* AOwner) : ui::TFrame(AOwner)
    {
        auto* title = new ui::TRectangle(this);
        title->SetParent(this);
        title->SetAlign(ui::TAlignLayout::Top);
        title->SetHeight(56);
        title->SetStroke(Qt::transparent);
        panTitle = title;
        lbTitle = new controls::TFxLabel(this);
        lbTitle->SetParent(panTitle);
        lbTitle->SetAlign(ui::TAlignLayout::Left);
        lbTitle->SetWidth(300);
        lbTitle->SetMargins(ui::TBounds(12, 0, 0, 0));
        auto* line = new ui::TRectangle(this);
        line->SetParent(panTitle);
        line->SetAlign(ui::TAlignLayout::Bottom);
        line->SetHeight(1);
        line->SetFill(QColor(0xD0, 0xD0, 0xD0));
        line->SetStroke(Qt::transparent);
        lineTitle = line;
    }
    ui::TControl* panTitle = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    ui::TControl* lineTitle = nullptr;
    virtual void Setup() {}
    virtual void ActiveChanged(bool) {}
};
} // namespace lumora::lessons
#endif
