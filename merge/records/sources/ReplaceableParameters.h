// The replaceable parameters of a module value query: named values that the
// SQL or HTTP module binds in place of the names ("<SEARCH_KEY>", ...) in
// the statement fragments. The engine hands them over as values and never
// puts them into the fragments itself.
//
// The table lists, in this order: "<SEARCH_KEY>", "<RECORD_NUMBER>" (the
// request's record number in decimal, "-1" when finding by key),
// "<SEQUENCE_NUMBER>" (the key without prefix and suffix); then only what
// the request carries: "<DDF_NAME>", "<EXTRACTION_RECORD_NAME>" with
// "<VARIABLE_LINK_NAME>" (both the extraction record name),
// "<SEARCH_CRITERIA_NAME>" with "<STYLE_RECORD_NAME>", "<DOC_NAME>",
// "<PAGE_NAME>", "<PAGE_NUMBER>", "<NOTES_FIELD_1>".."<NOTES_FIELD_3>" and
// "<LABEL_TREE_NODE>". Values point into the request and the table; both
// must outlive the query.
#pragma once

#include <cstdint>

#include "bus/ModuleParamRecord.h"
#include "memory/Handles.h"
#include "records/sources/FieldValues.h"

inline constexpr int32_t kLabelTreeTextCapacity = 1024;  // at most 1,023 characters

struct ReplaceableParameters {
    ModuleParamEntry entries[kMaxModuleParams];
    int32_t count;
    char recordNumber[12];
    uint8_t searchKey[256];
    char labelTree[kLabelTreeTextCapacity];
};

// Fills the table for the request; `searchKey` is length-prefixed.
void BuildReplaceableParameters(const LinkFieldRequest& request, const uint8_t* searchKey,
                                ReplaceableParameters* table);

// The label tree as text: "name:value;" for each pair of length-prefixed
// texts in the handle, cut at `capacity` - 1 characters (and at a pair that
// does not fit the handle). Returns the length; the text is NUL-terminated.
int32_t LabelTreeText(MemHandle labelTree, char* text, int32_t capacity);
