/*
 * These steps surround the copying of template pages when a batch holds several page sets.
 * InstallPageSetPreparation puts them into the shared request hooks, through which they are
 * reached. Each step answers 0 even when the reference yields no document, so a caller cannot tell
 * skipped work from finished work.
 */
#include "engine/run/output/PageSetPreparation.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/documents/MasterLinkTable.h"
#include "docops/documents/UnruledPageMasters.h"
#include "docops/text/TextThreads.h"
#include "engine/run/OutputJob.h"
#include "engine/run/output/RequestHooks.h"

int16_t PreparePageSetMasters(const UIDRef& document, bool checkLinks) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 0;
    OutputJob* job = CurrentOutputJob();
    // The table is kept in the job, so without a current job it is not built; the masters are
    // still detached.
    if (checkLinks && job) BuildMasterLinkTable(doc.get(), &job->masterLinks);
    DetachMastersFromUnruledPages(doc.get());
    return 0;
}

int16_t UnthreadPageSetFrames(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 0;
    UnthreadTextFrames(doc.get());
    return 0;
}

// For example, firstCopy 2 and copyCount 3 rethread pages 3 to 5.
int16_t RethreadPageSetFrames(const UIDRef& document, int32_t firstCopy, int32_t copyCount) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc || firstCopy < 0 || copyCount < 1) return 0;
    // The build appends one copy entry a page, from the document's first
    // page on, so copy entry i stands for page i + 1.
    RestoreTextThreads(doc.get(), firstCopy + 1, firstCopy + copyCount);
    return 0;
}

void InstallPageSetPreparation() {
    DriverRequestHooks& requests = RequestHooks();
    requests.preparePageRules = PreparePageSetMasters;
    requests.unthreadTextFrames = UnthreadPageSetFrames;
    requests.rethreadFrames = RethreadPageSetFrames;
}
