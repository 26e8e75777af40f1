// IVNCVAppPrefs: a small block of preferences kept with the host's session
// workspace (interface 0x1B9B0F on kWorkspaceBoss), saved and restored with
// it. Separate from the preferences file (AppPrefs.h); the plug-in only
// stores and returns what it is given.
//
// Contract:
// - Two numbers and one optional block of bytes; a new workspace holds 0, 0
//   and no block.
// - The setters change the workspace inside a transaction of its database
//   and mark it changed; without a database they change nothing.
// - CopyData answers a new copy of the block from the toolkit's pointer
//   memory (the caller frees it with DisposePtr) and its size, or null and
//   -1 when there is none.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "IPMUnknown.h"

inline constexpr PMIID IID_IVNCVAPPPREFS{0x1B9B0F};

class IVNCVAppPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVAPPPREFS;

    virtual int16_t GetFirstValue() const = 0;
    virtual void SetFirstValue(int16_t value) = 0;
    virtual uint16_t GetSecondValue() const = 0;
    virtual void SetSecondValue(uint16_t value) = 0;
    // Replaces the block by a copy of `size` bytes (null: no block).
    virtual void SetData(const void* data, int32_t size) = 0;
    virtual void* CopyData(int32_t* size) const = 0;
};
