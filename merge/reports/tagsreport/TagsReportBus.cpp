#include "reports/tagsreport/TagsReportBus.h"

#include "records/definitions/DefinitionWithDocument.h"
#include "reports/tagsreport/TagsReport.h"

int16_t HandleWriteTagsReport(const MergeBusCall& call) {
    const UIDRef* given = call.ArgAs<const UIDRef>(1);
    const UIDRef document = given && given->GetUID().IsValid() ? *given : FrontDocumentRef();
    TagsReportOptions options;
    options.skipUnreferenced = static_cast<int16_t>(call.ValueOf<int32_t>(3, 0));
    options.wrap = call.ValueOf<int16_t>(4, 1);
    options.definitionSection = call.ValueOf<int16_t>(5, 1);
    options.documentSection = call.ValueOf<int16_t>(6, 1);
    options.pretty = static_cast<int16_t>(call.ValueOf<int32_t>(7, 0));
    return WriteTagsReport(document, call.ArgAs<PMString>(2), options);
}
