#pragma once
// The whole home server in one object: database, simulated modules, member states, bus gateway, data
// endpoint and discovery responder, started in that order on one event loop.

#include "modules/memberdirectory.h"
#include "modules/modulehub.h"
#include "serveroptions.h"

#include <QObject>
#include <memory>

class BusGateway;
class DataEndpoint;
class DiscoveryResponder;
class MemberStateTracker;
class SqlStore;

class HomeServer : public QObject {
    Q_OBJECT

public:
    explicit HomeServer(ServerOptions options, QObject* parent = nullptr);
    ~HomeServer() override;

    // Opens the database (seeding it when needed), binds every port and logs the "listening" line;
    // throws EMorvikError with the reason when it cannot.
    void start();
    // Saves the member states and closes every port.
    void stop();

    [[nodiscard]] quint16 busPort() const;
    [[nodiscard]] quint16 dataPort() const;
    [[nodiscard]] quint16 discoveryPort() const;

    [[nodiscard]] ModuleHub& hub() { return m_hub; }
    [[nodiscard]] MemberStateTracker& tracker() { return *m_tracker; }
    [[nodiscard]] const MemberDirectory& directory() const { return m_directory; }

private:
    void bindBusAndData();
    void seedWhenAsked();
    void reloadMembers();

    ServerOptions m_options;
    std::unique_ptr<SqlStore> m_store;
    MemberDirectory m_directory;
    ModuleHub m_hub;
    std::unique_ptr<MemberStateTracker> m_tracker;
    std::unique_ptr<BusGateway> m_gateway;
    std::unique_ptr<DataEndpoint> m_endpoint;
    std::unique_ptr<DiscoveryResponder> m_discovery;
    bool m_running = false;
};
