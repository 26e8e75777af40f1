// The user-interface resources of the loaded plug-ins: dialog, panel and
// list-element views ("views"), ordered panel lists ("panellists"), the
// panel creators of each panel service ("panelcreators") and the file-type
// registry ("filetypes"). Each plug-in keeps them in its JSON resource files
// beside its class declarations:
//
//   { "views": [ { "id": 253, "kind": "dialog", "class": "+0x30", "title": "0x1B9B00kNameKey",
//                  "frame": [0, 0, 320, 120], "default": "kOKButtonWidgetID",
//                  "widgets": [ { "kind": "edit", "id": "+0x67", "frame": [10, 10, 300, 30] }, ... ] } ],
//     "panellists": [ { "id": 712, "panels": [ "+0x21D", "+0x21E" ] } ],
//     "panelcreators": [ { "service": "+0x01", "class": "+0x3A" } ],
//     "filetypes": [ { "id": 257, "creator": "InDn", "type": "InD5", "extension": "indd",
//                      "description": "PubFileFamily", "signature": "DOCUMENT", "offset": 16 } ],
//     "icons": [ { "id": 20017, "file": "icons/variable-item.png" } ] }
//
// An icon's file is a PNG picture below the resource folder's "icons"
// folder, embedded with the JSON files.
//
// Numbers take the forms of ResourceNumber.h. A malformed entry makes its
// whole file count as broken: nothing of that file is used and the problem is
// listed, so one bad view never half-builds a dialog.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HostSession.h"
#include "IDs.h"

namespace host::ui {

enum class WidgetKind {
    Panel,        // a group of widgets
    Button,
    CheckBox,
    RadioButton,
    StaticText,
    TextEdit,
    NumericEdit,
    DropDown,
    ListBox,
    TreeView,
    ProgressBar,
    Icon,
    Picture,
    Toggle,       // a picture button with two pictures
    ColorSwatch,
    MultiLineText,
    PanelSwitch,  // shows one panel of a selectable dialog
    ScrollBar,    // scrolls its bound text view ("view")
};

struct WidgetSpec {
    WidgetKind kind = WidgetKind::Panel;
    ClassID cls;                          // 0: the host's class for the kind
    WidgetID id;
    std::array<double, 4> frame{};        // left, top, right, bottom
    std::string text;                     // label or contents; a key when translatable
    bool translatable = true;
    bool visible = true;
    bool enabled = true;
    int32_t state = 0;                    // check boxes, radio buttons, toggles: 0 off, 1 mixed, 2 on
    double value = 0;                     // numeric edits, progress bars
    std::optional<double> minimum, maximum;
    int32_t maxLength = 0;                // 0: no limit
    std::vector<std::string> items;       // drop-down items (keys when translatable)
    int32_t selected = -1;
    RsrcID rsrc;                          // icon or picture; the first picture of a toggle
    RsrcID rsrc2;                         // the second picture of a toggle
    RsrcID element;                       // list boxes: the element view; tree views: the row view
    int32_t binding = 0;                  // frame binding
    bool multiple = false;                // list boxes: several elements may be selected
    WidgetID view;                        // scroll bars: the text view they scroll
    std::vector<WidgetSpec> children;
};

enum class ViewKind { Dialog, Panel, Element };

struct ViewSpec {
    RsrcID id;
    std::string locale;                   // empty: any locale
    ViewKind kind = ViewKind::Dialog;
    ClassID cls;                          // 0: the host's dialog or panel class
    WidgetID widget;                      // the view's own widget ID
    std::string title;                    // dialogs: a key or text
    bool translatable = true;
    std::array<double, 4> frame{};
    bool modeless = false;                // dialogs that never block (progress windows)
    WidgetID defaultButton;               // what Return confirms with (OK when not given)
    std::vector<WidgetSpec> widgets;
    PluginID plugIn;                      // the plug-in that holds the view
};

struct FileTypeSpec {
    uint32_t id = 0;
    uint32_t creator = 0;                 // four-character codes
    uint32_t type = 0;
    std::string extension;                // without the dot
    std::string description;              // a key or text
    std::string signature;                // bytes a file of this type holds at `offset`
    uint32_t offset = 0;
};

struct PanelCreatorSpec {
    ServiceID service;
    ClassID creator;
    PluginID plugIn;
};

class HOST_API ViewResources {
public:
    // Reads the resources of every loaded plug-in.
    void Load(const std::vector<LoadedPlugIn>& plugIns);

    // The view `id` of `plugIn` for `locale`: the one for that locale, else
    // the one for any locale, else the first one for another locale; null
    // when the plug-in has no such view.
    const ViewSpec* FindView(PluginID plugIn, RsrcID id, const std::string& locale) const;
    const std::vector<WidgetID>* FindPanelList(PluginID plugIn, RsrcID id) const;
    // The first panel view (lowest plug-in prefix, then view ID) whose own widget
    // ID is `panel`: a palette the panel manager can show; null when none.
    const ViewSpec* FindPanelView(WidgetID panel) const;
    // The creators registered for a panel service, in load order.
    std::vector<PanelCreatorSpec> PanelCreators(ServiceID service) const;
    const FileTypeSpec* FindFileType(uint32_t id) const;
    const std::vector<FileTypeSpec>& FileTypes() const { return fileTypes_; }
    // The embedded image file of icon `id` of `plugIn` (its path below the
    // plug-in's resource folder), or null.
    const std::string* FindIconFile(PluginID plugIn, RsrcID id) const;
    // The plug-in that declared a class, or 0.
    PluginID OwnerOfClass(ClassID cls) const;

    // One line per broken resource file.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    struct Key {
        uint32_t plugIn;
        uint32_t id;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    std::multimap<Key, ViewSpec> views_;
    std::map<Key, std::vector<WidgetID>> panelLists_;
    std::vector<PanelCreatorSpec> panelCreators_;
    std::vector<FileTypeSpec> fileTypes_;
    std::map<Key, std::string> icons_;
    std::map<uint32_t, uint32_t> classOwners_;
    std::vector<std::string> problems_;
};

// Parses one resource file's user-interface entries; false with `error` when
// the file is malformed. Exposed for the tests.
struct ViewFileContents {
    std::vector<ViewSpec> views;
    std::vector<std::pair<RsrcID, std::vector<WidgetID>>> panelLists;
    std::vector<PanelCreatorSpec> panelCreators;
    std::vector<FileTypeSpec> fileTypes;
    std::vector<std::pair<RsrcID, std::string>> icons;
};
HOST_API bool ReadViewResourceFile(const char* data, std::size_t size, PluginID prefix, ViewFileContents& out,
                                   std::string* error);

// Four-character codes as resource texts: "InDn" <-> 0x496E446E.
HOST_API std::optional<uint32_t> FourCharCode(const std::string& text);

}  // namespace host::ui
