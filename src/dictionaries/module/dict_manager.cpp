/*
 * Holds the two dictionary tables, finds the sound and picture packs, and plays, fetches or hands
 * out their contents. A request goes to a local pack first and falls back to the server when the
 * pack gives no bytes. For speech, SpeakWord leads to playSoundNumber and, without local bytes,
 * through the optional internet check to soundDownloaded; m_generation ties the late answers to
 * the request that is still current. CheckDataAvailable decides which folder serves each pack, and
 * has to run again after pack files change.
 */
#include "dictionaries/module/dict_manager.h"

#include "dictionaries/module/entry_document.h"
#include "dictionaries/module/entry_panes.h"
#include "dictionaries/module/sub_dict_form.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>

#include <QUrl>

namespace lumora::dictionaries {

using database::TODFObj;

namespace {

// The dictionary's comparers are installed before the table gets a file name or is activated.
std::unique_ptr<TODFObj> dictionaryTable()
{
    auto t = std::make_unique<TODFObj>();
    TODFDictTable::InstallComparers(*t);
    return t;
}

// A downloaded pack that no manifest lists: a table archive that holds the pack's memo field.
bool opensAsPack(const QString& path, const QString& memoField)
{
    if (!QFileInfo(path).isFile())
        return false;
    // Opened read-only and only for this test; openPack opens the pack again when it is first
    // read.
    const database::TODFFile table(path, database::kOdfReadOnly);
    if (table.odfState != 0 || !table.Archived())
        return false;
    const database::TStructItem* field = table.GetStructOfName(memoField);
    return field && field->FieldType() == database::ftMemo;
}

const QString kSoundField = QStringLiteral("Sound");
const QString kPictureField = QStringLiteral("Picture");

} // namespace

// Holds the pop-up without owning its lifetime. The pop-up is created with the caller's control as
// owner and may be freed with it; the free notification then clears Form, so the manager makes a
// new pop-up instead of using a freed one.
class TDictManager::TSubDictWatch final : public ui::TComponent {
public:
    TSubDictFrm* Form = nullptr;
    void Watch(TSubDictFrm* form)
    {
        Form = form;
        form->FreeNotification(this);
    }
    ~TSubDictWatch() override
    {
        // Withdraws the registration, so a form that outlives the watch does not notify a freed
        // object.
        if (Form)
            Form->RemoveFreeNotification(this);
    }

protected:
    void Notification(ui::TComponent* component, ui::TOperation operation) override
    {
        ui::TComponent::Notification(component, operation);
        if (operation == ui::TOperation::Remove && component == Form)
            Form = nullptr;
    }
};

namespace {

TDictManager*& current()
{
    static TDictManager* manager = nullptr;
    return manager;
}

} // namespace

TDictManager* DictManager() { return current(); }

// Members are built in the order the class declares them, not in the order of this list. The
// tables must therefore be declared before the wrappers that take their raw pointers, and
// m_evTable before the two searches.
TDictManager::TDictManager()
    : m_evDic(dictionaryTable()), m_eeDic(dictionaryTable()), m_evTable(m_evDic.get()), m_eeTable(m_eeDic.get()),
      m_search(&m_evTable), m_speaker(std::make_unique<services::TBassSoundPlayer>()),
      m_dexDic(std::make_unique<base::TDEXImage>()), m_subSearch(&m_evTable),
      m_subDict(std::make_unique<TSubDictWatch>())
{
    ReloadResources();
    // The first manager alive becomes the one DictManager() returns; a further one does not
    // displace it.
    if (!current())
        current() = this;
}

// Deleting the pop-up here notifies the watch, which clears Form, so the watch's own destructor
// later finds nothing to unregister from.
TDictManager::~TDictManager()
{
    if (current() == this)
        current() = nullptr;
    // The download goes first: its reply must not reach a half-destroyed module.
    m_fetch.Cancel();
    m_background.Cancel();
    // The pop-up searches through this module; its parent must not keep it beyond us.
    delete m_subDict->Form;
}

void TDictManager::Open(const QString& programDataFolder, const QString& dataFolder, const QString& shippedPackFolder)
{
    m_dataFolder = dataFolder;
    m_shippedFolder = shippedPackFolder;
    // Both tables are closed before their file names change, then opened under the new names.
    m_evDic->SetActive(false);
    m_eeDic->SetActive(false);
    m_evDic->SetFilename(programDataFolder + u'/' + kEVDicFileName);
    m_eeDic->SetFilename(programDataFolder + u'/' + kEEDicFileName);
    m_evDic->SetActive(true);
    m_eeDic->SetActive(true);
    checkTables();
    m_search.SetTable(&m_evTable);
    CheckDataAvailable();
}

void TDictManager::checkTables()
{
    m_evProblem = services::ProgramTableProblem(m_evDic->Filename());
    m_eeProblem = services::ProgramTableProblem(m_eeDic->Filename());
}

// Reopens the same files after they were replaced on disk. The file names stay as Open set them.
void TDictManager::Rebirth()
{
    m_evDic->SetActive(false);
    m_eeDic->SetActive(false);
    m_evDic->SetActive(true);
    m_eeDic->SetActive(true);
    checkTables();
    m_speaker->Close();
    // Forgetting the last word makes the next SpeakWord load its sound again instead of replaying
    // what the speaker held.
    m_lastWordSpoken = 0;
    CheckDataAvailable();
    // Comes last, so listeners read the reopened tables and the new pack places.
    if (OnTablesReplaced)
        OnTablesReplaced();
}

void TDictManager::CheckDataAvailable()
{
    // A pack may have been replaced or removed under an open handle.
    for (auto& pack : m_packs)
        pack.reset();
    m_manifest = TPackManifest::Load(m_dataFolder + u'/' + kPackManifestFileName);
    m_shippedManifest = TPackManifest::Load(m_shippedFolder + u'/' + kPackManifestFileName);
    // The learner's data folder wins over the shipped one. There, a file with an expected size in
    // the manifest must pass Present, while an unlisted one must open as an archive with the right
    // memo field. A shipped pack counts only through its manifest. An empty result means the pack
    // is in neither place.
    const auto place = [this](const QString& fileName, const QString& memoField) -> QString {
        if (!m_dataFolder.isEmpty()) {
            const bool listed = m_manifest.ExpectedSize(fileName) > 0;
            if (listed ? m_manifest.Present(m_dataFolder, fileName)
                       : opensAsPack(m_dataFolder + u'/' + fileName, memoField))
                return m_dataFolder;
        }
        if (!m_shippedFolder.isEmpty() && m_shippedManifest.Present(m_shippedFolder, fileName))
            return m_shippedFolder;
        return QString();
    };
    for (int k = 1; k <= kSoundPackCount; ++k)
        m_packFolder[std::size_t(k)] = place(SoundPackFileName(k), kSoundField);
    m_packFolder[7] = place(kPicturePackFileName, kPictureField);
    // Index 0 is unused here: sound packs sit at their own number and the pictures at 7.
    for (std::size_t i = 1; i < m_available.size(); ++i)
        m_available[i] = !m_packFolder[i].isEmpty();
}

const QString& TDictManager::PackFolder(int index) const
{
    // The result is a reference, so an index out of range needs an empty string that outlives the
    // call.
    static const QString none;
    return index >= 1 && index <= 7 ? m_packFolder[std::size_t(index)] : none;
}

bool TDictManager::GetSoundAvailable(int index) const
{
    return index >= 1 && index <= 7 && m_available[std::size_t(index)];
}

std::int64_t TDictManager::GetSoundFileSize(int index) const
{
    if (index < 1 || index > kSoundPackCount)
        return 0;
    const QString name = SoundPackFileName(index);
    // A pack in place reports its real size on disk, not the size a manifest expects.
    if (const QString& folder = m_packFolder[std::size_t(index)]; !folder.isEmpty())
        return QFileInfo(folder + u'/' + name).size();
    // Absent: the size the program data's manifest expects, else the learner's.
    const std::int64_t shipped = m_shippedManifest.ExpectedSize(name);
    return shipped > 0 ? shipped : m_manifest.ExpectedSize(name);
}

bool TDictManager::SoundReady(std::int64_t n) const
{
    // A number that SoundLocation maps to no pack is not ready, whatever packs are there.
    const auto loc = SoundLocation(n);
    return loc && GetSoundAvailable(loc->Pack);
}

TODFObj* TDictManager::openPack(const QString& fileName)
{
    const bool pictures = fileName == kPicturePackFileName;
    // Open packs and folders are indexed differently for pictures: the open table goes in slot 0,
    // its folder is at 7. For a sound pack both use the two digits at positions 3 and 4 of the
    // name, so "03" there gives 3.
    const std::size_t slot = pictures ? 0 : std::size_t(fileName.mid(3, 2).toInt());
    auto t = std::make_unique<TODFObj>();
    t->SetFilename(m_packFolder[pictures ? 7 : slot] + u'/' + fileName);
    t->SetActive(true);
    // A failed open leaves the slot empty, so the next request tries again.
    if (!t->Active())
        return nullptr;
    TODFObj* raw = t.get();
    m_packs[slot] = std::move(t);
    return raw;
}

namespace {

// The memo of record rec of a pack; empty outside its records.
QByteArray packMemo(TODFObj* pack, std::int64_t rec, const QString& field)
{
    if (!pack || !pack->ODF())
        return {};
    database::TODFFile* f = pack->ODF();
    // Records count from 1: in a pack of 100, records 0 and 101 give empty bytes.
    if (rec < 1 || rec > std::int64_t(f->Reccount()))
        return {};
    // Moves the pack's current record, and the memo is read from there.
    f->Go(std::uint32_t(rec));
    return f->ReadFromMemo(field).value_or(QByteArray());
}

} // namespace

// Opens the pack on first use and keeps it open until CheckDataAvailable drops it. Empty bytes
// cover a bad number, an absent pack and a missing record alike, and the callers take them as the
// sign to try the server.
QByteArray TDictManager::SoundFromPack(std::int64_t n)
{
    const auto loc = SoundLocation(n);
    if (!loc || !GetSoundAvailable(loc->Pack))
        return {};
    TODFObj* pack = m_packs[std::size_t(loc->Pack)].get();
    if (!pack)
        pack = openPack(SoundPackFileName(loc->Pack));
    // Counts the attempt, also when the pack did not open or has no such record.
    ++m_packReads;
    return packMemo(pack, loc->Record, kSoundField);
}

QByteArray TDictManager::PictureFromPack(std::int64_t n)
{
    if (!PicturesAvailable())
        return {};
    TODFObj* pack = m_packs[0].get();
    if (!pack)
        pack = openPack(kPicturePackFileName);
    ++m_packReads;
    return packMemo(pack, n, kPictureField);
}

QUrl TDictManager::serverUrl(const QString& path) const
{
    if (m_serverBase.isEmpty() || path.isEmpty())
        return {};
    QString base = m_serverBase;
    // A base with or without its final slash gives the same address. An empty base turns server
    // access off, since the callers stop at an empty URL.
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base + path);
}

// Holds the calling thread until the answer is in or the fetch gives up. An unusable answer comes
// back as empty bytes, the same as no server.
QByteArray TDictManager::fetchBlocking(const QString& path)
{
    const QUrl url = serverUrl(path);
    if (url.isEmpty())
        return {};
    const net::THttpResult r = net::THttpFetch::GetBlocking(url, m_limits);
    return r.Usable() ? r.Body : QByteArray();
}

// May block on the network when no pack has the sound; SoundWithoutWaiting and FetchSoundAt are
// the ways round the wait.
QByteArray TDictManager::GetSoundWordAt(std::int64_t n)
{
    if (!IsValidSoundNumber(n))
        return {};
    const QByteArray bytes = SoundFromPack(n);
    return bytes.isEmpty() ? fetchBlocking(SoundServerPath(n)) : bytes;
}

// Answers at once from the pack or the recently fetched sounds. Otherwise it starts a background
// download and returns empty, and the caller gets the bytes by asking again later.
QByteArray TDictManager::SoundWithoutWaiting(std::int64_t n)
{
    if (!IsValidSoundNumber(n))
        return {};
    if (QByteArray bytes = SoundFromPack(n); !bytes.isEmpty())
        return bytes;
    for (const auto& [number, bytes] : m_fetched)
        if (number == n)
            return bytes;
    // A caller that keeps asking for the same sound must not restart its download each time.
    if (m_background.Running() && m_backgroundNumber == n)
        return {};
    // A failed download stores nothing, so a later call tries again.
    if (fetchSoundFromServer(n, m_background, [this, n](QByteArray bytes) {
            if (bytes.isEmpty())
                return;
            // A few recent sounds are enough: a scene asks again for the word it plays.
            constexpr std::size_t kKept = 16;
            // The oldest entry is at the front: with 16 kept, the next sound pushes out the first
            // one.
            if (m_fetched.size() >= kKept)
                m_fetched.erase(m_fetched.begin());
            m_fetched.emplace_back(n, std::move(bytes));
        }))
        m_backgroundNumber = n;
    return {};
}

bool TDictManager::FetchWordSound(const QString& word, net::THttpFetch& fetch, std::function<void(QByteArray)> done)
{
    return FetchSoundAt(SoundPosOfWord(word), fetch, std::move(done));
}

// The result tells whether the request was taken up. With a pack, done runs before this returns,
// so the caller must be ready for it by then; on false, done is not called.
bool TDictManager::FetchSoundAt(std::int64_t n, net::THttpFetch& fetch, std::function<void(QByteArray)> done)
{
    if (!IsValidSoundNumber(n))
        return false;
    if (QByteArray bytes = SoundFromPack(n); !bytes.isEmpty()) {
        done(std::move(bytes));
        return true;
    }
    return fetchSoundFromServer(n, fetch, std::move(done));
}

bool TDictManager::fetchSoundFromServer(std::int64_t n, net::THttpFetch& fetch, std::function<void(QByteArray)> done)
{
    const QUrl url = serverUrl(SoundServerPath(n));
    if (url.isEmpty())
        return false;
    fetch.Get(url, m_limits, [done = std::move(done)](net::THttpResult result) {
        // A failed download still reaches done, with empty bytes.
        done(result.Usable() ? result.Body : QByteArray());
    });
    return true;
}

QByteArray TDictManager::GetSound(int idx)
{
    TDictTable* t = m_search.Table();
    // Go makes idx the current record, which Number then reads; a record that cannot be reached
    // gives no sound.
    if (!t || !t->Go(idx))
        return {};
    return GetSoundWordAt(t->Number(kFieldSoundPos));
}

QByteArray TDictManager::GetDicPicture(std::int64_t n)
{
    // A number without a server path is rejected before the pack is read.
    const QString path = PictureServerPath(n);
    if (path.isEmpty())
        return {};
    // A pack without the record (or with an empty one) falls back to the server like a
    // missing pack.
    const QByteArray bytes = PictureFromPack(n);
    return bytes.isEmpty() ? fetchBlocking(path) : bytes;
}

// Null means either that no bytes were found or that they could not be decoded as a picture.
std::unique_ptr<base::TDibObject> TDictManager::LoadDicPicture(std::int64_t n)
{
    const QByteArray bytes = GetDicPicture(n);
    if (bytes.isEmpty())
        return nullptr;
    auto picture = std::make_unique<base::TDibObject>();
    if (!picture->LoadFromBuffer(QByteArrayView(bytes)))
        return nullptr;
    return picture;
}

std::int64_t TDictManager::SoundPosOfWord(const QString& word)
{
    const int rec = m_search.FindWordForSound(word);
    if (rec <= 0)
        return 0;
    // Reads the record on which FindWordForSound left the table, so nothing may move the table
    // between the two calls.
    const std::int64_t n = m_search.Table()->Number(kFieldSoundPos);
    return IsValidSoundNumber(n) ? n : 0;
}

// A word without a valid sound number is passed over silently, and whatever is playing goes on.
void TDictManager::SpeakWord(const QString& word, bool checkReady)
{
    if (const std::int64_t n = SoundPosOfWord(word); n > 0)
        SpeakWord(n, checkReady, false);
}

void TDictManager::SpeakWord(std::int64_t n, bool checkReady, bool notify)
{
    if (!IsValidSoundNumber(n))
        return;
    // The speaker still holds this sound, so it is rewound and played without reading the pack or
    // the server, and checkReady is not consulted.
    if (n == m_lastWordSpoken && m_speaker->Ready()) {
        // The same word again: any running download was for another word and is dropped.
        m_fetch.Cancel();
        // Makes any answer still on its way stale, including one from the internet check, which
        // Cancel on the download does not reach.
        ++m_generation;
        m_speaker->Stop();
        m_speaker->SetPosition(0);
        m_speaker->Play();
        if (OnSoundStarted)
            OnSoundStarted(n);
        return;
    }
    if (checkReady && !SoundReady(n))
        return;
    // Kept in a member because a failure may only be known after this call has returned.
    m_enableNotify = notify;
    playSoundNumber(n);
}

void TDictManager::playSoundNumber(std::int64_t n)
{
    // A new request supersedes the running download (or its check) at once.
    m_fetch.Cancel();
    m_checking = false;
    // Every later step compares the number it captured with this one. If a request captured 5 and
    // a new one raises it to 6, the answer carrying 5 is ignored.
    ++m_generation;
    const QByteArray bytes = SoundFromPack(n);
    if (!bytes.isEmpty()) {
        // A damaged record plays nothing and is tried again on the next press.
        if (m_speaker->OpenMemory(bytes)) {
            // Set only once the speaker has accepted the bytes, since SpeakWord relies on it to
            // replay without loading.
            m_lastWordSpoken = n;
            m_speaker->Play();
            if (OnSoundStarted)
                OnSoundStarted(n);
        }
        return;
    }
    downloadWordSound(n);
}

// Without an installed check the download starts directly; with one it waits for the answer.
void TDictManager::downloadWordSound(std::int64_t n)
{
    if (!m_internetCheck) {
        fetchWordSound(n);
        return;
    }
    const std::uint64_t generation = m_generation;
    // The check cannot be cancelled from here, so its callback carries a weak token that expires
    // with the manager.
    const std::weak_ptr<int> life = m_life;
    m_checking = true;
    m_internetCheck([this, life, generation, n](bool available) {
        // The token must be tested first: m_generation is a member and may not be read once the
        // manager is gone.
        if (life.expired() || generation != m_generation)
            return; // the module is gone, or a newer request owns the sound now
        m_checking = false;
        if (!available) {
            notifyFailure();
            return;
        }
        fetchWordSound(n);
    });
}

void TDictManager::fetchWordSound(std::int64_t n)
{
    const QUrl url = serverUrl(SoundServerPath(n));
    if (url.isEmpty()) {
        notifyFailure();
        return;
    }
    // Only captured here, since playSoundNumber has already raised it for this request. The
    // callback needs no life token because the destructor cancels m_fetch.
    const std::uint64_t generation = m_generation;
    m_fetch.Get(url, m_limits, [this, generation, n](net::THttpResult result) {
        soundDownloaded(generation, n, result);
    });
}

void TDictManager::soundDownloaded(std::uint64_t generation, std::int64_t n, const net::THttpResult& result)
{
    if (generation != m_generation)
        return; // superseded: its bytes go with the result
    if (!result.Usable()) {
        notifyFailure();
        return;
    }
    // Bytes that arrive but cannot be opened count as a failed download, unlike a damaged pack
    // record, which stays silent. The last word stays unchanged, so the next press tries again.
    if (!m_speaker->OpenMemory(result.Body)) {
        notifyFailure();
        return;
    }
    m_lastWordSpoken = n;
    m_speaker->Play();
    if (OnSoundStarted)
        OnSoundStarted(n);
}

void TDictManager::notifyFailure()
{
    // Failures are reported only if the request was made with notify set; the clicks on a document
    // pass false and fail quietly.
    if (m_enableNotify && OnMessage)
        OnMessage(kSoundDownloadFailed);
}

void TDictManager::UseShellInternetCheck()
{
    // Made once and reused when this is called again.
    if (!m_checkContext)
        m_checkContext = std::make_unique<QObject>();
    QObject* context = m_checkContext.get();
    // The context goes with the module, so the worker's answer never reaches a freed one.
    SetInternetCheck([context](std::function<void(bool)> done) {
        services::CheckInternetAvailable(context, std::move(done));
    });
}

// The look-ups under a point or caret may find no sound; such a number ends here and leaves the
// current sound playing.
void TDictManager::speakIfSound(std::int64_t n)
{
    if (IsValidSoundNumber(n))
        SpeakWord(n, false, false);
}

void TDictManager::ClickSpeakWord(editor::TDocumentView& doc, QPointF point, bool anyone)
{
    speakIfSound(SoundOfWordAt(m_search, doc, point, anyone, kSpeakFormats));
}

void TDictManager::ClickSpeakWord(editor::TDocumentView& doc, bool anyone)
{
    speakIfSound(SoundOfWordAtCaret(m_search, doc, anyone, kSpeakFormats));
}

// Differs from ClickSpeakWord only in the set of text formats it accepts.
void TDictManager::ClickSpeakWordNormal(editor::TDocumentView& doc, QPointF point, bool anyone)
{
    speakIfSound(SoundOfWordAt(m_search, doc, point, anyone, kSpeakFormatsNormal));
}

void TDictManager::ClickSpeakWordNormal(editor::TDocumentView& doc, bool anyone)
{
    speakIfSound(SoundOfWordAtCaret(m_search, doc, anyone, kSpeakFormatsNormal));
}

void TDictManager::ChangeOldPronunciations(editor::TDocumentView& doc)
{
    // The namespace is needed: the bare name would find this method and call itself without end.
    dictionaries::ChangeOldPronunciations(doc);
}

void TDictManager::ReloadResources(const base::TQRTResourceFile* pack)
{
    // Declared outside the if, so a pack opened here lives until its icons are loaded. A pack
    // given by the caller stays the caller's.
    std::unique_ptr<base::TQRTResourceFile> own;
    if (!pack) {
        own = std::make_unique<base::TQRTResourceFile>(base::InterfacePackPath());
        pack = own.get();
    }
    // A missing pack leaves the lists without icons; the words still show.
    LoadDicIcons(*m_dexDic, *pack);
}

void TDictManager::ReleaseResources()
{
    // Empties the pictures but keeps the image object, so pointers to it stay valid and
    // ReloadResources can fill it again.
    m_dexDic->DEXBitmap()->Clear();
}

TSubDictFrm* TDictManager::SubDict() const { return m_subDict->Form; }

// Makes the pop-up on first use, reuses it while it lives, and returns what its search returns, or
// -1 without a parent.
int TDictManager::SubSearchEVDic(ui::TControl* parent, const QString& word, int id)
{
    if (!parent)
        return -1;
    TSubDictFrm* pop = m_subDict->Form;
    const bool made = !pop;
    if (made) {
        // Searches through m_subSearch, so the pop-up does not use the m_search object that serves
        // the sound look-ups. Both still work on m_evTable.
        pop = new TSubDictFrm(parent, m_subSearch);
        pop->SetVisible(false);
        pop->OnSpeak = [this](std::int64_t n) { SpeakWord(n, false, false); };
        pop->OnShowPicture = [this](int picture, const QString& word, std::int64_t sound) {
            if (OnShowIllustration)
                OnShowIllustration(picture, word, sound);
        };
        // From here on a pop-up freed elsewhere clears the pointer, and the next call makes a new
        // one.
        m_subDict->Watch(pop);
    }
    // A host that sets OnShowSubDict takes over the parent, place and visibility of the pop-up;
    // the other branch handles them here.
    if (OnShowSubDict) {
        OnShowSubDict(*pop);
    } else {
        if (pop->Parent() != parent)
            pop->SetParent(parent);
        // Centred only when new, so a later search leaves it where it is. In a parent 800 wide, a
        // pop-up of 300 starts at 250; in one 200 wide the result would be -50 and is raised to 0.
        if (made)
            pop->SetPosition(std::max(0.0f, (parent->Width() - pop->Width()) / 2),
                             std::max(0.0f, (parent->Height() - pop->Height()) / 2));
        pop->SetVisible(true);
    }
    return pop->SearchEVDic(word, id);
}

} // namespace lumora::dictionaries
