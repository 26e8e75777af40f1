// The link manager and link data of a placed item, and the file-URI
// utility.
#include "CPMUnknown.h"
#include "ILinkData.h"
#include "ILinkManager.h"
#include "IPlacedContent.h"
#include "IURIUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Answers questions about the link of a placed item and converts between files and file URIs.
// LinkManagerImpl and LinkDataImpl keep no state: they query the link or the content on their own
// object at each call, so a placed item has one link or none. URIUtils works on its arguments
// alone, with Hex decoding the percent escapes.
class LinkManagerImpl : public CPMUnknown<ILinkManager> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetLinkCount() const override {
        InterfacePtr<ILinkResource> link(this, IID_ILINKRESOURCE);
        return link ? 1 : 0;
    }
    ILinkResource* QueryNthLink(int32_t n) const override {
        if (n != 0) return nullptr;
        InterfacePtr<ILinkResource> link(this, IID_ILINKRESOURCE);
        // The reference passes to the caller, who has to release it.
        return link.forget();
    }
};

class LinkDataImpl : public CPMUnknown<ILinkData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetImportValue(int32_t n) const override {
        InterfacePtr<IPlacedContent> content(this, IID_IPLACEDCONTENT);
        if (!content) return 0;
        // An index other than 0 or 1 gives 0, the same as an item without content, so 0 does not
        // tell these cases apart.
        return n == 0 ? content->GetInfo().importA : n == 1 ? content->GetInfo().importB : 0;
    }
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class URIUtils : public CPMUnknown<IURIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    std::string FileToURI(const IDFile& file) const override { return file.IsEmpty() ? std::string() : file.GetURI(); }
    IDFile URIToFile(const std::string& uri) const override {
        std::string rest;
        // The prefix has 17 characters and 16 are cut, so the path keeps its leading slash; the
        // shorter form below cuts 7 of 8 for the same reason.
        if (uri.rfind("file://localhost/", 0) == 0) rest = uri.substr(16);
        else if (uri.rfind("file:///", 0) == 0) rest = uri.substr(7);
        else return IDFile();
        std::string path;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            char c = rest[i];
            // Tested before decoding, so an escaped %23 still yields a # within a file name.
            if (c == '?' || c == '#') return IDFile();  // a query or fragment names no file
            if (c == '%') {
                // Both digits must be there: "/a%20b" becomes "/a b", while a path ending in "%2"
                // is refused.
                if (i + 2 >= rest.size()) return IDFile();
                const int hi = Hex(rest[i + 1]), lo = Hex(rest[i + 2]);
                if (hi < 0 || lo < 0) return IDFile();
                c = static_cast<char>(hi * 16 + lo);
                i += 2;
            }
            // Tested after decoding so that %00 is caught too; a NUL would end the path early
            // wherever it is used as a C string.
            if (c == '\0') return IDFile();
            path += c;
        }
        return IDFile(path);
    }
};

REGISTER_IMPLEMENTATION(LinkManagerImpl, kLinkManagerImpl.Get());
REGISTER_IMPLEMENTATION(URIUtils, kURIUtilsImpl.Get());
REGISTER_IMPLEMENTATION(LinkDataImpl, kLinkDataImpl.Get());

}  // namespace
}  // namespace host::place
