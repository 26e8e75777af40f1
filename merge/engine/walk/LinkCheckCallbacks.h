// Read-only callbacks that answer questions about a document's links
// without changing it: whether there is any (the two check callbacks share
// the caller's found word; the text one sets the walk's stop word, where it
// has one, at the first link), and how many there are, in all or of one
// extraction record. With the walks that use them: DocumentHasLinks,
// CountFrameLinks, CountTextLinks. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/walk/VNCVUtilityCallbacks.h"
#include "strings/PStr255.h"

class IDocument;

class VNCVCheckForTextLinksCallback : public VNCVUtilityStoryCallback {
public:
    VNCVCheckForTextLinksCallback(int16_t showProgress, int32_t itemTotal, PMString title, int16_t* foundWord);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    int32_t FinishStory(ITextModel* story) override;

protected:
    int16_t linkSeen = 0;
    int16_t* foundWord;
};

class VNCVCheckForFrameLinksCallback : public VNCVUtilityFrameCallback {
public:
    VNCVCheckForFrameLinksCallback(int16_t showProgress, int32_t itemTotal, PMString title, int16_t* foundWord);
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
    int32_t FinishFrame() override;

protected:
    int16_t linkSeen = 0;
    int16_t* foundWord;
};

// Counts text links (strict), all or those whose extraction-record name
// equals the filter byte for byte. The item total stays 0.
class VNCVGetVnTextLinkCountCallback : public VNCVUtilityStoryCallback {
public:
    VNCVGetVnTextLinkCountCallback(int16_t showProgress, int32_t* linkCount, PMString title,
                                   const PStr255* extractionRecordFilter);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;

private:
    int32_t* linkCount;
    const PStr255* extractionRecordFilter;
};

// The frame twin: counts the linked page items the frame-mode filter
// accepts the same way.
class VNCVGetVnFrameLinkCountCallback : public VNCVUtilityFrameCallback {
public:
    VNCVGetVnFrameLinkCountCallback(int16_t showProgress, int32_t* linkCount, PMString title, int32_t frameMode,
                                    const PStr255* extractionRecordFilter);
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    int32_t* linkCount;
    const PStr255* extractionRecordFilter;
};

// True when `filter` is null or equals the link's extraction-record name.
bool LinkMatchesRecordFilter(const dbLinkRec& link, const PStr255* filter);

// Whether a document (when `item` names one) or a page item with its
// children and its text holds a link of the active mode: clears `found`,
// sets it to 1 when one is found; always answers 0.
int16_t DocumentHasLinks(const UIDRef& item, uint8_t* found);

// The document's linked page items and its text links, each added to
// `count` (which the caller clears); a filter counts only the links of one
// extraction record. The walk's result (1 without document or count).
int32_t CountFrameLinks(IDocument* document, const PStr255* filter, int32_t* count);
int32_t CountTextLinks(IDocument* document, const PStr255* filter, int32_t* count);

// Whether the item's parent in the hierarchy is a spline item (a page item
// pasted inside a frame).
bool IsParentSplineItem(const UIDRef& item);
