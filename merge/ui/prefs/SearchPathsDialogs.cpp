/*
 * Runs two folder dialogs, each a controller that loads and stores plus an observer that reacts to
 * the widgets. In the global dialog the list widget itself holds the folders being edited; they
 * reach the private copy, the live preferences and the opener's block only in ApplyDialogFields.
 * In the picture dialog a chosen folder goes straight into one static edit block, which the
 * controller fills on opening and puts back on OK. Both observers pick folders through
 * ChooseSearchFolder. The two opener pointers are borrowed and are cleared on OK and on cancel, so
 * they must be set anew before each opening.
 */
#include "ui/prefs/SearchPathsDialogs.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/WidgetValues.h"
#include "files/FolderChooser.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"
#include "ui/data/DefinitionNameWithDocument.h"
#include "ui/prefs/PrefsDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

// Borrowed from the editor, not owned. Both ways out of the picture dialog null it, so a later
// opening cannot write into a block that is gone.
RecordDefinitionEdit* PicSearchPathEditorBlock = nullptr;

namespace {

constexpr uint32_t kSearchPathsPluginID = 0x1B9B00;
constexpr int32_t kFolderCount = 10;
// Size of one folder slot with its terminating zero, so a path may have at most 1,023 bytes.
constexpr std::size_t kFolderBytes = 1024;
constexpr std::size_t kPictureSearchOffset = offsetof(RecordDefinition, pictureSearch);
// Stops the build if the picture-search fields would reach past the scalar part of the definition,
// since BlockPictureSearch finds them by offset alone.
static_assert(kPictureSearchOffset + sizeof(PictureSearch) <= kRecordDefinitionScalarSize);

BNXListBoxHelper Folders(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, kSearchPathsPluginID, kSearchPathsList.Get(), kSearchPathsListElement.Get());
}

// The four options in the order of their bytes from 8792.
constexpr WidgetID kOptionBoxes[] = {kSearchPathsLabelBox, kSearchPathsDocumentBox, kSearchPathsExtraBox,
                                     kSearchPathsSubfoldersBox};
// Treats the address of the first option as an array of four bytes. The four option fields must
// therefore stay adjacent in VNCVAppPrefsRec and in the order of kOptionBoxes, or boxes and
// options get mixed up.
uint8_t* OptionBytes(VNCVAppPrefsRec& p) { return &p.searchRecordLabelFolder; }

// A chosen folder whose path does not fit its 1,024-byte slot would be cut
// into the name of another folder: it is refused instead.
bool ChooseSearchFolder(const char* titleKey, std::string* folder) {
    PStr255 title{};
    CopyCStrToPStrEncoded(titleKey, title);
    // One byte more than a slot holds, so that a path too long shows as such.
    char chosen[kFolderBytes + 1] = {};
    // Starts the chooser from the present folder. At most 1,023 bytes are copied into the zeroed
    // buffer, so the text stays terminated.
    std::memcpy(chosen, folder->data(), std::min(folder->size(), kFolderBytes - 1));
    if (!ChooseFolder(title, chosen, sizeof chosen)) return false;
    // A path of 1,023 bytes passes; one of 1,024 fills the extra byte of the buffer and is
    // refused. On a refusal or a cancelled chooser the caller's string keeps its old value.
    if (std::strlen(chosen) >= kFolderBytes) {
        ShowErrorAlertCStr("0x1B9D00kVNCVSearchFolderPathTooLongKey");
        return false;
    }
    *folder = chosen;
    return true;
}

// Add works while there are fewer than ten rows, Remove only with a row selected. It reads the
// list as it is now, so call it after the rows or the selection have changed.
void EnableButtons(IPMUnknown* owner, const IPanelControlData* panel) {
    BNXListBoxHelper list = Folders(owner);
    EnableWidget(panel, kSearchPathsAddButton, list.GetElementCount() < kFolderCount ? 1 : 0);
    EnableWidget(panel, kSearchPathsRemoveButton, list.GetSelectedIndex() >= 0 ? 1 : 0);
}

// Gives a reference into the block's own image, not a copy: what is written through it is what the
// next put sends.
PictureSearch& BlockPictureSearch(RecordDefinitionEdit& block) {
    return *reinterpret_cast<PictureSearch*>(block.image + kPictureSearchOffset);
}

// The one block that the picture dialog's controller and observer share. It outlives the dialog,
// so InitializeDialogFields has to clear and refill it at each opening.
RecordDefinitionEdit& PictureBlock() {
    static RecordDefinitionEdit block{};
    return block;
}

}  // namespace

VNCVGlobalSearchPathsDialogController::VNCVGlobalSearchPathsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

void VNCVGlobalSearchPathsDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Takes the live values afresh, so initialising again drops earlier edits. Without a copy the
    // live block is shown instead, and OK then stores nothing.
    if (copy_) *copy_ = AppPrefs();
    const VNCVAppPrefsRec& p = copy_ ? *copy_ : AppPrefs();
    BNXListBoxHelper list = Folders(this);
    list.RemoveAllElements();
    int32_t count = 0;
    // Counts up to the last slot in use, not the number of used slots. With slots 0 and 2 filled
    // the count is 3, and the empty slot 1 appears as an empty row, which keeps the folders in
    // their order.
    for (int32_t i = 0; i < kFolderCount; ++i)
        if (p.searchPaths[i][0] != 0) count = i + 1;
    for (int32_t i = 0; i < count; ++i)
        list.AddElement(UntranslatedUTF8(std::string(p.searchPaths[i], strnlen(p.searchPaths[i], kFolderBytes))),
                        kSearchPathsPathText, -1);
    if (count > 0) list.SelectElement(0, false);
    const uint8_t* options = &p.searchRecordLabelFolder;
    for (int i = 0; i < 4; ++i) SetWidgetOn(panel, kOptionBoxes[i], options[i] != 0);
    EnableButtons(this, panel);
}

void VNCVGlobalSearchPathsDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec* source = PrefsDialogSource;
    // Cleared before the early return below, so the pointer is dropped even when there is no copy
    // to store.
    PrefsDialogSource = nullptr;
    if (!copy_) return;
    BNXListBoxHelper list = Folders(this);
    // Clears all ten slots first: rows that were removed must leave empty slots behind, because
    // loading takes any non-empty slot for a folder.
    std::memset(copy_->searchPaths, 0, sizeof copy_->searchPaths);
    for (int32_t i = 0; i < list.GetElementCount() && i < kFolderCount; ++i)
        CopyPMStringToCStrUTF8(list.GetElementText(kSearchPathsPathText, i), copy_->searchPaths[i], kFolderBytes);
    uint8_t* options = OptionBytes(*copy_);
    for (int i = 0; i < 4; ++i) options[i] = IsWidgetOn(panel, kOptionBoxes[i]) ? 1 : 0;
    // Assigns the whole block, so the fields this dialog does not edit go back with the values
    // they had when it was initialised.
    AppPrefs() = *copy_;
    WriteAppPrefs();
    // Only the folders and the four options go to the opener's block; other edits pending there
    // are left alone.
    if (source) {
        std::memcpy(source->searchPaths, copy_->searchPaths, sizeof copy_->searchPaths);
        std::memcpy(OptionBytes(*source), OptionBytes(*copy_), 4);
    }
}

// Nothing was stored yet, so dropping the borrowed pointer is all there is to undo.
void VNCVGlobalSearchPathsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }

// The list is attached for its selection changes, which decide whether Remove is enabled.
// AutoDetach must name the same widgets and protocols.
void VNCVGlobalSearchPathsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kSearchPathsList, IID_ILISTCONTROLDATA);
    AttachToWidget(kSearchPathsAddButton, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kSearchPathsRemoveButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVGlobalSearchPathsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kSearchPathsList, IID_ILISTCONTROLDATA);
    DetachFromWidget(kSearchPathsAddButton, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kSearchPathsRemoveButton, IID_IBOOLEANCONTROLDATA);
}

// Handles the two buttons and then refreshes their state whatever the message was, so a mere
// selection change needs no branch of its own.
void VNCVGlobalSearchPathsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                 IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    BNXListBoxHelper list = Folders(this);
    if (change == kTrueStateMessage && id == kSearchPathsAddButton && list.GetElementCount() < kFolderCount) {
        std::string folder;
        if (ChooseSearchFolder("0x1B9D00kVNCVGlobalSearchPathsPathChangePathDialogTitleKey", &folder)) {
            // Clears the selection before adding, so that the new last row ends up as the only one
            // selected.
            list.DeselectAll(false);
            list.AddElement(UntranslatedUTF8(folder), kSearchPathsPathText, -1);
            list.SelectElement(list.GetElementCount() - 1, false);
        }
    } else if (change == kTrueStateMessage && id == kSearchPathsRemoveButton) {
        const int32_t index = list.GetSelectedIndex();
        if (index >= 0) {
            list.DeselectAll(false);
            list.RemoveElementAt(index);
            const int32_t count = list.GetElementCount();
            // Selects the row that moved up into the gap, or the new last one. Removing index 0 of
            // three rows selects index 0 again; removing index 2 leaves two rows and selects index
            // 1.
            if (count > 0) list.SelectElement(index < count ? index : count - 1, false);
        }
    }
    EnableButtons(this, panel);
}

// Fetches the definition in use into the shared block and shows its picture-search part. The block
// has to be zeroed and given its name and action before the call.
void VNCVPicSearchPathDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordDefinitionEdit& block = PictureBlock();
    std::memset(&block, 0, sizeof block);
    CopyPStr(block.name, CurrentRecordDefinitionName);
    block.action = kEditGet;
    SetEditRuleDataVariable(&block, nullptr);
    const int16_t status = EditCurrentRecordDefinition(&block, 0);
    // Keeps the first error: a failed fetch is recorded only if EngineStatus was still 0.
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
    const PictureSearch& search = BlockPictureSearch(block);
    SetWidgetOn(panel, kPicSearchSubfoldersBox, search.subDirs != 0);
    SetWidgetText(panel, kPicSearchPathText,
                  UntranslatedUTF8(std::string(search.searchPath, strnlen(search.searchPath, kFolderBytes))));
    SetWidgetText(panel, kPicSearchDefinitionText, UntranslatedPStr(CurrentRecordDefinitionName));
}

// Reads only the subfolder switch from the widgets, because the observer has already written a
// chosen folder into the block. The block is then put back and the definition saved, with
// EngineStatus handed from one step to the next.
void VNCVPicSearchPathDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordDefinitionEdit& block = PictureBlock();
    PictureSearch& search = BlockPictureSearch(block);
    search.subDirs = IsWidgetOn(panel, kPicSearchSubfoldersBox) ? 1 : 0;
    CopyPStr(block.name, CurrentRecordDefinitionName);
    block.action = kEditPut;
    SetEditRuleDataVariable(&block, nullptr);
    EngineStatus = EditCurrentRecordDefinition(&block, EngineStatus);
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    StoreDefinitionNameWithFrontDocument();
    if (RecordDefinitionEdit* editor = PicSearchPathEditorBlock)
        std::memcpy(editor->image + kPictureSearchOffset, &search, sizeof search);
    PicSearchPathEditorBlock = nullptr;
}

// A folder chosen before cancelling stays in the static block, but is never put and is wiped at
// the next opening.
void VNCVPicSearchPathDialogController::UserCancelled() { PicSearchPathEditorBlock = nullptr; }

void VNCVPicSearchPathDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kPicSearchSubfoldersBox, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kPicSearchChooseButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVPicSearchPathDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kPicSearchSubfoldersBox, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kPicSearchChooseButton, IID_IBOOLEANCONTROLDATA);
}

// Puts a chosen folder into the shared block at once and shows it; the definition itself changes
// only on OK. The path text is set again on other messages too, such as a click on the switch.
void VNCVPicSearchPathDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                             IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    PictureSearch& search = BlockPictureSearch(PictureBlock());
    if (change == kTrueStateMessage && view->GetWidgetID() == kPicSearchChooseButton) {
        std::string folder(search.searchPath, strnlen(search.searchPath, kFolderBytes));
        if (ChooseSearchFolder("0x1B9D00kVNCVPicSearchPathChangePathDialogTitleKey", &folder)) {
            // Clears the old path first, so a shorter new one is terminated and leaves no tail.
            // ChooseSearchFolder has already limited the new one to 1,023 bytes.
            std::memset(search.searchPath, 0, sizeof search.searchPath);
            std::memcpy(search.searchPath, folder.data(), folder.size());
        }
    }
    SetWidgetText(panel, kPicSearchPathText,
                  UntranslatedUTF8(std::string(search.searchPath, strnlen(search.searchPath, kFolderBytes))));
}
