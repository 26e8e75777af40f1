// A shared library in the plug-ins folder that is not a plug-in.
extern "C" __attribute__((visibility("default"))) int NotAPlugIn() { return 1; }
