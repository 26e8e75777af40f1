/*
 * Turns what the driver needs from other plug-ins into calls on the driver's sender. A function
 * chains its values into a Request by slot number and sends it; results come back through
 * pointers, placed in the argument record, to variables of the caller or of the function itself.
 * Slot numbers and pointed-to types are therefore a contract with the receiver that the compiler
 * cannot check. Returned texts are copied and their memory released here, while arrays such as
 * those of GetOmittedPages go on to the caller. QueryRuleItem builds its own records because its
 * request occupies the place of the reply.
 */
#include "JobRequests.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "DriverBuild.h"
#include "DriverState.h"
#include "K2Vector.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/wire/DocumentPageInfoArgs.h"
#include "bus/wire/ExtractFontLayerFontsArgs.h"
#include "bus/wire/MergeParametersArgs.h"
#include "bus/wire/OptimizeDocumentArgs.h"
#include "memory/Pointers.h"

namespace {

// One request on the sender's stack for the duration of the call.
struct Request {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    // The block points at the reply and args of this same object, so a copied Request would still
    // send and read the first one's records.
    ModuleCallBlock block{};

    // The preset stands in the block's result until a receiver replaces it, which is how Send
    // notices that nobody answered.
    explicit Request(int32_t selector, int32_t preset = kModulePresetNoAnswer) {
        reply.senderCode = kDriverBuild.moduleCode;
        block = ModuleCallBlock{preset, selector, &reply, &args};
    }
    // Pointer arguments count from 1 (a1 is param[0]), while Flag and Num count from 0. The const
    // is cast away only to fit the slot type; a receiver may write through pointers meant as
    // outputs.
    Request& A(int k, const void* pointer) {
        args.param[k - 1] = const_cast<void*>(pointer);
        return *this;
    }
    // Passes the address of the reference in the job record, not a copy, so a receiver that
    // changes the document changes it for the requests that follow.
    Request& Doc() { return A(1, JobDocumentRef()); }
    Request& Flag(int i, uint8_t value) {
        args.flag[i] = value;
        return *this;
    }
    Request& Num(int i, int32_t value) {
        args.num[i] = value;
        return *this;
    }
    int16_t Send(ModuleCode code = kCodeCorvane) {
        GetDriverSender()(code, &block);
        // The block's result is tested first: the reply's status starts at 0 and would read as
        // success if no receiver had filled it.
        return block.result != 0 ? kRequestFailed : reply.status;
    }
};

}  // namespace

void* JobDocumentRef() { return &Driver().job.record.targetDocument; }

int16_t BeginOutputJob(uint8_t interactive, uint8_t* showStepProgress, uint8_t* findings, void** buffers) {
    Request r(570);
    r.Flag(0, interactive).Doc().A(2, &buffers[0]).A(3, &buffers[1]).A(4, &buffers[2]).A(5, showStepProgress);
    // The findings go to a6 onwards, as many as the build's receiver returns but at most the five
    // the array holds; with jobStartResults at 3, a6 to a8 are set and findings[3] and findings[4]
    // keep their values.
    for (int k = 0; k < kDriverBuild.jobStartResults && k < 5; ++k) r.A(6 + k, &findings[k]);
    return r.Send();
}

int16_t CheckMergeDocument() { return Request(533).Doc().Send(); }
int16_t PrepareDocumentResources(uint8_t copyFonts) { return Request(530).Flag(0, copyFonts).Doc().Send(); }
int16_t CloseMergeDocument() { return Request(532).Doc().Send(); }
int16_t OpenMergeDocument() { return Request(531).Doc().Send(); }
int16_t ReopenSourceDocument() { return Request(534).Doc().Send(); }

int16_t ExtractFontLayerFonts(const char* fontsFolder, K2Vector<PMString>* fontFiles, uint8_t showStepProgress) {
    // The text is empty: with an empty list the merge plug-in starts a new
    // font list. The values live only for the call: 572 reads them before
    // it returns and answers later with 402.
    const PMString text;
    const uint8_t progress = showStepProgress;
    Request r(572);
    // A null folder is sent as an empty text, so the receiver gets a valid string in either case.
    ExtractFontLayerFontsArgs{static_cast<UIDRef*>(JobDocumentRef()), fontsFolder ? fontsFolder : "", fontFiles, &text,
                              &progress}
        .Put(r.args);
    return r.Send();
}

int16_t MergeRecordBatch(int32_t pageSets, uint8_t showStepProgress, uint8_t firstBatch, uint8_t preflight) {
    // RunWorkflowPreprocessing sends the same selector with other values in the same flag slots,
    // so a change to the slot layout concerns both functions.
    return Request(573)
        .Num(0, pageSets)
        .Doc()
        .Flag(0, 1)
        .Flag(1, showStepProgress)
        .Flag(2, 0)
        .Flag(3, firstBatch)
        .Flag(4, preflight)
        .Send();
}

int16_t SetMergeParameters(int32_t first, int32_t end, int32_t duplicationCount, int32_t duplicationMode,
                           uint8_t mode, uint8_t showStepProgress, int32_t* batchRecords) {
    // The nine option values the merge plug-in reads during the call: page
    // extends, media size and keyword starts, all 0 from this driver.
    int32_t options[9] = {};
    MergeParametersArgs a;
    a.firstRecord = first;
    a.endRecord = end;
    a.duplicationCount = duplicationCount;
    a.duplicationMode = duplicationMode;
    a.merge = mode;
    a.showStepProgress = showStepProgress;
    a.document = static_cast<UIDRef*>(JobDocumentRef());
    a.recordsDone = batchRecords;
    // The slots hold addresses into the local array, so the request must be sent before this
    // function returns.
    for (int k = 0; k < 9; ++k) a.options[k] = &options[k];
    Request r(504);
    a.Put(r.args);
    return r.Send();
}

int16_t SetRecordRange(int32_t firstMinusOne, int32_t last) { return Request(576).Num(0, firstMinusOne).Num(1, last).Send(); }
int16_t EndRecordBatch() { return Request(586).Doc().Send(); }

// Answers 0 whatever becomes of the request, so a caller cannot learn from it that 621 was
// refused.
int16_t FinishOutputJob() {
    // The merge plug-in's 621 takes no arguments.
    Request(621).Send();
    return 0;
}

std::string GetTempFilesPath() {
    char* path = nullptr;
    if (Request(537).A(1, &path).Send() != 0 || !path) {
        // A path can come back along with a failing status; it is still this function's to
        // release.
        if (path) DisposePtr(path);
        return {};
    }
    std::string result(path);
    DisposePtr(path);
    return result;
}

int16_t GetPageSetInfo(int32_t firstPageSet, int32_t maximum, int32_t* count, int32_t* size, int32_t* third) {
    return Request(539).Num(0, firstPageSet).Num(1, maximum).Doc().A(2, count).A(3, size).A(4, third).Send();
}

int16_t GetOmittedPages(int32_t firstPage, int32_t count, int32_t** pages, int32_t** flags) {
    return Request(540).Num(0, firstPage).Num(1, count).Doc().A(2, pages).A(3, flags).Send();
}

// The receiver writes straight into the fields of `out`, and the slots do not follow the struct's
// order: a7 is the page count and a8 the damaged pictures. The numbers are not cleared beforehand,
// so after a failed request they may be those of an earlier call; the problems text is replaced
// each time.
int16_t GetRecordResult(int32_t pageSet, RecordResult& out) {
    Request r(542);
    r.Num(0, pageSet).Doc().A(2, &out.skipped).A(3, &out.firstRecord).A(4, &out.lastRecord);
    PMString problems;
    r.A(5, &out.oversetBoxes).A(6, &out.missingPictures).A(7, &out.pageCount).A(8, &out.damagedPictures);
    r.A(9, &problems);
    const int16_t status = r.Send();
    out.problems = problems.GetUTF8String();
    return status;
}

int16_t GetPageOmitInfo(int32_t page, int32_t which, std::string& text, int16_t& status) {
    char* allocated = nullptr;
    // Preset so that a request which never reaches the text does not leave a status of 0. This
    // status concerns the text, the return value the request itself.
    status = -1;
    const int16_t result = Request(547).Num(0, page).Num(1, which).Doc().A(2, &allocated).A(3, &status).Send();
    text.clear();
    if (allocated) {
        // The text is the merge plug-in's allocation: read no further than it.
        const int32_t size = GetPtrSize(allocated);
        // The copy ends at the first NUL or at the end of the block, whichever comes first: a
        // 12-byte block without a NUL gives 12 characters, and a size of 0 or less gives an empty
        // text.
        text.assign(allocated, strnlen(allocated, size > 0 ? static_cast<std::size_t>(size) : 0));
        DisposePtr(allocated);
    }
    return result;
}

int16_t QueryItemVariability(const void* itemRef, uint8_t* variable) {
    return Request(548).A(1, itemRef).A(2, variable).Send();
}

int16_t GetExportItemInfo(int16_t* noRulePages, int32_t* mode, int16_t* hasRulePages) {
    return Request(617).Doc().A(2, noRulePages).A(3, mode).A(4, hasRulePages).Send();
}

int16_t GetExportRange(int32_t* index) { return Request(620).Doc().A(2, index).Send(); }

int16_t SetDriverOutputInfo(const unsigned char* t1, const unsigned char* t2, const unsigned char* t3,
                            const PMString& s4, const PMString& s5, const unsigned char* t6) {
    return Request(1252).A(1, t1).A(2, t2).A(3, t3).A(4, &s4).A(5, &s5).A(6, t6).Send();
}

int16_t GetNameBoxItems(void* document, void* items) { return Request(588).A(1, document).A(2, items).Send(); }

int16_t GetTaggedItems(void* items, int32_t n0, int32_t n1, int32_t n2, void* out, const uint8_t* staticOnly) {
    return Request(589).A(1, items).Num(0, n0).Num(1, n1).Num(2, n2).A(2, out).A(3, staticOnly).Send();
}

int16_t RequestClonePreflightInfo(uint8_t* cancel) { return Request(616).Doc().A(2, cancel).Send(); }

// The four numbers travel by address. They are this function's own parameters, so the pointers
// hold for the length of the call and no longer.
int16_t RequestReadPreflightInfo(int32_t first, int32_t lastRecord, int32_t duplicationCount, int32_t duplicationMode,
                                 uint8_t* cancel, uint8_t* read) {
    return Request(618)
        .Doc()
        .A(2, &first)
        .A(3, &lastRecord)
        .A(4, &duplicationCount)
        .A(5, &duplicationMode)
        .A(6, cancel)
        .A(7, read)
        .Send();
}

int16_t LogErrorMessage(const std::string& text) {
    // The length is in bytes, without the closing NUL, and is passed by pointer like the text.
    int32_t length = static_cast<int32_t>(text.size());
    return Request(1214).A(1, text.c_str()).A(2, &length).Send();
}

int16_t ReportJobEvent(int32_t code) { return Request(1223).A(1, &code).Send(); }

bool GetJobWarning(int32_t position, std::string* text) {
    const int32_t kind = 4;
    int32_t found = 0;
    char* allocated = nullptr;
    // The text comes back in a7; a4 to a6 stay null from the zeroed record.
    const int16_t result = Request(1235).A(1, &position).A(2, &kind).A(3, &found).A(7, &allocated).Send();
    if (text) text->clear();
    if (allocated) {
        const int32_t size = GetPtrSize(allocated);
        if (text) text->assign(allocated, strnlen(allocated, size > 0 ? static_cast<std::size_t>(size) : 0));
        // Released even when the caller passed no `text` and only wanted to know whether a warning
        // exists.
        DisposePtr(allocated);
    }
    // An answered request is not enough: `found` starts at 0 and must have been set to the kind
    // asked for.
    return result == 0 && found == kind;
}

JobStatusFigures GetJobStatusFigures() {
    JobStatusFigures figures;
    // The merge plug-in copies its whole list of ten job event codes into a4.
    int32_t events[10] = {};
    figures.result = Request(1253)
                         .A(1, &figures.missingFonts)
                         .A(2, &figures.oversetBoxes)
                         .A(3, &figures.missingPictures)
                         .A(4, events)
                         .Send();
    return figures;
}

int16_t GetDocumentPageInfo(int32_t* first, int32_t* last, int32_t* runFirst, int32_t* runLast,
                            int32_t* duplicationMode, int16_t* duplicationOn) {
    Request r(1293);
    DocumentPageInfoArgs{first, last, runFirst, runLast, duplicationMode, duplicationOn}.Put(r.args);
    return r.Send();
}

bool GetMergeDocumentRef(PageSetCopies& copies) {
    const uint8_t* info = nullptr;
    // Emptied first, so each false return leaves a count of 0 and a null list.
    copies = PageSetCopies{};
    if (Request(1294).A(1, &info).Send() != 0 || !info) return false;
    int32_t count = 0;
    const int32_t* entries = nullptr;
    // The count is read at byte 4 of the returned block and the list's address at byte 8.
    std::memcpy(&count, info + 4, sizeof count);
    std::memcpy(&entries, info + 8, sizeof entries);
    if (count <= 0 || !entries) return false;
    copies.count = count;
    // Only the address is taken: the entries remain in memory this function neither copies nor
    // frees, so they are usable only while their owner keeps them.
    copies.entries = entries;
    return true;
}

int16_t RequestOptimizeDocument(int32_t mode, uint8_t pageSetList, uint8_t automated, uint8_t showAlerts,
                                uint8_t showStepProgress, uint8_t* stop, const int32_t* distances,
                                int16_t setting) {
    OptimizeRequest request;
    request.mode = mode;
    if (distances) std::copy(distances, distances + 4, request.margins);
    // Flag 1 is fixed at 1; the other four come from the caller in slot order. The second option
    // and the preset name keep their empty defaults.
    const uint8_t flags[5] = {pageSetList, 1, automated, showAlerts, showStepProgress};
    std::copy(std::begin(flags), std::end(flags), request.flags);
    request.option1 = setting;
    return SendOptimizeRequest(request, stop);
}

int16_t SendOptimizeRequest(const OptimizeRequest& request, uint8_t* stop, unsigned char* replyText) {
    // Done before the mode test, so the caller finds an empty text even when nothing is sent.
    if (replyText) replyText[0] = 0;
    if (request.mode == 0) return 0;
    Request r(571);
    r.Num(0, request.mode).Num(1, request.margins[0]).Num(2, request.margins[1]).Num(3, request.margins[2]);
    for (int i = 0; i < 5; ++i) r.Flag(i, request.flags[i]);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&r.args);
    // These fields are placed by byte offset. The mode and three margins fill bytes 100 to 115
    // through Num, and the fourth margin follows at 116; a change to ModuleArgsRecord's layout
    // would misplace them without a compile error.
    std::memcpy(bytes + 116, &request.margins[3], 4);
    std::memcpy(bytes + 20, &request.option1, 2);
    std::memcpy(bytes + 22, &request.option2, 2);
    // The first byte is the length, so a five-letter name copies six bytes. Without a name the
    // zeroed field stays an empty text.
    if (request.presetName) std::memcpy(r.args.text1, request.presetName, 1u + request.presetName[0]);
    r.Doc().A(2, stop);
    const int16_t status = r.Send(kCodePruvo);
    if (replyText) {
        // A whole PStr255 lies inside the reply, before the sender's code.
        static_assert(kOptimizeReplyTextAt + 256 <= offsetof(ModuleReplyRecord, senderCode));
        const uint8_t* text = reinterpret_cast<const uint8_t*>(&r.reply) + kOptimizeReplyTextAt;
        // Copied whatever the status is. Only the length byte and its characters are written, so
        // the caller's buffer must have room for up to 256 bytes.
        std::memcpy(replyText, text, 1u + text[0]);
    }
    return status;
}

int16_t GetPageRecordInfo(int32_t page, int32_t* document, int32_t* pageInSet, int32_t* first, int32_t* last) {
    return Request(543).Num(0, page).A(2, document).A(3, pageInSet).A(4, first).A(5, last).Send();
}

int16_t RunWorkflowPreprocessing(int32_t records, uint8_t flagB, uint8_t running) {
    return Request(573).Num(0, records).Doc().Flag(0, flagB).Flag(1, 1).Flag(2, 0).Flag(3, running).Flag(4, 1).Send();
}

int16_t PostStatusJson(const std::string& json, PMString& reply, const PMString& url) {
    // The JSON goes as a NUL-terminated text without a length, unlike the text in LogErrorMessage.
    return Request(1282).A(1, json.c_str()).A(2, &reply).A(3, &url).Send(kCodeJobStatus);
}

int32_t QueryRuleItem(void* document, int32_t page, std::vector<int32_t>& kinds) {
    // The rules request travels in the reply slot; the module fills the
    // rule-information block and the list of rule kinds.
    uint8_t request[208] = {};
    uint8_t ruleInfo[588] = {};
    void* infoPointer = ruleInfo;
    // Copies the pointer value itself into the request, not the document it points to; the same
    // holds for the information block at byte 128.
    std::memcpy(request + 88, &document, sizeof document);
    std::memcpy(request + 32, &page, sizeof page);
    std::memcpy(request + 128, &infoPointer, sizeof infoPointer);
    K2Vector<int32_t> list;
    ModuleArgsRecord args{};
    args.param[0] = &list;
    ModuleCallBlock block{kModulePresetNotHandled, 2002, request, &args};
    GetDriverSender()(kCodeRules, &block);
    // Runs whatever the result is: with no module to fill the list, `kinds` is emptied and keeps
    // nothing from a previous page.
    kinds.assign(list.begin(), list.end());
    return block.result;
}
