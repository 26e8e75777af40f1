/*
 * Puts an entry's page references into print order and writes them as the tail of an index line.
 * WritePageList sorts and thins the caller's own vector, writes the prefix, then either lists the
 * references one by one or hands them to WriteRanges. Both ways print a single reference through
 * WritePageRef. References with a page text stand first and take no part in ranges.
 */
#include "output/PageList.h"

#include <algorithm>

namespace {

bool HasText(const PageRef& page) { return !page.pageText.IsEmpty(); }

bool PageComesFirst(const PageRef& a, const PageRef& b) {
    if (HasText(a) != HasText(b)) return HasText(a);
    if (HasText(a)) return a.pageText.Compare(true, b.pageText) < 0;
    return a.pageNumber < b.pageNumber;
}

void OrderPages(std::vector<PageRef>& pages) {
    // Stable, so that two references to one page number keep their order.
    std::stable_sort(pages.begin(), pages.end(), PageComesFirst);
    // The exact order puts equal page texts side by side.
    const auto repeated = [](const PageRef& a, const PageRef& b) { return HasText(a) && a.pageText == b.pageText; };
    // std::unique only drops neighbours, so this relies on the sort above. Numbered references
    // stay, even with equal numbers.
    pages.erase(std::unique(pages.begin(), pages.end(), repeated), pages.end());
}

// `run` counts the consecutive pages held back since the last one written. Pages 3, 4, 5, 8 write
// 3, hold 4 and 5 (run 2), then at 8 write the range separator, 5, the number separator and 8.
// Pages 3 and 4 alone give run 1 and are joined by the plain separator.
void WriteRanges(IndexTextOutput& out, const std::vector<PageRef>& pages, const IndexWriterSettings& s) {
    const PageRef* previous = nullptr;  // the last page without a page text
    int32_t run = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const PageRef& page = pages[k];
        const bool last = k + 1 == pages.size();
        if (k == 0) {
            WritePageRef(out, page, s);
        } else if (!HasText(page) && previous && page.pageNumber == previous->pageNumber + 1) {
            ++run;
            if (last) {
                out.Put(run > 1 ? s.pageRangeSeparator : s.pageNumberSeparator);
                WritePageRef(out, page, s);
            }
        } else {
            if (run >= 1) {
                out.Put(run > 1 ? s.pageRangeSeparator : s.pageNumberSeparator);
                WritePageRef(out, *previous, s);
            }
            run = 0;
            out.Put(s.pageNumberSeparator);
            WritePageRef(out, page, s);
        }
        if (!HasText(page)) previous = &page;
    }
}

}  // namespace

void WritePageRef(IndexTextOutput& out, const PageRef& page, const IndexWriterSettings& settings) {
    if (HasText(page))
        out.Put(page.pageText);
    else if (settings.pageLabelMode == 0)
        out.PutNumber(page.pageNumber);
    else
        out.Put(page.pageLabel);
}

void WritePageList(IndexTextOutput& out, std::vector<PageRef>& pages, const IndexWriterSettings& settings) {
    OrderPages(pages);
    out.Put(settings.pageNumberPrefix);
    if (settings.pageRanges) return WriteRanges(out, pages, settings);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0) out.Put(settings.pageNumberSeparator);
        WritePageRef(out, pages[k], settings);
    }
}
