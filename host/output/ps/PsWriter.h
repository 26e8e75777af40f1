// PsWriter: a DSC 3.0 PostScript (LanguageLevel 3) or EPS file, streamed:
// each page is spooled to disk when it ends, so memory does not grow with
// the page count; at Close the file is put together: header comments,
// prolog, setup (the fonts as resources, PsFontSet.h), the spooled pages,
// trailer. The file is written under a temporary name and renamed when
// complete; a writer destroyed unclosed leaves nothing.
//
// The insertion callback is called at each section (PrintIDs.h) with
// position flag 0 at its start and 1 at its end, in stream order: header,
// prolog and setup when the writer opens, each page's setup, content,
// content end and trailer as the page is written, the trailer at Close.
// The header's texts follow %%EndComments. Every inserted text that does not
// end with a line end gets one LF, and so does text written into the page
// through Stream() before the writer writes on.
//
// Each page sets itself up inside its own save/restore (its size, the
// page space y down from the top left corner) and depends on nothing an
// earlier page wrote: a filter that skips the stream from one page setup to
// the next leaves a valid file. The prolog defines the drawing's short
// procedures in a dictionary of their own (kDrawingDictionary), which each
// page has open while it draws.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"
#include "PMRect.h"
#include "PMReal.h"
#include "PostScriptStream.h"
#include "PsDrawState.h"
#include "PsFontSet.h"

namespace host::ps {

struct PsWriterOptions {
    bool eps = false;
    std::string title;
    bool completeFonts = false;  // Type 1 fonts whole, not cut down to the glyphs shown
};

// The name of the drawing procedures' dictionary; code placed into a page
// (a placed EPS) runs with it closed.
inline constexpr const char* kDrawingDictionary = "CVd";

using PsInserter = std::function<void(int32_t kind, int32_t positionFlag, PostScriptStream* stream)>;

class HOST_API PsWriter {
public:
    static std::unique_ptr<PsWriter> OpenFile(const std::string& path, const PsWriterOptions& options,
                                              PsInserter inserter, std::string* error);
    ~PsWriter();

    // A page of `width` x `height` points plus the four margins (top,
    // bottom, left, right) around it: the page's box (PostScript
    // coordinates) runs from (left, bottom); the port space is the page's,
    // y down from its top left corner.
    bool BeginPage(PMReal width, PMReal height, const PMReal margins[4] = nullptr);
    // The open page's content (null outside a page).
    std::string* Out();
    PostScriptStream* Stream() { return &stream_; }
    // Resources a placed EPS needs or brings, named in the page's comments.
    void NoteResources(const std::vector<std::string>& needed, const std::vector<std::string>& supplied);
    bool EndPage();
    bool Close(std::string* error);

    PsFontSet& Fonts() { return fonts_; }
    // What the open page's drawing has set (PsDrawState.h).
    PsDrawState& DrawState() { return drawState_; }
    int32_t PageCount() const { return pages_; }
    // Problems that leave the file valid, each told once.
    void Warn(const std::string& message);
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    PsWriter(const std::string& path, const PsWriterOptions& options, PsInserter inserter);
    void Insert(int32_t kind, int32_t flag, std::string* into);
    void Discard();
    void NoteData(std::string_view bytes);

    class InsertStream final : public PostScriptStream {
    public:
        explicit InsertStream(PsWriter& writer) : writer_(writer) {}
        void Write(const char* bytes, int32_t length) override;
        using PostScriptStream::Write;

    private:
        PsWriter& writer_;
    };

    std::string path_, spoolPath_;
    PsWriterOptions options_;
    PsInserter inserter_;
    std::ofstream spool_;
    InsertStream stream_{*this};
    PsFontSet fonts_;
    PsDrawState drawState_;
    std::string header_, prolog_, setup_, setupEnd_;  // the insertions of the first three sections
    std::string* target_ = nullptr;        // where Stream() writes
    bool pageOpen_ = false;
    bool inserted_ = false;
    std::string pageSetup_, page_;
    std::set<std::string> pageNeeded_, pageSupplied_, docNeeded_, docSupplied_;
    int32_t pages_ = 0;
    PMReal maxWidth_ = 0, maxHeight_ = 0;
    PMRect box_;  // EPS: the page's box with its margins
    bool closed_ = false;
    int dataKind_ = 0;  // what %%DocumentData says (DocumentDataKind)
    std::vector<std::string> warnings_;
    std::set<std::string> warned_;
};

}  // namespace host::ps
