/*
 * Finds out how many copies a control frame asks for in two stages: reading gathers the frame's
 * links, loose text and rule into a ControlFrameContent, and judging turns that content into a
 * number, a field name or a refusal. The judging touches no document, so it also works on content
 * read earlier. The frame's own attached link is read before its story, so its field name takes
 * precedence over those of tags in the text.
 */
#include "engine/run/prepare/ControlFrameCopies.h"

#include <charconv>
#include <string>
#include <vector>

#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "core/ActiveModeWord.h"
#include "docops/items/FramesAndStories.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "links/AttachedData.h"
#include "links/VarLinkRec.h"
#include "links/datatags/DataTagText.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"

namespace {

// The extraction-record name of an encoded link; empty when it does not
// decode.
PMString FieldOfLink(const uint8_t* bytes, int32_t length) {
    dbLinkRec link{};
    uint32_t total = 0;
    int16_t typeCode = 0;
    if (!bytes || DecodeVarLinkRecBytes(bytes, length, &link, &total, &typeCode, 0) != 0) return PMString();
    // Decoding can leave a handle in auxKey. Only the name is wanted here, so the handle is
    // released at once.
    if (link.auxKey) DisposeHandle(link.auxKey);
    // The name is a counted string: byte 0 holds the length and the characters follow it, so 3,
    // 'Q', 't', 'y' gives "Qty".
    const std::string name(reinterpret_cast<const char*>(link.extractionRecord + 1), link.extractionRecord[0]);
    return PMString(name.c_str(), PMString::kNoTranslate);
}

std::u16string Trimmed(const std::u16string& text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Splits the story into data tags, which are counted, and the text between them, which is joined
// and trimmed. In a story of 20 characters with a tag at 5 of length 8, characters 0 to 4 and 13
// to 19 become the static text.
void ReadStory(const UIDRef& frame, ControlFrameContent* content) {
    UIDRef story;
    GetStoryOfFrame(&story, frame, 0, nullptr);
    if (!story.GetDataBase() || story.GetUID() == kInvalidUID) return;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return;
    const int32_t total = model->TotalLength();
    std::u16string outside;
    int32_t position = 0;
    while (position < total) {
        FoundDataTag tag;
        // A tag reported before the current position counts as not found; the rest is then taken
        // as plain text and the loop ends.
        const bool found = FindDataTagAt(model, position, total - position, &tag) && tag.start >= position;
        const int32_t end = found ? tag.start : total;
        WideString part;
        if (end > position && model->CopyRange(position, end - position, &part) > 0) outside += part.UTF16();
        if (!found) break;
        ++content->linkCount;
        if (content->fieldName.IsEmpty() && tag.attr) {
            std::vector<uint8_t> bytes;
            if (tag.attr->GetData(&bytes))
                content->fieldName = FieldOfLink(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
        // A tag of length 0 still moves the position by 1, otherwise the loop would find the same
        // tag forever.
        position = tag.start + (tag.length > 0 ? tag.length : 1);
    }
    content->staticText = PMString(WideString(Trimmed(outside)));
}

// The whole text must be the number: "12" gives 12, while "12 pcs" fails because parsing stops
// before the end. Empty text and values too large for int32_t fail too, and *copies is then left
// alone.
bool ParseCopies(const PMString& text, int32_t* copies) {
    const std::string digits = text.GetUTF8String();
    if (digits.empty()) return false;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    *copies = value;
    return true;
}

int16_t Refuse(const char* key) {
    ShowErrorAlertCStr(key);
    return 1;
}

}  // namespace

ControlFrameContent ReadControlFrameContent(const UIDRef& frame) {
    ControlFrameContent content;
    void* block = nullptr;
    int32_t length = 0;
    if (GetItemAttachedData(frame, kItemLevel, kAttachedVarLink, &block, &length, ActiveModeWord) == 1) {
        ++content.linkCount;
        content.fieldName = FieldOfLink(static_cast<const uint8_t*>(block), length);
    }
    // The block belongs to this function and is freed whatever the call answered, after
    // FieldOfLink has copied the name out of it.
    if (block) DisposePtr(block);
    ReadStory(frame, &content);
    uint8_t info[kRuleInfoBlockSize] = {};
    K2Vector<int32_t> kinds;
    content.hasRule = AskItemRule(&frame, info, &kinds) == 0;
    return content;
}

// The checks run from the links to the rule to the number, and the first that fails shows its
// message. Outputs are written only on success, and each may be null. One link without text gives
// the field; no link and the text "2" gives 2 copies.
int16_t JudgeControlFrameCopies(const ControlFrameContent& content, int32_t* copies, PMString* fieldName,
                                int16_t* mode) {
    if (content.linkCount > 1) return Refuse("0x1B9E00kVNCVControlFrameCopiesMultipleVariableLinksErrorKey");
    const bool hasText = !content.staticText.IsEmpty();
    if (content.linkCount == 1 && hasText)
        return Refuse("0x1B9E00kVNCVControlFrameCopiesBothLinkAndStaticTextError");
    if (content.hasRule) return Refuse("0x1B9E00kVNCVControlFrameCopiesRuleErrorKey");
    if (content.linkCount == 1) {
        if (fieldName) *fieldName = content.fieldName;
        if (mode) *mode = kCopiesFromField;
        return 0;
    }
    // A frame with neither link nor text also gets here, and its empty text is refused as an
    // invalid number.
    int32_t number = 0;
    if (!ParseCopies(content.staticText, &number))
        return Refuse("0x1B9E00kVNCVControlFrameCopiesInvalidNumberErrorKey");
    if (copies) *copies = number;
    if (mode) *mode = kCopiesFromNumber;
    return 0;
}

int16_t ReadControlFrameCopies(const UIDRef& frame, int32_t* copies, PMString* fieldName, int16_t* mode) {
    if (!frame.GetDataBase() || frame.GetUID() == kInvalidUID) return 0;
    return JudgeControlFrameCopies(ReadControlFrameContent(frame), copies, fieldName, mode);
}
