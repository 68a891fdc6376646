#pragma once
// TDictManager: the dictionary data module, one for the whole run. It owns the
// English-Vietnamese and English-English tables ("EVDic.oda", "EEDic.oda" in the program-data
// folder, opened with the dictionary comparers), the six sound packs and the picture pack,
// the word-sound player and the one word-sound download that may run at a time.
//
// Packs are found in two places. The learner's Data folder holds the packs downloaded from
// the content server: one counts when its size is the one the manifest of that folder lists,
// or, unlisted (a download writes no manifest), when it opens as a table archive holding the
// pack's memo field ("Sound", "Picture"). The program data's own Data folder holds the packs
// built with the program, present only at the sizes of the manifest beside them. A valid
// downloaded pack wins over the built one (the learner chose it); an invalid one is passed
// over, so a broken download never silences a word the program ships.
//
// A table that is missing or damaged (see services::ProgramTableProblem) is named by
// EVDicProblem / EEDicProblem; a table cut short stays open for the records it still holds.
//
// Searches go to FDicDatabase (the English-Vietnamese table unless a view chose another)
// through Search(); see dictionaries/dict_search.h.
//
// Word sounds: a sound number is played from its pack when the pack is present and holds the
// record, else fetched from the content server. A new request cancels the running download
// at once (no waiting, no nested event loop); a download's result plays only when it is still
// the request asked for last, so the learner hears the last word tapped. A body plays only
// when it is a 2xx reply of the announced length, within the size cap. The same sound asked
// for twice is replayed without reading the pack again.
//
// Before a download the internet check runs (when one is set; UseShellInternetCheck sets
// services::CheckInternetAvailable, which never holds the main thread): without a connection
// nothing is fetched and the download message shows when notice was asked. A check that
// answers after a newer request or after the module is gone does nothing.
//
// The word-list icons (dexDic, entry 12 of the interface pack, 12 frames at scale 2) are loaded
// at creation and by ReloadResources, and dropped by ReleaseResources.
//
// Main thread only. Nothing here throws; failures show the download message when the request
// asked for notice (through OnMessage, which the shell points at its message frame).

#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_sounds.h"
#include "dictionaries/core/dict_table.h"

#include "platform/net/http_fetch.h"

#include <QPointF>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lumora::database {
class TODFObj;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::base {
class TDibObject;
class TDEXImage;
class TQRTResourceFile;
} // namespace lumora::base
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TControl;
}

namespace lumora::dictionaries {

class TSubDictFrm;

inline const QString kEVDicFileName = QStringLiteral("EVDic.oda");
inline const QString kEEDicFileName = QStringLiteral("EEDic.oda");
// The message shown when a word's sound could not be had.
inline const QString kSoundDownloadFailed = QStringLiteral("Không tải được phần âm thanh phát âm từ.");

class TDictManager {
public:
    TDictManager();
    ~TDictManager();
    TDictManager(const TDictManager&) = delete;
    TDictManager& operator=(const TDictManager&) = delete;

    // Opens the tables from programDataFolder and checks the packs in dataFolder (downloaded)
    // and in shippedPackFolder (built with the program); an empty folder holds no pack.
    void Open(const QString& programDataFolder, const QString& dataFolder, const QString& shippedPackFolder = QString());
    // Reopens both tables after their files were replaced and raises OnTablesReplaced, so the
    // views drop the record numbers they keep.
    void Rebirth();
    std::function<void()> OnTablesReplaced;

    database::TODFObj* odfEVDic() const { return m_evDic.get(); }
    database::TODFObj* odfEEDic() const { return m_eeDic.get(); }
    // Why a table cannot be used in full (Vietnamese, as the start-up warning says it); empty
    // when it opened whole. Set by Open and Rebirth.
    const QString& EVDicProblem() const { return m_evProblem; }
    const QString& EEDicProblem() const { return m_eeProblem; }
    TDictTable* EVDic() { return &m_evTable; }
    TDictTable* EEDic() { return &m_eeTable; }
    // The table the searches use; null gives the English-Vietnamese one.
    void SetDicDatabase(TDictTable* table) { m_search.SetTable(table ? table : &m_evTable); }
    TDictSearch& Search() { return m_search; }

    // ---- packs ----
    // Looks for the packs again (after a download or a deletion); the open packs are closed.
    void CheckDataAvailable();
    // The folder pack index (as GetSoundAvailable) is used from; empty when it is absent.
    const QString& PackFolder(int index) const;
    bool GetSoundAvailable(int index) const; // 1..6 sound packs, 7 the picture pack
    std::int64_t GetSoundFileSize(int index) const;
    bool PicturesAvailable() const { return m_available[7]; }
    bool SoundReady(std::int64_t n) const;
    // The MP3 bytes of sound n from its pack; empty when the pack is absent or lacks it.
    QByteArray SoundFromPack(std::int64_t n);
    // The DEX bytes of picture n from the picture pack; empty when absent.
    QByteArray PictureFromPack(std::int64_t n);
    int PackReads() const { return m_packReads; }
    // The bytes of sound n from its pack, else fetched from the content server and waited
    // for (within the fetch limits; only a usable reply counts); empty when neither works.
    QByteArray GetSoundWordAt(std::int64_t n);
    // The sound of dictionary record idx (empty when it has none) and of a word.
    QByteArray GetSound(int idx);
    QByteArray GetWordSound(const QString& word) { return GetSoundWordAt(SoundPosOfWord(word)); }
    // The bytes of sound n without waiting on the network, for callers inside a frame of a
    // running scene: from its pack, else from the sounds fetched earlier in the background.
    // A sound that is in neither answers empty and starts its fetch (one at a time, a newer
    // one replacing it), so that a later call finds it; a failed fetch is tried again then.
    QByteArray SoundWithoutWaiting(std::int64_t n);
    QByteArray WordSoundWithoutWaiting(const QString& word) { return SoundWithoutWaiting(SoundPosOfWord(word)); }
    bool SoundFetching() const { return m_background.Running(); }
    // The word's sound without waiting on the content server: false when the word has no
    // sound; otherwise done gets the bytes from the pack at once or, when the pack lacks them,
    // later from the server through fetch (empty when no usable reply came). A fetch that is
    // cancelled or freed first calls nothing.
    bool FetchWordSound(const QString& word, net::THttpFetch& fetch, std::function<void(QByteArray)> done);
    // The same for sound n.
    bool FetchSoundAt(std::int64_t n, net::THttpFetch& fetch, std::function<void(QByteArray)> done);
    // The DEX bytes of picture n: from the picture pack when it is present and holds the
    // picture, else from the content server; empty when neither works.
    QByteArray GetDicPicture(std::int64_t n);
    // Picture n as a new image through the bounded DEX reader; null when it cannot be had.
    std::unique_ptr<base::TDibObject> LoadDicPicture(std::int64_t n);

    // ---- word sounds ----
    void SetServerBaseUrl(const QString& url) { m_serverBase = url; }
    void SetFetchLimits(const net::THttpLimits& limits) { m_limits = limits; }
    void SpeakWord(std::int64_t n, bool checkReady, bool notify);
    // The word's record for sound, and its sound.
    void SpeakWord(const QString& word, bool checkReady);
    void SpeakWith(const QString& text) { SpeakWord(ParseSoundNumber(text), false, false); }
    bool WordHasSound(const QString& word) { return SoundPosOfWord(word) > 0; }
    std::int64_t SoundPosOfWord(const QString& word);
    services::TBassSoundPlayer& Speaker() { return *m_speaker; }
    std::int64_t LastWordSpoken() const { return m_lastWordSpoken; }
    // A download (or the internet check before it) is under way.
    bool SoundDownloading() const { return m_fetch.Running() || m_checking; }

    // ---- tap to speak: the word at a view point (or the caret) in the meanings, example or
    // idiom formats (the normal forms add format 4; anyone: every format) ----
    void ClickSpeakWord(editor::TDocumentView& doc, QPointF point, bool anyone);
    void ClickSpeakWord(editor::TDocumentView& doc, bool anyone);
    void ClickSpeakWordNormal(editor::TDocumentView& doc, QPointF point, bool anyone);
    void ClickSpeakWordNormal(editor::TDocumentView& doc, bool anyone);
    // The pronunciations of a document back to the older glyphs.
    void ChangeOldPronunciations(editor::TDocumentView& doc);

    // ---- the mini dictionary ----
    // Shows the word (homonym id, 0 any) in the pop-up mini dictionary, made on first use
    // (owned by parent) and kept; the record shown, 0 when not found, -1 when the table is
    // closed. Without OnShowSubDict the pop-up shows over parent, centred when new; with it,
    // the handler places and shows it (the window puts it beside the references panel). When
    // the module goes first, it frees the pop-up (which searches through the module).
    int SubSearchEVDic(ui::TControl* parent, const QString& word, int id = 0);
    TSubDictFrm* SubDict() const;
    // Places and shows the pop-up before each search; a pop-up not visible yet is to be placed.
    std::function<void(TSubDictFrm&)> OnShowSubDict;
    // A picture object of the pop-up was tapped: the picture's number, the word shown and its
    // sound (the main form shows the picture form).
    std::function<void(int picture, const QString& word, std::int64_t sound)> OnShowIllustration;

    // ---- the internet check before a download ----
    // check(done) answers done(available), at once or later on the main thread.
    using TInternetCheck = std::function<void(std::function<void(bool available)> done)>;
    void SetInternetCheck(TInternetCheck check) { m_internetCheck = std::move(check); }
    // The program's check, services::CheckInternetAvailable (a connection to the content
    // server, on a worker).
    void UseShellInternetCheck();

    // ---- resources ----
    static constexpr int kDicIconCount = 12; // the frames LoadDicIcons gives (entry_panes.h)
    base::TDEXImage* dexDic() const { return m_dexDic.get(); }
    // Loads the icons from the interface pack (the program's own when pack is null).
    void ReloadResources(const base::TQRTResourceFile* pack = nullptr);
    void ReleaseResources();

    // Shows a message (the shell sets its message frame here).
    std::function<void(const QString&)> OnMessage;
    // Raised after a sound started playing (its number).
    std::function<void(std::int64_t)> OnSoundStarted;

private:
    void checkTables();
    void playSoundNumber(std::int64_t n);
    void downloadWordSound(std::int64_t n);
    void fetchWordSound(std::int64_t n);
    void speakIfSound(std::int64_t n);
    void soundDownloaded(std::uint64_t generation, std::int64_t n, const net::THttpResult& result);
    void notifyFailure();
    QByteArray fetchBlocking(const QString& path);
    // Starts fetching sound n from the content server through fetch; done gets the bytes of a
    // usable reply, else empty. False, and nothing started, without a server address.
    bool fetchSoundFromServer(std::int64_t n, net::THttpFetch& fetch, std::function<void(QByteArray)> done);
    // The content server's address of path; empty without a server or a path.
    QUrl serverUrl(const QString& path) const;
    database::TODFObj* openPack(const QString& fileName);

    std::unique_ptr<database::TODFObj> m_evDic;
    std::unique_ptr<database::TODFObj> m_eeDic;
    TODFDictTable m_evTable;
    TODFDictTable m_eeTable;
    TDictSearch m_search;
    QString m_dataFolder;
    QString m_shippedFolder;
    TPackManifest m_manifest;
    TPackManifest m_shippedManifest;
    QString m_evProblem;
    QString m_eeProblem;
    std::array<bool, 8> m_available{};
    std::array<QString, 8> m_packFolder; // as m_available: 1..6 sounds, 7 pictures
    std::array<std::unique_ptr<database::TODFObj>, kSoundPackCount + 1> m_packs; // 1..6
    std::unique_ptr<services::TBassSoundPlayer> m_speaker;
    net::THttpFetch m_fetch;
    // The fetches that no one waits for, and what they brought (a few recent sounds).
    net::THttpFetch m_background;
    std::int64_t m_backgroundNumber = 0;
    std::vector<std::pair<std::int64_t, QByteArray>> m_fetched;
    net::THttpLimits m_limits;
    QString m_serverBase;
    std::int64_t m_lastWordSpoken = 0;
    std::uint64_t m_generation = 0;
    bool m_enableNotify = false;
    bool m_checking = false;
    int m_packReads = 0;
    TInternetCheck m_internetCheck;
    // Ends with the module: a check answering later finds it expired.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::unique_ptr<QObject> m_checkContext;
    std::unique_ptr<base::TDEXImage> m_dexDic;
    // The mini dictionary searches the English-Vietnamese table whatever the views chose.
    TDictSearch m_subSearch;
    // Watches the pop-up, which its parent owns: freed with it, the pointer goes too.
    class TSubDictWatch;
    std::unique_ptr<TSubDictWatch> m_subDict;
};

// The program's dictionary module: the first one made, from its creation until it is gone
// (null before and after). The study modules reach the dictionary through it.
TDictManager* DictManager();

} // namespace lumora::dictionaries
