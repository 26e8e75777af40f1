/*
 * Deletes surplus sections from a document and gives its start page a section with the batch's
 * running page number. The running number lives in the shared build state: document number 1
 * resets it, and each success moves it on, so documents must be handled in batch order. Both jobs
 * change sections through one command helper.
 */
#include "renumber/RenumberDocuments.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IPageList.h"
#include "ISectionCmdData.h"
#include "ISectionList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "build/IndexBuildState.h"
#include "prefs/TabulonPrefs.h"

namespace {

// Indexed by the `renumberStyle` setting, so the order must match its stored values 0 to 4.
constexpr ClassID kRenumberStyles[] = {kArabicNumberingBoss, kUpperRomanNumberingBoss, kLowerRomanNumberingBoss,
                                       kUpperLetterNumberingBoss, kLowerLetterNumberingBoss};

// `index` names the section to act on; a new section passes -1, as it has none yet. Answers 1 when
// the command cannot be set up.
int32_t RunSectionCommand(ClassID command, const UIDRef& document, int32_t index, const SectionSettings& settings) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(document));
    InterfacePtr<ISectionCmdData> data(cmd, IID_ISECTIONCMDDATA);
    if (!data) return 1;
    data->Set(index, settings);
    return CmdUtils::ProcessCommand(cmd);
}

// The first section after the first that begins a numbering of its own.
int32_t DeletableSection(const ISectionList* sections) {
    for (int32_t i = 1; i < sections->GetSectionCount(); ++i)
        if (!sections->IsAutoNumbered(i)) return i;
    return -1;
}

}  // namespace

int32_t DeleteExtraSections(const UIDRef& document) {
    if (TabulonPrefs().renumberDeleteSections == 0) return 0;
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(document));
    int32_t result = 0;
    // A deletion shifts the later indexes, so the search starts afresh each round. Section 0 is
    // never a candidate, and sections that are all auto-numbered end the loop.
    while (sections && sections->GetSectionCount() > 1) {
        const int32_t index = DeletableSection(sections.get());
        if (index < 0) break;
        SectionSettings unused;
        result = RunSectionCommand(kDeleteSectionCmdBoss, document, index, unused);
        if (result != 0) break;
    }
    return result;
}

int32_t RenumberDocumentPages(const UIDRef& document, int32_t documentNumber) {
    const TabulonPrefsRec& prefs = TabulonPrefs();
    IndexBuildState& state = BuildState();
    if (documentNumber == 1) state.runningPageNumber = prefs.renumberStartNumber;
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(document));
    if (!pages || !sections) return 1;
    // The start page setting is a zero-based index. Later documents start at their first page
    // unless `renumberStartPageAll` is set.
    const int32_t startIndex = documentNumber == 1 || prefs.renumberStartPageAll ? prefs.renumberStartPage : 0;
    const int32_t pageCount = pages->GetPageCount();
    // A start page the dialog let through below the first page is no page
    // either: the document is left as it is.
    if (startIndex < 0 || startIndex >= pageCount) return 1;
    const UID startPage = pages->GetNthPageUID(startIndex);
    const int32_t sectionIndex = sections->GetSectionOfPage(startPage);
    SectionSettings current;
    if (sectionIndex < 0 || !sections->GetNthSection(sectionIndex, &current)) return 1;

    SectionSettings settings;
    settings.startPage = startPage;
    settings.autoNumber = false;
    settings.startNumber = state.runningPageNumber;
    settings.prefix = PMString(prefs.renumberPrefix, PMString::kNoTranslate);
    settings.marker = current.marker;
    const int32_t style = prefs.renumberStyle;
    settings.style = style >= 0 && style < 5 ? kRenumberStyles[style] : kArabicNumberingBoss;
    settings.includePrefix = prefs.renumberPrefix[0] != '\0';

    // An existing section is modified only if it begins exactly at the start page with its own
    // numbering; modifying one that begins earlier would renumber the pages before the start page
    // too.
    const bool newSection = current.startPage != startPage || sections->IsAutoNumbered(sectionIndex);
    const int32_t result = newSection ? RunSectionCommand(kNewSectionCmdBoss, document, -1, settings)
                                      : RunSectionCommand(kModifySectionCmdBoss, document, sectionIndex, settings);
    // Pages before the start page do not count: running number 1, 20 pages and start index 4
    // number 16 pages, so the next document starts at 17.
    if (result == 0) state.runningPageNumber += pageCount - startIndex;
    return result;
}
