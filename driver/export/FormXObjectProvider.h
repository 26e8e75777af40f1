// CVPDPDFFormXObjectProvider: tells the host's PDF export which page items
// form groups of static content, written once as a form XObject per
// document page and placed again for every later record.
//
// Active only during the driver's own export with reusable objects on. In
// reuse mode 0 every item joins the page's group unless it carries variable
// data (asked of the merge plug-in) or its page has rules (asked of the
// rules module); modes 1 and 2 group frames and groups more selectively.
#pragma once

#include <cstdint>
#include <vector>

#include "IPDFFormXObjectProvider.h"

class CVPDPDFFormXObjectProvider : public IPDFFormXObjectProvider {
public:
    bool IsProviderActive() override;
    void BeginFormXObjectExport(PDFFormXObjectRegistry* registry) override;
    void BeginFormXObjectPage(int32_t pageIndex) override;
    void ClassifyPageItem(const UIDRef& item, int32_t* kind, int32_t* id) override;
    void RegisterFormXObject(int32_t code, UID item, int32_t* kind, int32_t* id) override;
    void EndFormXObjectPage(int32_t* kind, int32_t* id, std::vector<int32_t>* hostIDs) override;
    int32_t EndFormXObjectExport(PDFFormXObjectRegistry* registry) override;

    int32_t CurrentPage() const { return currentPage_; }
    bool GroupPending() const { return groupPending_ != 0; }

private:
    void Clear();
    void UpdateKey(UID item);
    // A group of static items needs the page to be free of rules in mode 0.
    bool PageHasRules(const UIDRef& owner);

    int32_t currentPage_ = 0;
    int16_t groupPending_ = 0;
    uint32_t runningKey_ = 0;
    uint32_t groupKey_ = 0;
};

// The driver's provider (one per plug-in).
CVPDPDFFormXObjectProvider& DriverFormXObjectProvider();
