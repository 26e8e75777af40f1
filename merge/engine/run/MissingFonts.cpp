#include <map>
#include <string>

#include "IDocument.h"
#include "IDocumentFontList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/run/MergeRun.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/walk/WalkServices.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCompare.h"

namespace {

bool AlreadyListed(const PStr255 name) {
    for (const VNCVTextProblem& font : MergeState.missingFonts) {
        PStr255 listed;
        CopyPMStringToPStr(font.name, listed, 255);
        if (EqualPStrNoCase(listed, name) == 0) return true;
    }
    return false;
}

std::string QuotedFontName(const PMString& text) { return "\"" + text.GetUTF8String() + "\""; }

// The characters no installed font shows, per record: each record's are
// one missing-font entry (its count in `valueB`, its record number in
// `valueA`) and one warning of the job that names them.
void CollectUnshownText(IDocument* document, const IDocumentFontList& fonts) {
    std::map<int32_t, std::string> byRecord;  // record number -> characters (UTF-8)
    std::map<int32_t, int32_t> counts;
    for (int32_t n = 0; n < fonts.GetUnshownTextCount(); ++n) {
        UIDRef frame(::GetDataBase(document), fonts.GetUnshownTextFrame(n));
        int32_t pageIndex = -1;
        GetItemPageInfo(&frame, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        // The unit's record number counts from 1; 0: no output unit.
        const int32_t index = pageIndex < 0 ? -1 : GetUnitRecordIndex(pageIndex);
        const int32_t record = index < 1 ? 0 : index;
        const PMString characters = fonts.GetUnshownTextCharacters(n);
        byRecord[record] += characters.GetUTF8String();
        // A character outside the basic plane is one character in two units.
        for (char16_t unit : characters.UTF16())
            if (unit < 0xDC00 || unit > 0xDFFF) ++counts[record];
    }
    for (const auto& [record, characters] : byRecord) {
        const int32_t count = counts[record];
        const std::string what = std::to_string(count) + (count == 1 ? " character" : " characters") +
                                 " that no installed font shows: \"" + characters + "\"";
        VNCVTextProblem problem;
        problem.name = PMString::FromUTF8(what, nullptr, PMString::kNoTranslate);
        problem.valueA = record;
        problem.valueB = count;
        MergeState.missingFonts.push_back(problem);
        LogProblem(1, static_cast<int32_t>(MergeState.missingFonts.size()) - 1);
        AddJobWarning((record > 0 ? "Record " + std::to_string(record) + " has " : "The document has ") + what +
                      "; they print as nothing.");
    }
}

}  // namespace

// Only the fonts the host cannot find are problems: the used-font list
// names every font the text sets, installed or not.
void CollectMissingFonts(IDocument* document) {
    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = nullptr;
    ClearSarnetSortNames();
    InterfacePtr<IDocumentFontList> fonts(document, IID_IDOCUMENTFONTLIST);
    if (!fonts) return;
    fonts->Refresh();
    const int32_t count = fonts->GetMissingFontCount();
    for (int32_t i = 0; i < count; ++i) {
        const PMString family = fonts->GetMissingFontFamilyName(i);
        PStr255 name;
        CopyPMStringToPStr(family, name, 255);
        if (name[0] == 0 || AlreadyListed(name)) continue;
        VNCVTextProblem problem;
        problem.name = family;
        problem.valueB = 1;
        MergeState.missingFonts.push_back(problem);
        LogProblem(1, static_cast<int32_t>(MergeState.missingFonts.size()) - 1);
        const PMString substitute = fonts->GetMissingFontSubstituteName(i);
        AddJobWarning("The font " + QuotedFontName(family) + " is not installed: its text is set in " +
                      (substitute.IsEmpty() ? std::string("another font") : QuotedFontName(substitute)) + ".");
    }
    CollectUnshownText(document, *fonts);
}
