/*
 * Tracks the most recently constructed HomeServerLink as a process-wide instance, and clears it
 * only when that same object is destroyed.
 */
#include "data/persistence/HomeServerLink.h"

namespace {
HomeServerLink* g_instance = nullptr;
}

HomeServerLink::HomeServerLink() {
    g_instance = this;
}

HomeServerLink::~HomeServerLink() {
    if (g_instance == this)
        g_instance = nullptr;
}

HomeServerLink* HomeServerLink::instance() {
    return g_instance;
}
