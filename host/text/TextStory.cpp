#include "TextStory.h"

#include <algorithm>

#include "HostConstants.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TextChar.h"

namespace host {
namespace {

constexpr uint16_t kVersion = 1;

}  // namespace

char16_t TextStory::GetChar(int32_t index) const {
    return index >= 0 && index < TotalLength() ? text_[static_cast<std::size_t>(index)] : 0;
}

int32_t TextStory::CopyRange(int32_t start, int32_t length, WideString* out) const {
    const int32_t total = TotalLength();
    const int32_t from = std::clamp(start, 0, total);
    const int64_t end = std::clamp<int64_t>(int64_t{start} + std::max(length, 0), from, total);
    const int32_t count = static_cast<int32_t>(end - from);
    if (out && count > 0) {
        out->Append(WideString(std::u16string_view(text_).substr(static_cast<std::size_t>(from),
                                                                  static_cast<std::size_t>(count))));
    }
    return count;
}

bool TextStory::GetStoryThreadSpan(int32_t index, int32_t* start, int32_t* length) const {
    if (index < 0 || index >= TotalLength()) return false;
    // One thread, the main flow, until tables and footnotes bring their own.
    if (start) *start = 0;
    if (length) *length = TotalLength();
    return true;
}

bool TextStory::GetParagraphSpan(int32_t index, int32_t* start, int32_t* length) const {
    if (index < 0 || index >= TotalLength()) return false;
    const std::size_t at = static_cast<std::size_t>(index);
    const std::size_t before = at == 0 ? std::u16string::npos : text_.rfind(kTextChar_CR, at - 1);
    const std::size_t first = before == std::u16string::npos ? 0 : before + 1;
    const std::size_t end = text_.find(kTextChar_CR, at);
    const std::size_t last = end == std::u16string::npos ? text_.size() : end + 1;
    if (start) *start = static_cast<int32_t>(first);
    if (length) *length = static_cast<int32_t>(last - first);
    return true;
}

UID TextStory::StrandUID(ClassID strand) const {
    if (strand == kCharAttrStrandBoss) return chars_;
    if (strand == kParaAttrStrandBoss) return paragraphs_;
    if (strand == kOwnedItemStrandBoss) return owned_;
    return kInvalidUID;
}

IPMUnknown* TextStory::QueryStrand(ClassID strand, PMIID iid) const {
    const UID uid = StrandUID(strand);
    IDataBase* db = ::GetDataBase(this);
    if (!uid.IsValid() || !db || db->GetClass(uid) != strand) return nullptr;
    return db->Instantiate(uid, iid);
}

void TextStory::SetStrands(UID chars, UID paragraphs, UID owned) {
    PreDirty(this);
    chars_ = chars;
    paragraphs_ = paragraphs;
    owned_ = owned;
}

void TextStory::InsertText(int32_t at, const std::u16string& text) {
    if (text.empty()) return;
    PreDirty(this);
    text_.insert(static_cast<std::size_t>(std::clamp(at, 0, TotalLength())), text);
}

void TextStory::EraseText(int32_t start, int32_t count) {
    start = std::clamp(start, 0, TotalLength());
    count = std::clamp(count, 0, TotalLength() - start);
    if (count == 0) return;
    PreDirty(this);
    text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

void TextStory::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(text_.size());
    if (!XferCount(s, count, 2)) return;
    if (s->IsReading()) text_.assign(count, u'\0');
    for (char16_t& unit : text_) {
        uint16_t value = unit;
        s->XferUInt16(value);
        unit = value;
    }
    s->XferUID(chars_);
    s->XferUID(paragraphs_);
    s->XferUID(owned_);
    // A story always ends with its end-of-story mark; anything else is damage.
    if (s->IsReading() && (text_.empty() || text_.back() != kTextChar_CR || count > INT32_MAX / 2)) {
        FailStream(s);
        text_ = u"\r";
    }
}

REGISTER_PERSISTENT_IMPLEMENTATION(TextStory, kTextStoryImpl.Get());

}  // namespace host
