/*
 * Turns the user-interface part of the plug-ins' JSON resource files into typed specs and answers
 * lookups on them. Load walks the plug-ins and hands each JSON file to ReadViewResourceFile, whose
 * Reader checks and fills a ViewFileContents for that file alone; Load then merges it into the
 * maps and lists that the Find methods search. A file that fails adds one line to the problems and
 * nothing else, because merging starts only after the whole file was read. Lookups see only what
 * earlier Load calls stored, and those returning pointers point into these containers.
 */
#include "ViewResources.h"


#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "JsonReader.h"

namespace host::ui {
namespace {

using rapidjson::Value;

struct KindEntry {
    WidgetKind kind;
    const char* name;
};

// Every WidgetKind has an entry here; a new kind cannot be used in a resource file until it gets
// one. The order does not matter, as Widget compares names only.
constexpr KindEntry kKinds[] = {
    {WidgetKind::Panel, "panel"},         {WidgetKind::Button, "button"},
    {WidgetKind::CheckBox, "checkbox"},   {WidgetKind::RadioButton, "radio"},
    {WidgetKind::StaticText, "text"},     {WidgetKind::TextEdit, "edit"},
    {WidgetKind::NumericEdit, "numeric"}, {WidgetKind::DropDown, "dropdown"},
    {WidgetKind::ListBox, "listbox"},     {WidgetKind::TreeView, "treeview"},
    {WidgetKind::ProgressBar, "progress"}, {WidgetKind::Icon, "icon"},
    {WidgetKind::Picture, "picture"},     {WidgetKind::Toggle, "toggle"},
    {WidgetKind::ColorSwatch, "swatch"},  {WidgetKind::MultiLineText, "multiline"},
    {WidgetKind::ScrollBar, "scrollbar"},
    {WidgetKind::PanelSwitch, "switch"},
};

// The member readers from Text to Widgets share one convention: a missing member counts as success
// and leaves the output untouched, so the defaults in the spec structs are also the defaults of
// the file format. A member of the wrong type fails. Callers chain the readers with ||, which
// stops at the first failure. Members that must be present therefore need a check of their own.
class Reader : public JsonReader {
public:
    Reader(PluginID prefix, std::string* error) : JsonReader(prefix, error), prefix_(prefix) {}

    bool Text(const Value& object, const char* name, std::string* out) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsString()) return Fail(std::string("\"") + name + "\" must be a string");
        // The length is passed along so that a string with an embedded zero character is kept
        // whole. The copy also lets the text outlive the JSON document.
        out->assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    bool Bool(const Value& object, const char* name, bool* out) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsBool()) return Fail(std::string("\"") + name + "\" must be true or false");
        *out = it->value.GetBool();
        return true;
    }

    bool Int(const Value& object, const char* name, int32_t* out) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return true;
        // A number written as 2.0 or one outside the 32-bit range is refused, not rounded or cut.
        if (!it->value.IsInt()) return Fail(std::string("\"") + name + "\" must be a 32-bit integer");
        *out = it->value.GetInt();
        return true;
    }

    // Takes an optional so the caller can tell a missing member from an explicit 0; Widget needs
    // that for "min" and "max". Whole numbers are accepted too.
    bool Real(const Value& object, const char* name, std::optional<double>* out) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsNumber()) return Fail(std::string("\"") + name + "\" must be a number");
        *out = it->value.GetDouble();
        return true;
    }

    template <class ID>
    bool Id(const Value& object, const char* name, ConstantKind kind, ID* out) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return true;
        uint32_t n = 0;
        // Number resolves the different written forms of a number; the constant kind tells it
        // which sort of name to expect.
        if (!Number(it->value, kind, name, &n)) return false;
        *out = ID{n};
        return true;
    }

    bool Frame(const Value& object, std::array<double, 4>* out) {
        auto it = object.FindMember("frame");
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsArray() || it->value.Size() != 4) return Fail("\"frame\" must be [left, top, right, bottom]");
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!it->value[i].IsNumber()) return Fail("\"frame\" must hold four numbers");
            (*out)[i] = it->value[i].GetDouble();
        }
        // Equal edges pass, so a frame without width or height is allowed. For example, [10, 10,
        // 300, 30] is accepted, while [300, 10, 10, 30] fails because its right edge 10 lies
        // before its left edge 300.
        if ((*out)[2] < (*out)[0] || (*out)[3] < (*out)[1]) return Fail("\"frame\" has its right or bottom before its left or top");
        return true;
    }

    // Widget and Widgets call each other to read the tree, children before the parent is appended,
    // so array order is kept at every level. A view starts at depth 0 and each level of children
    // adds 1.
    bool Widgets(const Value& owner, std::vector<WidgetSpec>* out, int depth) {
        auto it = owner.FindMember("widgets");
        if (it == owner.MemberEnd()) return true;
        if (!it->value.IsArray()) return Fail("\"widgets\" must be an array");
        // Bounds the recursion. The test comes after the missing-member return, so a widget
        // without "widgets" may sit at the deepest level, but even an empty array one level
        // further down fails.
        if (depth > 64) return Fail("widgets nest deeper than 64 levels");
        for (const Value& w : it->value.GetArray()) {
            WidgetSpec spec;
            if (!Widget(w, &spec, depth)) return false;
            out->push_back(std::move(spec));
        }
        return true;
    }

    bool Widget(const Value& w, WidgetSpec* spec, int depth) {
        if (!w.IsObject()) return Fail("a widget must be an object");
        if (!OnlyKnown(w, {"kind", "class", "id", "frame", "text", "translatable", "visible", "enabled", "state",
                           "value", "min", "max", "maxLength", "items", "selected", "rsrc", "rsrc2", "element",
                           "binding", "multiple", "view", "widgets"}))
            return false;
        std::string kind;
        if (!Text(w, "kind", &kind)) return false;
        bool found = false;
        for (const KindEntry& k : kKinds) {
            if (kind == k.name) {
                spec->kind = k.kind;
                found = true;
            }
        }
        // "kind" is required in effect: when it is missing, the name stays empty and matches no
        // entry. A view differs, since its kind starts out as "dialog".
        if (!found) return Fail("unknown widget kind \"" + kind + "\"");
        std::optional<double> value;
        if (!Id(w, "class", ConstantKind::Class, &spec->cls) || !Id(w, "id", ConstantKind::Widget, &spec->id) ||
            !Frame(w, &spec->frame) || !Text(w, "text", &spec->text) ||
            !Bool(w, "translatable", &spec->translatable) || !Bool(w, "visible", &spec->visible) ||
            !Bool(w, "enabled", &spec->enabled) || !Int(w, "state", &spec->state) || !Real(w, "value", &value) ||
            !Real(w, "min", &spec->minimum) || !Real(w, "max", &spec->maximum) ||
            !Int(w, "maxLength", &spec->maxLength) || !Int(w, "selected", &spec->selected) ||
            !Id(w, "rsrc", ConstantKind::Class, &spec->rsrc) || !Id(w, "rsrc2", ConstantKind::Class, &spec->rsrc2) ||
            !Id(w, "element", ConstantKind::Class, &spec->element) || !Int(w, "binding", &spec->binding) ||
            !Bool(w, "multiple", &spec->multiple) || !Id(w, "view", ConstantKind::Widget, &spec->view))
            return false;
        // The spec holds a plain number, so it is overwritten only when the file gives one;
        // otherwise it stays 0. The value is not compared with "min" and "max".
        if (value) spec->value = *value;
        if (spec->state < 0 || spec->state > 2) return Fail("\"state\" must be 0, 1 or 2");
        if (spec->maxLength < 0) return Fail("\"maxLength\" must not be negative");
        // Either bound may be given alone, and equal bounds are allowed.
        if (spec->minimum && spec->maximum && *spec->minimum > *spec->maximum) return Fail("\"min\" is above \"max\"");
        if (auto items = w.FindMember("items"); items != w.MemberEnd()) {
            if (!items->value.IsArray()) return Fail("\"items\" must be an array of strings");
            for (const Value& item : items->value.GetArray()) {
                if (!item.IsString()) return Fail("\"items\" must be an array of strings");
                spec->items.emplace_back(item.GetString(), item.GetStringLength());
            }
        }
        // Has to run after the items are read, as it needs their count. -1 means no selection:
        // with three items, -1 to 2 pass while 3 and -2 fail. Other kinds keep whatever number the
        // file gives, unchecked.
        if (spec->kind == WidgetKind::DropDown && spec->selected != -1 &&
            (spec->selected < 0 || spec->selected >= static_cast<int32_t>(spec->items.size())))
            return Fail("\"selected\" is not an item");
        return Widgets(w, &spec->children, depth + 1);
    }

    // Reads the "id" before anything else so that the view's number is known while the remaining
    // members are checked.
    bool View(const Value& v, ViewSpec* view) {
        if (!v.IsObject()) return Fail("a view must be an object");
        auto id = v.FindMember("id");
        if (id == v.MemberEnd()) return Fail("a view needs an \"id\"");
        uint32_t n = 0;
        if (!Number(id->value, ConstantKind::Class, "id", &n)) return false;
        view->id = RsrcID{n};
        // Names the view while its members are read, with the number in decimal whatever form the
        // file used, as in "view 253: ". It is cleared only on success; after a failure reading
        // stops, so it does not carry over to another view.
        where_ = "view " + std::to_string(n) + ": ";
        if (!OnlyKnown(v, {"id", "locale", "kind", "class", "widget", "title", "translatable", "frame", "modeless",
                           "default", "widgets"}))
            return false;
        std::string kind = "dialog";
        if (!Text(v, "kind", &kind)) return false;
        if (kind == "dialog") view->kind = ViewKind::Dialog;
        else if (kind == "panel") view->kind = ViewKind::Panel;
        else if (kind == "element") view->kind = ViewKind::Element;
        else return Fail("unknown view kind \"" + kind + "\"");
        if (!Text(v, "locale", &view->locale) || !Id(v, "class", ConstantKind::Class, &view->cls) ||
            !Id(v, "widget", ConstantKind::Widget, &view->widget) || !Text(v, "title", &view->title) ||
            !Bool(v, "translatable", &view->translatable) || !Frame(v, &view->frame) ||
            !Bool(v, "modeless", &view->modeless) || !Id(v, "default", ConstantKind::Widget, &view->defaultButton) ||
            !Widgets(v, &view->widgets, 0))
            return false;
        // The owner comes from the plug-in being loaded and not from the JSON.
        view->plugIn = prefix_;
        where_.clear();
        return true;
    }

    bool FileType(const Value& v, FileTypeSpec* out) {
        if (!v.IsObject()) return Fail("a file type must be an object");
        if (!OnlyKnown(v, {"id", "creator", "type", "extension", "description", "signature", "offset"})) return false;
        auto id = v.FindMember("id");
        if (id == v.MemberEnd() || !Number(id->value, ConstantKind::Class, "id", &out->id))
            return Fail("a file type needs an \"id\"");
        std::string creator, type;
        int32_t offset = 0;
        if (!Text(v, "creator", &creator) || !Text(v, "type", &type) || !Text(v, "extension", &out->extension) ||
            !Text(v, "description", &out->description) || !Text(v, "signature", &out->signature) ||
            !Int(v, "offset", &offset))
            return false;
        // A missing or empty code becomes 0; any other text must convert, so "InDn" gives
        // 0x496E446E and "InD" fails.
        auto c = creator.empty() ? std::optional<uint32_t>(0) : FourCharCode(creator);
        auto t = type.empty() ? std::optional<uint32_t>(0) : FourCharCode(type);
        if (!c || !t) return Fail("file-type codes must be four characters");
        // The offset is read as a signed number, so this test must precede the cast below, which
        // would turn -1 into 4294967295.
        if (offset < 0) return Fail("\"offset\" must not be negative");
        out->creator = *c;
        out->type = *t;
        out->offset = static_cast<uint32_t>(offset);
        return true;
    }

    // Appends to `out` section by section, each section being optional. On failure `out` keeps
    // what was read before the bad entry, so a caller must discard it when this returns false.
    bool Read(const char* data, std::size_t size, ViewFileContents& out) {
        rapidjson::Document doc;
        doc.Parse(data, size);
        if (doc.HasParseError())
            return Fail(std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                        std::to_string(doc.GetErrorOffset()));
        // Unknown members are refused inside the entries but not at this level, because the same
        // file also carries other declarations, such as the classes.
        if (!doc.IsObject()) return Fail("the top level must be an object");
        if (auto views = doc.FindMember("views"); views != doc.MemberEnd()) {
            if (!views->value.IsArray()) return Fail("\"views\" must be an array");
            for (const Value& v : views->value.GetArray()) {
                ViewSpec view;
                if (!View(v, &view)) return false;
                out.views.push_back(std::move(view));
            }
        }
        if (auto lists = doc.FindMember("panellists"); lists != doc.MemberEnd()) {
            if (!lists->value.IsArray()) return Fail("\"panellists\" must be an array");
            for (const Value& l : lists->value.GetArray()) {
                if (!l.IsObject() || !OnlyKnown(l, {"id", "panels"})) return Fail("a panel list needs \"id\" and \"panels\"");
                auto id = l.FindMember("id");
                auto panels = l.FindMember("panels");
                if (id == l.MemberEnd() || panels == l.MemberEnd() || !panels->value.IsArray())
                    return Fail("a panel list needs \"id\" and \"panels\"");
                uint32_t n = 0;
                if (!Number(id->value, ConstantKind::Class, "id", &n)) return false;
                // The order of the array is the order of the panels. An empty array gives an empty
                // list, which FindPanelList still reports as found.
                std::vector<WidgetID> ids;
                for (const Value& p : panels->value.GetArray()) {
                    uint32_t w = 0;
                    if (!Number(p, ConstantKind::Widget, "panels", &w)) return false;
                    ids.emplace_back(w);
                }
                out.panelLists.emplace_back(RsrcID{n}, std::move(ids));
            }
        }
        if (auto creators = doc.FindMember("panelcreators"); creators != doc.MemberEnd()) {
            if (!creators->value.IsArray()) return Fail("\"panelcreators\" must be an array");
            for (const Value& c : creators->value.GetArray()) {
                if (!c.IsObject() || !OnlyKnown(c, {"service", "class"})) return Fail("a panel creator needs \"service\" and \"class\"");
                PanelCreatorSpec spec;
                if (!Id(c, "service", ConstantKind::Class, &spec.service) || !Id(c, "class", ConstantKind::Class, &spec.creator))
                    return false;
                // Id accepts a missing member, so this is what makes both numbers required. The
                // icons below use the same pattern.
                if (!spec.service.IsValid() || !spec.creator.IsValid()) return Fail("a panel creator needs \"service\" and \"class\"");
                spec.plugIn = prefix_;
                out.panelCreators.push_back(spec);
            }
        }
        if (auto icons = doc.FindMember("icons"); icons != doc.MemberEnd()) {
            if (!icons->value.IsArray()) return Fail("\"icons\" must be an array");
            for (const Value& v : icons->value.GetArray()) {
                if (!v.IsObject()) return Fail("an icon must be an object");
                if (!OnlyKnown(v, {"id", "file"})) return false;
                RsrcID id;
                std::string file;
                if (!Id(v, "id", ConstantKind::Class, &id) || !Text(v, "file", &file)) return false;
                if (!id.IsValid() || file.empty()) return Fail("an icon needs an \"id\" and a \"file\"");
                out.icons.emplace_back(id, std::move(file));
            }
        }
        if (auto types = doc.FindMember("filetypes"); types != doc.MemberEnd()) {
            if (!types->value.IsArray()) return Fail("\"filetypes\" must be an array");
            for (const Value& t : types->value.GetArray()) {
                FileTypeSpec spec;
                if (!FileType(t, &spec)) return false;
                out.fileTypes.push_back(std::move(spec));
            }
        }
        return true;
    }

private:
    PluginID prefix_;
};

}  // namespace

// Packs the first character into the highest byte: "InDn" grows from 0x49 to 0x496E, 0x496E44 and
// 0x496E446E. The length is counted in bytes, so a character that takes several bytes in UTF-8
// counts more than once.
std::optional<uint32_t> FourCharCode(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    uint32_t code = 0;
    // The unsigned type matters: with a signed char, a byte of 0x80 or above would be
    // sign-extended and overwrite the bytes already packed.
    for (unsigned char c : text) code = (code << 8) | c;
    return code;
}

// `error` must not be null; it is cleared first, so it holds no message from an earlier call.
// `out` is not cleared, and entries are added to what it already has.
bool ReadViewResourceFile(const char* data, std::size_t size, PluginID prefix, ViewFileContents& out,
                          std::string* error) {
    error->clear();
    return Reader(prefix, error).Read(data, size, out);
}

// Adds to what is already stored, so loading the same plug-ins again would double their views,
// panel creators and file types. The order of `plugIns` matters where entries compete.
void ViewResources::Load(const std::vector<LoadedPlugIn>& plugIns) {
    for (const LoadedPlugIn& p : plugIns) {
        // Owners are recorded before any resource file is read, so a broken file does not affect
        // them. When two plug-ins declare the same class, the later one wins.
        for (const ClassDeclaration& c : p.classes) classOwners_[c.id.Get()] = p.prefix.Get();
        for (std::size_t i = 0; i < p.resourceCount; ++i) {
            const HostResourceFile& file = p.resources[i];
            if (!IsJsonResource(file)) continue;
            // Fresh for each file, so the half-read contents of a broken file are dropped with it
            // and the plug-in's other files still count.
            ViewFileContents contents;
            std::string error;
            if (!ReadViewResourceFile(file.data, file.size, p.prefix, contents, &error)) {
                problems_.push_back(p.fileName + ": resource file " + file.path + ": " + error);
                continue;
            }
            // A multimap, because one view ID may come once per locale; entries with the same key
            // stay in load order, which FindView relies on. Panel lists and icons use plain maps,
            // where a later entry with the same key replaces the earlier one.
            for (ViewSpec& v : contents.views) views_.emplace(Key{p.prefix.Get(), v.id.Get()}, std::move(v));
            for (auto& [id, panels] : contents.panelLists) panelLists_[Key{p.prefix.Get(), id.Get()}] = std::move(panels);
            for (const PanelCreatorSpec& c : contents.panelCreators) panelCreators_.push_back(c);
            for (FileTypeSpec& t : contents.fileTypes) fileTypes_.push_back(std::move(t));
            for (auto& [id, path] : contents.icons) icons_[Key{p.prefix.Get(), id.Get()}] = std::move(path);
        }
    }
}

// Suppose a view exists for "de" and then for "ja". Asking for "ja" gives the second; asking for
// "fr" gives "de", the first loaded. If a view without a locale is added, "fr" gets that one
// instead.
const ViewSpec* ViewResources::FindView(PluginID plugIn, RsrcID id, const std::string& locale) const {
    const ViewSpec* neutral = nullptr;
    auto [first, last] = views_.equal_range(Key{plugIn.Get(), id.Get()});
    if (first == last) return nullptr;
    for (auto it = first; it != last; ++it) {
        if (!locale.empty() && it->second.locale == locale) return &it->second;
        if (it->second.locale.empty() && !neutral) neutral = &it->second;
    }
    // A view made for other locales only still beats no dialog at all.
    return neutral ? neutral : &first->second;
}

// Searches all views in key order, which compares the plug-in prefix before the view ID. The
// locale plays no part. The validity test keeps an unset widget ID from matching panels that give
// no "widget".
const ViewSpec* ViewResources::FindPanelView(WidgetID panel) const {
    for (const auto& [key, view] : views_)
        if (view.kind == ViewKind::Panel && view.widget == panel && panel.IsValid()) return &view;
    return nullptr;
}

const std::vector<WidgetID>* ViewResources::FindPanelList(PluginID plugIn, RsrcID id) const {
    auto it = panelLists_.find(Key{plugIn.Get(), id.Get()});
    return it == panelLists_.end() ? nullptr : &it->second;
}

// Returns copies, so the result does not depend on later loads; it is empty when the service has
// no creators.
std::vector<PanelCreatorSpec> ViewResources::PanelCreators(ServiceID service) const {
    std::vector<PanelCreatorSpec> out;
    for (const PanelCreatorSpec& c : panelCreators_)
        if (c.service == service) out.push_back(c);
    return out;
}

const std::string* ViewResources::FindIconFile(PluginID plugIn, RsrcID id) const {
    auto it = icons_.find(Key{plugIn.Get(), id.Get()});
    return it == icons_.end() ? nullptr : &it->second;
}

// The pointer leads into a vector, so a later Load may leave it dangling when the vector grows.
// Pointers to views, panel lists and icon paths lead into map nodes, which stay in place.
const FileTypeSpec* ViewResources::FindFileType(uint32_t id) const {
    // A later registration (a plug-in's) replaces the host's own.
    for (auto it = fileTypes_.rbegin(); it != fileTypes_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

PluginID ViewResources::OwnerOfClass(ClassID cls) const {
    auto it = classOwners_.find(cls.Get());
    return PluginID{it == classOwners_.end() ? 0u : it->second};
}

}  // namespace host::ui
