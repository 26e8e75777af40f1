// The index writers byte for byte, and the index file's conversion to
// Tagged Text in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "IndexEntryTestSupport.h"
#include "TabulonTestSupport.h"
#include "output/IndexWriters.h"
#include "output/TaggedTextFile.h"
#include "text/TagMarkup.h"

namespace {

using namespace indextest;

// Each setting gets its own visible marker, so the expected strings show which prefix or separator
// produced each piece. letterHeadings keeps its default, under which the "G:" lines below appear.
IndexWriterSettings Settings() {
    IndexWriterSettings s;
    s.groupHeadingPrefix = "G:";
    s.mfgPrefix = "M:";
    s.levelPrefix[0] = "1:";
    s.levelPrefix[1] = "2:";
    s.levelPrefix[2] = "3:";
    s.levelPrefix[3] = "4:";
    s.pageNumberPrefix = "\t";
    s.pageNumberSeparator = ",";
    s.pageRangeSeparator = "-";
    return s;
}

// HOME must be set: getenv returns null otherwise, and a std::string cannot be built from null.
std::string Home() { return std::getenv("HOME"); }

// Binary mode keeps carriage returns and Mac Roman bytes as they were written. A file that cannot
// be opened also reads as an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is destroyed at the end of the statement, which closes the file before the
// caller reads or converts it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(IndexWriters, LevelIndexWritesEachLevelOnceUnderItsHeading) {
    IndexEntryList entries = {Entry({"Tools", "Saws"}, "", Page(5)), Entry({"Tools", "Drills"}, "", Page(4)),
                              Entry({"Tools", "Drills"}, "", Page(6)), Entry({"S\xC3\xA4gen"}, "", Page(2)),
                              Entry({}, "Acme", Page(9))};
    const std::string path = Home() + "/level.txt";
    // The three are the S entry, Tools/Saws, and Tools/Drills, whose two entries merge into pages
    // 4,6. The Acme entry has no level and is left out.
    EXPECT_EQ(WriteLevelIndex(entries, path, Settings()), 3);
    // The two UTF-8 bytes C3 A4 become the single byte 8A. The "g" after the escape is no hex
    // digit, so it ends the escape there.
    EXPECT_EQ(FileText(path), "G:S\r1:S\x8Agen\t2\r"  // Mac Roman
                              "G:T\r1:Tools\r2:Drills\t4,6\r2:Saws\t5\r");

    // A first entry that begins with a space has no heading; without
    // letter headings none has.
    IndexEntryList spaced = {Entry({" Alpha"}, "", Page(1)), Entry({"Beta", "", "", "Deep"}, "", Page(2))};
    IndexTextOutput out;
    FormatLevelIndex(spaced, Settings(), out);
    // Levels 2 and 3 of the second entry are empty and write nothing, not even a return, so level
    // 4 follows Beta on the same line.
    EXPECT_EQ(out.Text(), "1: Alpha\t1\rG:B\r1:Beta4:Deep\t2\r");
    IndexWriterSettings plain = Settings();
    plain.letterHeadings = false;
    IndexTextOutput none;
    FormatLevelIndex(spaced, plain, none);
    EXPECT_EQ(none.Text().find("G:"), std::string::npos);
}

TEST(IndexWriters, ManufacturerAndCombinedIndexes) {
    const IndexEntryList collected = {Entry({"Drills", "Cordless"}, "Bosch", Page(4)),
                                      Entry({"Saws"}, "", Page(5)), Entry({}, "Acme", Page(2)),
                                      Entry({}, "Acme", Page(1)), Entry({"Files"}, "", Page(7))};
    // A writer may change the list it is given, so each one starts from a fresh copy of the
    // collected entries.
    IndexEntryList entries = collected;
    const std::string path = Home() + "/mfg.txt";
    // Acme's pages were collected as 2 and 1 but come out sorted, and two neighbouring pages are
    // listed with the comma, not as a range. Entries without a manufacturer are left out.
    EXPECT_EQ(WriteMfgIndex(entries, path, Settings()), 2);
    EXPECT_EQ(FileText(path), "G:A\rM:Acme\t1,2\rG:B\rM:Bosch\t4\r");

    entries = collected;
    // Six prepared entries (Bosch split in two), five survivors.
    EXPECT_EQ(WriteCombinedIndex(entries, path, Settings()), 11);
    // The Bosch entry shows up twice, as a manufacturer and under its levels, both times with page
    // 4. The two Acme entries merge into one line.
    EXPECT_EQ(FileText(path),
              "G:A\rM:Acme\t1,2\r"
              "G:B\rM:Bosch\t4\r"
              "G:D\r1:Drills\r2:Cordless\t4\r"
              "G:F\r1:Files\t7\r"
              "G:S\r1:Saws\t5\r");
    // The entries handed in are only reordered by the combined index.
    EXPECT_EQ(entries.size(), collected.size());
}


class IndexListing : public ::testing::Test {
protected:
    IndexListing() : host_(tabulontest::LinkedTabulon()) {}
    // gtest builds a new fixture object for each test, so the host lives for one test only.
    hosttest::TestHost host_;
};

TEST_F(IndexListing, EntryListingWritesEachItemBlockAndItsEntries) {
    const IndexEntryList entries = {
        Entry({"Tools", "Drills"}, "Acme", Page(3), 1, 1),
        Entry({"Saws"}, "", Page(3), 1, 1),
        Entry({}, "", Page(4), 2, 1, "Rectangle"),
        Entry({}, "Bosch", Page(1), 3, 2, "Group"),
    };
    const std::string path = Home() + "/listing.txt";
    // The result counts entries, not blocks: the first two share the numbers 1, 1 and so one
    // block, which makes three blocks for four entries.
    EXPECT_EQ(WriteEntryListings(entries, path), 4);
    const std::string rule(50, '-');
    // Levels after a manufacturer go on indented lines of their own; without one, the first level
    // follows the entry number. The third entry has neither, so the next rule follows its tab
    // directly. The last block shows item 1 again, as its final number went from 1 to 2.
    EXPECT_EQ(FileText(path), rule + "\rItem:\t1\rType:\tText Frame\rPage:\t3\rManufacturer:\tAcme\r"
                                     "Entry 1:\tManufacturer:    Acme\r\tTools\r\t\tDrills\r"
                                     "Entry 2:\tSaws\r" +
                                  rule + "\rItem:\t2\rType:\tRectangle\rPage:\t4\rEntry 1:\t" +
                                  rule + "\rItem:\t1\rType:\tGroup\rPage:\t1\rManufacturer:\tBosch\r"
                                     "Entry 1:\tManufacturer:    Bosch\r");
}

TEST(IndexWriters, EmptyListsGiveEmptyFilesAndUnwritableFilesFail) {
    IndexEntryList none;
    const std::string path = Home() + "/empty.txt";
    // The old content must be gone afterwards, which shows that an empty list still replaces the
    // file. Its result is 0, while a failure gives -1.
    WriteText(path, "old");
    EXPECT_EQ(WriteLevelIndex(none, path, Settings()), 0);
    EXPECT_EQ(FileText(path), "");
    const std::string missing = Home() + "/no such folder/index.txt";
    // The entry has both a level and a manufacturer, so each writer has something to write and the
    // -1 can only come from the file.
    IndexEntryList entries = {Entry({"Tools"}, "Acme", Page(1))};
    EXPECT_EQ(WriteLevelIndex(entries, missing, Settings()), -1);
    EXPECT_EQ(WriteMfgIndex(entries, missing, Settings()), -1);
    EXPECT_EQ(WriteCombinedIndex(entries, missing, Settings()), -1);
    EXPECT_EQ(WriteEntryListings(entries, missing), -1);
    EXPECT_FALSE(std::filesystem::exists(Home() + "/no such folder"));
}

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. After a failed
// conversion the file's text is still returned and compared.
std::string Converted(const std::string& markup) {
    const std::string path = Home() + "/convert.txt";
    WriteText(path, markup);
    EXPECT_TRUE(ConvertFileToTaggedText(path));
    return FileText(path);
}

TEST(TaggedTextFile, ConvertsInPlaceWithTheMacHeader) {
    const std::string header = kKvtMacTaggedTextHeader;
    ASSERT_EQ(header.size(), 85u);
    struct Case {
        std::string in, out;
    } cases[] = {
        {"@Heading:Tools", header + "<pstyle:Heading>Tools"},
        {"@No.Style:text", header + "@No.Style:text"},
        {"<f\"Helvetica\">Drills", header + "<cFont:Helvetica>Drills"},
        {"<B>x<I>y<B>z<P>", header + "<ct:><ct:Bold>x<ct:><ct:Bold Italic>y<ct:><ct:Italic>z<ct:>"},
        {"<ASCII-MAC>\n@A:b", "<ASCII-MAC>\r<pstyle:A>b"},  // no second header
        {"a\r\nb\nc", "a\rb\rc"},                           // under 11 bytes: no header
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Converted(c.in), c.out) << c.in;
}

TEST(TaggedTextFile, DenseMarkupAndLongStyleNamesStayInTheOutput) {
    std::string markup, expected = kKvtMacTaggedTextHeader;
    // The closing P clears every style set in the round, so each round starts plain and adds the
    // same text. A round grows from 21 to 117 bytes, about 2.1 million bytes in and 11.7 million
    // out.
    for (int i = 0; i < 100000; ++i) {
        markup += "<B><I><U></><V><K><P>";
        expected += "<ct:><ct:Bold><ct:><ct:Bold Italic><cu:1><cstrike:1><cp:Superscript><ccase:All Caps>"
                    "<cp:><ct:><cu:><cstrike:><ccase:>";
    }
    EXPECT_EQ(Converted(markup), expected);
    // A tag with a 300-character name comes back unconverted and uncut, with the text after it
    // intact.
    const std::string name(300, 'n');
    EXPECT_EQ(Converted("<@" + name + ">x and more"), std::string(kKvtMacTaggedTextHeader) + "<@" + name + ">x and more");
}

TEST(TaggedTextFile, FailuresLeaveTheFileAsItWas) {
    EXPECT_FALSE(ConvertFileToTaggedText(Home() + "/missing.txt"));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/missing.txt"));
    const std::string folder = Home() + "/a folder";
    // An existing folder is no error for create_directory, so a second run in the same home folder
    // works too.
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(ConvertFileToTaggedText(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
