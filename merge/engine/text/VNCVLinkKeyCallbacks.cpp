/*
 * Gathers link keys into one output text, from frames with one callback and from stories with the
 * other. Both decode a link into their own record and hand it to AppendLinkKey, which decides on
 * duplicates and separators. The output text belongs to the caller and is the only state the two
 * share, so the order of the walks is the order of the keys.
 */
#include "engine/text/VNCVLinkKeyCallbacks.h"

#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/FramesAndStories.h"
#include "engine/walk/TextLinkRuns.h"
#include "engine/walk/VNCVUtilityCallbacks.h"
#include "memory/Handles.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"

void AppendLinkKey(PMString* output, const PMString& separator, int32_t allowDuplicates, const dbLinkRec& link) {
    if (!output) return;
    PMString key;
    // The key is length-prefixed: byte 0 is the length and the text starts at byte 1.
    key.SetPlatformString(std::string_view(reinterpret_cast<const char*>(link.key + 1), link.key[0]));
    key.SetTranslatable(false);
    if (!allowDuplicates && !output->IsEmpty()) {
        // A key is a duplicate only when it equals an earlier key, not when
        // it is part of one.
        const std::u16string& all = output->UTF16();
        // Compares whole entries between separators. With output "ab, cd", separator ", " and key
        // "cd", the first entry is 0 to 2, the next starts at 4 and runs to 6, and it matches; key
        // "c" would match neither entry.
        const std::u16string& sep = separator.UTF16();
        const std::u16string& wanted = key.UTF16();
        std::size_t from = 0;
        while (true) {
            // With an empty separator the whole output counts as one entry.
            const std::size_t to = sep.empty() ? std::u16string::npos : all.find(sep, from);
            const std::size_t end = to == std::u16string::npos ? all.size() : to;
            if (all.compare(from, end - from, wanted) == 0) return;
            if (to == std::u16string::npos) break;
            from = to + sep.size();
        }
    }
    if (!output->IsEmpty()) output->Append(separator);
    output->Append(key);
}

void WalkItemStories(IDataBase* db, UID uid, StoryWalkCallback* storyCallback, int16_t* stopWord) {
    if (!storyCallback) return;
    ItemTextWalk walk;
    walk.story = storyCallback;
    walk.fullLength = false;
    walk.passFrameAndStop = true;
    walk.stopTest = false;
    walk.stopWord = stopWord;
    WalkItemText(db, uid, walk);
}

VNCVCollectFrameLinkKeysCallback::VNCVCollectFrameLinkKeysCallback(int16_t progress, PMString titleKey,
                                                                   int32_t mode, PMString* out, PMString sep,
                                                                   int32_t duplicates)
    : modeWord(GetModeProductName(), PMString::kNoTranslate), output(out), separator(std::move(sep)),
      allowDuplicates(duplicates) {
    // Stays 1 when the handle below cannot be allocated, which marks the callback as not ready.
    status = 1;
    showProgress = progress;
    title = std::move(titleKey);
    frameMode = mode;
    link.auxKey = NewHandle(0);
    if (link.auxKey) status = 0;
}

VNCVCollectFrameLinkKeysCallback::~VNCVCollectFrameLinkKeysCallback() {
    if (link.auxKey) DisposeHandle(link.auxKey);
}

int16_t VNCVCollectFrameLinkKeysCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVCollectFrameLinkKeysCallback::ParseFrameLink(void* linkBytes) {
    if (!linkBytes) return 0;
    // The handle is carried over the reset of the record; otherwise it would be lost and the
    // destructor could not dispose of it.
    MemHandle keys = link.auxKey;
    link = dbLinkRec{};
    link.auxKey = keys;
    EngineStatus = DecodeVarLinkRecAndFree(linkBytes, false, &link, EngineStatus);
    return 1;
}

int16_t VNCVCollectFrameLinkKeysCallback::ProcessFrameLink() {
    AppendLinkKey(output, separator, allowDuplicates, link);
    return 0;
}

VNCVCollectTextLinkKeysCallback::VNCVCollectTextLinkKeysCallback(int16_t progress, PMString titleKey, PMString* out,
                                                                 PMString sep, int32_t duplicates)
    : modeWord(GetModeProductName(), PMString::kNoTranslate), output(out), separator(std::move(sep)),
      allowDuplicates(duplicates) {
    status = 1;
    showProgress = progress;
    title = std::move(titleKey);
    link.auxKey = NewHandle(0);
    if (link.auxKey) status = 0;
}

VNCVCollectTextLinkKeysCallback::~VNCVCollectTextLinkKeysCallback() {
    if (link.auxKey) DisposeHandle(link.auxKey);
}

int16_t VNCVCollectTextLinkKeysCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    // A run that is turned down returns before decoding, so `link` still holds the previous link.
    if (!IsPullableLinkRun(story, attribute, position, runLength, modeWord)) return 0;
    EngineStatus = DecodeLinkOfAttribute(attribute, &link, &linkBytes, EngineStatus);
    perLink = 0;
    return 1;
}

int32_t VNCVCollectTextLinkKeysCallback::ProcessTextLink(ITextModel* /*story*/) {
    AppendLinkKey(output, separator, allowDuplicates, link);
    // Moves the position to the end of this link.
    position = linkStart + linkLength;
    return 0;
}

void VNCVCollectTextLinkKeysCallback::WalkItemText(IDataBase* db, UID uid, StoryWalkCallback* storyCallback) {
    // Passes on this callback's own stop word, so the item walk and the callback share one stop.
    WalkItemStories(db, uid, storyCallback, stopWord);
}
