/*
 * Adds Tabulon's menu actions to the application and carries them out. InstallTabulonActions
 * registers the rows of kTabulonActions under the component's boss; after that the host calls the
 * component, which picks the state and the command by action ID. A new action therefore needs a
 * table row and a case in DoAction, and a case in TabulonActionEnabled only if it depends on some
 * condition.
 */
#include "core/TabulonActions.h"

#include "CActionComponent.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "IApplication.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "build/IndexBuild.h"
#include "core/TagMarkupImport.h"
#include "dialogs/PlugInDialogs.h"
#include "proof/PageProof.h"
#include "ui/TabulonPrefsDialog.h"

namespace {

constexpr ClassID kTabulonActionComponentBoss{0x13C700};

struct TabulonActionRow {
    uint32_t action;
    const char* nameKey;
};

constexpr TabulonActionRow kTabulonActions[] = {
    {kTabulonPageProofAction, "0x13c700kTabulonPageProofMenuKey"},
    {kTabulonPrefsAction, "0x13c700kTabulonPrefsMenuKey"},
    {kTabulonBuildAction, "0x13c700kTabulonBuildMenuKey"},
    {kTabulonImportTagsAction, "0x13c700kTabulonImportTagsMenuKey"},
};

// Page proof needs a front document and the tag import a text selection; other IDs fall to the
// default and stay enabled.
bool TabulonActionEnabled(uint32_t action) {
    switch (action) {
        case kTabulonPageProofAction: {
            InterfacePtr<IDocument> front(GetFrontDocument());
            return front != nullptr;
        }
        case kTabulonImportTagsAction: return CanImportTagMarkup();
        default: return true;
    }
}

class TabulonActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override {
        switch (action.Get()) {
            case kTabulonPageProofAction: RunTabulonPageProof(); break;
            case kTabulonPrefsAction: ShowTabulonPrefsDialog(kTabulonGeneralPanel); break;
            case kTabulonBuildAction: RunTabulonBuild(); break;
            case kTabulonImportTagsAction: ImportTagMarkupIntoSelection(); break;
            default: break;
        }
    }

    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        // The null test sits in the loop condition, so a missing list means no pass at all.
        for (int32_t i = 0; list && i < list->Length(); ++i) {
            const bool enabled = TabulonActionEnabled(list->GetNthAction(i).Get());
            list->SetNthActionState(i, enabled ? IActionStateList::kEnabled : IActionStateList::kDisabled);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TabulonActionComponent, 0x13C700);

void InstallTabulonActions() {
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    if (!actions) return;
    for (const TabulonActionRow& row : kTabulonActions) {
        const ActionID id{row.action};
        // An ID the manager already knows is skipped, so running the installation again does not
        // add the action twice.
        if (!actions->IsValidAction(id))
            actions->AddAction(kTabulonActionComponentBoss, id, PMString(row.nameKey),
                               PMString("0x13c700kTabulonMenuKey"), 0, IActionManager::kEnableAlways, PMIID{0}, true);
    }
}
