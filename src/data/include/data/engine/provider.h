#pragma once
// The source of a provider table: fetches a whole table as a packet and applies the changes a
// dataset logged. The home-server link implements it over HTTP; tests use MemoryProvider.

#include "data/engine/datapacket.h"

#include <QJsonObject>
#include <QString>
#include <utility>
#include <vector>

using NamedValues = std::vector<std::pair<QString, Value>>;

struct DeltaRow {
    enum class Op { Insert, Modify, Delete };
    Op op = Op::Insert;
    NamedValues key;    // modify, delete: the key field's value before the change
    NamedValues values; // insert: every data field; modify: the changed fields
};

// The changes of one dataset, in the order the rows were first changed.
struct Delta {
    std::vector<FieldDef> fields; // the dataset's data fields, for the value types
    std::vector<DeltaRow> rows;
};

struct ApplyError {
    int index = 0; // into Delta::rows
    QString message;
};

struct ApplyResult {
    int applied = 0; // rows written: the first `applied` rows of the delta that are not in errors
    std::vector<ApplyError> errors;
};

class Provider {
public:
    virtual ~Provider() = default;
    // The whole table of `providerName`; throws (EServerError, EDatabaseError) when unreachable.
    virtual DataPacket fetch(const QString& providerName) = 0;
    // Writes `delta`; refused rows come back as errors. With maxErrors 0 the first refused row
    // stops the apply, with -1 there is no limit. Throws when the server cannot be reached.
    virtual ApplyResult applyUpdates(const QString& providerName, const Delta& delta, int maxErrors) = 0;
};

namespace DeltaJson {

[[nodiscard]] const char* opName(DeltaRow::Op op);
// {"maxErrors":0,"delta":[{"op":"insert","values":{...}},{"op":"modify","key":{..},"values":{..}},...]}
[[nodiscard]] QJsonObject request(const Delta& delta, int maxErrors);
// Reads a request against the table's fields; throws EDatabaseError naming the fault.
[[nodiscard]] Delta readRequest(const QJsonObject& request, const std::vector<FieldDef>& fields,
                                int* maxErrors);
// {"applied":n,"errors":[{"index":i,"message":"..."}]}
[[nodiscard]] QJsonObject result(const ApplyResult& result);
[[nodiscard]] ApplyResult readResult(const QJsonObject& result);

} // namespace DeltaJson
