// JobRequests: the driver's requests to the merge plug-in ('ZvqM') and to
// the pre-rendering plug-in, the job-status receiver and the rules module.
//
// Each request fills a call block (result preset -1, the rules request
// -1018), a zeroed reply record carrying the driver's own code and a zeroed
// argument record, sends it through the driver's sender and reduces the
// answer to a 16-bit status: -1708 when the block's result is not 0
// (receiver absent or refusing), else the reply's status. Requests marked
// asynchronous are completed later by selector 402; a non-zero immediate
// answer means no completion will come.
//
// `doc` is the job's target document reference (database pointer, UID) in
// the job record; the merge plug-in may overwrite it (531, 534).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "K2Vector.h"
#include "PMString.h"
#include "strings/PStr255.h"

inline constexpr int16_t kRequestFailed = -1708;

void* JobDocumentRef();

// Asynchronous requests.
int16_t BeginOutputJob(uint8_t interactive, uint8_t* showStepProgress, uint8_t* findings /* five bytes */,
                       void** buffers /* three out pointers */);
int16_t CheckMergeDocument();
int16_t PrepareDocumentResources(uint8_t copyFonts);
int16_t CloseMergeDocument();
int16_t OpenMergeDocument();
int16_t ReopenSourceDocument();
// The page-set list (fonts) of the job: state 9 and 32.
int16_t ExtractFontLayerFonts(const char* fontsFolder, K2Vector<PMString>* fontFiles, uint8_t showStepProgress);

// Requests answered in the call.
int16_t MergeRecordBatch(int32_t pageSets, uint8_t showStepProgress, uint8_t firstBatch, uint8_t preflight);
// mode 0 counts only, 1 merges; `batchRecords` receives the batch size.
int16_t SetMergeParameters(int32_t first, int32_t end, int32_t duplicationCount, int32_t duplicationMode,
                           uint8_t mode, uint8_t showStepProgress, int32_t* batchRecords);
int16_t SetRecordRange(int32_t firstMinusOne, int32_t last);
int16_t EndRecordBatch();
int16_t FinishOutputJob();
// The merge plug-in's "TempFiles" folder; empty when it names none.
std::string GetTempFilesPath();
int16_t GetPageSetInfo(int32_t firstPageSet, int32_t maximum, int32_t* count, int32_t* size, int32_t* third);
// `pages` and `flags` receive arrays the merge plug-in allocated (freed by
// the caller with the toolkit's pointer memory).
int16_t GetOmittedPages(int32_t firstPage, int32_t count, int32_t** pages, int32_t** flags);
struct RecordResult {
    uint8_t skipped = 0;
    int32_t firstRecord = 0, lastRecord = 0;
    int32_t oversetBoxes = 0, missingPictures = 0, pageCount = 0, damagedPictures = 0;
    // The problems behind the figures by name, as the merge plug-in words
    // them ("missing picture none.png, overset text box"); may be empty.
    std::string problems;
};
int16_t GetRecordResult(int32_t pageSet, RecordResult& result);
// which 0: the page's name text; 1: its copies control box. `text` is empty
// when none came back; `status` the merge plug-in's status of the text.
int16_t GetPageOmitInfo(int32_t page, int32_t which, std::string& text, int16_t& status);
// 1 in `variable` when the page item carries variable data.
int16_t QueryItemVariability(const void* itemRef, uint8_t* variable);
// The export item information of the PDF/VT preparation: `mode` points at
// the optimisation mode; the merge side answers whether the document has
// pages without rules and pages with rules.
int16_t GetExportItemInfo(int16_t* noRulePages, int32_t* mode, int16_t* hasRulePages);
// 0 while the merge side has the prepared range `index`.
int16_t GetExportRange(int32_t* index);
// One entry of the job's output list: three length-prefixed texts, two
// host strings and a length-prefixed text.
int16_t SetDriverOutputInfo(const unsigned char* t1, const unsigned char* t2, const unsigned char* t3,
                            const PMString& s4, const PMString& s5, const unsigned char* t6);
int16_t GetNameBoxItems(void* document, void* items);
// n0 the tag kind, n1..n2 the page indexes; with `staticOnly` pointing at 1
// only boxes whose text is static (no merged data in it).
int16_t GetTaggedItems(void* items, int32_t n0, int32_t n1, int32_t n2, void* out, const uint8_t* staticOnly = nullptr);
int16_t RequestClonePreflightInfo(uint8_t* cancel);
int16_t RequestReadPreflightInfo(int32_t first, int32_t lastRecord, int32_t duplicationCount, int32_t duplicationMode,
                                 uint8_t* cancel, uint8_t* read);
int16_t LogErrorMessage(const std::string& text);
int16_t ReportJobEvent(int32_t code);
// GetNextJobProblem (1235) of kind 4: the job's warning at `position` (from
// 0, in the order the merge plug-in found them) in UTF-8. False when there
// is none (the merge plug-in has no more, or does not answer).
bool GetJobWarning(int32_t position, std::string* text);
struct JobStatusFigures {
    int16_t result = kRequestFailed;
    int32_t missingFonts = 0, oversetBoxes = 0, missingPictures = 0;
};
JobStatusFigures GetJobStatusFigures();
// 1293: the first and last record made user-visible, with the prepared run
// range and the merge plug-in's duplication mode and duplication-on word.
int16_t GetDocumentPageInfo(int32_t* first, int32_t* last, int32_t* runFirst, int32_t* runLast,
                            int32_t* duplicationMode, int16_t* duplicationOn);
// The job's copies list; null when the merge plug-in has none.
struct PageSetCopies {
    int32_t count = 0;
    const int32_t* entries = nullptr;
};
bool GetMergeDocumentRef(PageSetCopies& copies);

// Pre-rendering ('ZvqE' 571): not sent with mode 0 (answers 0).
// `distances` (four 16.16 values) and `setting` are the pre-render settings
// taken from the job's PDF export settings.
int16_t RequestOptimizeDocument(int32_t mode, uint8_t pageSetList, uint8_t automated, uint8_t showAlerts,
                                uint8_t showStepProgress, uint8_t* stop, const int32_t* distances = nullptr,
                                int16_t setting = 0);
// The selector-571 record as a build fills it: the mode at byte 100, the
// four margins (16.16) at 104-116, flag bytes 0-4, the two 16-bit export
// options at 20 and 22, the flattener preset name (PStr255) at 904; a1 the
// working document, a2 the answer byte.
struct OptimizeRequest {
    int32_t mode = 0;  // 0: nothing is sent
    int32_t margins[4] = {0, 0, 0, 0};
    uint8_t flags[5] = {0, 0, 0, 0, 0};
    int16_t option1 = 0, option2 = 0;
    const unsigned char* presetName = nullptr;
};
// `replyText`, when given, receives the text Pruvo writes into its reply in
// place of an alert it did not show (empty when none).
int16_t SendOptimizeRequest(const OptimizeRequest& request, uint8_t* stop, unsigned char* replyText = nullptr);
// 543: the page's page set (document index), its page within the set and
// the set's first and last record.
int16_t GetPageRecordInfo(int32_t page, int32_t* document, int32_t* pageInSet, int32_t* first, int32_t* last);
// 573 as the workflow pre-processing: the record count, flag B, 1, the job's
// running value and 1.
int16_t RunWorkflowPreprocessing(int32_t records, uint8_t flagB, uint8_t running);
// The job-status receiver ('ZvqH' 1282): the reply lands in `reply`.
int16_t PostStatusJson(const std::string& json, PMString& reply, const PMString& url);
// The rules module ('ZVQw' 2002) about page `page` (1-based): the block's
// result, -1018 when the module is absent; `kinds` receives its rule kinds.
int32_t QueryRuleItem(void* document, int32_t page, std::vector<int32_t>& kinds);
