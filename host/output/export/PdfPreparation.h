// The host's preparation object (IPDFPreparation.h): the job's distinct pages
// and the kept drawing of every form XObject the job's exports wrote, by
// form ID.
#pragma once

#include <map>
#include <memory>

#include "CPMUnknown.h"
#include "FormRecording.h"
#include "IPDFPreparation.h"

namespace host::pdf {

class PdfPreparation : public CPMUnknown<IPDFPreparation> {
public:
    using CPMUnknown::CPMUnknown;

    const UIDList& GetPages() const override { return pages_; }
    bool HasForm(int32_t id) const override { return forms_.count(id) != 0; }
    int32_t CountForms() const override { return static_cast<int32_t>(forms_.size()); }

    void SetPages(const UIDList& pages) { pages_ = pages; }
    // Keeps the first drawing given for `id`.
    void Keep(int32_t id, std::shared_ptr<const RecordedDrawing> drawing) { forms_.emplace(id, std::move(drawing)); }
    const RecordedDrawing* Find(int32_t id) const {
        const auto found = forms_.find(id);
        return found == forms_.end() ? nullptr : found->second.get();
    }

    // The host's object behind `p`, or null when `p` is not one.
    static PdfPreparation* Of(IPDFPreparation* p) { return dynamic_cast<PdfPreparation*>(p); }

private:
    UIDList pages_;
    std::map<int32_t, std::shared_ptr<const RecordedDrawing>> forms_;
};

}  // namespace host::pdf
