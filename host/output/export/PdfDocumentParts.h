// PdfDocumentParts: the document-part tree an export builds through
// IPDFDocumentParts, written into the export's file as its records close:
// the DPartRoot in the catalogue with the node-name list, one DPart node
// per node with its parent and its children or its page range (Start,
// End), a DPart back-reference on every page, and each node's DPM
// dictionary.
#pragma once

#include <map>
#include <string>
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
    // 0 as well when `parent` is complete already (below).
    int32_t CreateNode(int32_t parent) override;
    // Parts follow the page order: once a page goes to a leaf outside a
    // node, that node is complete and takes no further page or child
    // (false, 0). A complete node is written at the next
    // WriteClosedLeaves and forgotten.
    bool AddPage(int32_t node, int32_t position, bool last) override;
    bool AttachMetadata(int32_t node, const std::vector<PDFPartMetadata>& metadata) override;

    bool On() const { return on_ && count_ > 0; }
    // Writes the leaves whose last page was added and the nodes that are
    // complete (and the leaves' pages, with their back-references) into
    // `writer`, whose page dictionaries are kept until then: called as the
    // export goes, it keeps a record's pages only until the record is
    // closed, and of a record written only its object number in its
    // parent's list. `written[p]` is the writer's page index of page-list
    // position p, -1 when that position was left out.
    void WriteClosedLeaves(PdfWriter& writer, const std::vector<int32_t>& written);
    // Writes the rest of the tree: the leaves still open, the inner nodes
    // and the DPartRoot.
    void Write(PdfWriter& writer, const std::vector<int32_t>& written);
    // The nodes held in memory (not yet written), for the checks of the
    // export road.
    std::size_t KeptNodes() const { return nodes_.size(); }

private:
    // A node costs a few numbers while it is open; once written only its
    // object number stays, in its parent's list. Its pages and metadata
    // are kept beside it until it is written.
    struct Node {
        int32_t parent = 0;
        int32_t object = 0;         // taken once the node is known to be kept
        bool hasChildren = false;
        bool closed = false;        // a leaf whose last page was added
        bool complete = false;      // a page went to a leaf outside it
        // The objects of its kept children, in page order: each as its
        // distance from the one before (children are numbered as their
        // pages come, so a distance is mostly one byte), 7 bits a byte,
        // the high bit set on all bytes but a number's last.
        std::string kept;
        int32_t lastKept = 0;
        std::size_t keptCount = 0;
    };
    Node* Find(int32_t node);
    void WriteLeaf(PdfWriter& writer, int32_t node, const std::vector<int32_t>& written);
    void WriteInner(PdfWriter& writer, int32_t node);
    int32_t ObjectOf(PdfWriter& writer, int32_t node);
    std::vector<WideString> names_;
    std::map<int32_t, Node> nodes_;      // the nodes not yet written, by number
    int32_t count_ = 0;                  // nodes made
    std::vector<int32_t> path_;          // the last leaf given a page and its ancestors, leaf first
    std::vector<int32_t> closedLeaves_;  // closed, not yet written
    std::vector<int32_t> completeInner_; // complete inner nodes, lowest first, not yet written
    std::map<int32_t, std::vector<int32_t>> positions_;        // by node, until written
    std::map<int32_t, std::vector<PDFPartMetadata>> metadata_;  // by node, until written
    int32_t rootObject_ = 0;             // the DPartRoot
    int32_t recordLevel_ = -1;
    bool on_ = false;
};

}  // namespace host::pdf
