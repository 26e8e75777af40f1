// The attribute records of action frames and variable tables: a status, a
// list of criteria and a list of actions, each an AttrRecItem. Both records
// share the item type and the layout of their JSON text (AttrRecJson.h).
//
// A record owns its lists and their texts; copying a record copies both
// lists item by item. status is -1 while the record is not valid (every
// read, write and decode sets it first) and 0 once it was decoded or stored.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"

// One criterion or one action.
struct AttrRecItem {
    int32_t item = 0;     // the kind of criterion or action
    PMString arg;         // a criterion's compare text; empty for actions
    int32_t context = 0;  // carried through unchanged
};

struct AttrRecLists {
    int16_t status = -1;
    std::vector<AttrRecItem> criteria;
    std::vector<AttrRecItem> actions;
};

// The record of an action frame (stored on the page item as 'zvqP').
struct ActionFrameAttrRec : AttrRecLists {};
// The record of a variable table (stored in its data-tag table attribute).
struct VarTableAttrRec : AttrRecLists {};

// No characters, or only characters the host's Unicode classes call white
// space: the "empty" of the criteria of both records.
bool IsBlankAttrText(const PMString& text);
