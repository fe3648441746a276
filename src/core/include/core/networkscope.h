#pragma once
// Where the program may send: the production destinations, or loopback only (--loopback).
// Asked by discovery, the device search, the update check and the browser's home page.

#include <QHostAddress>
#include <QString>

class NetworkScope {
public:
    [[nodiscard]] static bool loopback();
    static void setLoopback(bool on);

    // 255.255.255.255 in production, 127.0.0.1 under --loopback.
    [[nodiscard]] static QHostAddress discoveryAddress();
    // Interface the SSDP search is pinned to: any in production, 127.0.0.1 under --loopback.
    [[nodiscard]] static QHostAddress multicastInterface();
    // Host of the update site; under --loopback the local home server.
    [[nodiscard]] static QString updateHost(const QString& productionHost);
    // Home page of a new browser tab.
    [[nodiscard]] static QString browserHomePage(const QString& productionPage,
                                                 const QString& localServerPage);
};
