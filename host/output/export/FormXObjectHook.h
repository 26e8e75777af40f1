// FormXObjectHook: the export's form-XObject stage. It offers each
// top-level item of a page to the form-XObject provider, draws the items of
// an open group into a pending form of the writer, and at each close writes
// the form under its ID (once per file) and places it on the page, or, for
// a reuse, drops the pending form and places the form of the k-th ID of the
// page's list. The four draw-event points go on to `inner`.
#pragma once

#include <map>
#include <vector>

#include "DrawEventHook.h"
#include "IPDFFormXObjectProvider.h"
#include "PDFFormXObjectRegistry.h"
#include "PMRect.h"
#include "PdfWriter.h"

namespace host::pdf {

class FormXObjectHook : public DrawEventHook {
public:
    FormXObjectHook(PdfWriter& writer, IPDFFormXObjectProvider* provider, PDFFormXObjectRegistry* registry,
                    DrawEventHook* inner, int32_t exportNumber);

    // Before the page is rendered: `box` is the page's extent in its own
    // space (y down), the box of the forms of its groups.
    void BeginPage(int32_t documentPage, const PMRect& box);

    void BeforeItem(IDataBase* db, UID item) override { inner_->BeforeItem(db, item); }
    bool DrawItem(IDataBase* db, UID item) override { return inner_->DrawItem(db, item); }
    bool DrawItemData(IDataBase* db, UID item) override { return inner_->DrawItemData(db, item); }
    void AfterItem(IDataBase* db, UID item) override { inner_->AfterItem(db, item); }
    void BeforeTopLevelItem(IDataBase* db, UID item) override;
    void AfterTopLevelItem(IDataBase* db, UID item) override;
    void EndOfPage(IDataBase* db, UID page) override;

private:
    void Open();
    void Close(int32_t id);
    void Reuse();
    void Place(int32_t form);

    PdfWriter& writer_;
    IPDFFormXObjectProvider* provider_;
    PDFFormXObjectRegistry* registry_;
    DrawEventHook* inner_;
    int32_t exportNumber_;
    std::map<int32_t, int32_t> written_;  // form ID -> the writer's form in this file
    int32_t page_ = -1;
    PMRect box_;
    bool open_ = false;
    int32_t closeAfter_ = 0;  // code 4: the ID to close with once the item is drawn
    int32_t closed_ = 0;      // groups closed on the page so far
};

}  // namespace host::pdf
