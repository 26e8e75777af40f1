/*
 * Builds one dictionary per locale from the JSON resources of the plug-ins and answers exact key
 * lookups in it. Load empties the dictionaries, picks the resources by path and hands each to
 * LoadFile, which checks the whole frame of a file before it adds entries. Problems go to the
 * caller's warning list, and loading goes on. Find has no fallback to another locale; that is left
 * to its caller.
 */
#include "StringTables.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "PMString.h"

namespace host {
namespace {

bool IsStringTablePath(std::string_view path) {
    constexpr std::string_view kFolder = "strings/", kExtension = ".json";
    // The strict size comparison demands at least one character between folder and extension, so
    // "strings/.json" is not a table.
    return path.size() > kFolder.size() + kExtension.size() && path.substr(0, kFolder.size()) == kFolder &&
           path.substr(path.size() - kExtension.size()) == kExtension;
}

}  // namespace

bool StringTables::IsLocaleName(std::string_view name) {
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const std::size_t underscore = name.find('_');
    // Without an underscore the position is npos and the language is the whole name. "pt_BR"
    // splits into "pt" and "BR"; "en_us" and "en_" fail on the region.
    const std::string_view language = name.substr(0, underscore);
    if (language.size() < 2 || language.size() > 3) return false;
    for (char c : language)
        if (!lower(c)) return false;
    if (underscore == std::string_view::npos) return true;
    const std::string_view region = name.substr(underscore + 1);
    return region.size() == 2 && upper(region[0]) && upper(region[1]);
}

// Clearing the tables invalidates pointers that Find returned earlier.
void StringTables::Load(const std::vector<LoadedPlugIn>& plugIns, std::vector<std::string>& warnings) {
    tables_.clear();
    for (const LoadedPlugIn& plugIn : plugIns) {
        for (std::size_t i = 0; i < plugIn.resourceCount; ++i) {
            const HostResourceFile& file = plugIn.resources[i];
            if (file.path && IsStringTablePath(file.path)) LoadFile(plugIn.fileName, file, warnings);
        }
    }
}

void StringTables::LoadFile(const std::string& plugIn, const HostResourceFile& file,
                            std::vector<std::string>& warnings) {
    const std::string where = plugIn + ": string table " + file.path + ": ";
    rapidjson::Document doc;
    // With this flag invalid UTF-8 is a parse error, which is why the result of SetUTF8String is
    // not checked below.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(file.data, file.size);
    if (doc.HasParseError()) {
        warnings.push_back(where + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                           std::to_string(doc.GetErrorOffset()));
        return;
    }
    if (!doc.IsObject()) {
        warnings.push_back(where + "the top level must be an object");
        return;
    }
    auto locale = doc.FindMember("locale");
    if (locale == doc.MemberEnd() || !locale->value.IsString() ||
        !IsLocaleName(std::string_view(locale->value.GetString(), locale->value.GetStringLength()))) {
        warnings.push_back(where + "\"locale\" must be a locale name such as \"en_US\"");
        return;
    }
    auto strings = doc.FindMember("strings");
    if (strings == doc.MemberEnd() || !strings->value.IsObject()) {
        warnings.push_back(where + "\"strings\" must be an object of key texts");
        return;
    }
    // Reached only after the frame has passed, so a refused file creates no locale. Several files
    // for one locale share this dictionary.
    auto& table = tables_[std::string(locale->value.GetString(), locale->value.GetStringLength())];
    for (const auto& entry : strings->value.GetObject()) {
        std::string key(entry.name.GetString(), entry.name.GetStringLength());
        if (!entry.value.IsString()) {
            warnings.push_back(where + "the text of \"" + key + "\" is not a string");
            continue;
        }
        PMString text;
        text.SetUTF8String(std::string_view(entry.value.GetString(), entry.value.GetStringLength()));
        // emplace leaves an existing entry alone, which is what makes the first text win. The key
        // may have been moved from, so the warning takes its name from the entry.
        auto [it, added] = table.emplace(std::move(key), text.UTF16());
        if (!added && it->second != text.UTF16())
            warnings.push_back(where + "\"" + it->first + "\" is given twice; the first text is kept");
    }
}

// Uses find rather than operator[], so asking for an unknown locale or key adds nothing.
const std::u16string* StringTables::Find(const std::string& locale, const std::string& key) const {
    auto table = tables_.find(locale);
    if (table == tables_.end()) return nullptr;
    auto text = table->second.find(key);
    return text == table->second.end() ? nullptr : &text->second;
}

}  // namespace host
