// PdfDocumentParts: the document-part tree an export builds through
// IPDFDocumentParts, written into the export's file when it closes: the
// DPartRoot in the catalogue with the node-name list, one DPart node per
// node with its parent and its children or its page range (Start, End), a
// DPart back-reference on every page, and each node's DPM dictionary.
#pragma once

#include <map>
#include <vector>

#include "HostExport.h"
#include "IPDFDocumentParts.h"
#include "PdfWriter.h"

namespace host::pdf {

class HOST_API PdfDocumentParts : public IPDFDocumentParts {
public:
    void SetNodeNames(const std::vector<WideString>& names) override { names_ = names; }
    void SetHierarchy(bool on) override { on_ = on; }
    void SetRecordLevel(int32_t level) override { recordLevel_ = level; }
    int32_t CreateRootNode() override;
    int32_t CreateNode(int32_t parent) override;
    bool AddPage(int32_t node, int32_t position, bool last) override;
    bool AttachMetadata(int32_t node, const std::vector<PDFPartMetadata>& metadata) override;

    bool On() const { return on_ && !nodes_.empty(); }
    // Writes the leaves whose last page was added (and their pages, with
    // their back-references) into `writer`, whose page dictionaries are
    // kept until then: called as the export goes, it keeps a record's pages
    // only until the record is closed. `written[p]` is the writer's page
    // index of page-list position p, -1 when that position was left out.
    void WriteClosedLeaves(PdfWriter& writer, const std::vector<int32_t>& written);
    // Writes the rest of the tree: the leaves still open, the inner nodes
    // and the DPartRoot.
    void Write(PdfWriter& writer, const std::vector<int32_t>& written);

private:
    // A node costs a few numbers: a long export keeps one per record. Its
    // children are a chain (first, next); the pages of a leaf and the
    // metadata of a node are kept beside it only until it is written.
    struct Node {
        int32_t parent = 0;
        int32_t object = 0;       // taken once the node is known to be kept
        int32_t firstChild = 0, lastChild = 0, nextSibling = 0;
        bool closed = false;      // its last page was added
        bool written = false;     // a leaf written (or dropped, with no page)
        bool HasChildren() const { return firstChild != 0; }
    };
    void WriteLeaf(PdfWriter& writer, int32_t node, const std::vector<int32_t>& written);
    int32_t ObjectOf(PdfWriter& writer, int32_t node);
    std::vector<WideString> names_;
    std::vector<Node> nodes_;  // node n at n - 1
    std::vector<int32_t> closedLeaves_;  // closed, not yet written
    std::map<int32_t, std::vector<int32_t>> positions_;        // by node, until written
    std::map<int32_t, std::vector<PDFPartMetadata>> metadata_;  // by node, until written
    int32_t rootObject_ = 0;             // the DPartRoot
    int32_t recordLevel_ = -1;
    bool on_ = false;
};

}  // namespace host::pdf
