#pragma once
// One page of the browser tab strip: its number, its caption and its frame. It turns the frame's
// notifications into the main window's private messages.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

class TBrowserFrame;
class TMainForm;
Q_MOC_INCLUDE("ui/main/TBrowserFrame.h")

class TBrowserTab : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the tab strip")
    Q_PROPERTY(int tabId READ TabID CONSTANT)
    Q_PROPERTY(QString caption READ Caption NOTIFY captionChanged)
    Q_PROPERTY(TBrowserFrame* frame READ Frame NOTIFY frameChanged)

public:
    // `parentForm` is the main window the tab lives in (null: messages are lost).
    TBrowserTab(int tabId, const QString& caption, TMainForm* parentForm, QObject* parent = nullptr);

    // Creates the frame on `aHomepage` with its notifications wired to the main window.
    void CreateBrowser(const QString& aHomepage);
    void CloseBrowser();
    void ShowBrowser();
    void HideBrowser();
    void NotifyMoveOrResizeStarted();
    void DestroyWindowParent();
    // Posts to the main window; false when the tab is not (or no longer) inside one.
    bool PostFormMessage(int aMsg, qint64 wParam, qint64 lParam);

    void SetCaption(const QString& caption);
    // Draws the caption anew (after a neighbour was deleted).
    void RepaintCaption() { emit captionChanged(); }

    [[nodiscard]] int TabID() const { return m_tabId; }
    [[nodiscard]] QString Caption() const { return m_caption; }
    [[nodiscard]] TBrowserFrame* Frame() const { return m_frame; }

signals:
    void captionChanged();
    void frameChanged();

private:
    int m_tabId;
    QString m_caption;
    QPointer<TMainForm> m_parentForm;
    TBrowserFrame* m_frame = nullptr; // a child
};
