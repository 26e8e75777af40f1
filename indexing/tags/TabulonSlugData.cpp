// The index tags of one object: TabulonSlugData on the slug command (not
// stored), TabulonSlugDataPersist on page items (stored with the document,
// marked changed before each change so that commands can undo it).
#include "CPMUnknown.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "tags/IndexTag.h"
#include "tags/IndexTagStream.h"

namespace {

class TabulonSlugData : public CPMUnknown<ITabulonSlugData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTags(const IndexTagList& tags) override { tags_ = tags; }
    IndexTagList GetTags() override { return tags_; }

protected:
    IndexTagList tags_;
};

class TabulonSlugDataPersist : public TabulonSlugData {
public:
    using TabulonSlugData::TabulonSlugData;
    void SetTags(const IndexTagList& tags) override {
        PreDirty(this);
        tags_ = tags;
    }
    IndexTagList GetTags() override {
        const UIDRef owner = GetUIDRef(this);
        for (IndexTag& tag : tags_) tag.item = owner;
        return tags_;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteIndexTags(stream, tags_, GetUIDRef(this)); }
};

}  // namespace

REGISTER_IMPLEMENTATION(TabulonSlugData, 0x13C72B);
REGISTER_PERSISTENT_IMPLEMENTATION(TabulonSlugDataPersist, 0x13C72C);
