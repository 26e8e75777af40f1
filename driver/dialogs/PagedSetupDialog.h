// PagedSetupDialog: the set-up dialog of four panels (set-up, output,
// options, ZIP) that the PPML and VPS formats share: the common rows, a
// preset family, the page size, the widgets bound to the format's fields,
// the hidden options, and the checks of the panel being left. A format
// describes itself with a PagedSetupFormat and its controller and observer
// classes are thin subclasses of the two below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CDialogController.h"
#include "CSelectableDialogObserver.h"
#include "DriverPrefs.h"
#include "SetupDialogRows.h"
#include "SetupFields.h"

struct PresetTableView;

struct WidgetList {
    const uint32_t* ids;
    std::size_t count;
};

struct PagedSetupFormat {
    SetupRowsFormat rows;
    uint32_t jobName;
    const FieldBinding* fields;
    std::size_t fieldCount;
    PageSizeWidgets page;
    HiddenOptions hidden;
    // The preset family: byte offsets of its current settings, its size,
    // the current preset's name and slot 0; the popup and its two keys
    // (full keys, made with the build's prefix).
    std::size_t presetCurrent, presetSettingsSize, presetName, presetFirstSlot;
    uint32_t presetsPopup;
    const char* (*dividerKey)();
    const char* (*promptKey)();
    // What the observer attaches to, by data interface.
    WidgetList popups, boxes, texts, buttons;
    // The format's own parts: its enabling after every message, the check
    // of the ZIP panel, the checks after the panel's, and a message of its
    // own widgets (true when handled).
    void (*refresh)(const IPanelControlData* panel);
    WidgetID (*zipCheck)(const IPanelControlData* panel);
    WidgetID (*laterChecks)(const IPanelControlData* panel, DriverPrefsBlock& copy);
    bool (*handle)(const IPanelControlData* panel, DriverPrefsBlock& copy, uint32_t widget, MessageID change);
    // Module-wide: the working copy and the panel the dialog shows.
    DriverPrefsWorkingCopy*& (*holder)();
    int32_t& (*shownPanel)();
};

// The open dialog's working copy, null without one.
DriverPrefsBlock* PagedDialogWorkingCopy(const PagedSetupFormat& f);

// The item of popup `widget` (offset from the build's prefix).
int32_t PopupItem(const IPanelControlData* panel, uint32_t widget);

class CVPDPagedSetupController : public CDialogController {
public:
    CVPDPagedSetupController(IPMUnknown* boss, const PagedSetupFormat& format);
    ~CVPDPagedSetupController() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    const PagedSetupFormat& format_;
};

class CVPDPagedSetupObserver : public CSelectableDialogObserver {
public:
    CVPDPagedSetupObserver(IPMUnknown* boss, const PagedSetupFormat& format);
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override;

private:
    const PagedSetupFormat& format_;
};
