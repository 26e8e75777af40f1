/*
 * Maps an action ID to the tool that carries it out. RunToolAction settles the context once and
 * passes it to a helper, which takes its target from the selection, then edits the document, calls
 * a companion or module, or runs a script. Helpers return early when the selection doesn't suit
 * them, some with an alert or a beep. The action still counts as handled then, because false is
 * kept for IDs that belong elsewhere.
 */
#include "core/actions/ToolActions.h"

#include <string>

#include "CAlert.h"
#include "IApplication.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "IHostDialogService.h"
#include "ILayoutCurrentPage.h"
#include "ISession.h"
#include "SessionWorkspace.h"
#include "ViewOptions.h"
#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IActiveContext.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "core/CoreGlobals.h"
#include "core/actions/MenuScripts.h"
#include "core/actions/SelectedItems.h"
#include "core/menus/PanelWindow.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/import/TaggedTextFileImport.h"
#include "docops/items/FramesAndStories.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/marks/ItemMarks.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "records/settings/FolderWriteTest.h"
#include "records/sources/RecordEngine.h"
#include "system/SystemServices.h"

namespace {

constexpr int16_t kBarcodeModuleMissing = -1708;

// Any non-zero byte counts as on and becomes 0, while 0 becomes 1. The preferences are written at
// once, so each flip is stored without a later save.
void Flip(uint8_t& byte) {
    byte = byte ? 0 : 1;
    WriteAppPrefs();
}

// Shows the alert for the absent-companion code alone; every other result passes without a message
// here.
void IfAbsent(int16_t result, const char* message) {
    if (result == kCompanionAbsent) ShowErrorAlertCStr(message);
}

void ClearSelectedRange(IActiveContext* context) {
    // Kind 2 is a text selection, the one kind that gives a range to work on.
    if (GetSelectionSuiteKind(context) != 2) return;
    int32_t start = -1, length = -1;
    UIDRef story;
    GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
    // EngineStatus goes in as the current status and is replaced by the outcome, so an earlier
    // status reaches the operation.
    EngineStatus = ApplyTextSuiteOp17Or11(context, start, length, EngineStatus);
}

void ImportTaggedText(IActiveContext* context) {
    // The modifier keys are read before the import starts, so what counts is the key state when
    // the action was chosen. With 0x800 held convert is 0, otherwise 1.
    const int16_t convert = (GetModifierKeys() & kWithoutConvertingModifier) ? 0 : 1;
    int32_t start = 0, length = 0;
    UIDRef story;
    if (GetSelectionSuiteKind(context) == 2) {
        GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
    } else {
        // Without a text selection the target is the story of the one selected text frame. No such
        // frame means no import and no message.
        const UIDRef frame = OneTextFrame(context);
        if (!frame.GetDataBase()) return;
        GetStoryOfFrame(&story, frame, 0, nullptr);
        // A frame gives no text position, so the import gets an empty range at the story's start.
        start = length = 0;
    }
    // Stops before a model is requested for a story that neither branch could supply.
    if (!story.GetDataBase() || story.GetUID() == kInvalidUID) return;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (model) ChooseAndImportTaggedText(model.get(), convert, start, length);
}

// The first selected item or the story's first frame; a text selection's
// removal is its own undo step.
void RemoveControlBox(IActiveContext* context) {
    const SelectedPageItems selected = GetSelectedPageItems(context);
    if (selected.items.Length() == 0) return;
    // With a frame selection only the first item is cleared, even when several are selected, and
    // no sequence is opened here.
    if (selected.fromFrameSuite) {
        ClearControlBox(selected.items.GetRef(0));
        return;
    }
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // The sequence can be null. The control box is then still removed, but without the named step.
    if (sequence) sequence->SetName(PMString("0x1B9D00kVNCVRemoveControlBoxCommandSequenceName"));
    ClearControlBox(selected.items.GetRef(0));
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

void OpenBarcodeUtilityAction() {
    // Three outcomes are told apart: 0 ends quietly, the absent code has its own message, and any
    // other code is shown as a number.
    const int16_t result = OpenBarcodeUtility();
    if (result == 0) return;
    if (result == kCompanionAbsent) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorBarCodeModuleNotPresent");
        return;
    }
    // Marked as not translatable because it is a plain number, not a string key.
    const PMString number(std::to_string(result).c_str(), PMString::kNoTranslate);
    ShowErrorAlertKeyParams("0x1B9E00kVNCVErrorBarCodeModuleError", &number);
}

// Needs exactly one text frame. After the edit only the missing-module code gives an alert, so the
// other results end quietly.
void CreateBarcode(IActiveContext* context) {
    const UIDRef frame = OneTextFrame(context);
    if (!frame.GetDataBase()) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorQuadrixNoFrameSelected");
        return;
    }
    if (EditQuadrixFrameBarcode(&frame) == kBarcodeModuleMissing)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorQuadrixModuleNotPresent");
}

// Looser than CreateBarcode: it takes the first selected item of any type, or the first frame of
// the selected story, and does nothing without either.
void RemoveBarcode(IActiveContext* context) {
    const UIDRef item = FirstSelectedPageItem(context);
    if (item.GetDataBase()) RemoveQuadrixFrameBarcode(&item);
}

void TagDataFrame(IActiveContext* context) {
    UIDRef frame = OneTextFrame(context);
    if (!frame.GetDataBase()) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorDataFrameNoFrameSelected");
        return;
    }
    IfAbsent(RunFrameTagging(&frame), "0x1B9E00kVNCVErrorVaskelNotPresent");
}

// Takes exactly one item from the frame suite. A text selection beeps too, because
// OneFrameSuiteItem refuses a story's frame.
void FrameTagBlock(IActiveContext* context) {
    const UIDRef item = OneFrameSuiteItem(context);
    if (!item.GetDataBase()) {
        CAlert::Beep();
        return;
    }
    GetItemPdfPageInfo(item);
}

// Asks the palette whether it is shown instead of keeping a flag here, so the toggle stays right
// when the palette was opened or closed some other way.
void ToggleRulesPalette() {
    if (RulesPaletteShown()) HideRulesPalette();
    else ShowRulesPalette();
}

void ToggleCopyFitPalette() {
    if (CopyFitPaletteShown()) HideCopyFitPalette();
    else ShowCopyFitPalette();
}

void OpenSupportFolder() {
    // The write test runs before the request, and its result does not stop the folder from being
    // opened.
    TestMakerFolderWritable();
    RequestOpenSupportFolder();
}

void OpenHotKeysDialog(IActiveContext* context) {
    ISession* session = GetExecutionContextSession();
    // The InterfacePtr takes over the reference that QueryApplication returns and releases it on
    // leaving. Without a session it stays empty.
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IHostDialogService> dialogs(app, IID_IHOSTDIALOGSERVICE);
    if (dialogs) dialogs->RunHostDialog(kKeyboardShortcutsDialogID, context, kDefaultDialogPosition, kDefaultDialogPosition);
}

// Builds a host command, fills it and processes it. The data interface is required, so a command
// without it is dropped unprocessed. The separate IBoolData is optional and receives the same
// value when the command carries one.
void ProcessViewOptionCommand(ClassID commandClass, PMIID dataIID, const UIDRef& document, IPMUnknown* view,
                              bool value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IViewOptionCmdData> data(cmd, dataIID);
    if (!data) return;
    data->Set(document, view, value);
    if (InterfacePtr<IBoolData> state(cmd, IID_IVIEWOPTION); state) state->Set(value);
    CmdUtils::ProcessCommand(cmd);
}

// With a front document the option is changed through a command aimed at that document. With none
// open it is written straight into the session workspace.
void SetHostPairedPreference(bool value) {
    if (IDocument* front = GetFrontDocument()) {
        ProcessViewOptionCommand(kSetPairedViewOptionCmdBoss, IID_IPAIREDVIEWOPTIONCMDDATA, ::GetUIDRef(front), nullptr,
                                 value);
        return;
    }
    InterfacePtr<IBoolData> paired(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IPAIREDVIEWOPTION));
    if (paired) paired->Set(value);
}

// The paired option always ends up the opposite of the view option's new
// state.
void ToggleHostPreferencePair(IActiveContext* context) {
    IDocument* front = GetFrontDocument();
    if (!front) {
        InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IVIEWOPTION));
        if (!option) return;
        // Read before the write, because the old state is also the paired option's new value. If
        // the option was on, it becomes off and the pair becomes on.
        const bool wasOn = option->Get();
        option->Set(!wasOn);
        SetHostPairedPreference(wasOn);
        return;
    }
    // With a document open, the current state comes from the document's own workspace, not the
    // session's.
    InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(front->GetDocWorkSpace(), IID_IVIEWOPTION));
    InterfacePtr<IPMUnknown> view(context ? context->QueryContextView() : nullptr);
    InterfacePtr<ILayoutCurrentPage> page(view, IID_ILAYOUTCURRENTPAGE);
    // Both are checked before either option changes, so a missing view or page leaves the pair as
    // it was instead of half switched.
    if (!option || !page) return;
    const bool wasOn = option->Get();
    ProcessViewOptionCommand(kSetViewOptionCmdBoss, IID_IVIEWOPTIONCMDDATA, ::GetUIDRef(front), page.get(), !wasOn);
    SetHostPairedPreference(wasOn);
}

// The companion layout and imposition tools start from scripts of their own.
const char* LauncherScript(uint32_t id) {
    switch (id) {
    case 0x1B9D48: return "Companion Launcher.jsxbin";
    case 0x1B9D49: return "Companion Layout.jsxbin";
    case 0x1B9D4A: return "Companion Imposition.jsxbin";
    // RunToolAction passes four IDs, so this branch serves the fourth, 0x1B9D4B.
    default: return "Companion Step And Repeat.jsxbin";
    }
}

}  // namespace

bool RunToolAction(uint32_t id, IActiveContext* context, IPMUnknown* component) {
    // Replaces a null context with the session's, which can still be null, so helpers that use it
    // directly check it themselves.
    context = ActionContext(context);
    VNCVAppPrefsRec& prefs = AppPrefs();
    constexpr const char* kTessaryAbsent = "0x1B9E00kVNCVErrorTessaryNotPresent";
    constexpr const char* kTabulonAbsent = "0x1B9B00kVNCVErrorTabulonNotPresent";
    switch (id) {
    case 0x1B9BB3:
        Flip(prefs.showDataTags);
        // Flip only changes and stores the preference; the views are flagged separately because
        // this setting affects what they draw.
        viewsNeedRedraw = 1;
        return true;
    case 0x1B9BA5: Flip(prefs.linkPanelShowAll); return true;
    case 0x1B9B2A: ClearSelectedRange(context); return true;
    case 0x1B9B34: ImportTaggedText(context); return true;
    case 0x1B9C04: RunMenuScript(component, PMString("KVT Convert Text Patterns.jsxbin", PMString::kNoTranslate)); return true;
    case 0x1B9D0E: RemoveControlBox(context); return true;
    case 0x1B9D0F:
    case 0x1B9D27: {
        const UIDRef item = OneFrameSuiteItem(context);
        // Returns true although nothing was toggled: the ID was recognised, so the caller must not
        // look for another handler.
        if (!item.GetDataBase()) return true;
        if (id == 0x1B9D0F) ToggleVariableItem(item);
        else ToggleImagePassThru(item);
        return true;
    }
    case 0x1B9D14: OpenBarcodeUtilityAction(); return true;
    case 0x1B9D22: CreateBarcode(context); return true;
    case 0x1B9D23: RemoveBarcode(context); return true;
    case 0x1B9D47:
        if (RunQuadrixTemplateEditor(nullptr) == kBarcodeModuleMissing)
            ShowErrorAlertCStr("0x1B9E00kVNCVErrorQuadrixModuleNotPresent");
        return true;
    case 0x1B9D24: TagDataFrame(context); return true;
    case 0x1B9D25: FrameTagBlock(context); return true;
    case 0x1B9D15: IfAbsent(SaveItemGroupFile(), kTessaryAbsent); return true;
    case 0x1B9D16: IfAbsent(ImportItemGroupFile(), kTessaryAbsent); return true;
    case 0x1B9D18: IfAbsent(SaveItemGroupMaster(), kTessaryAbsent); return true;
    case 0x1B9D19: IfAbsent(ImportItemGroupMaster(), kTessaryAbsent); return true;
    case 0x1B9D1B: IfAbsent(ShowItemGroupPreferences(), kTessaryAbsent); return true;
    case 0x1B9D2A: IfAbsent(RequestTabulonPageProof(), kTabulonAbsent); return true;
    case 0x1B9D2B: IfAbsent(BuildTabulonIndex(), kTabulonAbsent); return true;
    case 0x1B9D2C: IfAbsent(ToggleIndexingPalette(), kTabulonAbsent); return true;
    case 0x1B9D2D: IfAbsent(ImportTabulonTagMarkup(), kTabulonAbsent); return true;
    case 0x1B9D2F: IfAbsent(ShowTabulonDialog(), kTabulonAbsent); return true;
    case 0x1B9D11: ToggleRulesPalette(); return true;
    case 0x1B9D12: ToggleCopyFitPalette(); return true;
    case 0x1B9D48:
    case 0x1B9D49:
    case 0x1B9D4A:
    case 0x1B9D4B: RunMenuScript(component, PMString(LauncherScript(id), PMString::kNoTranslate)); return true;
    // Derives the new state from the panel's present visibility, so 0 is passed when it is showing
    // and 1 when it is hidden.
    case 0x1B9D10: SetPluginPanelVisible(IsPanelPaletteVisible() ? 0 : 1); return true;
    case 0x1B9B00:
    case 0x1B9B0E:
    case 0x1B9BA1: CAlert::AboutBox(PMString("0x1B9B00kVNCVAboutBoxStringKey")); return true;
    case 0x1B9BA0: OpenSupportFolder(); return true;
    case 0x1B9B22: OpenHotKeysDialog(context); return true;
    case 0x1B9BA3: ToggleHostPreferencePair(context); return true;
    // Reports the ID as not handled. A new tool needs a case above, or its action ends here
    // without effect.
    default: return false;
    }
}
