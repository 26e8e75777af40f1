// The host's database: the persistent objects of one document (or of the
// session workspace), each a boss under its UID.
//
// Besides IDataBase it offers the host side: the streamed state of an object
// (what the document file stores and what undo keeps), putting such a state
// back, and the undo history of the database. Objects whose class no loaded
// plug-in declares, and records of implementations no loaded plug-in
// provides, are kept byte for byte and written back unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HostExport.h"
#include "IDataBase.h"
#include "IDs.h"
#include "PMString.h"
#include "UID.h"

namespace host {

class Boss;

// The stored data of one persistent implementation of an object.
struct StoredRecord {
    PMIID iid;
    ImplementationID impl;
    std::vector<uint8_t> data;
    friend bool operator==(const StoredRecord&, const StoredRecord&) = default;
};

// The streamed state of one object, or its absence. `stamp` is the
// object's content stamp when it was captured (see Database::Stamp); two
// states are the same whatever their stamps.
struct ObjectState {
    bool exists = false;
    ClassID cls;
    std::vector<StoredRecord> records;
    uint64_t stamp = 0;
    friend bool operator==(const ObjectState& a, const ObjectState& b) {
        return a.exists == b.exists && a.cls == b.cls && a.records == b.records;
    }
};

// One step of the undo (or redo) history: the states to put back.
struct UndoStep {
    PMString name;
    std::vector<std::pair<UID, ObjectState>> states;
};

class HOST_API Database final : public IDataBase {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    UID GetRootUID() const override { return root_; }
    bool IsValidUID(UID uid) const override;
    ClassID GetClass(UID uid) const override;
    IPMUnknown* Instantiate(UID uid, PMIID iid) const override;
    UID NewUID(ClassID cls) override;
    bool DeleteUID(UID uid) override;
    void BeginTransaction() override { ++transactions_; }
    void EndTransaction() override;
    bool IsModified() const override { return modified_; }

    // Creates the root object (not recorded for undo).
    UID CreateRoot(ClassID cls);
    // While off, changes are not recorded with open commands or sequences
    // (a database being set up has nothing to undo).
    void SetRecording(bool recording) { recording_ = recording; }
    void SetModified(bool modified) { modified_ = modified; }
    int32_t OpenTransactions() const { return transactions_; }

    // Records the object's state with the open command or sequence, then
    // marks the database modified.
    void PreDirty(UID uid);

    ObjectState Capture(UID uid) const;
    // Puts `state` in place: creates, refills or removes the object. False
    // with `error` when an implementation cannot read its record back.
    bool Restore(UID uid, const ObjectState& state, std::string* error);
    // Fills the existing object `uid` from `state` (the state of another
    // object of the same class, possibly of another database), every UID
    // read passing through `map`. The change is recorded like any other.
    bool FillFrom(UID uid, const ObjectState& state, const std::function<UID(UID)>& map, std::string* error);

    // All objects, in UID order.
    std::vector<UID> UIDs() const;
    uint32_t NextUID() const { return nextUID_; }

    // Builds a database from stored states (a document file): false with
    // `error` when a record cannot be read; the database is then empty.
    bool Load(UID root, uint32_t nextUID, const std::vector<std::pair<UID, ObjectState>>& objects,
              std::string* error);
    // Moves every object of `other` into this database (revert keeps the
    // document's database, so references to it stay valid).
    void TakeContents(Database& other);

    std::vector<UndoStep>& UndoSteps() { return undo_; }
    std::vector<UndoStep>& RedoSteps() { return redo_; }
    const std::vector<UndoStep>& UndoSteps() const { return undo_; }
    const std::vector<UndoStep>& RedoSteps() const { return redo_; }
    void ClearHistory();

    // The host database behind `db` when it is live, else null.
    static Database* From(const IDataBase* db);
    // Unique to this database in the process: an address can come back for
    // a later database, a serial never does.
    uint64_t Serial() const { return serial_; }

    // The change log, for what keeps results derived from objects (the
    // kept compositions). Every change to an object counts: a change made
    // by a command, by a rollback, undo or redo, creating or deleting it,
    // filling it from another; loading the database or taking another's
    // contents changes every object. Changes() grows with each change;
    // ChangedSince tells whether `uid` (an object of class `cls`, or any
    // object of that class when `uid` is invalid) changed after the moment
    // `since` that Changes() answered.
    uint64_t Changes() const { return changes_; }
    // Moves on with Changes(), drawn from numbers no database had before
    // (GetDataBaseChangeCount answers it).
    uint64_t ChangeCount() const { return changeCount_; }
    bool ChangedSince(UID uid, uint64_t since) const;
    bool ClassChangedSince(ClassID cls, uint64_t since) const;
    // The object's content stamp (0: no such object): every change gives
    // the object a stamp no content had before in this process, and a
    // rollback, undo or redo gives it back the stamp of the state it puts
    // back. Equal stamps are the same content, so what was derived from an
    // object can be found again when the object is put back as it was.
    uint64_t Stamp(UID uid) const;

    // Called with the serial of every database that goes away, so that what
    // is kept for it elsewhere can be freed. Hooks stay for the process.
    using DestroyHook = void (*)(uint64_t serial);
    static void AddDestroyHook(DestroyHook hook);

    // The buffer an object's state is streamed into before it is copied out
    // at its size, kept so that a capture does not allocate one each time.
    // Taken while in use, so that a capture made meanwhile gets its own.
    std::vector<uint8_t> TakeScratch() const { return std::move(scratch_); }
    void KeepScratch(std::vector<uint8_t> buffer) const { scratch_ = std::move(buffer); }

private:
    struct Entry {
        ClassID cls;
        Boss* boss = nullptr;               // null: the class is not loaded
        std::vector<StoredRecord> kept;     // records no loaded implementation reads
        uint64_t stamp = NewStamp();
    };
    static uint64_t NewStamp();

    // The object under `uid`, or null. Every access to an object comes
    // through here, so UIDs below the table's size are one indexed load.
    const Entry* Find(uint32_t uid) const {
        if (uid < byUID_.size()) return byUID_[uid];
        return beyondTable_ == 0 ? nullptr : FindBeyondTable(uid);
    }
    Entry* Find(uint32_t uid) { return const_cast<Entry*>(std::as_const(*this).Find(uid)); }
    const Entry* FindBeyondTable(uint32_t uid) const;
    // Adds or removes an object, keeping the table in step.
    Entry& Emplace(uint32_t uid, Entry entry);
    void Erase(uint32_t uid);
    void Reindex();

    Boss* MakeBoss(ClassID cls, UID uid);
    bool Fill(Entry& entry, const std::vector<StoredRecord>& records, std::string* error,
              const std::function<UID(UID)>* map = nullptr);
    void Drop(Entry& entry);
    void Clear();
    void Touch(UID uid, ClassID cls);
    void Forget(UID uid);  // the change log's entry of an object gone
    void TouchAll() {
        everything_ = ++changes_;
        changeCount_ = NewStamp();
    }

    std::map<uint32_t, Entry> entries_;  // the objects, in UID order (entries never move)
    // The entries by UID, for the UIDs below its size. UIDs are handed out
    // in order, so the table is dense but for deleted objects; UIDs read
    // from a file far beyond the number of objects stay out of it (only in
    // entries_), so a damaged or crafted number never sizes the table.
    std::vector<Entry*> byUID_;
    std::size_t beyondTable_ = 0;  // entries whose UID is not below byUID_.size()
    uint64_t serial_;
    uint64_t changes_ = 0;
    uint64_t changeCount_ = NewStamp();
    uint64_t everything_ = 0;                        // the last change of every object at once
    std::unordered_map<uint32_t, uint64_t> changedAt_;  // by UID of a live object: its last change
    uint64_t lastDeletion_ = 0;                          // the last change that deleted an object
    std::unordered_map<uint32_t, uint64_t> classChangedAt_;  // by class ID
    UID root_;
    uint32_t nextUID_ = 1;
    bool modified_ = false;
    bool restoring_ = false;
    bool recording_ = true;
    int32_t transactions_ = 0;
    std::vector<UndoStep> undo_;
    std::vector<UndoStep> redo_;
    mutable std::vector<uint8_t> scratch_;
};

// The streamed records of `boss`'s persistent implementations, UIDRefs
// written against `db`. Shared with objects kept outside databases (the
// text attributes of stories and styles).
std::vector<StoredRecord> CaptureRecords(const Boss& boss, IDataBase* db);
// Reads `records` into `boss` (UIDRefs resolved in `db`, every UID read
// passing through `map` when one is given); records that no loaded
// implementation reads go to `kept`. False, with `error`, when an
// implementation cannot read its record.
bool FillRecords(Boss& boss, const std::vector<StoredRecord>& records, IDataBase* db,
                 std::vector<StoredRecord>* kept, std::string* error,
                 const std::function<UID(UID)>* map = nullptr);

// Tells the open command or sequence that `uid` of `db` is about to change
// (implemented by the command processor).
void RecordChange(Database& db, UID uid);
// Tells the command processor that `db` goes away.
void ForgetDataBase(Database& db);

}  // namespace host
