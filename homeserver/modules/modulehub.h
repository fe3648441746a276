#pragma once
// The simulated modules of the installation, one set per member, and the decoding of what a client
// sends into commands for them: single telegrams, data requests, set-point triples, programme units.

#include "modules/memberdirectory.h"
#include "modules/modulesim.h"
#include "protocol/telegram.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the hub remembers of one sender: its last two telegrams and where it is in a programme unit.
struct SourceState {
    Telegram previous;
    Telegram beforePrevious;
    int seen = 0;
    int programStep = 0; // 0 outside a unit, 1 after the header, 2 after the data telegram
    Telegram programHeader;
    Telegram programData;
};

class ModuleHub {
public:
    // Whether a member with an on/off state starts on (from the member-state table).
    using InitialState = std::function<bool(const QString& memberId)>;

    // (Re)creates the modules for the directory's members; a member whose type did not change keeps its
    // module (and so its state) under its new group and address.
    void rebuild(const MemberDirectory& directory, const InitialState& initiallyOn = nullptr);

    // One telegram from a client; the modules' answers are appended to `out`. Returns false for the
    // telegrams of a programme unit, which are meant for one module only and are no commands.
    bool feed(SourceState& source, Telegram telegram, std::vector<Telegram>& out);

    // The modules of a member (by MEMBERKEY), for tests.
    [[nodiscard]] std::vector<ModuleSim*> modulesOf(qint64 memberKey) const;

private:
    struct Slot {
        int type = 0;
        std::vector<std::unique_ptr<ModuleSim>> modules;
    };

    void dispatch(int group, int address, const ModuleCommand& command, std::vector<Telegram>& out);
    static void remember(SourceState& source, Telegram telegram);
    static std::vector<std::unique_ptr<ModuleSim>> create(const MemberInfo& member, bool on);

    std::map<qint64, Slot> m_slots;
    std::array<std::vector<ModuleSim*>, 16 * 256> m_byAddress;
};
