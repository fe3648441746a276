#include "seed/seed.h"

#include "seed/demoparts.h"
#include "store/sqlstore.h"

namespace {

// Runs `fill` in one transaction: a seed is written whole or not at all.
template <typename Fill> void InTransaction(SqlStore& store, Fill&& fill) {
    store.db().transaction();
    try {
        RowWriter w(store);
        fill(w);
    } catch (...) {
        store.db().rollback();
        throw;
    }
    store.db().commit();
}

} // namespace

void SeedDemo(SqlStore& store, quint16 dataPort) {
    InTransaction(store, [&](RowWriter& w) {
        Demo::Members(w);
        Demo::MemberStates(w);
        Demo::Touch(w, dataPort);
        Demo::Modules(w);
        Demo::Installation(w);
    });
}
