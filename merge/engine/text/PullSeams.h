// Stand-ins the text pull calls until their owners land. Each group names
// its owner; the owner's issue replaces the default and removes the group.
//
// - Reports (merge/reports): whether the merge report holds entries and the
//   text report entry of one link are the merge report's own, installed at
//   start-up (InstallMergeReports); the data placeholders of a value are
//   expanded by ExpandPlaceholdersInBuffer. The defaults keep no report. The
//   asset-use list's two members are the list's own functions
//   (AssetUseList.h).
//
// Tests install their own procedures through PullSeams() and put the
// defaults back with ResetPullSeams(). Main thread only.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"
#include "memory/Handles.h"

struct ExtractionRecord;
struct RecordDefinition;
struct dbLinkRec;

// What one text link gives the merge report.
struct TextReportEntry {
    const void* recordSource = nullptr;
    int16_t changeKind = 0;  // 0 unchanged, 1 changed, 2 removed
    PMString oldText, newText;
    int16_t valueStatus = 0;
    const uint64_t* reportTag = nullptr;
    const uint8_t* pageName = nullptr;  // length-prefixed
    int16_t pullOn = 0, keepText = 0, associated = 0;
    int32_t linkStart = 0;
    UIDRef frame;
    // The frame's item-group data (length-prefixed strings in a handle, or
    // null); the pull frees it after the call, so a receiver copies it.
    MemHandle itemGroups = nullptr;
    // The link as decoded, the value it took from the data (UTF-8 when
    // `valueUtf8`) and whether its keys compare case-sensitively.
    const dbLinkRec* link = nullptr;
    const uint8_t* value = nullptr;
    int32_t valueLength = 0;
    int16_t valueUtf8 = 0;
    uint8_t keyCaseSensitive = 0;
};

struct PullSeamProcs {
    // Reports.
    bool (*hasReportEntries)() = nullptr;
    int16_t (*addTextReportEntry)(const TextReportEntry& entry) = nullptr;
    bool (*isAssetUseListActive)() = nullptr;
    int16_t (*addAssetUse)(const ExtractionRecord* extraction, const uint8_t* value, int32_t length,
                           int16_t textKind, int32_t assetIndex) = nullptr;
    // Expands the data placeholders of the value in place (a new pointer
    // block may replace *value); the value is UTF-8 when `utf8` is 1, else
    // 8-bit platform text, and stays so. 0 or 113 when memory runs out.
    int16_t (*expandPlaceholders)(uint8_t** value, int32_t* length, int32_t recordIndex, const UIDRef& frame,
                                  int16_t utf8) = nullptr;
};

// The procedures in force; every member is set.
PullSeamProcs& PullSeams();
void ResetPullSeams();
