#pragma once
// The one registry that says which control panels exist and how each is made. A page whose panel
// is not registered shows nothing.

#include "ui/common/TPanel.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class TMainForm;

class PanelRegistry {
public:
    using Factory = std::function<TPanel*(TMainForm& owner)>;

    void Register(const QString& className, Factory factory) { m_factories[className] = std::move(factory); }
    [[nodiscard]] bool Has(const QString& className) const { return m_factories.count(className) != 0; }
    // A new panel parented to `owner`, or nullptr when `className` is not registered.
    [[nodiscard]] TPanel* Create(const QString& className, TMainForm& owner) const;

    // The panels this build provides.
    [[nodiscard]] static PanelRegistry Default();

private:
    std::map<QString, Factory> m_factories;
};
