/*
 * Finds the database and UID behind whichever interface of an object the caller holds, by way of
 * the object's boss. An object without one gives a null database, an invalid UID or gNull, and
 * PreDirty then does nothing.
 */
#include "PersistUtils.h"

#include "Boss.h"
#include "Database.h"
#include "HostConstants.h"
#include "InterfacePtr.h"
#include "SessionWorkspace.h"
#include "DocSession.h"

namespace {

// Goes through IID_IUNKNOWN because AsBoss takes that interface. The result carries no reference,
// so it must not outlive `object`.
const host::Boss* BossOf(const IPMUnknown* object) {
    if (!object) return nullptr;
    InterfacePtr<IPMUnknown> unknown(object, IID_IUNKNOWN);
    return host::AsBoss(unknown.get());
}

}  // namespace

IDataBase* GetDataBase(const IPMUnknown* object) {
    const host::Boss* boss = BossOf(object);
    return boss ? boss->GetOwnerDataBase() : nullptr;
}

UID GetUID(const IPMUnknown* object) {
    const host::Boss* boss = BossOf(object);
    return boss ? boss->GetOwnerUID() : kInvalidUID;
}

UIDRef GetUIDRef(const IPMUnknown* object) {
    const host::Boss* boss = BossOf(object);
    if (!boss || !boss->GetOwnerDataBase()) return UIDRef::gNull;
    return UIDRef(boss->GetOwnerDataBase(), boss->GetOwnerUID());
}

void PreDirty(const IPMUnknown* object) {
    const host::Boss* boss = BossOf(object);
    if (!boss) return;
    if (host::Database* db = host::Database::From(boss->GetOwnerDataBase())) db->PreDirty(boss->GetOwnerUID());
}

UIDRef GetSessionWorkspace() {
    host::DocSession* session = host::DocSession::Get();
    if (!session) return UIDRef::gNull;
    host::Database& db = session->Workspace();
    return UIDRef(&db, db.GetRootUID());
}
