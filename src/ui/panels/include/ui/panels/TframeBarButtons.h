#pragma once
// What the common-button strip and the speed-button column share: all buttons of the export
// from one button table and its action table, the naming and caption rules, press and release
// with the mouse-button rules of each bar, and the live state marks.

#include "ui/common/TPanel.h"
#include "ui/panels/TTouchItemModel.h"
#include "ui/panels/touchbuttons.h"

class ClientDataSet;
class TDataModuleQMZ;

class TframeBarButtons : public TPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels are created by the main window")
    Q_PROPERTY(TTouchItemModel* buttons READ buttons CONSTANT)

public:
    // What differs between the two bars.
    struct Kind {
        const char* buttonTable;      // "cdsMTCommBut"
        const char* actionTable;      // "cdsMTCommAct"
        bool nameNoId;                // "NOID" buttons keep their stored name and identifier
        bool releaseOnAnyButton;      // the release actions go out for any mouse button
        const char* buildErrorText;   // log text of a failure while one button is built
        const char* prepareErrorText; // log text of a failure before the buttons are built
        const char* qmlView;
    };

    TframeBarButtons(const Kind& kind, QObject* parent);

    // Writes one telegram; the bus connection's SendData by default.
    TouchButtons::Sender Send = TouchButtons::BusSender();
    // What a non-empty STARTIT opens on press (a browser tab or the shell, per bar).
    std::function<void(const QString&)> OpenStartIt;

    void CreateTheForm() override {}
    void ActivateTheForm() override;
    void SetButtons() override;
    void MarkButtons(const QString& memberId, quint32 argb) override;
    [[nodiscard]] QUrl view() const override { return QUrl(QLatin1String(m_kind.qmlView)); }

    // `button` is a Qt::MouseButton; touches arrive as the left button.
    Q_INVOKABLE void btnButButtonMouseDown(const QString& name, int button);
    Q_INVOKABLE void btnButButtonMouseUp(const QString& name, int button);

    [[nodiscard]] TTouchItemModel* buttons() { return &m_buttons; }

private:
    [[nodiscard]] ClientDataSet* table(const char* name) const;
    void Touched(const QString& name, bool press, bool send = true);

    Kind m_kind;
    TTouchItemModel m_buttons;
};

// The strip of common buttons along the bottom of the main page.
class TframeCommButtons : public TframeBarButtons {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels are created by the main window")
public:
    explicit TframeCommButtons(QObject* parent = nullptr);
};

// The column of speed buttons at the right of the main page.
class TframeSpeedButtons : public TframeBarButtons {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels are created by the main window")
public:
    explicit TframeSpeedButtons(QObject* parent = nullptr);
};
