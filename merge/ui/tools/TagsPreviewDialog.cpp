/*
 * Passes a tagged text through a modal dialog and returns what the shared preview string then
 * holds. PreviewTaggedText loads that string before opening the dialog, the controller copies it
 * into the text field, and confirming writes the field back, so caller and dialog exchange text
 * only through this one static string.
 */
#include "ui/tools/TagsPreviewDialog.h"

#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "ui/tools/ToolDialogIDs.h"

PMString& TagsPreviewString() {
    static PMString text;
    return text;
}

void PreviewTaggedText(std::string* text) {
    if (!text) return;
    PMString& preview = TagsPreviewString();
    preview.SetPlatformString(*text);
    preview.SetTranslatable(false);
    IDialog* dialog = OpenPluginDialogAt(kTagsPreviewDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    // A dialog that did not open leaves the string as loaded, so the text comes back without
    // edits.
    if (dialog) dialog->Release();
    *text = preview.GetPlatformString();
}

void VNCVIDTagsPreviewDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetText(panel, kTagsPreviewText, TagsPreviewString());
    SetWidgetOn(panel, kTagsPreviewBox, AppPrefs().taggedTextOption == 1);
}

// The only step that changes the shared string after loading; when it does not run, the text and
// the stored option keep their values.
void VNCVIDTagsPreviewDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PMString edited = GetWidgetText(panel, kTagsPreviewText);
    edited.SetTranslatable(false);
    TagsPreviewString() = edited;
    AppPrefs().taggedTextOption = IsWidgetOn(panel, kTagsPreviewBox) ? 1 : 0;
    WriteAppPrefs();
}
