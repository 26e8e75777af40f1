/*
 * Answers whether links exist and how many there are, by running callbacks over a document or a
 * single item. Each callback decodes a link into linkRec and then either notes that it saw one or
 * adds to the caller's counter. The two check callbacks pass their finding on only when a story or
 * frame is finished, so the shared word is read after the walk has ended. The counters write
 * straight to the caller's number while the walk is running.
 */
#include "engine/walk/LinkCheckCallbacks.h"

#include <cstring>

#include "IDocument.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/walk/DocumentWalker.h"

namespace {

// Tells a document from a page item by whether the reference yields an IDocument interface.
bool LinkCheckIsDocument(const UIDRef& ref) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(ref));
    return document != nullptr;
}

}  // namespace

// A null filter accepts every link, whereas an empty one, with length byte 0, accepts only links
// with an empty record name. Lengths are compared before bytes, so "Cat" does not match "Cats",
// and upper and lower case differ.
bool LinkMatchesRecordFilter(const dbLinkRec& link, const PStr255* filter) {
    if (!filter) return true;
    const uint8_t* wanted = *filter;
    const uint8_t* name = link.extractionRecord;
    const std::size_t nameLength = name[0] < sizeof link.extractionRecord ? name[0] : sizeof link.extractionRecord - 1;
    return wanted[0] == nameLength && std::memcmp(wanted + 1, name + 1, nameLength) == 0;
}

VNCVCheckForTextLinksCallback::VNCVCheckForTextLinksCallback(int16_t progress, int32_t total, PMString titleKey,
                                                             int16_t* found)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), false), foundWord(found) {
    findsLinkFrame = false;  // whether there is a link, not where it shows
}

int16_t VNCVCheckForTextLinksCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kPlain);
}

int32_t VNCVCheckForTextLinksCallback::ProcessTextLink(ITextModel* /*story*/) {
    linkSeen = 1;
    // Moves on to just behind the link: one that starts at 40 and is 12 long puts position at 52.
    position = linkStart + linkLength;
    // One link answers the question: the walk that gave a stop word need
    // read no further.
    if (stopWord) *stopWord = 1;
    return 0;
}

int32_t VNCVCheckForTextLinksCallback::FinishStory(ITextModel* /*story*/) {
    // Combined with OR because the frame callback may share this word: a story without links must
    // not clear what was found elsewhere.
    if (foundWord) *foundWord |= linkSeen;
    return 0;
}

VNCVCheckForFrameLinksCallback::VNCVCheckForFrameLinksCallback(int16_t progress, int32_t total, PMString titleKey,
                                                               int16_t* found)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), false), foundWord(found) {}

int16_t VNCVCheckForFrameLinksCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

// Unlike the text check, this sets no stop word, so a linked frame does not by itself end the
// walk.
int16_t VNCVCheckForFrameLinksCallback::ProcessFrameLink() {
    linkSeen = 1;
    return 0;
}

int32_t VNCVCheckForFrameLinksCallback::FinishFrame() {
    if (foundWord) *foundWord |= linkSeen;
    return 0;
}

VNCVGetVnTextLinkCountCallback::VNCVGetVnTextLinkCountCallback(int16_t progress, int32_t* count, PMString titleKey,
                                                               const PStr255* filter)
    : VNCVUtilityStoryCallback(progress, 0, std::move(titleKey), false), linkCount(count),
      extractionRecordFilter(filter) {}

int16_t VNCVGetVnTextLinkCountCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kStrict);
}

int32_t VNCVGetVnTextLinkCountCallback::ProcessTextLink(ITextModel* /*story*/) {
    // Only a matching link is counted, but position moves past every link, so those of other
    // records are skipped as well.
    if (linkCount && LinkMatchesRecordFilter(linkRec, extractionRecordFilter)) ++*linkCount;
    position = linkStart + linkLength;
    return 0;
}

VNCVGetVnFrameLinkCountCallback::VNCVGetVnFrameLinkCountCallback(int16_t progress, int32_t* count,
                                                                 PMString titleKey, int32_t mode,
                                                                 const PStr255* filter)
    : VNCVUtilityFrameCallback(progress, 0, std::move(titleKey), false), linkCount(count),
      extractionRecordFilter(filter) {
    frameMode = mode;
}

int16_t VNCVGetVnFrameLinkCountCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVGetVnFrameLinkCountCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

int16_t VNCVGetVnFrameLinkCountCallback::ProcessFrameLink() {
    if (linkCount && LinkMatchesRecordFilter(linkRec, extractionRecordFilter)) ++*linkCount;
    return 0;
}

// The answer is 0 in every case, even for a null found, so callers must read found. It stays 0
// when a callback could not be set up, just as when there is no link.
int16_t DocumentHasLinks(const UIDRef& item, uint8_t* found) {
    if (!found) return 0;
    *found = 0;
    // Both callbacks get the address of word, so a link on a frame and one in text set the same
    // flag.
    int16_t word = 0, stop = 0;
    VNCVCheckForFrameLinksCallback frames(0, 0, PMString(), &word);
    VNCVCheckForTextLinksCallback texts(0, 0, PMString(), &word);
    if (frames.GetStatus() != 0 || texts.GetStatus() != 0) return 0;
    int32_t items = 0, stories = 0;
    if (LinkCheckIsDocument(item)) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(item));
        WalkDocument(document.get(), &frames, &texts, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    } else if (item.GetDataBase()) {
        // A page item is walked on its own, with the same two callbacks. A reference that is
        // neither a document nor has a database is not walked and reads as having no links.
        WalkInlineItem(item.GetDataBase(), item.GetUID(), &frames, &texts, &items, &stories, &stop);
    }
    *found = word != 0 ? 1 : 0;
    return 0;
}

int32_t CountFrameLinks(IDocument* document, const PStr255* filter, int32_t* count) {
    if (!document || !count) return 1;
    int32_t items = 0, stories = 0;
    int16_t stop = 0;
    // The first walk only counts the items, for a progress total.
    int32_t result = WalkDocument(document, nullptr, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    // A failure here returns before count has been touched, since the first walk runs without
    // callbacks.
    if (result != 0) return result;
    VNCVGetVnFrameLinkCountCallback frames(0, count, PMString(), 2, filter);
    if (frames.GetStatus() != 0) return 1;
    frames.SetItemTotal(items);
    // Each match is added to count at once, so after a non-zero result count may already include
    // part of the links.
    return WalkDocument(document, &frames, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
}

// Needs no counting walk beforehand, as the text counter has no item total to set; only the
// stories are walked.
int32_t CountTextLinks(IDocument* document, const PStr255* filter, int32_t* count) {
    if (!document || !count) return 1;
    VNCVGetVnTextLinkCountCallback texts(0, count, PMString(), filter);
    if (texts.GetStatus() != 0) return 1;
    return WalkDocumentStories(document, &texts);
}

// Looks at the direct parent only, not at ancestors further up. An item without a hierarchy, a
// database or a parent answers false.
bool IsParentSplineItem(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy || !item.GetDataBase()) return false;
    const UID parent = hierarchy->GetParentUID();
    return parent != kInvalidUID && item.GetDataBase()->GetClass(parent) == kSplineItemBoss;
}
