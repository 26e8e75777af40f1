// IClipboardData: one clipboard item as page items (kClipboardDataBoss,
// made with CreateObject2). Its item list is the IUIDListData under
// IID_ICLIPBOARDITEMLIST (3843): the items, in the data's own scrap
// database (GetSourceDataBase), which lives as long as the data object.
//
// Contract:
// - A new data object is empty and has no flavour (kNoClipboardFlavor).
// - SetExternalData takes outside bytes under an external flavour (a
//   picture, PDF or EPS file's bytes, for example a snapshot's TIFF stream)
//   and makes of them one placed item that keeps its bytes; the data then
//   has kPageItemFlavor. Bytes that are no placeable file answer kFailure
//   and leave the data empty. The bytes are read with the bounded readers
//   of placing files.
// - GetTransformation: how the items are to be transformed when pasted
//   (the identity for brought-in bytes: they keep their size).
// - Filling a data object never touches the host clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "FourCharCode.h"
#include "GlobalErrorCode.h"
#include "IHostClipboard.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PlaceIDs.h"

class IDataBase;

using PMFlavor = uint32_t;
inline constexpr PMFlavor kNoClipboardFlavor = 0;
inline constexpr PMFlavor kPageItemFlavor = MakeFourCharCode("PgIt");

class IClipboardData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPBOARDDATA;

    virtual PMFlavor GetFlavor() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual IDataBase* GetSourceDataBase() const = 0;
    virtual PMMatrix GetTransformation() const = 0;
    virtual ErrorCode SetExternalData(ExternalFlavor flavor, const std::vector<uint8_t>& bytes) = 0;
};
