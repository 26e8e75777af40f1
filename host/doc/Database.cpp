/*
 * Keeps the objects of a database in a map ordered by UID, with a pointer table beside it for fast
 * lookup, and streams their state out and back in. An ordinary change first hands the old state to
 * RecordChange, then logs itself through Touch, and only then alters the object; undo and rollback
 * put states back through Restore, which logs but does not record. The change log, the content
 * stamps and the lookup table have to move together with the map, so objects enter and leave
 * through a few private helpers. A process-wide set of live databases lets callers test a pointer
 * before using it.
 */
#include "Database.h"

#include <atomic>

#include <algorithm>
#include <unordered_set>

#include "Boss.h"
#include "CreateObject.h"
#include "HexText.h"
#include "HostConstants.h"
#include "PersistStreams.h"

namespace host {
namespace {

// The registries below are never destroyed: a database may be destroyed by
// an exit handler after static objects are gone.
std::unordered_set<const IDataBase*>& LiveDataBases() {
    static auto* live = new std::unordered_set<const IDataBase*>;
    return *live;
}

// The databases last found live: nearly every object access asks about one
// of the same two or three databases, so most answers need no hash lookup.
// A database leaves them when it goes away.
const IDataBase* gRecentlyLive[2] = {nullptr, nullptr};

// The pointer is only compared and hashed, not followed, so an address whose database is gone can
// be asked about.
bool IsLive(const IDataBase* db) {
    // An empty slot holds null, so a null db can match one; the comparison with nullptr turns that
    // match into false.
    if (db == gRecentlyLive[0] || db == gRecentlyLive[1]) return db != nullptr;
    if (!db || LiveDataBases().count(db) == 0) return false;
    gRecentlyLive[1] = gRecentlyLive[0];
    gRecentlyLive[0] = db;
    return true;
}

// Restores a flag on every way out.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }

private:
    bool& flag_;
    // The earlier value is put back rather than false, so a nested scope does not switch the flag
    // off for the outer one.
    bool old_;
};

uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

// Below this many UIDs the lookup table is kept whatever the number of
// objects (8 bytes a UID); above it, only while it stays within a few
// slots an object.
constexpr std::size_t kTableFloor = std::size_t(1) << 20;
// Eight slots an object overtakes the floor of 1,048,576 beyond 131,072 objects: with 200,000
// objects the table may reach UID 1,599,999.
constexpr std::size_t kSlotsPerObject = 8;

std::vector<Database::DestroyHook>& DestroyHooks() {
    static auto* hooks = new std::vector<Database::DestroyHook>;
    return *hooks;
}

}  // namespace

Database::Database() : serial_(NextSerial()) { LiveDataBases().insert(this); }

// The database leaves the live set and the recent slots first, so From already answers null for it
// while its objects are released. A stale slot would keep calling a dead address live. The hooks
// run last and get the serial, not the pointer.
Database::~Database() {
    LiveDataBases().erase(this);
    for (const IDataBase*& recent : gRecentlyLive) {
        if (recent == this) recent = nullptr;
    }
    ForgetDataBase(*this);
    Clear();
    for (DestroyHook hook : DestroyHooks()) hook(serial_);
}

// Null and repeated hooks are ignored, so a hook added twice still runs once for each database
// destroyed.
void Database::AddDestroyHook(DestroyHook hook) {
    if (hook && std::find(DestroyHooks().begin(), DestroyHooks().end(), hook) == DestroyHooks().end()) {
        DestroyHooks().push_back(hook);
    }
}

// The first stamp is 1, which leaves 0 free to mean no object in Stamp and no known content in
// Restore.
uint64_t Database::NewStamp() {
    static std::atomic<uint64_t> stamps{0};
    return ++stamps;
}

const Database::Entry* Database::FindBeyondTable(uint32_t uid) const {
    auto found = entries_.find(uid);
    return found == entries_.end() ? nullptr : &found->second;
}

// Adds the entry unless the UID is taken, in which case the existing entry stays and is returned.
// The pointers put in the table stay good because map nodes do not move when others are added or
// removed.
Database::Entry& Database::Emplace(uint32_t uid, Entry entry) {
    auto [it, added] = entries_.emplace(uid, std::move(entry));
    if (!added) return it->second;
    if (uid < byUID_.size()) {
        byUID_[uid] = &it->second;
        return it->second;
    }
    // Counted as outside the table first; if the table then grows, the loop below takes it off
    // again along with the others it brings in. With a table of size 5 and a new UID 9, the table
    // grows to 10, the loop starts at 5, and the count is back to 0 if 9 was the only one outside.
    ++beyondTable_;
    if (uid < std::max(kTableFloor, kSlotsPerObject * entries_.size())) {
        // Whatever lay between the old end of the table and `uid` comes in.
        const std::size_t from = byUID_.size();
        byUID_.resize(std::size_t(uid) + 1, nullptr);
        for (auto at = entries_.lower_bound(static_cast<uint32_t>(from)); at != entries_.end() && at->first <= uid; ++at) {
            byUID_[at->first] = &at->second;
            --beyondTable_;
        }
    }
    return it->second;
}

// The table slot is emptied before the map node is freed, since it points into that node. Pointers
// to the entry are dead afterwards.
void Database::Erase(uint32_t uid) {
    auto found = entries_.find(uid);
    if (found == entries_.end()) return;
    if (uid < byUID_.size()) byUID_[uid] = nullptr;
    else --beyondTable_;
    entries_.erase(found);
}

// Rebuilds the table and the outside count from the map alone, for when the map was replaced as a
// whole. UIDs come in ascending order, so each resize only extends the table.
void Database::Reindex() {
    byUID_.clear();
    beyondTable_ = 0;
    const std::size_t bound = std::max(kTableFloor, kSlotsPerObject * entries_.size());
    for (auto& [uid, entry] : entries_) {
        if (uid >= bound) {
            ++beyondTable_;
            continue;
        }
        if (uid >= byUID_.size()) byUID_.resize(std::size_t(uid) + 1, nullptr);
        byUID_[uid] = &entry;
    }
}

uint64_t Database::Stamp(UID uid) const {
    const Entry* found = Find(uid.Get());
    return found ? found->stamp : 0;
}

// Logs one change under both the UID and the class. The class is passed in because the object may
// not have it, or not exist, at that moment, as in Restore; the content stamp is renewed only if
// the object is there.
void Database::Touch(UID uid, ClassID cls) {
    ++changes_;
    changeCount_ = NewStamp();
    changedAt_[uid.Get()] = changes_;
    classChangedAt_[cls.Get()] = changes_;
    if (Entry* found = Find(uid.Get())) found->stamp = NewStamp();
}

// A change counts only if it is later than since: an object last changed at 12 has changed since
// 11 but not since 12. A live object without an entry of its own, such as one just loaded, is
// covered by everything_.
bool Database::ChangedSince(UID uid, uint64_t since) const {
    if (everything_ > since) return true;
    auto found = changedAt_.find(uid.Get());
    if (found != changedAt_.end()) return found->second > since;
    // An object gone keeps no entry (a long job makes and deletes objects
    // by the hundred thousand): the latest deletion stands for its own.
    return lastDeletion_ > since && !IsValidUID(uid);
}

// Has to follow Touch for the same deletion: it removes the entry Touch wrote and takes the number
// Touch gave as the latest deletion.
void Database::Forget(UID uid) {
    changedAt_.erase(uid.Get());
    lastDeletion_ = changes_;
}

bool Database::ClassChangedSince(ClassID cls, uint64_t since) const {
    if (everything_ > since) return true;
    auto found = classChangedAt_.find(cls.Get());
    return found != classChangedAt_.end() && found->second > since;
}

// The downcast holds because only the Database constructor puts pointers into the live set.
Database* Database::From(const IDataBase* db) {
    if (!IsLiveDataBase(db)) return nullptr;
    return const_cast<Database*>(static_cast<const Database*>(db));
}

bool Database::IsValidUID(UID uid) const { return uid.IsValid() && Find(uid.Get()) != nullptr; }

ClassID Database::GetClass(UID uid) const {
    const Entry* found = Find(uid.Get());
    return found ? found->cls : kInvalidClass;
}

IPMUnknown* Database::Instantiate(UID uid, PMIID iid) const {
    const Entry* found = Find(uid.Get());
    if (!found || !found->boss) return nullptr;
    return found->boss->QueryInterface(iid);
}

// Returns null when the class cannot be created or the result is not a boss. Otherwise the
// reference from CreateObject passes to the caller's entry, and Drop releases it.
Boss* Database::MakeBoss(ClassID cls, UID uid) {
    IPMUnknown* unknown = ::CreateObject(cls, IID_IUNKNOWN);
    if (!unknown) return nullptr;
    Boss* boss = AsBoss(unknown);
    if (!boss) {
        unknown->Release();
        return nullptr;
    }
    boss->SetOwner(this, uid);
    return boss;
}

void Database::Drop(Entry& entry) {
    if (entry.boss) {
        // Others may still hold references, so the boss can outlive its entry; it is detached
        // first and no longer names this database.
        entry.boss->SetOwner(nullptr, kInvalidUID);
        entry.boss->Release();
        entry.boss = nullptr;
    }
}

// Releases the objects from the highest UID down. The root, the next UID and the change log are
// left to the callers.
void Database::Clear() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) Drop(it->second);
    entries_.clear();
    byUID_.clear();
    beyondTable_ = 0;
}

// The UID is used up only when the object could be made, so a failed call leaves nothing changed.
UID Database::CreateRoot(ClassID cls) {
    const UID uid(nextUID_);
    Boss* boss = MakeBoss(cls, uid);
    if (!boss) return kInvalidUID;
    ++nextUID_;
    Emplace(uid.Get(), Entry{cls, boss, {}});
    root_ = uid;
    return uid;
}

UID Database::NewUID(ClassID cls) {
    const UID uid(nextUID_);
    Boss* boss = MakeBoss(cls, uid);
    if (!boss) return kInvalidUID;
    ++nextUID_;
    // Comes before Emplace, so a state captured now has exists false, and restoring it removes the
    // object.
    if (recording_) RecordChange(*this, uid);  // records that the object did not exist
    Emplace(uid.Get(), Entry{cls, boss, {}});
    Touch(uid, cls);
    modified_ = true;
    return uid;
}

// Refuses the root and unknown UIDs. The state is recorded and the change logged while the entry
// still exists; Forget comes last because it replaces the log entry that Touch has just written.
bool Database::DeleteUID(UID uid) {
    Entry* found = Find(uid.Get());
    if (!found || uid == root_) return false;
    if (recording_) RecordChange(*this, uid);
    Touch(uid, found->cls);
    Drop(*found);
    Erase(uid.Get());
    Forget(uid);
    modified_ = true;
    return true;
}

void Database::EndTransaction() {
    // An end without a begin is ignored, so the count does not go below zero.
    if (transactions_ > 0) --transactions_;
}

// Call it before altering the object, since the state is captured as it stands. During a restore
// it does nothing, so an implementation that calls it while reading its data does not record a new
// change.
void Database::PreDirty(UID uid) {
    if (restoring_) return;
    const Entry* found = Find(uid.Get());
    if (!uid.IsValid() || !found) return;
    // Copied out before RecordChange, so that nothing after that call reads through the entry
    // pointer.
    const ClassID cls = found->cls;
    if (recording_) RecordChange(*this, uid);
    Touch(uid, cls);
    modified_ = true;
}

std::vector<StoredRecord> CaptureRecords(const Boss& boss, IDataBase* db) {
    std::vector<StoredRecord> records;
    const ClassRecord& cls = boss.GetClass();
    records.reserve(cls.persistentSlots.size());
    // The database's buffer rather than one kept per thread: a capture can
    // run while the process ends (a session saved from a static's
    // destructor), after the thread's own storage is gone.
    const Database* owner = Database::From(db);
    std::vector<uint8_t> buffer = owner ? owner->TakeScratch() : std::vector<uint8_t>();
    for (const uint32_t slot : cls.persistentSlots) {
        const ResolvedEntry& resolved = cls.resolved[slot];
        IPMUnknown* impl = boss.Implementation(slot);
        if (!impl) continue;
        // Clearing keeps the capacity, so the buffer is reused from slot to slot while each record
        // gets a copy of exactly its own size.
        buffer.clear();
        WriteStream stream(db, buffer);
        resolved.node->readWrite(impl, &stream, resolved.impl);
        records.push_back(StoredRecord{resolved.iid, resolved.impl, std::vector<uint8_t>(buffer.begin(), buffer.end())});
    }
    if (owner) owner->KeepScratch(std::move(buffer));
    return records;
}

bool FillRecords(Boss& boss, const std::vector<StoredRecord>& records, IDataBase* db,
                 std::vector<StoredRecord>* kept, std::string* error, const std::function<UID(UID)>* map) {
    const ClassRecord& cls = boss.GetClass();
    for (const StoredRecord& record : records) {
        const std::size_t slot = cls.SlotOf(record.iid);
        // The same interface may now be served by another implementation; its ID must match too,
        // or the data would be read by code that did not write it.
        const bool readable = slot != ClassRecord::kNoSlot && cls.resolved[slot].impl == record.impl &&
                              cls.resolved[slot].node && cls.resolved[slot].node->readWrite;
        if (!readable) {
            if (kept) kept->push_back(record);  // its plug-in is not loaded: keep it as it is
            continue;
        }
        const ResolvedEntry& resolved = cls.resolved[slot];
        IPMUnknown* impl = boss.Implementation(slot);
        ReadStream stream(db, record.data.data(), record.data.size());
        stream.SetUIDMap(map);
        if (impl) resolved.node->readWrite(impl, &stream, resolved.impl);
        if (!impl || stream.Failed()) {
            if (error) {
                *error = "the data of implementation " + Hex(record.impl.Get()) + " (" +
                         (resolved.node->name ? resolved.node->name : "?") + ") of object " +
                         std::to_string(boss.GetOwnerUID().Get()) + " cannot be read";
            }
            // Stops at the first failure; the records read before it stay in the boss.
            return false;
        }
    }
    return true;
}

// An unknown UID gives a state with exists false. Kept records follow the ones just streamed, so
// data that could not be read goes along into undo steps and stored states.
ObjectState Database::Capture(UID uid) const {
    ObjectState state;
    const Entry* found = Find(uid.Get());
    if (!found) return state;
    const Entry& entry = *found;
    state.exists = true;
    state.cls = entry.cls;
    state.stamp = entry.stamp;
    if (entry.boss) state.records = CaptureRecords(*entry.boss, const_cast<Database*>(this));
    state.records.insert(state.records.end(), entry.kept.begin(), entry.kept.end());
    return state;
}

bool Database::Fill(Entry& entry, const std::vector<StoredRecord>& records, std::string* error,
                    const std::function<UID(UID)>* map) {
    // Records kept from the earlier state must go first, or a refill would add to them. Without a
    // boss, all the new records are kept unread.
    entry.kept.clear();
    if (!entry.boss) {
        entry.kept = records;
        return true;
    }
    return FillRecords(*entry.boss, records, this, &entry.kept, error, map);
}

bool Database::Restore(UID uid, const ObjectState& state, std::string* error) {
    // Set for the whole call, so that PreDirty stays silent while the implementations read their
    // data.
    FlagScope guard(restoring_);
    Entry* entry = Find(uid.Get());
    // Both the class it had and the one it gets back changed.
    if (entry) Touch(uid, entry->cls);
    if (state.exists) Touch(uid, state.cls);
    if (!state.exists) {
        // The root is not removed even when the state says it did not exist; the call still
        // succeeds.
        if (entry && uid != root_) {
            Drop(*entry);
            Erase(uid.Get());
            Forget(uid);
        }
        return true;
    }
    // A boss cannot change its class, so the old object goes and a new one is made under the same
    // UID. The pointer is reset because Erase freed the entry.
    if (entry && entry->cls != state.cls) {
        Drop(*entry);
        Erase(uid.Get());
        entry = nullptr;
    }
    if (!entry) {
        entry = &Emplace(uid.Get(), Entry{state.cls, MakeBoss(state.cls, uid), {}});
        // Keeps later UIDs from colliding with this one: restoring UID 12 while the next is 10
        // makes the next 13.
        if (uid.Get() >= nextUID_) nextUID_ = uid.Get() + 1;
    }
    const bool filled = Fill(*entry, state.records, error);
    // Put back as it was, it is what it was (a state read from elsewhere
    // is new content).
    if (filled && state.stamp != 0) entry->stamp = state.stamp;
    return filled;
}

bool Database::FillFrom(UID uid, const ObjectState& state, const std::function<UID(UID)>& map, std::string* error) {
    Entry* entry = Find(uid.Get());
    if (!entry || !state.exists || entry->cls != state.cls) {
        if (error) *error = "object " + std::to_string(uid.Get()) + " cannot take that state";
        return false;
    }
    // Must run before the flag is set: PreDirty returns at once while restoring_ is true, and the
    // change would not be recorded.
    PreDirty(uid);
    FlagScope guard(restoring_);
    return Fill(*entry, state.records, error, &map);
}

std::vector<UID> Database::UIDs() const {
    std::vector<UID> uids;
    uids.reserve(entries_.size());
    for (const auto& [uid, entry] : entries_) uids.emplace_back(uid);
    return uids;
}

// Replaces the whole contents. The next UID is raised above every object given, whatever the
// caller passed: with 5 passed and an object 8, it becomes 9.
bool Database::Load(UID root, uint32_t nextUID, const std::vector<std::pair<UID, ObjectState>>& objects,
                    std::string* error) {
    FlagScope guard(restoring_);
    TouchAll();
    Clear();
    nextUID_ = nextUID;
    root_ = root;
    // Every object exists before any reads its data, so references resolve.
    for (const auto& [uid, state] : objects) {
        Emplace(uid.Get(), Entry{state.cls, MakeBoss(state.cls, uid), {}});
        if (uid.Get() >= nextUID_) nextUID_ = uid.Get() + 1;
    }
    for (const auto& [uid, state] : objects) {
        if (!Fill(*Find(uid.Get()), state.records, error)) {
            Clear();
            root_ = kInvalidUID;
            return false;
        }
    }
    modified_ = false;
    return true;
}

// The steps in the old history describe objects that are no longer here, so the history is cleared
// at the end. This database keeps its address and serial, while both databases log a change of
// everything.
void Database::TakeContents(Database& other) {
    ForgetDataBase(*this);
    TouchAll();
    other.TouchAll();
    Clear();
    entries_ = std::move(other.entries_);
    // A moved-from map has no guaranteed contents, so it is emptied before its table is rebuilt.
    other.entries_.clear();
    other.Reindex();
    Reindex();
    for (auto& [uid, entry] : entries_) {
        // Each boss still names the other database as its owner until this call.
        if (entry.boss) entry.boss->SetOwner(this, UID(uid));
    }
    root_ = other.root_;
    nextUID_ = other.nextUID_;
    modified_ = other.modified_;
    other.root_ = kInvalidUID;
    ClearHistory();
}

void Database::ClearHistory() {
    undo_.clear();
    redo_.clear();
}

}  // namespace host

bool IsLiveDataBase(const IDataBase* db) {
    return host::IsLive(db);
}

uint64_t GetDataBaseChangeCount(const IDataBase* db) {
    const host::Database* host = host::Database::From(db);
    // A live database's count is a stamp and so at least 1; 0 therefore means that db is null or
    // gone.
    return host ? host->ChangeCount() : 0;
}
