/*
 * Holds a single process-wide atomic flag. Each getter reads it at the moment of the call, so
 * switching it affects only later calls, and any thread may read or set it.
 */
#include "core/networkscope.h"

#include <atomic>

namespace {
std::atomic<bool> g_loopback{false};
}

bool NetworkScope::loopback() {
    return g_loopback.load();
}

void NetworkScope::setLoopback(bool on) {
    g_loopback.store(on);
}

QHostAddress NetworkScope::discoveryAddress() {
    return loopback() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::Broadcast);
}

QHostAddress NetworkScope::multicastInterface() {
    return loopback() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4);
}

QString NetworkScope::updateHost(const QString& productionHost) {
    return loopback() ? QStringLiteral("127.0.0.1") : productionHost;
}

QString NetworkScope::browserHomePage(const QString& productionPage, const QString& localServerPage) {
    return loopback() ? localServerPage : productionPage;
}
