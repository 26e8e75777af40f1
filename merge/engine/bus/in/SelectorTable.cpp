/*
 * Holds the fixed table that ties each request number to its frame, its product mode and its
 * handler, and a second table with the reasons for requests that cannot be carried out yet. The
 * dispatcher first finds a row by number; only when a handled, deferred or old-style row has no
 * handler does it ask for the reason. Both tables are constant, checked for order while compiling
 * and searched by halving, so a lookup changes no state. One handler may serve two numbers that
 * differ in mode: 566 and 1203 both run HandleGetRuleContext, the first in Vendora mode, the
 * second in Corvane mode.
 */
#include "engine/bus/in/SelectorTable.h"

#include <algorithm>
#include <iterator>
#include <array>

#include "engine/bus/in/InlineHandlers.h"
#include "engine/bus/in/LinkValueHandlers.h"
#include "engine/bus/in/jobs/DataFileRequest.h"
#include "engine/bus/in/jobs/JobStartHandlers.h"
#include "engine/bus/in/jobs/MergeSessionHandlers.h"
#include "engine/bus/in/jobs/FileOutputJobStart.h"
#include "engine/bus/in/queries/inline/BusWorkRequests.h"
#include "engine/bus/in/queries/inline/DialogRequests.h"
#include "engine/bus/in/queries/inline/DriverJobRequests.h"
#include "engine/bus/in/queries/inline/LinkedFilesCheck.h"
#include "engine/bus/in/queries/status/DriverOutputInfo.h"
#include "engine/bus/in/queries/tables/ItemAssetInfo.h"
#include "engine/bus/in/queries/tables/ItemLinkQueries.h"
#include "engine/bus/in/queries/tables/ItemMarkQueries.h"
#include "engine/bus/in/queries/status/JobEvents.h"
#include "engine/bus/in/queries/status/JobProblemReader.h"
#include "engine/bus/in/queries/status/JobStatusQueries.h"
#include "engine/bus/in/queries/tables/JobTableQueries.h"
#include "engine/bus/in/queries/inline/RangeMergeRequest.h"
#include "engine/bus/in/queries/inline/ModulePresence.h"
#include "engine/bus/in/queries/inline/RecordDefinitionReplies.h"
#include "engine/bus/in/queries/inline/RecordSourceReplies.h"
#include "engine/bus/in/queries/inline/SelectionRequests.h"
#include "engine/bus/in/queries/tables/WorkingDocumentQueries.h"
#include "engine/bus/in/requests/MergeRecordBatch.h"
#include "engine/bus/in/requests/DriverRequests.h"
#include "engine/bus/in/requests/FontLayerFonts.h"
#include "engine/bus/in/DefinitionServiceRequests.h"
#include "engine/bus/in/ExportRangeRequest.h"
#include "engine/bus/in/ItemServiceRequests.h"
#include "engine/bus/in/links/LinkQueries.h"
#include "engine/bus/in/queries/tables/PreflightAssetRow.h"
#include "engine/bus/in/definitions/SaveRecordDefinition.h"
#include "engine/bus/in/definitions/DefinitionInfo.h"
#include "engine/bus/in/definitions/DefinitionQueries.h"
#include "engine/bus/in/links/LinkServices.h"
#include "engine/bus/in/settings/JobSettings.h"
#include "engine/bus/in/jobs/PriceJobHandlers.h"
#include "engine/bus/in/settings/SearchFolders.h"
#include "engine/bus/in/settings/PrefsGroups.h"
#include "reports/preflight/PreflightBusHandlers.h"
#include "reports/tagsreport/TagsReportBus.h"

namespace {

using F = SelectorFrame;
using M = SelectorMode;

// Later work plugs its handler into its row.
constexpr SelectorRow kRows[] = {
    {59, F::kHandled, M::kNone, DeleteTessaryItems},  // DeleteTessaryItems
    {302, F::kRegistration, M::kNone, nullptr},  // AddOutputDriver
    {305, F::kRegistration, M::kNone, nullptr},  // AddOutputDriver
    {401, F::kVersion, M::kNone, nullptr},  // GetMergeVersion
    {503, F::kOldStyle, M::kNone, OpenDataFileRecord},  // OpenDataFileRecord
    {504, F::kHandled, M::kNone, SetMergeParameters},  // SetMergeParameters
    {506, F::kHandled, M::kCorvane, HandleSetMergeRecordRange},  // SetMergeRecordRange
    {508, F::kHandled, M::kCorvane, HandleOpenMergeSession},  // OpenMergeSession
    {512, F::kOldStyle, M::kNone, GetDDFFieldInfoRecord},  // GetDDFFieldInfo
    {525, F::kOldStyle, M::kNone, GetLinkValueForRecordOld},  // GetLinkValueForRecordOld
    {528, F::kOldStyle, M::kNone, GetCurrentDDFNameRecord},  // GetCurrentDDFName
    {529, F::kOldStyle, M::kNone, GetRecordCountRecord},  // GetRecordCountRecord
    {530, F::kDeferred, M::kNone, HandlePrepareDocumentResources},  // PrepareDocumentResources
    {531, F::kDeferred, M::kNone, HandleOpenMergeDocument},  // OpenMergeDocument
    {532, F::kDeferred, M::kNone, HandleCloseMergeDocument},  // CloseMergeDocument
    {533, F::kDeferred, M::kNone, HandleCheckMergeDocument},  // CheckMergeDocument
    {534, F::kDeferred, M::kNone, HandleReopenSourceDocument},  // ReopenSourceDocument
    {537, F::kHandled, M::kNone, HandleGetTempFilesPath},  // GetTempFilesPath
    {538, F::kHandled, M::kNone, HandleMakeOutputFileName},  // MakeOutputFileName
    {539, F::kHandled, M::kNone, GetPageSetInfo},  // GetPageSetInfo
    {540, F::kHandled, M::kNone, GetOmittedPages},  // GetOmittedPages
    {541, F::kHandled, M::kCorvane, SetRecordFlag},  // SetRecordFlag
    {542, F::kHandled, M::kNone, GetRecordResult},  // GetRecordResult
    {543, F::kHandled, M::kNone, GetRecordItemResult},  // GetRecordItemResult
    {546, F::kOldStyle, M::kNone, LoadDocumentRecordDefinitionRecord},  // LoadDocumentRecordDefinition
    {547, F::kHandled, M::kNone, GetPageOmitInfo},  // GetPageOmitInfo
    {548, F::kHandled, M::kNone, QueryItemVariability},  // QueryItemVariability
    {549, F::kHandled, M::kNone, OpenMergeDialog},  // OpenMergeDialog
    {550, F::kHandled, M::kVendora, HandleSetPriceDocument},  // SetPriceDocument
    {553, F::kHandled, M::kVendora, ChangeItemKeys},  // ChangeItemKeys
    {556, F::kOldStyle, M::kNone, EnableTableTagging},  // SetModulePresentA
    {557, F::kHandled, M::kVendora, InsertTextVariableLink},  // InsertTextVariableLink
    {558, F::kHandled, M::kVendora, AttachDDFToDocument},  // AttachDDFToDocument
    {559, F::kHandled, M::kVendora, HandleOpenDataFile},  // OpenDataFile
    {560, F::kHandled, M::kVendora, HandleSetPricePageRange},  // SetPricePageRange
    {561, F::kHandled, M::kVendora, HandleSetPriceJobOptions},  // SetPriceJobOptions
    {562, F::kHandled, M::kVendora, HandleStartPriceJob},  // StartPriceJob
    {566, F::kHandled, M::kVendora, HandleGetRuleContext},  // GetRuleContext
    {567, F::kHandled, M::kVendora, GetPriceJobStatus},  // GetPriceJobStatus
    {568, F::kHandled, M::kNone, CollectLinkKeys},  // CollectLinkKeys
    {569, F::kOldStyle, M::kNone, SetBarcodeModulePresent},  // SetBarcodeModulePresent
    {570, F::kDeferred, M::kNone, HandleBeginOutputJob},  // BeginOutputJob
    {571, F::kHandled, M::kNone, AnswerStatusZero},  // (no work)
    {572, F::kDeferred, M::kNone, HandleExtractFontLayerFonts},  // ExtractFontLayerFonts
    {573, F::kHandled, M::kNone, HandleMergeRecordBatch},  // MergeRecordBatch
    {575, F::kHandled, M::kNone, GetItemAssetInfo},  // GetItemAssetInfo
    {576, F::kHandled, M::kNone, SetRecordRange},  // SetRecordRange
    {579, F::kHandled, M::kCorvane, MarkRecord},  // MarkRecord
    {580, F::kHandled, M::kNone, GetSelectedItems},  // GetSelectedItems
    {581, F::kHandled, M::kNone, GetSelectedFrameVarLink},  // GetSelectedFrameVarLink
    {582, F::kHandled, M::kNone, nullptr},  // ApplyDataTagsToItems
    {583, F::kHandled, M::kNone, RemoveTextTagsFromItems},  // RemoveDataTagsFromItems
    {584, F::kHandled, M::kNone, GetFieldKind},  // GetFieldKind
    {585, F::kOldStyle, M::kNone, OfferPriceFunctionsInCorvane},  // SetModulePresentB
    {586, F::kHandled, M::kNone, EndRecordBatch},  // EndRecordBatch
    {587, F::kHandled, M::kNone, HasItemLinkData},  // HasItemLinkData
    {588, F::kHandled, M::kNone, HandleGetNameBoxItems},  // GetNameBoxItems
    {589, F::kHandled, M::kNone, HandleGetTaggedItems},  // GetTaggedItems
    {590, F::kHandled, M::kVendora, GetVariableLinkDefinition},  // GetVariableLinkDefinition
    {591, F::kHandled, M::kVendora, GetItemVarLink},  // GetItemVarLink
    {592, F::kHandled, M::kVendora, GetSelectionLinkInfo},  // GetSelectionLinkInfo
    {593, F::kHandled, M::kCorvane, GetRecordDefinitionInfo},  // GetRecordDefinitionInfo
    {594, F::kHandled, M::kCorvane, GetVariableLinkDefinition},  // GetVariableLinkDefinition
    {595, F::kHandled, M::kNone, LookupDataField},  // LookupDataField
    {596, F::kHandled, M::kCorvane, FindRule},  // FindRule
    {597, F::kHandled, M::kCorvane, GetSelectionLinkInfo},  // GetSelectionLinkInfo
    {598, F::kHandled, M::kCorvane, GetItemVarLink},  // GetItemVarLink
    {599, F::kHandled, M::kVendora, GetRecordDefinitionInfo},  // GetRecordDefinitionInfo
    {609, F::kOldStyle, M::kNone, EnableHttpLinks},  // SetModulePresentC
    {610, F::kHandled, M::kCorvane, HandleSetMergeRecordRangeText},  // SetMergeRecordRangeText
    {611, F::kHandled, M::kCorvane, EditDocumentMergeSettings},  // EditDocumentMergeSettings
    {612, F::kHandled, M::kNone, HandleWriteTagsReport},  // WriteTagsReport
    {613, F::kHandled, M::kCorvane, SetRecordDuplication},  // SetRecordDuplication
    {614, F::kHandled, M::kNone, HandleSetDocumentFileOverride},  // SetDocumentFileOverride
    {615, F::kHandled, M::kNone, HandleClearDocumentFileOverride},  // ClearDocumentFileOverride
    {616, F::kHandled, M::kNone, HandleClonePreflightInfo},  // ClonePreflightInfo
    {617, F::kHandled, M::kNone, HandleApplyPreflightClones},  // ApplyPreflightClones
    {618, F::kHandled, M::kNone, HandleCheckPreflightInfo},  // CheckPreflightInfo
    {619, F::kOldStyle, M::kNone, EnableActionFrames},  // SetModulePresentD
    {620, F::kHandled, M::kNone, HandleGetExportRange},  // GetExportRange
    {621, F::kHandled, M::kNone, FinishOutputJob},  // FinishOutputJob
    {622, F::kHandled, M::kNone, GetSearchCriteriaInfo},  // GetSearchCriteriaInfo
    {623, F::kHandled, M::kNone, nullptr},  // ShowPluginPanel
    {624, F::kHandled, M::kVendora, QueryItemRule},  // QueryItemRule
    {625, F::kHandled, M::kVendora, HandleGetItemRuleInfo},  // GetItemRuleInfo
    {626, F::kHandled, M::kCorvane, QueryItemRule},  // QueryItemRule
    {627, F::kHandled, M::kCorvane, HandleGetItemRuleInfo},  // GetItemRuleInfo
    {1203, F::kHandled, M::kCorvane, HandleGetRuleContext},  // GetRuleContext
    {1204, F::kHandled, M::kCorvane, HandleSetLogFilePath},  // SetLogFilePath
    {1205, F::kHandled, M::kCorvane, HandleSetMergeJobOptions},  // SetMergeJobOptions
    {1206, F::kHandled, M::kCorvane, GetMergeJobStatus},  // GetMergeJobStatus
    {1207, F::kHandled, M::kCorvane, AttachDDFToDocument},  // AttachDDFToDocument
    {1208, F::kHandled, M::kCorvane, HandleGetLinkValueForRecord},  // GetLinkValueForRecord
    {1209, F::kHandled, M::kCorvane, HandleOpenDataFile},  // OpenDataFile
    {1210, F::kHandled, M::kCorvane, HandleStartDriverJob},  // StartPPMLDriverJob
    {1211, F::kHandled, M::kCorvane, HandleStartDocumentJob},  // StartMergeCurrentDocumentJob
    {1212, F::kHandled, M::kCorvane, HandleStartDocumentJob},  // StartBuildDocumentJob
    {1213, F::kHandled, M::kCorvane, SetShowAlerts},  // SetShowAlerts
    {1214, F::kHandled, M::kNone, HandleLogErrorMessage},  // LogErrorMessage
    {1216, F::kHandled, M::kCorvane, ChangeItemKeysNumeric},  // ChangeItemKeysNumeric
    {1217, F::kHandled, M::kNone, HandleFindNamedObject},  // FindNamedObject
    {1218, F::kHandled, M::kNone, HandleSetItemAttachedText},  // SetItemAttachedText
    {1219, F::kHandled, M::kNone, HandleGetItemAttachedText},  // GetItemAttachedText
    {1220, F::kHandled, M::kCorvane, UpdateLinkedFilesAndCheck},  // UpdateLinkedFilesAndCheck
    {1221, F::kHandled, M::kCorvane, ClearSearchFolders},  // ClearSearchFolders
    {1222, F::kHandled, M::kCorvane, AddSearchFolder},  // AddSearchFolder
    {1223, F::kHandled, M::kNone, ReportJobEvent},  // ReportJobEvent
    {1229, F::kHandled, M::kCorvane, SetPrefsGroupA},  // SetPrefsGroupA
    {1230, F::kHandled, M::kCorvane, SetPrefsGroupB},  // SetPrefsGroupB
    {1231, F::kHandled, M::kCorvane, SetPrefsGroupC},  // SetPrefsGroupC
    {1232, F::kHandled, M::kCorvane, CleanUpAndReset},  // CleanUpAndReset
    {1233, F::kHandled, M::kVendora, ConvertTagsAndLinks},  // ConvertTagsAndLinks
    {1234, F::kHandled, M::kNone, HandleCollectLinkFieldValues},  // CollectLinkFieldValues
    {1235, F::kHandled, M::kCorvane, GetNextJobProblem},  // GetNextJobProblem
    {1237, F::kHandled, M::kNone, LookupDataField},  // LookupDataField
    {1238, F::kHandled, M::kVendora, HandleGetLinkValueForRecord},  // GetLinkValueForRecord
    {1239, F::kHandled, M::kNone, ShowPromptDialog},  // ShowPromptDialog
    {1240, F::kHandled, M::kCorvane, StartFileOutputJob},  // StartPreflightJob
    {1241, F::kHandled, M::kCorvane, GetPreflightAssetRow},  // GetPreflightAssetRow
    {1242, F::kHandled, M::kVendora, HandleGetLinkValueForRecordEx},  // GetLinkValueForRecordEx
    {1244, F::kHandled, M::kVendora, ApplyFrameVariableLink},  // ApplyFrameVariableLink
    {1246, F::kHandled, M::kCorvane, HandleStartDriverJob},  // StartPDFDriverJob
    {1248, F::kHandled, M::kCorvane, HandleStartDriverJob},  // StartDriverJob11010
    {1250, F::kHandled, M::kCorvane, HandleStartDriverJob},  // StartOPSDriverJob
    {1251, F::kHandled, M::kCorvane, GetDriverOutputInfo},  // GetDriverOutputInfo
    {1252, F::kHandled, M::kNone, SetDriverOutputInfo},  // SetDriverOutputInfo
    {1253, F::kHandled, M::kNone, GetJobStatusFigures},  // GetJobStatusFigures
    {1254, F::kHandled, M::kVendora, HandleSearchDataSource},  // SearchDataSource
    {1255, F::kHandled, M::kCorvane, GetSearchFolders},  // GetSearchFolders
    {1256, F::kHandled, M::kNone, GetModuleMode},  // GetModuleMode
    {1257, F::kHandled, M::kCorvane, ConvertTagsAndLinks},  // ConvertTagsAndLinks
    {1258, F::kHandled, M::kCorvane, HandleSearchDataSource},  // SearchDataSource
    {1260, F::kHandled, M::kNone, HandleLoadRecordDefinitionForCommand},  // LoadRecordDefinitionForCommand
    {1261, F::kHandled, M::kCorvane, SetPrefsGroupD},  // SetPrefsGroupD
    {1262, F::kHandled, M::kNone, SwitchToVendoraMode},  // SwitchToVendoraMode
    {1263, F::kHandled, M::kNone, SwitchToCorvaneMode},  // SwitchToCorvaneMode
    {1264, F::kHandled, M::kVendora, UpdateLinkedFilesAndCheck},  // UpdateLinkedFilesAndCheck
    {1265, F::kHandled, M::kVendora, AddSearchFolder},  // AddSearchFolder
    {1266, F::kHandled, M::kVendora, ClearSearchFolders},  // ClearSearchFolders
    {1267, F::kHandled, M::kVendora, CleanUpAndReset},  // CleanUpAndReset
    {1268, F::kHandled, M::kVendora, FindRule},  // FindRule
    {1269, F::kHandled, M::kVendora, GetSearchFolders},  // GetSearchFolders
    {1270, F::kHandled, M::kCorvane, ApplyFrameVariableLinkShort},  // ApplyFrameVariableLinkShort
    {1271, F::kHandled, M::kCorvane, InsertTextVariableLinkShort},  // InsertTextVariableLinkShort
    {1272, F::kHandled, M::kVendora, SetTaggedTextReturnOption},  // SetTaggedTextReturnOption
    {1273, F::kHandled, M::kVendora, HandleMergeSelection},  // MergeSelection
    {1274, F::kHandled, M::kNone, HandleCancelMerge},  // CancelMerge
    {1275, F::kHandled, M::kNone, ExpandDataPlaceholders},  // ExpandDataPlaceholders
    {1277, F::kHandled, M::kNone, GetWorkingDocumentPath},  // GetWorkingDocumentPath
    {1278, F::kHandled, M::kNone, GetItemLinkKind},  // GetItemLinkKind
    {1279, F::kHandled, M::kNone, SetItemPdfPageNumber},  // SetPdfPageNumber
    {1288, F::kHandled, M::kNone, GetPrefsGroupD},  // GetPrefsGroupD
    {1289, F::kHandled, M::kNone, GetPrefsGroupA},  // GetPrefsGroupA
    {1290, F::kHandled, M::kNone, GetPrefsGroupB},  // GetPrefsGroupB
    {1291, F::kHandled, M::kNone, GetPrefsGroupC},  // GetPrefsGroupC
    {1292, F::kOldStyle, M::kNone, GetDataFilePathRecord},  // GetDataFilePath
    {1293, F::kHandled, M::kCorvane, GetDocumentPageInfo},  // GetDocumentPageInfo
    {1294, F::kHandled, M::kCorvane, GetPageSetCopies},  // GetPageSetCopies
    {1296, F::kHandled, M::kNone, GetWorkingDocument},  // GetWorkingDocument
    {1297, F::kHandled, M::kNone, TakeRefreshRequest},  // TakeRefreshRequest
    {1306, F::kHandled, M::kNone, AnswerStatusZero},  // (no work)
    {1404, F::kHandled, M::kNone, HandleCopyRecordDefinitionsToFolder},  // CopyRecordDefinitionsToFolder
    {1405, F::kHandled, M::kNone, HandleLoadRecordDefinitionFromPath},  // LoadRecordDefinitionFromPath
    {1406, F::kHandled, M::kNone, GetItemLinkCount},  // GetItemLinkCount
    {1407, F::kHandled, M::kNone, CountExtraItems},  // CountExtraItems
    {2021, F::kOldStyle, M::kNone, SaveRecordDefinitionRecord},  // SaveRecordDefinition
    {2024, F::kOldStyle, M::kNone, SaveRecordDefinitionWithDocumentRecord},  // SaveRecordDefinitionWithDocument
    {2025, F::kOldStyle, M::kNone, ReloadRecordDefinitionAndRulesRecord},  // ReloadRecordDefinitionAndRules
};


// Rows whose work is not built yet, each with the reason a caller finds in
// the job log when it reaches one. A row has a handler or stands here,
// never both.
constexpr PendingSelector kPending[] = {
    {582, "applying data tags to items is not built yet"},
    {623, "the plug-in's panels cannot be shown by request yet"},
};

// Walks neighbouring rows and fails on the first pair that does not rise. It is constexpr so that
// the assertion below can run it during compilation, at no cost when the plug-in loads. Gaps
// between numbers are fine: 59 followed by 302 passes. Equal numbers are not, because the
// comparison is >= and not >: a second row 302 beside the first would fail, just as 305 before 302
// would.
constexpr bool Ascending() {
    // Starts at 1 because each step looks back at row i - 1. From 0 the unsigned index would wrap
    // round and reach outside the array, which a constant expression does not allow.
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].selector >= kRows[i].selector) return false;
    // Comparing neighbours is enough: if every row is larger than the one before it, the whole
    // table is sorted and no number occurs twice.
    return true;
}
// A new row must go in at its place by number, not at the end or beside a related request; a row
// put elsewhere stops the build here. Without this check the plug-in would compile, but the
// halving search could pass over a misplaced row, and the dispatcher would then treat its number
// as unknown and leave the reply untouched.
static_assert(Ascending(), "rows are looked up by binary search");

// The same test for the reasons table, kept separate because its rows are of another type. It
// looks only at the order within that table and does not compare it with the rows above. When a
// pending request gets its handler, both tables therefore need an edit: the handler goes into the
// row and the reason is taken out.
constexpr bool PendingAscending() {
    // With the two entries 582 and 623 the loop makes one comparison, 582 >= 623, which is false,
    // so the order holds. A table of one entry would make no comparison and pass.
    for (std::size_t i = 1; i < std::size(kPending); ++i)
        if (kPending[i - 1].selector >= kPending[i].selector) return false;
    // Reached only when no pair failed, so each number has at most one reason.
    return true;
}
// Guards the search in PendingSelectorReason. An entry out of order could be missed there, and the
// request would still be refused with -1 but without its line in the job log.
static_assert(PendingAscending(), "pending rows are looked up by binary search");

}  // namespace

// Gives a view of the table itself, not a copy. The array has static storage, so the span and
// pointers into it stay valid as long as the plug-in is loaded, and the const element type keeps
// callers from changing a row. Rows come in ascending order of selector, which a caller may rely
// on when it walks them or searches them itself.
std::span<const SelectorRow> MergeSelectorTable() { return kRows; }

// Also a view without a copy, in ascending order. The reasons are string literals, so a caller may
// keep the pointers and must not free them.
std::span<const PendingSelector> PendingMergeSelectors() { return kPending; }

// Answers the reason text for a pending request and null for any other number, whether that number
// has a handler or is not in the main table at all. Null therefore does not mean that a request is
// supported; FindSelectorRow settles whether a number is known. The dispatcher's refusal writes a
// log line only when it gets a text here, and answers -1 either way.
const char* PendingSelectorReason(int32_t selector) {
    // One past the last entry: both the limit of the search and the value it returns when every
    // entry is smaller than the number asked for.
    const auto* end = std::end(kPending);
    // Finds the first entry whose number is not below the one asked for, which need not be a
    // match: 600 lands on 623. The lambda takes the entry first and the plain number second, the
    // order in which lower_bound passes them, so no dummy entry has to be built for the search.
    const auto* row = std::lower_bound(std::begin(kPending), end, selector,
                                       [](const PendingSelector& r, int32_t s) { return r.selector < s; });
    // The end test must come first, since end points at no entry and may not be read. 700 stops
    // there and gives null; 600 landed on 623, fails the equality test and also gives null; 582
    // matches and gives its text.
    return row != end && row->selector == selector ? row->reason : nullptr;
}

// Returns a pointer into the table, or null for a number it does not name. The caller owns nothing
// and may hold the pointer, as rows neither move nor change. A row that is found may still have a
// null handler: 302, 305 and 401 are served by the dispatcher through their frame, while 582 and
// 623 are pending. Callers have to look at the frame and the handler before they call it.
const SelectorRow* FindSelectorRow(int32_t selector) {
    // Kept in a variable because it is needed twice, as the search limit and for the not-found
    // test below.
    const auto* end = std::end(kRows);
    // Needs the strict order asserted above. Each step halves the remaining rows, and as no number
    // occurs twice, the first row not below the selector is the only one that can match. The
    // selector comes straight from the sender's block, so any value, zero and negative ones
    // included, has to be searchable; those land on the first row, 59.
    const auto* row = std::lower_bound(std::begin(kRows), end, selector,
                                       [](const SelectorRow& r, int32_t s) { return r.selector < s; });
    // The equality test turns a nearest row into an exact answer. 400 lands on 401 and must give
    // null, or the presence probe would be answered as a version request. 1215 lands on 1216 and
    // gives null too. A number above 2025, the last row, reaches the end and is caught by the
    // first test before anything is read.
    return row != end && row->selector == selector ? row : nullptr;
}
