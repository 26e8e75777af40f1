// IPDFDocumentParts: the document-part tree (DPartRoot, DPart nodes, page
// back-references, DPM metadata) an export writes.
//
// Contract:
// - SetNodeNames names the levels, root first ("Root", "Record", "Page");
//   SetHierarchy(true) switches the tree on; without it nothing is written.
// - Nodes are numbered from 1; CreateRootNode makes the one root, CreateNode
//   a child of `parent` (0 when the parent is unknown).
// - AddPage appends the page-list position `position` to a node's pages, in
//   order. The writer maps positions to the pages it wrote; a position that
//   was left out is skipped, and a node left with no page keeps no range.
// - SetRecordLevel names the level (0 the root) whose nodes are the
//   recipient records; -1 (the default) leaves it unsaid.
// - Metadata strings are written literally; nothing (no date, no ID) is
//   filled in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WideString.h"

// A nested dictionary of strings: an entry holds either text or entries.
struct PDFPartMetadata {
    std::string key;
    std::string text;
    std::vector<PDFPartMetadata> entries;
    bool IsDictionary() const { return !entries.empty(); }
};

class IPDFDocumentParts {
public:
    virtual ~IPDFDocumentParts() = default;
    virtual void SetNodeNames(const std::vector<WideString>& names) = 0;
    virtual void SetHierarchy(bool on) = 0;
    virtual void SetRecordLevel(int32_t level) = 0;
    virtual int32_t CreateRootNode() = 0;
    virtual int32_t CreateNode(int32_t parent) = 0;
    virtual bool AddPage(int32_t node, int32_t position, bool last) = 0;
    // `metadata` are the DPM dictionary's entries.
    virtual bool AttachMetadata(int32_t node, const std::vector<PDFPartMetadata>& metadata) = 0;
};
