// Data as users have it, through the whole job: line ends of every
// platform, a line end inside a quoted field, Windows-1252 text from a
// spreadsheet, control characters in a field, a stray quote, a picture
// file that is no picture, and the data files a job cannot use (UTF-16,
// empty, only the field names, a range beyond the data), each refused in
// words on the terminal.
#include <functional>
#include <string>
#include <vector>

#include "ExampleTestSupport.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The example's data as UTF-16LE with its byte-order mark.
std::string AsUtf16(const std::string& utf8) {
    std::string out("\xFF\xFE", 2);
    for (unsigned char c : utf8.substr(3)) {  // the example's text is ASCII after its mark
        out.push_back(char(c));
        out.push_back('\0');
    }
    return out;
}

struct DataCase {
    const char* what;
    std::function<void(std::string&)> data;
    std::function<void(std::string&)> definition;  // null: the example's
    std::string arguments;
    int exitCode;
    std::string said;                                    // on the terminal
    int pages;                                           // -1: no PDF
    std::vector<std::pair<int, std::string>> pageTexts;  // page, text on it
    std::string logged = "";                             // in the job log
    std::string pictureFile = "";                        // a file put into the pictures folder
};

class DataFileJob : public ExampleJob {};

TEST_F(DataFileJob, EachDataFileEndsAsItsUserExpects) {
    const std::string kCafe = "Caf\xC3\xA9 M\xC3\xBCller \xE2\x80\x9CStool\xE2\x80\x9D";
    const DataCase cases[] = {
        {"CR LF line ends, a CR LF inside record 2's description", nullptr, nullptr, "", 0,
         "10 records: 10 written to 10 pages", 10, {{2, "Wall shelf\nwith two brackets"}}},
        {"LF line ends", [](std::string& d) { d = Replaced(d, "\r\n", "\n"); }, nullptr, "", 0,
         "10 records: 10 written to 10 pages", 10, {{2, "Wall shelf\nwith two brackets"}, {3, "Cedar Chest"}}},
        {"CR line ends", [](std::string& d) { d = Replaced(d, "\r\n", "\r"); }, nullptr, "", 0,
         "10 records: 10 written to 10 pages", 10, {{2, "Wall shelf\nwith two brackets"}, {10, "Record 10"}}},
        {"Windows-1252 data",
         [](std::string& d) {
             d = Replaced(d.substr(3), "Alder Stool", "Caf\xE9 M\xFCller \x93Stool\x94");
         },
         [](std::string& ddf) { ddf = Replaced(ddf, "1 dataType;", "0 dataType;"); }, "", 0,
         "10 records: 10 written to 10 pages", 10, {{1, kCafe}}},
        {"a NUL and a BEL in a field",
         [](std::string& d) { d = Replaced(d, "Three legs, oiled", std::string("Three\0 legs,\x07 oiled", 20)); },
         nullptr, "", 0, "10 records: 10 written to 10 pages", 10, {{1, "Three legs, oiled"}, {3, "Cedar Chest"}}},
        {"a stray quote that never closes", [](std::string& d) { d = Replaced(d, "k3,Cedar", "k3,\"Cedar"); },
         nullptr, "", 2, "3 records: 2 written to 2 pages, 1 left out (record 3: 2 overset text boxes)", 2,
         {{2, "with two brackets"}}, "is never closed"},
        {"a file that is no picture", [](std::string& d) { d = Replaced(d, "birch.png", "words.png"); }, nullptr, "",
         2,  // records 2, 6 and 10 name it
         "10 records: 7 written to 7 pages, 3 left out (record 2: damaged picture words.png; record 6: damaged "
         "picture words.png; record 10: damaged picture words.png); 1 warning",
         7, {{2, "Cedar Chest"}},
         "1 damaged variable pictures", "words.png"},
        {"UTF-16 data", [](std::string& d) { d = AsUtf16(d); }, nullptr, "", 1, "UTF-16", -1, {}},
        {"an empty data file", [](std::string& d) { d.clear(); }, nullptr, "", 1, "the data file holds no records",
         -1, {}},
        {"only the field names", [](std::string& d) { d = d.substr(0, d.find("\r\n") + 2); }, nullptr, "", 1,
         "the data file holds no records", -1, {}},
        {"a range beyond the data", nullptr, nullptr, "--first 20 --last 25", 1, "the first record lies beyond the data", -1,
         {}},
    };
    int n = 0;
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case-" + std::to_string(++n);
        fs::path job = CopyOfExampleWith("data.csv", c.data ? c.data : [](std::string&) {}, folder);
        if (c.definition) job = CopyOfExampleWith("price-list.ddf", c.definition, folder);
        if (!c.pictureFile.empty())
            CopyOfExampleWith("pictures/" + c.pictureFile, [&](std::string& p) { p = c.pictureFile + "\n"; }, folder);
        run = home / ("run-" + std::to_string(n));
        const Outcome r = Demo("--no-progress --job " + Quote(job.string()) + " " + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("status -"), std::string::npos) << "a bare status number:\n" << r.output;
        if (!c.logged.empty()) {
            EXPECT_NE(Read(run / "job.log").find(c.logged), std::string::npos) << Read(run / "job.log");
        }
        const std::string pdf = r.Line("PDF: ");
        if (c.pages < 0) {
            EXPECT_TRUE(pdf.empty()) << r.output;
            continue;
        }
        ASSERT_FALSE(pdf.empty()) << r.output;
        EXPECT_EQ(Shell("qpdf --check " + Quote(pdf)).exitCode, 0);
        EXPECT_EQ(PageCount(pdf), c.pages);
        for (const auto& [page, text] : c.pageTexts) {
            const std::string shown = Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                            " " + Quote(pdf) + " -").output;
            EXPECT_NE(shown.find(text), std::string::npos) << "page " << page << ":\n" << shown;
        }
    }
}

}  // namespace
