// Per-user secret protection: AES-256-GCM under a random key kept in a file
// that only the user can read.
//
// Protected form: the marker, then base64 of nonce (12 bytes), cipher text
// and tag (16 bytes). The marker is authenticated too, so a text cannot be
// moved under another marker version.
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "FileDescriptors.h"
#include "FileUtils.h"
#include "ISecretProtection.h"
#include "PathText.h"
#include "PlugInRegistration.h"
#include "SecretKeyFile.h"

namespace host {
namespace {

constexpr std::size_t kKeySize = 32;
// GCM's default nonce length, so no call sets it on the context.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Leaves out the terminating null of the marker array.
constexpr std::size_t kMarkerSize = sizeof kProtectedTextMarker - 1;
// Bounds the input so that the sizes below fit the int lengths OpenSSL takes.
constexpr std::size_t kLargestSecret = 1 << 16;

// The key, wiped when it goes out of scope.
struct Key {
    std::array<unsigned char, kKeySize> bytes{};
    // OPENSSL_cleanse is used because a plain memset before destruction may be optimised away.
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Accepts only a regular file of exactly 32 bytes owned by the effective user. On failure key may
// hold partial data and must not be used.
bool ReadKey(const std::string& path, Key* key) {
    // O_NOFOLLOW refuses a symbolic link at the path, and the checks below use the open
    // descriptor, so they describe the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_size == static_cast<off_t>(kKeySize);
    // A key that others could read is narrowed back to the owner.
    if (ok && (st.st_mode & 077)) ok = ::fchmod(fd, 0600) == 0;
    ok = ok && ReadFully(fd, key->bytes.data(), kKeySize) == static_cast<int64_t>(kKeySize);
    ::close(fd);
    return ok;
}

// Makes a new key file. Two processes racing here end up sharing the first
// key written: the file is linked into place, never overwritten.
bool CreateKey(const std::string& path, Key* key) {
    const std::string folder = ParentPath(path);
    IDFile parent(ParentPath(folder));
    if (FileUtils::CreateFolderIfNeeded(parent, true) != 0) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (RAND_bytes(key->bytes.data(), static_cast<int>(kKeySize)) != 1) return false;
    // The temporary file sits beside the target because link works only within one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // The bytes are complete and synced before the file gets its final name, so a reader never
    // finds a partial key there.
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key->bytes.data(), kKeySize) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // EEXIST means a file is already there; ReadKey then replaces the random bytes with its
    // contents. An unusable file at the path also ends here, fails ReadKey and stays in place.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0) ok = errno == EEXIST && ReadKey(path, key);
    ::unlink(temp.c_str());
    return ok;
}

std::string Base64Encode(const std::vector<unsigned char>& bytes) {
    // EVP_EncodeBlock adds a terminating null, hence the extra byte: 28 bytes need 41, and the
    // resize leaves 40 characters.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

bool Base64Decode(std::string_view text, std::vector<unsigned char>* bytes) {
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * kLargestSecret) return false;
    bytes->assign(text.size() / 4 * 3, 0);
    const int length = EVP_DecodeBlock(bytes->data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return false;
    // The decoder counts padding as data: 40 characters ending in "==" give 30 bytes, less 2 is
    // 28.
    std::size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    bytes->resize(static_cast<std::size_t>(length) - padding);
    return true;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Keeps no key or other state between calls: both directions read the key file anew and wipe their
// copy on return.
class SecretProtection : public CPMUnknown<ISecretProtection> {
public:
    using CPMUnknown::CPMUnknown;

    bool Protect(const std::string& secret, std::string* protectedText) override {
        if (!protectedText) return false;
        protectedText->clear();
        if (secret.size() > kLargestSecret) return false;
        const std::string path = SecretKeyFilePath();
        Key key;
        if (path.empty() || (!ReadKey(path, &key) && !CreateKey(path, &key))) return false;

        // One buffer holds nonce, cipher text and tag in that order; an empty secret gives 12 + 0
        // + 16 = 28 bytes.
        std::vector<unsigned char> sealed(kNonceSize + secret.size() + kTagSize);
        unsigned char* nonce = sealed.data();
        unsigned char* body = nonce + kNonceSize;
        unsigned char* tag = body + secret.size();
        // A fresh nonce for each call is essential, since GCM breaks down when one repeats under
        // the same key.
        if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return false;
        CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        int length = 0;
        // The null output feeds the marker as authenticated data, which must come before the body;
        // the tag exists only after Final.
        bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), nullptr, &length, Marker(), static_cast<int>(kMarkerSize)) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), body, &length, reinterpret_cast<const unsigned char*>(secret.data()),
                                    static_cast<int>(secret.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), body + length, &length) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
        if (!ok) return false;
        *protectedText = std::string(kProtectedTextMarker) + Base64Encode(sealed);
        OPENSSL_cleanse(body, secret.size());
        return true;
    }

    // Never creates a key, because a new one could not open an existing text.
    bool Unprotect(const std::string& protectedText, std::string* secret) override {
        if (!secret) return false;
        secret->clear();
        if (!IsProtectedText(protectedText)) return false;
        std::vector<unsigned char> sealed;
        if (!Base64Decode(std::string_view(protectedText).substr(kMarkerSize), &sealed) ||
            sealed.size() < kNonceSize + kTagSize)
            return false;
        const std::string path = SecretKeyFilePath();
        Key key;
        if (path.empty() || !ReadKey(path, &key)) return false;

        const std::size_t bodySize = sealed.size() - kNonceSize - kTagSize;
        unsigned char* nonce = sealed.data();
        unsigned char* body = nonce + kNonceSize;
        unsigned char* tag = body + bodySize;
        // One spare byte keeps the buffer non-empty when the secret is empty.
        std::vector<unsigned char> clear(bodySize + 1);
        CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        int length = 0;
        int total = 0;
        bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), nullptr, &length, Marker(), static_cast<int>(kMarkerSize)) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), clear.data(), &length, body, static_cast<int>(bodySize)) == 1;
        total = length;
        // The tag must be set before Final, which checks it against marker and body.
        ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1 &&
             EVP_DecryptFinal_ex(ctx.get(), clear.data() + total, &length) == 1;
        // The clear text is unverified until Final succeeds, so only then does it reach the
        // caller.
        if (ok) secret->assign(reinterpret_cast<const char*>(clear.data()), static_cast<std::size_t>(total + length));
        // The buffer is wiped on failure too, as it may hold decrypted bytes.
        OPENSSL_cleanse(clear.data(), clear.size());
        return ok;
    }

    bool IsProtectedText(const std::string& text) const override {
        return text.compare(0, kMarkerSize, kProtectedTextMarker) == 0;
    }

private:
    static const unsigned char* Marker() { return reinterpret_cast<const unsigned char*>(kProtectedTextMarker); }
};

REGISTER_IMPLEMENTATION(SecretProtection, kSecretProtectionImpl.Get());

}  // namespace

// The empty result makes Protect and Unprotect fail before they touch a file.
std::string SecretKeyFilePath() {
    IDFile folder;
    if (!FileUtils::GetAppRoamingDataFolder(&folder, "layouthost")) return {};
    FileUtils::AppendPath(&folder, "protection.key");
    return folder.GetPath();
}

}  // namespace host
