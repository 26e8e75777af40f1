// The preference sub-dialogs that show a fixed set of preference fields:
// the table tagger's (view 260) and the export preferences (view 266),
// which store into the preferences file themselves and hand their own
// fields back to the main preferences dialog that opened them, and the
// error (view 267) and name (view 268) preferences, which hand their fields
// only to that dialog. Main thread only, inside the modal dialogs.
#pragma once

#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

struct PrefsField;

class VNCVTableTaggerPrefsDialogController : public CDialogController {
public:
    explicit VNCVTableTaggerPrefsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVTableTaggerPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

// A dialog that shows `fields` of the block its opener hands it and gives
// them back only to that block: without one it fills and stores nothing.
class SourceFieldsDialogController : public CDialogController {
public:
    SourceFieldsDialogController(IPMUnknown* boss, const PrefsField* fields, int count);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
    const PrefsField* fields_;
    int count_;
};

class VNCVErrorPrefsDialogController : public SourceFieldsDialogController {
public:
    explicit VNCVErrorPrefsDialogController(IPMUnknown* boss);
};

class VNCVErrorPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

class VNCVExportPrefsDialogController : public CDialogController {
public:
    explicit VNCVExportPrefsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVExportPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

class VNCVNamePrefsDialogController : public SourceFieldsDialogController {
public:
    explicit VNCVNamePrefsDialogController(IPMUnknown* boss);
};

class VNCVNamePrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
