// The PDF export dialog: its controller fills the fields from the settings
// it was opened with and gives them back on OK; its observer puts a chosen
// preset's values into the fields and disables the bleeds while the
// document's bleed counts.
#include "PDFExportDialog.h"

#include <cmath>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "IStringTableService.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "PDFExportPresets.h"
#include "PlugInRegistration.h"

namespace {

inline constexpr PluginID kHostPrefix{0x7F0000};
inline constexpr ImplementationID kPDFExportDialogControllerImpl{0x7F430E};
inline constexpr ImplementationID kPDFExportDialogObserverImpl{0x7F430F};

// The dialog is modal: the settings it edits while it is open.
PDFExportSettings* gEditing = nullptr;
// Set by ApplyDialogFields and read by RunPDFExportDialog once Open returns; it is how the
// controller tells the caller that the dialog was confirmed.
bool gConfirmed = false;

// Finds a widget through the dialog's panel and asks it for one interface. The result is null when
// the panel or the widget is missing, so each caller tests it before use.
template <class T>
InterfacePtr<T> WidgetOf(const IPMUnknown* dialog, WidgetID id, PMIID iid) {
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    return InterfacePtr<T>(panel ? panel->FindWidget(id) : nullptr, iid);
}

void SetBox(const IPMUnknown* dialog, WidgetID id, bool on) {
    if (auto box = WidgetOf<ITriStateControlData>(dialog, id, IID_ITRISTATECONTROLDATA))
        box->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
}
bool Box(const IPMUnknown* dialog, WidgetID id) {
    auto box = WidgetOf<ITriStateControlData>(dialog, id, IID_ITRISTATECONTROLDATA);
    return box && box->IsSelected();
}
void SetNumber(const IPMUnknown* dialog, WidgetID id, double value) {
    // Redraws the field without notifying, so filling the dialog from code doesn't reach observers
    // as a change of value.
    if (auto number = WidgetOf<ITextValue>(dialog, id, IID_ITEXTVALUE)) number->SetTextFromValue(value, true, false);
}
// The fallback is returned when the widget is missing, its text can't be read as a number or the
// value isn't finite, so a bad entry keeps the earlier setting.
double Number(const IPMUnknown* dialog, WidgetID id, double fallback) {
    auto number = WidgetOf<ITextValue>(dialog, id, IID_ITEXTVALUE);
    bool error = false;
    const double v = number ? number->GetTextAsValue(&error) : fallback;
    return error || !std::isfinite(v) ? fallback : v;
}

// ShowSettings and ReadSettings pair these by index with arrays of their own, so the order top,
// bottom, inside, outside must be the same in all three.
const WidgetID kBleeds[4] = {kPDFExportBleedTopWidget, kPDFExportBleedBottomWidget, kPDFExportBleedInsideWidget,
                             kPDFExportBleedOutsideWidget};

void EnableBleeds(const IPMUnknown* dialog, bool enable) {
    for (WidgetID id : kBleeds)
        if (auto view = WidgetOf<IControlView>(dialog, id, IID_ICONTROLVIEW)) view->Enable(enable);
}

void ShowSettings(const IPMUnknown* dialog, const PDFExportSettings& s) {
    SetNumber(dialog, kPDFExportCompatibilityWidget, s.compatibility);
    SetBox(dialog, kPDFExportCompressWidget, s.compress);
    SetBox(dialog, kPDFExportCropMarksWidget, s.cropMarks);
    SetBox(dialog, kPDFExportBleedMarksWidget, s.bleedMarks);
    SetBox(dialog, kPDFExportRegistrationMarksWidget, s.registrationMarks);
    SetBox(dialog, kPDFExportColorBarsWidget, s.colorBars);
    SetBox(dialog, kPDFExportPageInformationWidget, s.pageInformation);
    SetBox(dialog, kPDFExportDocumentBleedWidget, s.useDocumentBleed);
    const PMReal bleeds[4] = {s.bleedTop, s.bleedBottom, s.bleedInside, s.bleedOutside};
    for (int i = 0; i < 4; ++i) SetNumber(dialog, kBleeds[i], double(bleeds[i]));
    // The bleed fields still show their numbers when the document's bleed is used, but can't be
    // edited. Doing this here makes the state right as soon as settings are shown, before the box
    // is touched.
    EnableBleeds(dialog, !s.useDocumentBleed);
}

// The fields over `base`: what the dialog does not show stays as it was.
PDFExportSettings ReadSettings(const IPMUnknown* dialog, const PDFExportSettings& base) {
    PDFExportSettings s = base;
    // The field holds a double and the setting is a whole number, so it is rounded to the nearest:
    // 6.7 becomes 7.
    s.compatibility = static_cast<int32_t>(std::lround(Number(dialog, kPDFExportCompatibilityWidget, base.compatibility)));
    s.compress = Box(dialog, kPDFExportCompressWidget);
    s.cropMarks = Box(dialog, kPDFExportCropMarksWidget);
    s.bleedMarks = Box(dialog, kPDFExportBleedMarksWidget);
    s.registrationMarks = Box(dialog, kPDFExportRegistrationMarksWidget);
    s.colorBars = Box(dialog, kPDFExportColorBarsWidget);
    s.pageInformation = Box(dialog, kPDFExportPageInformationWidget);
    s.useDocumentBleed = Box(dialog, kPDFExportDocumentBleedWidget);
    PMReal* bleeds[4] = {&s.bleedTop, &s.bleedBottom, &s.bleedInside, &s.bleedOutside};
    // At this point each bleed still holds the value copied from base, which serves as the
    // fallback for an unreadable field.
    for (int i = 0; i < 4; ++i) *bleeds[i] = Number(dialog, kBleeds[i], double(*bleeds[i]));
    return s;
}

// The values the dialog shows, compared.
bool SameShown(const PDFExportSettings& a, const PDFExportSettings& b) {
    // Compared exactly, with no tolerance for the bleeds. A setting added to ShowSettings and
    // ReadSettings must be added here too, or changing it wouldn't mark the preset as modified.
    return a.compatibility == b.compatibility && a.compress == b.compress && a.cropMarks == b.cropMarks &&
           a.bleedMarks == b.bleedMarks && a.registrationMarks == b.registrationMarks && a.colorBars == b.colorBars &&
           a.pageInformation == b.pageInformation && a.useDocumentBleed == b.useDocumentBleed &&
           a.bleedTop == b.bleedTop && a.bleedBottom == b.bleedBottom && a.bleedInside == b.bleedInside &&
           a.bleedOutside == b.bleedOutside;
}

int32_t SelectedPreset(const IPMUnknown* dialog) {
    auto list = WidgetOf<IDropDownListController>(dialog, kPDFExportPresetWidget, IID_IDROPDOWNLISTCONTROLLER);
    // Without a list the answer is -1, which callers reject with the same range check that guards
    // the preset lookup.
    return list ? list->GetSelected() : -1;
}

// Works on the settings that gEditing points to: they are shown when the dialog is initialised and
// overwritten when it is applied. Outside RunPDFExportDialog gEditing is null and no settings are
// touched.
class PDFExportDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        const PDFExportPresets& presets = SessionPDFExportPresets();
        if (auto names = WidgetOf<IStringListControlData>(this, kPDFExportPresetWidget, IID_ISTRINGLISTCONTROLDATA)) {
            // Emptied first, so initialising again doesn't list the presets twice.
            names->Clear(true, false);
            // Names are added in preset order, so an index in the list is also the preset's index;
            // ApplyDialogFields and the observer depend on that.
            for (int32_t i = 0; i < presets.Count(); ++i) names->AddString(presets.NameAt(i), IStringListControlData::kEnd, true, false);
        }
        // The preset the last-used name starts with, else the first.
        int32_t chosen = 0;
        const std::string last = presets.LastUsedName().GetUTF8String();
        for (int32_t i = 0; i < presets.Count(); ++i) {
            const std::string name = presets.NameAt(i).GetUTF8String();
            // A prefix is enough because the stored name may carry a suffix: "Press (modified)"
            // still finds "Press". Empty names are skipped, since they would match everything.
            // When several names match, the last in the list is taken.
            if (!name.empty() && last.compare(0, name.size(), name) == 0) chosen = i;
        }
        if (auto list = WidgetOf<IDropDownListController>(this, kPDFExportPresetWidget, IID_IDROPDOWNLISTCONTROLLER))
            list->Select(chosen, true, false);
        // The fields get the settings being edited, not the values of the preset selected above,
        // so earlier changes to a preset stay visible.
        if (gEditing) ShowSettings(this, *gEditing);
    }

    void ApplyDialogFields(WidgetID) override {
        if (!gEditing) return;
        *gEditing = ReadSettings(this, *gEditing);
        // Set before the preset is looked at, so OK counts even when no preset is selected and the
        // method returns early.
        gConfirmed = true;
        PDFExportPresets& presets = SessionPDFExportPresets();
        const int32_t chosen = SelectedPreset(this);
        if (chosen < 0 || chosen >= presets.Count()) return;
        PMString name = presets.NameAt(chosen);
        // If the fields no longer equal the chosen preset, the remembered name gets the translated
        // suffix: "Press" becomes "Press (modified)". The joined name is final text, hence
        // kNoTranslate.
        if (!SameShown(*gEditing, presets.Find(name))) {
            PMString modified("(modified)");
            modified.Translate();
            name = PMString((name.GetUTF8String() + " " + modified.GetUTF8String()).c_str(), PMString::kNoTranslate);
        }
        // InitializeDialogFields reads this name the next time the dialog opens, to select the
        // preset again.
        presets.SetLastUsedName(name);
    }
};

// Reacts to two widgets while the dialog is open. It changes only what the fields show; the
// settings behind gEditing stay as they are until the controller applies the dialog.
class PDFExportDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        // Each widget is attached under the interface ID that Update later receives as the
        // protocol and uses to tell the two apart. AutoDetach must name the same pairs.
        AttachToWidget(kPDFExportPresetWidget, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kPDFExportDocumentBleedWidget, IID_ITRISTATECONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kPDFExportPresetWidget, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kPDFExportDocumentBleedWidget, IID_ITRISTATECONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (protocol == ProtocolID{IID_ISTRINGLISTCONTROLDATA.Get()} && change == kPopupChangedMessage) {
            const PDFExportPresets& presets = SessionPDFExportPresets();
            const int32_t chosen = SelectedPreset(this);
            // Choosing a preset overwrites every field shown, including values typed since the
            // dialog opened.
            if (chosen >= 0 && chosen < presets.Count()) ShowSettings(this, presets.Find(presets.NameAt(chosen)));
        } else if (protocol == ProtocolID{IID_ITRISTATECONTROLDATA.Get()}) {
            // The box is read afresh instead of taking its state from the message. Checked means
            // the document's bleed is used and the bleed fields are disabled.
            EnableBleeds(this, !Box(this, kPDFExportDocumentBleedWidget));
        }
    }
};

REGISTER_IMPLEMENTATION(PDFExportDialogController, kPDFExportDialogControllerImpl.Get());
REGISTER_IMPLEMENTATION(PDFExportDialogObserver, kPDFExportDialogObserverImpl.Get());

}  // namespace

bool RunPDFExportDialog(PDFExportSettings* settings) {
    // A gEditing that isn't null means the dialog is already open; a nested call is refused
    // because the two would share one set of globals.
    if (!settings || gEditing) return false;
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!mgr) return false;
    const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(), kHostPrefix,
                               kViewRsrcType, kPDFExportDialogView, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    // The dialog edits a copy, so the caller's settings change only after a confirmed close.
    PDFExportSettings edited = *settings;
    // Both globals must be set before Open, since the controller uses them while the dialog runs.
    gEditing = &edited;
    gConfirmed = false;
    dialog->Open();
    // The pointer refers to a local variable, so it must not outlive this call; clearing it also
    // lets the dialog be opened again.
    gEditing = nullptr;
    if (!gConfirmed) return false;
    *settings = edited;
    return true;
}
