#pragma once
// The control panels of the pages: a common base the main window drives (created once, activated
// on every showing), and the one registry that says which panels exist. A page whose panel is not
// registered shows nothing.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>

class TMainForm;

class TPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels are created by the main window")
    Q_PROPERTY(QUrl view READ view CONSTANT)

public:
    using QObject::QObject;
    // Once, right after creation.
    virtual void CreateTheForm() {}
    // Every time its page is shown.
    virtual void ActivateTheForm() {}
    // The button page re-lays out its navigation and buttons when the big-buttons switch moves.
    virtual void SetNavigation() {}
    virtual void SetButtons() {}
    // Recolours the state marks of the buttons that watch `memberId` (ARGB); button panels only.
    virtual void MarkButtons(const QString& memberId, quint32 argb) {
        Q_UNUSED(memberId);
        Q_UNUSED(argb);
    }
    // The QML component that draws the panel; it receives this object as its `panel` property.
    [[nodiscard]] virtual QUrl view() const = 0;
};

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
