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

// Restores a flag on every way out.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

std::vector<Database::DestroyHook>& DestroyHooks() {
    static auto* hooks = new std::vector<Database::DestroyHook>;
    return *hooks;
}

}  // namespace

Database::Database() : serial_(NextSerial()) { LiveDataBases().insert(this); }

Database::~Database() {
    LiveDataBases().erase(this);
    ForgetDataBase(*this);
    Clear();
    for (DestroyHook hook : DestroyHooks()) hook(serial_);
}

void Database::AddDestroyHook(DestroyHook hook) {
    if (hook && std::find(DestroyHooks().begin(), DestroyHooks().end(), hook) == DestroyHooks().end()) {
        DestroyHooks().push_back(hook);
    }
}

uint64_t Database::NewStamp() {
    static std::atomic<uint64_t> stamps{0};
    return ++stamps;
}

uint64_t Database::Stamp(UID uid) const {
    auto found = entries_.find(uid.Get());
    return found == entries_.end() ? 0 : found->second.stamp;
}

void Database::Touch(UID uid, ClassID cls) {
    ++changes_;
    changeCount_ = NewStamp();
    changedAt_[uid.Get()] = changes_;
    classChangedAt_[cls.Get()] = changes_;
    if (auto found = entries_.find(uid.Get()); found != entries_.end()) found->second.stamp = NewStamp();
}

bool Database::ChangedSince(UID uid, uint64_t since) const {
    if (everything_ > since) return true;
    auto found = changedAt_.find(uid.Get());
    if (found != changedAt_.end()) return found->second > since;
    // An object gone keeps no entry (a long job makes and deletes objects
    // by the hundred thousand): the latest deletion stands for its own.
    return lastDeletion_ > since && !IsValidUID(uid);
}

void Database::Forget(UID uid) {
    changedAt_.erase(uid.Get());
    lastDeletion_ = changes_;
}

bool Database::ClassChangedSince(ClassID cls, uint64_t since) const {
    if (everything_ > since) return true;
    auto found = classChangedAt_.find(cls.Get());
    return found != classChangedAt_.end() && found->second > since;
}

Database* Database::From(const IDataBase* db) {
    if (!IsLiveDataBase(db)) return nullptr;
    return const_cast<Database*>(static_cast<const Database*>(db));
}

bool Database::IsValidUID(UID uid) const { return uid.IsValid() && entries_.count(uid.Get()) != 0; }

ClassID Database::GetClass(UID uid) const {
    auto it = entries_.find(uid.Get());
    return it == entries_.end() ? kInvalidClass : it->second.cls;
}

IPMUnknown* Database::Instantiate(UID uid, PMIID iid) const {
    auto it = entries_.find(uid.Get());
    if (it == entries_.end() || !it->second.boss) return nullptr;
    return it->second.boss->QueryInterface(iid);
}

Boss* Database::MakeBoss(ClassID cls, UID uid) {
    IPMUnknown* unknown = ::CreateObject(cls, IID_IUNKNOWN);
    if (!unknown) return nullptr;
    Boss* boss = dynamic_cast<Boss*>(unknown);
    if (!boss) {
        unknown->Release();
        return nullptr;
    }
    boss->SetOwner(this, uid);
    return boss;
}

void Database::Drop(Entry& entry) {
    if (entry.boss) {
        entry.boss->SetOwner(nullptr, kInvalidUID);
        entry.boss->Release();
        entry.boss = nullptr;
    }
}

void Database::Clear() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) Drop(it->second);
    entries_.clear();
}

UID Database::CreateRoot(ClassID cls) {
    const UID uid(nextUID_);
    Boss* boss = MakeBoss(cls, uid);
    if (!boss) return kInvalidUID;
    ++nextUID_;
    entries_.emplace(uid.Get(), Entry{cls, boss, {}});
    root_ = uid;
    return uid;
}

UID Database::NewUID(ClassID cls) {
    const UID uid(nextUID_);
    Boss* boss = MakeBoss(cls, uid);
    if (!boss) return kInvalidUID;
    ++nextUID_;
    if (recording_) RecordChange(*this, uid);  // records that the object did not exist
    entries_.emplace(uid.Get(), Entry{cls, boss, {}});
    Touch(uid, cls);
    modified_ = true;
    return uid;
}

bool Database::DeleteUID(UID uid) {
    auto it = entries_.find(uid.Get());
    if (it == entries_.end() || uid == root_) return false;
    if (recording_) RecordChange(*this, uid);
    Touch(uid, it->second.cls);
    Drop(it->second);
    entries_.erase(it);
    Forget(uid);
    modified_ = true;
    return true;
}

void Database::EndTransaction() {
    if (transactions_ > 0) --transactions_;
}

void Database::PreDirty(UID uid) {
    if (restoring_) return;
    auto it = entries_.find(uid.Get());
    if (!uid.IsValid() || it == entries_.end()) return;
    if (recording_) RecordChange(*this, uid);
    Touch(uid, it->second.cls);
    modified_ = true;
}

std::vector<StoredRecord> CaptureRecords(const Boss& boss, IDataBase* db) {
    std::vector<StoredRecord> records;
    const ClassRecord& cls = boss.GetClass();
    for (std::size_t slot = 0; slot < cls.resolved.size(); ++slot) {
        const ResolvedEntry& resolved = cls.resolved[slot];
        if (!resolved.node || !resolved.node->readWrite) continue;
        IPMUnknown* impl = boss.Implementation(slot);
        if (!impl) continue;
        StoredRecord record{resolved.iid, resolved.impl, {}};
        record.data.reserve(128);  // most records are small: no growing a byte at a time
        WriteStream stream(db, record.data);
        resolved.node->readWrite(impl, &stream, resolved.impl);
        records.push_back(std::move(record));
    }
    return records;
}

bool FillRecords(Boss& boss, const std::vector<StoredRecord>& records, IDataBase* db,
                 std::vector<StoredRecord>* kept, std::string* error, const std::function<UID(UID)>* map) {
    const ClassRecord& cls = boss.GetClass();
    for (const StoredRecord& record : records) {
        std::size_t slot = 0;
        for (; slot < cls.resolved.size(); ++slot) {
            const ResolvedEntry& r = cls.resolved[slot];
            if (r.iid == record.iid && r.impl == record.impl && r.node && r.node->readWrite) break;
        }
        if (slot == cls.resolved.size()) {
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
            return false;
        }
    }
    return true;
}

ObjectState Database::Capture(UID uid) const {
    ObjectState state;
    auto it = entries_.find(uid.Get());
    if (it == entries_.end()) return state;
    const Entry& entry = it->second;
    state.exists = true;
    state.cls = entry.cls;
    state.stamp = entry.stamp;
    if (entry.boss) state.records = CaptureRecords(*entry.boss, const_cast<Database*>(this));
    state.records.insert(state.records.end(), entry.kept.begin(), entry.kept.end());
    return state;
}

bool Database::Fill(Entry& entry, const std::vector<StoredRecord>& records, std::string* error,
                    const std::function<UID(UID)>* map) {
    entry.kept.clear();
    if (!entry.boss) {
        entry.kept = records;
        return true;
    }
    return FillRecords(*entry.boss, records, this, &entry.kept, error, map);
}

bool Database::Restore(UID uid, const ObjectState& state, std::string* error) {
    FlagScope guard(restoring_);
    auto it = entries_.find(uid.Get());
    // Both the class it had and the one it gets back changed.
    if (it != entries_.end()) Touch(uid, it->second.cls);
    if (state.exists) Touch(uid, state.cls);
    if (!state.exists) {
        if (it != entries_.end() && uid != root_) {
            Drop(it->second);
            entries_.erase(it);
            Forget(uid);
        }
        return true;
    }
    if (it != entries_.end() && it->second.cls != state.cls) {
        Drop(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        it = entries_.emplace(uid.Get(), Entry{state.cls, MakeBoss(state.cls, uid), {}}).first;
        if (uid.Get() >= nextUID_) nextUID_ = uid.Get() + 1;
    }
    const bool filled = Fill(it->second, state.records, error);
    // Put back as it was, it is what it was (a state read from elsewhere
    // is new content).
    if (filled && state.stamp != 0) it->second.stamp = state.stamp;
    return filled;
}

bool Database::FillFrom(UID uid, const ObjectState& state, const std::function<UID(UID)>& map, std::string* error) {
    auto it = entries_.find(uid.Get());
    if (it == entries_.end() || !state.exists || it->second.cls != state.cls) {
        if (error) *error = "object " + std::to_string(uid.Get()) + " cannot take that state";
        return false;
    }
    PreDirty(uid);
    FlagScope guard(restoring_);
    return Fill(it->second, state.records, error, &map);
}

std::vector<UID> Database::UIDs() const {
    std::vector<UID> uids;
    uids.reserve(entries_.size());
    for (const auto& [uid, entry] : entries_) uids.emplace_back(uid);
    return uids;
}

bool Database::Load(UID root, uint32_t nextUID, const std::vector<std::pair<UID, ObjectState>>& objects,
                    std::string* error) {
    FlagScope guard(restoring_);
    TouchAll();
    Clear();
    nextUID_ = nextUID;
    root_ = root;
    // Every object exists before any reads its data, so references resolve.
    for (const auto& [uid, state] : objects) {
        entries_.emplace(uid.Get(), Entry{state.cls, MakeBoss(state.cls, uid), {}});
        if (uid.Get() >= nextUID_) nextUID_ = uid.Get() + 1;
    }
    for (const auto& [uid, state] : objects) {
        if (!Fill(entries_.at(uid.Get()), state.records, error)) {
            Clear();
            root_ = kInvalidUID;
            return false;
        }
    }
    modified_ = false;
    return true;
}

void Database::TakeContents(Database& other) {
    ForgetDataBase(*this);
    TouchAll();
    other.TouchAll();
    Clear();
    entries_ = std::move(other.entries_);
    other.entries_.clear();
    for (auto& [uid, entry] : entries_) {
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
    return db && host::LiveDataBases().count(db) != 0;
}

uint64_t GetDataBaseChangeCount(const IDataBase* db) {
    const host::Database* host = host::Database::From(db);
    return host ? host->ChangeCount() : 0;
}
