// The driver's small string, byte and path operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DriverBytes.h"
#include "DriverTestSupport.h"
#include "memory/Handles.h"
#include "memory/MemErrorWord.h"

using drivertest::SetP;

TEST(DriverBytes, BreakCharacters) {
    for (unsigned char c : std::string("\r!(/;<^-")) EXPECT_TRUE(IsBreakCharacter(c)) << int(c);
    for (unsigned char c : std::string("a .)>\n")) EXPECT_FALSE(IsBreakCharacter(c)) << int(c);
    // Checked on its own because a std::string made from a literal ends before its zero byte, so
    // the loops above never pass one.
    EXPECT_FALSE(IsBreakCharacter(0));
}

TEST(DriverBytes, FindBytesTable) {
    const char buffer[] = "abc\0def";
    // The search goes by length: the match begins at the zero byte in the middle, where a C string
    // search would have stopped.
    EXPECT_TRUE(FindBytes(buffer, 7, "\0d", 2));
    EXPECT_FALSE(FindBytes(buffer, 7, "xy", 2));
    // No buffer and an empty pattern both count as found.
    EXPECT_TRUE(FindBytes(nullptr, 7, "xy", 2));
    EXPECT_TRUE(FindBytes(buffer, 7, "xy", 0));
}

TEST(DriverBytes, CompareAndInPlace) {
    PStr255 p;
    SetP(p, "abc");
    EXPECT_EQ(ComparePStringToCString(p, "abc"), 0);
    // The sign tells where the C string stands against the Pascal one: "abb" sorts before "abc"
    // and gives -1, the longer "abcd" gives 1.
    EXPECT_EQ(ComparePStringToCString(p, "abb"), -1);
    EXPECT_EQ(ComparePStringToCString(p, "abcd"), 1);
    EXPECT_EQ(ComparePStringToCString(p, "ab"), -1);
    unsigned char buffer[256] = "hello";
    // The text moves up one byte to make room for the length, so "hello" ends up as 5 followed by
    // its letters.
    CStrToPStrInPlace(buffer);
    EXPECT_EQ(drivertest::Str(buffer), "hello");
}

TEST(DriverBytes, PathsAndRename) {
    EXPECT_EQ(GetFileNameFromPath("/a/b/c.pdf"), "c.pdf");
    EXPECT_EQ(GetFileNameFromPath("c.pdf"), "c.pdf");
    std::string path;
    PStr255 name;
    SetP(name, "x.pdf");
    AppendPStrPathComponent(path, name);
    // An empty path gets no slash in front of the name, and a path ending in one gets no second.
    EXPECT_EQ(path, "x.pdf");
    path = "/tmp/";
    AppendPStrPathComponent(path, name);
    EXPECT_EQ(path, "/tmp/x.pdf");

    namespace fs = std::filesystem;
    // The process ID keeps runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("cvpd-rename-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.pdf") << "x";
    SetP(name, "b.pdf");
    EXPECT_EQ(RenameFileAtPath((dir / "a.pdf").string(), name), 0);
    EXPECT_TRUE(fs::exists(dir / "b.pdf"));
    // A new name must not lead out of the folder; the refused rename leaves b.pdf where it was.
    SetP(name, "../escape.pdf");
    EXPECT_NE(RenameFileAtPath((dir / "b.pdf").string(), name), 0);
    EXPECT_TRUE(fs::exists(dir / "b.pdf"));
}

TEST(DriverBytes, SpecialCharsBecomeUnderscores) {
    PMString text = PMString::FromUTF8("caf\xc3\xa9 \xe2\x82\xac", nullptr, PMString::kNoTranslate);
    ReplaceSpecialCharsInPMString(text);
    // One underscore per character, not per byte: the two-byte and the three-byte letter each give
    // one, and the blank stays.
    EXPECT_EQ(text.GetUTF8String(), "caf_ _");
}

TEST(DriverBytes, HandleOperations) {
    hosttest::TestHost host(drivertest::LinkedPDFDriver());
    MemHandle a = nullptr;
    EXPECT_EQ(PtrToHand("abc", nullptr, 3), -50);
    ASSERT_EQ(PtrToHand("abc", &a, 3), 0);
    ASSERT_NE(a, nullptr);
    MemHandle b = nullptr;
    ASSERT_EQ(PtrToHand("de", &b, 2), 0);
    EXPECT_EQ(HandAndHand(nullptr, b), -50);
    EXPECT_EQ(HandAndHand(a, nullptr), -50);
    ASSERT_EQ(HandAndHand(a, b), 0);  // b grows by a's size
    EXPECT_EQ(std::string(*b, static_cast<size_t>(GetHandleSize(b))), "deabc");
    EXPECT_EQ(std::string(*a, static_cast<size_t>(GetHandleSize(a))), "abc");
    ASSERT_EQ(HandAndHand(a, a), 0);  // onto itself: the old bytes, not the moved ones
    EXPECT_EQ(std::string(*a, static_cast<size_t>(GetHandleSize(a))), "abcabc");
    DisposeHandle(a);
    DisposeHandle(b);
    // Set by hand first, so the 0 afterwards can only come from the reset.
    MemErrorWord = kMemFullErr;
    ResetDriverMemError();
    EXPECT_EQ(MemErrorWord, 0);
}
