// The export range dialog: all records or a range from..to, and the check
// box kept in the preferences (byte 3134). OK writes the preferences file.
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "settings/QDXMPrefs.h"
#include "ui/QDXMAuxDialogs.h"

namespace {

constexpr WidgetID kExportAllRecords{0x169B5E};
constexpr WidgetID kExportRange{0x169B5F};
constexpr WidgetID kExportFrom{0x169B60};
constexpr WidgetID kExportTo{0x169B62};
constexpr WidgetID kExportCheckBox{0x169B63};

class QDXMExportDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // Every opening starts with all records; the check box is the one setting taken over from the
    // preferences.
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        SetWidgetOn(panel, kExportAllRecords, true);
        SetWidgetOn(panel, kExportRange, false);
        SetWidgetOn(panel, kExportCheckBox, QuadrixPrefs().exportRangeCheckBox != 0);
    }

    // Returns the widget that holds the bad value, or kInvalidWidgetID when the input can be
    // accepted. The numbers are not looked at while all records is on, so leftovers in the fields
    // cannot block OK.
    WidgetID ValidateDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (IsWidgetOn(panel, kExportAllRecords)) return kInvalidWidgetID;
        const int32_t from = GetWidgetIntValue(panel, kExportFrom);
        const int32_t to = GetWidgetIntValue(panel, kExportTo);
        if (from <= 0) return kExportFrom;
        if (to <= 0) return kExportTo;
        // A reversed range is reported on the first field: 5 to 3 is refused there, while 3 to 3
        // passes as a range of one record.
        if (to < from) return kExportFrom;
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        QDXMExport.cancelled = 0;
        QDXMExport.allRecords = IsWidgetOn(panel, kExportAllRecords) ? 1 : 0;
        QuadrixPrefs().exportRangeCheckBox = IsWidgetOn(panel, kExportCheckBox) ? 1 : 0;
        // With all records chosen, from and to keep their earlier values, so a reader must test
        // allRecords before using them.
        if (!QDXMExport.allRecords) {
            QDXMExport.from = GetWidgetIntValue(panel, kExportFrom);
            QDXMExport.to = GetWidgetIntValue(panel, kExportTo);
        }
        // Comes after the check box has been copied into the preferences, otherwise the file would
        // be written with the old state.
        WriteQuadrixPrefs();
    }

    // Only the flag changes; the range of an earlier OK stays in place and the preferences are not
    // touched.
    void UserCancelled() override { QDXMExport.cancelled = 1; }
};

class QDXMExportDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kExportAllRecords, IID_ITRISTATECONTROLDATA);
        AttachToWidget(kExportRange, IID_ITRISTATECONTROLDATA);
        // Each number field is observed on two protocols, because Update accepts an edit either as
        // a text change or as a value change.
        for (WidgetID field : {kExportFrom, kExportTo}) {
            AttachToWidget(field, IID_ITEXTCONTROLDATA);
            AttachToWidget(field, IID_ITEXTVALUE);
        }
    }
    // Must release exactly the widget and protocol pairs that AutoAttach took; a pair added there
    // needs its counterpart here.
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kExportAllRecords, IID_ITRISTATECONTROLDATA);
        DetachFromWidget(kExportRange, IID_ITRISTATECONTROLDATA);
        for (WidgetID field : {kExportFrom, kExportTo}) {
            DetachFromWidget(field, IID_ITEXTCONTROLDATA);
            DetachFromWidget(field, IID_ITEXTVALUE);
        }
    }

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!view || !panel) return;
        const WidgetID id = view->GetWidgetID();
        // The three branches keep buttons and fields in step: typing selects the range button, all
        // records empties both fields, and the range button moves the focus to the first field.
        if ((change == kTextChangedMessage || change == kValueChangedMessage) && (id == kExportFrom || id == kExportTo)) {
            // Typing a number means a range; the focus stays where it is,
            // so the button changes without telling its observers.
            if (!IsWidgetOn(panel, kExportRange))
                if (auto range = QueryWidgetData<ITriStateControlData>(panel.get(), kExportRange))
                    range->SetState(ITriStateControlData::kSelected, true, false);
        } else if (change == kTrueStateMessage && id == kExportAllRecords) {
            // The fields are emptied without telling their observers. A notification would come
            // back as a text change and select the range button again, undoing the user's choice.
            for (WidgetID field : {kExportFrom, kExportTo})
                if (auto text = QueryWidgetData<ITextControlData>(panel.get(), field)) text->SetString(PMString(), true, false);
        } else if (change == kTrueStateMessage && id == kExportRange) {
            SetWidgetRange(panel, kExportFrom, 0, 0x7FFF);
            InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
            // Reached when the range button reports its own change. Typing selects that button
            // silently, so the focus does not jump to the first field while the second is being
            // filled in.
            if (dialog) dialog->SetFocus(kExportFrom);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMExportDialogController, 0x169B11);
REGISTER_IMPLEMENTATION(QDXMExportDialogObserver, 0x169B12);
