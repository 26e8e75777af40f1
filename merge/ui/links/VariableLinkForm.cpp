/*
 * Moves the settings of one extraction record between memory and the widgets of the variable-links
 * form. ShowVarLinksRecord writes a record into the widgets and picks the panel;
 * ReadVarLinksWidgets goes the other way and uses the shown panel to decide whether a format or a
 * function is stored. FillVarLinksFormats must have filled the format list before a record is
 * shown, since showing only selects in it, whereas the colour list is refilled for each record.
 * The other helpers look up the current definition, its fields and its records, and convert
 * strings.
 */
#include "ui/links/VariableLinkForm.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "IDialog.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "IStringListControlData.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/DataSourceModules.h"
#include "reports/utilities/LinkTypeIcons.h"
#include "strings/PMStringConversions.h"
#include "strings/UTF8.h"
#include "ui/data/EditDbDefDialog.h"
#include "ui/data/FragmentPopup.h"
#include "ui/links/VariableLinksDialogIDs.h"
#include "ui/widgets/RGBColorNames.h"

namespace {

// Keeps the order of the colour name table, which matters because ReadVarLinksWidgets takes entry
// 0 as no colour.
void FillVarLinksColors(const IPanelControlData* panel) {
    ClearDropDownList(panel, kVarLinksColorPopup);
    for (int32_t i = 0; i < GetRGBColorNameCount(); ++i)
        AddDropDownItemKey(panel, kVarLinksColorPopup, GetRGBColorNameKeyAt(i), IStringListControlData::kEnd, false);
}

PMString VarLinksDefaultNoDataText(const ExtractionRecord& record) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // In mode 1 a record of type 1 takes the picture text and other types the plain text, each
    // only if its preference is on; otherwise the default is empty. In other modes the plain text
    // is used whatever the type and the switch.
    if (ActiveModeWord == 1) {
        if (record.type == 1 && prefs.pictureNoDataOn) return UntranslatedPStr(prefs.pictureNoDataString);
        if (record.type != 1 && prefs.textNoDataOn) return UntranslatedPStr(prefs.textNoDataString);
        return PMString();
    }
    return UntranslatedPStr(prefs.textNoDataString);
}

void SelectVarLinksColor(const IPanelControlData* panel, const ExtractionRecord& record) {
    // Entry 0 stands for a record without a colour and is also the fallback for an RGB value
    // without a name. The key is translated first because the list is searched by text. The swatch
    // gets the record's components in either case.
    int32_t entry = 0;
    if (record.useColorAttr) {
        PMString key;
        GetRGBColorNameKey(record.color[0], record.color[1], record.color[2], &key);
        if (!key.IsEmpty()) {
            key.Translate();
            entry = std::max(0, SelectDropDownItemByText(panel, kVarLinksColorPopup, key, true));
        }
    }
    SelectDropDownItem(panel, kVarLinksColorPopup, entry);
    SetColorComponentsText(panel, kVarLinksColorSwatch, record.color[0], record.color[1], record.color[2],
                           record.useColorAttr ? 2.0f : 0.0f);
}

// A negative answer (nothing selected) becomes 0, so no negative choice reaches a record.
int16_t VarLinksSelection(const IPanelControlData* panel, WidgetID id) {
    return static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, id)));
}

}  // namespace

// Runs parallel to the entries of the format popup, so an entry's index there finds its options
// here.
std::vector<VarLinksBarcodeFormat>& VarLinksFormats() {
    static std::vector<VarLinksBarcodeFormat> formats;
    return formats;
}

PMString VarLinksTranslated(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text;
}
std::string VarLinksTranslatedBytes(const char* key) {
    PStr255 p = {0};
    CopyPMStringToPStr(VarLinksTranslated(key), p, 255);
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
std::string VarLinksPStr(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// The capacity counts the length byte and must lie between 1 and 256. With 32, a text of 40 bytes
// is cut to 31 and the length byte becomes 31. Bytes after the text are left as they were.
void VarLinksSetPStr(uint8_t* destination, std::string_view text, std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, text.data(), n);
}

RecordDefinition* VarLinksDefinition() {
    // Stays null when the lookup sets nothing; the helpers below that take a definition accept
    // null.
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    return definition;
}

int16_t VarLinksAccessMode(const RecordDefinition* definition) {
    // An editor mode of 0 or more wins over the definition's; a negative one leaves the choice to
    // the definition, or to 0 when there is none.
    if (EditorDataAccessMode >= 0) return static_cast<int16_t>(EditorDataAccessMode);
    return ResolveDataAccessMode(definition ? definition->dataAccessMode : 0);
}

// The field's number in the definition, INT32_MAX when it has none there.
int32_t VarLinksFieldNumber(const RecordDefinition* definition, const uint8_t* field) {
    if (!definition || field[0] == 0) return INT32_MAX;
    // The table ends at its first empty name. Comparing the length byte along with the text makes
    // the match exact: "AB" (2, A, B) and "ABC" (3, A, B, C) already differ in the first byte.
    for (int32_t i = 0; i < kMaxFieldEntries && definition->fieldName[i].name[0] != 0; ++i)
        if (std::memcmp(definition->fieldName[i].name, field, field[0] + 1u) == 0)
            return definition->fieldName[i].number;
    return INT32_MAX;
}
bool VarLinksHasField(const RecordDefinition* definition, const uint8_t* field) {
    if (!definition) return false;
    // An empty field finds nothing: just its length byte 0 is compared, and the loop stops before
    // a name of length 0.
    for (int32_t i = 0; i < kMaxFieldEntries && definition->fieldName[i].name[0] != 0; ++i)
        if (std::memcmp(definition->fieldName[i].name, field, field[0] + 1u) == 0) return true;
    return false;
}
bool VarLinksFieldIsUnknown(const ExtractionRecord& record, const RecordDefinition* definition) {
    // An empty field and the two none texts mean that no field is chosen, so they are not unknown.
    // Without a definition, other names all count as unknown.
    const std::string field = VarLinksPStr(record.field);
    return !field.empty() && field != VarLinksTranslatedBytes(kVarLinksNoneItemKey) &&
           field != VarLinksTranslatedBytes(kVarLinksDefaultNoneKey) && !VarLinksHasField(definition, record.field);
}

BNXListBoxHelper VarLinksList(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, 0x1B9B00, kVarLinksList.Get(), kVarLinksElement.Get());
}

ExtractionRecord* VarLinksRecordAt(const RecordDefinition* definition, int32_t index) {
    ExtractionRecord* record = nullptr;
    if (definition) GetExtractionRecordAt(definition, index, &record, 0);
    return record;
}

// Counts up to the first index for which VarLinksRecordAt gives null, so a record after a gap
// would not be counted.
int32_t VarLinksRecordCount(const RecordDefinition* definition) {
    int32_t count = 0;
    while (count < kMaxExtractionRecords && VarLinksRecordAt(definition, count)) ++count;
    return count;
}

RsrcID VarLinksRsrc(int32_t id) { return RsrcID{static_cast<uint32_t>(id)}; }

int32_t VarLinksIcon(const ExtractionRecord& record) {
    return GetLinkTypeIconID(record.type, record.dataFormatName[0] != 0 ? 1 : 0);
}

// Rebuilds the popup and VarLinksFormats together, adding to both in step. Two fixed entries come
// first; the formats found by index follow only when the probe answers 0.
void FillVarLinksFormats(const IPanelControlData* panel) {
    std::vector<VarLinksBarcodeFormat>& formats = VarLinksFormats();
    formats.clear();
    ClearDropDownList(panel, kVarLinksFormatPopup);
    for (const char* key : {"0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem1Key",
                            "0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem2Key"}) {
        formats.push_back({VarLinksTranslated(key)});
        AddDropDownItem(panel, kVarLinksFormatPopup, formats.back().name, IStringListControlData::kEnd);
    }
    if (ProbeBarcodeFormats() != 0) return;
    for (int16_t index = 0; index < kVarLinksMaxFormats; ++index) {
        PStr255 name = {0};
        VarLinksBarcodeFormat format;
        if (GetBarcodeFormatAt(index, name, &format.optionEnabled, &format.optionDefault, &format.dropDownEnabled) != 0)
            break;
        name[0] = std::min<uint8_t>(name[0], kVarLinksMaxName);  // a format name is stored in 31 characters
        if (name[0] == 0) break;
        format.name = UntranslatedPStr(name);
        // Names that agree up to the cut above become equal. The later one is skipped for the
        // popup and the vector alike, which keeps their indexes in step.
        if (DropDownContainsText(panel, kVarLinksFormatPopup, format.name)) continue;
        AddDropDownItem(panel, kVarLinksFormatPopup, format.name, IStringListControlData::kEnd);
        formats.push_back(format);
    }
}

void ShowVarLinksNoDataText(const IPanelControlData* panel, const ExtractionRecord& record) {
    // Entry 3 shows the record's own text, entry 0 or no selection the default from the
    // preferences, and entries 1 and 2 an empty text.
    const int32_t entry = GetDropDownSelection(panel, kVarLinksNoDataPopup);
    PMString text;
    if (entry == 3) text = UntranslatedPStr(record.nodatastring);
    else if (entry <= 0) text = VarLinksDefaultNoDataText(record);
    SetWidgetTextTranslatable(panel, kVarLinksNoDataText, text, false);
}

void ShowVarLinksMissingAssetText(const IPanelControlData* panel, const ExtractionRecord& record) {
    const int32_t entry = GetDropDownSelection(panel, kVarLinksMissingAsset);
    PMString text;
    if (entry == 3) {
        // The stored text may fill the field to its last byte without a terminator, so the search
        // for its end is bounded by the field's size.
        const std::string_view stored(record.missingassetstring,
                                      strnlen(record.missingassetstring, sizeof record.missingassetstring));
        text = PMString::FromUTF8(stored, nullptr, PMString::kNoTranslate);
    } else if (entry == 0) {
        text = PMString("<MISSING!>", PMString::kNoTranslate);
    }
    SetWidgetTextTranslatable(panel, kVarLinksMissingAssetText, text, false);
}

void SelectVarLinksPanel(IPMUnknown* owner, int32_t index) {
    InterfacePtr<IDialog> dialog(owner, IID_IDIALOG);
    if (!dialog) return;
    InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
    if (switcher && index >= 0 && index < 5) switcher->SelectPanel(kVarLinksPanels[index], false);
}

// Answers 0, the index of the first panel, also when the dialog or its switcher is lacking or the
// shown panel is not in the table.
int32_t VarLinksShownPanel(IPMUnknown* owner) {
    InterfacePtr<IDialog> dialog(owner, IID_IDIALOG);
    if (!dialog) return 0;
    InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
    if (!switcher) return 0;
    const WidgetID shown = switcher->GetSelectedPanel();
    for (int32_t i = 0; i < 5; ++i)
        if (kVarLinksPanels[i] == shown) return i;
    return 0;
}

void ShowVarLinksRecord(IPMUnknown* owner, const IPanelControlData* panel, const ExtractionRecord& record) {
    const RecordDefinition* definition = VarLinksDefinition();
    const int32_t fieldEntry = SelectDropDownItemByPStr(panel, kVarLinksFieldPopup, record.field, true);
    if (fieldEntry < 0) {
        // A field the definition lacks stays shown, so that storing keeps it.
        if (record.field[0] != 0 && VarLinksFieldIsUnknown(record, definition)) {
            AddDropDownItemPStr(panel, kVarLinksFieldPopup, record.field, IStringListControlData::kEnd, false);
            SelectDropDownItem(panel, kVarLinksFieldPopup, GetDropDownCount(panel, kVarLinksFieldPopup) - 1);
        } else {
            // A name missing from the popup for another reason, such as an empty field, shows the
            // first entry.
            SelectDropDownItem(panel, kVarLinksFieldPopup, 0);
        }
    }
    static const uint8_t kNoSource[256] = {0};
    FillFragmentPopup(panel, kVarLinksSqlPopup, "0x1B9B00kVNCVEditDbDefSQLProloguePopupItem1Key", true,
                      definition ? definition->odbcDataSourceName : kNoSource, record.sqlFragment);
    FillFragmentPopup(panel, kVarLinksReqPopup, "0x1B9B00kVNCVEditDbDefREQProloguePopupItem1Key", false,
                      definition ? definition->httpDataSourceName : kNoSource, record.reqFragment);
    SetWidgetOn(panel, kVarLinksLocked, record.locked != 0);
    SetWidgetOn(panel, kVarLinksPrefixOn, record.prefixOn != 0);
    SetWidgetTextTranslatable(panel, kVarLinksPrefix, UntranslatedPStr(record.prefix), false);
    SetWidgetOn(panel, kVarLinksSuffixOn, record.suffixOn != 0);
    SetWidgetTextTranslatable(panel, kVarLinksSuffix, UntranslatedPStr(record.suffix), false);
    // The popup is set first, because ShowVarLinksNoDataText reads its entry to choose the text.
    // The missing-asset pair below needs the same order.
    SelectDropDownItem(panel, kVarLinksNoDataPopup, record.nodata);
    ShowVarLinksNoDataText(panel, record);
    SelectDropDownItem(panel, kVarLinksDeleteLinePopup, record.deleteline);
    SelectDropDownItem(panel, kVarLinksTypePopup, record.type);
    SelectDropDownItem(panel, kVarLinksImportFilterPopup, record.importFilter);
    SelectDropDownItem(panel, kVarLinksArticleFilterPopup, record.articleImportFilter);
    FillVarLinksColors(panel);
    SelectVarLinksColor(panel, record);
    SelectDropDownItem(panel, kVarLinksPicturePosition, record.picturePosition);
    SelectDropDownItem(panel, kVarLinksHAlign, record.hAlign);
    SelectDropDownItem(panel, kVarLinksVAlign, record.vAlign);
    SelectDropDownItem(panel, kVarLinksBoxAction, record.pictureBoxAction);
    SetWidgetOn(panel, kVarLinksAddToGroup, record.addPicBoxToGroup != 0);
    SelectDropDownItem(panel, kVarLinksImportPosition, record.importPosition);
    SelectDropDownItem(panel, kVarLinksMissingAsset, record.missingasset);
    ShowVarLinksMissingAssetText(panel, record);

    // Format and function widgets are reset first, so that a record without either does not show
    // the previous record's choice.
    SelectDropDownItem(panel, kVarLinksFormatPopup, 0);
    SetWidgetOn(panel, kVarLinksFormatOption, false);
    SelectDropDownItem(panel, kVarLinksFormatSize, 0);
    if (record.dataFormatName[0] != 0) {
        SelectDropDownItemByPStr(panel, kVarLinksFormatPopup, record.dataFormatName, true);
        SetWidgetOn(panel, kVarLinksFormatOption, record.dataFormatOn != 0);
        SelectDropDownItem(panel, kVarLinksFormatSize, record.dataFormat);
    }
    SelectDropDownItem(panel, kVarLinksFunctionPopup, 0);
    SelectDropDownItem(panel, kVarLinksFunctionOption, 0);
    if (record.dataFunctionName[0] != 0) {
        SelectDropDownItemByPStr(panel, kVarLinksFunctionPopup, record.dataFunctionName, true);
        SelectDropDownItem(panel, kVarLinksFunctionOption, record.dataFunction);
    }
    // ReadVarLinksWidgets later asks which panel is shown, so the panel has to match the record's
    // format or function.
    SelectVarLinksPanel(owner, VariableLinkPanelOfRecord(record));
}

// Leaves untouched what the current choices do not cover: the own texts without entry 3, the
// import filter of the other kind, and the RGB value when no colour is chosen.
void ReadVarLinksWidgets(IPMUnknown* owner, const IPanelControlData* panel, ExtractionRecord* record) {
    // The none item is stored as its text, as every other entry.
    std::memset(record->field, 0, sizeof record->field);
    if (GetDropDownSelection(panel, kVarLinksFieldPopup) >= 0)
        GetDropDownItemPStr(panel, kVarLinksFieldPopup, -1, record->field, sizeof record->field);
    // Entry 0 means no fragment and gives on = 0 with a cleared text. Clearing first also removes
    // the rest of a longer earlier text.
    for (auto [popup, fragment] : {std::pair{kVarLinksSqlPopup, &record->sqlFragment},
                                   std::pair{kVarLinksReqPopup, &record->reqFragment}}) {
        const int32_t entry = GetDropDownSelection(panel, popup);
        fragment->on = entry > 0 ? 1 : 0;
        std::memset(fragment->text, 0, sizeof fragment->text);
        if (entry > 0) GetDropDownItemPStr(panel, popup, entry, fragment->text, sizeof fragment->text);
    }
    record->locked = IsWidgetOn(panel, kVarLinksLocked) ? 1 : 0;
    record->prefixOn = IsWidgetOn(panel, kVarLinksPrefixOn) ? 1 : 0;
    CopyPMStringToPStr(GetWidgetText(panel, kVarLinksPrefix), record->prefix, kVarLinksMaxAffix);
    record->suffixOn = IsWidgetOn(panel, kVarLinksSuffixOn) ? 1 : 0;
    CopyPMStringToPStr(GetWidgetText(panel, kVarLinksSuffix), record->suffix, kVarLinksMaxAffix);
    record->nodata = VarLinksSelection(panel, kVarLinksNoDataPopup);
    // With another entry the widget shows the default or nothing, which must not replace the
    // record's own stored text.
    if (record->nodata == 3)
        CopyPMStringToPStr(GetWidgetText(panel, kVarLinksNoDataText), record->nodatastring, kVarLinksMaxName);
    record->deleteline = VarLinksSelection(panel, kVarLinksDeleteLinePopup);
    record->missingasset = VarLinksSelection(panel, kVarLinksMissingAsset);
    if (record->missingasset == 3) {
        const std::string text = GetWidgetText(panel, kVarLinksMissingAssetText).GetUTF8String();
        // The length is limited to the field's size. Since the field is cleared before the copy, a
        // shorter text is followed by the zero bytes that end it when it is shown again.
        const std::size_t length = UTF8PrefixLength(text, sizeof record->missingassetstring);
        std::memset(record->missingassetstring, 0, sizeof record->missingassetstring);
        std::memcpy(record->missingassetstring, text.data(), length);
    }
    record->type = VarLinksSelection(panel, kVarLinksTypePopup);
    // Type 2 has an import filter of its own and is the one type marked as a file.
    if (record->type == 2) {
        record->articleImportFilter = VarLinksSelection(panel, kVarLinksArticleFilterPopup);
        record->isafile = 1;
    } else {
        record->importFilter = VarLinksSelection(panel, kVarLinksImportFilterPopup);
        record->isafile = 0;
    }
    const int32_t color = GetDropDownSelection(panel, kVarLinksColorPopup);
    record->useColorAttr = color > 0 ? 1 : 0;
    if (color > 0) {
        PMString name;
        int32_t index = color;
        GetDropDownItemText(name, panel, kVarLinksColorPopup, &index);
        name.Translate();
        GetRGBColorFromNameKey(name, &record->color[0], &record->color[1], &record->color[2]);
    }
    record->picturePosition = VarLinksSelection(panel, kVarLinksPicturePosition);
    record->hAlign = VarLinksSelection(panel, kVarLinksHAlign);
    record->vAlign = VarLinksSelection(panel, kVarLinksVAlign);
    record->pictureBoxAction = VarLinksSelection(panel, kVarLinksBoxAction);
    record->addPicBoxToGroup = IsWidgetOn(panel, kVarLinksAddToGroup) ? 1 : 0;
    record->importPosition = VarLinksSelection(panel, kVarLinksImportPosition);

    // Format and function are cleared before the type is checked, so that a record whose type is
    // not 0 keeps none from an earlier state.
    std::memset(record->dataFormatName, 0, sizeof record->dataFormatName);
    record->dataFormatOn = 0;
    record->dataFormat = 0;
    std::memset(record->dataFunctionName, 0, sizeof record->dataFunctionName);
    record->dataFunction = 0;
    if (record->type != 0) return;
    // At most one of the two is stored: panel 2 gives the format, panel 0 the function if an entry
    // after the first is chosen. On panel 0, function entry 3 with option 1 stores that entry's
    // name and dataFunction 1, while the format name stays cleared.
    const int32_t shown = VarLinksShownPanel(owner);
    if (shown == 2) {
        GetDropDownItemPStr(panel, kVarLinksFormatPopup, -1, record->dataFormatName, sizeof record->dataFormatName);
        record->dataFormatOn = IsWidgetOn(panel, kVarLinksFormatOption) ? 1 : 0;
        record->dataFormat = VarLinksSelection(panel, kVarLinksFormatSize);
    } else if (shown == 0 && GetDropDownSelection(panel, kVarLinksFunctionPopup) > 0) {
        GetDropDownItemPStr(panel, kVarLinksFunctionPopup, -1, record->dataFunctionName,
                            sizeof record->dataFunctionName);
        record->dataFunction = VarLinksSelection(panel, kVarLinksFunctionOption);
    }
}
