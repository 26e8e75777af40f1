#include "PdfDocumentParts.h"

#include "PdfNumbers.h"

namespace host::pdf {
namespace {

void AppendRef(std::string* out, int32_t object) {
    AppendInteger(out, object);
    out->append(" 0 R");
}

void AppendMetadata(std::string* out, const std::vector<PDFPartMetadata>& entries) {
    out->append("<<");
    for (const PDFPartMetadata& e : entries) {
        out->push_back(' ');
        AppendName(out, e.key);
        out->push_back(' ');
        if (e.IsDictionary())
            AppendMetadata(out, e.entries);
        else
            AppendTextString(out, e.text);
    }
    out->append(" >>");
}

}  // namespace

int32_t PdfDocumentParts::CreateRootNode() {
    if (!nodes_.empty()) return 1;
    nodes_.emplace_back();
    return 1;
}

int32_t PdfDocumentParts::CreateNode(int32_t parent) {
    if (parent < 1 || parent > static_cast<int32_t>(nodes_.size())) return 0;
    nodes_.emplace_back();
    const int32_t id = static_cast<int32_t>(nodes_.size());
    nodes_.back().parent = parent;
    Node& p = nodes_[std::size_t(parent - 1)];
    if (p.lastChild)
        nodes_[std::size_t(p.lastChild - 1)].nextSibling = id;
    else
        p.firstChild = id;
    p.lastChild = id;
    return id;
}

bool PdfDocumentParts::AddPage(int32_t node, int32_t position, bool last) {
    if (node < 1 || node > static_cast<int32_t>(nodes_.size()) || position < 0) return false;
    Node& n = nodes_[std::size_t(node - 1)];
    if (n.closed) return false;
    positions_[node].push_back(position);
    if (last && !n.HasChildren()) {
        n.closed = true;
        closedLeaves_.push_back(node);
    }
    return true;
}

bool PdfDocumentParts::AttachMetadata(int32_t node, const std::vector<PDFPartMetadata>& metadata) {
    if (node < 1 || node > static_cast<int32_t>(nodes_.size())) return false;
    metadata_[node] = metadata;
    return true;
}

// A node's object, taken with its ancestors' the first time one of its
// leaves is kept: the tree of a file holds only what it shows.
int32_t PdfDocumentParts::ObjectOf(PdfWriter& writer, int32_t node) {
    Node& n = nodes_[std::size_t(node - 1)];
    if (n.object == 0) {
        n.object = writer.ReserveObject();
        if (n.parent != 0) ObjectOf(writer, n.parent);
    }
    if (rootObject_ == 0) rootObject_ = writer.ReserveObject();
    return n.object;
}

void PdfDocumentParts::WriteLeaf(PdfWriter& writer, int32_t node, const std::vector<int32_t>& written) {
    Node& n = nodes_[std::size_t(node - 1)];
    if (n.written || n.HasChildren()) return;
    n.written = true;
    const auto held = positions_.find(node);
    const std::vector<int32_t> positions = held == positions_.end() ? std::vector<int32_t>() : std::move(held->second);
    if (held != positions_.end()) positions_.erase(held);
    int32_t first = -1, last = -1;
    for (int32_t p : positions) {
        const int32_t page = std::size_t(p) < written.size() ? written[std::size_t(p)] : -1;
        if (page < 0) continue;
        if (first < 0) first = page;
        last = page;
    }
    if (first >= 0) {
        const int32_t object = ObjectOf(writer, node);
        std::string back = "/DPart ";
        AppendRef(&back, object);
        for (int32_t p : positions) {
            const int32_t page = std::size_t(p) < written.size() ? written[std::size_t(p)] : -1;
            if (page < 0) continue;
            writer.AddPageEntries(page, back);
            writer.WriteKeptPage(page);
        }
        std::string dict = "<< /Type /DPart /Parent ";
        AppendRef(&dict, nodes_[std::size_t(node - 1)].parent == 0
                             ? rootObject_
                             : ObjectOf(writer, nodes_[std::size_t(node - 1)].parent));
        dict.append(" /Start ");
        AppendRef(&dict, writer.PageObject(first));
        if (last != first) {
            dict.append(" /End ");
            AppendRef(&dict, writer.PageObject(last));
        }
        if (const auto meta = metadata_.find(node); meta != metadata_.end()) {
            dict.append(" /DPM ");
            AppendMetadata(&dict, meta->second);
        }
        dict.append(" >>");
        writer.WriteObject(object, dict);
    }
    metadata_.erase(node);
}

void PdfDocumentParts::WriteClosedLeaves(PdfWriter& writer, const std::vector<int32_t>& written) {
    if (!On()) return;
    for (int32_t leaf : closedLeaves_) WriteLeaf(writer, leaf, written);
    closedLeaves_.clear();
}

void PdfDocumentParts::Write(PdfWriter& writer, const std::vector<int32_t>& written) {
    if (!On()) return;
    WriteClosedLeaves(writer, written);
    for (std::size_t i = 0; i < nodes_.size(); ++i) WriteLeaf(writer, int32_t(i + 1), written);
    if (nodes_[0].object == 0) return;  // no page of the file is in the tree

    // The inner nodes that are kept, each with its kept children.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (!n.HasChildren() || n.object == 0) continue;
        std::string dict = "<< /Type /DPart /Parent ";
        AppendRef(&dict, n.parent == 0 ? rootObject_ : nodes_[std::size_t(n.parent - 1)].object);
        dict.append(" /DParts [[");
        for (int32_t c = n.firstChild; c != 0; c = nodes_[std::size_t(c - 1)].nextSibling)
            if (const int32_t child = nodes_[std::size_t(c - 1)].object) {
                dict.push_back(' ');
                AppendRef(&dict, child);
            }
        dict.append(" ]]");
        if (const auto meta = metadata_.find(int32_t(i + 1)); meta != metadata_.end()) {
            dict.append(" /DPM ");
            AppendMetadata(&dict, meta->second);
        }
        dict.append(" >>");
        writer.WriteObject(n.object, dict);
    }

    std::string dict = "<< /Type /DPartRoot /DPartRootNode ";
    AppendRef(&dict, nodes_[0].object);
    dict.append(" /NodeNameList [");
    for (const WideString& name : names_) {
        dict.push_back(' ');
        AppendName(&dict, name.GetUTF8String());
    }
    dict.append(" ]");
    if (recordLevel_ >= 0 && recordLevel_ < static_cast<int32_t>(names_.size())) {
        dict.append(" /RecordLevel ");
        AppendInteger(&dict, recordLevel_);
    }
    dict.append(" >>");
    writer.WriteObject(rootObject_, dict);
    std::string entry = " /DPartRoot ";
    AppendRef(&entry, rootObject_);
    writer.AddCatalogEntries(entry);
}

}  // namespace host::pdf
