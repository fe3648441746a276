/*
 * Looks up panel factories by class name and fills the default registry with three button panels,
 * each given the callbacks it needs from the main form.
 */
#include "ui/main/panelregistry.h"

#include "ui/main/TMainForm.h"
#include "ui/main/shellopen.h"
#include "ui/panels/TframeBarButtons.h"
#include "ui/panels/TframeButtons.h"

TPanel* PanelRegistry::Create(const QString& className, TMainForm& owner) const {
    // An unknown name gives nullptr rather than an exception; registering a name twice keeps only
    // the last factory.
    const auto it = m_factories.find(className);
    return it == m_factories.end() ? nullptr : it->second(owner);
}

// One line per panel. Known class names still to come: TframeKQL, TframeDMX, TframeRTC,
// TframeIOT_Nuvo.
PanelRegistry PanelRegistry::Default() {
    PanelRegistry registry;
    registry.Register(QStringLiteral("TframeButtons"), [](TMainForm& f) {
        auto* frame = new TframeButtons(&f);
        // Read on each call, so the frame sees the window's current width.
        frame->MainWindowWidth = [&f] { return f.windowWidth(); };
        frame->ShellOpen = &ShellOpen::Open;
        return frame;
    });
    registry.Register(QStringLiteral("TframeCommButtons"), [](TMainForm& f) {
        auto* frame = new TframeCommButtons(&f);
        frame->OpenStartIt = [&f](const QString& url) { f.StartBrowser(url); };
        return frame;
    });
    registry.Register(QStringLiteral("TframeSpeedButtons"), [](TMainForm& f) {
        auto* frame = new TframeSpeedButtons(&f);
        frame->OpenStartIt = [](const QString& target) { ShellOpen::Open(target); };
        return frame;
    });
    return registry;
}
