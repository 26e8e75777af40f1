// Callbacks that rewrite links in place without touching their text:
// - VNCVChangeKeysTextCallback writes one new key into every text link of a
//   story (a new data tag: same owner word and stored values, an empty text,
//   a new stamp, the re-keyed link);
// - VNCVChangeKeysFrameCallback writes it into a page item's link, into the
//   name of its script-module entry when that starts with "SEQ-" (any case)
//   and into the key of its rule;
// - VNCVSrchRplcPhTextCallback applies the placeholder search-and-replace
//   settings to every text link; a link whose key or record name became
//   empty loses its mark only when the settings say so;
// - VNCVRemoveInfoCallback takes the active mode's link mark off every text
//   link of that mode, the text staying.
// The new key is checked against the link's key field by the operations
// that set it (KeyFitsLinkRecord); the callbacks never write past it.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/walk/VNCVUtilityCallbacks.h"

// Whether `key` (length-prefixed) fits the 64 characters of a link's key.
bool KeyFitsLinkRecord(const uint8_t* key);

class VNCVChangeKeysTextCallback : public VNCVUtilityStoryCallback {
public:
    VNCVChangeKeysTextCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    void SetNewKey(const uint8_t* key);
    const uint8_t* GetNewKey() const { return newKey; }

protected:
    // The open run tagged again with linkRec encoded (an encoding error
    // into EngineStatus, and 1).
    int32_t RetagLinkRun(ITextModel* story, const PMString* text, bool newStamp);

    PStr255 newKey = {0};
};

// The same fields and key operations as the key change; the key is not
// read.
class VNCVSrchRplcPhTextCallback : public VNCVChangeKeysTextCallback {
public:
    VNCVSrchRplcPhTextCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int32_t ProcessTextLink(ITextModel* story) override;
};

class VNCVRemoveInfoCallback : public VNCVUtilityStoryCallback {
public:
    VNCVRemoveInfoCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
};

class VNCVChangeKeysFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVChangeKeysFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
    void SetNewKey(const uint8_t* key);
    const uint8_t* GetNewKey() const { return newKey; }

private:
    void RenameSequenceEntry();

    PStr255 newKey = {0};
    uint8_t ruleBlock[kRuleInfoBlockSize] = {0};
    int32_t ruleMissing = -1;
    bool itemLinked = false;
};

// The new data tag of a link run: the open tag's four texts (the fourth
// replaced by `text` when given) and stamp (a new one when `newStamp`), with
// the link bytes of `block` (a pointer block, kept by the caller), put over
// [start, start + length). 1 when the tag cannot be made, else the edit's
// result.
int32_t ReapplyLinkTag(ITextModel* story, IDataTagTextAttr* open, const void* block, int32_t start, int32_t length,
                       const PMString* text, bool newStamp);
