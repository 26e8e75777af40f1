/*
 * Holds a story's text as one string cut into consecutive threads: the main thread, then those of
 * table cells. Thread starts aren't stored; they are found by adding up lengths from MainLength,
 * which is itself what the cell threads leave over. The edits must therefore change the string and
 * the thread lengths together. They clamp their positions and mark the object dirty before
 * changing it. ReadWrite checks these rules on reading and falls back to an empty story when they
 * don't hold.
 */
#include "TextStory.h"

#include <algorithm>

#include "HostConstants.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TextChar.h"

namespace host {

bool IsLiveStory(IDataBase* db, UID story) {
    return IsLiveDataBase(db) && story.IsValid() && db->GetClass(story) == kTextStoryBoss;
}

namespace {

constexpr uint16_t kTextStoryVersion = 2;  // 2: story threads

// Stories of version 1 (one thread) still open.
bool XferVersionUpTo(IPMStream* s, uint16_t& version) {
    s->XferUInt16(version);
    // The range is checked on reading; the caller branches on the version that was read.
    if (s->IsReading() && (version < 1 || version > kTextStoryVersion)) FailStream(s);
    return !s->Failed();
}

}  // namespace

char16_t TextStory::GetChar(int32_t index) const {
    return index >= 0 && index < TotalLength() ? text_[static_cast<std::size_t>(index)] : 0;
}

int32_t TextStory::CopyRange(int32_t start, int32_t length, WideString* out) const {
    const int32_t total = TotalLength();
    const int32_t from = std::clamp(start, 0, total);
    // The sum is made in 64 bits so that a large start plus length can't overflow. A negative
    // start uses up part of the length: start -2 with length 5 in a text of 10 gives 0 to 3, so 3
    // characters.
    const int64_t end = std::clamp<int64_t>(int64_t{start} + std::max(length, 0), from, total);
    const int32_t count = static_cast<int32_t>(end - from);
    if (out && count > 0) {
        out->Append(WideString(std::u16string_view(text_).substr(static_cast<std::size_t>(from),
                                                                  static_cast<std::size_t>(count))));
    }
    // The count is returned even when `out` is null, so a caller can ask for the size alone.
    return count;
}

bool TextStory::GetStoryThreadSpan(int32_t index, int32_t* start, int32_t* length) const {
    // ThreadAt gives -1 for the main thread and 0 or more for a cell, both of which have a span;
    // -2 means outside the text.
    return ThreadAt(index, start, length) >= -1;
}

int32_t TextStory::MainLength() const {
    int64_t cells = 0;
    for (const StoryThread& thread : threads_) cells += thread.length;
    return static_cast<int32_t>(TotalLength() - cells);
}

// Walks the threads and adds up their lengths. With 10 characters and cell threads of 2 and 3, the
// main thread is 0 to 5; index 6 falls in thread 0 (start 5) and index 7 in thread 1 (start 7).
int32_t TextStory::ThreadAt(int32_t index, int32_t* start, int32_t* length) const {
    if (index < 0 || index >= TotalLength()) return -2;
    int32_t from = MainLength();
    if (index < from) {
        if (start) *start = 0;
        if (length) *length = from;
        return -1;
    }
    for (std::size_t k = 0; k < threads_.size(); ++k) {
        if (index < from + threads_[k].length) {
            if (start) *start = from;
            if (length) *length = threads_[k].length;
            return static_cast<int32_t>(k);
        }
        from += threads_[k].length;
    }
    return -2;
}

bool TextStory::FindThread(UID table, int32_t gridID, int32_t* start, int32_t* length) const {
    int32_t from = MainLength();
    for (const StoryThread& thread : threads_) {
        if (thread.table == table && thread.gridID == gridID) {
            if (start) *start = from;
            if (length) *length = thread.length;
            return true;
        }
        from += thread.length;
    }
    return false;
}

// A paragraph owns the return that ends it. In "ab\rcd\r", index 2 (the first return) gives start
// 0 and length 3, and index 3 gives start 3 and length 3.
bool TextStory::GetParagraphSpan(int32_t index, int32_t* start, int32_t* length) const {
    if (index < 0 || index >= TotalLength()) return false;
    const std::size_t at = static_cast<std::size_t>(index);
    // The search begins before `at`, so a return at `at` itself counts as the end of its
    // paragraph. Index 0 is set apart because at - 1 would wrap around and search the whole text.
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
    // The class is compared too, so that a UID which now names some other kind of object isn't
    // handed out as a strand.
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
    at = std::clamp(at, 0, TotalLength());
    // Text at the very end (past the end mark) joins the last thread.
    const int32_t thread = ThreadAt(at < TotalLength() ? at : at - 1, nullptr, nullptr);
    // The thread was looked up before the text changed, while positions and lengths still agreed.
    // The main thread needs no update, as its length is derived. Text inserted at a cell's first
    // position joins that cell, not the thread before it.
    if (thread >= 0) threads_[static_cast<std::size_t>(thread)].length += static_cast<int32_t>(text.size());
    text_.insert(static_cast<std::size_t>(at), text);
}

void TextStory::EraseText(int32_t start, int32_t count) {
    start = std::clamp(start, 0, TotalLength());
    count = std::clamp(count, 0, TotalLength() - start);
    if (count == 0) return;
    PreDirty(this);
    const int32_t end = start + count;
    int32_t from = MainLength();
    for (StoryThread& thread : threads_) {
        // The end is taken before the thread shrinks, so later threads are still measured by their
        // old positions.
        const int32_t to = from + thread.length;
        // Takes off the overlap of the erased range with this thread. With threads at 5 to 7 and 7
        // to 10, erasing 6 to 8 takes min(8, 7) - max(6, 5) = 1 from the first and 8 - 7 = 1 from
        // the second.
        thread.length -= std::max(0, std::min(end, to) - std::max(start, from));
        from = to;
    }
    std::erase_if(threads_, [](const StoryThread& thread) { return thread.length <= 0; });
    text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

void TextStory::AppendThreads(const std::vector<StoryThread>& threads) {
    if (threads.empty()) return;
    PreDirty(this);
    for (const StoryThread& thread : threads) {
        threads_.push_back(thread);
        // The text grows by exactly the thread's length, so MainLength stays the same.
        text_.append(static_cast<std::size_t>(thread.length), kTextChar_CR);
    }
}

void TextStory::ReadWrite(IPMStream* s, ImplementationID) {
    uint16_t version = kTextStoryVersion;
    if (!XferVersionUpTo(s, version)) return;
    uint32_t count = static_cast<uint32_t>(text_.size());
    if (!XferCount(s, count, 2)) return;
    // The text gets its final size before the loop, so the same loop serves reading and writing.
    if (s->IsReading()) text_.assign(count, u'\0');
    for (char16_t& unit : text_) {
        uint16_t value = unit;
        s->XferUInt16(value);
        unit = value;
    }
    s->XferUID(chars_);
    s->XferUID(paragraphs_);
    s->XferUID(owned_);
    bool threadsValid = true;
    // Cleared before the version test, so a story of version 1 ends up with its main thread alone.
    if (s->IsReading()) threads_.clear();
    if (version >= 2) {
        uint32_t threads = static_cast<uint32_t>(threads_.size());
        if (!XferCount(s, threads, 12)) return;
        if (s->IsReading()) threads_.assign(threads, StoryThread{});
        // Summed in 64 bits: damaged lengths could overflow 32 bits and slip past the comparison
        // below.
        int64_t cells = 0;
        for (StoryThread& thread : threads_) {
            s->XferUID(thread.table);
            s->XferInt32(thread.gridID);
            s->XferInt32(thread.length);
            cells += thread.length;
            threadsValid = threadsValid && thread.length >= 1 && thread.table.IsValid();
        }
        // The main thread keeps at least its end mark.
        threadsValid = threadsValid && cells < static_cast<int64_t>(text_.size());
    }
    // A story always ends with its end-of-story mark, and every thread with
    // its own paragraph end; anything else is damage.
    if (s->IsReading()) {
        bool valid = threadsValid && !text_.empty() && text_.back() == kTextChar_CR && count <= INT32_MAX / 2;
        // MainLength is asked for only once the lengths are known to fit the text; the positions
        // in the loop below then stay inside it.
        int32_t from = valid ? MainLength() : 0;
        valid = valid && from > 0 && text_[static_cast<std::size_t>(from - 1)] == kTextChar_CR;
        for (std::size_t k = 0; valid && k < threads_.size(); ++k) {
            from += threads_[k].length;
            valid = text_[static_cast<std::size_t>(from - 1)] == kTextChar_CR;
        }
        if (!valid) {
            FailStream(s);
            // Besides failing the stream, the object goes back to a lone end mark without cell
            // threads, so text and threads still agree.
            text_ = u"\r";
            threads_.clear();
        }
    }
}

REGISTER_PERSISTENT_IMPLEMENTATION(TextStory, kTextStoryImpl.Get());

}  // namespace host
