#include "PostScriptInsertion.h"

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

std::optional<UIDList>& NameBoxCache() {
    static std::optional<UIDList> cache;
    return cache;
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

bool CurrentPageOmitted() {
    const int32_t number = GetPrintSetupState().currentPage;
    const std::vector<uint8_t>& flags = GetExportState().pagePrintFlags;
    return number >= 1 && number <= static_cast<int32_t>(flags.size()) && flags[static_cast<std::size_t>(number - 1)] == 0;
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
    if (kind == kPSDocumentProlog && positionFlag == 0) {  // a new document
        ForgetNameBoxItems();
        ForgetClassNames();
    }
    return format == DriverFormat::OPS ? OPSText(kind, positionFlag) : FrameworkText(kind, positionFlag);
}

void ForgetNameBoxItems() { NameBoxCache().reset(); }

void GatherPrologTextItems(int32_t kind, std::string& out) {
    UIDRef& document = Driver().job.record.targetDocument;
    IDataBase* db = document.GetDataBase();
    if (!db) return;
    std::optional<UIDList>& cache = NameBoxCache();
    if (!cache) {
        UIDList boxes(db);
        if (GetNameBoxItems(&document, &boxes) != 0) return;
        // An empty list is kept too: a document without boxes is asked
        // once per print, not at every page.
        cache = boxes;
    }
    if (cache->Length() == 0) {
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
    if (GetTaggedItems(&*cache, kind, first, last, &tagged, &staticOnly) == 0)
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

std::string CacheBlock(bool start) {
    const std::string rule = "%% " + std::string(68, '-') + "\n";
    return rule + (start ? "%% KVT_CACHE_START\n" : "%% KVT_CACHE_END\n") + rule;
}

const std::string& ImageCacheProcSet() {
    static const std::string text = [] {
        PMString templ(
            "%%BeginResource: procset KVT_ImageCache 1.0 0\n"
            "%% KVT image-cache section^0\n"
            "userdict /KVT:ProcDict known not {\n"
            "  userdict /KVT:ProcDict 8 dict put\n"
            "  KVT:ProcDict begin\n"
            "    /KVT:Cache 16 dict def\n"
            "    /KVT:FlushImageCache { KVT:ProcDict /KVT:Cache 16 dict put } bind def\n"
            "  end\n"
            "} if\n"
            "%%EndResource\n",
            PMString::kNoTranslate);
        const PMString empty;
        ReplacePMStringPlaceholders(templ, {&empty});
        return templ.GetPlatformString();
    }();
    return text;
}

REGISTER_IMPLEMENTATION(CVPDPrintInsertPSProcService, kDriverBuild.prefix + 0x134);
REGISTER_IMPLEMENTATION(CVPDPrintInsertPSProcProvider, kDriverBuild.prefix + 0x135);
