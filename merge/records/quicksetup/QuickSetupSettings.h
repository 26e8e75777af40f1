// What quick setup reads from a delimited data file and hands to the record
// definition: the delimiters, qualifier and encoding it guessed (and the
// user corrected), the missing-data choices for new links, and the fields of
// the first line. One instance is the plug-in's; the dialog works on it.
#pragma once

#include <cstdint>

inline constexpr int32_t kQuickSetupMaxFields = 1500;

// The encoding word of the settings (not the classifier's classes, nor the
// definition's data type).
enum QuickSetupEncoding : int16_t {
    kQuickSetupEncodingUnknown = 0,
    kQuickSetupEncoding8Bit = 1,
    kQuickSetupEncodingUTF8 = 2,
    kQuickSetupEncodingAutomatic = 3,
};

// The record delimiter word.
enum QuickSetupRecordDelimiter : int16_t {
    kQuickSetupCRLF = 1,
    kQuickSetupCR = 2,
    kQuickSetupLF = 3,
};

struct QuickSetupField {
    uint8_t name[32];    // length-prefixed, at most 31 bytes
    int32_t kind;        // 1 picture field, 0 text field
    int16_t createLink;  // 1: a new link for this field
};

struct QuickSetupSettings {
    int32_t reserved;
    char dataFilePath[1024];  // UTF-8
    uint8_t fieldDelimiter;
    uint8_t textQualifier;    // 0 none
    int16_t recordDelimiter;  // QuickSetupRecordDelimiter
    int16_t encoding;         // QuickSetupEncoding
    uint8_t detectRecordDelimiter;
    int16_t missingDataOption;
    uint8_t missingDataText[32];
    int16_t secondMissingDataChoice;
    QuickSetupField fields[kQuickSetupMaxFields];
};

// A fresh setup for the file at `path`: tab, double quote, CR, encoding not
// yet known, the record delimiter detected, everything else 0.
void InitQuickSetupSettings(QuickSetupSettings* settings, const char* path);

// The plug-in's settings, which the dialog edits and the apply step reads.
QuickSetupSettings& CurrentQuickSetupSettings();
