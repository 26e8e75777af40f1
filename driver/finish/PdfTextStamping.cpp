#include "PdfTextStamping.h"

#include "DriverState.h"
#include "FinishAlerts.h"
#include "JobRequests.h"
#include "PdfPostDocument.h"
#include "TextStampPage.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxJobBytes = 1 << 20;
constexpr size_t kMaxItems = 10000;

// One choice per line: the first word found wins.
struct StyleWord {
    const char* word;
    uint32_t bits;
};
struct StyleLine {
    StyleWord words[5];
};
const StyleLine kStyleLines[] = {
    {{{"italic", 0x1}, {"oblique", 0x1}}},
    {{{"doubledunderline", 0x20}, {"underline", 0x4}}},
    {{{"strike", 0x8}}},
    {{{"ultracondensed", 0x100}, {"extracondensed", 0x200}, {"semicondensed", 0x400}, {"condensed", 0x300}}},
    {{{"normal", 0x500}}},
    {{{"ultraexpanded", 0x900}, {"extraexpanded", 0x800}, {"semiexpanded", 0x600}, {"expanded", 0x700}}},
    {{{"thin", 0x06400000}, {"narrow", 0x06400000}}},
    {{{"extralight", 0x0C800000}, {"light", 0x12C00000}}},
    {{{"regular", 0x19000000}, {"plain", 0x19000000}, {"book", 0x19000000}}},
    {{{"medium", 0x1F400000}}},
    {{{"demibold", 0x25800000}, {"semibold", 0x25800000}, {"extrabold", 0x32000000}, {"bold", 0x2BC00000}}},
    {{{"ultrablack", 0x3E800000}, {"black", 0x38400000}}},
};

// The canonical form of `path`, or of its folder joined with its name when
// the file does not exist yet; empty when the folder does not exist.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    const fs::path p(path);
    const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    if (!::realpath(folder.c_str(), resolved) || p.filename().empty()) return {};
    return (fs::path(resolved) / p.filename()).string();
}

bool Inside(const std::string& path, const std::string& root) {
    if (root.empty()) return false;
    const std::string canonicalRoot = Canonical(root);
    if (canonicalRoot.empty()) return false;
    const fs::path parent = fs::path(path).parent_path();
    auto r = fs::path(canonicalRoot).lexically_normal();
    auto rel = parent.lexically_relative(r);
    return !rel.empty() && *rel.begin() != "..";
}

bool StartsAsPdf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[5] = {0};
    file.read(head, 5);
    return file.gcount() == 5 && std::string(head, 5) == "%PDF-";
}

double Number(const rapidjson::Value& object, const char* name, double fallback) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

bool HasNumber(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber();
}

std::string Text(const rapidjson::Value& object, const char* name, const char* fallback) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return fallback ? fallback : "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

int Alignment(const std::string& align) {
    if (align == "center") return 1;
    if (align == "right") return 2;
    if (align == "justify") return 3;
    return 0;
}

// The page being stamped: its overlay is laid over the page when another
// page is opened or the job ends.
struct OpenPage {
    int number = 0;
    std::string overlayPath;
    std::unique_ptr<textstamp::TextStampPage> stamp;
};

bool ClosePage(OpenPage& page, pdfpost::PdfPostDocument& doc, std::string& error) {
    if (!page.stamp) return true;
    bool ok = page.stamp->Finish(error) && doc.OverlayPage(page.number, page.overlayPath, error);
    page.stamp.reset();
    page.number = 0;
    return ok;
}

}  // namespace

uint32_t StampStyleBits(const std::string& style) {
    std::string lower = style;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    uint32_t bits = 0;
    for (const StyleLine& line : kStyleLines)
        for (const StyleWord* w = line.words; w->word; ++w)
            if (lower.find(w->word) != std::string::npos) {
                bits |= w->bits;
                break;
            }
    return bits;
}

int16_t KVTModifyPDFFile(const char* inputPath, const char* jsonText, const char* outputPath) {
    const std::string inputGiven = inputPath ? inputPath : "";
    const std::string json = jsonText ? jsonText : "";
    const std::string outputGiven = outputPath ? outputPath : "";

    // Where the client may read and write: checked before anything is read.
    const std::string input = inputGiven.empty() ? std::string() : Canonical(inputGiven);
    std::error_code ec;
    if (input.empty() || !fs::is_regular_file(input, ec) || !StartsAsPdf(input)) {
        FinishAlert("Unable to modify the specified PDF file. Error opening the file " + inputGiven);
        return -1;
    }
    std::string output = input;
    if (!outputGiven.empty()) {
        output = Canonical(outputGiven);
        const bool allowed = !output.empty() && !fs::is_directory(output, ec) && output != input &&
                             (Inside(output, fs::path(input).parent_path().string()) ||
                              Inside(output, Driver().clientOutputFolder) || Inside(output, GetTempFilesPath()));
        if (!allowed) {
            FinishAlert("Unable to open destination file. Error creating the PDF output file.");
            return -1;
        }
    }

    rapidjson::Document job;
    if (json.size() > kMaxJobBytes || job.Parse(json.c_str(), json.size()).HasParseError() || !job.IsObject()) {
        FinishAlert("KVTModifyPDFFile: json parse error - " + json.substr(0, 200));
        return -1;
    }
    auto version = job.FindMember("version");
    if (version == job.MemberEnd()) {
        FinishAlert("KVTModifyPDFFile(): JSON object missing member 'version'.");
        return -1;
    }
    if (!version->value.IsInt() || version->value.GetInt() != 1) return -1;
    auto items = job.FindMember("text");
    if (items == job.MemberEnd() || !items->value.IsArray()) {
        FinishAlert("KVTModifyPDFFile(): JSON object missing member 'text'.");
        return -1;
    }
    if (items->value.Size() > kMaxItems) {
        FinishAlert("KVTModifyPDFFile: json parse error - too many text items");
        return -1;
    }

    std::string error;
    auto doc = pdfpost::PdfPostDocument::Open(input, error);
    if (!doc) {
        FinishAlert("Unable to modify the specified PDF file. Error opening the file " + inputGiven);
        return -1;
    }
    const int pageCount = doc->PageCount();
    // The overlays live in a private folder beside nothing the client names.
    char folderTemplate[] = "/tmp/corvane-stamp-XXXXXX";
    const char* work = ::mkdtemp(folderTemplate);
    if (!work) {
        FinishAlert("Unable to open destination file. Error creating the PDF output file.");
        return -1;
    }
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(folder, e);
        }
    } cleanup{work};

    OpenPage page;
    int overlays = 0;
    bool failed = false;
    for (const auto& item : items->value.GetArray()) {
        if (!item.IsObject()) continue;
        auto pageMember = item.FindMember("page");
        const int number = pageMember != item.MemberEnd() && pageMember->value.IsInt() ? pageMember->value.GetInt() : 1;
        if (number < 1 || number > pageCount) {
            FinishAlert("KVTModifyPDFFile(): page " + std::to_string(number) + " is not a page of the file.");
            continue;
        }
        if (number != page.number) {
            if (!ClosePage(page, *doc, error)) {
                failed = true;
                break;
            }
            double width = 0, height = 0;
            doc->PageSize(number, width, height);
            page.number = number;
            page.overlayPath = std::string(work) + "/overlay" + std::to_string(++overlays) + ".pdf";
            page.stamp = textstamp::TextStampPage::Create(page.overlayPath, width, height, error);
            if (!page.stamp) {
                failed = true;
                break;
            }
        }
        if (item.HasMember("fName") && HasNumber(item, "fSize"))
            page.stamp->SetFont(Text(item, "fName", ""), StampStyleBits(Text(item, "fStyle", "")),
                                Number(item, "fSize", 12));
        const std::string value = Text(item, "value", "NO TEXT VALUE SPECIFIED!");
        const std::string type = Text(item, "type", "");
        if (type == "ftext-single") {
            double left = 72, top = 72, right = 144, bottom = 144;
            auto box = item.FindMember("bBox");
            if (box != item.MemberEnd() && box->value.IsObject() && HasNumber(box->value, "left") &&
                HasNumber(box->value, "right") && HasNumber(box->value, "top") && HasNumber(box->value, "bottom")) {
                left = Number(box->value, "left", 0);
                right = Number(box->value, "right", 0);
                top = Number(box->value, "top", 0);
                bottom = Number(box->value, "bottom", 0);
            }
            page.stamp->WriteBoxText(left, top, right - left, bottom - top, Alignment(Text(item, "align", "")), value);
        } else if (type == "text-single") {
            double x = 72, y = 72;
            auto pos = item.FindMember("pos");
            if (pos != item.MemberEnd() && pos->value.IsObject() && HasNumber(pos->value, "x") &&
                HasNumber(pos->value, "y")) {
                x = Number(pos->value, "x", 0);
                y = Number(pos->value, "y", 0);
            }
            page.stamp->WriteText(x, y, value);
        }
    }
    if (failed || !ClosePage(page, *doc, error) || !doc->Write(output, error)) {
        FinishAlert("Unable to open destination file. Error creating the PDF output file.");
        return -1;
    }
    return 0;
}
