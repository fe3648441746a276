#pragma once
// The link module to the home server's data endpoint: binds the provider tables and offers the
// server-method proxy.

class TdmDSConnection {
public:
    TdmDSConnection();
    ~TdmDSConnection();
    TdmDSConnection(const TdmDSConnection&) = delete;
    TdmDSConnection& operator=(const TdmDSConnection&) = delete;

    [[nodiscard]] static TdmDSConnection* instance();
};
