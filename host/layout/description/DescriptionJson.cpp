// The parts of the layout description that are about JSON: checked reading
// of members, ids, the writer's values and its one text layout, and the
// registry of extensions.
#include <charconv>
#include <cmath>

#include "LayoutDescription.h"

namespace host::layout {
namespace {

void Escape(const JsonValue& v, std::string& out) {
    out += '"';
    const char* s = v.GetString();
    for (rapidjson::SizeType i = 0; i < v.GetStringLength(); ++i) {
        // Unsigned on purpose: where char is signed, a UTF-8 byte such as 0xC3 would be negative
        // and end up in the control character branch below.
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Locale-independent, shortest form that reads back exactly; whole numbers
// without a decimal point.
std::string FormatNumber(double d) {
    // JSON has no form for infinity or NaN, so both are written as 0.
    if (!std::isfinite(d)) return "0";
    if (d == 0) return "0";
    // Below 1e15 a whole double is exact and fits int64_t, so the cast loses nothing: 612.0 gives
    // "612". 0.5 fails the trunc test and goes on to to_chars.
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) return std::to_string(static_cast<int64_t>(d));
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool Plain(const JsonValue& v) { return !v.IsObject() && !v.IsArray(); }

// A list of plain values.
bool FlatArray(const JsonValue& v) {
    if (!v.IsArray()) return false;
    for (const auto& e : v.GetArray()) {
        if (!Plain(e)) return false;
    }
    return true;
}

// Small enough to stand on one line: plain values, flat lists, lists of flat
// lists, objects of those.
bool Compactable(const JsonValue& v) {
    // {"a": [1, 2]} and [[1, 2], [3, 4]] pass; {"a": {"b": 1}} and a list of objects do not. A
    // mixed list such as [1, [2]] fails too, because the loop below wants a flat list in each
    // place.
    if (Plain(v) || FlatArray(v)) return true;
    if (v.IsArray()) {
        for (const auto& e : v.GetArray()) {
            if (!FlatArray(e)) return false;
        }
        return true;
    }
    for (const auto& m : v.GetObject()) {
        if (!Plain(m.value) && !FlatArray(m.value)) return false;
    }
    return true;
}

void Emit(const JsonValue& v, int indent, std::string& out);

// Works together with Emit: lists and objects are handled here, plain values go to Emit, which
// writes them without calling back. The indent of 0 has no effect on a plain value.
void EmitCompact(const JsonValue& v, std::string& out) {
    if (v.IsArray()) {
        out += '[';
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            if (i) out += ", ";
            EmitCompact(v[i], out);
        }
        out += ']';
    } else if (v.IsObject()) {
        out += '{';
        rapidjson::SizeType i = 0;
        for (const auto& m : v.GetObject()) {
            if (i++) out += ", ";
            Escape(m.name, out);
            out += ": ";
            EmitCompact(m.value, out);
        }
        out += '}';
    } else {
        Emit(v, 0, out);
    }
}

// Lines stay within this many columns where a value can be kept on one.
constexpr std::size_t kLineWidth = 100;

// Whether `v` may stand compact where the current line of `out` ends.
bool Fits(const JsonValue& v, const std::string& out) {
    if (!Compactable(v)) return false;
    std::string compact;
    EmitCompact(v, compact);
    // Finds where the last line of `out` begins, to know how much of it is used. After two spaces
    // and "size": 10 columns are taken, so a compact value of up to 89 still fits, the extra 1
    // being room for a comma. Widths are counted in bytes.
    const std::size_t lineStart = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    return out.size() - lineStart + compact.size() + 1 <= kLineWidth;
}

// Writes from the current end of `out`; the caller has already put down the padding or the key.
// `indent` belongs to the line the value starts on: members go two columns deeper, and the closing
// bracket returns to `indent`.
void Emit(const JsonValue& v, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent) + 2, ' ');
    if (v.IsNull()) {
        out += "null";
    } else if (v.IsBool()) {
        out += v.GetBool() ? "true" : "false";
    } else if (v.IsInt64()) {
        // Integers are tried before doubles so that large ones keep all their digits.
        // 9223372036854775808 is too big for int64_t and is caught by the unsigned test, before
        // the double branch could round it.
        out += std::to_string(v.GetInt64());
    } else if (v.IsUint64()) {
        out += std::to_string(v.GetUint64());
    } else if (v.IsNumber()) {
        out += FormatNumber(v.GetDouble());
    } else if (v.IsString()) {
        Escape(v, out);
    } else if (v.IsArray()) {
        if (v.Empty()) {
            out += "[]";
            return;
        }
        // A flat list goes on one line even when it is longer than kLineWidth; the width counts
        // for nested lists and for objects.
        if (FlatArray(v) || Fits(v, out)) {
            EmitCompact(v, out);
            return;
        }
        out += "[\n";
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            out += pad;
            Emit(v[i], indent + 2, out);
            out += i + 1 < v.Size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else {
        if (v.MemberCount() == 0) {
            out += "{}";
            return;
        }
        if (Fits(v, out)) {
            EmitCompact(v, out);
            return;
        }
        out += "{\n";
        rapidjson::SizeType i = 0;
        for (const auto& m : v.GetObject()) {
            out += pad;
            Escape(m.name, out);
            out += ": ";
            Emit(m.value, indent + 2, out);
            // The comma depends on the count, since JSON allows none after the last member.
            out += ++i < v.MemberCount() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
    }
}

// Builds the place named in messages: "pageSetup" and "width" give "pageSetup.width", while an
// empty `where` gives the bare key.
std::string Member(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

}  // namespace

std::string FormatJson(const JsonValue& value) {
    std::string out;
    Emit(value, 0, out);
    out += '\n';
    return out;
}

// ---- reading ----------------------------------------------------------------

UID DescriptionReader::FindItem(const std::string& id) const {
    // An unknown id gives kInvalidUID and sets no error; reporting it is up to the caller.
    auto it = ids_.find(id);
    return it == ids_.end() ? kInvalidUID : it->second;
}

bool DescriptionReader::Fail(const std::string& where, const std::string& what) {
    // Keeps the first problem and ignores later ones, so an outer caller may add a general message
    // without hiding the precise one from deeper down. The result is false in either case, which
    // lets a check end in "return Fail(...)".
    if (error_.empty()) error_ = where.empty() ? what : where + ": " + what;
    return false;
}

bool DescriptionReader::AddItemId(const std::string& id, UID item, const std::string& where) {
    if (id.empty()) return Fail(where, "an id must not be empty");
    // emplace does not replace an entry, so the first item keeps the id when a second one claims
    // it.
    if (!ids_.emplace(id, item).second) return Fail(where, "the id \"" + id + "\" is given twice");
    return true;
}

bool DescriptionReader::Number(const JsonValue& object, const char* key, const std::string& where, double low,
                               double high, double* out) {
    auto it = object.FindMember(key);
    // An absent key is a success that leaves *out untouched. Callers put their default into the
    // variable beforehand; Bool, String and Integer work the same way.
    if (it == object.MemberEnd()) return true;
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble()) || it->value.GetDouble() < low ||
        it->value.GetDouble() > high) {
        return Fail(Member(where, key), "must be a number from " + FormatNumber(low) + " to " + FormatNumber(high));
    }
    *out = it->value.GetDouble();
    return true;
}

bool DescriptionReader::Integer(const JsonValue& object, const char* key, const std::string& where, int64_t low,
                                int64_t high, int64_t* out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return true;
    // RapidJSON stores 3.0 as a double, so it is refused here although its value is whole. Both
    // limits are inclusive.
    if (!it->value.IsInt64() || it->value.GetInt64() < low || it->value.GetInt64() > high) {
        return Fail(Member(where, key), "must be a whole number from " + std::to_string(low) + " to " +
                                            std::to_string(high));
    }
    *out = it->value.GetInt64();
    return true;
}

bool DescriptionReader::Bool(const JsonValue& object, const char* key, const std::string& where, bool* out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return true;
    if (!it->value.IsBool()) return Fail(Member(where, key), "must be true or false");
    *out = it->value.GetBool();
    return true;
}

bool DescriptionReader::String(const JsonValue& object, const char* key, const std::string& where,
                               std::string* out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return true;
    if (!it->value.IsString()) return Fail(Member(where, key), "must be a text");
    // Assigns with the length, so a null character inside the text does not cut it short.
    out->assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// ---- writing ------------------------------------------------------------------

std::string DescriptionWriter::IdOf(UID item) {
    auto it = ids_.find(item.Get());
    // Asking again for the same item returns the same id; the counter moves on just for an item
    // not met before.
    if (it != ids_.end()) return it->second;
    return ids_[item.Get()] = "i" + std::to_string(next_++);
}

JsonValue DescriptionWriter::Text(const std::string& text) {
    // This constructor copies the bytes into the allocator, so the value does not depend on `text`
    // staying alive.
    return JsonValue(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator_);
}

void DescriptionWriter::Add(JsonValue& object, const char* key, JsonValue value) {
    // The key is copied too. AddMember does not look for an existing member, so a caller must add
    // a key once per object.
    object.AddMember(JsonValue(key, allocator_), value, allocator_);
}

void DescriptionWriter::Add(JsonValue& object, const char* key, const std::string& text) { Add(object, key, Text(text)); }

JsonValue DescriptionWriter::Number(double number) {
    JsonValue value;
    // Whole numbers are stored as integers, 612.0 as 612. NaN and infinity fail the first
    // comparison and stay doubles, which FormatNumber later writes as 0.
    if (std::fabs(number) < 1e15 && number == std::trunc(number)) value.SetInt64(static_cast<int64_t>(number));
    else value.SetDouble(number);
    return value;
}

JsonValue DescriptionWriter::Numbers(std::initializer_list<double> numbers) {
    JsonValue array(rapidjson::kArrayType);
    for (double v : numbers) array.PushBack(Number(v), allocator_);
    return array;
}

void DescriptionWriter::Add(JsonValue& object, const char* key, double number) { Add(object, key, Number(number)); }

void DescriptionWriter::Add(JsonValue& object, const char* key, bool flag) { Add(object, key, JsonValue(flag)); }

// ---- extensions -----------------------------------------------------------------

std::vector<DescriptionExtension*>& DescriptionExtensions() {
    // Created on the first call, so an extension may register while other static objects are still
    // being initialised, in whatever order that happens.
    static std::vector<DescriptionExtension*> extensions;
    return extensions;
}

void RegisterDescriptionExtension(DescriptionExtension* extension) {
    // Pointers are kept, not owned: an extension has to live as long as descriptions are read. The
    // order of registration is the order in which the reader calls them.
    if (extension) DescriptionExtensions().push_back(extension);
}

}  // namespace host::layout
