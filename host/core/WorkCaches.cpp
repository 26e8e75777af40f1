/*
 * Holds one process-wide set of cache switches, read by reference and replaced whole.
 */
#include "WorkCaches.h"

namespace host {
namespace {
WorkCaches gWorkCaches;
}  // namespace

const WorkCaches& SessionWorkCaches() { return gWorkCaches; }
void SetSessionWorkCaches(const WorkCaches& caches) { gWorkCaches = caches; }

}  // namespace host
