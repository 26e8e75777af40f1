// The utility dialog: a choice, an input text kept in the preferences, and
// two fixed texts. OK stores the input and leaves the dialog open; Cancel
// closes it.
#include <algorithm>
#include <cstring>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "prefs/TabulonPrefs.h"

namespace {

constexpr WidgetID kUtilityChoiceList{0x13C71D};
constexpr WidgetID kUtilityInputText{0x13C719};
constexpr WidgetID kUtilityOutputText{0x13C71B};
constexpr WidgetID kUtilityNotesText{0x13C71E};
constexpr WidgetID kUtilityButton1{0x13C715};
constexpr WidgetID kUtilityButton2{0x13C716};

// The text is literal and the same for each choice; it is set when the dialog opens and again
// after a change of the list.
void ShowUtilityNotes(const IPanelControlData* panel) {
    SetWidgetText(panel, kUtilityNotesText, PMString("Tabulon Notes string", PMString::kNoTranslate));
}

// Stores a length byte followed by the characters, with no terminating zero, so a reader must go
// by the first byte. A text of 300 bytes is cut to 255, the largest length one byte can hold; an
// empty one stores just the length 0.
void StoreUtilityInput(const IPanelControlData* panel) {
    const std::string text = GetWidgetText(panel, kUtilityInputText).GetPlatformString();
    TabulonPrefsRec& prefs = TabulonPrefs();
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    prefs.utilityInput[0] = static_cast<uint8_t>(length);
    std::memcpy(prefs.utilityInput + 1, text.data(), length);
}

class TabulonUtilityDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        // The stored choice counts from 1 and the list from 0, so a stored 3 asks for item 2.
        SelectDropDownItemIfNone(panel, kUtilityChoiceList, TabulonPrefs().utilityChoice - 1);
        ShowUtilityNotes(panel);
    }
    // The dialog's OK only stores; it never closes the dialog.
    WidgetID ValidateDialogFields() override { return kOKButtonWidgetID; }
};

class TabulonUtilityDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    // The OK button is not attached here; its message, which Update waits for, depends on the base
    // class's AutoAttach. AutoDetach must mirror the widgets and interfaces named here.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kUtilityChoiceList, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kUtilityButton1, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kUtilityButton2, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kUtilityChoiceList, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kUtilityButton1, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kUtilityButton2, IID_IBOOLEANCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        const WidgetID widget = view ? view->GetWidgetID() : kInvalidWidgetID;
        // Done before the base class handles the button, so the input is already in the
        // preferences by then. It is kept in memory only at this point; nothing here writes the
        // block out.
        if (change == kTrueStateMessage && widget == kOKButtonWidgetID) {
            StoreUtilityInput(panel);
            SetWidgetTextTranslatable(panel, kUtilityOutputText,
                                      PMString("Tabulon Translated Data", PMString::kNoTranslate), false);
        }
        CDialogObserver::Update(change, subject, protocol, data);
        if (change == kPopupChangedMessage && widget == kUtilityChoiceList) {
            // The reverse of the step in InitializeDialogFields: item 2 is stored as 3. The choice
            // is kept at once, without waiting for OK.
            TabulonPrefs().utilityChoice = static_cast<int16_t>(GetDropDownSelection(panel, kUtilityChoiceList) + 1);
            ShowUtilityNotes(panel);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TabulonUtilityDialogController, 0x13C703);
REGISTER_IMPLEMENTATION(TabulonUtilityDialogObserver, 0x13C704);
