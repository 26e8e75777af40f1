// The in-process clipboard and the clipboard controller's notice.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IClipboardData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "IClipboardController.h"
#include "IHostClipboard.h"
#include "PlugInRegistration.h"
#include "TextEncoding.h"

namespace host {
namespace {

// One clipboard item, held as bytes per flavor, with a counter that rises on every write.
// ClipboardController below compares that counter with the one it remembered to learn whether its
// own copy is out of date.
class HostClipboard : public CPMUnknown<IHostClipboard> {
public:
    using CPMUnknown::CPMUnknown;

    // Counts as a change even when the clipboard was empty already.
    void Clear() override {
        item_.clear();
        ++changes_;
    }
    void SetUnicodeText(const std::string& utf8) override {
        // Setting text replaces the whole item, whatever its flavors. Clear and AddFlavor both
        // count, so one call raises the counter by two; compare counts for equality, not for a
        // step of one.
        Clear();
        AddFlavor(kUnicodeTextExternalFlavor, utf8.data(), utf8.size());
    }
    void SetTIFF(const void* bytes, std::size_t size) override {
        Clear();
        AddFlavor(kTIFFExternalFlavor, bytes, size);
    }
    // Adds to the present item: other flavors stay, and bytes already held under the same flavor
    // are replaced.
    void AddFlavor(ExternalFlavor flavor, const void* bytes, std::size_t size) override {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        // A null pointer or a zero size stores an empty vector, so HasFlavor then answers true for
        // a flavor without bytes.
        item_[flavor].assign(begin, begin && size ? begin + size : begin);
        ++changes_;
    }

    bool HasFlavor(ExternalFlavor flavor) const override { return item_.count(flavor) != 0; }
    bool GetFlavor(ExternalFlavor flavor, std::vector<uint8_t>* bytes) const override {
        const auto it = item_.find(flavor);
        if (it == item_.end()) return false;
        // A null `bytes` turns the call into a plain test for presence.
        if (bytes) *bytes = it->second;
        return true;
    }

    // Works in two calls: with a null destination it reports the size needed, and with a buffer it
    // copies at most *length bytes and sets *length to the number copied. For a text of 5 bytes
    // and *length 3, 3 bytes are copied and *length stays 3. No terminating zero is written.
    int32_t GetPlainText(int32_t* length, char* destination) const override {
        // Declared outside the block below because the view `text` may point into it until the
        // copy is done.
        std::string converted;
        const std::vector<uint8_t>* plain = Find(kPlainTextExternalFlavor);
        if (!plain) {
            // The Unicode text stands in for plain text, as on every desktop.
            const std::vector<uint8_t>* unicode = Find(kUnicodeTextExternalFlavor);
            if (!unicode) return kClipboardUnavailable;
            std::u16string wide;
            text::DecodeUTF8(std::string_view(reinterpret_cast<const char*>(unicode->data()), unicode->size()), wide);
            converted = text::EncodeWindows1252(wide);
        }
        const std::string_view text =
            plain ? std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()) : converted;
        if (!length) return 0;
        const int32_t whole = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
        if (!destination) {
            *length = whole;
            return 0;
        }
        // A negative *length is clamped to 0 and copies nothing.
        const int32_t copied = std::clamp(*length, 0, whole);
        if (copied > 0) std::memcpy(destination, text.data(), static_cast<std::size_t>(copied));
        *length = copied;
        return 0;
    }

    uint32_t GetChangeCount() const override { return changes_; }

private:
    const std::vector<uint8_t>* Find(ExternalFlavor flavor) const {
        const auto it = item_.find(flavor);
        return it == item_.end() ? nullptr : &it->second;
    }

    std::map<ExternalFlavor, std::vector<uint8_t>> item_;
    uint32_t changes_ = 0;
};

// Chooses what a paste uses. A private scrap, when set, decides alone; otherwise it is `current_`,
// the data last brought in from the host clipboard.
class ClipboardController : public CPMUnknown<IClipboardController> {
public:
    using CPMUnknown::CPMUnknown;

    void ExternalClipboardChanged(int32_t changed) override {
        // Only the value 1 announces a change; any other value withdraws a pending notice and is
        // not counted.
        pending_ = changed == 1;
        if (pending_) ++notices_;
    }
    bool IsExternalClipboardPending() const override { return pending_; }
    void TakeExternalClipboard() override { pending_ = false; }
    int32_t GetNoticeCount() const override { return notices_; }

    bool CanPaste() const override {
        if (scrap_) return !scrap_->IsEmpty();
        // Data brought in earlier answers only while no notice is pending; after that the host
        // clipboard itself is asked for a TIFF.
        if (current_ && !current_->IsEmpty() && !pending_) return true;
        InterfacePtr<IHostClipboard> clipboard = HostClipboard();
        return clipboard && clipboard->HasFlavor(kTIFFExternalFlavor);
    }
    int32_t BringInClipboard() override {
        if (scrap_) return scrap_->IsEmpty() ? kFailure : kSuccess;
        // What was brought in stays current until the clipboard changes.
        InterfacePtr<IHostClipboard> clipboard = HostClipboard();
        const uint32_t changes = clipboard ? clipboard->GetChangeCount() : 0;
        // The copy is reused only if neither sign of change is present: no pending notice, and the
        // same counter as at the last import. The counter catches writes that came without a
        // notice.
        if (current_ && !pending_ && changes == broughtAt_) return current_->IsEmpty() ? kFailure : kSuccess;
        pending_ = false;
        // The old data goes before the new is fetched, so a failed import leaves no outdated data
        // for QueryCurrentClipboardData to hand out.
        current_.reset();
        std::vector<uint8_t> bytes;
        if (!clipboard || !clipboard->GetFlavor(kTIFFExternalFlavor, &bytes)) return kFailure;
        current_.reset(CreateObject2<IClipboardData>(kClipboardDataBoss));
        broughtAt_ = changes;
        if (!current_) return kFailure;
        return current_->SetExternalData(kTIFFExternalFlavor, bytes);
    }
    // The caller owns the added reference and must release it; null means that there is nothing to
    // paste from.
    IClipboardData* QueryCurrentClipboardData() const override {
        IClipboardData* data = scrap_ ? scrap_.get() : current_.get();
        if (data) data->AddRef();
        return data;
    }
    void SetPrivateScrap(IClipboardData* scrap) override {
        // The new reference is taken before the old one is let go, so setting the same scrap again
        // cannot destroy it. Null ends the private scrap and makes `current_` count again.
        if (scrap) scrap->AddRef();
        scrap_.reset(scrap);
    }

private:
    // Looked up on the session at each use instead of being kept, and callers test the result for
    // null.
    InterfacePtr<IHostClipboard> HostClipboard() const {
        return InterfacePtr<IHostClipboard>(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    }

    bool pending_ = false;
    int32_t notices_ = 0;
    InterfacePtr<IClipboardData> scrap_;
    InterfacePtr<IClipboardData> current_;
    uint32_t broughtAt_ = 0;
};

REGISTER_IMPLEMENTATION(HostClipboard, kHostClipboardImpl.Get());
REGISTER_IMPLEMENTATION(ClipboardController, kClipboardControllerImpl.Get());

}  // namespace
}  // namespace host
