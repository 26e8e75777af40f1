#include "PdfPostDocument.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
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

}  // namespace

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
        for (int number : pageNumbers) {
            if (number <= previous || number > static_cast<int>(pages.size())) {
                error = "invalid page number " + std::to_string(number);
                return nullptr;
            }
            previous = number;
            QPDFObjectHandle page = pages[std::size_t(number - 1)];
            // A back-reference would bring the whole part tree, and through
            // it every page, along.
            if (page.hasKey("/DPart")) page.removeKey("/DPart");
            out.addPage(page, false);  // a foreign page is copied with what it uses
        }
        // Only indirect objects cross between documents: a direct one is
        // made indirect in the source first.
        const auto copy = [&](QPDFObjectHandle object) {
            return out.copyForeignObject(object.isIndirect() ? object : source.makeIndirectObject(object));
        };
        QPDFObjectHandle root = source.getRoot();
        for (const char* key : {"/OutputIntents", "/Metadata"})
            if (root.hasKey(key)) out.getRoot().replaceKey(key, copy(root.getKey(key)));
        QPDFObjectHandle info = source.getTrailer().getKey("/Info");
        if (info.isDictionary()) out.getTrailer().replaceKey("/Info", copy(info));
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
