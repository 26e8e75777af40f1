#!/usr/bin/env python3
"""Lists the print-standard rules a PDF file breaks.

    pdf_rules.py [--standard pdf/x-4|pdf/vt-1] FILE
    pdf_rules.py --records FILE

Reads the file through qpdf's JSON (objects, streams decoded) and prints one
line per broken rule; exit status 0 when none is broken, 1 when some are, 2
when the file cannot be read. With --records it lists instead, one line a
recipient record (a document part at the /RecordLevel), the numbers of the
pages it holds. The rules are those of PDF/X-4 that a print
workflow checks first, and with pdf/vt-1 (the default) also PDF/VT-1's
metadata and document-part structure:

  header      the file's version is PDF 1.6 or lower
  id          the trailer has an /ID of two strings
  xmp         the catalogue has XMP /Metadata with the version keys, dates,
              document and version IDs, rendition class, title and trapping
  info        Info /Trapped, /CreationDate and /ModDate agree with the XMP
  intent      a /GTS_PDFX output intent with an ICC /DestOutputProfile
  rgb         no DeviceRGB anywhere (colour spaces, images, content)
  boxes       every page has a TrimBox, no CropBox but the MediaBox, and no
              side past 14,400 units
  group       every page that blends (soft masks, constant alpha, blend
              modes) has a transparency group, not in DeviceRGB
  fonts       every font but Type 3 is embedded
  encrypt     no encryption
  dpart       (PDF/VT) a DPartRoot with its root node, a NodeNameList of
              names and a /RecordLevel inside it; every page has a /DPart
              whose leaf's Start..End range holds it
"""
import base64
import datetime
import json
import re
import subprocess
import sys


def load(path):
    run = subprocess.run(
        ["qpdf", "--json=2", "--json-key=qpdf", "--json-key=pages", "--json-stream-data=inline",
         "--decode-level=generalized", path],
        capture_output=True)
    if run.returncode not in (0, 3):
        raise RuntimeError(run.stderr.decode("utf-8", "replace").strip() or "qpdf failed")
    data = json.loads(run.stdout)
    objects = data["qpdf"][1]
    pages = [p["object"] for p in data.get("pages", [])]
    with open(path, "rb") as f:
        header = f.read(16)
    return objects, pages, header


class Pdf:
    def __init__(self, path):
        self.objects, self.pages, self.header = load(path)

    def entry(self, ref):
        return self.objects.get("obj:" + ref) if isinstance(ref, str) and ref.endswith(" R") else None

    def get(self, value):
        """Follows a reference to its value (a stream gives its dictionary)."""
        seen = 0
        while isinstance(value, str) and value.endswith(" R") and seen < 32:
            e = self.entry(value)
            if e is None:
                return None
            value = e["stream"]["dict"] if "stream" in e else e.get("value")
            seen += 1
        return value

    def stream_data(self, ref):
        e = self.entry(ref)
        if not e or "stream" not in e or "data" not in e["stream"]:
            return None
        return base64.b64decode(e["stream"]["data"])

    def trailer(self):
        return self.objects.get("trailer", {}).get("value", {})


def text_of(value):
    if isinstance(value, str):
        if value.startswith("u:"):
            return value[2:]
        if value.startswith("b:"):
            raw = bytes.fromhex(value[2:])
            if raw.startswith(b"\xfe\xff"):
                return raw[2:].decode("utf-16-be", "replace")
            return raw.decode("latin-1")
    return None


def pdf_date(text):
    m = re.match(r"D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?(Z|[+-]\d{2}'?\d{2}'?)?", text or "")
    if not m:
        return None
    parts = [int(x) if x else d for x, d in zip(m.groups()[:6], (0, 1, 1, 0, 0, 0))]
    offset = datetime.timedelta(0)
    if m.group(7) and m.group(7) != "Z":
        sign = -1 if m.group(7)[0] == "-" else 1
        digits = re.sub(r"\D", "", m.group(7))
        offset = sign * datetime.timedelta(hours=int(digits[:2]), minutes=int(digits[2:4] or 0))
    return datetime.datetime(*parts, tzinfo=datetime.timezone.utc) - offset


def xmp_date(text):
    try:
        return datetime.datetime.fromisoformat((text or "").strip().replace("Z", "+00:00"))
    except ValueError:
        return None


def xmp_value(xml, key):
    """A simple XMP property, as an element or as an attribute."""
    m = re.search(r"<" + re.escape(key) + r">\s*(.*?)\s*</" + re.escape(key) + ">", xml, re.S)
    if m:
        inner = re.search(r"<rdf:li[^>]*>(.*?)</rdf:li>", m.group(1), re.S)
        return (inner.group(1) if inner else m.group(1)).strip()
    m = re.search(re.escape(key) + r"\s*=\s*\"([^\"]*)\"", xml)
    return m.group(1) if m else None


def check_metadata(pdf, vt, broken):
    catalog = pdf.get(pdf.trailer().get("/Root")) or {}
    ref = catalog.get("/Metadata")
    xml = pdf.stream_data(ref) if ref else None
    if xml is None:
        broken.append("xmp: the catalogue has no /Metadata stream")
        return None
    xml = xml.decode("utf-8", "replace")
    wanted = {"pdfxid:GTS_PDFXVersion": "PDF/X-4"}
    if vt:
        wanted["pdfvtid:GTS_PDFVTVersion"] = "PDF/VT-1"
    for key, value in wanted.items():
        got = xmp_value(xml, key)
        if got != value:
            broken.append("xmp: %s is %r, not %r" % (key, got, value))
    keys = ["xmp:CreateDate", "xmp:ModifyDate", "xmpMM:DocumentID", "xmpMM:VersionID", "xmpMM:RenditionClass",
            "dc:title", "pdf:Trapped"]
    if vt:
        keys.append("pdfvtid:GTS_PDFVTModDate")
    for key in keys:
        if not xmp_value(xml, key):
            broken.append("xmp: %s is missing" % key)
    for key in ("xmp:CreateDate", "xmp:ModifyDate"):
        if xmp_value(xml, key) and xmp_date(xmp_value(xml, key)) is None:
            broken.append("xmp: %s is no date" % key)
    return xml


def check_info(pdf, xml, broken):
    info = pdf.get(pdf.trailer().get("/Info")) or {}
    trapped = info.get("/Trapped")
    if trapped not in ("/True", "/False"):
        broken.append("info: /Trapped is %r, not /True or /False" % (trapped,))
    elif xml and xmp_value(xml, "pdf:Trapped") not in (None, trapped[1:]):
        broken.append("info: /Trapped %s differs from the XMP's %s" % (trapped, xmp_value(xml, "pdf:Trapped")))
    for key, xkey in (("/CreationDate", "xmp:CreateDate"), ("/ModDate", "xmp:ModifyDate")):
        date = pdf_date(text_of(info.get(key)))
        if date is None:
            broken.append("info: %s is missing or no date" % key)
        elif xml and xmp_value(xml, xkey) and xmp_date(xmp_value(xml, xkey)) != date:
            broken.append("info: %s differs from the XMP's %s" % (key, xkey))


def check_intent(pdf, broken):
    catalog = pdf.get(pdf.trailer().get("/Root")) or {}
    intents = pdf.get(catalog.get("/OutputIntents")) or []
    found = False
    for i in intents:
        intent = pdf.get(i) or {}
        if intent.get("/S") != "/GTS_PDFX":
            continue
        found = True
        profile = intent.get("/DestOutputProfile")
        data = pdf.stream_data(profile) if profile else None
        if data is None or len(data) < 128 or data[36:40] != b"acsp":
            broken.append("intent: the /GTS_PDFX output intent has no ICC /DestOutputProfile")
        elif data[12:16] != b"prtr":
            broken.append("intent: the output profile is no output (prtr) profile")
        if text_of(intent.get("/OutputConditionIdentifier")) is None:
            broken.append("intent: the output intent has no /OutputConditionIdentifier")
    if not found:
        broken.append("intent: no /GTS_PDFX output intent in /OutputIntents")


def content_operators(data):
    # Strings and comments out, then the operator tokens.
    data = re.sub(rb"\((?:\\.|[^\\)])*\)", b" ", data)
    data = re.sub(rb"%[^\r\n]*", b" ", data)
    return re.findall(rb"/?[A-Za-z'\"][A-Za-z0-9*'\"]*", data)


def check_rgb(pdf, broken):
    places = set()
    content = set()
    for ref in pdf.pages:
        streams = pdf.get((pdf.get(ref) or {}).get("/Contents"))
        if isinstance(streams, dict):
            streams = [(pdf.get(ref) or {}).get("/Contents")]
        for s in streams if isinstance(streams, list) else []:
            content.add(s)
    for key, entry in pdf.objects.items():
        if not key.startswith("obj:"):
            continue
        if "stream" in entry:
            d = entry["stream"]["dict"]
            if d.get("/Subtype") == "/Image" and pdf.get(d.get("/ColorSpace")) == "/DeviceRGB":
                places.add("an image (%s)" % key[4:])
            if d.get("/Type") == "/Group" or "/Group" in d:
                group = pdf.get(d.get("/Group")) or {}
                if pdf.get(group.get("/CS")) == "/DeviceRGB":
                    places.add("a transparency group (%s)" % key[4:])
            if d.get("/Subtype") == "/Form":
                content.add(key[4:])
        value = entry.get("value")
        if isinstance(value, dict):
            spaces = pdf.get(value.get("/ColorSpace"))
            if isinstance(spaces, dict):
                for name, space in spaces.items():
                    s = pdf.get(space)
                    if s == "/DeviceRGB" or (isinstance(s, list) and "/DeviceRGB" in [pdf.get(x) for x in s]):
                        places.add("colour space %s (%s)" % (name, key[4:]))
        if isinstance(value, list) and value[:1] == ["/Separation"] and len(value) > 2 and pdf.get(value[2]) == "/DeviceRGB":
            places.add("a Separation's alternate (%s)" % key[4:])
    for ref in content:
        data = pdf.stream_data(ref)
        ops = content_operators(data) if data else []
        if b"rg" in ops or b"RG" in ops or b"/DeviceRGB" in ops:
            places.add("content (%s)" % ref)
    for place in sorted(places):
        broken.append("rgb: DeviceRGB in " + place)


def rect(pdf, value):
    r = pdf.get(value)
    if not isinstance(r, list) or len(r) != 4:
        return None
    nums = [pdf.get(x) for x in r]
    if not all(isinstance(x, (int, float)) for x in nums):
        return None
    return (min(nums[0], nums[2]), min(nums[1], nums[3]), max(nums[0], nums[2]), max(nums[1], nums[3]))


def inherited(pdf, page, key):
    node, depth = page, 0
    while isinstance(node, dict) and depth < 64:
        if key in node:
            return node[key]
        node = pdf.get(node.get("/Parent"))
        depth += 1
    return None


def blends(pdf, resources, seen):
    resources = pdf.get(resources) or {}
    for state in (pdf.get(resources.get("/ExtGState")) or {}).values():
        s = pdf.get(state) or {}
        if pdf.get(s.get("/SMask")) not in (None, "/None"):
            return True
        if any(isinstance(pdf.get(s.get(k)), (int, float)) and pdf.get(s.get(k)) < 1 for k in ("/CA", "/ca")):
            return True
        if pdf.get(s.get("/BM")) not in (None, "/Normal", "/Compatible"):
            return True
    for ref in (pdf.get(resources.get("/XObject")) or {}).values():
        if ref in seen:
            continue
        seen.add(ref)
        x = pdf.get(ref) or {}
        if x.get("/Subtype") == "/Image" and x.get("/SMask") is not None:
            return True
        if x.get("/Subtype") == "/Form" and (x.get("/Group") is not None or blends(pdf, x.get("/Resources"), seen)):
            return True
    return False


def check_pages(pdf, broken):
    if not pdf.pages:
        broken.append("boxes: the file has no page")
    for number, ref in enumerate(pdf.pages, 1):
        page = pdf.get(ref) or {}
        media = rect(pdf, inherited(pdf, page, "/MediaBox"))
        if media is None:
            broken.append("boxes: page %d has no MediaBox" % number)
            continue
        if rect(pdf, page.get("/TrimBox")) is None and rect(pdf, page.get("/ArtBox")) is None:
            broken.append("boxes: page %d has no TrimBox" % number)
        crop = inherited(pdf, page, "/CropBox")
        if crop is not None and rect(pdf, crop) != media:
            broken.append("boxes: page %d has a CropBox inside its MediaBox" % number)
        if max(media[2] - media[0], media[3] - media[1]) > 14400:
            broken.append("boxes: page %d is larger than 14,400 units" % number)
        group = pdf.get(page.get("/Group")) or {}
        if blends(pdf, inherited(pdf, page, "/Resources"), set()):
            if group.get("/S") != "/Transparency":
                broken.append("group: page %d blends but has no transparency group" % number)
        if pdf.get(group.get("/CS")) == "/DeviceRGB":
            broken.append("group: page %d blends in DeviceRGB" % number)


def check_fonts(pdf, broken):
    missing = set()
    for key, entry in pdf.objects.items():
        value = entry.get("value") if key.startswith("obj:") else None
        if not isinstance(value, dict) or value.get("/Type") != "/Font":
            continue
        subtype = value.get("/Subtype")
        if subtype in ("/Type3", "/Type0"):
            continue  # Type 0 is checked through its descendant
        descriptor = pdf.get(value.get("/FontDescriptor")) or {}
        if not any(k in descriptor for k in ("/FontFile", "/FontFile2", "/FontFile3")):
            missing.add(value.get("/BaseFont", key[4:]))
    for name in sorted(missing):
        broken.append("fonts: %s is not embedded" % name)


def check_parts(pdf, broken):
    catalog = pdf.get(pdf.trailer().get("/Root")) or {}
    root = pdf.get(catalog.get("/DPartRoot"))
    if not isinstance(root, dict):
        broken.append("dpart: the catalogue has no /DPartRoot")
        return
    names = pdf.get(root.get("/NodeNameList"))
    if not isinstance(names, list) or not names or not all(isinstance(n, str) and n.startswith("/") for n in names):
        broken.append("dpart: the DPartRoot has no /NodeNameList of names")
        names = []
    level = pdf.get(root.get("/RecordLevel"))
    if not isinstance(level, int) or not 0 <= level < max(len(names), 1):
        broken.append("dpart: the DPartRoot's /RecordLevel is %r, not a level of the NodeNameList" % (level,))
    if not isinstance(pdf.get(root.get("/DPartRootNode")), dict):
        broken.append("dpart: the DPartRoot has no /DPartRootNode")
    position = {ref: i for i, ref in enumerate(pdf.pages)}
    for number, ref in enumerate(pdf.pages, 1):
        page = pdf.get(ref) or {}
        leaf = pdf.get(page.get("/DPart"))
        if not isinstance(leaf, dict):
            broken.append("dpart: page %d has no /DPart" % number)
            continue
        start = position.get(leaf.get("/Start"))
        end = position.get(leaf.get("/End", leaf.get("/Start")))
        if start is None or end is None or not start <= number - 1 <= end:
            broken.append("dpart: page %d lies outside its document part's Start..End" % number)


def leaf_pages(pdf, node, position, out, depth=0):
    node = pdf.get(node) or {}
    if depth > 64:
        return
    kids = pdf.get(node.get("/DParts"))
    if isinstance(kids, list):
        for group in kids:
            for kid in pdf.get(group) or []:
                leaf_pages(pdf, kid, position, out, depth + 1)
        return
    start = position.get(node.get("/Start"))
    end = position.get(node.get("/End", node.get("/Start")))
    if start is not None and end is not None:
        out.extend(range(start + 1, end + 2))


def records(path):
    """The pages of each node at the record level, in order."""
    pdf = Pdf(path)
    catalog = pdf.get(pdf.trailer().get("/Root")) or {}
    root = pdf.get(catalog.get("/DPartRoot")) or {}
    level = pdf.get(root.get("/RecordLevel"))
    position = {ref: i for i, ref in enumerate(pdf.pages)}
    nodes = [root.get("/DPartRootNode")]
    for _ in range(level if isinstance(level, int) else 0):
        below = []
        for n in nodes:
            for group in pdf.get((pdf.get(n) or {}).get("/DParts")) or []:
                below.extend(pdf.get(group) or [])
        nodes = below
    result = []
    for n in nodes:
        pages = []
        leaf_pages(pdf, n, position, pages)
        result.append(pages)
    return result


def check(path, standard):
    pdf = Pdf(path)
    broken = []
    m = re.match(rb"%PDF-1\.(\d)", pdf.header)
    if not m or int(m.group(1)) > 6:
        broken.append("header: the file is %s, not PDF 1.6 or lower" % pdf.header[:8].decode("latin-1").strip())
    ids = pdf.get(pdf.trailer().get("/ID"))
    if not isinstance(ids, list) or len(ids) != 2:
        broken.append("id: the trailer has no /ID")
    if "/Encrypt" in pdf.trailer():
        broken.append("encrypt: the file is encrypted")
    vt = standard == "pdf/vt-1"
    xml = check_metadata(pdf, vt, broken)
    check_info(pdf, xml, broken)
    check_intent(pdf, broken)
    check_rgb(pdf, broken)
    check_pages(pdf, broken)
    check_fonts(pdf, broken)
    if vt:
        check_parts(pdf, broken)
    return broken


def main(argv):
    standard = "pdf/vt-1"
    args = argv[1:]
    if len(args) == 2 and args[0] == "--records":
        try:
            for pages in records(args[1]):
                print(" ".join(str(p) for p in pages))
        except (RuntimeError, OSError, ValueError, KeyError, IndexError) as e:
            print("cannot read %s: %s" % (args[1], e), file=sys.stderr)
            return 2
        return 0
    if len(args) >= 2 and args[0] == "--standard":
        standard = args[1]
        args = args[2:]
    if len(args) != 1 or standard not in ("pdf/x-4", "pdf/vt-1"):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        broken = check(args[0], standard)
    except (RuntimeError, OSError, ValueError, KeyError, IndexError) as e:
        print("cannot read %s: %s" % (args[0], e), file=sys.stderr)
        return 2
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
