#include "PdfDocumentParts.h"

#include <algorithm>

#include "PdfNumbers.h"

namespace host::pdf {
namespace {

// Children of a node written into an object stream with the other small
// objects; a node with more is written on its own.
constexpr std::size_t kPartKidsPacked = 2000;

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

PdfDocumentParts::Node* PdfDocumentParts::Find(int32_t node) {
    const auto found = nodes_.find(node);
    return found == nodes_.end() ? nullptr : &found->second;
}

int32_t PdfDocumentParts::CreateRootNode() {
    if (count_ == 0) {
        count_ = 1;
        nodes_[1] = Node{};
    }
    return 1;
}

int32_t PdfDocumentParts::CreateNode(int32_t parent) {
    Node* p = Find(parent);
    if (!p || p->complete) return 0;
    p->hasChildren = true;
    const int32_t id = ++count_;
    nodes_[id].parent = parent;
    return id;
}

bool PdfDocumentParts::AddPage(int32_t node, int32_t position, bool last) {
    Node* n = Find(node);
    if (!n || n->closed || n->complete || position < 0) return false;
    // The node and its ancestors; a page for a node under a complete one
    // would break the page order.
    std::vector<int32_t> chain;
    for (int32_t at = node; at != 0;) {
        const Node* a = Find(at);
        if (!a || a->complete) return false;
        chain.push_back(at);
        at = a->parent;
    }
    if (path_.empty() || path_.front() != node) {
        // The nodes of the previous page that are not above this one are
        // complete: lowest first, so that children are written first.
        for (int32_t old : path_) {
            if (std::find(chain.begin(), chain.end(), old) != chain.end()) break;
            Node* o = Find(old);
            if (!o || o->complete) continue;
            o->complete = true;
            if (!o->hasChildren) {
                if (!o->closed) {
                    o->closed = true;
                    closedLeaves_.push_back(old);
                }
            } else {
                completeInner_.push_back(old);
            }
        }
        path_ = std::move(chain);
    }
    positions_[node].push_back(position);
    if (last && !n->hasChildren) {
        n->closed = true;
        closedLeaves_.push_back(node);
    }
    return true;
}

bool PdfDocumentParts::AttachMetadata(int32_t node, const std::vector<PDFPartMetadata>& metadata) {
    if (!Find(node)) return false;
    metadata_[node] = metadata;
    return true;
}

// A node's object, taken with its ancestors' the first time one of its
// leaves is kept, and listed in its parent's children then: the tree of a
// file holds only what it shows, in the order of its pages.
int32_t PdfDocumentParts::ObjectOf(PdfWriter& writer, int32_t node) {
    if (rootObject_ == 0) rootObject_ = writer.ReserveObject();
    Node* n = Find(node);
    if (!n) return 0;
    if (n->object == 0) {
        n->object = writer.ReserveObject();
        if (n->parent != 0) {
            ObjectOf(writer, n->parent);
            if (Node* p = Find(n->parent)) {
                // Objects are taken in rising order: the distance is positive.
                for (uint32_t d = uint32_t(n->object - p->lastKept); ; d >>= 7) {
                    if (d < 0x80) {
                        p->kept.push_back(char(d));
                        break;
                    }
                    p->kept.push_back(char(0x80 | (d & 0x7F)));
                }
                p->lastKept = n->object;
                ++p->keptCount;
            }
        }
    }
    return n->object;
}

void PdfDocumentParts::WriteLeaf(PdfWriter& writer, int32_t node, const std::vector<int32_t>& written) {
    Node* n = Find(node);
    if (!n || n->hasChildren) return;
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
        // The pages' numbers while their dictionaries are still kept.
        const int32_t start = writer.PageObject(first), end = writer.PageObject(last);
        std::string back = "/DPart ";
        AppendRef(&back, object);
        for (int32_t p : positions) {
            const int32_t page = std::size_t(p) < written.size() ? written[std::size_t(p)] : -1;
            if (page < 0) continue;
            writer.AddPageEntries(page, back);
            writer.WriteKeptPage(page);
        }
        const int32_t parent = Find(node)->parent;
        std::string dict = "<< /Type /DPart /Parent ";
        AppendRef(&dict, parent == 0 ? rootObject_ : ObjectOf(writer, parent));
        dict.append(" /Start ");
        AppendRef(&dict, start);
        if (last != first) {
            dict.append(" /End ");
            AppendRef(&dict, end);
        }
        if (const auto meta = metadata_.find(node); meta != metadata_.end()) {
            dict.append(" /DPM ");
            AppendMetadata(&dict, meta->second);
        }
        dict.append(" >>");
        writer.WriteObject(object, dict);
    }
    metadata_.erase(node);
    if (node != 1) nodes_.erase(node);  // the root stays for the DPartRoot
}

// An inner node with the children it keeps; a node none of whose leaves
// kept a page is not written. The root stays for the DPartRoot.
void PdfDocumentParts::WriteInner(PdfWriter& writer, int32_t node) {
    Node* n = Find(node);
    if (!n || !n->hasChildren) return;
    if (n->object != 0) {
        const Node* parent = n->parent == 0 ? nullptr : Find(n->parent);
        std::string dict = "<< /Type /DPart /Parent ";
        AppendRef(&dict, parent ? parent->object : rootObject_);
        dict.append(" /DParts [[");
        // The root of a long job has a child per record: its list goes out
        // a block at a time, as an object of its own, never held whole.
        const bool large = n->keptCount > kPartKidsPacked;
        if (large) writer.BeginObject(n->object);
        int32_t child = 0;
        for (std::size_t at = 0; at < n->kept.size();) {
            uint32_t d = 0;
            for (int shift = 0; at < n->kept.size(); shift += 7) {
                const uint8_t byte = uint8_t(n->kept[at++]);
                d |= uint32_t(byte & 0x7F) << shift;
                if ((byte & 0x80) == 0) break;
            }
            child += int32_t(d);
            dict.push_back(' ');
            AppendRef(&dict, child);
            if (large && dict.size() >= (1u << 16)) {
                writer.Write(dict);
                dict.clear();
            }
        }
        dict.append(" ]]");
        if (const auto meta = metadata_.find(node); meta != metadata_.end()) {
            dict.append(" /DPM ");
            AppendMetadata(&dict, meta->second);
        }
        dict.append(" >>");
        if (large) {
            writer.Write(dict);
            writer.EndObject();
        } else {
            writer.WriteObject(n->object, dict);
        }
    }
    metadata_.erase(node);
    if (node != 1) nodes_.erase(node);
}

void PdfDocumentParts::WriteClosedLeaves(PdfWriter& writer, const std::vector<int32_t>& written) {
    if (!On()) return;
    for (int32_t leaf : closedLeaves_) WriteLeaf(writer, leaf, written);
    closedLeaves_.clear();
    for (int32_t inner : completeInner_) WriteInner(writer, inner);
    completeInner_.clear();
}

void PdfDocumentParts::Write(PdfWriter& writer, const std::vector<int32_t>& written) {
    if (!On()) return;
    WriteClosedLeaves(writer, written);
    // The leaves still open, then the inner nodes from the lowest up: a
    // child is made after its parent, so it has the higher number.
    std::vector<int32_t> open;
    for (const auto& [id, n] : nodes_) open.push_back(id);
    for (int32_t id : open)
        if (Find(id) && !Find(id)->hasChildren) WriteLeaf(writer, id, written);
    for (auto at = open.rbegin(); at != open.rend(); ++at) WriteInner(writer, *at);
    const Node* root = Find(1);
    if (!root || root->object == 0) return;  // no page of the file is in the tree

    std::string dict = "<< /Type /DPartRoot /DPartRootNode ";
    AppendRef(&dict, root->object);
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
    nodes_.clear();
}

}  // namespace host::pdf
