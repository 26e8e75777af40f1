/*
 * Moves a tag list to or from a stream. One helper transfers the texts in both directions, so
 * their order cannot differ between writing and reading; the stream's mode picks the branch.
 */
#include "tags/IndexTagStream.h"

namespace {

void XferIndexTagTexts(IPMStream* stream, IndexTag& tag, bool withPageText) {
    stream->XferString(tag.manufacturer);
    for (PMString& level : tag.level) stream->XferString(level);
    if (withPageText) stream->XferString(tag.pageText);
}

}  // namespace

bool ReadWriteIndexTags(IPMStream* stream, IndexTagList& tags, const UIDRef& owner) {
    if (stream->IsWriting()) {
        int32_t version = kIndexTagStreamVersion;
        int32_t count = static_cast<int32_t>(tags.size());
        stream->XferInt32(version);
        stream->XferInt32(count);
        for (IndexTag& tag : tags) XferIndexTagTexts(stream, tag, true);
        return !stream->Failed();
    }
    tags.clear();
    int32_t version = 0;
    int32_t count = 0;
    stream->XferInt32(version);
    stream->XferInt32(count);
    if (stream->Failed()) return false;
    const bool withPageText = version >= 2;
    // Every text takes at least its 4-byte length.
    const std::size_t leastPerTag = (withPageText ? 6 : 5) * 4;
    // Checked before the resize, so a damaged count cannot demand a huge allocation. Without page
    // texts a tag needs 20 bytes, so 40 bytes left admit at most 2 tags.
    if (count < 0 || static_cast<std::size_t>(count) > stream->GetAvailable() / leastPerTag) {
        stream->SetFailed();
        return false;
    }
    tags.resize(static_cast<std::size_t>(count));
    for (IndexTag& tag : tags) {
        XferIndexTagTexts(stream, tag, withPageText);
        tag.item = owner;
        if (stream->Failed()) break;
    }
    // A failure part way drops the tags already read too.
    if (stream->Failed()) {
        tags.clear();
        return false;
    }
    return true;
}
