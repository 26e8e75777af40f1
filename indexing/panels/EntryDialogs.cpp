/*
 * Runs the panel's three modal entry dialogs and brings their answers back in a record the caller
 * owns. The controllers get no argument from the caller, so each Run function puts the record's
 * address into a static pointer while the dialog is open, and the controllers fetch it from there.
 * Initializing clears the cancelled flag, applying stores the answer and cancelling sets the flag.
 * A caller therefore has to check both the returned bool and the flag before it uses the answer.
 */
#include "panels/EntryDialogs.h"

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "alerts/Alerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "panels/IndexTaggerColumns.h"
#include "panels/IndexTaggerDialogData.h"
#include "ui/TabulonDialogOpen.h"

namespace {

constexpr WidgetID kEntryColumnChooser{0x13C768};
constexpr WidgetID kAddEntryTextBox{0x13C769};
constexpr WidgetID kDeleteEntryText{0x13C77B};

// In chooser order, levels 1 to 4 and then the manufacturer, which is not the panel's column
// order, where the manufacturer is column 0.
constexpr const char* kEntryColumnNameKeys[kTaggerColumnCount] = {
    "0x13c700kStylePrefLevel1Key", "0x13c700kStylePrefLevel2Key", "0x13c700kStylePrefLevel3Key",
    "0x13c700kStylePrefLevel4Key", "0x13c700kStylePrefMfgKey"};

// Returns the pointer itself by reference, so that RunEntryDialog can set and clear it. It is null
// while no add or delete dialog runs.
AddDeleteEntryDialogData*& EntryDialogData() {
    static AddDeleteEntryDialogData* data = nullptr;
    return data;
}

// Marks text typed by the user as final, so that it is not looked up as a string key.
PMString EntryDialogPlainText(const PMString& text) {
    PMString plain = text;
    plain.SetTranslatable(false);
    plain.SetTranslated();
    return plain;
}

// The panel's current text of a chooser item's column.
PMString EntryChooserItemText(const AddDeleteEntryDialogData* data, int32_t item) {
    // Without panel data, or with an item outside 0 to 4, the answer is an empty text, which the
    // delete dialog treats as a column with nothing to delete.
    if (!data || !data->taggerData || item < 0 || item >= kTaggerColumnCount) return PMString();
    return data->taggerData->GetColumnTexts()[EntryChooserItemColumn(item)];
}

// Both entry dialogs answer the chosen column and the text of their entry
// widget, or that they were cancelled.
class EntryColumnDialogController : public CDialogController {
public:
    EntryColumnDialogController(IPMUnknown* boss, WidgetID entryWidget) : CDialogController(boss), entry_(entryWidget) {}
    void ApplyDialogFields(WidgetID) override {
        AddDeleteEntryDialogData* data = EntryDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        // This is the chooser item, not the panel column: level 1 is stored as 0 and the
        // manufacturer as 4. The caller converts it with EntryChooserItemColumn.
        data->column = GetDropDownSelection(panel, kEntryColumnChooser);
        data->entryText = EntryDialogPlainText(GetWidgetText(panel, entry_));
    }
    void UserCancelled() override {
        if (AddDeleteEntryDialogData* data = EntryDialogData()) data->cancelled = 1;
    }

private:
    WidgetID entry_;
};

class AddEntryDialogController : public EntryColumnDialogController {
public:
    explicit AddEntryDialogController(IPMUnknown* boss) : EntryColumnDialogController(boss, kAddEntryTextBox) {}
    void InitializeDialogFields() override {
        AddDeleteEntryDialogData* data = EntryDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        data->cancelled = 0;
        // Without panel data only level 1 is offered.
        std::array<bool, kTaggerColumnCount> enabled{true, false, false, false, false};
        if (data->taggerData) enabled = AddEntryChooserItems(*data->taggerData);
        for (int32_t item = 0; item < kTaggerColumnCount; ++item) {
            EnableDropDownItem(panel, kEntryColumnChooser, item, enabled[item] ? 1 : 0);
            // Each enabled item is selected in turn, so the last one stays chosen. With a current
            // level 1 entry only and the manufacturer column hidden, items 0 and 1 are enabled and
            // the dialog opens on level 2.
            if (enabled[item]) SelectDropDownItem(panel, kEntryColumnChooser, item);
        }
        SetWidgetTextTranslatable(panel, kAddEntryTextBox, PMString(), false);
    }
    // Answers the widget at fault, or kInvalidWidgetID when the input can stand. An empty text and
    // a text already in the chosen list are turned down. When the list can't be found the
    // duplicate test is skipped, and AddListEntry checks the list again before it adds anything.
    WidgetID ValidateDialogFields() override {
        AddDeleteEntryDialogData* data = EntryDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        const PMString text = GetWidgetText(panel, kAddEntryTextBox);
        if (text.IsEmpty()) return kAddEntryTextBox;
        if (!data || !data->taggerData) return kInvalidWidgetID;
        const int32_t item = GetDropDownSelection(panel, kEntryColumnChooser);
        if (item < 0 || item >= kTaggerColumnCount) return kInvalidWidgetID;
        const IndexList* list = data->taggerData->GetCurrentLists()[EntryChooserItemColumn(item)];
        if (!list) return kInvalidWidgetID;
        for (const IndexListEntry& entry : *list) {
            // The comparison ignores case, so "bolt" is refused when the list already has "Bolt".
            if (entry.text.Compare(false, text) != 0) continue;
            const PMString shown = EntryDialogPlainText(text);
            const PMString name = EntryChooserItemName(item);
            ShowErrorAlertKeyParams("0x13c700kAlreadyGotOneErrorKey", &shown, &name);
            return kEntryColumnChooser;
        }
        return kInvalidWidgetID;
    }
};

class DeleteEntryDialogController : public EntryColumnDialogController {
public:
    explicit DeleteEntryDialogController(IPMUnknown* boss) : EntryColumnDialogController(boss, kDeleteEntryText) {}
    void InitializeDialogFields() override {
        AddDeleteEntryDialogData* data = EntryDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        data->cancelled = 0;
        const int32_t frame = data->taggerData ? data->taggerData->GetActiveColumnID() : 0;
        // The active column is recorded as the widget ID of its frame. The third frame gives
        // column 2, which is chooser item 1 (level 2). With no active column the ID is 0, the
        // difference is negative and the dialog opens on item 0 with an empty text.
        const int32_t column = frame - kColumnFrameWidget;
        const bool active = column >= 0 && column < kTaggerColumnCount;
        const int32_t item = active ? EntryColumnChooserItem(column) : 0;
        SelectDropDownItem(panel, kEntryColumnChooser, item);
        SetWidgetTextTranslatable(panel, kDeleteEntryText, active ? EntryChooserItemText(data, item) : PMString(),
                                  false);
        // A column without a current entry has nothing to delete, so its item is disabled.
        for (int32_t i = 0; i < kTaggerColumnCount; ++i)
            EnableDropDownItem(panel, kEntryColumnChooser, i, EntryChooserItemText(data, i).IsEmpty() ? 0 : 1);
    }
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
};

class DeleteEntryDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    // Follows the chooser so that the entry text can change with it; AutoDetach must drop the same
    // widget and protocol.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kEntryColumnChooser, IID_ISTRINGLISTCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kEntryColumnChooser, IID_ISTRINGLISTCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        // Other widgets and messages arrive here too; only a new choice in the column chooser
        // changes the text shown.
        if (change != kPopupChangedMessage || !view || view->GetWidgetID() != kEntryColumnChooser) return;
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        const int32_t item = GetDropDownSelection(panel, kEntryColumnChooser);
        SetWidgetTextTranslatable(panel, kDeleteEntryText, EntryChooserItemText(EntryDialogData(), item), false);
    }
};

constexpr WidgetID kPageTextBox{0x13C703};

PropertiesDialogData*& PropertiesData() {
    static PropertiesDialogData* data = nullptr;
    return data;
}

class PropertiesDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        PropertiesDialogData* data = PropertiesData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        data->cancelled = 0;
        // A page text left from before is shown for editing. What comes back on OK replaces it
        // whole, so an emptied box clears it.
        SetWidgetTextTranslatable(panel, kPageTextBox, EntryDialogPlainText(data->pageText), false);
    }
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (PropertiesDialogData* data = PropertiesData())
            data->pageText = EntryDialogPlainText(GetWidgetText(panel, kPageTextBox));
    }
    void UserCancelled() override {
        if (PropertiesDialogData* data = PropertiesData()) data->cancelled = 1;
    }
};

// The pointer is valid only while the call waits, because `data` belongs to the caller. It is
// cleared afterwards so that no controller can reach a record that is gone. One pointer serves
// both the add and the delete dialog, so they must not be nested.
bool RunEntryDialog(AddDeleteEntryDialogData& data, RsrcID view) {
    EntryDialogData() = &data;
    const int16_t made = OpenTabulonDialogAndWait(view, 0);
    EntryDialogData() = nullptr;
    return made != 0;
}

}  // namespace

std::array<bool, kTaggerColumnCount> AddEntryChooserItems(const IndexTaggerDialogData& data) {
    const auto& texts = data.GetColumnTexts();
    // Item n, which is level n + 1, depends on the text of column n, which is level n: item 1
    // (level 2) needs texts[1], the level 1 entry.
    return {true, !texts[1].IsEmpty(), !texts[2].IsEmpty(), !texts[3].IsEmpty(), data.IsMfgColumnShown()};
}

// Items 0, 1, 2, 3, 4 become columns 1, 2, 3, 4, 0. EntryColumnChooserItem undoes this and must be
// changed together with it.
int32_t EntryChooserItemColumn(int32_t item) { return item == kEntryChooserMfgItem ? 0 : item + 1; }

int32_t EntryColumnChooserItem(int32_t column) { return column == 0 ? kEntryChooserMfgItem : column - 1; }

PMString EntryChooserItemName(int32_t item) {
    if (item < 0 || item >= kTaggerColumnCount) return PMString();
    return PMString(kEntryColumnNameKeys[item], PMString::kTranslateDuringCall);
}

bool RunAddEntryDialog(AddDeleteEntryDialogData& data) { return RunEntryDialog(data, RsrcID{264}); }

bool RunDeleteEntryDialog(AddDeleteEntryDialogData& data) { return RunEntryDialog(data, RsrcID{267}); }

// Works like RunEntryDialog, with a pointer of its own for the other record type.
bool RunEntryPropertiesDialog(PropertiesDialogData& data) {
    PropertiesData() = &data;
    const int16_t made = OpenTabulonDialogAndWait(RsrcID{277}, 0);
    PropertiesData() = nullptr;
    return made != 0;
}

REGISTER_IMPLEMENTATION(PropertiesDialogController, 0x13C76D);
REGISTER_IMPLEMENTATION(AddEntryDialogController, 0x13C761);
REGISTER_IMPLEMENTATION(DeleteEntryDialogController, 0x13C762);
REGISTER_IMPLEMENTATION(DeleteEntryDialogObserver, 0x13C763);
