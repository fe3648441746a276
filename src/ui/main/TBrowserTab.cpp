/*
 * A browser tab owns one frame, created on first use, and passes show, hide, close and resize
 * calls to it; before the frame exists these calls do nothing. The frame's callbacks become posted
 * form messages. Closing posts DestroyWindowParentMessage, and the destroyed view posts
 * DestroyTabMessage. The form turns these into the tab list's DestroyTabWindowParent and
 * DestroyTab steps.
 */
#include "ui/main/TBrowserTab.h"

#include "ui/main/TBrowserFrame.h"
#include "ui/main/TMainForm.h"

TBrowserTab::TBrowserTab(int tabId, const QString& caption, TMainForm* parentForm, QObject* parent)
    : QObject(parent)
    , m_tabId(tabId)
    , m_caption(caption)
    , m_parentForm(parentForm) {
    setObjectName(QStringLiteral("BrowserTab") + QString::number(tabId));
}

void TBrowserTab::CreateBrowser(const QString& aHomepage) {
    if (!m_frame) {
        // The frame is created only once; later calls just re-run its CreateBrowser, which does
        // nothing while it already has a window parent.
        m_frame = new TBrowserFrame(m_tabId, aHomepage, this);
        m_frame->OnBrowserDestroyed = [this] { PostFormMessage(TMainForm::DestroyTabMessage, m_tabId, 0); };
        m_frame->OnBrowserTitleChange = [this](const QString& title) {
            // Queued: a title may arrive while QML is still handling the view's signal.
            QMetaObject::invokeMethod(
                this, [this, title] { SetCaption(title); }, Qt::QueuedConnection);
        };
        m_frame->OnBrowserClosing = [this] {
            PostFormMessage(TMainForm::DestroyWindowParentMessage, m_tabId, 0);
        };
        emit frameChanged();
    }
    m_frame->CreateBrowser();
}

void TBrowserTab::CloseBrowser() {
    if (m_frame)
        m_frame->CloseBrowser();
}

void TBrowserTab::ShowBrowser() {
    if (m_frame)
        m_frame->ShowBrowser();
}

void TBrowserTab::HideBrowser() {
    if (m_frame)
        m_frame->HideBrowser();
}

void TBrowserTab::NotifyMoveOrResizeStarted() {
    if (m_frame)
        m_frame->NotifyMoveOrResizeStarted();
}

void TBrowserTab::DestroyWindowParent() {
    if (m_frame)
        m_frame->DestroyWindowParent();
}

bool TBrowserTab::PostFormMessage(int aMsg, qint64 wParam, qint64 lParam) {
    // Returns false when m_parentForm is null, and then the message is dropped instead of posted.
    if (m_parentForm.isNull())
        return false;
    return m_parentForm->PostCustomMessage(aMsg, wParam, lParam);
}

void TBrowserTab::SetCaption(const QString& caption) {
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged();
}
