// The layout description: a document as JSON, read into a new document and
// written out of any document (ILayoutDescription on the session).
//
// FORMAT (version 1). A description is one JSON object (UTF-8). Lengths are
// points; every item's geometry is given in its parent's space (see
// IGeometry.h): for an item directly on a spread, spread coordinates (the
// first page's top-left corner is 0, 0; y grows downward).
//
// {
//   "format": "corvane-layout",          required, as it stands
//   "version": 1,                        required; other versions are refused
//   "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
//   "swatches": [                        beside the standard ones (None,
//     {"name": "Rose", "cmyk": [0, 100, 50, 0], "tint": 100}     Registration,
//     {"name": "Screen", "rgb": [255, 128, 0]}                   Paper, Black,
//     {"name": "Gold", "spot": true, "cmyk": [0, 20, 80, 10]}    Cyan, Magenta,
//   ],                                   Yellow): process CMYK (percent), RGB
//                                        (0..255), or a spot colour with its
//                                        CMYK alternate
//   "layers": [                          back to front; at least one
//     {"name": "Layer 1", "visible": true, "locked": false, "printable": true}
//   ],
//   "activeLayer": "Layer 1",            default: the first layer
//   "masters": [
//     {"prefix": "A", "name": "Master", "basedOn": "B-Base",   the base's full name
//      "pages": [{"size": [612, 792]}], "items": [...]}
//   ],
//   "spreads": [                         at least one, with at least one page
//     {"pages": [{"size": [612, 792], "master": "A-Master"}],  no "master": none
//      "items": [...]}
//   ],
//   "sections": [                        default: one section, arabic numbers
//     {"page": 0, "auto": true, "start": 1, "style": "arabic",
//      "prefix": "", "marker": "", "includePrefix": false}
//   ]
// }
//
// Items ("items" arrays list them back to front):
//   "id"        a name for references (unique in the description; the
//               writer numbers every item "i1", "i2", ... in writing order)
//   "type"      "frame", "group", "image", "pdf" or "eps"
//   "content"   frames: "text", "graphic" (the default) or "none"
//   "layer"     items of a spread or master: the layer's name (default: the
//               active layer); members and content take their parent's
//   "bounds"    [left, top, right, bottom]: a rectangular path
//   "path"      [[x, y], ...]: any other closed path (three points or more)
//   "matrix"    [a, b, c, d, tx, ty]: inner to parent (default: identity)
//   "locked", "hidden", "nonPrinting": false by default
//   "allowOverride": true by default (master items may be overridden)
//   "fill", "stroke": swatch names (default "None"); "fillTint",
//   "strokeTint" (100), "strokeWeight" (0), "strokeType" ("solid" or
//   "dashed"), "strokeAlignment" ("centre", "inside", "outside")
//   "file"      placed items: the file they show, as written
//   "overrides" an item on a document page: the id of the master item it
//               overrides on its owner page
//   "items"     a group's members; a graphic frame's content (one placed
//               item)
//   "anchored"  text frames: [{"index": 5, "item": {...}}], the items
//               anchored in the frame's text at those text indexes, in the
//               frame's inner space
//   "scriptProperties"  {"name": "text", ...}: script properties that
//               the loaded plug-ins offer on page items, set through their
//               providers (ScriptDescription.cpp)
//
// A value outside its range, an unknown key, a name that does not resolve
// or a duplicate id refuses the whole description, with a message that names
// the place ("spreads[1].items[0].bounds: ...").
//
// EXTENDING IT. Another part of the host (the text layer) adds keys with a
// DescriptionExtension, registered once at start (a static object that calls
// RegisterDescriptionExtension). An extension owns document-level keys
// (written after "activeLayer", before "masters") and item-level keys
// (written after "overrides", before "anchored" and "items"). The reader
// refuses keys no one owns, so an extension must name its keys.
//
// Reading, in this order: the page set-up, swatches, layers; every
// extension's ReadDocument (paragraph and character styles belong here:
// items refer to them); masters and spreads with their pages; every item,
// each extension's ReadItem called for each item object that holds one of
// its item keys, right after the item is made; overrides, anchors,
// sections; last every extension's Finish (links between items, such as
// threaded text frames, resolve here through FindItem). A false answer
// refuses the description; the extension says why with Fail.
//
// Writing: WriteDocument adds the extension's document keys to the
// description object, WriteItem its keys to one item's object; IdOf gives
// the id the writer gives any item (so an item written later can already be
// named).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "HostExport.h"
#include "IDataBase.h"
#include "NewDocumentSettings.h"
#include "UID.h"

namespace host::layout {

using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::Document::AllocatorType;

class HOST_API DescriptionReader {
public:
    explicit DescriptionReader(IDataBase* db) : db_(db) {}

    IDataBase* DB() const { return db_; }
    // The item made for the description item with this id, or kInvalidUID.
    UID FindItem(const std::string& id) const;
    // Every id given so far, with the item made for it.
    const std::map<std::string, UID>& Ids() const { return ids_; }
    // Records the failure (the first one counts) and answers false.
    bool Fail(const std::string& where, const std::string& what);
    const std::string& Error() const { return error_; }

    // Checked reading of one member of `object` at `where`: a missing member
    // gives the default (true); a member of the wrong type or range fails.
    bool Number(const JsonValue& object, const char* key, const std::string& where, double low, double high,
                double* out);
    bool Integer(const JsonValue& object, const char* key, const std::string& where, int64_t low, int64_t high,
                 int64_t* out);
    bool Bool(const JsonValue& object, const char* key, const std::string& where, bool* out);
    bool String(const JsonValue& object, const char* key, const std::string& where, std::string* out);

    // Used by the host's reader.
    bool AddItemId(const std::string& id, UID item, const std::string& where);

private:
    IDataBase* db_;
    std::string error_;
    std::map<std::string, UID> ids_;
};

class HOST_API DescriptionWriter {
public:
    DescriptionWriter(IDataBase* db, JsonAllocator& allocator) : db_(db), allocator_(allocator) {}

    IDataBase* DB() const { return db_; }
    JsonAllocator& Allocator() { return allocator_; }
    // The id of `item` in this description (given on first asking).
    std::string IdOf(UID item);

    // Adds members to an object; numbers are written in their shortest form
    // that reads back exactly, whole numbers without a decimal point.
    void Add(JsonValue& object, const char* key, JsonValue value);
    void Add(JsonValue& object, const char* key, const std::string& text);
    void Add(JsonValue& object, const char* key, double number);
    void Add(JsonValue& object, const char* key, bool flag);
    JsonValue Text(const std::string& text);
    JsonValue Number(double number);
    // A list of numbers (kept on one line).
    JsonValue Numbers(std::initializer_list<double> numbers);

private:
    IDataBase* db_;
    JsonAllocator& allocator_;
    std::map<uint32_t, std::string> ids_;
    int next_ = 1;
};

class DescriptionExtension {
public:
    virtual ~DescriptionExtension() = default;
    virtual std::vector<std::string> DocumentKeys() const { return {}; }
    virtual std::vector<std::string> ItemKeys() const { return {}; }

    virtual bool ReadDocument(DescriptionReader&, const JsonValue& /*description*/) { return true; }
    virtual bool ReadItem(DescriptionReader&, const JsonValue& /*itemObject*/, const std::string& /*where*/,
                          UID /*item*/) {
        return true;
    }
    virtual bool Finish(DescriptionReader&) { return true; }

    virtual void WriteDocument(DescriptionWriter&, JsonValue& /*description*/) {}
    virtual void WriteItem(DescriptionWriter&, UID /*item*/, JsonValue& /*itemObject*/) {}
};

// The extension must live as long as the process.
HOST_API void RegisterDescriptionExtension(DescriptionExtension* extension);
// Every registered extension, in registration order.
std::vector<DescriptionExtension*>& DescriptionExtensions();

// Parses a description and reads its page set-up (the settings the new
// document is made with). False with `error` when it is no description of a
// version this host reads.
HOST_API bool ParseLayoutDescription(const std::string& json, rapidjson::Document* parsed,
                                     NewDocumentSettings* settings, std::string* error);
// Builds the layout a parsed description describes into `db`, a new
// document's database that holds only its root and workspace. False with
// `error` when the description cannot be read whole. With `ids`, each id the
// description gives is mapped to the item made for it.
HOST_API bool BuildFromDescription(const rapidjson::Document& parsed, IDataBase* db, std::string* error,
                                   std::map<std::string, UID>* ids = nullptr);
// The description of the document of `db`, as text.
HOST_API std::string WriteLayoutDescription(IDataBase* db);

// The text of a JSON value with the description's layout: two-space indents,
// arrays of plain values on one line, numbers in their shortest exact form.
HOST_API std::string FormatJson(const JsonValue& value);

}  // namespace host::layout
