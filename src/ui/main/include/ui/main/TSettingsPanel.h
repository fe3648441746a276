#pragma once
// The settings panel of the main window: the state of its boxes (switches, spin boxes, return-page
// radio buttons, server address and port, update images) and the handlers that write each change
// through to the settings file at once.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class TImageFiles;
class TMainForm;
Q_MOC_INCLUDE("ui/main/TImageFiles.h")

class TSettingsPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(bool minimizeSwitch READ minimizeSwitch NOTIFY changed)
    Q_PROPERTY(bool busMonitorSwitch READ busMonitorSwitch NOTIFY changed)
    Q_PROPERTY(bool sleepSwitch READ sleepSwitch NOTIFY changed)
    Q_PROPERTY(int sleepTimerValue READ sleepTimerValue NOTIFY changed)
    Q_PROPERTY(bool siedleSwitch READ siedleSwitch NOTIFY changed)
    Q_PROPERTY(bool bigButtonsSwitch READ bigButtonsSwitch NOTIFY changed)
    Q_PROPERTY(int buttonsPerRowValue READ buttonsPerRowValue NOTIFY changed)
    Q_PROPERTY(QString returnTab READ returnTab NOTIFY changed)
    Q_PROPERTY(QString addressText READ addressText NOTIFY changed)
    Q_PROPERTY(QString portText READ portText NOTIFY changed)
    Q_PROPERTY(QStringList serverList READ serverList NOTIFY changed)
    Q_PROPERTY(int serverIndex READ serverIndex NOTIFY changed)
    Q_PROPERTY(QString userText READ userText CONSTANT)
    Q_PROPERTY(QString passwordText READ passwordText CONSTANT)
    Q_PROPERTY(bool upToDateVisible READ upToDateVisible NOTIFY changed)
    Q_PROPERTY(bool newVersionVisible READ newVersionVisible NOTIFY changed)
    Q_PROPERTY(TImageFiles* imageFiles READ imageFiles CONSTANT)

public:
    // The seven radio buttons under "Terugkeren naar:": caption and ReturnTab value.
    struct ReturnChoice {
        const char* caption;
        const char* value;
    };
    static const ReturnChoice kReturnChoices[7];

    explicit TSettingsPanel(TMainForm& form);

    // Show handler: every control from its setting.
    void CopyFromSettings();
    // Opening (settings button, show handler).
    Q_INVOKABLE void Open();
    // The close image.
    Q_INVOKABLE void CloseClick();
    Q_INVOKABLE void OkClick();
    // "?"
    Q_INVOKABLE void SearchClick();
    void FillServerList();
    Q_INVOKABLE void UpdateClick();

    Q_INVOKABLE void MinimizeSwitchChange(bool on);
    Q_INVOKABLE void BusMonitorSwitchChange(bool on);
    Q_INVOKABLE void SleepSwitchChange(bool on);
    Q_INVOKABLE void SiedleSwitchChange(bool on);
    Q_INVOKABLE void BigButtonsSwitchChange(bool on);
    Q_INVOKABLE void SleepTimerChange(double value);
    Q_INVOKABLE void ButtonsPerRowChange(double value);
    Q_INVOKABLE void ReturnTabClick(const QString& value);
    // The picture dialog confirmed `path` ("Wijzigen").
    Q_INVOKABLE void PictureChosen(const QString& path);
    // Edits of the server box; read by OK.
    Q_INVOKABLE void SetAddressText(const QString& text);
    Q_INVOKABLE void SetPortText(const QString& text);
    Q_INVOKABLE void SelectServer(int index);
    void ShowUpdateResult(bool updateReady);
    // Both update images hidden: no check has run yet.
    void HideUpdateImages();

    [[nodiscard]] QString versionText() const { return m_versionText; }
    void SetVersionText(const QString& text);
    [[nodiscard]] bool minimizeSwitch() const { return m_minimize; }
    [[nodiscard]] bool busMonitorSwitch() const { return m_busMonitor; }
    [[nodiscard]] bool sleepSwitch() const { return m_sleep; }
    [[nodiscard]] int sleepTimerValue() const { return m_sleepTimer; }
    [[nodiscard]] bool siedleSwitch() const { return m_siedle; }
    [[nodiscard]] bool bigButtonsSwitch() const { return m_bigButtons; }
    [[nodiscard]] int buttonsPerRowValue() const { return m_buttonsPerRow; }
    [[nodiscard]] QString returnTab() const { return m_returnTab; }
    [[nodiscard]] QString addressText() const { return m_address; }
    [[nodiscard]] QString portText() const { return m_port; }
    [[nodiscard]] QStringList serverList() const { return m_servers; }
    [[nodiscard]] int serverIndex() const { return m_serverIndex; }
    [[nodiscard]] QString userText() const { return QStringLiteral("admin"); }
    [[nodiscard]] QString passwordText() const { return QStringLiteral("480927"); }
    [[nodiscard]] bool upToDateVisible() const { return m_upToDate; }
    [[nodiscard]] bool newVersionVisible() const { return m_newVersion; }
    // The folder list of the picture dialog.
    [[nodiscard]] TImageFiles* imageFiles() const { return m_imageFiles; }

    // The radio value that shows for a ReturnTab setting (unknown values select the main page).
    [[nodiscard]] static QString RadioFor(const QString& returnTab);
    // Spin-box value to setting: rounded to the nearest integer, kept within 0 to 2000.
    [[nodiscard]] static int SpinValue(double value);

signals:
    void changed();

private:
    template <typename T> void set(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    TMainForm& m_form;
    TImageFiles* m_imageFiles = nullptr;
    QString m_versionText;
    bool m_minimize = false;
    bool m_busMonitor = false;
    bool m_sleep = false;
    int m_sleepTimer = 0;
    bool m_siedle = false;
    bool m_bigButtons = false;
    int m_buttonsPerRow = 0;
    QString m_returnTab = QStringLiteral("RetMain");
    QString m_address;
    QString m_port;
    QStringList m_servers;
    int m_serverIndex = -1;
    bool m_upToDate = false;
    bool m_newVersion = false;
};
