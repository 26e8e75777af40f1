// The plug-in's string tables give each key once per locale: the host keeps
// the first text of a key it meets again, so a second copy is at best dead
// and at worst a text that is never shown.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(CorvaneStringTables, EachKeyIsGivenOnce) {
    const fs::path folder = fs::path(CORVANE_SOURCE_DIR) / "resources" / "Corvane" / "strings";
    std::map<std::string, std::string> seen;  // "locale key" -> the file that gave it
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        ASSERT_FALSE(doc.HasParseError()) << entry.path();
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("locale") && doc["locale"].IsString() &&
                    doc.HasMember("strings") && doc["strings"].IsObject())
            << entry.path();
        const std::string locale = doc["locale"].GetString();
        for (const auto& member : doc["strings"].GetObject()) {
            const std::string key = locale + " " + member.name.GetString();
            const auto [it, added] = seen.emplace(key, entry.path().filename().string());
            EXPECT_TRUE(added) << key << " is given in " << it->second << " and again in "
                               << entry.path().filename().string();
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
