// Account passwords: older texts hold them in clear; everything written
// holds them protected for the current user, whom alone they unprotect for.
#include <filesystem>
#include <string>

#include "ISecretProtection.h"
#include "RecordTextSupport.h"
#include "SecretKeyFile.h"

using recordtest::Fixture;
using recordtest::P;
using recordtest::RecordText;
using recordtest::Str;

namespace {

class Passwords : public RecordText {
protected:
    const std::string keyFile = host::SecretKeyFilePath();
    void SetUp() override {
        ASSERT_FALSE(keyFile.empty());
        // Each test starts without a key, whatever an earlier run left behind. The call copes with
        // a file, with a folder and with nothing at the path.
        std::filesystem::remove_all(keyFile);
    }
    void TearDown() override { std::filesystem::remove_all(keyFile); }

    // Returns what stands before the keyword on its line, leading tab included, so the user id
    // line gives a tab and "clerk" in its quotes. The blank put before the keyword keeps a longer
    // keyword with the same ending from matching. An empty result means the keyword was not found.
    static std::string LineOf(const std::string& text, const std::string& keyword) {
        const std::size_t end = text.find(" " + keyword + ";");
        if (end == std::string::npos) return {};
        // On the first line there is no line break to find; npos + 1 then wraps to 0, the start of
        // the text.
        const std::size_t start = text.rfind('\n', end) + 1;
        return text.substr(start, end - start);
    }
};

TEST_F(Passwords, PlainPasswordsOfAnOlderTextAreRewrittenProtected) {
    ASSERT_EQ(Read(Fixture("plain-passwords.ddf")), 0);
    const RecordDefinition* d = First();
    EXPECT_EQ(Str(d->odbcPassword), "Sesame-Open-42");
    EXPECT_EQ(Str(d->httpPassword), "Tr0ub4dor");

    int16_t status = -1;
    const std::string text = Write(d, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(+text.find("Sesame"), std::string::npos);
    EXPECT_EQ(+text.find("Tr0ub4dor"), std::string::npos);
    // A reverse search from position 0 can match only at the very start, so the marker must follow
    // directly after the tab and the opening quote.
    EXPECT_EQ(LineOf(text, "odbcPassword").rfind(std::string("\t\"") + kProtectedTextMarker, 0), 0u);
    EXPECT_EQ(LineOf(text, "httpPassword").rfind(std::string("\t\"") + kProtectedTextMarker, 0), 0u);
    // The user id beside the password is still written in clear.
    EXPECT_EQ(LineOf(text, "odbcUserId"), "\t\"clerk\"");

    // The same user reads the protected text back to the passwords.
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    ASSERT_EQ(Read(text, back), 0);
    EXPECT_EQ(Str(back->head->definition->odbcPassword), "Sesame-Open-42");
    EXPECT_EQ(Str(back->head->definition->httpPassword), "Tr0ub4dor");
    ReleaseRecordDefinitionSet(back);

    // Another user (another key) reads them as empty; the rest stays.
    std::filesystem::remove(keyFile);
    std::string ignored;
    InterfacePtr<ISecretProtection> secrets(GetExecutionContextSession(), IID_ISECRETPROTECTION);
    // Called for its side effect: with the key file gone, protecting any text makes a new key, and
    // the result is thrown away.
    ASSERT_TRUE(secrets && secrets->Protect("makes a new key", &ignored));
    RecordDefinitionSet* other = AllocateRecordDefinitionSet(P("other"));
    // A password that cannot be unprotected does not fail the read. The status stays 0, so a
    // caller sees no more than an empty password.
    ASSERT_EQ(Read(text, other), 0);
    const RecordDefinition* o = other->head->definition;
    EXPECT_EQ(+o->odbcPassword[0], 0);
    EXPECT_EQ(+o->httpPassword[0], 0);
    EXPECT_EQ(Str(o->odbcUserId), "clerk");
    EXPECT_EQ(Str(o->fieldName[1].name), "Stock");
    ReleaseRecordDefinitionSet(other);
}

TEST_F(Passwords, DamagedProtectedValueReadsEmpty) {
    // The first password has the marker followed by text that is not base64, the second the marker
    // alone. The marker already makes a value a protected one, so neither may end up as a password
    // in clear.
    const std::string text = std::string("S signature; \"D\" recordDefinition; \"") + kProtectedTextMarker +
                             "AAAAnot-base64\" odbcPassword; \"" + kProtectedTextMarker + "\" httpPassword;";
    ASSERT_EQ(Read(text), 0);
    EXPECT_EQ(First()->odbcPassword[0], 0);
    EXPECT_EQ(First()->httpPassword[0], 0);
}

TEST_F(Passwords, NoClearTextWhenProtectionFails) {
    ASSERT_EQ(Read(Fixture("plain-passwords.ddf")), 0);
    // A folder where the key file belongs: no key can be read or made.
    std::filesystem::create_directories(keyFile);
    MemHandle handle = NewHandle(0);
    // Status 47 reports that the password could not be protected. The text written up to then
    // stays in the handle, so a caller has to check the status before using it.
    EXPECT_EQ(WriteRecordDefinition(First(), 0, handle, 0), 47);
    const std::string written = recordtest::TextOf(handle);
    DisposeHandle(handle);
    EXPECT_EQ(+written.find("Sesame"), std::string::npos);
    EXPECT_NE(+written.find("clerk"), std::string::npos) << "the lines before it are written";
}

TEST_F(Passwords, EmptyPasswordsAreNotWritten) {
    RecordDefinition* d = Add("NoAccount");
    int16_t status = -1;
    const std::string text = Write(d, &status);
    ASSERT_EQ(status, 0);
    // Both keywords, odbcPassword and httpPassword, end in these letters, so one search covers the
    // two.
    EXPECT_EQ(+text.find("Password;"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(keyFile)) << "no key is made for nothing";
}

}  // namespace
