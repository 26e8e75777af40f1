/*
 * Builds a page whose text frame holds a short sample of each font the document uses, and exports
 * that page as an EPS file whose font resources can be read back. FillFontBox goes through the
 * document's font list and creates layer, spread and frame only when a font not yet remembered in
 * MergeState turns up. The export overwrites the host's EPS preferences, so the request step saves
 * them before it and restores them after it. InstallFontBoxHooks makes that step and the EPS
 * reader available to driver requests.
 */
#include "docops/documents/FontBox.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "EPSExport.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IDocumentFontList.h"
#include "IDocumentFontManager.h"
#include "IFontManager.h"
#include "ILayerList.h"
#include "INewPageItemCmdData.h"
#include "IPageList.h"
#include "IProgressService.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "IShowAlertsSetting.h"
#include "ISpread.h"
#include "IStringData.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "dialogs/ProgressWindow.h"
#include "docops/text/TextRanges.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/WalkServices.h"
#include "memory/Pointers.h"
#include "reports/utilities/EPSFontExtraction.h"

namespace {

constexpr double kFontBoxSide = 144.0;
// The name is fixed, so every export goes to the same path in the temp folder; a result must be
// used before the next export.
constexpr char kFontBoxFileName[] = "CVfontbox.eps";
// The host's own EPS export values for the font box, passed as they stand.
constexpr int32_t kFontBoxPageMode = 27, kFontBoxFirst = 4, kFontBoxSecond = 16, kFontBoxNinth = 9;
constexpr int32_t kFontBoxWorkspacePref = 999999;

// Keeps literal texts, such as the layer name and the samples, from being looked up as translation
// keys.
PMString FontBoxText(const std::string& text) { return PMString(text.c_str(), PMString::kNoTranslate); }

// A font counts as known only when UID, family name and style all match, so two styles of one
// family get a sample each. The list lives in MergeState and therefore also covers fonts sampled
// by earlier fills.
bool HasFontBoxFont(UID font, const PMString& name, const PMString& style) {
    for (const VNCVFontBoxFont& known : MergeState.fontBoxFonts)
        if (known.fontUID == static_cast<int32_t>(font.Get()) && known.fontName == name && known.styleName == style)
            return true;
    return false;
}

// The box and where its next sample goes, made when the first font is due.
struct FontBoxUnderway {
    UIDRef document;
    UIDRef page;
    UIDRef frame;
    // The text index for the next sample. AddFontSample moves it on, so with two characters a
    // sample the first starts at 0 and the second at 2.
    int32_t position = 0;
    int32_t added = 0;

    // `style` is the face applied to the sample, `kept` the style remembered for later lookups;
    // they differ for fonts the host has only in another style.
    int16_t Add(UID font, const PMString& name, const PMString& style, const PMString& kept) {
        // A nil frame means that no font was due so far. A fill that finds only known fonts
        // therefore leaves the document without a new layer or spread.
        if (frame.IsNil()) {
            if (const int16_t status = CreateFontBox(document, &page, &frame)) return status;
        }
        // A font the document names only by default gets its family there
        // for the sample; the box remembers it as the list gave it.
        UID sampled = font;
        if (sampled == kInvalidUID) {
            InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
            InterfacePtr<IDocumentFontManager> families(doc ? InstantiateAs<IDocumentFontManager>(doc->GetDocWorkSpace())
                                                            : nullptr);
            if (families) sampled = families->GetFamilyUID(name, true);
        }
        if (const int16_t status = AddFontSample(frame, &position, sampled, style)) return status;
        // Remembered only after the sample succeeded, so a font that failed is tried again by a
        // later fill. The UID stored is the one from the list, not `sampled`, because the next
        // lookup compares with the list's value.
        MergeState.fontBoxFonts.push_back({static_cast<int32_t>(font.Get()), name, kept});
        ++added;
        return 0;
    }
};

// The progress of the fill: a counter rising by 100 a font, shown as a
// percentage of the total when it has risen by 10 or more.
struct FontBoxProgress {
    int32_t total = 0;
    int32_t counter = 0;
    int32_t shown = 0;
    void Step() {
        counter += 100;
        // The first test also avoids a division by zero. With 20 fonts the first step gives 100 /
        // 20 = 5 and shows nothing; the second gives 200 / 20 = 10 and updates the window.
        if (total <= 0 || counter / total - shown < 10) return;
        counter += 100;
        shown = counter / total;
        // The computed value can pass 100 on short lists, so it is capped for the window.
        ShowProgressWindow(nullptr, static_cast<int16_t>(std::min(shown, 100)), 1, 0, 0, 0);
    }
};

// The host's alerts and its progress held back while the box is exported.
class FontBoxQuietHost {
public:
    FontBoxQuietHost()
        : alerts_(GetExecutionContextSession(), IID_ISHOWALERTSSETTING),
          progress_(GetExecutionContextSession(), IID_IPROGRESSSERVICE) {
        if (alerts_) {
            // The user's setting is read before it is switched off, so the destructor puts back
            // what was there rather than simply turning alerts on.
            shown_ = alerts_->GetShowAlerts();
            alerts_->SetShowAlerts(false);
        }
        if (progress_) progress_->Suspend();
    }
    ~FontBoxQuietHost() {
        // Undone in the reverse order of the constructor: progress first, then alerts.
        if (progress_) progress_->Resume();
        if (alerts_) alerts_->SetShowAlerts(shown_);
    }
    // A copy would resume the progress service twice for a single suspend.
    FontBoxQuietHost(const FontBoxQuietHost&) = delete;
    FontBoxQuietHost& operator=(const FontBoxQuietHost&) = delete;

private:
    InterfacePtr<IShowAlertsSetting> alerts_;
    InterfacePtr<IProgressService> progress_;
    bool shown_ = true;
};

int16_t ReadFontBoxEPSFonts(const IDFile& eps, std::vector<EPSFontResource>* fonts) {
    return ReadEPSFontResources(eps.GetPath(), fonts);
}

// The driver request's step: the box filled and exported, the settings put
// back whatever the export answered. True when a box page was made (the
// request removes it); `*eps` is empty when the export failed.
bool MakeFontBoxForRequest(const UIDRef& document, UID* page, IDFile* eps) {
    if (document.IsNil() || !page || !eps) return false;
    *page = kInvalidUID;
    int32_t count = 0;
    // The status is not used; the page decides. A fill that failed halfway may still have added a
    // page, and the caller has to learn of it to remove it.
    FillFontBox(document, page, &count);
    // No page means that no new font was due, so there is nothing to export and no setting has
    // been touched yet.
    if (*page == kInvalidUID) return false;
    // Must come before the export, which overwrites these same values.
    SaveEPSExportSettings();
    char* path = nullptr;
    if (ExportFontBoxEPS(document, *page, &path) == 0 && path) *eps = IDFile(path);
    // The path was allocated for this caller by ExportFontBoxEPS; `*eps` has been built from it by
    // now, so the block can go.
    DisposePtr(path);
    RestoreEPSExportSettings();
    return true;
}

}  // namespace

int16_t CreateLayer(const UIDRef& document, const PMString& name, UID* layer) {
    if (layer) *layer = kInvalidUID;
    if (name.IsEmpty() || document.IsNil()) return 1;
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    // An existing name is a failure, not a shortcut: callers that can live with an existing layer
    // must look for it themselves first.
    if (!layers || layers->FindByName(name) != kInvalidUID) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IStringData> data(cmd, IID_ISTRINGDATA);
    if (!cmd || !data) return 1;
    data->Set(name);
    cmd->SetItemList(UIDList(document));
    // The item list carries the document into the command and the new layer out of it, so an empty
    // list afterwards counts as failure.
    if (CmdUtils::ProcessCommand(cmd) != 0 || cmd->GetItemList().Length() == 0) return 1;
    if (layer) *layer = cmd->GetItemList().At(0);
    return 0;
}

int16_t CreateFontBox(const UIDRef& document, UIDRef* page, UIDRef* frame) {
    UID layer = kInvalidUID;
    // Fails when a layer of this name is already in the document, and then no spread is added.
    if (const int16_t status = CreateLayer(document, FontBoxText(kFontBoxLayerName), &layer)) return status;
    if (!page || !frame) return 1;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    UIDRef spreadRef;
    // `page` is filled in here and `frame` only at the very end, so a failure in between leaves a
    // page without a frame. FillFontBox still reports such a page.
    if (const int32_t status = AppendSpread(doc.get(), page, &spreadRef)) return static_cast<int16_t>(status);
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    if (!spread) return 1;
    // A page item is placed on the spread's own part of a layer, so the document layer's UID has
    // to be translated for this spread first.
    const UID spreadLayer = spread->GetSpreadLayerUID(layer);
    const PMRect pageBounds = spread->GetPageBounds(spread->GetPageIndex(page->GetUID()));
    // A square in the page's top left corner: for a page starting at 0, 0 it reaches to 144, 144.
    const PMRect bounds(pageBounds.Left(), pageBounds.Top(), pageBounds.Left() + kFontBoxSide,
                        pageBounds.Top() + kFontBoxSide);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    if (!cmd || !data || spreadLayer == kInvalidUID) return 1;
    data->Set(UIDRef(document.GetDataBase(), spreadLayer), bounds, IFrameContentKind::kText);
    cmd->SetItemList(UIDList(document));
    if (CmdUtils::ProcessCommand(cmd) != 0 || cmd->GetItemList().Length() == 0) return 1;
    *frame = cmd->GetItemList().GetRef(0);
    return 0;
}

int16_t AddFontSample(const UIDRef& frame, int32_t* position, UID font, const PMString& style) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    InterfacePtr<ITextModel> model(utils ? InstantiateAs<ITextModel>(utils->GetStoryOfFrame(frame)) : nullptr);
    if (!model || !position) return 1;
    // Kept because the insertion moves `*position`; the difference is the length of the new text,
    // so earlier samples keep their own fonts.
    const int32_t start = *position;
    if (const int32_t status = InsertTextWithAttrs(model.get(), position, FontBoxText("i ")))
        return static_cast<int16_t>(status);
    InterfacePtr<IRealNumberData> size(CreateObject2<IRealNumberData>(kTextAttrPointSizeBoss));
    InterfacePtr<IUIDData> family(CreateObject2<IUIDData>(kTextAttrFontFamilyBoss));
    InterfacePtr<IStringData> face(CreateObject2<IStringData>(kTextAttrFontStyleBoss));
    if (!size || !family || !face) return 1;
    // At this size the two characters take hardly any room, so a long font list needs little of
    // the frame.
    size->Set(1.0);
    family->Set(UIDRef(frame.GetDataBase(), font));
    face->Set(style);
    AttributeBossList attributes;
    attributes.ApplyAttribute(size.get());
    attributes.ApplyAttribute(family.get());
    attributes.ApplyAttribute(face.get());
    // All three attributes go onto the new range in one call.
    return static_cast<int16_t>(ApplyTextAttributes(model.get(), start, *position - start, attributes));
}

int16_t FillFontBox(const UIDRef& document, UID* page, int32_t* count) {
    if (count) *count = 0;
    InterfacePtr<IDocumentFontList> fonts(InstantiateAs<IDocumentFontList>(document));
    if (document.IsNil() || !fonts) return 1;
    // Brings the list up to date before its counts are read for the progress total and the loops.
    fonts->Refresh();
    FontBoxUnderway box{document};
    FontBoxProgress progress;
    // Missing fonts are counted in full, including those the second loop passes over without a
    // step, so the percentage is only approximate.
    progress.total = fonts->GetUsedFontCount() + fonts->GetMissingFontCount();
    ShowProgressWindow(nullptr, 0, 1, 0, 0, 0);
    int16_t status = 0;
    for (int32_t i = 0; status == 0 && i < fonts->GetUsedFontCount(); ++i) {
        const UID font = fonts->GetUsedFontFamilyUID(i);
        const PMString name = fonts->GetUsedFontFamilyName(i);
        const PMString style = fonts->GetUsedFontStyleName(i);
        // An error ends both loops through `status` instead of a return, so the window update and
        // the results below are still reached. Known fonts count as progress too.
        if (!HasFontBoxFont(font, name, style)) status = box.Add(font, name, style, style);
        progress.Step();
    }
    // The fonts the host has in another style than the text asks for: a
    // sample of the face it does have. One it cannot find ends the list.
    InterfacePtr<IFontManager> manager(GetExecutionContextSession(), IID_IFONTMANAGER);
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    InterfacePtr<IDocumentFontManager> families(doc ? InstantiateAs<IDocumentFontManager>(doc->GetDocWorkSpace())
                                                    : nullptr);
    for (int32_t i = 0; status == 0 && manager && families && i < fonts->GetMissingFontCount(); ++i) {
        // No face of the family exists on this host, so there is nothing to sample; the loop goes
        // on with the next font.
        if (fonts->GetMissingFontStatus(i) == IDocumentFontList::kFamilyMissing) continue;
        const PMString name = fonts->GetMissingFontFamilyName(i);
        FontFace face;
        // The empty style leaves the choice of face to the font manager.
        if (!manager->FindFont(name, PMString(), &face)) break;
        const UID font = families->GetFamilyUID(name, true);
        // Looked up and remembered with an empty style, while the sample uses the face found. If
        // the face's style were remembered instead, this lookup would miss it and sample the
        // family again. Two missing styles of one family thus give one sample.
        if (!HasFontBoxFont(font, name, PMString())) status = box.Add(font, name, face.style, PMString());
        progress.Step();
    }
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    if (count) *count = box.added;
    // Written whatever the status is, so a page added before a failure can still be removed;
    // otherwise `*page` is left untouched.
    if (page && !box.page.IsNil()) *page = box.page.GetUID();
    return status;
}

// Changes the workspace preference and the EPS preferences and does not put them back, so callers
// need SaveEPSExportSettings before and RestoreEPSExportSettings after it, also when it fails.
int16_t ExportFontBoxEPS(const UIDRef& document, UID page, char** path) {
    if (path) *path = nullptr;
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    if (!pages) return 1;
    if (ProcessSetWorkspaceIntPrefCmd(kFontBoxWorkspacePref) != 0) return 1;
    // Starts from the current preferences so that the fields not set below keep their values.
    EPSExportPrefValues values = GetEPSExportPrefs();
    values.pageMode = kFontBoxPageMode;
    values.first = kFontBoxFirst;
    values.second = kFontBoxSecond;
    values.ninth = kFontBoxNinth;
    // The page is given by its place in the document counted from 1: index 0 becomes "+1" and
    // index 11 becomes "+12".
    values.pageRange = FontBoxText("+" + std::to_string(pages->GetPageIndex(page) + 1));
    if (const ErrorCode status = ProcessEPSExportPrefsCmd(values)) return static_cast<int16_t>(status);

    const std::string file = (std::filesystem::path(TempFilesFolder().GetPath()) / kFontBoxFileName).string();
    int32_t status = 0;
    {
        // The inner block limits the quiet time to the export itself; alerts and progress are back
        // before the result is looked at.
        FontBoxQuietHost quiet;
        status = RunEPSExportCmd(document, file);
    }
    // A null `path` is allowed: the file is exported and the status returned, but no text is
    // allocated.
    if (status != 0 || !path) return static_cast<int16_t>(status);
    *path = static_cast<char*>(NewPtrClear(static_cast<uint32_t>(file.size() + 1)));
    if (!*path) return 1;
    // The block is one byte longer than the text and was cleared, so the ending zero is already
    // there. The caller owns it and frees it with DisposePtr.
    std::memcpy(*path, file.data(), file.size());
    return 0;
}

void SaveEPSExportSettings() {
    const EPSExportPrefValues values = GetEPSExportPrefs();
    // There is one set of slots, so a second save before the restore would replace the first
    // values. The order of the slots must match RestoreEPSExportSettings.
    int32_t* saved = MergeState.savedExportSettings;
    saved[0] = values.pageMode;
    saved[1] = values.first;
    saved[2] = values.second;
    saved[3] = values.ninth;
    saved[4] = GetWorkspaceIntPref();
}

void RestoreEPSExportSettings() {
    // Read afresh so that only the four saved fields are replaced and the others stay as they are
    // now.
    EPSExportPrefValues values = GetEPSExportPrefs();
    const int32_t* saved = MergeState.savedExportSettings;
    values.pageMode = saved[0];
    values.first = saved[1];
    values.second = saved[2];
    values.ninth = saved[3];
    ProcessEPSExportPrefsCmd(values);
    // The last slot is a workspace preference, not an EPS one, and so needs its own command.
    ProcessSetWorkspaceIntPrefCmd(saved[4]);
}

void InstallFontBoxHooks() {
    // Taken by reference, so the assignments change the shared hooks; a copy would be lost on
    // return.
    DriverRequestHooks& hooks = RequestHooks();
    hooks.fontBox = MakeFontBoxForRequest;
    hooks.readEPSFonts = ReadFontBoxEPSFonts;
}
