#pragma once
// The server-method class "TServerMethodsZVK": the methods this server carries out, and the rest of
// the class's method list, which it names but does not offer.

#include "data/httpreply.h"

#include <QStringList>

class MemberStateTracker;
class SqlStore;

class ServerMethods {
public:
    ServerMethods(SqlStore& store, MemberStateTracker& tracker)
        : m_store(store)
        , m_tracker(tracker) {}

    // GET .../TServerMethodsZVK/<method>/<args...>: 200 with the result, 400 for bad arguments,
    // 501 for a method of the class that this server does not offer, 404 for an unknown name.
    [[nodiscard]] HttpReply call(const QString& method, const QStringList& args);

    // Every method name of the class.
    [[nodiscard]] static const QStringList& MethodList();

private:
    SqlStore& m_store;
    MemberStateTracker& m_tracker;
};
