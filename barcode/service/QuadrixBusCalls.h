// Quadrix's calls to the merge plug-in and to the rules module, through its
// router. Every block is zeroed, its result preset to -1; an absent
// receiver leaves the preset in place.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

// The merge plug-in answers its probe (400) in the Vendora or the Corvane
// mode.
bool IsVendoraModePresent();
bool IsCorvaneModePresent();

// The current record definition's name (528). -1708 when the merge plug-in
// did not answer, else its reply status; `name` is emptied first.
int16_t QueryRecordDefinitionName(PStr255 name);
// The name of field `index` (from 0) of the current record definition
// (512). 0 with the name, else -1.
int16_t QueryMergeFieldName(int32_t index, PStr255 name);
// The kind of the named field (584), the name length-prefixed as 512 gives
// it and as the merge plug-in reads it. -1708 when the merge plug-in did not
// answer, else its reply status (0 with `kind` set).
int16_t QueryMergeFieldKind(const unsigned char* fieldName, int16_t* kind);

// Rule `index` of the record definition `definitionName` from the rules
// module (2017): its name and kind. 0 when the rule exists; -1018 when the
// rules module is absent.
int16_t QueryRuleAt(const unsigned char* definitionName, int32_t index, PStr255 ruleName, int16_t* kind);
