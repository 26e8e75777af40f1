// PlacedPdfSet: pages of placed PDF files (and of EPS files, converted to
// PDF first) as form XObjects of one PDF file.
//
// A placed page is imported through qpdf: it becomes a form XObject (qpdf's
// page-to-form call) whose object graph is copied into our file with new
// object numbers, its streams copied raw. The form's box is the box the
// crop code chosen at placing time takes (see IPDFPlacePrefs), rotation and
// scaling of the page applied. The same page of the same file (by canonical
// path, size and modification time) with the same box is one form however
// often it is placed, whichever crop code led to that box.
//
// EPS files are converted by Ghostscript, run as a separate process with
// its arguments as a list (never through a shell), with a time limit, once
// per file for the writer's life. Without Ghostscript, or when it fails,
// Use answers -1 with the reason, and the caller draws its stand-in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HostExport.h"
#include "PMRect.h"

namespace host::pdf {

class PdfWriter;

class HOST_API PlacedPdfSet {
public:
    explicit PlacedPdfSet(PdfWriter& writer);
    ~PlacedPdfSet();

    // The form ID of page `page` (from 0) of `path` cut to the box of
    // `cropCode`, with the form's box in PDF user space (y up); -1 with
    // `error` when it cannot be imported.
    int32_t UsePdfPage(const std::string& path, int32_t page, int32_t cropCode, PMRect* box, std::string* error);
    // The same for an EPS file.
    int32_t UseEps(const std::string& path, PMRect* box, std::string* error);

    // Groups drawn into forms by the PDF port (placed pages of host
    // documents), by the port's key: the form ID and the box of the group's
    // space it shows, 0 when none is kept.
    int32_t Group(const std::string& key, PMRect* box) const {
        auto found = groups_.find(key);
        if (found == groups_.end()) return 0;
        *box = found->second.second;
        return found->second.first;
    }
    void KeepGroup(const std::string& key, int32_t form, const PMRect& box) { groups_[key] = {form, box}; }

    // The Ghostscript program (found through PATH when it has no slash) and
    // the longest a conversion may take.
    void SetGhostscript(const std::string& program, int seconds = 60) {
        ghostscript_ = program;
        seconds_ = seconds;
    }

private:
    // File, size, time, page and crop code.
    using Key = std::tuple<std::string, uint64_t, int64_t, int32_t, int32_t>;
    // File, size, time, page and the chosen box (left, bottom, right, top).
    using BoxKey = std::tuple<std::string, uint64_t, int64_t, int32_t, double, double, double, double>;
    struct Form {
        int32_t id = -1;
        PMRect box;
        std::string error;
    };
    Form Import(const Key& key);

    PdfWriter& writer_;
    std::map<Key, Form> forms_;
    std::map<BoxKey, Form> boxForms_;
    std::map<std::string, std::pair<int32_t, PMRect>> groups_;
    std::map<std::string, std::string> converted_;  // EPS (canonical) -> PDF, or "" when it failed
    std::map<std::string, std::string> conversionErrors_;
    std::string ghostscript_ = "gs";
    int seconds_ = 60;
    std::string tempFolder_;
};

// Runs Ghostscript on `eps` to write `pdf`; false with `error` when it is
// not there, fails or runs out of time.
// Runs Ghostscript (-q -dSAFER -dBATCH -dNOPAUSE, then `options`) with the
// same care; false with `error` as for ConvertEpsToPdf.
HOST_API bool RunGhostscript(const std::string& ghostscript, const std::vector<std::string>& options, int seconds,
                             std::string* error);
HOST_API bool ConvertEpsToPdf(const std::string& ghostscript, const std::string& eps, const std::string& pdf,
                              int seconds, std::string* error);

}  // namespace host::pdf
