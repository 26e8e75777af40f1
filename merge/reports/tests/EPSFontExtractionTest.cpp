// Taking the embedded fonts out of an EPS file: the chunked marker search,
// the font names (trimmed, and made one plain file name), the entries and
// their statuses, and the reader that the font-list request uses.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReportsTestSupport.h"
#include "engine/run/output/RequestHooks.h"
#include "reports/utilities/EPSFontExtraction.h"

namespace {

using namespace reportstest;

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// No line break is put between the body and "%%EndResource", so a body passed without its own
// final "\n" would run into the end marker.
std::string Font(const std::string& name, const std::string& body, const std::string& lineEnd = "\n") {
    return "%%BeginResource: font " + name + lineEnd + body + "%%EndResource" + lineEnd;
}

std::vector<FontEntry*> Entries(FontEntry* head) {
    std::vector<FontEntry*> all;
    for (; head; head = head->next) all.push_back(head);
    return all;
}

// Byte 0 holds the length and the characters start at byte 1, so the text is read by count and
// needs no terminator.
std::string Name(const unsigned char* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

class EPSFonts : public ReportsHost {
protected:
    ~EPSFonts() override { DisposeFontEntries(list_); }

    // The EPS text is rewritten to the same in/job.eps for each call, while list_ and *counter
    // carry over. Several calls in one test therefore build up one list and one running count. An
    // empty `folder` becomes an empty destination string, which makes the fonts land beside the
    // EPS file.
    int16_t Extract(const std::string& eps, const fs::path& folder, int32_t* counter, bool deleteEPS = false) {
        const fs::path file = scratch_.File("in/job.eps", eps);
        const std::string destination = folder.string();
        PStr255 progress = {0};
        return ExtractEPSFonts(file.c_str(), destination.c_str(), progress, &list_, deleteEPS, counter);
    }

    Scratch scratch_;
    FontEntry* list_ = nullptr;
};

// FindInFile takes a length-prefixed pattern and a caller's buffer, and returns an offset from the
// start of the file, not from the chunk. The marker is 22 bytes long. Counted in 64-byte steps,
// offset 40 covers bytes 40 to 61 and fits the first step, 50 covers 50 to 71 and crosses byte 64,
// and 123 crosses byte 128.
TEST_F(EPSFonts, BeginMarkerIsFoundWhereverTheChunksBreak) {
    const std::string marker = "%%BeginResource: font ";
    unsigned char pattern[32];
    pattern[0] = static_cast<unsigned char>(marker.size());
    std::memcpy(pattern + 1, marker.data(), marker.size());
    std::vector<uint8_t> buffer(64);
    // The marker before, across and right after a chunk boundary.
    for (std::size_t at : {std::size_t(0), std::size_t(40), std::size_t(50), std::size_t(64), std::size_t(123)}) {
        const fs::path file = scratch_.File("chunk.eps", std::string(at, 'x') + marker + "Name\n");
        const int fd = ::open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(FindInFile(fd, pattern, buffer.data(), buffer.size()), static_cast<int64_t>(at)) << at;
        ::close(fd);
    }
    // A search that runs through several buffers without a match gives -1, because 0 is a valid
    // offset for a marker at the very start.
    const fs::path none = scratch_.File("none.eps", std::string(300, 'y'));
    const int fd = ::open(none.c_str(), O_RDONLY);
    EXPECT_EQ(FindInFile(fd, pattern, buffer.data(), buffer.size()), -1);
    ::close(fd);
}

TEST_F(EPSFonts, EachFontBecomesAPfaFromItsBeginLineUpToItsEndMarker) {
    const fs::path out = scratch_ / "out";
    fs::create_directories(out);
    // Starting at 5 shows that the count is added to and not reset: two fonts make it 7.
    int32_t counter = 5;
    // The first font ends its marker lines with CR LF but its body with a bare LF. The CR must
    // vanish from the name, yet stay in the begin line copied to the .pfa file.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n" + Font("Alpha-Bold", "/Alpha-Bold body\n", "\r\n") +
                            "showpage\n" + Font("Beta", "beta body\n");
    ASSERT_EQ(Extract(eps, out, &counter), 0);
    EXPECT_EQ(counter, 7);
    const std::vector<FontEntry*> entries = Entries(list_);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Name(entries[0]->fontName), "Alpha-Bold");  // CR LF trimmed
    EXPECT_EQ(Name(entries[0]->fileName), "Alpha-Bold.pfa");
    EXPECT_EQ(entries[0]->status, 1);
    EXPECT_EQ(ReadWhole(out / "Alpha-Bold.pfa"), "%%BeginResource: font Alpha-Bold\r\n/Alpha-Bold body\n");
    EXPECT_EQ(ReadWhole(out / "Beta.pfa"), "%%BeginResource: font Beta\nbeta body\n");

    // A second call appends to the list; two fonts of one name replace the file whole.
    ASSERT_EQ(Extract(Font("Beta", "long second body\n") + Font("Beta", "b2\n"), out, &counter), 0);
    // Entries are not merged by name: the two from the first call and two more for the repeated
    // "Beta" make four.
    EXPECT_EQ(Entries(list_).size(), 4u);
    // The last body is shorter than the one before it, so any bytes left over from the earlier
    // file would show up here.
    EXPECT_EQ(ReadWhole(out / "Beta.pfa"), "%%BeginResource: font Beta\nb2\n");
}

TEST_F(EPSFonts, MissingEndsAndFontlessFiles) {
    const fs::path out = scratch_ / "out";
    fs::create_directories(out);
    int32_t counter = 0;
    // A file without fonts adds nothing.
    ASSERT_EQ(Extract("%!PS\nshowpage\n", out, &counter), 0);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(list_, nullptr);
    // A begin marker at the very end without an end marker: one entry of status 3.
    ASSERT_EQ(Extract("%!PS\n" + Font("Good", "g\n") + "%%BeginResource: font Last", out, &counter), 0);
    // The font without an end marker is counted and listed like the good one; only its status and
    // the lack of a .pfa file tell them apart.
    EXPECT_EQ(counter, 2);
    const std::vector<FontEntry*> entries = Entries(list_);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->status, 1);
    EXPECT_EQ(Name(entries[1]->fontName), "Last");
    EXPECT_EQ(entries[1]->status, 3);
    EXPECT_FALSE(fs::exists(out / "Last.pfa"));
    // A file that does not exist is no error; with the delete flag the EPS file goes.
    PStr255 progress = {0};
    EXPECT_EQ(ExtractEPSFonts((scratch_ / "absent.eps").c_str(), nullptr, progress, &list_, false, &counter), 0);
    ASSERT_EQ(Extract(Font("Gone", "x\n"), {}, &counter, true), 0);
    EXPECT_FALSE(fs::exists(scratch_ / "in/job.eps"));
    EXPECT_TRUE(fs::exists(scratch_ / "in/Gone.pfa")) << "no folder: the EPS file's own";
}

// Path separators, leading dots and the control character are dropped from the name, and "font"
// stands in when nothing remains, as for "..". A name of 80 letters is cut to 63 before ".pfa" is
// added.
TEST_F(EPSFonts, HostileNamesWriteOnePlainFileInsideTheFolder) {
    const fs::path out = scratch_ / "deep/out";
    fs::create_directories(out);
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"../../Escape", "Escape.pfa"},
        {"sub/dir\\Font", "subdirFont.pfa"},
        {"..", "font.pfa"},
        {"Ctl\x7f" "X", "CtlX.pfa"},
        {std::string(80, 'L'), std::string(63, 'L') + ".pfa"},
    };
    for (const auto& c : cases) {
        // The list is emptied for each case so that list_ points at this case's entry. The pointer
        // must be cleared as well, or the next extraction would append to freed entries and the
        // destructor would free them again.
        DisposeFontEntries(list_);
        list_ = nullptr;
        int32_t counter = 0;
        ASSERT_EQ(Extract(Font(c.name, "body\n"), out, &counter), 0) << c.name;
        ASSERT_EQ(counter, 1);
        EXPECT_EQ(Name(list_->fileName), c.file) << c.name;
        EXPECT_TRUE(fs::is_regular_file(out / c.file)) << c.name;
    }
    // Nothing was written outside the folder.
    EXPECT_FALSE(fs::exists(scratch_ / "Escape.pfa"));
    EXPECT_FALSE(fs::exists(scratch_ / "deep/Escape.pfa"));
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) files += entry.is_regular_file();
    // The cases yield five different names, so an equal count means one file per case and no
    // strays in subfolders.
    EXPECT_EQ(files, std::size(cases));

    // A link in the font file's place is not written through.
    const fs::path victim = scratch_.File("victim.txt", "keep");
    fs::create_symlink(victim, out / "Linked.pfa");
    int32_t counter = 0;
    ASSERT_EQ(Extract(Font("Linked", "evil\n"), out, &counter), 0);
    // The extraction still returns 0 with the link in place, so the status alone does not prove
    // the point; the target's content does.
    EXPECT_EQ(ReadWhole(victim), "keep");
}

TEST_F(EPSFonts, TheRequestReaderIsInstalledAndNamesEachFontFile) {
    ASSERT_NE(RequestHooks().readEPSFonts, nullptr);
    const fs::path file = scratch_.File("box.eps", Font("A/B", "a\n") + Font("C", "c\n") + Font("C", "cc\n") +
                                                         "%%BeginResource: font Open\n");
    std::vector<EPSFontResource> fonts;
    ASSERT_EQ(RequestHooks().readEPSFonts(IDFile(file.string()), &fonts), 0);
    // Four begin markers give two fonts: the two named "C" share one file name and the later bytes
    // win, and "Open" has no end marker and is left out.
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, "AB.pfa");
    // Only the file name loses the slash; the bytes keep the name as the EPS file spells it.
    EXPECT_EQ(std::string(fonts[0].bytes.begin(), fonts[0].bytes.end()), "%%BeginResource: font A/B\na\n");
    EXPECT_EQ(fonts[1].name, "C.pfa");
    EXPECT_EQ(std::string(fonts[1].bytes.begin(), fonts[1].bytes.end()), "%%BeginResource: font C\ncc\n");
    // A missing file is an error for this reader, whereas ExtractEPSFonts returns 0 for it.
    EXPECT_NE(ReadEPSFontResources((scratch_ / "absent.eps").string(), &fonts), 0);
}

}  // namespace
