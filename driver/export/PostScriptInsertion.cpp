#include "PostScriptInsertion.h"

#include "ImageCache.h"

#include <optional>

#include "CPMUnknown.h"
#include "CServiceProvider.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "ExportState.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageList.h"
#include "IPrintInsertPSProcProvider.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "OPSDrawMessages.h"
#include "PlugInRegistration.h"
#include "PrintIDs.h"
#include "PrintSetupProvider.h"
#include "WideString.h"

namespace {

// The job document's name boxes as the merge plug-in answered them, with
// the database and its change count at that moment. Every exported object
// of a PPML job opens a new document prolog; asking again there walks the
// whole document each time, so the answer is kept while the document is
// unchanged.
struct NameBoxList {
    const IDataBase* db = nullptr;
    uint64_t changes = 0;
    UIDList boxes;
};

std::optional<NameBoxList>& NameBoxCache() {
    static std::optional<NameBoxList> cache;
    return cache;
}

// The kept list when it still answers for `db`; else the merge plug-in is
// asked again. Null when that request fails.
UIDList* CurrentNameBoxes(UIDRef& document, IDataBase* db) {
    std::optional<NameBoxList>& cache = NameBoxCache();
    if (cache && cache->db == db && cache->changes == GetDataBaseChangeCount(db)) return &cache->boxes;
    cache.reset();
    UIDList boxes(db);
    if (GetNameBoxItems(&document, &boxes) != 0) return nullptr;
    // An empty list is kept too: a document without boxes is asked once,
    // not at every page. The count is taken after the answer, which
    // describes the document as it is then.
    cache = NameBoxList{db, GetDataBaseChangeCount(db), boxes};
    return &cache->boxes;
}

int32_t JobDocumentPages() {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(Driver().job.record.targetDocument));
    return pages ? pages->GetPageCount() : 0;
}

// The document page the host prints now: the job page list's entry for the
// page number the host reported last.
int32_t CurrentDocumentPage() {
    const int32_t number = GetPrintSetupState().currentPage;
    const std::vector<int32_t>& list = GetExportState().pageList;
    if (number >= 1 && number <= static_cast<int32_t>(list.size())) return list[static_cast<std::size_t>(number - 1)];
    return number > 0 ? number - 1 : 0;
}

std::string PrologBegin() {
    std::string text = "%%KVTBeginDocumentProlog\n";
    GatherPrologTextItems(2, text);
    return text;
}

std::string PrologEnd() {
    std::string text = "%%KVTEndDocumentProlog\n";
    if (DriverPrefs().opsImageCache) {
        if (kDriverBuild.format == DriverFormat::OPS) ResetImageCacheList();
        text += ImageCacheProcSet();
    }
    return text;
}

std::string FrameworkText(int32_t kind, int32_t flag) {
    switch (kind) {
        case kPSDocumentHeader: return "%%KVTDocumentHeader";
        case kPSDocumentProlog: return flag == 0 ? PrologBegin() : PrologEnd();
        case kPSDocumentSetup: return flag == 0 ? "%%KVTBeginDocumentSetup" : "%%KVTEndDocumentSetup";
        case kPSDocumentTrailer: return flag != 0 ? "%%KVTBeginDocumentTrailer" : "%%KVTEndDocumentTrailer";
        case kPSPageSetup: return flag == 0 ? "%%KVTBeginPageSetup" : "%%KVTEndPageSetup";
        case kPSPageContent: return "%%KVTBeginPageContent";
        case kPSPageContentEnd: return "%%KVTEndPageContent";
        case kPSPageTrailer: return flag != 0 ? "%%KVTBeginPageTrailer" : "%%KVTEndPageTrailer";
        default: return {};
    }
}

std::string OPSText(int32_t kind, int32_t flag) {
    std::string text;
    switch (kind) {
        case kPSDocumentTrailer:
            if (flag != 0) return {};
            text = kSkipMarker;
            if (DriverPrefs().opsImageCache) text += CacheBlock(true) + kCacheFlushLine + CacheBlock(false);
            GatherPrologTextItems(3, text);
            return text;
        case kPSPageSetup:
            if (flag != 0) {
                GatherPrologTextItems(5, text);
                return text;
            }
            text = kSkipMarker;
            if (CurrentPageOmitted()) text += kSkipFilterLine;
            GatherPrologTextItems(4, text);
            return text;
        default: return FrameworkText(kind, flag);
    }
}

class CVPDPrintInsertPSProcProvider : public CPMUnknown<IPrintInsertPSProcProvider> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetProviderName() const override {
        return PMString("CVPDPrintInsertPSProcProvider", PMString::kNoTranslate);
    }
    void InsertPSProc(int16_t* handled, int32_t kind, int32_t positionFlag, PostScriptStream* stream) override {
        if (handled) *handled = 1;
        const ExportState& state = GetExportState();
        if (!state.active || !stream) return;
        const std::string text = BuildInsertionText(kDriverBuild.format, kind, positionFlag);
        if (!text.empty()) stream->Write(text);
    }
};

class CVPDPrintInsertPSProcService : public CServiceProvider {
public:
    explicit CVPDPrintInsertPSProcService(IPMUnknown* boss) : CServiceProvider(boss, kPrintInsertPSProcService) {}
    PMString GetName() const override {
        return PMString((std::string(kDriverBuild.productWord) + ":CVPDPrintInsertPSProcService").c_str(),
                        PMString::kNoTranslate);
    }
};

}  // namespace

std::string BuildInsertionText(DriverFormat format, int32_t kind, int32_t positionFlag) {
    // A new document. The name-box list is not dropped here: it is kept
    // with the document's change count and asked for again only when the
    // document changed.
    if (kind == kPSDocumentProlog && positionFlag == 0) ForgetClassNames();
    return format == DriverFormat::OPS ? OPSText(kind, positionFlag) : FrameworkText(kind, positionFlag);
}

void ForgetNameBoxItems() { NameBoxCache().reset(); }

void GatherPrologTextItems(int32_t kind, std::string& out) {
    UIDRef& document = Driver().job.record.targetDocument;
    IDataBase* db = document.GetDataBase();
    if (!db) return;
    UIDList* boxes = CurrentNameBoxes(document, db);
    if (!boxes) return;
    if (boxes->Length() == 0) {
        if (kind == 3) ForgetNameBoxItems();
        return;
    }
    int32_t first = 0, last = 0;
    if (kind == 2 || kind == 3) {
        last = std::max(Work().pagesPerPageSet, 1) - 1;
    } else if (kind == 4 || kind == 5) {
        const int32_t count = JobDocumentPages();
        first = last = count > 0 ? CurrentDocumentPage() % count : 0;
    }
    UIDList tagged(db);
    // Only boxes whose text is static: merged text never becomes PostScript.
    const uint8_t staticOnly = 1;
    if (GetTaggedItems(boxes, kind, first, last, &tagged, &staticOnly) == 0)
        for (int32_t i = 0; i < tagged.Length(); ++i) out += GetFrameStoryText(tagged.GetRef(i));
    if (kind == 3) ForgetNameBoxItems();
}

std::string GetFrameStoryText(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    if (!node || node->GetChildCount() < 1) return {};
    InterfacePtr<IMultiColumnTextFrame> frame(
        InstantiateAs<IMultiColumnTextFrame>(UIDRef(item.GetDataBase(), node->GetChildUID(0))));
    if (!frame) return {};
    InterfacePtr<ITextModel> story(frame->QueryTextModel());
    if (!story || story->TotalLength() < 1) return {};
    WideString text;
    story->CopyRange(0, story->TotalLength() - 1, &text);
    return PMString(text).GetPlatformString();
}

bool CurrentPageOmitted() {
    const int32_t number = GetPrintSetupState().currentPage;
    const std::vector<uint8_t>& flags = GetExportState().pagePrintFlags;
    return number >= 1 && number <= static_cast<int32_t>(flags.size()) && flags[static_cast<std::size_t>(number - 1)] == 0;
}

const std::string& CacheBlock(bool start) {
    // Built once: every cached picture of every page writes both.
    static const std::string rule = "%% " + std::string(68, '-') + "\n";
    static const std::string blocks[2] = {rule + "%% KVT_CACHE_END\n" + rule, rule + "%% KVT_CACHE_START\n" + rule};
    return blocks[start ? 1 : 0];
}

// The procedures behind the cache texts. A form's data is read up to the
// end-of-data marker into strings of global VM, so it outlives the save
// and restore around each page; executing a form feeds those strings back
// to the interpreter as a file, and the stub EPS after it is skipped. The
// position in the strings lives in global VM too: a placed EPS restores
// the VM it saved before its last bytes are read, and a position in local
// VM would go back with it and feed the form's middle again. The body is
// enciphered with the public eexec scheme, as the stream's readers expect
// it.
const std::string& ImageCacheProcSet() {
    static const std::string text = [] {
        static constexpr const char* kBody =
            "userdict /KVT:ProcDict known not {\n"
            "userdict /KVT:ProcDict 16 dict put\n"
            "KVT:ProcDict begin\n"
            "currentglobal true setglobal /KVT:Cache 64 dict def setglobal\n"
            "/KVT:ReadChunks {\n"
            "  [ exch { dup 65535 string readstring { exch } { exch pop exit } ifelse } loop ]\n"
            "} bind def\n"
            "/KVT:Source {\n"
            "  currentglobal true setglobal 2 dict exch setglobal\n"
            "  begin /c exch def /i 0 def currentdict end\n"
            "  [ exch /begin cvx { i c length lt { c i get /i i 1 add def } { () } ifelse } /exec cvx /end cvx ] cvx\n"
            "  0 () /SubFileDecode filter\n"
            "} bind def\n"
            "/KVT:CacheAndExecImageForm {\n"
            "  KVT:ProcDict begin\n"
            "  currentfile 0 (%%_KVT_ENDOFDATA_) /SubFileDecode filter\n"
            "  currentglobal true setglobal exch KVT:ReadChunks exch setglobal\n"
            "  dup 3 1 roll KVT:Cache 3 1 roll put\n"
            "  KVT:Source end\n"
            "  cvx exec\n"
            "} bind def\n"
            "/KVT:ExecImageCache {\n"
            "  KVT:ProcDict begin\n"
            "  KVT:Cache 1 index known { KVT:Cache exch get KVT:Source } { pop () } ifelse end\n"
            "  cvx exec\n"
            "  currentfile 0 (%%EndDocument) /SubFileDecode filter flushfile\n"
            "} bind def\n"
            "/KVT:FlushImageCache {\n"
            "  KVT:ProcDict /KVT:Cache currentglobal true setglobal 64 dict exch setglobal put\n"
            "} bind def\n"
            "end\n"
            "userdict /KVT:CacheAndExecImageForm KVT:ProcDict /KVT:CacheAndExecImageForm get put\n"
            "userdict /KVT:ExecImageCache KVT:ProcDict /KVT:ExecImageCache get put\n"
            "} if\n"
            ;
        // Four lead bytes, then the body; closing the eexec file returns
        // the interpreter to the clear text, whose zeros the mark takes off.
        const std::string plain = std::string("KVT\n") + kBody + "mark currentfile closefile\n";
        std::string zeros;
        for (int i = 0; i < 8; ++i) zeros += std::string(64, '0') + "\n";
        PMString templ(("%%BeginResource: procset KVT_ImageCache 1.0 0\n"
                        "%% KVT image-cache section^0\n"
                        "currentfile eexec\n" +
                        EexecEncryptHex(plain) + zeros + "cleartomark\n%%EndResource\n")
                           .c_str(),
                       PMString::kNoTranslate);
        const PMString empty;
        ReplacePMStringPlaceholders(templ, {&empty});
        return templ.GetPlatformString();
    }();
    return text;
}

REGISTER_IMPLEMENTATION(CVPDPrintInsertPSProcService, kDriverBuild.prefix + 0x134);
REGISTER_IMPLEMENTATION(CVPDPrintInsertPSProcProvider, kDriverBuild.prefix + 0x135);
