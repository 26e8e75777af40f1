// Under the leak sanitizer: leaks of the font libraries themselves, which
// fontconfig's configuration parser and Pango's font-map cache reset make
// and no caller can free. Nothing of ours is hidden: both stacks lie wholly
// inside those libraries. Those libraries keep no frame pointers, so the
// stacks are only complete with the slow unwinder.
#define SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

SANITIZER_HOOK const char* __lsan_default_suppressions() {
    return "leak:XML_ParseBuffer\n"
           "leak:pango_fc_font_map_cache_clear\n";
}

SANITIZER_HOOK const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
