// The parts of a PdfWriter that only a print standard (PDF/X-4, PDF/VT-1)
// writes: the XMP metadata, the output intent with its profile, the ICC
// colour spaces, the file identifier and the page-size rule.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "IccProfiles.h"
#include "PdfNumbers.h"
#include "PdfWriter.h"

namespace host::pdf {
namespace {

// The size is checked after reading: above 8 MiB (8,388,608 bytes) the result is false although
// `out` is already filled, so callers use `out` only on true.
bool ReadIccProfileFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *out = std::move(buffer).str();
    return !in.bad() && out->size() <= (8u << 20);
}

// FNV-1a: xor the byte in, then multiply, wrapping at 64 bits. The caller gives the starting
// value, so one text can yield two different hashes.
uint64_t FnvHash(std::string_view text, uint64_t hash) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Zero-padded to 16 digits, so that two of them always make the 32 that XmpUuid cuts up: 255 gives
// "00000000000000ff". The buffer has one more byte for the terminator.
std::string IdHex(uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// Bytes from 0x80 up pass unchanged, which keeps UTF-8 whole; the cast to unsigned matters there,
// as a signed char would compare below 0x20 and be dropped. A carriage return is dropped as well.
std::string XmpEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters have no place in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out.push_back(c);
        }
    }
    return out;
}

// "D:20261217194447Z" as XMP writes it: "2026-12-17T19:44:47Z".
std::string XmpDate(const std::string& pdfDate) {
    // Skips "D:"; the fields after it are cut at fixed positions, so the date must have the form
    // CreationDate writes.
    const std::string d = pdfDate.substr(2);
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + "T" + d.substr(8, 2) + ":" +
           d.substr(10, 2) + ":" + d.substr(12, 2) + "Z";
}

// Groups of 8, 4, 4, 4 and 12 digits. The input must hold all 32: substr throws when it starts
// past the end.
std::string XmpUuid(const std::string& hex32) {
    return "uuid:" + hex32.substr(0, 8) + "-" + hex32.substr(8, 4) + "-" + hex32.substr(12, 4) + "-" +
           hex32.substr(16, 4) + "-" + hex32.substr(20, 12);
}

}  // namespace

std::size_t PdfWriter::KeptPageDictionaries() const {
    return keptPages_.size();
}

// Returns the object number of an ICCBased space, or 0. An unreadable default profile fails the
// whole file; a profile with a bad header or another number of components only gives 0, and the
// caller decides what to do.
int32_t PdfWriter::IccColorSpaceObject(const std::string& given, int32_t components) {
    std::string profile = given;
    if (profile.empty() && !ReadIccProfileFile(kDefaultRgbProfile, &profile)) {
        Fail(std::string("the RGB colour profile ") + kDefaultRgbProfile + " cannot be read");
        return 0;
    }
    IccHeader header;
    if (!ReadIccHeader(profile, &header) || header.components != components) return 0;
    // Keyed by the profile's full bytes, so the same profile given twice is embedded once.
    if (auto found = iccSpaces_.find(profile); found != iccSpaces_.end()) return found->second;
    const int32_t stream = ReserveObject();
    std::string dict = " /N ";
    AppendInteger(&dict, components);
    WriteStream(stream, dict, profile, options_.compress);
    const int32_t space = ReserveObject();
    std::string array = "[/ICCBased ";
    AppendInteger(&array, stream);
    array.append(" 0 R]");
    WriteObject(space, array);
    iccSpaces_.emplace(std::move(profile), space);
    return space;
}

// The result is a position in colorSpaceObjects_ counted from 1, not an object number:
// WriteResources names it /CSn and looks up n - 1. The list is shared with the spot colours, so
// after two of those RGB becomes 3. 0 means not made yet, and a failed attempt is tried again on
// the next call.
int32_t PdfWriter::RgbColorSpace() {
    if (rgbSpace_) return rgbSpace_;
    const int32_t object = IccColorSpaceObject(std::string(), 3);
    if (!object) return 0;
    colorSpaceObjects_.push_back(object);
    rgbSpace_ = static_cast<int32_t>(colorSpaceObjects_.size());
    return rgbSpace_;
}

// True means the page must be refused. Otherwise EndPage divides the boxes and the drawing by
// `unit` and writes it as UserUnit. With the limit at 14,400, a side of 20,000 gives ceil(1.39) =
// 2, and the page is written 10,000 long.
bool PdfWriter::PageTooLarge(const PageBoxes& boxes, double* unit) {
    const double side = std::max<double>(boxes.media.Width(), boxes.media.Height());
    *unit = 1;
    if (side <= kLargestPageSide) return false;
    if (UnderStandard()) {
        std::string message = "the page is ";
        AppendNumber(&message, side, 0);
        message.append(" points long; a PDF/X file allows at most 14,400 (200 inches) a side");
        Fail(message);
        return true;
    }
    *unit = std::ceil(side / kLargestPageSide);
    return false;
}

// Two halves made of what the file is: its date, title and size so far,
// and, unless dates are fixed for comparable output, a random value, so
// that two files never share an identifier.
std::string PdfWriter::FileIdentifier() const {
    // Made once and kept: entries_ grows between the metadata and the trailer, and a second
    // computation would give them different identifiers.
    if (!fileId_.empty()) return fileId_;
    std::string seed = CreationDate() + options_.title + std::to_string(entries_.size()) + std::to_string(pageCount_);
    if (!options_.fixedDate) seed += std::to_string(std::random_device{}());
    const std::string id = IdHex(FnvHash(seed, 14695981039346656037ull)) + IdHex(FnvHash(seed, 1469598103934665603ull));
    fileId_ = "[<" + id + "> <" + id + ">]";
    return fileId_;
}

// Close calls this while both dictionaries are still open, and adds their closing brackets itself.
// Fail only records a fault, so the remaining entries are still written and Close then discards
// the file.
void PdfWriter::WriteStandardEntries(std::string* catalog, std::string* info) {
    const bool vt = options_.standard == PdfStandard::kPdfVT1;
    const std::string date = CreationDate(), xmpDate = XmpDate(date);
    const std::string title = options_.title.empty() ? std::string("Untitled") : options_.title;

    // The output intent: the condition the file is made for, with its
    // profile, which must be a CMYK output profile.
    const std::string path = options_.outputProfile.empty() ? kDefaultOutputProfile : options_.outputProfile;
    std::string profile;
    IccHeader header;
    if (!ReadIccProfileFile(path, &profile)) {
        Fail("the output profile " + path + " cannot be read");
    } else if (!ReadIccHeader(profile, &header) || !header.output || header.components != 4) {
        Fail("the output profile " + path + " is no CMYK output profile");
    } else {
        const int32_t stream = ReserveObject();
        WriteStream(stream, " /N 4", profile, options_.compress);
        // The condition is named after the profile file: "/icc/Coated.v2.icc" gives "Coated.v2".
        // Without a slash npos + 1 wraps to 0 and the whole path is used; without a point the name
        // stays whole.
        std::string condition = path.substr(path.find_last_of('/') + 1);
        condition = condition.substr(0, condition.rfind('.'));
        std::string intent = " /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier ";
        AppendTextString(&intent, condition);
        intent.append(" /Info ");
        AppendTextString(&intent, condition);
        intent.append(" /DestOutputProfile ");
        AppendInteger(&intent, stream);
        intent.append(" 0 R >>]");
        catalog->append(intent);
    }

    // The text starts with "[<", so the 32 digits used for the UUIDs below begin at position 2.
    const std::string id = FileIdentifier();
    std::string xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                      "<rdf:Description rdf:about=\"\"\n"
                      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                      " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                      " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
                      " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\n"
                      " xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\"";
    // The prefix has to be declared here for the pdfvtid elements added further down; without it
    // the XML would not be well formed in its namespaces.
    if (vt) xmp += "\n xmlns:pdfvtid=\"http://www.npes.org/pdfvt/ns/id/\"";
    xmp += ">\n<dc:format>application/pdf</dc:format>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmpEscaped(title) + "</rdf:li></rdf:Alt></dc:title>\n"
           "<xmp:CreateDate>" + xmpDate + "</xmp:CreateDate>\n"
           "<xmp:ModifyDate>" + xmpDate + "</xmp:ModifyDate>\n"
           "<xmp:MetadataDate>" + xmpDate + "</xmp:MetadataDate>\n"
           "<xmp:CreatorTool>" + XmpEscaped(options_.producer) + "</xmp:CreatorTool>\n"
           "<pdf:Producer>" + XmpEscaped(options_.producer) + "</pdf:Producer>\n"
           "<pdf:Trapped>False</pdf:Trapped>\n"
           "<xmpMM:DocumentID>" + XmpUuid(id.substr(2, 32)) + "</xmpMM:DocumentID>\n"
           "<xmpMM:InstanceID>" + XmpUuid(id.substr(2, 32)) + "</xmpMM:InstanceID>\n"
           "<xmpMM:VersionID>1</xmpMM:VersionID>\n"
           "<xmpMM:RenditionClass>default</xmpMM:RenditionClass>\n"
           "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>\n";
    if (vt)
        xmp += "<pdfvtid:GTS_PDFVTVersion>PDF/VT-1</pdfvtid:GTS_PDFVTVersion>\n"
               "<pdfvtid:GTS_PDFVTModDate>" + xmpDate + "</pdfvtid:GTS_PDFVTModDate>\n";
    xmp += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n";
    // Room to edit the packet in place, as XMP writers leave.
    for (int i = 0; i < 20; ++i) xmp += std::string(99, ' ') + "\n";
    xmp += "<?xpacket end=\"w\"?>";
    const int32_t metadata = ReserveObject();
    // Uncompressed, so that tools that do not read PDF still find it.
    WriteStream(metadata, " /Type /Metadata /Subtype /XML", xmp, false);
    catalog->append(" /Metadata ");
    AppendInteger(catalog, metadata);
    catalog->append(" 0 R");

    // The information dictionary says the same as the metadata.
    if (options_.title.empty()) {
        info->append(" /Title ");
        AppendTextString(info, title);
    }
    info->append(" /ModDate ");
    AppendTextString(info, date);
    info->append(" /Trapped /False /GTS_PDFXVersion (PDF/X-4)");
}

}  // namespace host::pdf
