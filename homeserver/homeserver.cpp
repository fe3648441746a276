/*
 * Builds and runs the server's parts in a fixed order. start() creates the store, the member-state
 * tracker, the bus gateway and the data endpoint. It then binds the bus and data ports, seeds the
 * store and loads members. Only after that does it open discovery, which needs the bound bus port.
 * The member directory and module hub are plain members, rebuilt whenever the data endpoint
 * reports changed members. stop() closes every socket and flushes member states, and runs again
 * from the destructor.
 */
#include "homeserver.h"

#include "bus/busgateway.h"
#include "bus/memberstatetracker.h"
#include "core/errors.h"
#include "data/dataendpoint.h"
#include "discovery/discoveryresponder.h"
#include "seed/seed.h"
#include "serverlog.h"
#include "store/sqlstore.h"

#include <QFileInfo>

namespace {
constexpr int kPortAttempts = 50;
}

HomeServer::HomeServer(ServerOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options)) {}

HomeServer::~HomeServer() {
    stop();
}

quint16 HomeServer::busPort() const {
    return m_gateway ? m_gateway->port() : 0;
}
quint16 HomeServer::dataPort() const {
    return m_endpoint ? m_endpoint->port() : 0;
}
quint16 HomeServer::discoveryPort() const {
    return m_discovery ? m_discovery->port() : 0;
}

void HomeServer::bindBusAndData() {
    const QHostAddress& at = m_options.listen;
    // A fixed bus port puts the data endpoint on the very next port; failing either one throws at
    // once, without retrying.
    if (m_options.busPort != 0) {
        if (!m_gateway->listen(at, quint16(m_options.busPort)))
            throw ESocketError(
                QStringLiteral("bus port %1: %2").arg(m_options.busPort).arg(m_gateway->errorString()));
        if (!m_endpoint->listen(at, quint16(m_options.busPort + 1)))
            throw ESocketError(
                QStringLiteral("data port %1: %2").arg(m_options.busPort + 1).arg(m_endpoint->errorString()));
        return;
    }
    // Any free pair of neighbouring ports: the data endpoint is always the bus port + 1.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // Port 0 lets the system pick the bus port; the port just above it is then tried for data.
        if (!m_gateway->listen(at, 0))
            throw ESocketError(QStringLiteral("bus port: %1").arg(m_gateway->errorString()));
        const quint16 bus = m_gateway->port();
        // Bus port 65535 has no neighbour in 16 bits, so that pick is discarded like a busy data
        // port.
        if (bus < 65535 && m_endpoint->listen(at, quint16(bus + 1)))
            return;
        m_gateway->close();
    }
    throw ESocketError(QStringLiteral("no free pair of ports for the bus and the data endpoint"));
}

void HomeServer::seedWhenAsked() {
    // With demo or generate set, the store is always wiped and reseeded. Otherwise seeding happens
    // only on an empty store: no flags and existing members leave it untouched.
    if (m_options.demo || m_options.generate > 0) {
        m_store->clear();
    } else if (!m_store->isEmpty()) {
        return;
    }
    if (m_options.generate > 0) {
        // Seeding runs after binding because the seed is given the actual data port.
        SeedGenerated(*m_store, m_options.generate, dataPort());
        ServerLog::Line(QStringLiteral("store"),
                        QStringLiteral("seeded %1 generated members").arg(m_options.generate));
    } else {
        SeedDemo(*m_store, dataPort());
        ServerLog::Line(QStringLiteral("store"), QStringLiteral("seeded the demo installation"));
    }
}

void HomeServer::reloadMembers() {
    m_directory.load(*m_store);
    // A newly created module starts switched on when the tracker reports its member id as set.
    m_hub.rebuild(m_directory, [this](const QString& id) { return m_tracker->isSet(id); });
}

void HomeServer::start() {
    m_store = std::make_unique<SqlStore>(m_options.dbFile);
    m_tracker = std::make_unique<MemberStateTracker>(*m_store, m_directory);
    m_gateway = std::make_unique<BusGateway>(m_hub, *m_tracker);
    m_endpoint = std::make_unique<DataEndpoint>(
        *m_store, *m_tracker, HttpTimeouts{m_options.requestTimeoutMs, m_options.idleTimeoutMs});
    connect(m_endpoint.get(), &DataEndpoint::membersChanged, this, [this] {
        // The slot catches store errors so a failed reload is logged instead of escaping into the
        // event loop.
        try {
            reloadMembers();
        } catch (const EMorvikError& e) {
            ServerLog::Line(QStringLiteral("store"),
                            QStringLiteral("members not reloaded: %1").arg(e.message()));
        }
    });
    bindBusAndData();
    seedWhenAsked();
    // States are loaded before the hub is built, since reloadMembers asks the tracker for each
    // member's initial state.
    m_tracker->load();
    reloadMembers();

    m_discovery = std::make_unique<DiscoveryResponder>(busPort());
    if (!m_discovery->bind(m_options.listen, quint16(m_options.discoveryPort)))
        throw ESocketError(QStringLiteral("discovery port %1: %2")
                               .arg(m_options.discoveryPort)
                               .arg(m_discovery->errorString()));
    m_running = true;
    const QString at = m_options.listen.toString();
    ServerLog::Line(QStringLiteral("server"),
                    QStringLiteral("listening bus=%1:%2 data=%1:%3 discovery=%1:%4 db=%5 members=%6")
                        .arg(at)
                        .arg(busPort())
                        .arg(dataPort())
                        .arg(discoveryPort())
                        .arg(QFileInfo(m_options.dbFile).absoluteFilePath())
                        .arg(m_directory.members().size()));
}

void HomeServer::stop() {
    if (m_discovery)
        m_discovery->close();
    if (m_gateway)
        m_gateway->close();
    if (m_endpoint)
        m_endpoint->close();
    if (m_tracker) {
        try {
            m_tracker->flush();
        } catch (const EMorvikError& e) {
            ServerLog::Line(QStringLiteral("state"),
                            QStringLiteral("member states not saved: %1").arg(e.message()));
        }
    }
    // m_running keeps the "stopped" line to one per successful start, although stop() can run
    // twice, explicitly and from the destructor.
    if (m_running) {
        m_running = false;
        ServerLog::Line(QStringLiteral("server"), QStringLiteral("stopped"));
    }
}
