// The form of the variable links dialog: one extraction record shown in the
// dialog's widgets and read back from them, the bar-code formats its
// drop-down offers, and the small helpers the dialog's parts share. Main
// thread only, inside the open dialog (`dialog` is the dialog's controller
// or observer, through which its panel switch is found).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "IDs.h"
#include "PMString.h"
#include "dialogs/BNXListBoxHelper.h"
#include "records/definitions/RecordDefinition.h"

class IPanelControlData;
class IPMUnknown;

// A bar-code format of the drop-down and its three option values.
struct VarLinksBarcodeFormat {
    PMString name;
    int16_t optionEnabled = 0;
    int16_t optionDefault = 0;
    int16_t dropDownEnabled = 0;
};
// The formats of the open dialog, in drop-down order.
std::vector<VarLinksBarcodeFormat>& VarLinksFormats();

// Helpers.
PMString VarLinksTranslated(const char* key);
std::string VarLinksTranslatedBytes(const char* key);
std::string VarLinksPStr(const uint8_t* p);
void VarLinksSetPStr(uint8_t* destination, std::string_view text, std::size_t capacity);
RecordDefinition* VarLinksDefinition();
// The data-access mode whose widgets show: the open editor's, else the stored one as it resolves.
int16_t VarLinksAccessMode(const RecordDefinition* definition);
// The field's number in the definition, INT32_MAX when it has none there.
int32_t VarLinksFieldNumber(const RecordDefinition* definition, const uint8_t* field);
bool VarLinksHasField(const RecordDefinition* definition, const uint8_t* field);
// A field that is neither empty, the none item nor one of the definition's.
bool VarLinksFieldIsUnknown(const ExtractionRecord& record, const RecordDefinition* definition);
BNXListBoxHelper VarLinksList(IPMUnknown* dialog);
ExtractionRecord* VarLinksRecordAt(const RecordDefinition* definition, int32_t index);
int32_t VarLinksRecordCount(const RecordDefinition* definition);
RsrcID VarLinksRsrc(int32_t id);
int32_t VarLinksIcon(const ExtractionRecord& record);

// The two fixed formats, then those the bar-code formats module names.
void FillVarLinksFormats(const IPanelControlData* panel);
// The no-data and missing-asset texts for the entries chosen.
void ShowVarLinksNoDataText(const IPanelControlData* panel, const ExtractionRecord& record);
void ShowVarLinksMissingAssetText(const IPanelControlData* panel, const ExtractionRecord& record);
// The panel shown (index in the dialog's panel list), and showing one without notice.
int32_t VarLinksShownPanel(IPMUnknown* dialog);
void SelectVarLinksPanel(IPMUnknown* dialog, int32_t index);
// Every widget from the record, and the panel of its link type.
void ShowVarLinksRecord(IPMUnknown* dialog, const IPanelControlData* panel, const ExtractionRecord& record);
// Every widget into `record` (its name stays).
void ReadVarLinksWidgets(IPMUnknown* dialog, const IPanelControlData* panel, ExtractionRecord* record);
