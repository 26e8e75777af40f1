// IBNXDataTagTableAttr: the data-tag table attribute (interface 0xC3B01 on
// class 0xE2C19, a table attribute of the merge plug-in).
//
// Tables carry no attached data, so the system keeps its data on a table in
// this attribute: four texts (the owner word, "Highlight", "Green",
// "Spare"), a stamp and a block of bytes (the JSON text of a variable
// table, or an encoded link). The class ID and the stored form are kept in
// documents: stamp, the four texts, the data size and exactly that many
// bytes.
//
// Contract: the attribute owns its block, a pointer block of the toolkit's
// memory (NewPtr), and frees it with itself. Setters copy texts; SetData
// takes the block over. An attribute applied to a table is copied; read one
// back through the table's attribute access.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"

inline constexpr PMIID IID_IBNXDATATAGTABLEATTR{0xC3B01};
inline constexpr ClassID kBNXDataTagTableAttrBoss{0xE2C19};

class IBNXDataTagTableAttr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBNXDATATAGTABLEATTR;

    virtual const PMString& GetText1() const = 0;
    virtual void SetText1(const PMString& text) = 0;
    virtual const PMString& GetText2() const = 0;
    virtual void SetText2(const PMString& text) = 0;
    virtual const PMString& GetText3() const = 0;
    virtual void SetText3(const PMString& text) = 0;
    virtual const PMString& GetText4() const = 0;
    virtual void SetText4(const PMString& text) = 0;
    // "<" text 1 "_" text 2 "_" text 3 "_" text 4 ">".
    virtual const PMString& GetDescription() = 0;
    virtual void SetStamp(int32_t stamp) = 0;
    virtual int32_t GetStamp() const = 0;
    // The size of the block (0 when there is none).
    virtual int32_t GetDataSize() const = 0;
    // The attribute's own block (null when there is none); it stays the
    // attribute's.
    virtual void* GetData() const = 0;
    // A new block with a copy of the bytes (the caller's); null when there
    // is no block or no memory.
    virtual void* CopyData() const = 0;
    // Takes `block` over: a different block held before is freed and the
    // size becomes the new block's. A null block changes nothing.
    virtual void SetData(void* block) = 0;
};
