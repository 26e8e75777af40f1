// The merge plug-in's calls to outside modules other than the rules module,
// the copy-fit module and the data sources. Each returns the block's result;
// the preset (-1018, or -1 for 1100) means the module is absent.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"
#include "strings/PStr255.h"

// 0 makes the report set-up offer data export.
int16_t AskReportDataExport();
// 1190 to 'Zvq7', asked as an output run starts: the run notes whether it
// answered 0.
int16_t ProbeOutputStartModule();

// Bar-code formats ("ZVQk"). 1100 builds or replaces a bar-code value; the
// length goes in and comes back through `length`.
int16_t MakeBarcodeValue(const PStr255 barcodeName, void* value, int32_t* length, uint8_t checkDigit,
                     double sizeFactor, uint8_t convertEncoding, uint8_t* answerFlag, void* detailMessage);
int16_t OpenBarcodeUtility();
int16_t ProbeBarcodeFormats();
int16_t GetBarcodeFormatAt(int16_t index, unsigned char* name, int16_t* optionEnabled, int16_t* optionDefault,
                     int16_t* dropDownEnabled);
int16_t GetBarcodeFormatKeyword(PMString displayText, void* formatKeyword);
int16_t GetBarcodeFormatName(const void* format, PMString* displayName);

// Asset fetch ("ZVQp"): nine arguments as they stand.
int16_t FetchAssetTextBlocks(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9);

// Frame tagging and images ("ZvqG").
int16_t RunFrameTagging(void* a1);
int16_t QueryFrameTagging(const UIDRef* item, int16_t* answers);
int16_t ReadFrameTagBlock(const UIDRef* item, int32_t value, void** block, int32_t* length);

// Script module ("ZVQS").
int16_t ReadScriptItemEntry(const UIDRef* item, unsigned char* name, void** data, uint8_t* flag, int32_t* first,
                     int32_t* second, int32_t* third);
int16_t WriteScriptItemEntry(const UIDRef* item, const unsigned char* label, void* data, uint8_t flag, int32_t first,
                     int32_t second, int32_t third);
