// IPlaceImportProvider: a page-item import provider, listed under
// kPlaceImportProviderService (0x7301). The host's place command asks the
// providers in registry order whether they take the chosen file; the first
// that answers 2 makes the page item, which the host then loads into the
// document's place gun (see IPlaceGunUtils.h).
//
// Contract:
// - CanImportThisFile (the file's type code, kUnknownFileCode when it has
//   none, and its extension without the dot) and CanImportThisStream
//   answer 2 when the provider takes the file, 0 when it does not. The
//   host asks by type and extension first and reads the stream only when
//   no provider took the file that way; a provider reads the stream from
//   its start and never keeps it.
// - ImportThis makes the page item in the document `db` (one undo step
//   with the place command) and answers 0 with `placed` set; it may answer
//   0 with `placed` nil (nothing to load, the placing ends quietly). Any
//   other answer is the error code of a failed import: the place command
//   fails with it and the document is as it was.
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IImportStream.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPlaceImportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEIMPORTPROVIDER;

    // The file type codes and extensions the provider is registered for.
    virtual int32_t GetFileTypeCount() const = 0;
    virtual uint32_t GetFileType(int32_t index) const = 0;
    virtual int32_t GetExtensionCount() const = 0;
    virtual PMString GetExtension(int32_t index) const = 0;
    virtual PMString GetFormatName() const = 0;

    virtual int32_t CanImportThisFile(uint32_t fileType, const PMString& extension) = 0;
    virtual int32_t CanImportThisStream(IImportStream* stream) = 0;
    virtual ErrorCode ImportThis(IDataBase* db, const IDFile& file, UIDRef* placed) = 0;
};
