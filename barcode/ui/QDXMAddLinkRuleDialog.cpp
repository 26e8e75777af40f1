// The link-rule dialog: pairs a data field of the current record definition
// (from the merge plug-in) with a link rule of the rules module. Without
// either module the lists hold only "None" and OK stays disabled.
#include <string>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "bus/ModuleCallBlock.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "service/QuadrixBusCalls.h"
#include "strings/PMStringConversions.h"
#include "ui/QDXMAuxDialogs.h"

namespace {

constexpr WidgetID kLinkRuleFields{0x169B43};
constexpr WidgetID kLinkRuleRules{0x169B45};
constexpr char kLinkRuleNoneKey[] = "0x169b00kQDXMLinkRuleNonePopupItemKey";
constexpr int16_t kLinkRuleSkippedFieldKind = 4;
constexpr int16_t kLinkRuleKind = 1;
// Bounds the walk through the rules, so it ends after 1500 queries even if no query ever reports
// the end of the list.
constexpr int32_t kLinkRuleQueryLimit = 1500;

// The same text is shown as an item and compared in EnableLinkRuleOK, so both uses must come from
// here.
PMString LinkRuleNoneItem() { return TranslatedString(kLinkRuleNoneKey); }

// Walks the merge fields by index until the query returns non-zero. Fields of kind 4 are left out,
// while a field whose kind cannot be read is kept. With three fields, one of them of kind 4, the
// list gets two items; with no field left it gets None alone, so there is an item 0 to select at
// the end.
void FillLinkRuleFieldList(const IPanelControlData* panel) {
    ClearDropDownList(panel, kLinkRuleFields);
    int32_t added = 0;
    PStr255 name = {0};
    for (int32_t n = 0; QueryMergeFieldName(n, name) == 0; ++n) {
        int16_t kind = 0;
        if (QueryMergeFieldKind(name, &kind) == 0 && kind == kLinkRuleSkippedFieldKind) continue;
        AddDropDownItemPStr(panel, kLinkRuleFields, name, -1, false);
        ++added;
    }
    if (added == 0) AddDropDownItem(panel, kLinkRuleFields, LinkRuleNoneItem(), -1);
    SelectDropDownItem(panel, kLinkRuleFields, 0);
}

// Drops angle brackets wherever they stand, so "<<Sku>>" becomes "Sku".
std::string LinkRuleWithoutBrackets(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '<' && c != '>') out += c;
    return out;
}

void FillLinkRuleRuleList(const IPanelControlData* panel) {
    PMString selected;
    // The choice is read before the list is cleared, since clearing takes its items away; a
    // negative index means there is nothing to remember.
    int32_t index = GetDropDownSelection(panel, kLinkRuleRules);
    if (index >= 0) GetDropDownItemText(selected, panel, kLinkRuleRules, &index);
    const std::string remembered = LinkRuleWithoutBrackets(selected.GetUTF8String());
    ClearDropDownList(panel, kLinkRuleRules);
    AddDropDownItem(panel, kLinkRuleRules, LinkRuleNoneItem(), -1);
    PStr255 definition = {0};
    QueryRecordDefinitionName(definition);
    for (int32_t n = 0; n < kLinkRuleQueryLimit; ++n) {
        PStr255 rule = {0};
        int16_t kind = 0;
        // An error or an empty name ends the walk, but a rule of another kind is merely passed
        // over: kinds 1, 2, 1 add the first and third rule after None.
        if (QueryRuleAt(definition, n, rule, &kind) != 0 || rule[0] == 0) break;
        if (kind == kLinkRuleKind) AddDropDownItemPStr(panel, kLinkRuleRules, rule, -1, false);
    }
    const PMString again = PMString::FromUTF8(remembered, nullptr, PMString::kNoTranslate);
    // With no remembered text, or when that rule is not in the new list, the choice falls back to
    // item 0, which is None.
    if (remembered.empty() || SelectDropDownItemByText(panel, kLinkRuleRules, again, true) < 0)
        SelectDropDownItem(panel, kLinkRuleRules, 0);
}

// OK needs a real field to pair.
void EnableLinkRuleOK(const IPanelControlData* panel) {
    // Looking at item 0 is enough, whatever is selected, because FillLinkRuleFieldList puts None
    // there only when it added no field.
    PMString first;
    int32_t index = 0;
    GetDropDownItemText(first, panel, kLinkRuleFields, &index);
    EnableWidget(panel, kOKButtonWidgetID, first.GetUTF8String() != LinkRuleNoneItem().GetUTF8String() ? 1 : 0);
}

void LinkRuleSelectedText(const IPanelControlData* panel, WidgetID id, PStr255 out) {
    GetDropDownSelectionPStr(panel, id, GetDropDownSelection(panel, id), out, 256);
}

class QDXMAddLinkRuleDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        FillLinkRuleFieldList(panel);
        FillLinkRuleRuleList(panel);
        EnableLinkRuleOK(panel);
    }
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        LinkRuleSelectedText(panel, kLinkRuleFields, QDXMLinkRule.fieldName);
        LinkRuleSelectedText(panel, kLinkRuleRules, QDXMLinkRule.ruleName);
        QDXMLinkRule.cancelled = 0;
    }
    // The two names keep whatever an earlier OK left in them, so a reader must look at cancelled
    // first.
    void UserCancelled() override { QDXMLinkRule.cancelled = 1; }
};

class QDXMAddLinkRuleDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kLinkRuleFields, IID_ISTRINGLISTCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kLinkRuleFields, IID_ISTRINGLISTCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!view || !panel || view->GetWidgetID() != kLinkRuleFields) return;
        if (change == kPopupChangedMessage || change == kStringListChangedMessage) EnableLinkRuleOK(panel);
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMAddLinkRuleDialogController, 0x169B0D);
REGISTER_IMPLEMENTATION(QDXMAddLinkRuleDialogObserver, 0x169B0E);
