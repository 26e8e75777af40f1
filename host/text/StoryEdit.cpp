/*
 * Changes a story's text together with the three strands that index it: character runs, paragraph
 * runs and owned items. Each insertion or erasure reaches the text and the strands with the same
 * position and count, since one left out would shift formatting or anchors against the characters.
 * Text edits check their range, change text and strands, then call Finish, which fits the
 * paragraph runs to the new text and renews the anchors' indexes. Formatting calls change runs
 * only and need no Finish. Table cells are threads behind the text already there, so a table's
 * anchor and its threads are added and erased together.
 */
#include "StoryEdit.h"

#include <algorithm>

#include "LayoutImpls.h"
#include "LayoutModel.h"
#include "TextChar.h"
#include "TextFrames.h"
#include "TextStyles.h"

namespace host {

// An item already gone, or a database no longer live, is passed over silently, so callers need not
// check first.
void DeleteOwnedItem(IDataBase* db, UID item) {
    if (!IsLiveDataBase(db) || !db->IsValidUID(item)) return;
    // A table's cell texts are threads of its story: StoryEdit takes them out.
    if (db->GetClass(item) == kTableModelBoss) db->DeleteUID(item);
    else layout::DeleteTree(db, item);
}

// When the story is of another class or a strand is absent, the pointers concerned stay null and
// IsValid answers false. Test that before using the accessors, which dereference unchecked.
StoryEdit::StoryEdit(const UIDRef& story, bool conform) : db_(story.GetDataBase()), uid_(story.GetUID()) {
    if (!IsLiveDataBase(db_) || db_->GetClass(story.GetUID()) != kTextStoryBoss) return;
    model_.reset(InstantiateAs<ITextModel>(story));
    story_ = dynamic_cast<TextStory*>(model_.get());
    if (!story_) return;
    charsRef_.reset(static_cast<IAttributeStrand*>(story_->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    paragraphsRef_.reset(
        static_cast<IAttributeStrand*>(story_->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    ownedRef_.reset(static_cast<IOwnedItemStrand*>(story_->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    // These plain pointers borrow from the references held above and stay good only as long as
    // those do.
    chars_ = dynamic_cast<AttributeStrandImpl*>(charsRef_.get());
    paragraphs_ = dynamic_cast<AttributeStrandImpl*>(paragraphsRef_.get());
    owned_ = dynamic_cast<OwnedItemStrandImpl*>(ownedRef_.get());
    if (IsValid() && conform) Conform();
}

void StoryEdit::Conform() {
    // Strands read from a damaged file are brought to the text's length
    // before anything relies on them.
    chars_->Conform(Total());
    paragraphs_->Conform(Total());
    paragraphs_->Normalize(story_->Text());
    // Items that went with their frame leave their anchors behind.
    owned_->Conform(Total(), [this](UID item) {
        const ClassID cls = db_->GetClass(item);
        return cls == kInlineBoss || cls == kTableModelBoss;
    });
}

// Cuts a range that runs too far instead of refusing it. In a thread at 10 of length 5, whose end
// mark is at 14, start 12 with length 10 ends at 14. A start on the mark itself gives an empty
// range. The sum is taken in 64 bits so that a huge length cannot overflow.
bool StoryEdit::TextRange(int32_t start, int32_t length, int32_t* end) const {
    int32_t threadStart = 0;
    int32_t threadLength = 0;
    if (length < 0 || story_->ThreadAt(start, &threadStart, &threadLength) < -1) return false;
    // A text range ends before the end mark of the thread it starts in.
    *end = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length, threadStart + threadLength - 1));
    *end = std::max(*end, start);
    return true;
}

// Unlike TextRange, this may take in end marks and cross threads. With a total of 20, start 18 and
// length 5 end at 20; start 20 is accepted as an empty range.
bool StoryEdit::FormatRange(int32_t start, int32_t length, int32_t* end) const {
    if (start < 0 || start > Total() || length < 0) return false;
    *end = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length, Total()));
    return true;
}

// Needs start < Total(), or the clamp below would have its bounds reversed. With paragraphs [0, 5)
// and [5, 12), the range [3, 7) gives [0, 12).
void StoryEdit::ParagraphRange(int32_t start, int32_t end, int32_t* first, int32_t* last) const {
    int32_t from = 0;
    int32_t length = 0;
    story_->GetParagraphSpan(std::min(start, Total() - 1), &from, &length);
    *first = from;
    // The last character inside the range decides, so a range ending at 5 does not touch the
    // paragraph that starts there. An empty range still yields the paragraph holding its start.
    story_->GetParagraphSpan(std::clamp(end - 1, start, Total() - 1), &from, &length);
    *last = from + length;
}

// Runs only once text and strands agree in length again. An edit may have added or removed
// paragraph ends and moved the anchors behind it.
void StoryEdit::Finish() {
    paragraphs_->Normalize(story_->Text());
    SyncAnchors();
}

void StoryEdit::SyncAnchors() {
    // Anchored objects name the frame that shows their anchor and its index.
    const UID frame = FirstFrameOfStory(db_, uid_);
    // Every item is visited because one edit shifts all the anchors after it; items without inline
    // data are skipped.
    for (const auto& owned : owned_->Items()) {
        layout::Held<layout::InlineDataImpl> data(db_, owned.item, IID_IINLINEDATA);
        if (data) data->SetAnchor(frame, owned.index);
    }
}

// Leaves Finish to the caller, so that Replace can insert before the paragraphs are normalized.
void StoryEdit::Erase(int32_t start, int32_t end) {
    if (end <= start) return;
    // Anchors go with their items: delete what the range holds first.
    std::vector<UID> tables;
    // Also the owned-item strand's only notice of this erasure, so it is needed even when no item
    // lies in the range. Tables wait until text and strands match again, because EraseThreads
    // edits them itself.
    for (UID item : owned_->Deleted(start, end - start)) {
        if (db_->GetClass(item) == kTableModelBoss) tables.push_back(item);
        else DeleteOwnedItem(db_, item);
    }
    story_->EraseText(start, end - start);
    chars_->Delete(start, end - start);
    paragraphs_->Delete(start, end - start);
    // A table's cell texts go with its anchor.
    for (UID table : tables) {
        EraseThreads(table, {});
        DeleteOwnedItem(db_, table);
    }
}

int32_t StoryEdit::MainEnd() const { return story_->MainLength() - 1; }

// The index may be that of the end mark: with a main length of 8, inserting at 7 pushes the mark
// to 8, and the anchor at 7 then passes AttachTable's stricter test.
bool StoryEdit::AddTable(int32_t index, UID table, const std::vector<int32_t>& gridIDs) {
    if (!IsValid() || index < 0 || index > MainEnd() || gridIDs.empty() || db_->GetClass(table) != kTableModelBoss) {
        return false;
    }
    return Insert(index, std::u16string(1, kTextChar_ObjectReplacement)) && AttachTable(index, table, gridIDs);
}

bool StoryEdit::AttachTable(int32_t index, UID table, const std::vector<int32_t>& gridIDs) {
    // Adding to the strand comes last in the condition, so a failed test before it leaves the
    // story unchanged.
    if (!IsValid() || index < 0 || index >= MainEnd() || gridIDs.empty() || db_->GetClass(table) != kTableModelBoss ||
        story_->GetChar(index) != kTextChar_ObjectReplacement || !owned_->Add(index, table)) {
        return false;
    }
    // Each cell starts empty, in the formatting of the anchor's paragraph.
    const TextRun like = chars_->RunAt(index);
    const TextRun paragraph = paragraphs_->RunAt(index);
    // The new threads start at the old total. Three grid IDs on a total of 20 make it 23, and both
    // strands then gain 3 characters at 20.
    const int32_t at = Total();
    std::vector<StoryThread> threads;
    // Length 1 is the cell's end mark alone.
    for (int32_t gridID : gridIDs) threads.push_back(StoryThread{table, gridID, 1});
    story_->AppendThreads(threads);
    chars_->Insert(at, Total() - at, like);
    paragraphs_->Insert(at, Total() - at, paragraph);
    Finish();
    return true;
}

bool StoryEdit::EraseThreads(UID table, const std::vector<int32_t>& gridIDs) {
    if (!IsValid()) return false;
    // From the last thread back, so the spans found stay true.
    const std::vector<StoryThread> threads = story_->Threads();
    // Walks a copy of the thread list, as each pass removes a thread from the story.
    for (auto it = threads.rbegin(); it != threads.rend(); ++it) {
        if (it->table != table) continue;
        if (!gridIDs.empty() && std::find(gridIDs.begin(), gridIDs.end(), it->gridID) == gridIDs.end()) continue;
        int32_t start = 0;
        int32_t length = 0;
        if (!story_->FindThread(table, it->gridID, &start, &length)) continue;
        for (UID item : owned_->Deleted(start, length)) DeleteOwnedItem(db_, item);
        // The span includes the thread's end mark, which Delete never takes.
        story_->EraseText(start, length);
        chars_->Delete(start, length);
        paragraphs_->Delete(start, length);
    }
    Finish();
    return true;
}

bool StoryEdit::DeleteTable(UID table) {
    if (!IsValid()) return false;
    for (const auto& owned : owned_->Items()) {
        if (owned.item != table) continue;
        Erase(owned.index, owned.index + 1);
        Finish();
        // Erase has changed the list this loop walks, so it must not go on.
        return true;
    }
    return false;
}

bool StoryEdit::AddOwned(int32_t index, UID item) {
    if (!IsValid() || story_->GetChar(index) != kTextChar_ObjectReplacement || index >= Total() - 1) return false;
    if (!owned_->Add(index, item)) return false;
    // No text changed, so the paragraph runs need no normalizing.
    SyncAnchors();
    return true;
}

// Inserting at an end mark puts the text before it; Total() itself is refused, as no thread holds
// it.
bool StoryEdit::Insert(int32_t at, const std::u16string& text) {
    if (!IsValid() || at < 0 || at >= Total()) return false;
    if (text.empty()) return true;
    if (text.size() > static_cast<std::size_t>(INT32_MAX - Total())) return false;
    // Typed text continues the character before it, except at the start of
    // a paragraph, where it takes on the paragraph's first character.
    const bool paragraphStart = at == 0 || story_->GetChar(at - 1) == kTextChar_CR;
    // In "ab", CR, "cd", text inserted at 2 takes the run of "b", while at 3 it takes the run of
    // "c". Both runs are read before the strands shift.
    const TextRun like = chars_->RunAt(paragraphStart ? at : at - 1);
    const TextRun paragraph = paragraphs_->RunAt(at);
    const int32_t count = static_cast<int32_t>(text.size());
    owned_->Inserted(at, count);
    story_->InsertText(at, text);
    chars_->Insert(at, count, like);
    paragraphs_->Insert(at, count, paragraph);
    Finish();
    return true;
}

// A start on an end mark deletes nothing and still answers true.
bool StoryEdit::Delete(int32_t start, int32_t length) {
    int32_t end = 0;
    if (!IsValid() || !TextRange(start, length, &end)) return false;
    Erase(start, end);
    Finish();
    return true;
}

bool StoryEdit::Replace(int32_t start, int32_t length, const std::u16string& text) {
    int32_t end = 0;
    if (!IsValid() || !TextRange(start, length, &end)) return false;
    // With nothing to replace, Insert's rule applies and the formatting may come from the
    // character before.
    if (end == start) return Insert(start, text);
    // Tested before erasing, so that a refusal leaves the story as it was.
    if (text.size() > static_cast<std::size_t>(INT32_MAX - Total())) return false;
    // Copied now because Erase removes the runs of the replaced characters. An empty `text` makes
    // this a plain deletion.
    const TextRun like = chars_->RunAt(start);
    const TextRun paragraph = paragraphs_->RunAt(start);
    Erase(start, end);
    const int32_t count = static_cast<int32_t>(text.size());
    owned_->Inserted(start, count);
    story_->InsertText(start, text);
    chars_->Insert(start, count, like);
    paragraphs_->Insert(start, count, paragraph);
    Finish();
    return true;
}

bool StoryEdit::InsertFormatted(int32_t at, const std::u16string& text, const std::vector<TextRun>& chars,
                                const std::vector<TextRun>& paragraphs) {
    if (!IsValid() || at < 0 || at >= Total()) return false;
    if (text.size() > static_cast<std::size_t>(INT32_MAX - Total())) return false;
    // The runs must add up to the text exactly: five characters accept runs of 2 and 3 but not of
    // 2 and 2. Otherwise the strands would fall out of step with the text.
    auto covers = [&text](const std::vector<TextRun>& runs) {
        int64_t total = 0;
        for (const TextRun& run : runs) total += run.length;
        return total == static_cast<int64_t>(text.size());
    };
    if (!covers(chars) || !covers(paragraphs)) return false;
    if (text.empty()) return true;
    const int32_t count = static_cast<int32_t>(text.size());
    owned_->Inserted(at, count);
    story_->InsertText(at, text);
    chars_->InsertRuns(at, chars);
    paragraphs_->InsertRuns(at, paragraphs);
    Finish();
    return true;
}

bool StoryEdit::Apply(int32_t start, int32_t length, const AttrSet& attributes) {
    int32_t end = 0;
    if (!IsValid() || !FormatRange(start, length, &end)) return false;
    const AttrSet characters = attributes.OfKind(false);
    const AttrSet paragraph = attributes.OfKind(true);
    if (!characters.Empty()) {
        chars_->Modify(start, end, [&characters](TextRun& run) { run.overrides.SetAll(characters); });
    }
    // FormatRange lets start equal Total(), where there is no paragraph to find. A zero length
    // still formats the whole paragraph at start.
    if (!paragraph.Empty() && start < Total()) {
        int32_t first = 0;
        int32_t last = 0;
        ParagraphRange(start, end, &first, &last);
        paragraphs_->Modify(first, last, [&paragraph](TextRun& run) { run.overrides.SetAll(paragraph); });
    }
    return true;
}

bool StoryEdit::Clear(int32_t start, int32_t length, const std::vector<ClassID>& classes) {
    int32_t end = 0;
    if (!IsValid() || !FormatRange(start, length, &end)) return false;
    std::vector<ClassID> characters;
    std::vector<ClassID> paragraph;
    for (ClassID cls : classes) {
        bool isParagraph = false;
        if (!IsTextAttributeClass(cls, &isParagraph)) {
            // A class no loaded plug-in declares may still be on the text.
            characters.push_back(cls);
            paragraph.push_back(cls);
        } else {
            (isParagraph ? paragraph : characters).push_back(cls);
        }
    }
    // The returned function refers to the list without copying it, so the list must outlive the
    // Modify call.
    auto remove = [](const std::vector<ClassID>& gone) {
        return [&gone](TextRun& run) {
            for (ClassID cls : gone) run.overrides.Remove(cls);
        };
    };
    if (!characters.empty()) chars_->Modify(start, end, remove(characters));
    if (!paragraph.empty() && start < Total()) {
        int32_t first = 0;
        int32_t last = 0;
        ParagraphRange(start, end, &first, &last);
        paragraphs_->Modify(first, last, remove(paragraph));
    }
    return true;
}

// The style's own kind picks the strand. Only the run's style is replaced; its overrides stay in
// place.
bool StoryEdit::ApplyStyle(int32_t start, int32_t length, UID style) {
    int32_t end = 0;
    const StyleInfoImpl* info = FindStyle(db_, style);
    if (!IsValid() || !info || !FormatRange(start, length, &end)) return false;
    auto set = [style](TextRun& run) { run.style = style; };
    if (!info->IsParagraphStyle()) {
        chars_->Modify(start, end, set);
    } else if (start < Total()) {
        int32_t first = 0;
        int32_t last = 0;
        ParagraphRange(start, end, &first, &last);
        paragraphs_->Modify(first, last, set);
    }
    return true;
}

}  // namespace host
