/*
 * Keeps the shared export state in function-local statics: a scope object fills it for one host
 * call, while the form registry and preparation object live until their release, which also
 * empties the form tables.
 */
#include "ExportState.h"

#include <algorithm>

#include "FormXObjectTables.h"
#include "IPDFPreparation.h"
#include "PDFFormXObjectRegistry.h"

ExportState& GetExportState() {
    static ExportState state;
    return state;
}

// Scopes must not nest, since the inner destructor resets the one shared state; fields not set
// here, such as filterItems and pdfVT, keep what they held.
ExportStateScope::ExportStateScope(const std::vector<int32_t>& pages, const std::string& file, bool pageSetList) {
    ExportState& s = GetExportState();
    s.active = 1;
    s.passMode = 0;
    s.outputFile = file;
    s.pageList = pages;
    s.pageSetList = pageSetList;
    s.inProgress = 1;
    s.cancelled = 0;
    s.stopped = 0;
}

ExportStateScope::~ExportStateScope() {
    ExportState& s = GetExportState();
    const int16_t cancelled = s.cancelled, stopped = s.stopped;
    s = ExportState{};
    // The run's outcome is read by the step after the call.
    s.cancelled = cancelled;
    s.stopped = stopped;
}

ExportJobObjects& GetExportJobObjects() {
    static ExportJobObjects objects;
    return objects;
}

PDFFormXObjectRegistry& JobFormRegistry() {
    ExportJobObjects& o = GetExportJobObjects();
    if (!o.registry) o.registry = new PDFFormXObjectRegistry();
    return *o.registry;
}

void ReleaseExportJobObjects() {
    ExportJobObjects& o = GetExportJobObjects();
    if (o.preparation) o.preparation->Release();
    delete o.registry;
    o = ExportJobObjects{};
    ResetFormXObjectTables();
}

void FreeJobTables(int32_t n) {
    FormXObjectTables& t = GetFormXObjectTables();
    // A negative n counts as 0, and restarting nextID gives the next form ID 1.
    t.pageIDs.assign(static_cast<std::size_t>(std::max(n, 0)), {});
    t.nextID = 0;
}

std::vector<std::string>& ItemTextList() {
    static std::vector<std::string> list;
    return list;
}

void ClearItemList() { ItemTextList().clear(); }

