// FormXObjectHook: the export's form-XObject stage. It offers each
// top-level item of a page to the form-XObject provider, draws the items of
// an open group into a pending form of the writer, and at each close writes
// the form under its ID (once per file) and places it on the page, or, for
// a reuse, drops the pending form and places the form of the k-th ID of the
// page's list. The four draw-event points go on to `inner`.
//
// With the job's preparation object and the page's recording port, the
// drawing of each form written is kept in the preparation object; a form ID
// this file has not written but an earlier export of the job has is written
// from that kept drawing, not from the group drawn now.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "DrawEventHook.h"
#include "FormRecording.h"
#include "IPDFFormXObjectProvider.h"
#include "PDFFormXObjectRegistry.h"
#include "PMRect.h"
#include "PdfPreparation.h"
#include "PdfWriter.h"

namespace host::pdf {

class FormXObjectHook : public DrawEventHook {
public:
    FormXObjectHook(PdfWriter& writer, IPDFFormXObjectProvider* provider, PDFFormXObjectRegistry* registry,
                    DrawEventHook* inner, int32_t exportNumber, PdfPreparation* preparation = nullptr,
                    RecordingPort* recorder = nullptr);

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
    int32_t WriteKept(const RecordedDrawing& drawing);

    PdfWriter& writer_;
    IPDFFormXObjectProvider* provider_;
    PDFFormXObjectRegistry* registry_;
    DrawEventHook* inner_;
    int32_t exportNumber_;
    PdfPreparation* preparation_;
    RecordingPort* recorder_;
    std::shared_ptr<RecordedDrawing> pending_;  // the open group's drawing, while kept
    std::map<int32_t, int32_t> written_;  // form ID -> the writer's form in this file
    int32_t page_ = -1;
    PMRect box_;
    bool open_ = false;
    int32_t closeAfter_ = 0;  // code 4: the ID to close with once the item is drawn
    int32_t closed_ = 0;      // groups closed on the page so far
};

}  // namespace host::pdf
