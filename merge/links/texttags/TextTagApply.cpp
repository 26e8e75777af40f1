/*
 * Turns text tags written out in a story into data tags on the text they enclose.
 * ParseDataTagsInText copies the range into a byte buffer, has it parsed, and walks the tags from
 * last to first, asking the user about each faulty one it reaches. ApplyTag then encodes the link,
 * attaches it to the content and deletes the markup around it. Parser positions count from the
 * start of the range, so that start is added to each before the story is touched.
 */
#include "links/texttags/TextTagApply.h"

#include <algorithm>
#include <string>

#include "CmdUtils.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/DataTagText.h"
#include "links/texttags/TextTagParser.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// Continue (true) or Abort.
bool AskAboutTag(const char* key, const PMString* code = nullptr) {
    // The text is translated before the code is put in, because the caret place belongs to the
    // translated message.
    PMString text(key);
    text.Translate();
    if (code) ReplaceCaretParamsPM(text, nullptr, code);
    return AskAbortOrContinuePM(text, false, 2);
}

// The parser's rule: a name that begins with a blank is a name.
bool Missing(const uint8_t* text) { return !TextTagNameGiven(text); }

// The alert text for a tag with a missing field.
const char* MissingFieldKey(const ParsedTextTag& tag) {
    // The first match decides the message, so a tag without both key and extraction record is
    // reported for its key only.
    if (tag.link.kind != 0 && tag.link.kind != 2) return "0x1B9E00kVNCVErrorInvalidTagBmediaNotAllowed";
    if (Missing(tag.link.key)) return "0x1B9E00kVNCVErrorInvalidTagNoSearchKey";
    if (Missing(tag.link.extractionRecord)) return "0x1B9E00kVNCVErrorInvalidTagNoExtractionRecord";
    if (tag.bmedia) return "0x1B9E00kVNCVErrorInvalidTagMissingField";
    if (tag.link.kind == 2) return "0x1B9E00kVNCVErrorInvalidTagNoBmediaData";
    return "0x1B9E00kVNCVErrorInvalidTagMissingField";
}

// The second look at a tag the parser found valid: the alert text when it
// still lacks what its kind needs, else null.
const char* InvalidKey(const ParsedTextTag& tag) {
    if (tag.link.kind == 1 && !tag.bmedia) return "0x1B9E00kVNCVErrorInvalidTagNoBmediaData";
    if (tag.link.kind == 0 || tag.link.kind == 2) {
        if (Missing(tag.link.key)) return "0x1B9E00kVNCVErrorInvalidTagNoSearchKey";
        if (Missing(tag.link.extractionRecord)) return "0x1B9E00kVNCVErrorInvalidTagNoExtractionRecord";
    }
    if (tag.link.kind == 2 && !tag.bmedia) return "0x1B9E00kVNCVErrorInvalidTagNoBmediaData";
    return nullptr;
}

bool IsClose(char16_t c) { return c == u'>' || c == u']'; }

// The length of the closing markup right after the content: 1 for ">",
// 4 for "<!!>", 0 for none.
int32_t ClosingLength(const ITextModel* story, int32_t at) {
    // Opening and closing brackets are tested separately, so mixed pairs such as "[!!>" also count
    // as 4.
    if (IsClose(story->GetChar(at))) return 1;
    const char16_t open = story->GetChar(at);
    if ((open == u'<' || open == u'[') && story->GetChar(at + 1) == u'!' && story->GetChar(at + 2) == u'!' &&
        IsClose(story->GetChar(at + 3)))
        return 4;
    return 0;
}

int32_t Delete(ITextModelCmds* cmds, int32_t start, int32_t length) {
    // Nothing to delete is a success, which lets a tag without closing markup through. A command
    // that cannot be made counts as a failure.
    if (length <= 0) return 0;
    InterfacePtr<ICommand> cmd(cmds->DeleteCmd(start, length));
    return cmd ? CmdUtils::ProcessCommand(cmd) : 1;
}

enum class TagWalk { kGoOn, kStop };

TagWalk ApplyTag(const ITextModel* story, ITextModelCmds* cmds, int32_t base, const ParsedTextTag& tag) {
    void* block = nullptr;
    if (EncodeVarLinkRec(&tag.link, &block, 0) != 0 || !block) return TagWalk::kStop;
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    const int32_t opener = base + tag.position;
    const int32_t content = base + tag.contentStart;
    // All positions are taken before the text changes, and the closing markup is deleted first so
    // that the opener's position still holds. With the opener at 10, the content at 15 and a
    // length of 4, the character at 19 goes first, then 10 to 14.
    const int32_t after = content + tag.contentLength;
    // The markup goes only once the tag is on, so a failure leaves the text
    // as it was.
    if (ApplyDataTagToText(story, keys, block, content, tag.contentLength) != 0 ||
        Delete(cmds, after, ClosingLength(story, after)) != 0 || Delete(cmds, opener, content - opener) != 0) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
        return TagWalk::kStop;
    }
    return TagWalk::kGoOn;
}

}  // namespace

int32_t ParseDataTagsInText(const ITextModel* story, int32_t start, int32_t length) {
    if (!story || length <= 0) return 0;
    const int32_t total = story->TotalLength();
    start = std::max(start, 0);
    // Keeps the reads inside the story. A start at or behind its end leaves a length of 0 or less
    // and ends the call below.
    length = std::min(length, total - start);
    if (length <= 0) return 0;
    auto* bytes = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(length)));
    if (!bytes) return -1;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = story->GetChar(start + i);
        // Each character becomes exactly one byte, with a blank for anything outside printable
        // ASCII, so an offset in the buffer is also an offset in the story range.
        bytes[i] = c < 32 || c > 126 ? ' ' : static_cast<uint8_t>(c);
    }
    int16_t memoryError = 0;
    const ParsedTextTags tags = ParseTextTags(length, bytes, &memoryError);
    DisposePtr(bytes);
    if (memoryError != 0) return kTagOutOfMemory;

    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    if (!cmds) return 0;
    // Deleting markup moves only the text behind it. With tags at 10 and 50, the one at 50 is
    // handled first and the position 10 stays right.
    for (int32_t n = tags.Count() - 1; n >= 0; --n) {
        const ParsedTextTag* tag = &tags[n];
        if (tag->error == kTagMissingField) {
            // Continuing leaves this tag as plain text and moves on to the one before it. Aborting
            // ends the walk but keeps the tags already applied.
            if (!AskAboutTag(MissingFieldKey(*tag))) break;
            continue;
        }
        if (tag->error != 0) {
            const PMString code(std::to_string(tag->error).c_str(), PMString::kNoTranslate);
            if (!AskAboutTag("0x1B9E00kVNCVErrorInvalidTagError", &code)) break;
            continue;
        }
        if (const char* key = InvalidKey(*tag)) {
            if (!AskAboutTag(key)) break;
            continue;
        }
        if (tag->applyFlag == 2) continue;
        if (ApplyTag(story, cmds.get(), start, *tag) == TagWalk::kStop) break;
    }
    // An abort or a failed apply also ends here with 0. Only a lack of memory before the walk
    // gives another result.
    return 0;
}
