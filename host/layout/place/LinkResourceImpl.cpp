// The link of a placed item: its state from the file as it is now against
// what the import saw.
#include "CPMUnknown.h"
#include "IFileData.h"
#include "ILinkResource.h"
#include "InterfacePtr.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Reports whether the file behind a placed item is current, changed or gone. GetState compares a
// fresh stamp of the file with the size and time kept in the item's info, and IsMissing and
// IsOutOfDate are built on it. No result is cached, so each of these calls may look at the disk
// again.
class LinkResourceImpl : public CPMUnknown<ILinkResource> {
public:
    using CPMUnknown::CPMUnknown;

    State GetState() const override {
        InterfacePtr<IPlacedContent> content(this, IID_IPLACEDCONTENT);
        InterfacePtr<IFileData> file(this, IID_IPLACEDFILE);
        if (!content || !file || file->GetFile().IsEmpty()) return kOther;
        // Comes before the stamp is taken, so an embedded item stays up to date even when its file
        // is gone.
        if (content->IsEmbedded()) return kUpToDate;
        const FileStamp now = StampOf(file->GetFile().GetPath());
        if (now.size < 0) return kMissing;
        const PlacedFileInfo& seen = content->GetInfo();
        // Any difference counts, not just a later time: an older copy put in the file's place is
        // also modified.
        return now.size == seen.fileSize && now.time == seen.fileTime ? kUpToDate : kModified;
    }
    bool IsMissing() const override { return GetState() == kMissing; }
    bool IsOutOfDate() const override { return GetState() == kModified; }
    PMString GetLongName() const override {
        InterfacePtr<IFileData> file(this, IID_IPLACEDFILE);
        return file ? PMString(file->GetFile().GetPath().c_str(), PMString::kNoTranslate) : PMString();
    }
    uint64_t GetStamp() const override {
        InterfacePtr<IPlacedContent> content(this, IID_IPLACEDCONTENT);
        return content ? content->GetLinkStamp() : 0;
    }
    bool IsEmbedded() const override {
        InterfacePtr<IPlacedContent> content(this, IID_IPLACEDCONTENT);
        return content && content->IsEmbedded();
    }
};

REGISTER_IMPLEMENTATION(LinkResourceImpl, kLinkResourceImpl.Get());

}  // namespace
}  // namespace host::place
