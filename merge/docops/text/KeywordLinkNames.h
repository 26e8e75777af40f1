// Whether a variable link names a keyword (a value the merge computes
// itself) rather than a data field: its name is compared exactly with the
// keywords' translated names. The keyword evaluation matches by prefix
// instead (links/keywords); the two answer different questions.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "records/definitions/RecordDefinition.h"

// 1 when `name` equals the translated text of one of the keyword name keys.
int16_t MatchKeywordLink(const PMString& name);
// 1 for a keyword link: a field link (kind 0) with a keyword text, or one
// whose name (length-prefixed) is a keyword's name.
int16_t IsKeywordLinkPString(const ExtractionRecord* extraction);
