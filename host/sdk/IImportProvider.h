// IImportProvider: an import filter the host lists under
// kImportProviderService in its service registry; the text filters are
// "Text Import Filter", "InDesign Tagged Text" and "RTF Import Filter".
//
// Contract:
// - GetFormatCount / GetFormatName: the format names the provider offers
//   (an index outside the list answers an empty name).
// - CanImportThisStream reads from the stream's start: 0 cannot, 1 can
//   import part of it, 2 can import all of it. It rewinds the stream
//   before it answers.
// - ImportIntoNewStory reads the stream from its start into a new story of
//   the document `db` (one undo step) and answers 0 with `story` set; on
//   failure it answers the global error code (1 when none was set) with
//   `story` nil, the document unchanged, and the reason in `error` when
//   given. The story ends in its final mark after whatever the stream
//   held, so a stream ending in a line end leaves an empty last paragraph.
#pragma once

#include <cstdint>
#include <string>

#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IDataBase.h"
#include "IImportStream.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IImportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTPROVIDER;

    virtual int32_t GetFormatCount() const = 0;
    virtual PMString GetFormatName(int32_t index) const = 0;
    virtual int32_t CanImportThisStream(IImportStream* stream) = 0;
    virtual ErrorCode ImportIntoNewStory(IDataBase* db, IImportStream* stream, UIDRef* story,
                                         std::string* error = nullptr) = 0;
};
