#include "PdfPostDocument.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfpost {

struct PdfPostDocument::Impl {
    QPDF pdf;
    // Documents whose pages were overlaid: their streams are read when the
    // document is written, so they live as long as it does.
    std::vector<std::shared_ptr<QPDF>> overlays;
    // The pages as the extraction found them: the library checks its own
    // list against the page tree on every call, which costs the whole tree.
    std::vector<QPDFObjectHandle> extractable;
    // The outline in reading order, each item with the index of its parent
    // (-1 at the top), and the items by the page they go to: read once, so
    // that a file finds its own items without walking the whole outline.
    struct OutlineItem {
        QPDFObjectHandle item;
        int parent = -1;
    };
    std::vector<OutlineItem> outline;
    std::map<QPDFObjGen, std::vector<int>> outlineOfPage;
    bool outlineRead = false;

    void ReadOutline();
    // Gives `out` the outline items that go to its pages (`pageCopies`, by
    // source page), with the items above them as headings.
    void ExtractOutline(const std::map<QPDFObjGen, QPDFObjectHandle>& pageCopies, QPDF& out);
};

namespace {

using PageSet = std::set<QPDFObjGen>;

// The page a destination (array, name-tree value or action) points at.
QPDFObjGen DestinationPage(QPDFObjectHandle dest) {
    if (dest.isDictionary()) {
        if (dest.hasKey("/D")) return DestinationPage(dest.getKey("/D"));
        return QPDFObjGen();
    }
    if (dest.isArray() && dest.getArrayNItems() > 0) {
        QPDFObjectHandle page = dest.getArrayItem(0);
        if (page.isIndirect()) return page.getObjGen();
    }
    return QPDFObjGen();
}

bool PointsAtRemoved(QPDFObjectHandle item, const PageSet& removed) {
    QPDFObjGen target;
    if (item.hasKey("/Dest")) target = DestinationPage(item.getKey("/Dest"));
    else if (item.hasKey("/A")) target = DestinationPage(item.getKey("/A"));
    return target.isIndirect() && removed.count(target) > 0;
}

// Relinks the outline items under `parent` without the ones that point at
// removed pages (their subtrees go with them). Answers the visible count.
int PruneOutlineLevel(QPDFObjectHandle parent, const PageSet& removed) {
    std::vector<QPDFObjectHandle> kept;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle item = parent.getKey("/First"); item.isDictionary(); item = item.getKey("/Next")) {
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second) break;  // a loop in the list
        if (PointsAtRemoved(item, removed)) continue;
        kept.push_back(item);
    }
    int count = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        QPDFObjectHandle item = kept[i];
        if (i == 0) item.removeKey("/Prev");
        else item.replaceKey("/Prev", kept[i - 1]);
        if (i + 1 == kept.size()) item.removeKey("/Next");
        else item.replaceKey("/Next", kept[i + 1]);
        int below = item.hasKey("/First") ? PruneOutlineLevel(item, removed) : 0;
        if (item.hasKey("/Count") && item.getKey("/Count").isInteger()) {
            const bool open = item.getKey("/Count").getIntValue() > 0;
            if (below == 0) item.removeKey("/Count");
            else item.replaceKey("/Count", QPDFObjectHandle::newInteger(open ? below : -below));
            if (open) count += below;
        }
        ++count;
    }
    if (kept.empty()) {
        parent.removeKey("/First");
        parent.removeKey("/Last");
    } else {
        parent.replaceKey("/First", kept.front());
        parent.replaceKey("/Last", kept.back());
    }
    return count;
}

// Prunes a document-part node: a leaf keeps the remaining pages of its
// range; a node without remaining children goes. False: remove `node`.
bool PruneDocumentPart(QPDFObjectHandle node, const std::map<QPDFObjGen, int>& order,
                       const std::vector<bool>& removedAt, const std::vector<QPDFObjectHandle>& pages,
                       std::set<QPDFObjGen>& seen) {
    if (!node.isDictionary()) return false;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return false;
    if (node.hasKey("/DParts")) {
        QPDFObjectHandle groups = node.getKey("/DParts");
        if (!groups.isArray()) return false;
        auto newGroups = QPDFObjectHandle::newArray();
        for (int g = 0; g < groups.getArrayNItems(); ++g) {
            QPDFObjectHandle group = groups.getArrayItem(g);
            if (!group.isArray()) continue;
            auto kept = QPDFObjectHandle::newArray();
            for (int k = 0; k < group.getArrayNItems(); ++k) {
                QPDFObjectHandle child = group.getArrayItem(k);
                if (PruneDocumentPart(child, order, removedAt, pages, seen)) kept.appendItem(child);
            }
            if (kept.getArrayNItems() > 0) newGroups.appendItem(kept);
        }
        if (newGroups.getArrayNItems() == 0) return false;
        node.replaceKey("/DParts", newGroups);
        return true;
    }
    QPDFObjectHandle start = node.getKey("/Start");
    QPDFObjectHandle end = node.hasKey("/End") ? node.getKey("/End") : start;
    if (!start.isIndirect() || !end.isIndirect()) return false;
    auto s = order.find(start.getObjGen());
    auto e = order.find(end.getObjGen());
    if (s == order.end() || e == order.end() || e->second < s->second) return false;
    int first = -1, last = -1;
    for (int i = s->second; i <= e->second; ++i) {
        if (removedAt[i]) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return false;
    node.replaceKey("/Start", pages[first]);
    if (last == first) node.removeKey("/End");
    else node.replaceKey("/End", pages[last]);
    return true;
}

void PruneNamedDestinations(QPDF& pdf, const PageSet& removed) {
    QPDFObjectHandle root = pdf.getRoot();
    if (root.hasKey("/Dests") && root.getKey("/Dests").isDictionary()) {
        QPDFObjectHandle dests = root.getKey("/Dests");
        for (const auto& key : dests.getKeys())
            if (removed.count(DestinationPage(dests.getKey(key)))) dests.removeKey(key);
    }
    QPDFObjectHandle names = root.getKey("/Names");
    if (names.isDictionary() && names.hasKey("/Dests")) {
        QPDFNameTreeObjectHelper tree(names.getKey("/Dests"), pdf);
        std::vector<std::string> gone;
        for (auto& entry : tree)
            if (removed.count(DestinationPage(entry.second))) gone.push_back(entry.first);
        for (const auto& name : gone) tree.remove(name);
    }
}


// `value` of the source as a value of `out`: indirect objects are copied
// with what they use, direct ones rebuilt, since only indirect objects
// cross between documents.
QPDFObjectHandle CopyValue(QPDF& out, QPDFObjectHandle value) {
    if (value.isIndirect()) return out.copyForeignObject(value);
    if (value.isArray()) {
        auto copy = QPDFObjectHandle::newArray();
        for (int i = 0; i < value.getArrayNItems(); ++i) copy.appendItem(CopyValue(out, value.getArrayItem(i)));
        return copy;
    }
    if (value.isDictionary()) {
        auto copy = QPDFObjectHandle::newDictionary();
        for (const auto& key : value.getKeys()) copy.replaceKey(key, CopyValue(out, value.getKey(key)));
        return copy;
    }
    return value.shallowCopy();
}

// The document-part tree of an extracted file: the nodes of its pages'
// parts and their ancestors, each a copy of the source's node (its
// metadata with it) with the file's own pages and children. Reached from
// the pages upwards, so that a file costs its own parts and not the tree.
class ExtractedParts {
public:
    explicit ExtractedParts(QPDF& out) : out_(out) {}

    // Page `copy` of the file was source page `page`, whose part is `leaf`.
    void AddPage(QPDFObjectHandle leaf, QPDFObjectHandle copy) {
        if (!leaf.isDictionary() || !leaf.isIndirect() || leaf.hasKey("/DParts")) return;
        QPDFObjectHandle node = NodeFor(leaf, 0);
        if (!node.isInitialized()) return;
        if (!node.hasKey("/Start")) node.replaceKey("/Start", copy);
        else node.replaceKey("/End", copy);
        copy.replaceKey("/DPart", node);
    }

    // Writes the children of the inner nodes and the DPartRoot.
    void Finish() {
        if (!root_.isInitialized() || !rootNode_.isInitialized()) return;
        for (auto& [node, children] : children_) {
            auto group = QPDFObjectHandle::newArray();
            for (const QPDFObjectHandle& child : children) group.appendItem(child);
            auto groups = QPDFObjectHandle::newArray();
            groups.appendItem(group);
            copies_[node].replaceKey("/DParts", groups);
        }
        auto partRoot = out_.makeIndirectObject(QPDFObjectHandle::newDictionary());
        for (const auto& key : root_.getKeys())
            if (key != "/DPartRootNode") partRoot.replaceKey(key, CopyValue(out_, root_.getKey(key)));
        partRoot.replaceKey("/DPartRootNode", rootNode_);
        rootNode_.replaceKey("/Parent", partRoot);
        out_.getRoot().replaceKey("/DPartRoot", partRoot);
    }

private:
    // The file's copy of source node `node`, made with its ancestors the
    // first time; uninitialized when the chain does not end at a DPartRoot.
    QPDFObjectHandle NodeFor(QPDFObjectHandle node, int depth) {
        const QPDFObjGen id = node.getObjGen();
        if (const auto found = copies_.find(id); found != copies_.end()) return found->second;
        QPDFObjectHandle parent = node.getKey("/Parent");
        if (depth > 64 || !parent.isDictionary() || !parent.isIndirect()) return {};
        QPDFObjectHandle parentCopy;
        if (parent.hasKey("/DPartRootNode")) {
            if (root_.isInitialized() || parent.getKey("/DPartRootNode").getObjGen() != id) return {};
            root_ = parent;
        } else {
            parentCopy = NodeFor(parent, depth + 1);
            if (!parentCopy.isInitialized()) return {};
        }
        auto copy = out_.makeIndirectObject(QPDFObjectHandle::newDictionary());
        for (const auto& key : node.getKeys())
            if (key != "/Parent" && key != "/DParts" && key != "/Start" && key != "/End")
                copy.replaceKey(key, CopyValue(out_, node.getKey(key)));
        copies_.emplace(id, copy);
        if (parentCopy.isInitialized()) {
            copy.replaceKey("/Parent", parentCopy);
            children_[parent.getObjGen()].push_back(copy);
        } else {
            rootNode_ = copy;
        }
        return copy;
    }

    QPDF& out_;
    std::map<QPDFObjGen, QPDFObjectHandle> copies_;
    std::map<QPDFObjGen, std::vector<QPDFObjectHandle>> children_;  // in the order the pages reach them
    QPDFObjectHandle root_, rootNode_;
};

// A destination (array or GoTo action) rewritten to the file's copy of its
// page; uninitialized when it goes elsewhere.
QPDFObjectHandle CopyDestination(QPDF& out, QPDFObjectHandle dest,
                                 const std::map<QPDFObjGen, QPDFObjectHandle>& pageCopies) {
    if (dest.isDictionary()) {
        QPDFObjectHandle target = CopyDestination(out, dest.getKey("/D"), pageCopies);
        if (!target.isInitialized()) return {};
        auto action = QPDFObjectHandle::newDictionary();
        action.replaceKey("/S", QPDFObjectHandle::newName("/GoTo"));
        action.replaceKey("/D", target);
        return action;
    }
    if (!dest.isArray() || dest.getArrayNItems() == 0) return {};
    const auto page = pageCopies.find(dest.getArrayItem(0).getObjGen());
    if (page == pageCopies.end()) return {};
    auto copy = QPDFObjectHandle::newArray();
    copy.appendItem(page->second);
    for (int i = 1; i < dest.getArrayNItems(); ++i) copy.appendItem(CopyValue(out, dest.getArrayItem(i)));
    return copy;
}

// Links `items` (the file's outline items, in reading order) under
// `parent`: answers the count of the items a reader shows open.
int LinkOutline(QPDFObjectHandle parent, const std::vector<QPDFObjectHandle>& items,
                const std::map<QPDFObjGen, std::vector<QPDFObjectHandle>>& childrenOf,
                const std::map<QPDFObjGen, bool>& open) {
    if (items.empty()) return 0;
    int count = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QPDFObjectHandle item = items[i];
        item.replaceKey("/Parent", parent);
        if (i > 0) item.replaceKey("/Prev", items[i - 1]);
        if (i + 1 < items.size()) item.replaceKey("/Next", items[i + 1]);
        const auto below = childrenOf.find(item.getObjGen());
        if (below != childrenOf.end()) {
            const int shown = LinkOutline(item, below->second, childrenOf, open);
            const bool isOpen = open.at(item.getObjGen());
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(isOpen ? shown : -shown));
            if (isOpen) count += shown;
        }
        ++count;
    }
    parent.replaceKey("/First", items.front());
    parent.replaceKey("/Last", items.back());
    return count;
}

}  // namespace

void PdfPostDocument::Impl::ReadOutline() {
    outlineRead = true;
    QPDFObjectHandle top = pdf.getRoot().getKey("/Outlines");
    if (!top.isDictionary()) return;
    std::set<QPDFObjGen> seen;
    // Depth first, in reading order; a loop in the lists ends the walk.
    const auto walk = [&](auto&& self, QPDFObjectHandle parent, int parentIndex, int depth) -> void {
        if (depth > 64) return;
        for (QPDFObjectHandle item = parent.getKey("/First"); item.isDictionary(); item = item.getKey("/Next")) {
            if (!item.isIndirect() || !seen.insert(item.getObjGen()).second) return;
            const int index = static_cast<int>(outline.size());
            outline.push_back(OutlineItem{item, parentIndex});
            QPDFObjGen target;
            if (item.hasKey("/Dest")) target = DestinationPage(item.getKey("/Dest"));
            else if (item.hasKey("/A")) target = DestinationPage(item.getKey("/A"));
            if (target.isIndirect()) outlineOfPage[target].push_back(index);
            self(self, item, index, depth + 1);
        }
    };
    walk(walk, top, -1, 0);
}

void PdfPostDocument::Impl::ExtractOutline(const std::map<QPDFObjGen, QPDFObjectHandle>& pageCopies, QPDF& out) {
    if (!outlineRead) ReadOutline();
    std::set<int> kept;
    for (const auto& [page, copy] : pageCopies) {
        const auto items = outlineOfPage.find(page);
        if (items == outlineOfPage.end()) continue;
        for (int index : items->second)
            for (int at = index; at >= 0 && kept.insert(at).second; at = outline[std::size_t(at)].parent) {
            }
    }
    if (kept.empty()) return;
    std::map<int, QPDFObjectHandle> copies;
    std::map<QPDFObjGen, std::vector<QPDFObjectHandle>> childrenOf;
    std::map<QPDFObjGen, bool> open;
    std::vector<QPDFObjectHandle> topItems;
    auto top = out.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    for (int index : kept) {  // in reading order: a parent comes before its children
        OutlineItem source = outline[std::size_t(index)];
        auto copy = out.makeIndirectObject(QPDFObjectHandle::newDictionary());
        for (const char* key : {"/Title", "/C", "/F"})
            if (source.item.hasKey(key)) copy.replaceKey(key, CopyValue(out, source.item.getKey(key)));
        // An item above the file's pages that goes elsewhere stays as a
        // heading without a destination.
        for (const char* key : {"/Dest", "/A"})
            if (source.item.hasKey(key))
                if (QPDFObjectHandle dest = CopyDestination(out, source.item.getKey(key), pageCopies);
                    dest.isInitialized())
                    copy.replaceKey(key, dest);
        QPDFObjectHandle count = source.item.getKey("/Count");
        open[copy.getObjGen()] = count.isInteger() && count.getIntValue() > 0;
        copies[index] = copy;
        if (source.parent < 0) topItems.push_back(copy);
        else childrenOf[copies.at(source.parent).getObjGen()].push_back(copy);
    }
    const int shown = LinkOutline(top, topItems, childrenOf, open);
    top.replaceKey("/Count", QPDFObjectHandle::newInteger(shown));
    out.getRoot().replaceKey("/Outlines", top);
}

PdfPostDocument::PdfPostDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfPostDocument::~PdfPostDocument() = default;

std::unique_ptr<PdfPostDocument> PdfPostDocument::Open(const std::string& path, std::string& error) {
    try {
        auto impl = std::make_unique<Impl>();
        impl->pdf.setSuppressWarnings(true);
        impl->pdf.processFile(path.c_str());
        return std::unique_ptr<PdfPostDocument>(new PdfPostDocument(std::move(impl)));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::unique_ptr<PdfPostDocument> PdfPostDocument::ExtractPages(const std::vector<int>& pageNumbers, std::string& error) {
    try {
        QPDF& source = impl_->pdf;
        if (impl_->extractable.empty()) impl_->extractable = source.getAllPages();
        const std::vector<QPDFObjectHandle>& pages = impl_->extractable;
        auto impl = std::make_unique<Impl>();
        impl->pdf.setSuppressWarnings(true);
        impl->pdf.emptyPDF();
        QPDF& out = impl->pdf;
        int previous = 0;
        ExtractedParts parts(out);
        std::map<QPDFObjGen, QPDFObjectHandle> pageCopies;
        for (int number : pageNumbers) {
            if (number <= previous || number > static_cast<int>(pages.size())) {
                error = "invalid page number " + std::to_string(number);
                return nullptr;
            }
            previous = number;
            QPDFObjectHandle page = pages[std::size_t(number - 1)];
            // The back-reference would bring the whole part tree, and
            // through it every page, along: the page is copied without it
            // and given its part of the file's own tree.
            QPDFObjectHandle part = page.getKey("/DPart");
            if (!part.isNull()) page.removeKey("/DPart");
            QPDFObjectHandle copy = out.copyForeignObject(page);  // with what it uses
            if (!part.isNull()) page.replaceKey("/DPart", part);
            // What the page takes from the page tree above it goes with the
            // copy, looked up for this page alone.
            for (const char* key : {"/MediaBox", "/CropBox", "/Resources", "/Rotate"}) {
                if (page.hasKey(key)) continue;
                QPDFObjectHandle node = page.getKey("/Parent");
                for (int depth = 0; depth < 64 && node.isDictionary(); ++depth, node = node.getKey("/Parent"))
                    if (node.hasKey(key)) {
                        copy.replaceKey(key, CopyValue(out, node.getKey(key)));
                        break;
                    }
            }
            out.addPage(copy, false);
            pageCopies.emplace(page.getObjGen(), copy);
            parts.AddPage(part, copy);
        }
        parts.Finish();
        impl_->ExtractOutline(pageCopies, out);
        // Direct values are rebuilt rather than made indirect in the
        // source, which would cost a pass over all its objects each time.
        QPDFObjectHandle root = source.getRoot();
        for (const char* key : {"/OutputIntents", "/Metadata"})
            if (root.hasKey(key)) out.getRoot().replaceKey(key, CopyValue(out, root.getKey(key)));
        QPDFObjectHandle info = source.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            QPDFObjectHandle copy = CopyValue(out, info);
            out.getTrailer().replaceKey("/Info", copy.isIndirect() ? copy : out.makeIndirectObject(copy));
        }
        return std::unique_ptr<PdfPostDocument>(new PdfPostDocument(std::move(impl)));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

int PdfPostDocument::PageCount() const {
    try {
        return static_cast<int>(impl_->pdf.getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

int PdfPostDocument::StatedPageCount() const {
    try {
        QPDFObjectHandle count = impl_->pdf.getRoot().getKey("/Pages").getKey("/Count");
        return count.isInteger() && count.getIntValue() >= 0 && count.getIntValue() <= INT32_MAX
                   ? static_cast<int>(count.getIntValue())
                   : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool PdfPostDocument::PageSize(int pageNumber, double& width, double& height) const {
    try {
        auto pages = QPDFPageDocumentHelper(impl_->pdf).getAllPages();
        if (pageNumber < 1 || pageNumber > static_cast<int>(pages.size())) return false;
        auto box = pages[pageNumber - 1].getMediaBox().getArrayAsRectangle();
        width = box.urx - box.llx;
        height = box.ury - box.lly;
        return width > 0 && height > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool PdfPostDocument::DeletePage(int pageNumber, std::string& error) {
    const int n = PageCount();
    if (pageNumber < 1 || pageNumber > n) {
        error = "invalid page number " + std::to_string(pageNumber);
        return false;
    }
    std::vector<int> keep;
    for (int i = 1; i <= n; ++i)
        if (i != pageNumber) keep.push_back(i);
    return KeepPages(keep, error);
}

bool PdfPostDocument::KeepPages(const std::vector<int>& pageNumbers, std::string& error) {
    try {
        QPDF& pdf = impl_->pdf;
        QPDFPageDocumentHelper helper(pdf);
        auto pageHelpers = helper.getAllPages();
        const int n = static_cast<int>(pageHelpers.size());
        std::vector<bool> removedAt(n, true);
        int previous = 0;
        for (int number : pageNumbers) {
            if (number <= previous || number > n) {
                error = "invalid page number " + std::to_string(number);
                return false;
            }
            removedAt[number - 1] = false;
            previous = number;
        }
        std::vector<QPDFObjectHandle> pages;
        std::map<QPDFObjGen, int> order;
        PageSet removed;
        for (int i = 0; i < n; ++i) {
            pages.push_back(pageHelpers[i].getObjectHandle());
            order[pages.back().getObjGen()] = i;
            if (removedAt[i]) removed.insert(pages.back().getObjGen());
        }
        if (removed.empty()) return true;

        QPDFObjectHandle root = pdf.getRoot();
        if (root.hasKey("/Outlines") && root.getKey("/Outlines").isDictionary()) {
            QPDFObjectHandle outlines = root.getKey("/Outlines");
            const int count = PruneOutlineLevel(outlines, removed);
            if (count == 0) outlines.removeKey("/Count");
            else outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
        }
        if (root.hasKey("/DPartRoot")) {
            QPDFObjectHandle partRoot = root.getKey("/DPartRoot");
            std::set<QPDFObjGen> seen;
            if (!partRoot.isDictionary() ||
                !PruneDocumentPart(partRoot.getKey("/DPartRootNode"), order, removedAt, pages, seen))
                root.removeKey("/DPartRoot");
        }
        PruneNamedDestinations(pdf, removed);
        if (root.hasKey("/OpenAction") && removed.count(DestinationPage(root.getKey("/OpenAction"))))
            root.removeKey("/OpenAction");

        for (int i = n - 1; i >= 0; --i)
            if (removedAt[i]) helper.removePage(pageHelpers[i]);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool PdfPostDocument::SetProducer(const std::string& utf8, std::string& error) {
    try {
        QPDFObjectHandle trailer = impl_->pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = impl_->pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(utf8));
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool PdfPostDocument::OverlayPage(int pageNumber, const std::string& overlayPath, std::string& error) {
    try {
        auto pages = QPDFPageDocumentHelper(impl_->pdf).getAllPages();
        if (pageNumber < 1 || pageNumber > static_cast<int>(pages.size())) {
            error = "invalid page number " + std::to_string(pageNumber);
            return false;
        }
        auto overlay = std::make_shared<QPDF>();
        overlay->setSuppressWarnings(true);
        overlay->processFile(overlayPath.c_str());
        auto overlayPages = QPDFPageDocumentHelper(*overlay).getAllPages();
        if (overlayPages.empty()) {
            error = "the overlay has no page";
            return false;
        }
        QPDFObjectHandle form = impl_->pdf.copyForeignObject(overlayPages[0].getFormXObjectForPage());
        impl_->overlays.push_back(overlay);

        QPDFPageObjectHelper page = pages[pageNumber - 1];
        QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        if (!resources.getKey("/XObject").isDictionary())
            resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        int suffix = 0;
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        resources.getKey("/XObject").replaceKey(name, form);

        auto box = page.getMediaBox().getArrayAsRectangle();
        char placement[128];
        std::snprintf(placement, sizeof placement, "Q q 1 0 0 1 %.4f %.4f cm %s Do Q\n", box.llx, box.lly,
                      name.c_str());
        // The old contents are wrapped so that their graphics state cannot
        // leak into the overlay.
        page.addPageContents(QPDFObjectHandle::newStream(&impl_->pdf, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&impl_->pdf, placement), false);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool PdfPostDocument::Write(const std::string& path, std::string& error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private (0600); the file it becomes is an
    // ordinary output file, readable as the user's umask allows.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        error = std::string("cannot set the temporary file's permissions: ") + std::strerror(errno);
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = std::string("cannot open the temporary file: ") + std::strerror(errno);
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    try {
        QPDFWriter writer(impl_->pdf);
        writer.setOutputFile(temp.c_str(), file, false);
        writer.write();
    } catch (const std::exception& e) {
        error = e.what();
        std::fclose(file);
        unlink(temp.c_str());
        return false;
    }
    // A write that failed inside the writer (a full disk, a file grown past
    // its limit) may have been swallowed by its own flush: the stream's
    // error flag still tells.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed) {
        error = std::string("cannot write the file: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot rename the file: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace pdfpost
