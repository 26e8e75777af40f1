// StoryEdit: every change to a story's text and formatting, keeping the
// text, its two attribute strands and its owned-item strand in step. The
// text commands run these inside their Do; each call checks its range and
// answers false, having changed nothing, when it refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AttrValues.h"
#include "AttributeStrand.h"
#include "OwnedItemStrand.h"
#include "TextStory.h"
#include "UIDRef.h"

namespace host {

class StoryEdit {
public:
    // With `conform`, strands read from a damaged file are first made to fit
    // the text (a change: only inside a command or while a document is
    // built); without it the story is only read.
    explicit StoryEdit(const UIDRef& story, bool conform = true);

    // The story exists with all its strands.
    bool IsValid() const { return story_ && chars_ && paragraphs_ && owned_; }
    IDataBase* DataBase() const { return db_; }
    UID StoryUID() const { return uid_; }
    TextStory& Story() const { return *story_; }
    AttributeStrandImpl& Chars() const { return *chars_; }
    AttributeStrandImpl& Paragraphs() const { return *paragraphs_; }
    OwnedItemStrandImpl& Owned() const { return *owned_; }
    int32_t Total() const { return story_->TotalLength(); }
    // The index of the main thread's end mark.
    int32_t MainEnd() const;

    // Places an item anchored at `index` (its character is U+FFFC) on the
    // owned-item strand.
    bool AddOwned(int32_t index, UID item);
    // Tables: inserts the anchor of `table` at `index` of the main thread
    // and an empty cell thread for each grid ID after the last thread.
    bool AddTable(int32_t index, UID table, const std::vector<int32_t>& gridIDs);
    // The same with the anchor character (U+FFFC, no item on it) already at `index`.
    bool AttachTable(int32_t index, UID table, const std::vector<int32_t>& gridIDs);
    // Erases the threads of `table` with the given grid IDs (all its
    // threads when none are given) and the items anchored in them.
    bool EraseThreads(UID table, const std::vector<int32_t>& gridIDs);
    // Deletes the table's anchor, which takes its threads and the table.
    bool DeleteTable(UID table);
    // Inserts at `at` (0..Total()-1) with the formatting in effect there;
    // the text joins the thread that holds `at`.
    bool Insert(int32_t at, const std::u16string& text);
    // Deletes [start, start + length), ending before the end mark of the
    // thread that holds `start`.
    bool Delete(int32_t start, int32_t length);
    // Replaces the range by `text` in its first character's formatting.
    bool Replace(int32_t start, int32_t length, const std::u16string& text);
    // Inserts text with the given formatting runs (as long as the text).
    bool InsertFormatted(int32_t at, const std::u16string& text, const std::vector<TextRun>& chars,
                         const std::vector<TextRun>& paragraphs);
    // Attributes and styles over [start, start + length) (the final mark
    // may be included); paragraph ones over whole paragraphs.
    bool Apply(int32_t start, int32_t length, const AttrSet& attributes);
    bool Clear(int32_t start, int32_t length, const std::vector<ClassID>& classes);
    bool ApplyStyle(int32_t start, int32_t length, UID style);

private:
    // [start, end) of a formatting range, or false outside the story.
    bool FormatRange(int32_t start, int32_t length, int32_t* end) const;
    // The paragraphs the range touches.
    void ParagraphRange(int32_t start, int32_t end, int32_t* first, int32_t* last) const;
    // [start, end) of a text range (never the final mark).
    bool TextRange(int32_t start, int32_t length, int32_t* end) const;
    void Conform();
    void Erase(int32_t start, int32_t end);
    void Finish();
    void SyncAnchors();

    IDataBase* db_ = nullptr;
    UID uid_;
    InterfacePtr<ITextModel> model_;
    InterfacePtr<IAttributeStrand> charsRef_;
    InterfacePtr<IAttributeStrand> paragraphsRef_;
    InterfacePtr<IOwnedItemStrand> ownedRef_;
    TextStory* story_ = nullptr;
    AttributeStrandImpl* chars_ = nullptr;
    AttributeStrandImpl* paragraphs_ = nullptr;
    OwnedItemStrandImpl* owned_ = nullptr;
};

// Deletes an item anchored in a story, with everything it holds.
void DeleteOwnedItem(IDataBase* db, UID item);

}  // namespace host
