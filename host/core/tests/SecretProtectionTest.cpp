// Per-user secret protection: round trip for the current user, the stored
// form, and what another key (another user) reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileTestSupport.h"
#include "ISecretProtection.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SecretKeyFile.h"
#include "TestHome.h"
#include "TestHost.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

class SecretProtectionTest : public ::testing::Test {
protected:
    TestHost host{Only(TestPlugInFolder("core"), {})};
    InterfacePtr<ISecretProtection> secrets{GetExecutionContextSession(), IID_ISECRETPROTECTION};
    std::string keyFile = host::SecretKeyFilePath();

    void SetUp() override {
        ASSERT_TRUE(secrets);
        ASSERT_FALSE(keyFile.empty());
        std::filesystem::remove(keyFile);
    }
    void TearDown() override { std::filesystem::remove(keyFile); }

    std::string Protected(const std::string& secret) {
        std::string stored;
        EXPECT_TRUE(secrets->Protect(secret, &stored));
        return stored;
    }
};

TEST_F(SecretProtectionTest, ProtectedTextUnprotectsToTheSameTextForThisUser) {
    for (const std::string& secret : {std::string("s3cr3t pa55word"), std::string(""), std::string("p\xC3\xA4ss\0w", 7),
                                     std::string(255, 'x')}) {
        const std::string stored = Protected(secret);
        std::string back = "unchanged";
        EXPECT_TRUE(secrets->Unprotect(stored, &back));
        EXPECT_EQ(back, secret);
    }
}

TEST_F(SecretProtectionTest, StoredFormCarriesTheMarkerAndNeverTheClearText) {
    const std::string secret = "hunter2-database-password";
    const std::string stored = Protected(secret);
    EXPECT_EQ(stored.rfind(kProtectedTextMarker, 0), 0u);
    EXPECT_TRUE(secrets->IsProtectedText(stored));
    EXPECT_EQ(stored.find(secret), std::string::npos);
    EXPECT_EQ(stored.find("hunter2"), std::string::npos);
    // Only characters that survive a quoted value in a definition file.
    EXPECT_EQ(stored.find_first_of("\"'\\ \t\r\n;"), std::string::npos);
    EXPECT_NE(Protected(secret), stored) << "a fresh nonce each time";
    EXPECT_FALSE(secrets->IsProtectedText(secret));

    // The key file is the user's alone.
    struct stat st;
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(stat(std::filesystem::path(keyFile).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(std::filesystem::path(keyFile).parent_path().parent_path(),
              hosttest::TestHome::Current() / ".config");
}

TEST_F(SecretProtectionTest, AnotherKeyFileReadsBackEmpty) {
    const std::string stored = Protected("only for me");
    const std::string myKey = filetest::ReadText(keyFile);

    // Another user's key: replace the key file with a fresh one.
    std::filesystem::remove(keyFile);
    const std::string theirs = Protected("theirs");
    ASSERT_NE(filetest::ReadText(keyFile), myKey);
    std::string back = "unchanged";
    EXPECT_FALSE(secrets->Unprotect(stored, &back));
    EXPECT_EQ(back, "");

    // With no key at all the text reads empty too, and no key is made.
    std::filesystem::remove(keyFile);
    EXPECT_FALSE(secrets->Unprotect(theirs, &back));
    EXPECT_EQ(back, "");
    EXPECT_FALSE(filetest::Exists(keyFile));

    // The original key brings it back.
    filetest::WriteText(keyFile, myKey);
    chmod(keyFile.c_str(), 0600);
    EXPECT_TRUE(secrets->Unprotect(stored, &back));
    EXPECT_EQ(back, "only for me");
}

TEST_F(SecretProtectionTest, DamagedOrForeignTextsReadEmpty) {
    const std::string stored = Protected("abc");
    const std::string marker = kProtectedTextMarker;
    // Change a character well inside the payload: near the end a base64
    // character may carry only padding bits, and changing those changes no byte.
    std::string tampered = stored;
    const std::size_t at = marker.size() + 8;
    tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {tampered, stored.substr(0, stored.size() - 4), marker, marker + "!!!!",
                                  marker + "AAAA", std::string("plain old password"), std::string("")}) {
        std::string back = "unchanged";
        EXPECT_FALSE(secrets->Unprotect(bad, &back)) << bad;
        EXPECT_EQ(back, "") << bad;
    }
}

TEST_F(SecretProtectionTest, KeyFileOpenToOthersIsNarrowedAndALinkIsRefused) {
    const std::string stored = Protected("abc");
    chmod(keyFile.c_str(), 0644);
    std::string back;
    EXPECT_TRUE(secrets->Unprotect(stored, &back));
    struct stat st;
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string elsewhere = keyFile + ".elsewhere";
    std::filesystem::rename(keyFile, elsewhere);
    ASSERT_EQ(symlink(elsewhere.c_str(), keyFile.c_str()), 0);
    EXPECT_FALSE(secrets->Unprotect(stored, &back));
    std::filesystem::remove(elsewhere);
}

TEST_F(SecretProtectionTest, WithoutAUsableKeyNothingIsProtected) {
    // The config folder is a file: no key can be made, and there is no
    // fallback to a built-in key or to clear text.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = old ? old : "";
    filetest::Scratch s;
    filetest::WriteText(s / "not-a-folder", "x");
    setenv("XDG_CONFIG_HOME", (s / "not-a-folder").c_str(), 1);
    std::string stored = "unchanged";
    EXPECT_FALSE(secrets->Protect("secret", &stored));
    EXPECT_EQ(stored, "");
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace
