/*
 * Holds one IDFile for the whole process, made on first use.
 */
#include "engine/state/JobSourceFile.h"

IDFile& JobSourceFile() {
    static IDFile file;
    return file;
}
