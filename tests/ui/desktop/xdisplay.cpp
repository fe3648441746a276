/*
 * Runs a private Xvfb and acts on its display. start() launches Xvfb, reads the display number it
 * chooses and keeps it in m_name. findWindow() and requestClose() each open a short-lived xcb
 * Connection to that name, and click() runs xdotool with DISPLAY set to it. All three depend on
 * start() having succeeded first. The destructor terminates the server and kills it if it lingers.
 */
#include "xdisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Owns one xcb connection for the length of a call and disconnects it on destruction.
struct Connection {
    explicit Connection(const QString& display)
        : c(xcb_connect(display.toLocal8Bit().constData(), &screenNumber)) {}
    ~Connection() { xcb_disconnect(c); }
    [[nodiscard]] bool ok() const { return c && !xcb_connection_has_error(c); }
    // Takes the first root in the setup, which is screen 0, the only screen start() asks Xvfb for.
    [[nodiscard]] xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
    // With only_if_exists 0 the atom is created if the server lacks it. A failed reply gives
    // XCB_ATOM_NONE, and the malloc'd reply is released with free.
    xcb_atom_t atom(const char* name) const {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // screenNumber is declared before c, so its 0 is set before xcb_connect writes the real screen
    // number into it; swapping the two would overwrite that value with 0.
    int screenNumber = 0;
    xcb_connection_t* c;
};

} // namespace

XDisplay::~XDisplay() {
    // Terminate and wait up to 5 s, then kill, then wait again, so no Xvfb outlives the fixture.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool XDisplay::start(int width, int height, QString* error) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    // -displayfd: the server picks a free display and writes its number on standard output.
    m_server.start(xvfb, {"-displayfd", "1", "-screen", "0",
                          QStringLiteral("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp"});
    // One 20 s budget covers all the reads below, not each one.
    QDeadlineTimer deadline(20000);
    QByteArray out;
    // The display number can arrive in pieces, so reading goes on until a newline. For example,
    // "99\n" becomes ":99".
    while (!out.contains('\n')) {
        // waitForReadyRead also returns false when Xvfb exits early, so the error then carries its
        // standard error.
        if (deadline.hasExpired() || !m_server.waitForReadyRead(int(deadline.remainingTime()))) {
            *error = QStringLiteral("Xvfb did not start: ") +
                     QString::fromLocal8Bit(m_server.readAllStandardError());
            return false;
        }
        out += m_server.readAllStandardOutput();
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    // The display only counts as started once a client can actually connect to it.
    return Connection(m_name).ok();
}

// Only direct children of the root are checked. For each, up to 256 32-bit units of _NET_WM_NAME
// are read as UTF8_STRING, together with one CARDINAL of _NET_WM_PID.
quint32 XDisplay::findWindow(const QString& title, qint64 pid) const {
    Connection x(m_name);
    if (!x.ok())
        return 0;
    const xcb_window_t root = x.screen()->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x.c, xcb_query_tree(x.c, root), nullptr), &std::free);
    if (!tree)
        return 0;
    const xcb_atom_t utf8 = x.atom("UTF8_STRING"), netName = x.atom("_NET_WM_NAME"),
                     netPid = x.atom("_NET_WM_PID");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;
        Reply name(xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, children[i], netName, utf8, 0, 256),
                                          nullptr),
                   &std::free);
        Reply owner(xcb_get_property_reply(
                        x.c, xcb_get_property(x.c, 0, children[i], netPid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
                    &std::free);
        // The value length is in bytes, so 4 means one full 32-bit pid is present before it is
        // dereferenced below.
        if (!name || !owner || xcb_get_property_value_length(owner.get()) != 4)
            continue;
        const QString text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                               xcb_get_property_value_length(name.get()));
        // A program that has ended may leave its windows behind for a moment, while a child of
        // it still holds its connection to the server.
        if (text == title &&
            *static_cast<const quint32*>(xcb_get_property_value(owner.get())) == quint32(pid))
            return children[i];
    }
    // 0 also covers a failed connection or tree query; tst_desktop keeps polling until the result
    // is non-zero.
    return 0;
}

// Succeeds only if xdotool is found, ends normally within 10 s and exits with code 0.
bool XDisplay::click(int x, int y) const {
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"),
                  {"mousemove", QString::number(x), QString::number(y), "click", "1"});
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

// Sends the WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. With an empty event mask, X
// delivers it to the client that created the window.
bool XDisplay::requestClose(quint32 window) const {
    Connection x(m_name);
    if (!x.ok())
        return false;
    // Zero-initialised, so the sequence field and the unused data words go out as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x.atom("WM_PROTOCOLS");
    event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the server has handled the request before this connection closes.
    const xcb_void_cookie_t sent = xcb_send_event_checked(x.c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&event));
    // xcb_request_check flushes the connection and waits; a null result means the server reported
    // no error.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> failed(xcb_request_check(x.c, sent),
                                                                      &std::free);
    return !failed;
}
