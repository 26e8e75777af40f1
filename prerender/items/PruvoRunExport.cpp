/*
 * Exports chosen page items by filling the shared export state with a draw list, marking it
 * active, and running the host's EPS export command while the draw hooks consult that state. The
 * two frame makers get their parent layer and rectangle from one helper, so an empty frame and a
 * placed file cover the same area. The pass's margins, held as 16.16 points, feed both that
 * rectangle and the export bleed. Preferences have to be saved before the first export and
 * restored after the last, because each export that draws overwrites a workspace integer.
 */
#include "items/PruvoRunExport.h"

#include <cstdio>
#include <filesystem>

#include "CmdUtils.h"
#include "EPSExport.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IApplyAttributesCmdData.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IEPSExportCmdData.h"
#include "IGraphicAttribute.h"
#include "IGraphicAttributeUtils.h"
#include "ILayerList.h"
#include "INewPageItemCmdData.h"
#include "IPlaceFileUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "PPMLExportPrefs.h"
#include "PPMLPageItems.h"
#include "PruvoIDs.h"
#include "core/PruvoGlobals.h"
#include "core/PruvoPrefs.h"
#include "items/PruvoPageItems.h"

namespace {

// One slot for the whole process: a second save replaces the first, and a restore with no save
// before it writes 0.
int32_t& SavedIntPref() {
    static int32_t saved = 0;
    return saved;
}

// The page grown by the margins, in the spread's coordinates, with the
// spread layer of the merge layer there.
bool RunFramePlace(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex,
                   UIDRef* spreadLayer, PMRect* bounds) {
    UIDRef spreadRef;
    int32_t inSpread = -1;
    if (!FindPageSpread(document, pageKind, pageIndex, masterIndex, &spreadRef, &inSpread)) return false;
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    if (!spread || !layers) return false;
    UID layer = layers->FindByName(PMString(kPruvoMergeLayerName, PMString::kNoTranslate));
    // Without a layer of the merge name the frame goes on the layer at index 1, so the place does
    // not depend on the merge layer having been made.
    if (layer == kInvalidUID) layer = layers->GetNthLayerUID(1);
    const UID onSpread = spread->GetSpreadLayerUID(layer);
    if (onSpread == kInvalidUID) return false;
    *spreadLayer = UIDRef(document.GetDataBase(), onSpread);
    const OptimizerJobSettings& s = Pruvo().settings;
    // Coordinates grow downwards, so the top margin is subtracted and the bottom one added. A
    // margin of 786,432 is 12 points and turns a page of 0, 0, 600, 800 into -12, -12, 612, 812.
    const PMRect page = spread->GetPageBounds(inSpread);
    *bounds = PMRect(page.Left() - s.marginLeft / 65536.0, page.Top() - s.marginTop / 65536.0,
                     page.Right() + s.marginRight / 65536.0, page.Bottom() + s.marginBottom / 65536.0);
    return true;
}

// Plain ASCII ranges keep the result independent of the C locale.
bool IsStemCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string MakeDocumentStem(const std::string& name) {
    // Only the last point cuts: "a.b.indd" leaves "a.b", which becomes "a-b". A name without a
    // point is used whole.
    const std::size_t point = name.rfind('.');
    const std::string base = point == std::string::npos ? name : name.substr(0, point);
    std::string stem;
    for (std::size_t i = 0; i < base.size() && stem.size() < 18; ++i) {
        const auto c = static_cast<unsigned char>(base[i]);
        // A character of several UTF-8 bytes is one character: its
        // continuation bytes give nothing.
        if ((c & 0xC0) == 0x80) continue;
        // The lead byte of a longer character fails the test and gives the single "-", so "Müller"
        // becomes "M-ller". The limit of 18 counts characters written, not bytes read.
        stem += IsStemCharacter(c) ? static_cast<char>(c) : '-';
    }
    return stem;
}

int32_t GetOptimizerTempFolder(std::string* folder) {
    if (folder) *folder = PruvoSettingsFolder({"Corvane", "TempFiles"});
    return 0;
}

std::string OptimizerFileFolder(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    const IDFile file = doc ? doc->GetDocumentFile() : IDFile();
    // A document that gives no file falls through to the temporary folder, so the caller gets a
    // folder either way.
    if (!file.IsEmpty()) return std::filesystem::path(file.GetPath()).parent_path().string();
    std::string temp;
    GetOptimizerTempFolder(&temp);
    return temp;
}

std::string MakeOptimizerTempFileName(const std::string& folder, const std::string& stem, int32_t* counter) {
    std::error_code ec;
    for (;;) {
        char number[16];
        // The counter moves on even when the name is taken, so the next call starts past the name
        // returned here. Four digits is a minimum width: 10000 is written with five.
        std::snprintf(number, sizeof number, "%04d", (*counter)++);
        const std::string path = folder + "/vdp_" + stem + "_" + number + ".eps";
        // The error-code form returns false when the path cannot be examined, which ends the loop
        // instead of throwing.
        if (!std::filesystem::exists(path, ec)) return path;
    }
}

void SaveExportPreferences() {
    SaveExportPrefs();
    // ExportRunToFile sets this integer for its own use, so it is kept beside the export
    // preferences and put back with them.
    SavedIntPref() = GetWorkspaceIntPref();
}

void RestoreExportPreferences() {
    RestoreExportPrefs();
    ProcessSetWorkspaceIntPrefCmd(SavedIntPref());
}

int32_t PrepareExportPreferences(int32_t pageIndex) {
    const OptimizerJobSettings& s = Pruvo().settings;
    PPMLExportChoice choice;
    choice.modeFlag = s.flagA != 0;
    choice.bleedTop = s.marginTop / 65536.0;
    choice.bleedLeft = s.marginLeft / 65536.0;
    choice.bleedBottom = s.marginBottom / 65536.0;
    choice.bleedRight = s.marginRight / 65536.0;
    choice.setting1 = s.exportOption1;
    choice.setting2 = s.exportOption2;
    // The preset name is length-prefixed: byte 0 holds the count and the text follows, so a count
    // of 5 takes bytes 1 to 5.
    choice.presetName.assign(reinterpret_cast<const char*>(s.presetName + 1), s.presetName[0]);
    return ApplyExportPrefs({pageIndex}, choice);
}

int32_t ExportRunToFile(const UIDRef& document, int32_t pageIndex, const UIDList& run, int32_t first, int32_t last,
                        int32_t pageKind, int32_t masterIndex, const std::string& file, uint8_t* cancel,
                        std::string* error) {
    // An empty run succeeds without touching the export state, and no file is written for it.
    if (last < first) return 0;
    PruvoExportState& state = Pruvo().exportState;
    UIDList drawn(run.GetDataBase());
    for (int32_t i = first; i <= last && i < run.Length(); ++i) CollectItemTreeOnce(run.GetRef(i), &drawn);
    // The draw handler keeps out items that are not on the list, so the groups around the run's
    // items have to be listed too.
    AppendEnclosingGroups(&drawn);
    // Starting from a fresh state drops an error left by an earlier export, which would otherwise
    // be read as a cancel further down.
    state = PruvoExportState{};
    state.pages = {pageIndex};
    state.drawList = drawn;
    state.file = file;
    state.pageKind = pageKind;
    state.masterIndex = masterIndex;
    state.active = 1;
    int32_t result = ProcessSetWorkspaceIntPrefCmd(999999);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kEPSExportCmdBoss));
    InterfacePtr<IEPSExportCmdData> data(cmd, IID_IEPSEXPORTCMDDATA);
    // Only a success is replaced here, so an error from setting the integer is the one reported.
    if (result == kSuccess && (!cmd || !data)) result = kFailure;
    if (result == kSuccess) {
        data->SetDocument(document);
        data->SetOutputFile(IDFile(file));
        data->SetPageItemSelection(false);
        result = CmdUtils::ProcessCommand(cmd);
        if (result != kSuccess && error) *error = data->GetErrorText();
    }
    if (state.error == 1 && cancel) *cancel = 1;
    // No path returns between setting the flag and this line, so the hooks stop filtering after a
    // failed export as well.
    state.active = 0;
    state.drawList = UIDList();
    std::error_code ec;
    // The command's success is not enough: the caller goes on to use the file, so a missing one
    // counts as a failure.
    if (result == kSuccess && !std::filesystem::exists(file, ec)) {
        result = kFailure;
        if (error) *error = "no file was written";
    }
    return result;
}

UIDRef PlaceRunFrame(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex) {
    UIDRef parent;
    PMRect bounds;
    if (!RunFramePlace(document, pageKind, pageIndex, masterIndex, &parent, &bounds)) return UIDRef::gNull;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    if (!cmd || !data) return UIDRef::gNull;
    data->Set(parent, bounds, IFrameContentKind::kGraphic);
    // The item list is the document on the way in; after processing, the new frame is read from
    // the same list at index 0.
    cmd->SetItemList(UIDList(document));
    if (CmdUtils::ProcessCommand(cmd) != kSuccess) return UIDRef::gNull;
    return cmd->GetItemList().GetRef(0);
}

UIDRef PlaceRunFile(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex,
                    const std::string& path) {
    UIDRef parent;
    PMRect bounds;
    if (!RunFramePlace(document, pageKind, pageIndex, masterIndex, &parent, &bounds)) return UIDRef::gNull;
    InterfacePtr<IPlaceFileUtils> place(GetExecutionContextSession(), IID_IPLACEFILEUTILS);
    return place ? place->PlaceIntoNewFrame(parent, bounds, IDFile(path)) : UIDRef::gNull;
}

int32_t ClearFrameFillAndStroke(const UIDRef& frame) {
    InterfacePtr<ISwatchUtils> swatches(GetExecutionContextSession(), IID_ISWATCHUTILS);
    InterfacePtr<IGraphicAttributeUtils> graphics(GetExecutionContextSession(), IID_IGRAPHICATTRIBUTEUTILS);
    if (!swatches || !graphics || !frame.GetDataBase()) return kFailure;
    const UID none = swatches->FindSwatch(frame.GetDataBase(), PMString("None", PMString::kNoTranslate));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
    InterfacePtr<IApplyAttributesCmdData> data(cmd, IID_IAPPLYATTRIBUTESCMDDATA);
    if (!cmd || !data) return kFailure;
    for (IGraphicAttribute* a : {graphics->CreateFillColorAttribute(none), graphics->CreateStrokeColorAttribute(none),
                                 graphics->CreateStrokeWeightAttribute(0)}) {
        // A missing attribute is skipped and the others still apply. The pointers are raw, so each
        // reference is released by hand once the command data has been given it.
        if (!a) continue;
        data->AddAttribute(a);
        a->Release();
    }
    cmd->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(cmd);
}
