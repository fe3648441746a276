#pragma once
// The button page: a navigation column of the export's screens and a grid of the selected
// screen's buttons, generated from cdsMTNav/cdsMTBut/cdsMTAct; a touch sends the button's
// action lines on press and on release, and the indicators follow the members' states.

#include "ui/common/TPanel.h"
#include "ui/panels/TTouchItemModel.h"
#include "ui/panels/touchbuttons.h"

#include <QColor>

class ClientDataSet;
class TDataModuleQMZ;

class TframeButtons : public TPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels are created by the main window")
    Q_PROPERTY(TTouchItemModel* navigation READ navigation CONSTANT)
    Q_PROPERTY(TTouchItemModel* buttons READ buttons CONSTANT)
    Q_PROPERTY(bool butViewVisible READ butViewVisible NOTIFY layoutChanged)
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY layoutChanged)
    Q_PROPERTY(int butViewWidth READ butViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(int buttonSide READ buttonSide NOTIFY layoutChanged)
    Q_PROPERTY(int buttonMargin READ buttonMargin NOTIFY layoutChanged)
    Q_PROPERTY(int navGlyphWidth READ navGlyphWidth NOTIFY layoutChanged)
    Q_PROPERTY(int gridHeight READ gridHeight NOTIFY layoutChanged)
    Q_PROPERTY(int gridWidth READ gridWidth NOTIFY layoutChanged)

public:
    explicit TframeButtons(QObject* parent = nullptr);

    // Width of the main window in device-independent pixels; the grid's row fits into it.
    std::function<int()> MainWindowWidth;
    // Writes one telegram; the bus connection's SendData by default.
    TouchButtons::Sender Send = TouchButtons::BusSender();
    // Opens a document, program or address on this PC (maximised).
    std::function<bool(const QString&)> ShellOpen;

    void CreateTheForm() override;
    void ActivateTheForm() override;
    void SetNavigation() override;
    void SetButtons() override;
    void MarkButtons(const QString& memberId, quint32 argb) override;
    [[nodiscard]] QUrl view() const override;

    Q_INVOKABLE void btnNavButtonMouseDown(const QString& name);
    Q_INVOKABLE void btnButButtonMouseDown(const QString& name);
    Q_INVOKABLE void btnButButtonMouseUp(const QString& name);

    [[nodiscard]] TTouchItemModel* navigation() { return &m_navigation; }
    [[nodiscard]] TTouchItemModel* buttons() { return &m_buttons; }
    [[nodiscard]] bool butViewVisible() const { return m_butViewVisible; }
    [[nodiscard]] double frameWidth() const { return m_frameWidth; }
    [[nodiscard]] int butViewWidth() const { return m_butViewWidth; }
    [[nodiscard]] int buttonSide() const;
    [[nodiscard]] int buttonMargin() const;
    [[nodiscard]] int navGlyphWidth() const;
    [[nodiscard]] int gridHeight() const { return m_gridHeight; }
    // Width the buttons take: more than the view when a row holds more than fits (scrolled).
    [[nodiscard]] int gridWidth() const { return m_gridWidth; }
    [[nodiscard]] int ButtonsPerRow() const { return m_buttonsPerRow; }
    [[nodiscard]] const QString& ClickNavName() const { return m_clickNavName; }
    [[nodiscard]] const QString& ClickNav() const { return m_clickNav; }

    // The fit of the grid to a window: buttons per row, the row width and the frame width
    // (frame width unchanged, i.e. nullopt, when not even one button fits).
    struct Fit {
        int perRow = 0;
        int rowWidth = 0;
        std::optional<double> frameWidth;
    };
    [[nodiscard]] static Fit FitToWindow(int wanted, int side, int margin, double windowWidth);

signals:
    void layoutChanged();

private:
    [[nodiscard]] TDataModuleQMZ* module() const;
    void HighlightNavigation();
    void ButtonTouched(const QString& name, bool press);
    [[nodiscard]] static bool Big();

    TTouchItemModel m_navigation;
    TTouchItemModel m_buttons;
    QString m_clickNav;     // name of the selected navigation item
    QString m_clickNavName; // survives every rebuild
    QString m_firstNavigation;
    bool m_butViewVisible = true;
    double m_frameWidth = 0; // 0 until the first fit: the frame fills its page
    int m_butViewWidth = 0;
    int m_buttonsPerRow = 0;
    int m_gridHeight = 0;
    int m_gridWidth = 0;
};
