// The entry listing: every entry in collection order under a block for its
// page item (item counter, frame kind, page, manufacturers).
#include "output/IndexWriters.h"

namespace {

// Looks the header texts up once per listing; FormatEntryListings makes one and passes it on to
// every block.
struct ListingHeaders {
    PMString item, type, page, mfg, entry;
    ListingHeaders()
        : item("0x13c700kItemHeaderKey", PMString::kTranslateDuringCall),
          type("0x13c700kTypeHeaderKey", PMString::kTranslateDuringCall),
          page("0x13c700kPageHeaderKey", PMString::kTranslateDuringCall),
          mfg("0x13c700kMfgHeaderKey", PMString::kTranslateDuringCall),
          entry("0x13c700kEntryHeaderKey", PMString::kTranslateDuringCall) {}
};

void PutField(IndexTextOutput& out, const PMString& header, const PMString& value) {
    out.Put(header);
    out.Put(":\t");
    out.Put(value);
    out.EndLine();
}

// The entries of one page item follow each other.
bool SameItem(const IndexEntry& a, const IndexEntry& b) {
    return a.itemNumber == b.itemNumber && a.tag.item == b.tag.item;
}

// Writes the block above an item's entries. It looks ahead from `first` without moving the
// caller's position, so the same entries are still listed one by one afterwards.
void WriteItemBlock(const IndexEntryList& entries, std::size_t first, int32_t itemCounter,
                    const ListingHeaders& h, IndexTextOutput& out) {
    const IndexEntry& e = entries[first];
    out.Put(std::string_view("--------------------------------------------------"));
    out.EndLine();
    out.Put(h.item);
    out.Put(":\t");
    out.PutNumber(itemCounter);
    out.EndLine();
    PutField(out, h.type, e.frameKind);
    // Only the first page is shown; an item without pages still gets the line, with an empty
    // value.
    PutField(out, h.page, e.pages.empty() ? PMString() : e.pages.front().pageLabel);
    // Stops at the first entry of another item, so it depends on an item's entries being adjacent.
    // Names are not merged: two entries with the same manufacturer give two lines.
    for (std::size_t k = first; k < entries.size() && SameItem(entries[k], e); ++k)
        if (!entries[k].tag.manufacturer.IsEmpty()) PutField(out, h.mfg, entries[k].tag.manufacturer);
}

}  // namespace

int32_t FormatEntryListings(const IndexEntryList& entries, IndexTextOutput& out) {
    const ListingHeaders h;
    int32_t itemCounter = 0, entryCounter = 0, itemDocument = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& e = entries[i];
        if (i == 0 || e.itemNumber != entries[i - 1].itemNumber) {
            // Items count from 1 again in each document: two items in one document followed by one
            // in the next are numbered 1, 2, 1.
            itemCounter = (i == 0 || e.documentNumber != itemDocument) ? 1 : itemCounter + 1;
            itemDocument = e.documentNumber;
            WriteItemBlock(entries, i, itemCounter, h, out);
            // Entry numbers restart with each block; the increment before printing makes the first
            // one 1.
            entryCounter = 0;
        }
        out.Put(h.entry);
        out.Put(' ');
        out.PutNumber(++entryCounter);
        out.Put(":\t");
        const bool mfg = !e.tag.manufacturer.IsEmpty();
        if (mfg) {
            out.Put(h.mfg);
            out.Put(":    ");
            out.Put(e.tag.manufacturer);
            out.EndLine();
        }
        if (e.tag.level[0].IsEmpty()) continue;
        // The manufacturer has already ended its line, so level 1 needs a tab of its own. With
        // manufacturer M and levels x and y the output is "M", then one tab and x, then two tabs
        // and y; without a manufacturer, x follows the entry number directly.
        if (mfg) out.Put('\t');
        static constexpr std::string_view kIndent[4] = {"", "\t\t", "\t\t\t", "\t\t\t\t"};
        // The first empty level ends the entry, so a deeper level below a gap is not printed.
        for (int n = 0; n < 4 && !e.tag.level[n].IsEmpty(); ++n) {
            out.Put(kIndent[n]);
            out.Put(e.tag.level[n]);
            out.EndLine();
        }
    }
    return static_cast<int32_t>(entries.size());
}
