/*
 * Hands out descending temporary keys -1, -2, ... from one shared atomic counter.
 */
#include "data/module/NextTempKey.h"

#include <atomic>

namespace {
std::atomic<int> g_next{-1};
}

int TakeNextTempKey() {
    return g_next.fetch_sub(1);
}

int NextTempKey() {
    return g_next.load();
}

void ResetNextTempKey() {
    g_next.store(-1);
}
