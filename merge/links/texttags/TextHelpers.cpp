/*
 * Collects text between two positions, passes text frames on to the key change or the tag parse,
 * and reverses or upper-cases C strings in place. The helpers do not depend on each other, and
 * both frame functions check the item's type before anything else.
 */
#include "links/texttags/TextHelpers.h"

#include <cstring>

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "links/texttags/TextTagApply.h"

ChangeKeysInPageItemProc ChangeKeysInPageItemHook = nullptr;

namespace {

bool IsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsTextFrame(item);
}

}  // namespace

PMString& GetTextBetweenIterators(PMString*& out, TextIterator first, TextIterator second, PMString& text) {
    // A null iterator ends the loop too, and nothing is appended when the first position is not
    // before the second.
    for (TextIterator at = first; !at.IsNull() && at.Position() < second.Position(); ++at) text.Append(*at);
    out = &text;
    return text;
}

void GetFrameTagText(const UIDRef& item, const uint8_t* newKey) {
    if (IsTextFrame(item) && ChangeKeysInPageItemHook) ChangeKeysInPageItemHook(item, newKey, 1);
}

void ParseFrameDataTags(const UIDRef& item) {
    if (!IsTextFrame(item)) return;
    InterfacePtr<ITextUtils> textUtils(GetExecutionContextSession(), IID_ITEXTUTILS);
    InterfacePtr<ITextModel> story(textUtils ? InstantiateAs<ITextModel>(textUtils->GetStoryOfFrame(item)) : nullptr);
    // A story that holds only its final mark gives a length of 0, for which the parse returns at
    // once.
    if (story) ParseDataTagsInText(story.get(), 0, story->TotalLength() - 1);
}

char* strrev(char* text) {
    if (!text) return nullptr;
    const std::size_t length = std::strlen(text);
    // Written without length - 1 so that an empty string cannot wrap around: 1 < 0 is false. With
    // five characters two pairs are swapped and the middle one stays.
    for (std::size_t i = 0; i + 1 < length - i; ++i) {
        const char c = text[i];
        text[i] = text[length - 1 - i];
        text[length - 1 - i] = c;
    }
    return text;
}

char* strupr(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return text;
}
