// IPlaceItemCmdData: the data of kPlaceItemInGraphicFrameCmdBoss: the
// database, the frame to place into, the imported resource and the import's
// result. The command's item list afterwards holds the new placed item (or
// the frame, for a text file).
#pragma once

#include <cstdint>

#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPlaceItemCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEITEMCMDDATA;

    virtual void Set(IDataBase* db, UID frame, UID resource, int32_t importResult = 0) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual UID GetFrame() const = 0;
    virtual UID GetResource() const = 0;
    virtual int32_t GetImportResult() const = 0;
};
