/*
 * Refreshes the layout views of one document or of all open ones. The loop over the document list
 * hands each document to InvokeItemUtility, which turns it into a reference to its database root
 * for the layout utilities. When the list, a document, its database or the utilities are absent,
 * the step is skipped without an error.
 */
#include "reports/utilities/DocumentViews.h"

#include "IApplication.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ILayoutUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

InterfacePtr<IDocumentList> OpenDocuments() {
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<IDocumentList>(application, IID_IDOCUMENTLIST);
}

}  // namespace

// Weak so the idle-task tests can count the refreshes.
__attribute__((weak)) void QueryFrontLayoutControl() {
    InterfacePtr<IDocumentList> documents(OpenDocuments());
    if (!documents) return;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i) {
        InterfacePtr<IDocument> document(documents->GetNthDoc(i));
        InvokeItemUtility(document.get());
    }
}

void InvokeItemUtility(IDocument* document) {
    if (!document) return;
    IDataBase* db = document->GetDocumentDataBase();
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    if (!db || !layout) return;
    // The root UID stands for the document itself, so this reference covers the whole document and
    // not one item in it.
    layout->UpdateDocumentViews(UIDRef(db, db->GetRootUID()));
}
