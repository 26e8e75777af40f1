// The session's font manager: IFontManager over the session's FontCatalog.
#include "FontManager.h"

#include <memory>

#include "CPMUnknown.h"
#include "HostSession.h"
#include "IFontManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TextShaper.h"

namespace host {
namespace {

class FontManager : public CPMUnknown<IFontManager> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetDefaultFontFamily() const override {
        // Answers from the constant alone: it neither makes the catalog nor checks that the family
        // is installed.
        return PMString(FontCatalog::kDefaultFamily, PMString::kNoTranslate);
    }

    bool IsFamilyAvailable(const PMString& family) const override { return Catalog().IsFamilyAvailable(family); }

    PMString GetDefaultStyleName(const PMString& family) const override {
        return Catalog().DefaultStyleName(family);
    }

    // On failure `face` keeps its old value; a null `face` is accepted, which turns the call into
    // a plain test for existence.
    bool FindFont(const PMString& family, const PMString& style, FontFace* face) const override {
        std::optional<FontFace> found = Catalog().FindFace(family, style);
        if (!found) return false;
        if (face) *face = std::move(*found);
        return true;
    }

    bool FindFontByName(const PMString& name, FontFace* face) const override {
        std::optional<FontFace> found = Catalog().FindFaceByName(name);
        if (!found) return false;
        if (face) *face = std::move(*found);
        return true;
    }

    PMString GetNoticeText(const FontFace& face) const override { return Catalog().NoticeText(face); }

    bool GetFontMetrics(const FontFace& face, PMReal pointSize, PMReal* ascent, PMReal* descent) const override {
        return Catalog().Metrics(face, pointSize, ascent, descent);
    }

    PMReal GetStringWidth(const FontFace& face, PMReal pointSize, const WideString& text) const override {
        // Tested before Catalog() is called, so measuring empty text or with an invalid face gives
        // 0 without making the catalog.
        if (text.IsEmpty() || !face.IsValid()) return 0;
        return TextShaper(Catalog()).Width(face, pointSize, text.UTF16());
    }

    int32_t AddFontFolder(const std::filesystem::path& folder) override { return Catalog().AddFolder(folder); }
    bool RemoveFontFolder(const std::filesystem::path& folder) override { return Catalog().RemoveFolder(folder); }

    // The catalog is made on first use: most sessions never set text.
    FontCatalog& Catalog() const {
        // There is no lock here, in line with the catalog's main-thread rule.
        if (!catalog_) {
            const HostSession* host = HostSession::Current();
            // With no current session the host's folder is included. HostFonts() is read just this
            // once, so a later change to it does not reach a catalog already made.
            catalog_ = std::make_unique<FontCatalog>(!host || host->HostFonts());
        }
        return *catalog_;
    }

private:
    // Mutable because the const queries above may be the first to need it. It ends with the
    // manager, and references from Catalog() end with it.
    mutable std::unique_ptr<FontCatalog> catalog_;
};

REGISTER_IMPLEMENTATION(FontManager, kFontManagerImpl.Get());

}  // namespace

FontCatalog* SessionFontCatalog() {
    InterfacePtr<IFontManager> manager(GetExecutionContextSession(), IID_IFONTMANAGER);
    // The cast gives null both for a missing manager and for another IFontManager implementation,
    // so callers must be ready for null.
    auto* implementation = dynamic_cast<FontManager*>(manager.get());
    // May make the catalog. The pointer is borrowed and does not keep the manager alive.
    return implementation ? &implementation->Catalog() : nullptr;
}

}  // namespace host
