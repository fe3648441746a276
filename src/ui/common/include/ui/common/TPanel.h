#pragma once
// The control panel of a page as the main window drives it: created once, activated on every
// showing, drawn by a QML view of its own. The panels build on it without knowing the window.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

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
