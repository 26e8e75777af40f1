/*
 * Asks the text utilities whether the document is overset and reports 0 when the document or the
 * utilities are missing.
 */
#include "docops/text/StoryOverset.h"

#include "IDocument.h"
#include "ISession.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"

void GetStoryOverset(IDocument* document, int16_t* overset) {
    if (!overset) return;
    *overset = 0;
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (document && utils && utils->IsDocumentOverset(::GetDataBase(document), 1)) *overset = 1;
}
