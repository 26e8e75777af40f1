// The implementations of the link-name, link-options, unmapped-links,
// search-and-replace, assign-placeholder and attribute-editor dialogs
// (views 283, 302, 319, 284, 265, 317 and 316 with their boss classes) and
// the variable links dialog (view 257, its creator and panel creators).
#include "PlugInRegistration.h"
#include "ui/links/AssignPhDialog.h"
#include "ui/links/EditAttrDialogs.h"
#include "ui/links/LinkNameDialog.h"
#include "ui/links/LinkOptionsDialog.h"
#include "ui/links/SearchReplacePhDialog.h"
#include "ui/links/UnmappedLinksWarningDialog.h"
#include "ui/links/VariableLinksDialog.h"

// Each line ties a class to the implementation number by which its boss class refers to it, so a
// number must be unique and must change in both places together. Up to 0x1DB4CD controllers have
// even numbers and their observers the next odd one: 0x1DB4C0 goes with 0x1DB4C1.
REGISTER_IMPLEMENTATION(VNCVGetVlNameDialogController, 0x1DB4C0);
// This observer adds nothing to CDialogObserver; the name dialog reads its list on OK instead of
// following changes.
REGISTER_IMPLEMENTATION(VNCVGetVlNameDialogObserver, 0x1DB4C1);
REGISTER_IMPLEMENTATION(VNCVVariableLinkOptionsDialogController, 0x1DB4C2);
REGISTER_IMPLEMENTATION(VNCVVariableLinkOptionsDialogObserver, 0x1DB4C3);
REGISTER_IMPLEMENTATION(VNCVUnmappedVariableLinksWarningDialogController, 0x1DB4C4);
REGISTER_IMPLEMENTATION(VNCVUnmappedVariableLinksWarningDialogObserver, 0x1DB4C5);
REGISTER_IMPLEMENTATION(VNCVSearchReplacePhDialogController, 0x1DB4C6);
REGISTER_IMPLEMENTATION(VNCVSearchReplacePhDialogObserver, 0x1DB4C7);
REGISTER_IMPLEMENTATION(VNCVActionFrameEditAttrDialogController, 0x1DB4C8);
REGISTER_IMPLEMENTATION(VNCVActionFrameEditAttrDialogObserver, 0x1DB4C9);
REGISTER_IMPLEMENTATION(VNCVVarTableEditAttrDialogController, 0x1DB4CA);
REGISTER_IMPLEMENTATION(VNCVVarTableEditAttrDialogObserver, 0x1DB4CB);
REGISTER_IMPLEMENTATION(VNCVAssignPhDialogController, 0x1DB4CC);
REGISTER_IMPLEMENTATION(VNCVAssignPhDialogObserver, 0x1DB4CD);
// The variable links dialog takes a run of its own from 0x1DB4D0: controller and observer first,
// then the dialog creator and five panel creators.
REGISTER_IMPLEMENTATION(VNCVVariableLinksDialogController, 0x1DB4D0);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDialogObserver, 0x1DB4D1);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDialogCreator, 0x1DB4D2);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDlgPanelCreator, 0x1DB4D3);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDlgPicturePanelCreator, 0x1DB4D4);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDlgBarcodePanelCreator, 0x1DB4D5);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDlgArticlePanelCreator, 0x1DB4D6);
REGISTER_IMPLEMENTATION(VNCVVariableLinksDlgTessaryPanelCreator, 0x1DB4D7);
