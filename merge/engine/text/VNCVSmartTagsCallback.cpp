/*
 * Trims the tag range of each accepted text link, and counts the links and raises the highest key
 * through pointers the caller owns. BeginTextLink filters a run and decodes its tag into `link`;
 * ProcessTextLink then relies on that key and on the link's start and length, and moves `position`
 * past the trimmed link. Status stays 1 unless the constructor obtains both the key handle and the
 * record definition.
 */
#include "engine/text/VNCVSmartTagsCallback.h"

#include "IDataTagTextAttr.h"
#include "InterfacePtr.h"
#include "WideString.h"
#include "engine/walk/TextLinkRuns.h"
#include "engine/text/VNCVLinkKeyCallbacks.h"
#include "links/datatags/DataTagRangeTrim.h"
#include "memory/Handles.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "strings/Numbers.h"

VNCVSmartTagsCallback::VNCVSmartTagsCallback(int16_t progress, int32_t* count, int32_t* highest, PMString titleKey)
    : modeWord(GetModeProductName(), PMString::kNoTranslate), linkCount(count), highestKey(highest) {
    status = 1;
    showProgress = progress;
    title = std::move(titleKey);
    link.auxKey = NewHandle(0);
    if (!link.auxKey) return;
    if (FindRecordDefinition(GetActiveRecordDefinitionName(), &definition, 0) != 0 || !definition) return;
    status = 0;
}

VNCVSmartTagsCallback::~VNCVSmartTagsCallback() {
    if (link.auxKey) DisposeHandle(link.auxKey);
}

int16_t VNCVSmartTagsCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    if (!IsPullableLinkRun(story, attribute, position, runLength, modeWord)) return 0;
    EngineStatus = DecodeLinkOfAttribute(attribute, &link, &linkBytes, EngineStatus);
    perLink = 0;
    return 1;
}

int32_t VNCVSmartTagsCallback::ProcessTextLink(ITextModel* story) {
    int32_t number = 0;
    PStrToNum(link.key, &number);
    if (linkCount) ++*linkCount;
    // Only ever raised, so the caller sets the starting value.
    if (highestKey && number > *highestKey) *highestKey = number;
    InterfacePtr<IDataTagTextAttr> tag(openLinkAttr, IID_IDATATAGTEXTATTR);
    AttributeBossList attributes;
    if (tag) attributes.ApplyAttribute(tag.get());
    const int32_t tagged = linkLength - linkEndsThread;
    int32_t start = linkStart, length = tagged;
    WideString scratch;
    if (ClearDataTagAttrInRange(story, &start, &length, 0, &scratch, attributes) > 0) {
        // If the end moved, the link no longer reaches the thread's end. With start 10, length 6
        // and linkEndsThread 1, `tagged` is 5 and the end 15. Trimming to start 11, length 3 ends
        // at 14, so the flag drops and linkLength is 3; trimming only the front keeps it.
        if (start + length != linkStart + tagged) linkEndsThread = 0;
        linkStart = start;
        linkLength = length + linkEndsThread;
    }
    position = linkStart + linkLength;
    return 0;
}

void VNCVSmartTagsCallback::WalkItemText(IDataBase* db, UID uid, StoryWalkCallback* storyCallback) {
    WalkItemStories(db, uid, storyCallback, stopWord);
}
