import QtWebEngine
import Morvik.Ui

// The engine's view of one tab. It forwards the engine's notifications to its frame and does
// what the frame answers; its destruction is the frame's sign that the browser is gone.
WebEngineView {
    id: view
    objectName: "browserView"

    property TBrowserFrame frame: null

    settings.errorPageEnabled: false // the frame's own page replaces a failed load

    onFrameChanged: {
        if (view.frame === null)
            return;
        view.frame.AttachView(view);
        view.url = view.frame.homepage;
    }
    onUrlChanged: {
        if (view.frame !== null)
            view.frame.AddressChange(view.url);
    }
    onTitleChanged: {
        if (view.frame !== null)
            view.frame.TitleChange(view.title);
    }
    onLoadingChanged: request => {
        if (view.frame === null)
            return;
        view.frame.LoadingStateChange(view.loading, view.canGoBack, view.canGoForward);
        const page = view.frame.ErrorPage(request.status, request.errorDomain, request.errorCode,
                                          request.errorString, request.url);
        if (page !== "") {
            view.loadHtml(page, request.url);
            view.frame.AddressChange(request.url);
        }
    }
    onCanGoBackChanged: {
        if (view.frame !== null)
            view.frame.LoadingStateChange(view.loading, view.canGoBack, view.canGoForward);
    }
    onCanGoForwardChanged: {
        if (view.frame !== null)
            view.frame.LoadingStateChange(view.loading, view.canGoBack, view.canGoForward);
    }
    // A page may not open tabs, pop-ups or windows: the request is left unanswered, so nothing
    // opens and the tab stays where it is.
    onNewWindowRequested: request => {}
}
