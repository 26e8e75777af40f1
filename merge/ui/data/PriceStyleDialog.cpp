/*
 * Edits price styles through one shared block that holds the name and image of the style shown.
 * Filling the list takes a copy of the definition's style names, showing a style loads its image
 * through the engine, and the widgets present one price pair of that image at a time. Before
 * another pair or style is shown, the widgets must be read back into the block, or the edits in
 * them are lost. Storing puts the block into the definition and then saves the definition. The
 * observer turns list, popup and button messages into these steps and then refreshes which widgets
 * are enabled.
 */
#include "ui/data/PriceStyleDialog.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "IControlView.h"
#include "IDialog.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "dialogs/DropDowns.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DefinitionNameWithDocument.h"

int16_t* PriceStyleOpenerFlags = nullptr;

// The block is a function static, so it exists before the dialog opens and an opener can preset
// the name in it.
StyleRecordEdit& PriceStyleBlock() {
    static StyleRecordEdit block{};
    return block;
}

// Works in 64 bits because f x 100 leaves the 32-bit range once the fraction passes about 327.68;
// such values are clamped to the limits. A stored 32768 (0.5) gives 3276800, which is 50.0 in
// 16.16. With zeroIsFull, 0 is treated as 65536 and gives 6553600, which is 100.0.
int32_t PercentShown(int32_t stored, bool zeroIsFull) {
    const int64_t f = stored == 0 && zeroIsFull ? 65536 : stored;
    const int64_t shown = f * 100;
    return static_cast<int32_t>(std::clamp<int64_t>(shown, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Integer division drops the remainder, so a typed value can come back slightly smaller: 33.0 is
// 2162688, is stored as 21626 and shows as 2162600, about 32.999. Storing that again gives 21626,
// so the value does not keep drifting.
int32_t PercentStored(int32_t shown) { return shown / 100; }

namespace {

// Numbers of the two message texts that go before and after the style name in the delete question.
constexpr int32_t kDeleteQuestionStart = 33;
constexpr int32_t kDeleteQuestionEnd = 34;
constexpr int32_t kOnlyStyleError = 99;
// Longest name, in bytes, that a style made with New keeps.
constexpr std::size_t kPriceStyleNameWidth = 31;
constexpr uint8_t kSymbolMaxLength = 254;

// State of one opening of the dialog: the pair that the widgets currently stand for, and the word
// that is handed to the opener at the end. It is reset in InitializeDialogFields.
struct PriceStyleState {
    int32_t shownForm = 0;
    int16_t changed = 0;
};
PriceStyleState& OpenPriceStyle() {
    static PriceStyleState state;
    return state;
}

// Turns one radio of a pair (or group) on and the others off.
void SetRadio(const IPanelControlData* panel, std::initializer_list<WidgetID> group, WidgetID on) {
    // Goes through the whole group, so exactly the widget equal to `on` ends up on, whatever was
    // on before.
    for (WidgetID id : group) SetWidgetOn(panel, id, id == on);
}

// Looks the definition up by name at each call instead of keeping a pointer. The result starts as
// null and callers test for that.
RecordDefinition* Definition() {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0);
    return definition;
}

// Copies the names out as length-prefixed byte strings, element 0 being the length, so the result
// stays valid when the definition's styles change afterwards. The walk ends at the first index
// without a style or at the limit; without a definition the result is empty.
std::vector<std::vector<uint8_t>> StyleNames() {
    std::vector<std::vector<uint8_t>> names;
    const RecordDefinition* definition = Definition();
    for (int32_t i = 0; definition && i < kMaxStyleRecords; ++i) {
        StyleRecord* style = nullptr;
        GetStyleRecordAt(definition, i, &style, 0);
        if (!style) break;
        names.emplace_back(style->name, style->name + style->name[0] + 1);
    }
    return names;
}

// The length bytes are compared first, so memcmp never runs past the shorter name. The match is
// byte for byte, so names that differ in case are different styles.
bool SameName(const std::vector<uint8_t>& a, const uint8_t* b) {
    return a[0] == b[0] && std::memcmp(a.data() + 1, b + 1, b[0]) == 0;
}

// Room for a style of this name: it exists already, or the definition has
// fewer than the 100 styles it can hold.
bool HasRoomFor(const uint8_t* name) {
    const auto names = StyleNames();
    // An existing name passes even when the definition is full, because storing under it adds no
    // style.
    if (std::any_of(names.begin(), names.end(), [&](const auto& n) { return SameName(n, name); })) return true;
    if (names.size() < static_cast<std::size_t>(kMaxStyleRecords)) return true;
    ShowErrorAlertCStr("0x1B9B00kVNCVPriceStyleLimitReachedKey");
    return false;
}

// May hold null when the widget is not found, so callers test it before use.
InterfacePtr<IListBoxController> ListSelection(const IPanelControlData* panel) {
    return QueryWidgetData<IListBoxController>(panel, kPriceStyleList);
}

// A negative index just clears the selection. Clearing first keeps one row selected at most.
void SelectListEntry(const IPanelControlData* panel, int32_t index) {
    if (auto selection = ListSelection(panel)) {
        selection->DeselectAll(true, false);
        if (index >= 0) selection->Select(index, true, false);
    }
}

// The names as the list shows them, row i of the list being entry i here. FillPriceStyle alone
// refreshes them, so between a deletion and the next fill they still include the deleted style;
// Delete depends on that.
std::vector<std::vector<uint8_t>>& ListedNames() {
    static std::vector<std::vector<uint8_t>> names;
    return names;
}

void FillPriceStyle(const IPanelControlData* panel) {
    auto elements = QueryWidgetData<IListControlData>(panel, kPriceStyleList);
    // Taken before the widget is tested, because ShowStyle needs the names even if the list cannot
    // be filled.
    ListedNames() = StyleNames();
    if (!elements) return;
    elements->Clear();
    for (const auto& name : ListedNames()) {
        InterfacePtr<IControlView> element(elements->CreateElement());
        // Stops at the first failure instead of skipping a name; a skipped row would shift the
        // ones after it away from their entries in ListedNames.
        if (!element || !elements->Insert(element)) break;
        InterfacePtr<IPanelControlData> cells(element, IID_IPANELCONTROLDATA);
        // Marked as untranslated so that a style name which happens to equal a string key is shown
        // as it is.
        SetWidgetTextTranslatable(cells, kPriceStyleNameText, UntranslatedPStr(name.data()), false);
    }
    // A provisional choice of the first row; ShowStyle moves the selection to the style named in
    // the block.
    SelectListEntry(panel, ListedNames().empty() ? -1 : 0);
}

// Writes pair k of the block into the widgets and changes nothing in the block. The caller must
// keep shownForm equal to k, since TakeForm later writes the same widgets back to the pair
// shownForm names.
void ShowForm(const IPanelControlData* panel, int32_t k) {
    const PricePair& pair = PriceStyleBlock().record.pairs[k];
    const PriceFormat& p = pair.price;
    const CurrencySymbol& c = pair.currency;
    // A format other than 1, 2 or 3 shows as the none radio, and TakeForm would then store it as
    // 0.
    const WidgetID part = p.format == 1 ? kPriceStyleDollarsRadio
                          : p.format == 2 ? kPriceStyleCentsRadio
                          : p.format == 3 ? kPriceStyleAllRadio
                                          : kPriceStyleNoneRadio;
    SetRadio(panel, {kPriceStyleNoneRadio, kPriceStyleDollarsRadio, kPriceStyleCentsRadio, kPriceStyleAllRadio}, part);
    SelectDropDownItem(panel, kPriceStyleRadixPopup, p.useRadix);
    SetWidgetOn(panel, kPriceStyleUnderlineBox, p.underline);
    SetWidgetFixedValue(panel, kPriceStyleCentsKernEdit, p.kernCentsAmount);
    SetRadio(panel, {kPriceStyleSpecialCentsOffRadio, kPriceStyleSpecialCentsOnRadio},
             p.specialCents ? kPriceStyleSpecialCentsOnRadio : kPriceStyleSpecialCentsOffRadio);
    // Zero means full size in this field but a real zero in the second one, hence the different
    // flags.
    SetWidgetFixedValue(panel, kPriceStyleCentsSizeEdit, PercentShown(p.specialCentsFirst, true));
    SetWidgetFixedValue(panel, kPriceStyleCentsSecondEdit, PercentShown(p.specialCentsSecond, false));
    SetWidgetOn(panel, kPriceStyleSymbolBox, c.enable);
    PStr255 symbol{};
    // The length is capped at 254 before the copy, so a symbol with a length byte of 255 loses its
    // last byte here and still fits the buffer.
    symbol[0] = std::min<uint8_t>(c.string[0], kSymbolMaxLength);
    std::memcpy(symbol + 1, c.string + 1, symbol[0]);
    SetWidgetTextTranslatable(panel, kPriceStyleSymbolEdit, UntranslatedPStr(symbol), false);
    SetRadio(panel, {kPriceStyleSymbolBeforeRadio, kPriceStyleSymbolAfterRadio},
             c.insAfter ? kPriceStyleSymbolAfterRadio : kPriceStyleSymbolBeforeRadio);
    SetWidgetFixedValue(panel, kPriceStyleSymbolKernEdit, c.kernAmount);
    SetRadio(panel, {kPriceStyleSuperiorRadio, kPriceStyleSizedRadio},
             c.superior ? kPriceStyleSuperiorRadio : kPriceStyleSizedRadio);
    SetWidgetFixedValue(panel, kPriceStyleSymbolSizeEdit, PercentShown(c.size, true));
    SetWidgetFixedValue(panel, kPriceStyleSymbolSecondEdit, PercentShown(c.offset, false));
}

// The reverse of ShowForm: reads the widgets into pair k of the block. Nothing reaches the
// definition until StoreShown puts the block. A size stored as 0 shows as 100 % and comes back as
// 65536, so the implied full size becomes an explicit one.
void TakeForm(const IPanelControlData* panel, int32_t k) {
    PricePair& pair = PriceStyleBlock().record.pairs[k];
    PriceFormat& p = pair.price;
    CurrencySymbol& c = pair.currency;
    // If none of the four radios is on, the format keeps its old value.
    if (IsWidgetOn(panel, kPriceStyleNoneRadio)) p.format = 0;
    else if (IsWidgetOn(panel, kPriceStyleDollarsRadio)) p.format = 1;
    else if (IsWidgetOn(panel, kPriceStyleCentsRadio)) p.format = 2;
    else if (IsWidgetOn(panel, kPriceStyleAllRadio)) p.format = 3;
    // A negative result means no row is selected; the old radix choice then stays.
    if (const int32_t radix = GetDropDownSelection(panel, kPriceStyleRadixPopup); radix >= 0)
        p.useRadix = static_cast<int16_t>(radix);
    p.underline = IsWidgetOn(panel, kPriceStyleUnderlineBox);
    // The kerning switch has no widget in this dialog, so it is set on and the amount alone
    // carries the user's choice; kernSymbol below is handled the same way.
    p.kernCents = 1;
    p.kernCentsAmount = GetWidgetFixedValue(panel, kPriceStyleCentsKernEdit);
    p.specialCents = IsWidgetOn(panel, kPriceStyleSpecialCentsOnRadio);
    p.specialCentsFirst = PercentStored(GetWidgetFixedValue(panel, kPriceStyleCentsSizeEdit));
    p.specialCentsSecond = PercentStored(GetWidgetFixedValue(panel, kPriceStyleCentsSecondEdit));
    c.enable = IsWidgetOn(panel, kPriceStyleSymbolBox);
    PStr255 symbol{};
    CopyPMStringToPStr(GetWidgetText(panel, kPriceStyleSymbolEdit), symbol, kSymbolMaxLength);
    // The whole field is zeroed first so that no bytes of a longer earlier symbol remain behind a
    // shorter one. The copy takes the length byte plus the text.
    std::memset(c.string, 0, sizeof c.string);
    std::memcpy(c.string, symbol, symbol[0] + 1u);
    c.insAfter = IsWidgetOn(panel, kPriceStyleSymbolAfterRadio);
    c.kernSymbol = 1;
    c.kernAmount = GetWidgetFixedValue(panel, kPriceStyleSymbolKernEdit);
    c.superior = IsWidgetOn(panel, kPriceStyleSuperiorRadio);
    // Superior and sized are two radios of one group but two separate flags in the record, so both
    // are written.
    c.sizeSymbol = IsWidgetOn(panel, kPriceStyleSizedRadio);
    c.size = PercentStored(GetWidgetFixedValue(panel, kPriceStyleSymbolSizeEdit));
    c.offset = PercentStored(GetWidgetFixedValue(panel, kPriceStyleSymbolSecondEdit));
}

// Replaces the block's image with the stored style of that name. Two things can fail separately,
// the engine call and the edit itself, so both the status and the block's result must be zero.
bool Load(const uint8_t* name) {
    StyleRecordEdit& block = PriceStyleBlock();
    CopyPStr(block.name, name);
    block.action = kEditGet;
    block.result = 0;
    EngineStatus = EditCurrentStyleRecord(&block, 0);
    return EngineStatus == 0 && block.result == 0;
}

void ShowStyle(const IPanelControlData* panel) {
    StyleRecordEdit& block = PriceStyleBlock();
    // An empty name, as left by an opener or by Delete, stands for the first style. With no styles
    // at all there is nothing to load, and the widgets stay as they are.
    if (block.name[0] == 0) {
        if (ListedNames().empty()) return;
        CopyPStr(block.name, ListedNames().front().data());
    }
    if (!Load(block.name)) return;
    const auto& names = ListedNames();
    // Moves the list selection to the loaded style. A name that is not listed leaves the selection
    // alone.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(names[i], block.name)) SelectListEntry(panel, static_cast<int32_t>(i));
    SetWidgetOn(panel, kPriceStyleCheckPriceBox, block.record.checkPrice);
    // The form popup, shownForm and the widgets go back to pair 0 together. If shownForm kept its
    // old value, the next TakeForm would write pair 0's widgets into another pair.
    OpenPriceStyle().shownForm = 0;
    SelectDropDownItem(panel, kPriceStyleFormPopup, 0);
    ShowForm(panel, 0);
}

// Stores the shown style under the block's name; false when it could not
// be stored (the limit of styles was reached).
bool StoreShown(const IPanelControlData* panel) {
    StyleRecordEdit& block = PriceStyleBlock();
    // No name means no style is shown, so there is nothing to store and that counts as success.
    if (block.name[0] == 0) return true;
    if (!HasRoomFor(block.name)) return false;
    // Only the pair on screen has to be read here; ChangeForm has already put edits of the other
    // pairs into the block.
    TakeForm(panel, OpenPriceStyle().shownForm);
    block.record.checkPrice = IsWidgetOn(panel, kPriceStyleCheckPriceBox);
    block.action = kEditPut;
    block.result = 0;
    EngineStatus = EditCurrentStyleRecord(&block, 0);
    // The definition is saved only after the engine has accepted the edit.
    if (EngineStatus == 0) EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    return true;
}

// Asks for a style name, proposing `proposal`; false when cancelled. An
// existing name is taken only after the user confirms replacing it.
bool AskStyleName(uint8_t* name, const uint8_t* proposal) {
    // The name dialog edits this local buffer through the request. The caller's name is written at
    // the very end, so a cancelled dialog or a refused replacement leaves it untouched.
    PStr255 edited;
    CopyPStr(edited, proposal);
    GetNameDialogRequest& request = GetNameRequest();
    request = GetNameDialogRequest{};
    request.prompt = PMString("0x1B9B00kVNCVPriceStyleNameKey");
    request.name = edited;
    request.capacity = sizeof edited;
    request.minimumLength = 1;
    request.lengthLimit = 32;
    // Preset to a non-zero value, so a dialog that closes without setting a result counts as
    // cancelled.
    request.result = -1;
    OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    if (request.result != 0) return false;
    const auto names = StyleNames();
    if (std::any_of(names.begin(), names.end(), [&](const auto& n) { return SameName(n, edited); }) &&
        !AskAbortOrContinueKey("0x1B9B00kVNCVPriceStyleReplaceKey", true, 2))
        return false;
    CopyPStr(name, edited);
    return true;
}

// Save As keeps the image in the block and changes its name, so the widgets' edits go to the new
// style and the old one keeps what was last stored. New swaps the image for a freshly initialized
// record instead and never reads the widgets.
void NewOrSaveAs(const IPanelControlData* panel, bool saveAs) {
    StyleRecordEdit& block = PriceStyleBlock();
    PStr255 proposal{}, name{};
    if (saveAs) CopyPStr(proposal, block.name);
    else CopyCStrToPStrEncoded("0x1B9B00kVNCVUntitledStringKey", proposal);
    if (!AskStyleName(name, proposal)) return;
    // Checked before anything changes, so a refused style leaves the shown
    // one as it was, unsaved edits included.
    if (!HasRoomFor(name)) return;
    if (saveAs) {
        CopyPStr(block.name, name);
        StoreShown(panel);
    } else {
        // Zeroed before the initializer runs, so no field of the style shown before can survive in
        // the new one.
        std::memset(&block.record, 0, sizeof block.record);
        InitNewStyleRecord(&block.record);
        CopyPStr(block.name, name);
        block.name[0] = static_cast<uint8_t>(std::min<std::size_t>(block.name[0], kPriceStyleNameWidth));
        block.action = kEditPut;
        block.result = 0;
        EngineStatus = EditCurrentStyleRecord(&block, 0);
        if (EngineStatus == 0) EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    }
    // The list is refilled first because ShowStyle looks for the block's name among the listed
    // names to select its row.
    FillPriceStyle(panel);
    ShowStyle(panel);
    OpenPriceStyle().changed = 1;
}

void Delete(const IPanelControlData* panel) {
    StyleRecordEdit& block = PriceStyleBlock();
    if (block.name[0] == 0) return;
    const auto names = StyleNames();
    // A definition keeps at least one style, so the last one cannot be deleted.
    if (names.size() <= 1) {
        ShowErrorAlert(nullptr, kOnlyStyleError);
        return;
    }
    PStr255 question{}, start{}, end{};
    GetMessagePStr(start, kDeleteQuestionStart);
    GetMessagePStr(end, kDeleteQuestionEnd);
    CopyPStr(question, start);
    AppendPStr(question, block.name);
    AppendPStr(question, end);
    if (!AskAbortOrContinue(question, false, 2)) return;
    block.action = kEditDelete;
    block.result = 0;
    EngineStatus = EditCurrentStyleRecord(&block, 0);
    // The deleted name must leave the block, or ShowStyle would try to load it and a later
    // StoreShown would create the style again.
    block.name[0] = 0;
    auto selection = ListSelection(panel);
    const int32_t selected = selection ? selection->GetSelected() : -1;
    const auto& listed = ListedNames();
    if (selected >= 0 && selected < static_cast<int32_t>(listed.size())) {
        // Picks the neighbour from the names listed before the deletion: the next row, or the
        // previous one if the last row was selected. With three rows, deleting row 1 moves to the
        // name in row 2, and deleting row 2 moves to row 1. This must happen before FillPriceStyle
        // replaces the names.
        const int32_t next = selected + 1 < static_cast<int32_t>(listed.size()) ? selected + 1 : selected - 1;
        if (next >= 0) CopyPStr(block.name, listed[next].data());
    }
    FillPriceStyle(panel);
    ShowStyle(panel);
    OpenPriceStyle().changed = 1;
}

// By the time this runs the list already shows the new row, while the block and the widgets still
// belong to the old style. The old style is therefore stored under its own name before the block
// takes the chosen one.
void ChooseListEntry(const IPanelControlData* panel) {
    auto selection = ListSelection(panel);
    const int32_t chosen = selection ? selection->GetSelected() : -1;
    const auto listed = ListedNames();
    if (chosen < 0 || chosen >= static_cast<int32_t>(listed.size())) return;
    StoreShown(panel);
    CopyPStr(PriceStyleBlock().name, listed[chosen].data());
    ShowStyle(panel);
}

void ChangeForm(const IPanelControlData* panel) {
    // The popup already shows the new form, so the widgets are read back to the pair remembered in
    // shownForm, not to the popup's row. An invalid row then leaves that pair on screen.
    TakeForm(panel, OpenPriceStyle().shownForm);
    const int32_t form = GetDropDownSelection(panel, kPriceStyleFormPopup);
    if (form < 0 || form >= kPricePairs) return;
    OpenPriceStyle().shownForm = form;
    ShowForm(panel, form);
}

// Derives the enabling from the widgets alone, so it can run after any change. The conditions
// nest: the special cents fields need both the all radio and the special cents radio, and the
// symbol size fields need both the symbol box and the sized radio.
void EnablingPass(const IPanelControlData* panel) {
    const bool all = IsWidgetOn(panel, kPriceStyleAllRadio);
    const bool special = all && IsWidgetOn(panel, kPriceStyleSpecialCentsOnRadio);
    const bool symbol = IsWidgetOn(panel, kPriceStyleSymbolBox);
    const bool sized = symbol && IsWidgetOn(panel, kPriceStyleSizedRadio);
    EnableWidget(panel, kPriceStyleFormPopup, IsWidgetOn(panel, kPriceStyleCheckPriceBox) ? 1 : 0);
    for (WidgetID id : {kPriceStyleRadixLabel, kPriceStyleRadixPopup, kPriceStyleUnderlineBox,
                        kPriceStyleCentsKernLabel, kPriceStyleCentsKernEdit, kPriceStyleCentsUnitText})
        EnableWidget(panel, id, all ? 1 : 0);
    for (WidgetID id : {kPriceStyleCentsSizeLabel, kPriceStyleCentsSizeEdit, kPriceStyleCentsSecondLabel,
                        kPriceStyleCentsSecondEdit})
        EnableWidget(panel, id, special ? 1 : 0);
    for (WidgetID id : {kPriceStyleSymbolLabel, kPriceStyleSymbolEdit, kPriceStyleSymbolKernLabel,
                        kPriceStyleSymbolKernEdit, kPriceStyleSymbolUnitText, kPriceStyleSymbolKernUnitText})
        EnableWidget(panel, id, symbol ? 1 : 0);
    for (WidgetID id : {kPriceStyleSymbolSizeLabel, kPriceStyleSymbolSizeEdit, kPriceStyleSymbolSecondLabel,
                        kPriceStyleSymbolSecondEdit})
        EnableWidget(panel, id, sized ? 1 : 0);
    SetWidgetTextTranslatable(panel, kPriceStyleDefinitionText, UntranslatedPStr(CurrentRecordDefinitionName), false);
}

// Uses OR so that bits already in the opener's word stay set. Cancel calls this as well, because
// new and deleted styles are put into the definition at once and cancelling does not bring the old
// state back.
void OrIntoOpener() {
    if (PriceStyleOpenerFlags) *PriceStyleOpenerFlags |= OpenPriceStyle().changed;
}

// Attach and detach both go through these tables, so a widget added here is handled in both.
constexpr WidgetID kPriceStyleButtons[] = {kPriceStyleSaveButton, kPriceStyleSaveAsButton, kPriceStyleDeleteButton,
                                 kPriceStyleNewButton};
// No branch in Update handles these radios and boxes; they are observed so that a click on one
// leads to the enabling pass.
constexpr WidgetID kPriceStyleStates[] = {
    kPriceStyleNoneRadio,         kPriceStyleDollarsRadio,      kPriceStyleCentsRadio,
    kPriceStyleAllRadio,          kPriceStyleSpecialCentsOffRadio, kPriceStyleSpecialCentsOnRadio,
    kPriceStyleSymbolBeforeRadio, kPriceStyleSymbolAfterRadio,  kPriceStyleSuperiorRadio,
    kPriceStyleSizedRadio,        kPriceStyleUnderlineBox,      kPriceStyleSymbolBox,
    kPriceStyleCheckPriceBox};

}  // namespace

void VNCVPriceStyleDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Resets the form and the change word of an earlier opening. The shared block is left alone
    // here, because the opener has put the name of the wanted style into it.
    OpenPriceStyle() = PriceStyleState{};
    FillPriceStyle(panel);
    ShowStyle(panel);
    EnablingPass(panel);
}

void VNCVPriceStyleDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    StoreShown(panel);
    StoreDefinitionNameWithFrontDocument();
    OrIntoOpener();
}

void VNCVPriceStyleDialogController::UserCancelled() { OrIntoOpener(); }

void VNCVPriceStyleDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kPriceStyleList, IID_ILISTCONTROLDATA);
    AttachToWidget(kPriceStyleRadixPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kPriceStyleFormPopup, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kPriceStyleButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kPriceStyleStates) AttachToWidget(id, IID_ITRISTATECONTROLDATA);
}

void VNCVPriceStyleDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kPriceStyleList, IID_ILISTCONTROLDATA);
    DetachFromWidget(kPriceStyleRadixPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kPriceStyleFormPopup, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kPriceStyleButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kPriceStyleStates) DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
}

// The base class sees the message first. Messages whose subject has no control view end early; the
// rest finish with an enabling pass, whether or not a branch handled them.
void VNCVPriceStyleDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    // Reacts to selections made by the user, a different message from other list changes, since
    // handling one stores the old style and loads another.
    if (id == kPriceStyleList && change == kListSelectionChangedByUserMessage) {
        ChooseListEntry(panel);
    } else if (id == kPriceStyleFormPopup && change == kPopupChangedMessage) {
        ChangeForm(panel);
    } else if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) {
        if (id == kPriceStyleSaveButton) StoreShown(panel);
        else if (id == kPriceStyleSaveAsButton) NewOrSaveAs(panel, true);
        else if (id == kPriceStyleNewButton) NewOrSaveAs(panel, false);
        else if (id == kPriceStyleDeleteButton) Delete(panel);
    }
    EnablingPass(panel);
}
