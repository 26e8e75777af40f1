// IImportResourceCmdData: the data of kImportResourceCmdBoss.
//
// Contract: the database to import into, the file, the caller's UI flags
// and three import values (kept, not read by the host). SetPDFOptions gives
// the page (1-based), crop code and transparent background for PDF and
// document pages; without it the session's IPDFPlacePrefs hold. The command
// answers the resource (the new, not yet placed item) as its item list's
// only entry and through GetResource.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IImportResourceCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTRESOURCECMDDATA;

    virtual void Set(IDataBase* db, const IDFile& file, int32_t uiFlags, int32_t importA = 0, int32_t importB = 0,
                     int32_t importC = 0) = 0;
    virtual void SetPDFOptions(int32_t page, int32_t cropCode, bool transparentBackground) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual const IDFile& GetFile() const = 0;
    virtual int32_t GetUIFlags() const = 0;
    // Import values 0..2 (0 outside).
    virtual int32_t GetImportValue(int32_t n) const = 0;
    virtual bool HasPDFOptions() const = 0;
    virtual int32_t GetPage() const = 0;
    virtual int32_t GetCropCode() const = 0;
    virtual bool GetTransparentBackground() const = 0;
    virtual void SetResource(UID resource) = 0;
    virtual UID GetResource() const = 0;
};
