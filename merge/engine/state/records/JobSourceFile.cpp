/*
 * Keeps one file object, built on the first call and shared by reference.
 */
#include "engine/state/records/JobSourceFile.h"

IDFile& JobSourceFile() {
    static IDFile file;
    return file;
}
