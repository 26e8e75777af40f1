/*
 * Turns the host's draw events into marker lines in the PostScript stream and sends image classes
 * through the image cache. HandleOPSDrawEvent first drops events that are not for the driver's
 * output, then gets the class name through ClassNameOf, which remembers what GetItemClassName
 * found. A begin-shape event may raise the caller's openCacheForm flag, and the end-shape event
 * closes the form only if it is raised, so the two must share one flag and arrive in that order.
 */
#include "OPSDrawMessages.h"

#include <strings.h>

#include <utility>
#include <vector>

#include "DriverPrefs.h"
#include "ExportState.h"
#include "IDataBase.h"
#include "ImageCache.h"
#include "IObjectModel.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PDFExportIDs.h"
#include "PostScriptInsertion.h"
#include "PrintSetupProvider.h"

namespace {

struct NamedClass {
    uint32_t id;
    const char* name;
};
// Used only when the host's object model is absent or gives an empty name.
constexpr NamedClass kClassNames[] = {
    {551, "kFrameItemBoss"},      {610, "kInlineBoss"},      {611, "kMultiColumnItemBoss"},
    {1295, "kPageBoss"},          {5890, "kImageItem"},      {9473, "kPlacedPDFItemBoss"},
    {25089, "kSplineItemBoss"},   {26113, "kEPSItem"},       {45848, "kTOPFrameItemBoss"},
};

// The name decides, not the class number, and case is ignored. A class that ends up as
// "UnknownItem" is therefore never cached.
bool IsImageClass(const std::string& name) {
    for (const char* image : {"kEPSItem", "kImageItem", "kPlacedPDFItemBoss"})
        if (strcasecmp(name.c_str(), image) == 0) return true;
    return false;
}

bool NoMarkersOnThisPage() {
    // Page numbers count from 1: page 3 reads flags[2]. A number of 0 or beyond the list leaves
    // the markers on.
    const int32_t number = GetPrintSetupState().currentPage;
    const std::vector<uint8_t>& flags = GetExportState().pageNoMarkers;
    return number >= 1 && number <= static_cast<int32_t>(flags.size()) && flags[static_cast<std::size_t>(number - 1)] != 0;
}

// One line into the port, built in a buffer kept across items: a marker
// costs no allocation of its own.
void WriteLine(PostScriptStream* port, const char* head, const std::string& name) {
    static std::string line;
    line.assign(head);
    line += name;
    line += '\n';
    port->Write(line);
}

// The names asked so far in this print, by class: the host is asked once a
// class, not at every event.
std::vector<std::pair<uint32_t, std::string>>& KnownNames() {
    static std::vector<std::pair<uint32_t, std::string>> names;
    return names;
}

// The reference points into the vector, and adding another class may move its contents, so use it
// before the next lookup. Fallback names, "UnknownItem" included, are remembered as well.
const std::string& ClassNameOf(ClassID cls) {
    auto& names = KnownNames();
    for (const auto& [id, name] : names)
        if (id == cls.Get()) return name;
    names.emplace_back(cls.Get(), GetItemClassName(cls));
    return names.back().second;
}

}  // namespace

std::string GetItemClassName(ClassID cls) {
    InterfacePtr<IObjectModel> model(GetExecutionContextSession(), IID_IOBJECTMODEL);
    if (model) {
        const PMString name = model->GetClassName(cls);
        if (!name.IsEmpty()) return name.GetPlatformString();
    }
    for (const NamedClass& c : kClassNames)
        if (c.id == cls.Get()) return c.name;
    return "UnknownItem";
}

void ResetImageCacheList() { GetImageCache().Reset(); }

void ForgetClassNames() { KnownNames().clear(); }

int32_t HandleOPSDrawEvent(int32_t event, const DrawEventData& data, bool* openCacheForm) {
    const ExportState& state = GetExportState();
    if (!state.active) return 0;
    if (event != kDrawShapeEvent && event != kBeginShapeEvent && event != kEndShapeEvent && event != kDrawEvent)
        return 0;
    if ((data.flags & kDrawForOutputFlag) == 0 || !data.postScriptPort) return 0;
    IDataBase* db = data.item.GetDataBase();
    if (!db) return 0;
    // A page without markers still sends its pictures through the cache:
    // the merge plug-in leaves markers off exactly the pages that carry
    // placed graphics, and the cache is how their data travels, not a
    // comment for the downstream tools.
    const bool markers = !NoMarkersOnThisPage();
    // Only the begin and end events go on, because they open and close the cache forms.
    if (!markers && event != kBeginShapeEvent && event != kEndShapeEvent) return 0;
    const std::string& name = ClassNameOf(db->GetClass(data.item.GetUID()));
    PostScriptStream* port = data.postScriptPort;
    switch (event) {
        case kBeginShapeEvent:
            if (markers) WriteLine(port, "%%KVTBeginShapeMessage ", name);
            // The cheap tests come first; IsPlotwispItem has to read the item's link. A picture
            // turned away here answers 0, so the host draws it with its data.
            if (!DriverPrefs().opsImageCache || !IsImageClass(name) || IsPlotwispItem(data.item)) return 0;
            return WriteImageCacheStep(data.item, !CurrentPageOmitted(), port, openCacheForm);
        case kEndShapeEvent:
            if (markers) WriteLine(port, "%%KVTEndShapeMessage ", name);
            if (DriverPrefs().opsImageCache && IsImageClass(name) && openCacheForm && *openCacheForm) {
                *openCacheForm = false;
                // Built on first use and written unchanged for each later form.
                static const std::string close = CacheBlock(true) + "%%_KVT_ENDOFDATA_\n" + CacheBlock(false);
                port->Write(close);
            }
            return 0;
        case kDrawEvent:
            WriteLine(port, "%%KVTDrawMessage ", name);
            return 0;
        default: {
            // Written before the list is consulted, so an item that is left out still has its
            // marker line.
            WriteLine(port, "%%KVTDrawShapeMessage ", name);
            const UIDList& list = state.filterItems;
            // An empty list, or one from another document, filters nothing. Otherwise, with items
            // 10 and 12 listed, item 11 answers 1 and is left out.
            if (list.Length() == 0 || db != list.GetDataBase()) return 0;
            return list.Contains(data.item.GetUID()) ? 0 : 1;
        }
    }
}
