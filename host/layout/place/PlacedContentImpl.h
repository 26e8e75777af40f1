// The placed item's stored import data (IPlacedContent) and the interfaces
// that read it: the PDF attributes and the link.
// Setters are for the place commands only; each marks its object changed
// first.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IPDFAttributes.h"
#include "IPMStream.h"
#include "IPlacedContent.h"

namespace host::place {

class HOST_API PlacedContentImpl : public CPMUnknown<IPlacedContent> {
public:
    using CPMUnknown::CPMUnknown;
    const PlacedFileInfo& GetInfo() const override { return info_; }
    bool IsEmbedded() const override { return embedded_; }
    const std::vector<uint8_t>& GetEmbeddedBytes() const override { return bytes_; }
    uint64_t GetLinkStamp() const override;
    int32_t GetFittingValue() const override { return fitting_; }

    void SetInfo(const PlacedFileInfo& info);
    void SetEmbedded(bool embedded, std::vector<uint8_t> bytes);
    // A new import of the file (update or relink): the stamp changes.
    void NextGeneration();
    void SetFittingValue(int32_t value);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PlacedFileInfo info_;
    bool embedded_ = false;
    std::vector<uint8_t> bytes_;
    uint32_t generation_ = 0;
    int32_t fitting_ = 0;
};

// Reads the placed item's IPlacedContent.
class HOST_API PDFAttributesImpl : public CPMUnknown<IPDFAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetPageIndex() const override;
    int32_t GetPageCount() const override;
    int32_t GetCropCode() const override;
    bool GetTransparentBackground() const override;

private:
    PlacedFileInfo Info() const;
};

// Size and modification time of a file, -1 size when it is no regular file.
struct FileStamp {
    int64_t size = -1;
    int64_t time = 0;
};
HOST_API FileStamp StampOf(const std::string& path);

}  // namespace host::place
