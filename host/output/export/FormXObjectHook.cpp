#include "FormXObjectHook.h"

#include "PDFExportIDs.h"
#include "PdfPort.h"

namespace host::pdf {

FormXObjectHook::FormXObjectHook(PdfWriter& writer, IPDFFormXObjectProvider* provider,
                                 PDFFormXObjectRegistry* registry, DrawEventHook* inner, int32_t exportNumber,
                                 PdfPreparation* preparation, RecordingPort* recorder)
    : writer_(writer),
      provider_(provider),
      registry_(registry),
      inner_(inner),
      exportNumber_(exportNumber),
      preparation_(preparation),
      recorder_(preparation ? recorder : nullptr) {}

void FormXObjectHook::BeginPage(int32_t documentPage, const PMRect& box) {
    page_ = documentPage;
    box_ = box;
    open_ = false;
    closeAfter_ = 0;
    closed_ = 0;
    provider_->BeginFormXObjectPage(documentPage);
}

void FormXObjectHook::Open() {
    if (open_) return;
    open_ = writer_.BeginForm(box_);
    if (open_ && recorder_) {
        pending_ = std::make_shared<RecordedDrawing>(box_);
        recorder_->Record(pending_.get());
    }
}

int32_t FormXObjectHook::WriteKept(const RecordedDrawing& drawing) {
    if (!writer_.BeginForm(drawing.Box())) return 0;
    PdfPort port(writer_);
    drawing.Play(port);
    return writer_.EndForm();
}

void FormXObjectHook::Place(int32_t form) {
    static const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
    writer_.PlaceForm(form, kIdentity);
}

void FormXObjectHook::Close(int32_t id) {
    if (!open_) return;
    open_ = false;
    ++closed_;
    if (recorder_) recorder_->Record(nullptr);
    std::shared_ptr<RecordedDrawing> drawing = std::move(pending_);
    const auto found = written_.find(id);
    if (id > 0 && found != written_.end()) {
        // Written once per file: a second close under one ID places the first.
        writer_.DropForm();
        Place(found->second);
        return;
    }
    if (const RecordedDrawing* kept = id > 0 && preparation_ ? preparation_->Find(id) : nullptr) {
        // An earlier export of the job wrote this form: its kept drawing is
        // written into this file, whatever the document shows now.
        writer_.DropForm();
        const int32_t form = WriteKept(*kept);
        if (form <= 0) return;
        written_.emplace(id, form);
        if (registry_) registry_->SetListBEntry(id, {exportNumber_});
        Place(form);
        return;
    }
    const int32_t form = writer_.EndForm();
    if (form <= 0) return;
    if (id > 0) {
        written_.emplace(id, form);
        if (registry_) registry_->SetListBEntry(id, {exportNumber_});
        if (preparation_ && drawing) preparation_->Keep(id, std::move(drawing));
    }
    Place(form);
}

void FormXObjectHook::Reuse() {
    if (!open_) return;
    const std::vector<int32_t> none;
    const std::vector<int32_t>& ids = registry_ ? registry_->PageIDs(page_) : none;
    const int32_t id = std::size_t(closed_) < ids.size() ? ids[std::size_t(closed_)] : 0;
    // A form this file has not written yet (one of an earlier export of the
    // job) is written from the pending group: it shows the same items.
    Close(id);
}

void FormXObjectHook::BeforeTopLevelItem(IDataBase* db, UID item) {
    int32_t kind = kFormXObjectNone, id = 0;
    provider_->ClassifyPageItem(UIDRef(db, item), &kind, &id);
    switch (kind) {
        case kFormXObjectOpen:
        case kFormXObjectAdd:
            Open();
            break;
        case kFormXObjectCloseWith:
            Open();
            closeAfter_ = id;
            break;
        case kFormXObjectCloseBefore:
            Close(id);
            break;
        case kFormXObjectCloseAndOpen:
            Close(id);
            Open();
            break;
        case kFormXObjectReuse:
            Reuse();
            break;
        default:
            // Not grouped; while a group is open its run goes on, so the
            // page keeps its stacking order.
            break;
    }
}

void FormXObjectHook::AfterTopLevelItem(IDataBase*, UID) {
    if (closeAfter_ != 0) {
        const int32_t id = closeAfter_;
        closeAfter_ = 0;
        Close(id);
    }
}

void FormXObjectHook::EndOfPage(IDataBase*, UID) {
    int32_t kind = kFormXObjectNone, id = 0;
    std::vector<int32_t> ids;
    provider_->EndFormXObjectPage(&kind, &id, &ids);
    if (open_) {
        if (kind == kFormXObjectReuse)
            Reuse();
        else
            Close(id);
    }
    if (registry_) registry_->SetListAEntry(page_, ids);
}

}  // namespace host::pdf
