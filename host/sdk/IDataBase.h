// IDataBase: one store of persistent objects (a document, or the session's
// workspace), each under its UID.
//
// Contract:
// - The host owns every database; a document's database lives while the
//   document is open. Callers never delete one. A pointer kept after its
//   document closed is stale: test it with IsLiveDataBase before use (UIDRef
//   does so for you).
// - Objects are bosses of a declared class. Instantiate answers one of the
//   object's interfaces with a reference added, or null when the UID names
//   nothing, names an object whose class no loaded plug-in declares (its data
//   is kept and saved unchanged), or the class lacks the interface.
// - NewUID and DeleteUID change the database. Inside a command or a command
//   sequence they are recorded for undo and rollback like any other change.
// - A persistent implementation calls PreDirty (PersistUtils.h) before it
//   changes its state; that marks the database modified and lets the open
//   command or sequence restore the object later.
// - Transactions bracket a group of direct changes; they nest and must be
//   balanced. They do not make a change undoable on their own.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "UID.h"

class IDataBase {
public:
    virtual UID GetRootUID() const = 0;
    // True while `uid` names an object of this database.
    virtual bool IsValidUID(UID uid) const = 0;
    // The object's class, or kInvalidClass (0) when `uid` names nothing.
    virtual ClassID GetClass(UID uid) const = 0;
    virtual IPMUnknown* Instantiate(UID uid, PMIID iid) const = 0;

    // Creates an object of `cls`; kInvalidUID when the class is unknown.
    virtual UID NewUID(ClassID cls) = 0;
    // Removes the object; false when `uid` names nothing or is the root.
    virtual bool DeleteUID(UID uid) = 0;

    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;

    // Changed since it was created, opened or last saved.
    virtual bool IsModified() const = 0;

protected:
    ~IDataBase() = default;
};

// True while `db` is a database the host keeps (an open document or the
// session workspace). Null is never live.
HOST_API bool IsLiveDataBase(const IDataBase* db);

// A number that moves on with every change to `db`'s objects: a change made
// by a command or directly, a rollback, undo or redo, loading or reverting.
// No two databases ever answer the same number, so what a caller derived
// from a database is current while the number it kept still comes back.
// 0 for a database that is not live.
HOST_API uint64_t GetDataBaseChangeCount(const IDataBase* db);
