#pragma once
// What saving and reloading the tables need of the link to the home server: whether it is up, and
// the member-state table as the server streams it. Declared here, carried out by the link, so that
// the tables never reach the link's own classes.

#include <QByteArray>
#include <optional>

class HomeServerLink {
public:
    HomeServerLink();
    virtual ~HomeServerLink();
    HomeServerLink(const HomeServerLink&) = delete;
    HomeServerLink& operator=(const HomeServerLink&) = delete;

    // The program's link (the one made last and still alive), or nullptr.
    [[nodiscard]] static HomeServerLink* instance();

    [[nodiscard]] virtual bool LinkConnected() const = 0;
    // Connects when the link is down, then asks for the member-state table as a file image;
    // nullopt when the server sends no stream. Throws when the server cannot be reached or fails.
    virtual std::optional<QByteArray> MemberStateStream(int DagenGeleden) = 0;
};
