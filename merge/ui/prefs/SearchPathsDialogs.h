// The folders the picture search looks in when a picture is not where its
// link says: up to ten folders and four options of the preferences (view
// 276), and one folder with a subfolder switch of the definition in use
// (view 274, opened from the record-definition editor).
//
// Each edits a private copy and stores only on OK. The global dialog also
// writes the folders into the main preferences dialog's working copy when
// opened from it, so that dialog's own OK does not bring the old folders
// back; the picture dialog hands its folder to the editor's block likewise.
// Main thread only, inside the modal dialogs.
#pragma once

#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

struct RecordDefinitionEdit;

// The editor's block while it has the picture dialog open (may be null).
extern RecordDefinitionEdit* PicSearchPathEditorBlock;

class VNCVGlobalSearchPathsDialogController : public CDialogController {
public:
    explicit VNCVGlobalSearchPathsDialogController(IPMUnknown* boss);
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> copy_;
};

class VNCVGlobalSearchPathsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

class VNCVPicSearchPathDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVPicSearchPathDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
