// IVNCVDataTagManager: the data-tag manager (interface 0x1B9C01 on the
// session), the one place through which the merge plug-in puts variable
// links on text runs and tables and keeps its link blocks on page items.
// Ask the session for it, call one operation, release it; treat its
// absence as a stop.
//
// Text: a data tag is a maximal run of characters, inside one story thread,
// that carry the current mode's data-tag text attribute (class 0xC3906 in
// the Corvane mode, 0xACE06 in the Vendora mode) with the mode's product
// word as its first text and one stamp. Tags of the other mode are
// invisible. A tag that reaches the end of its thread is reported one
// character shorter, so a thread's final mark never belongs to a tag.
// Positions count the story's UTF-16 code units. The four key strings are
// those of FillTagDataKeyNames.
//
// Data blocks are pointer blocks (NewPtr): blocks handed in are consumed,
// blocks handed out are the caller's (DisposePtr).
//
// Page items: 'ZVQp' (the link) and 'ZVQq' (the chart tag) live in the
// store of the current mode's owner, 'zvqP' (an action frame) always in
// the Corvane owner's.
//
// Results are 0 for success unless an operation says otherwise. Main
// thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "ITableAttributes.h"
#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"
#include "links/datatags/WalkCallbackEntries.h"

inline constexpr PMIID IID_IVNCVDATATAGMANAGER{0x1B9C01};

class IVNCVDataTagManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVDATATAGMANAGER;

    // Removes the tags in the range (failure: the error alert
    // "0x1B9B00kVNCVErrorRemoveSequenceFailed" and its result); with `data`,
    // puts one new tag with the keys and the data on the range, without the
    // story's final mark. Non-zero also when the new tag could not be put on.
    virtual int16_t ApplyDataTag(ITextModel* story, const PMString* keys, void* data, int32_t start,
                                 int32_t length) = 0;
    // The tag at *start, or the first that starts in the range. Found: the
    // keys, a copy of its data (when `data` is given; null when it has
    // none), and its extent in *start/*length and *tagStart/*tagLength.
    // None: *tagStart and *tagLength are -1, the rest is unchanged; so for
    // a length of 0 on the last character of a thread. Always 0.
    virtual int16_t GetDataTagAt(ITextModel* story, PMString* keys, int32_t* start, int32_t* length, void** data,
                                 int32_t* tagStart, int32_t* tagLength) = 0;
    // As GetDataTagAt, for the tag after the position: a tag covering it is
    // skipped when a length is given or the position is not its start.
    virtual int16_t GetNextDataTag(ITextModel* story, PMString* keys, int32_t* start, int32_t* length, void** data,
                                   int32_t* tagStart, int32_t* tagLength) = 0;
    // As GetDataTagAt, for the tag before the position (or before the tag
    // that covers it).
    virtual int16_t GetPreviousDataTag(ITextModel* story, PMString* keys, int32_t* start, int32_t* length,
                                       void** data, int32_t* tagStart, int32_t* tagLength) = 0;
    // Removes the tags of the range; with a length of 0 the range is the
    // tag at *start (none: 0, nothing changed). On success the range worked
    // on is written back; a failure shows the remove alert and is returned.
    virtual int16_t RemoveDataTag(ITextModel* story, int32_t* start, int32_t* length) = 0;
    // Widens the range to the tags it touches and runs the callback over it
    // inside a command sequence named `sequenceName` (may be null); then
    // the range becomes the tag at the new start. No sequence: the error
    // alert "0x1B9B00kVNCVErrorMergeSequenceFailed" and 0; else the
    // callback's result.
    virtual int32_t MergeDataTag(ITextModel* story, StoryWalkCallback* callback, const PMString* sequenceName,
                                 int32_t* start, int32_t* length) = 0;

    // The page item's link block 'ZVQp'. Set: 0 written, 1 not (the block
    // is consumed). Get: a copy in *block, 0 found, 1 not. Remove: 0 when
    // the store was updated, 1 not.
    virtual int16_t SetVarLinkData(const UIDRef& item, void* block) = 0;
    virtual int16_t GetVarLinkData(const UIDRef& item, void** block) = 0;
    // Removes the item's link, as RemoveVarLinkData.
    virtual int16_t SetVarLinkDataFromText(const UIDRef& item) = 0;
    // Kept for the slot: *out becomes null; 1.
    virtual int16_t GetVarLinkDataText(void** out) = 0;
    virtual int16_t RemoveVarLinkData(const UIDRef& item) = 0;
    // Runs the callback on the item inside a command sequence named
    // `sequenceName` (may be null). No sequence: the merge alert and 0;
    // else the callback's result.
    virtual int32_t RunInCommandSequence(const UIDRef& item, FrameWalkCallback* callback,
                                         const PMString* sequenceName) = 0;
    // The chart tag 'ZVQq', as the link operations.
    virtual int16_t SetSecondaryData(const UIDRef& item, void* block) = 0;
    virtual int16_t GetSecondaryData(const UIDRef& item, void** block) = 0;
    virtual int16_t SetSecondaryDataFromText(const UIDRef& item) = 0;
    virtual int16_t GetSecondaryDataText(void** out) = 0;
    virtual int16_t RemoveSecondaryData(const UIDRef& item) = 0;

    // Tables (`table` answers the host's table interfaces). Apply: a new
    // table attribute with the keys and the data, put on through its
    // ITableAttributes; that call's result, 0 without data, 1 when the
    // object has no such interface or no attribute can be made.
    virtual int16_t ApplyTableDataTag(IPMUnknown* table, const PMString* keys, void* data) = 0;
    // Reads the table attribute through ITableAttrAccess: the keys and a
    // copy of its data (when `data` is given). 0 read, or no attribute of
    // the class (outputs untouched); 1 without the access or when the
    // attribute lacks its interface.
    virtual int16_t GetTableDataTag(IPMUnknown* table, PMString* keys, void** data) = 0;
    // Puts an attribute with the keys and no data on the table when it
    // accepts attributes; 0, or 1 when the attribute cannot be made.
    virtual int16_t ClearTableDataTag(ITableAttributes* attributes, const PMString* keys) = 0;
    // The same for the item through one clear-overrides command (class
    // 0xC3B1B); the command's result, 1 when it cannot be made.
    virtual int16_t ClearItemTableDataTag(const UIDRef& item, const PMString* keys) = 0;

    // The action-frame block 'zvqP'. Set and Remove: 0 or 1. Get: the copy
    // in *block (null when absent); always 0.
    virtual int16_t SetActionFrameData(const UIDRef& item, void* block) = 0;
    virtual int16_t GetActionFrameData(const UIDRef& item, void** block) = 0;
    virtual int16_t RemoveActionFrameData(const UIDRef& item) = 0;
};
