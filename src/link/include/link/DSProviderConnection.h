#pragma once
// The provider connection over the home-server link: fetches a table as a JSON packet and posts
// a dataset's change log to the provider of the same name.

#include "data/engine/provider.h"
#include "protocol/linkprotocol.h"

class TSQLConnection;

class DSProviderConnection final : public Provider {
public:
    explicit DSProviderConnection(TSQLConnection& link)
        : m_link(link) {}

    [[nodiscard]] QString ServerClassName() const { return LinkProtocol::ServerClass(); }

    DataPacket fetch(const QString& providerName) override;
    ApplyResult applyUpdates(const QString& providerName, const Delta& delta, int maxErrors) override;

private:
    TSQLConnection& m_link;
};
