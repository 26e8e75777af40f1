/*
 * Leads the user from the question about a document's links through picking a data file, reading
 * and classifying a sample of it, and running the setup dialog over that sample. After a confirmed
 * dialog the path is saved with the definition in use, and in remap mode the links are then
 * compared with the new field names. Links whose field is gone are deleted or, when still used,
 * turned into rows of WarningListRows for the warning-list dialog. Confirmed, EngineStatus and
 * RefreshRequestFlag carry the outcome to the callers.
 */
#include "ui/data/QuickSetupFlow.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "IDialog.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "core/AlertSeam.h"
#include "core/docwatch/DocWatchState.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ModalAlertDialog.h"
#include "dialogs/PaletteCalls.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "memory/Pointers.h"
#include "engine/run/prepare/MergeParameterCallbacks.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/LinkReplacement.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/quicksetup/QuickSetupDetection.h"
#include "records/sources/RecordEngine.h"
#include "reports/linkreport/VarLinkReport.h"
#include "ui/data/QuickSetupDialog.h"
#include "ui/links/UnmappedLinksWarningDialog.h"

int16_t* QuickSetupChangeFlags = nullptr;
std::vector<PMString> WarningListRows;

namespace {

constexpr RsrcID kWarningListDialogRsrcID{319};
constexpr std::size_t kPathBytes = 1024;
// Bounds the walk in RuleUsesLink, which otherwise ends only at an error or an empty rule name.
constexpr int32_t kMaxRules = 1500;
constexpr int16_t kRulesModuleAbsent = -1018;

// Back to 0 at the start of each flow and 1 only after the dialog returned 0, so the
// select-data-file choice and every early return leave it 0.
int16_t Confirmed = 0;

// Byte 0 is the length and the text follows it without a terminator: the bytes 3, 'A', 'B', 'C'
// give "ABC".
std::string FlowNameOf(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

PMString FlowTranslated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// For names that come from the user's data: kNoTranslate keeps a field or link name from being
// looked up as a string key.
PMString FlowPlain(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

// The lengths are compared first, so the loop reads only bytes that belong to both names. The
// bytes go through unsigned char because std::tolower is undefined for negative values.
bool EqualNoCase(const uint8_t* a, const std::string& b) {
    if (a[0] != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i + 1]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

enum class SetupChoice { kNewSetup, kCancel, kRemap, kSelectDataFile };

// The question a document with a definition and links is asked first.
SetupChoice AskWhatToSetUp(std::string* chosenFile) {
    ModalAlertDialogRequest& request = ModalAlertRequest();
    // The request is one shared object, so it is reset before use; otherwise labels or a message
    // from an earlier alert could show up here.
    request = ModalAlertDialogRequest{};
    request.title = FlowTranslated("0x1DB400kVNCVDataSourceSetupWarningDialogTitle");
    request.message = FlowTranslated("0x1DB400kVNCVDataSourceSetupWarningmessage");
    request.labels[0] = FlowTranslated("0x1DB400kVNCVDataSourceSetupWarningNewSetupButtonTitle");
    request.labels[1] = FlowTranslated("0x1DB400kVNCVDataSourceSetupWarningCancelButtonTitle");
    request.labels[2] = FlowTranslated("0x1DB400kVNCVDataSourceSetupWarningRemapFieldsButtonTitle");
    request.labels[3] = FlowTranslated("0x1DB400kVNCVDataSourceSetupWarningSelectDataFileButtonTitle");
    request.defaultButton = 1;
    // Answers count from 1 while the labels count from 0, so labels[2], the remap button, comes
    // back as 3. Any answer other than 2, 3 or 4 is taken as a new setup.
    switch (RunModalAlertDialog()) {
    case 2:
        return SetupChoice::kCancel;
    case 3:
        return SetupChoice::kRemap;
    case 4:
        *chosenFile = request.chosenFile.GetUTF8String();
        return SetupChoice::kSelectDataFile;
    default:
        return SetupChoice::kNewSetup;
    }
}

// The data file's path as the definition stores it: 1,024 bytes with its
// terminator. A longer path would be cut into another file's name, so it is
// refused instead.
bool PathFits(const std::string& path) {
    // The size is in UTF-8 bytes, not characters: 1,023 bytes still leave room for the terminator,
    // 1,024 are refused.
    if (path.size() < kPathBytes) return true;
    ShowKeyAlertValues("0x1B9E00kVNCVErrorDataFilePathTooLongKey", path);
    return false;
}

// Yes (continue) or No, with No the default: a file with NUL bytes is most
// likely not text.
bool AskBadEncoding() {
    ModalAlertDialogRequest& request = ModalAlertRequest();
    request = ModalAlertDialogRequest{};
    request.message = FlowTranslated("0x1B9E00kVNCVWarningBadDataFileEncodingMsgKey");
    request.labels[0] = PMString("Yes", PMString::kNoTranslate);
    request.labels[1] = PMString("No", PMString::kNoTranslate);
    request.defaultButton = 2;
    return RunModalAlertDialog() == 1;
}

void MarkChanged() {
    if (QuickSetupChangeFlags) *QuickSetupChangeFlags |= 1;
}

// Lets a unique_ptr own the sample, which has to go back through DisposePtr and not through
// delete.
struct SampleDeleter {
    void operator()(uint8_t* p) const { DisposePtr(p); }
};

// True when a rule of the rules module names `link` among its criteria or
// action references. No module (or an error) means no rule does.
bool RuleUsesLink(const std::string& link) {
    const uint8_t* definition = CurrentRecordDefinitionName;
    auto criteria = std::make_unique<RuleReferenceList>();
    auto actions = std::make_unique<RuleReferenceList>();
    for (int32_t index = 0; index < kMaxRules; ++index) {
        uint8_t rule[256] = {};
        // An error and an empty name both end the search, so the rules are expected without gaps
        // in their index.
        const int16_t result = GetRuleAt(definition, rule, nullptr, index);
        if (result != 0 || rule[0] == 0) return false;
        // A rule whose references cannot be read is skipped; the later rules are still searched.
        if (!CountRuleEngineRefs(definition, rule, criteria.get(), actions.get(), nullptr)) continue;
        for (const RuleReferenceList* list : {criteria.get(), actions.get()}) {
            // The reported count is capped, so i stays below kRuleReferenceMax even when a list
            // claims more.
            const int32_t count = std::min(list->count, kRuleReferenceMax);
            for (int32_t i = 0; i < count; ++i)
                if (EqualNoCase(list->names[i], link)) return true;
        }
    }
    return false;
}

// Field names must match exactly, case included, unlike the link names compared in RuleUsesLink.
bool IsFieldOf(const RecordDefinition* definition, const std::string& field) {
    for (int32_t i = 0; i < kMaxFieldEntries && definition->fieldName[i].name[0]; ++i)
        if (FlowNameOf(definition->fieldName[i].name) == field) return true;
    return false;
}

}  // namespace

bool OpenWarningListDialog() {
    // Reset before opening, so a cancel from an earlier run does not count and a dialog that
    // cannot open answers true.
    UnmappedLinksCancelled = 0;
    if (IDialog* opened = OpenPluginDialogAt(kWarningListDialogRsrcID, IDialog::kMovableModal, -1, -1, 1))
        opened->Release();
    return UnmappedLinksCancelled == 0;
}

bool QuickSetupApplied() { return Confirmed != 0; }

bool CheckUnmappedLinks() {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0);
    if (!definition) return true;
    // A link set to the popup's translated "none" item has no field on purpose and is not treated
    // as unmapped.
    const std::string none = FlowTranslated("0x1B9B00kVNCVVariableLinksFieldPopupMenuNoneItem").GetUTF8String();
    struct Unmapped {
        std::string link, field;
    };
    // The names are copied out first, so the walk by index and its link pointers are finished
    // before EditCurrentLinkNamed deletes anything.
    std::vector<Unmapped> unmapped;
    for (int32_t i = 0;; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(definition, i, &link, 0);
        if (!link) break;
        const std::string field = FlowNameOf(link->field);
        if (field == none || IsFieldOf(definition, field)) continue;
        unmapped.push_back({FlowNameOf(link->name), field});
    }
    std::vector<PMString> warnings;
    bool deleted = false;
    for (const Unmapped& entry : unmapped) {
        uint8_t name[256] = {};
        name[0] = static_cast<uint8_t>(std::min<std::size_t>(entry.link.size(), 255));
        std::memcpy(name + 1, entry.link.data(), name[0]);
        if (VarLinkReportContains(name) || RuleUsesLink(entry.link)) {
            PMString row = FlowTranslated("0x1DB400kVNCVUnmappedVariableLinksWarningListEntry");
            const PMString link = FlowPlain(entry.link), field = FlowPlain(entry.field);
            ReplaceCaretParamsPM(row, &link, &field);
            // The row now holds user names, so it must not be translated again when it is shown.
            row.SetTranslatable(false);
            warnings.push_back(row);
        } else if (EditCurrentLinkNamed(entry.link, kEditGet) == 0) {
            // Reached only when the kEditGet found the link, so deleted, and with it the save
            // below, stands for a link that was there.
            EditCurrentLinkNamed(entry.link, kEditDelete);
            deleted = true;
        }
    }
    // One save covers all deletions. It comes before the warning dialog, so stopping there does
    // not take them back.
    if (deleted) EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    if (warnings.empty()) return true;
    WarningListRows = std::move(warnings);
    if (!OpenWarningListDialog()) return false;
    SetWindowWidgetValue(WidgetID{0x1B9B13}, WidgetID{0x1B9B9B}, WidgetID{0x1B9CA2}, 1, 1);
    return true;
}

int16_t ShowDataSourceSetupWarning() {
    Confirmed = 0;
    bool remap = false;
    uint8_t documentDefinition[32] = {};
    if (GetDocumentRecordDefinitionName(documentDefinition)) {
        InterfacePtr<IDocument> document(GetFrontDocument());
        if (CountDocumentLinks(document.get()) != 0) {
            std::string chosen;
            switch (AskWhatToSetUp(&chosen)) {
            case SetupChoice::kCancel:
                return 0;
            case SetupChoice::kSelectDataFile: {
                // Without a usable path the flow ends like a cancel, and RefreshRequestFlag stays
                // as it was.
                if (chosen.empty() || !PathFits(chosen)) return 0;
                uint8_t noSource = 0;
                // Only the path changes here: no sample is read and no dialog runs, so the
                // definition's fields are not set up anew.
                const int16_t status = SaveCurrentRecordDefinitionSlug(&noSource, 0, chosen.c_str());
                if (status == 0 && noSource == 0) RefreshRequestFlag = 1;
                return status;
            }
            case SetupChoice::kRemap:
                remap = true;
                break;
            case SetupChoice::kNewSetup:
                break;
            }
        }
    }

    std::string path;
    if (!ChooseDataFile(FlowTranslated("0x1B9B00kVNCVSelectDatabaseFileDialogTitleKey").GetUTF8String(), &path)) return 0;
    if (!PathFits(path)) return 0;

    int32_t length = 0;
    uint8_t* raw = nullptr;
    const int16_t status = ReadDataFileSample(path.c_str(), AppPrefs().quickSetupSampleSize, &length, &raw, 0);
    // Takes the buffer before the status is looked at, so each return below releases it, the
    // failed read included.
    std::unique_ptr<uint8_t, SampleDeleter> sample(raw);
    if (status != 0) return status;

    int32_t encodingClass = 0;
    ClassifyDataFileEncoding(sample.get(), length, &encodingClass);
    // Class -1 is the only one the user may overrule: Yes falls through to the last branch and
    // opens the dialog, No ends the flow.
    if (encodingClass == -1 && !AskBadEncoding()) return 0;
    if (encodingClass == 2) {
        ShowErrorAlert(nullptr, 351);
    } else if (encodingClass == 3) {
        ShowErrorAlert(nullptr, 352);
    } else {
        auto settings = std::make_unique<QuickSetupSettings>();
        InitQuickSetupSettings(settings.get(), path.c_str());
        if (RunQuickSetupDialog(sample.get(), length, *settings, remap) == 0) {
            Confirmed = 1;
            MarkChanged();
            uint8_t noSource = 0;
            // The save's result goes into EngineStatus; the return value speaks only of reading
            // the file.
            EngineStatus = SaveCurrentRecordDefinitionSlug(&noSource, EngineStatus, path.c_str());
            if (remap) {
                // The report is emptied and the front document checked again first, because
                // CheckUnmappedLinks asks the report whether a link is in use.
                ClearVarLinkReport();
                InterfacePtr<IDocument> document(GetFrontDocument());
                if (document) CheckDocumentLinks(::GetUIDRef(document.get()), 0);
                // A stop at the warning leaves the links as listed; the
                // panel still reloads the changed definition.
                CheckUnmappedLinks();
            }
        }
    }
    // Also reached after a cancelled dialog and after alerts 351 and 352; only the early returns
    // above bypass it.
    RefreshRequestFlag = 1;
    return 0;
}
