// The plug-ins' string tables against what their code can show.
//
// Each key is given once per locale: the host keeps the first text of a key
// it meets again, so a second copy is at best dead and at worst a text that
// is never shown. Every numbered error and message text the code can reach
// (read from the sources, so code added later is held to it as well) and
// every message key the code names has its English text, with the "^n"
// placeholders the call fills. A numbered key spelled other than the code
// spells it is a text no one ever sees.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "NumberedTextScan.h"
#include "alerts/MessageKeys.h"

namespace {

namespace fs = std::filesystem;
namespace scan = numbered_text_scan;

const fs::path kRoot = fs::path(CORVANE_SOURCE_DIR);

// locale -> key -> text, of one plug-in's string tables.
using Tables = std::map<std::string, std::map<std::string, std::string>>;

Tables ReadTables(const std::string& plugIn, std::vector<std::string>* duplicates) {
    Tables tables;
    const fs::path folder = kRoot / "resources" / plugIn / "strings";
    if (!fs::exists(folder)) return tables;
    std::map<std::string, std::string> seen;  // "locale key" -> the file that gave it
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        EXPECT_FALSE(doc.HasParseError()) << entry.path();
        if (doc.HasParseError()) continue;
        const bool shaped = doc.IsObject() && doc.HasMember("locale") && doc["locale"].IsString() &&
                            doc.HasMember("strings") && doc["strings"].IsObject();
        EXPECT_TRUE(shaped) << entry.path();
        if (!shaped) continue;
        const std::string locale = doc["locale"].GetString();
        for (const auto& member : doc["strings"].GetObject()) {
            const std::string key = member.name.GetString();
            const auto [it, added] = seen.emplace(locale + " " + key, entry.path().filename().string());
            if (!added && duplicates)
                duplicates->push_back(plugIn + " " + locale + " " + key + " is given in " + it->second +
                                      " and again in " + entry.path().filename().string());
            if (member.value.IsString()) tables[locale].emplace(key, member.value.GetString());
        }
    }
    return tables;
}

// The plug-ins and the folders built into each, from their build files:
// "corvane_plugin(NAME ... RESOURCES .../resources/<plug-in>)".
std::map<std::string, std::vector<std::string>> PlugInFolders() {
    std::map<std::string, std::vector<std::string>> plugIns;
    const std::regex resources(R"(RESOURCES\s+\$\{PROJECT_SOURCE_DIR\}/resources/(\w+))");
    for (const fs::directory_entry& entry : fs::directory_iterator(kRoot)) {
        const fs::path build = entry.path() / "CMakeLists.txt";
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || folder == "host" || folder == "outside" || !fs::exists(build)) continue;
        std::ifstream in(build, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::smatch m;
        if (std::regex_search(text, m, resources)) plugIns[m[1].str()].push_back(folder);
    }
    return plugIns;
}

std::string Uses(const std::vector<scan::Use>& uses) {
    std::string out;
    for (size_t i = 0; i < uses.size() && i < 3; ++i) out += (i ? ", " : "") + uses[i].where;
    if (uses.size() > 3) out += ", ...";
    return out;
}

// How one plug-in's numbered texts are found and keyed.
struct NumberedScheme {
    std::string plugIn;                // its resources folder
    std::vector<std::string> folders;  // its sources
    scan::ScanRules rules;
    std::map<std::string, std::string> families;  // "<word><kind>" of its keys ("VNCVErrStr") -> family
    // The keys a number of a family is looked up under: one for each build
    // of the plug-in.
    std::function<std::vector<std::string>(const std::string& family, int number)> keys;
};

// The prefixes the driver plug-ins put before their keys, in the order the
// driver's build names its formats ("driver_format(CorvanePDF pdf)"), each
// from its format definition (".prefix = 0x178C00").
std::vector<std::string> DriverPrefixes() {
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const fs::path driver = kRoot / "driver";
    const std::string build = read(driver / "CMakeLists.txt");
    const std::regex format(R"(\ndriver_format\(\w+ (\w+)\))");
    const std::regex prefix(R"(\.prefix = (0x[0-9A-F]{6}))");
    std::vector<std::string> prefixes;
    for (auto f = std::sregex_iterator(build.begin(), build.end(), format); f != std::sregex_iterator(); ++f) {
        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(driver / "formats" / (*f)[1].str()))
            if (entry.path().extension() == ".cpp") sources.push_back(entry.path());
        std::sort(sources.begin(), sources.end());
        for (const fs::path& source : sources) {
            const std::string text = read(source);
            std::smatch m;
            if (std::regex_search(text, m, prefix)) prefixes.push_back(m[1].str());
        }
    }
    return prefixes;
}

std::vector<NumberedScheme> Schemes() {
    std::vector<NumberedScheme> schemes;
    const auto folders = PlugInFolders();

    NumberedScheme merge;
    merge.plugIn = "Corvane";
    merge.folders = folders.at("Corvane");
    merge.folders.push_back("toolkit");  // the toolkit's numbered texts are the merge plug-in's
    merge.rules.functions = {
        {"ShowErrorAlert", {"error", 1, {}}},
        {"ShowErrorAlertParams", {"error", 1, {{1, 2}, {2, 3}, {3, 4}}}},
        {"GetErrorPStr", {"error", 1, {}}},
        {"GetErrorKey", {"error", 0, {}}},
        {"GetMessagePStr", {"message", 1, {}}},
        {"GetMessageKey", {"message", 0, {}}},
        // fetches the message and asks with the values: the link between the
        // two is no forwarded parameter, so it is given here
        {"AskAbortOrContinueMessage", {"message", 0, {{1, 1}, {2, 2}, {3, 3}}}},
    };
    merge.rules.limits = {{"error", kErrorTextCount}, {"message", kMessageTextCount}};
    merge.rules.statusFamily = "error";  // the merge plug-in reports a status n as error text n
    merge.rules.statusConstantPrefix = "kEngine";
    merge.families = {{"VNCVErrStr", "error"}, {"VNCVMsgStr", "message"}};
    merge.keys = [](const std::string& family, int number) {
        const char* key = family == "error" ? GetErrorKey(number) : GetMessageKey(number);
        return key ? std::vector<std::string>{key} : std::vector<std::string>{};
    };
    schemes.push_back(merge);

    // The three drivers share their sources and their resources; each looks
    // its texts up under its own prefix, message and size name 8 under "Keyy".
    NumberedScheme driver;
    driver.plugIn = "CorvaneDriver";
    driver.folders = folders.count("CorvaneDriver") ? folders.at("CorvaneDriver") : std::vector<std::string>{};
    driver.rules.functions = {
        {"GetDriverMessageString", {"driver message", 1, {}}},
        {"SetDriverMessageKey", {"driver message", 1, {}}},
        {"GetDriverSizeString", {"driver size", 1, {}}},
    };
    driver.rules.limits = {{"driver message", 68}, {"driver size", 32}};
    driver.families = {{"CVPDMsgStr", "driver message"}, {"CVPDSizeStr", "driver size"}};
    driver.keys = [prefixes = DriverPrefixes()](const std::string& family, int number) {
        std::vector<std::string> keys;
        const int limit = family == "driver message" ? 68 : 32;
        if (number < 1 || number > limit) return keys;
        for (const std::string& prefix : prefixes)
            keys.push_back(prefix + "kCVPD" + (family == "driver message" ? "MsgStr" : "SizeStr") +
                           std::to_string(number) + (number == 8 ? "Keyy" : "Key"));
        return keys;
    };
    schemes.push_back(driver);
    return schemes;
}

// Numbered texts: each number the code can show has a text under every key
// it is looked up by, with the placeholders its calls fill.
void ExpectNumberedTexts(const NumberedScheme& scheme, const scan::Findings& found,
                         const std::map<std::string, std::string>& english, std::vector<std::string>* missing) {
    for (const auto& [family, numbers] : found.numbers) {
        for (const auto& [number, uses] : numbers) {
            const std::vector<std::string> keys = scheme.keys(family, number);
            EXPECT_FALSE(keys.empty()) << family << " " << number;
            for (const std::string& key : keys) {
                const auto text = english.find(key);
                if (text == english.end() || text->second.empty()) {
                    missing->push_back(family + " " + std::to_string(number) + " (" + key + "), shown at " +
                                       Uses(uses));
                    continue;
                }
                // Numbered texts travel as length-prefixed strings of the
                // platform's 8-bit encoding: one byte a character, at most 255.
                size_t characters = 0;
                for (unsigned char c : text->second) characters += (c & 0xC0) != 0x80;
                EXPECT_LE(characters, 255u) << key << " is cut short when shown: " << text->second;
                for (const scan::Use& use : uses)
                    for (int caret : use.carets)
                        EXPECT_NE(text->second.find("^" + std::to_string(caret)), std::string::npos)
                            << family << " " << number << " is given a value for ^" << caret << " at " << use.where
                            << ", but its text has no ^" << caret << ": " << text->second;
            }
        }
    }
}

TEST(CorvaneStringTables, EachKeyIsGivenOncePerLocale) {
    std::vector<std::string> duplicates;
    int tables = 0;
    for (const auto& [plugIn, folders] : PlugInFolders())
        tables += static_cast<int>(ReadTables(plugIn, &duplicates).size());
    EXPECT_GT(tables, 0);
    for (const std::string& d : duplicates) ADD_FAILURE() << d;
}

TEST(CorvaneStringTables, EveryNumberTheCodeShowsHasItsText) {
    for (const NumberedScheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.plugIn);
        const scan::Findings found = scan::ScanSources(kRoot, scheme.folders, scheme.rules);
        if (scheme.plugIn == "Corvane") {
            // The scan must see the calls it is there for; if it finds none,
            // it is blind, not the code clean.
            ASSERT_GT(found.numbers.count("error") ? found.numbers.at("error").size() : 0, 50u);
            ASSERT_GT(found.numbers.count("message") ? found.numbers.at("message").size() : 0, 20u);
            ASSERT_TRUE(found.numbers.at("error").count(105) && found.numbers.at("message").count(39) &&
                        found.numbers.at("message").count(16));
        }
        if (std::getenv("CORVANE_LIST_NUMBERED_TEXTS")) {  // what the scan sees, for whoever writes the texts
            for (const auto& [family, numbers] : found.numbers)
                for (const auto& [n, uses] : numbers) std::cout << family << " " << n << " " << Uses(uses) << "\n";
        }
        // A number the scan cannot read is a text it cannot check: name it by
        // a constant (or pass a variable that holds a status).
        for (const std::string& u : found.unread) ADD_FAILURE() << "the scan cannot read this number: " << u;
        const Tables tables = ReadTables(scheme.plugIn, nullptr);
        const std::map<std::string, std::string> none;
        const auto english = tables.find("en_US");
        std::vector<std::string> missing;
        ExpectNumberedTexts(scheme, found, english == tables.end() ? none : english->second, &missing);
        std::ostringstream list;
        for (const std::string& m : missing) list << "\n  " << m;
        EXPECT_TRUE(missing.empty()) << missing.size() << " numbered texts are missing:" << list.str();
    }
}

TEST(CorvaneStringTables, EveryKeyTheCodeNamesHasItsText) {
    for (const auto& [plugIn, pluginFolders] : PlugInFolders()) {
        std::vector<std::string> folders = pluginFolders;
        const Tables own = ReadTables(plugIn, nullptr);
        const auto english = own.find("en_US");
        // The toolkit's own texts travel with the merge plug-in.
        if (plugIn == "Corvane") folders.push_back("toolkit");
        for (const auto& [key, where] : scan::ScanSources(kRoot, folders, {}).keys) {
            const bool has = english != own.end() && english->second.count(key) && !english->second.at(key).empty();
            EXPECT_TRUE(has) << key << " (named at " << where << ") has no English text in resources/" << plugIn;
        }
    }
}

// Numbered keys in the tables follow the scheme "<prefix>k<word>ErrStr<n>Key"
// (MsgStr, SizeStr) and are spelled as the code looks them up, so none of
// them is dead. The add-ons write their prefix in lower case.
TEST(CorvaneStringTables, NumberedKeysAreTheOnesTheCodeLooksUp) {
    const std::regex numbered(R"(^0x[0-9A-Fa-f]{6}k([A-Za-z]+?)(ErrStr|MsgStr|SizeStr)([0-9]+)(Keyy?)$)");
    const std::regex loose(R"((ErrStr|MsgStr|SizeStr)[0-9])");
    const std::vector<NumberedScheme> schemes = Schemes();
    for (const auto& [plugIn, folders] : PlugInFolders()) {
        const NumberedScheme* scheme = nullptr;
        for (const NumberedScheme& s : schemes)
            if (s.plugIn == plugIn) scheme = &s;
        for (const auto& [locale, table] : ReadTables(plugIn, nullptr)) {
            for (const auto& [key, text] : table) {
                if (!std::regex_search(key, loose)) continue;
                std::smatch m;
                EXPECT_TRUE(std::regex_match(key, m, numbered)) << plugIn << " " << locale << ": " << key;
                if (m.empty() || !scheme) continue;
                const auto family = scheme->families.find(m[1].str() + m[2].str());
                if (family == scheme->families.end()) continue;
                const std::vector<std::string> keys = scheme->keys(family->second, std::stoi(m[3].str()));
                std::string expected;
                for (const std::string& k : keys) expected += (expected.empty() ? "" : ", ") + k;
                EXPECT_TRUE(std::find(keys.begin(), keys.end(), key) != keys.end())
                    << plugIn << " " << locale << ": " << key << " is never looked up; the code's keys for "
                    << family->second << " " << m[3].str() << " are: " << (keys.empty() ? "none" : expected);
            }
        }
    }
}

// The scan itself, on a small source: the forms it must read.
TEST(CorvaneStringTables, ScanReadsTheFormsTheCodeUses) {
    const fs::path folder = fs::temp_directory_path() / ("numbered-scan-" + std::to_string(::getpid()));
    fs::create_directories(folder / "src" / "tests");
    {
        std::ofstream out(folder / "src" / "a.cpp");
        out << "constexpr int16_t kProgress = 16;\n"
               "enum : int16_t { kEngineThing = 12, kEngineSize = 1024 };\n"
               "void Text(PStr255 t, int16_t number) { GetMessagePStr(t, number); }\n"
               "bool Ask(int16_t number, const uint8_t* v1 = nullptr) {\n"
               "    return AskAbortOrContinueMessage(number, v1, nullptr, nullptr);\n"
               "}\n"
               "int16_t Load(int16_t status) {\n"
               "    if (status) return status;\n"
               "    // return 301; in a comment is not code\n"
               "    if (x) return 302;\n"
               "    status = 303;\n"
               "    return flag ? 304 : kProgress;\n"
               "}\n"
               "void Use(int code) {\n"
               "    const int16_t texts[2] = {53, 54};\n"
               "    GetMessagePStr(p, texts[i]);\n"
               "    Text(p, code == 0 ? 40 : 41);\n"
               "    Ask(39, first);\n"
               "    auto ask = [&](int bit, int16_t message, const uint8_t* v) { Ask(message, v); };\n"
               "    ask(1, 44, second);\n"
               "    ShowErrorAlertParams(nullptr, 105, name, nullptr, nullptr);\n"
               "    ShowErrorAlert(nullptr, status);\n"
               "    ShowErrorAlertCStr(\"0x1B9E00kVNCVSomeText\");\n"
               "    std::string(\"0x1B9B00kVNCV\") + \"ErrStr\";\n"
               "    const char* s = \"GetMessagePStr(t, 99)\";\n"
               "    EngineStatus = 64;\n"
               "    NewEntry(slots, 43);\n"
               "    list.NewEntry(slots, 44);\n"
               "    GetDriverSizeString(text, 8);\n"
               "}\n"
               "int16_t NewEntry(Entry* slots, int16_t noMemory) {\n"
               "    int16_t result = 0;\n"
               "    if (!slots) return noMemory;\n"
               "    if (!*slots) result = 39;\n"
               "    return result;\n"
               "}\n";
        std::ofstream header(folder / "src" / "a.h");
        header << "void Text(PStr255 t, int16_t number);\n"
                  "const char* GetErrorKey(int32_t number);\n"
                  "inline void Odd() { ShowErrorAlert(nullptr, kBase + 2); GetErrorKey(rules.read); }\n";
        std::ofstream test(folder / "src" / "tests" / "b.cpp");
        test << "void T() { GetMessagePStr(t, 77); }\n";
    }
    const std::vector<NumberedScheme> schemes = Schemes();
    const scan::Findings found = scan::ScanSources(folder, {"src"}, schemes.at(0).rules);
    const scan::Findings driver = scan::ScanSources(folder, {"src"}, schemes.at(1).rules);
    fs::remove_all(folder);

    auto numbers = [](const scan::Findings& f, const std::string& family) {
        std::set<int> out;
        if (f.numbers.count(family))
            for (const auto& [n, uses] : f.numbers.at(family)) out.insert(n);
        return out;
    };
    EXPECT_EQ(numbers(found, "error"), (std::set<int>{12, 16, 39, 43, 64, 105, 302, 303, 304}));
    EXPECT_EQ(numbers(found, "message"), (std::set<int>{39, 40, 41, 44, 53, 54}));
    ASSERT_EQ(found.numbers.size(), 2u);
    const auto& errors = found.numbers.at("error");
    const auto& messages = found.numbers.at("message");
    EXPECT_EQ(errors.at(105).front().carets, (std::set<int>{1}));
    EXPECT_EQ(errors.at(105).front().where, "src/a.cpp:21");
    EXPECT_EQ(messages.at(39).front().carets, (std::set<int>{1}));
    EXPECT_EQ(messages.at(44).front().carets, (std::set<int>{1}));
    EXPECT_TRUE(messages.at(40).front().carets.empty());
    // the drivers' rules see only their own functions, and no statuses
    EXPECT_EQ(numbers(driver, "driver size"), (std::set<int>{8}));
    EXPECT_EQ(driver.numbers.size(), 1u);
    EXPECT_EQ(schemes.at(1).keys("driver size", 8).front(), "0x178C00kCVPDSizeStr8Keyy");
    EXPECT_EQ(schemes.at(1).keys("driver message", 68).size(), 3u);
    EXPECT_TRUE(schemes.at(1).keys("driver message", 69).empty());
    ASSERT_EQ(found.unread.size(), 1u);
    EXPECT_EQ(found.unread.front(), "src/a.h:3: ShowErrorAlert(... kBase + 2 ...)");
    EXPECT_EQ(found.keys.size(), 1u);
    EXPECT_TRUE(found.keys.count("0x1B9E00kVNCVSomeText"));
}

}  // namespace
