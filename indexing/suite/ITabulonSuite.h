// ITabulonSuite: every index-tag operation of the user interface, on the
// abstract selection (forwarding to the concrete parts of the selection,
// the last first) and on the layout and text selections.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "TabulonIDs.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "tags/IndexTag.h"

class ITabulonSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABULONSUITE;

    // 1 when any target item holds at least one tag.
    virtual int16_t HasTags() = 0;
    // Empties `tags`, then appends the tags of each target item in order.
    virtual void GetTags(IndexTagList& tags) = 0;
    // 1 for exactly one target item with the layout selection tool active.
    virtual int16_t IsSelectionToolOnSingleItem() = 0;
    // Appends `tag` to every target item, unless one holds 10 or more.
    virtual void AddTag(const IndexTag& tag) = 0;
    // Appends all of `tags` to every target item, without limit.
    virtual void AddTags(const IndexTagList& tags) = 0;
    // Replaces the tags of every target item (empty: removes them).
    virtual void SetTags(const IndexTagList& tags) = 0;
    virtual int16_t HasStorySelection() = 0;
    // Imports a tag-markup file into the story selection.
    virtual void ImportTagMarkup() = 0;
};

// The concrete parts add what the operations work on.
class ITabulonSuiteCSB : public ITabulonSuite {
public:
    virtual UIDList GetTargetItems() = 0;
    // Start, length and story of the selection's story; (1, 1, invalid) by
    // default.
    virtual void GetStorySelection(int32_t& start, int32_t& length, UIDRef& story) = 0;
};

// The abstract selection's suite of the active context, or null.
ITabulonSuite* QueryTabulonSelectionSuite();
