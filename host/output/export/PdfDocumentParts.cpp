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
    nodes_[std::size_t(parent - 1)].children.push_back(id);
    return id;
}

bool PdfDocumentParts::AddPage(int32_t node, int32_t position, bool) {
    if (node < 1 || node > static_cast<int32_t>(nodes_.size()) || position < 0) return false;
    nodes_[std::size_t(node - 1)].positions.push_back(position);
    return true;
}

bool PdfDocumentParts::AttachMetadata(int32_t node, const std::vector<PDFPartMetadata>& metadata) {
    if (node < 1 || node > static_cast<int32_t>(nodes_.size())) return false;
    nodes_[std::size_t(node - 1)].metadata = metadata;
    return true;
}

// A leaf is kept when one of its pages was written, an inner node when one
// of its children is kept: the tree of a file holds only what it shows.
bool PdfDocumentParts::Keeps(int32_t node, const std::vector<int32_t>& written, std::vector<char>& kept) const {
    const Node& n = nodes_[std::size_t(node - 1)];
    bool keep = false;
    if (n.children.empty()) {
        for (int32_t p : n.positions)
            if (std::size_t(p) < written.size() && written[std::size_t(p)] >= 0) keep = true;
    } else {
        for (int32_t c : n.children) keep = Keeps(c, written, kept) || keep;
    }
    kept[std::size_t(node - 1)] = keep;
    return keep;
}

void PdfDocumentParts::Write(PdfWriter& writer, const std::vector<int32_t>& written) const {
    if (!On()) return;
    std::vector<char> kept(nodes_.size(), 0);
    if (!Keeps(1, written, kept)) return;
    const int32_t root = writer.ReserveObject();
    std::vector<int32_t> objects(nodes_.size(), 0);
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (kept[i]) objects[i] = writer.ReserveObject();

    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!kept[i]) continue;
        const Node& n = nodes_[i];
        std::string dict = "<< /Type /DPart /Parent ";
        AppendRef(&dict, n.parent == 0 ? root : objects[std::size_t(n.parent - 1)]);
        if (!n.children.empty()) {
            dict.append(" /DParts [[");
            for (int32_t c : n.children)
                if (kept[std::size_t(c - 1)]) {
                    dict.push_back(' ');
                    AppendRef(&dict, objects[std::size_t(c - 1)]);
                }
            dict.append(" ]]");
        } else {
            int32_t first = -1, last = -1;
            for (int32_t p : n.positions) {
                const int32_t page = std::size_t(p) < written.size() ? written[std::size_t(p)] : -1;
                if (page < 0) continue;
                if (first < 0) first = page;
                last = page;
                std::string back = "/DPart ";
                AppendRef(&back, objects[i]);
                writer.AddPageEntries(page, back);
            }
            dict.append(" /Start ");
            AppendRef(&dict, writer.PageObject(first));
            if (last != first) {
                dict.append(" /End ");
                AppendRef(&dict, writer.PageObject(last));
            }
        }
        if (!n.metadata.empty()) {
            dict.append(" /DPM ");
            AppendMetadata(&dict, n.metadata);
        }
        dict.append(" >>");
        writer.WriteObject(objects[i], dict);
    }

    std::string dict = "<< /Type /DPartRoot /DPartRootNode ";
    AppendRef(&dict, objects[0]);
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
    writer.WriteObject(root, dict);
    std::string entry = " /DPartRoot ";
    AppendRef(&entry, root);
    writer.AddCatalogEntries(entry);
}

}  // namespace host::pdf
