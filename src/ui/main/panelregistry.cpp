#include "ui/main/panelregistry.h"

TPanel* PanelRegistry::Create(const QString& className, TMainForm& owner) const {
    const auto it = m_factories.find(className);
    return it == m_factories.end() ? nullptr : it->second(owner);
}

// One line per panel as the panels arrive, for example
//   registry.Register("TframeButtons", [](TMainForm& f) { return new TframeButtons(&f); });
// Known class names: TframeButtons, TframeCommButtons, TframeSpeedButtons, TframeKQL, TframeDMX,
// TframeRTC, TframeIOT_Nuvo.
PanelRegistry PanelRegistry::Default() {
    PanelRegistry registry;
    return registry;
}
