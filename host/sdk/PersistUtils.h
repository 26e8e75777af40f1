// Where a persistent object lives, and marking it changed.
//
// Any interface of a boss may be passed; the answers concern the whole boss.
// An object that is not kept in a database (a command, a transient helper)
// has no database: the queries answer null, kInvalidUID or UIDRef::gNull,
// and PreDirty does nothing.
#pragma once

#include "HostExport.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "UIDRef.h"

HOST_API IDataBase* GetDataBase(const IPMUnknown* object);
HOST_API UID GetUID(const IPMUnknown* object);
HOST_API UIDRef GetUIDRef(const IPMUnknown* object);

// Call before changing a persistent implementation's state. The database is
// marked modified (for saving) and the open command or command sequence takes
// a copy of the object's streamed state, so it can restore it on undo or
// rollback. Calling it again within the same step costs nothing.
HOST_API void PreDirty(const IPMUnknown* object);
