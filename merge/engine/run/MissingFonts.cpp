#include "IDocument.h"
#include "IDocumentFontList.h"
#include "InterfacePtr.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/run/MergeRun.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/VNCVMergeState.h"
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
    }
}
