#pragma once
// Controller of the main window: start-up steps of its creation, and (as the panel grows) its
// pages, bars, settings panel and timers.

#include <QObject>
#include <QString>

class TMainForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    explicit TMainForm(QObject* parent = nullptr);
    ~TMainForm() override;

    [[nodiscard]] static TMainForm* instance();

    [[nodiscard]] QString caption() const { return m_caption; }
    [[nodiscard]] QString versionText() const { return m_versionText; }

signals:
    void captionChanged();

private:
    void FormCreate();

    QString m_caption = QStringLiteral("Initializing. Please, wait...");
    QString m_versionText;
};
