// IVNCVSuiteText: the merge plug-in's suite for a selected text range
// (interface 0x1B9B02). Callers query it on the abstract selection of the
// active context's selection manager; null means no text is selected and
// the caller keeps its own preset answer.
//
// The abstract side hands each operation to the text selection's side
// (SuiteDispatch.h): HasTextFocus as a query, every other operation as a
// command inside one unnamed command sequence, so a non-zero result rolls
// the whole operation back. Operations with a trailing `status` return a
// non-zero incoming status unchanged and do nothing. Ranges are a start and
// a length in the story's text model (0: a caret); "select" non-zero
// selects the range worked on afterwards. The slot order is fixed: the
// callers number the operations. Main thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "links/VarLinkRec.h"

inline constexpr PMIID IID_IVNCVSUITETEXT{0x1B9B02};

class IPanelControlData;
// The variable-table attribute record (kept with the variable tables).
struct VarTableAttrRec;

// The four key strings of a data tag: the owner word first, then the three
// further key names.
struct tagDataRec {
    PMString keys[4];
};

class IVNCVSuiteText : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVSUITETEXT;

    virtual int16_t HasTextFocus() const = 0;
    virtual int32_t GetTextFocus(int32_t& start, int32_t& length, UIDRef& story) = 0;
    virtual int16_t TrimTextRange(int32_t& start, int32_t& length, int16_t select, int16_t status) = 0;
    virtual int16_t ApplyVarLink(int32_t start, int32_t length, const PMString* text, int16_t select,
                                 const dbLinkRec* link, int32_t& outStart, int32_t& outLength, int16_t status) = 0;
    virtual int16_t InsertSequenceNumbers(int32_t start, int32_t length, int32_t select, const dbLinkRec* settings,
                                          int32_t numberingType, int32_t valueA, int32_t valueB, int16_t status) = 0;
    // The link of the tag found for the range, at its start or at its end;
    // `out`'s link state is -1 first and 0 once a link of the active mode
    // was read, and then the tag's range is selected.
    virtual int16_t GetVarLink(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                               int32_t& linkLength, int16_t status) = 0;
    virtual int16_t GetVarLinkAtStart(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                                      int32_t& linkLength, int16_t status) = 0;
    virtual int16_t GetVarLinkAtEnd(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                                    int32_t& linkLength, int16_t status) = 0;
    virtual int16_t RemoveVarLinks(int32_t start, int32_t length, int16_t select, int16_t status) = 0;
    virtual int16_t MergeTextRange(int32_t start, int32_t length, int16_t select, int16_t status) = 0;
    virtual int16_t SetVarTableAttr(int32_t textIndex, int32_t unused, int16_t unusedFlag, VarTableAttrRec* rec,
                                    int16_t status) = 0;
    virtual int16_t GetVarTableAttr(int32_t textIndex, int32_t unused, int16_t unusedFlag, VarTableAttrRec* rec,
                                    int16_t status) = 0;
    virtual int16_t ClearVarTableAttr(int32_t textIndex, int32_t unused, int16_t unusedFlag, int16_t status) = 0;
    virtual int16_t ChangeKeys(int32_t start, int32_t length, int16_t select, uint8_t* newKey, int16_t status) = 0;
    virtual int16_t RemoveDataTagAttribute(int32_t start, int32_t length, int16_t select, int16_t status) = 0;
    virtual int16_t ProofTextRange(int32_t start, int32_t length, int16_t select, int16_t status) = 0;
    virtual int32_t InsertDataTag(tagDataRec& tag, uint8_t* data) = 0;
    // Always 2 from a text selection; the panel is not touched.
    virtual int32_t ApplyToPanel(IPanelControlData* panel) = 0;
};
