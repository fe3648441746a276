/*
 * Keeps a process-wide pointer to the most recently constructed module for instance(); a
 * destructor clears it only when it still points at that object.
 */
#include "server/TdmDSConnection.h"

namespace {
TdmDSConnection* g_instance = nullptr;
}

TdmDSConnection::TdmDSConnection() {
    g_instance = this;
}

TdmDSConnection::~TdmDSConnection() {
    if (g_instance == this)
        g_instance = nullptr;
}

TdmDSConnection* TdmDSConnection::instance() {
    return g_instance;
}
