// The check an output job makes before it relies on the document's
// preflight record: the same data file, unchanged, a recorded range that
// covers the records to output, the same linked frames and every recorded
// asset still there. When the record does not fit, an interactive job (or
// an automation client that asked for alerts) may run the preflight again
// or stop; without alerts the code and the unusable flag tell the caller.
// Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

inline constexpr int16_t kPreflightReadError = -6090;
inline constexpr int16_t kPreflightParseErrorCode = -6091;
inline constexpr int16_t kPreflightMissingCode = -6092;
inline constexpr int16_t kPreflightVersionCode = -6093;
inline constexpr int16_t kPreflightDatabaseCode = -6094;
inline constexpr int16_t kPreflightDatabaseModifiedCode = -6095;
inline constexpr int16_t kPreflightDocumentModifiedCode = -6096;
inline constexpr int16_t kPreflightRecordsNotPreflightedCode = -6097;
inline constexpr int16_t kPreflightMissingAssetsWarning = -6098;

// The code for a reader result (0 for 0 and for numbers it does not know).
int16_t PreflightReadCode(int16_t readResult);
// The message key of a check code; null for 0 and unknown codes.
const char* PreflightCodeKey(int16_t code);

// Returns 0 or one of the codes above. `runFlag` and `unusable` may be
// null. Without surveyed links `unusable` becomes 1 and 0 is returned.
int16_t CheckPreflightInfo(const UIDRef& document, int32_t* first, int32_t* last, const PMString& text1,
                           const PMString& text2, uint8_t* runFlag, uint8_t* unusable);
