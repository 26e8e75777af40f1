# Writes OUT: a C++ source whose function SYMBOL lists the embedded files.
# Run by corvane_embed_resources at build time (cmake -P).
set(body "")
set(table "")
set(i 0)
foreach(f IN LISTS FILES)
  file(READ ${f} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(RELATIVE_PATH rel ${BASE} ${f})
  string(APPEND body "static const unsigned char kData${i}[] = {${bytes}0x00};\n")
  string(APPEND table "  {\"${rel}\", reinterpret_cast<const char*>(kData${i}), ${size}},\n")
  math(EXPR i "${i} + 1")
endforeach()
if(i EQUAL 0)
  set(table "  {nullptr, nullptr, 0},\n")
endif()
file(WRITE ${OUT}.tmp
"// Generated from the resource files; do not edit.
#include \"ResourceFile.h\"
#include <cstddef>
namespace {
${body}
const HostResourceFile kFiles[] = {
${table}};
}
const HostResourceFile* ${SYMBOL}(std::size_t* count) {
  *count = ${i};
  return kFiles;
}
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
