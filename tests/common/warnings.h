#pragma once
// Test helper: collects the warnings Qt prints while installed (debug and info lines pass), so a
// view test can require that loading and clicking through QML printed none.

#include <QStringList>
#include <QtGlobal>
#include <utility>

namespace Warnings {

// Messages a test knows to be none of its concern; empty: none.
using Ignore = bool (*)(const QString& message);

namespace detail {
inline QStringList& collected() {
    static QStringList list;
    return list;
}
inline QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
inline Ignore& ignore() {
    static Ignore filter = nullptr;
    return filter;
}
inline void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && !(ignore() && ignore()(message)))
        collected() << message;
    if (previous())
        previous()(type, context, message);
}
} // namespace detail

inline void Install(Ignore ignore = nullptr) {
    detail::ignore() = ignore;
    detail::previous() = qInstallMessageHandler(detail::collect);
}
inline void Uninstall() {
    qInstallMessageHandler(detail::previous());
}
// What was collected since the last call.
inline QStringList Take() {
    return std::exchange(detail::collected(), {});
}

} // namespace Warnings
