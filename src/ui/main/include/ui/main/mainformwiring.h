#pragma once
// The main window's services on the program's own modules: the home-server link and its
// server-method client, the tables through TOpenDataSets, the bus connection with the
// received-telegram handler and the member its requests go to, and server discovery. Lives as
// long as the window.

#include "ui/main/mainformservices.h"

#include <memory>

class TBusTelegramHandler;
class TDataModuleQMZ;
class TMainForm;
class TdmBusConnection;
class TdmDSConnection;
class TdmFindServers;

// The modules start-up created; any may be missing (its part of the window then stays offline).
struct MainFormModules {
    TDataModuleQMZ* data = nullptr;
    TdmDSConnection* link = nullptr;
    TdmBusConnection* bus = nullptr;
    TdmFindServers* finder = nullptr;
    IBrowserTabs* browsers = nullptr; // the tab strip of the main page's browser page
};

class TMainFormWiring {
public:
    // Plugs the modules into `form` (before its show handler runs).
    TMainFormWiring(TMainForm& form, const MainFormModules& modules);
    ~TMainFormWiring();
    TMainFormWiring(const TMainFormWiring&) = delete;
    TMainFormWiring& operator=(const TMainFormWiring&) = delete;

    [[nodiscard]] TBusTelegramHandler* TelegramHandler() const { return m_telegrams.get(); }

private:
    TMainForm& m_form;
    std::unique_ptr<IServerLink> m_link;
    std::unique_ptr<IInstallationData> m_data;
    std::unique_ptr<IBusLink> m_bus;
    std::unique_ptr<IServerFinder> m_finder;
    std::unique_ptr<TBusTelegramHandler> m_telegrams;
    TdmBusConnection* m_busModule = nullptr;
};
