// IPDFFormXObjectProvider: tells a PDF export which page items form groups
// written once as reusable form XObjects.
//
// Contract (the export's calls, in this order):
// - IsProviderActive at the start; when false nothing more is called.
// - BeginFormXObjectExport(registry): the provider hands its lists A and B
//   to the job's registry (PDFFormXObjectRegistry.h).
// - Per page: BeginFormXObjectPage(document page index); ClassifyPageItem for
//   each top-level item drawn, answering a code (PDFExportIDs.h) and, for
//   the close codes 4 to 6, the form ID; EndFormXObjectPage closes a group
//   still open (kind 3, or kind 5 with a new ID) and copies the page's ID
//   list into `hostIDs`.
// - EndFormXObjectExport(registry) at the end; the provider reads lists A
//   and B back.
// The export acts on the answers: 1 opens a group with the item (its items
// are drawn into a pending form), 2 adds it, 4 closes the group with the
// item, 5 before it (the item is drawn on its own), 6 before it and opens a
// new group with it; at a close the form is written under its ID and placed
// on the page; 3 drops the pending form and places the existing one.
// RegisterFormXObject is the provider's own step of a close, called by it.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"

class PDFFormXObjectRegistry;

class IPDFFormXObjectProvider {
public:
    virtual ~IPDFFormXObjectProvider() = default;
    virtual bool IsProviderActive() = 0;
    virtual void BeginFormXObjectExport(PDFFormXObjectRegistry* registry) = 0;
    virtual void BeginFormXObjectPage(int32_t pageIndex) = 0;
    virtual void ClassifyPageItem(const UIDRef& item, int32_t* kind, int32_t* id) = 0;
    virtual void RegisterFormXObject(int32_t code, UID item, int32_t* kind, int32_t* id) = 0;
    virtual void EndFormXObjectPage(int32_t* kind, int32_t* id, std::vector<int32_t>* hostIDs) = 0;
    virtual int32_t EndFormXObjectExport(PDFFormXObjectRegistry* registry) = 0;
};
