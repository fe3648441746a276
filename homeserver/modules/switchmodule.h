#pragma once
// A member with an on/off state (relay channel, socket, shutter, dimmer, virtual member):
// Set, Reset and Toggle switch it and it reports the result; a status request makes it report.

#include "modules/modulesim.h"

class SwitchModule : public ModuleSim {
public:
    SwitchModule(const MemberInfo& member, bool on)
        : ModuleSim(member)
        , m_on(on) {}

    void handle(const ModuleCommand& command, std::vector<Telegram>& out) override;
    [[nodiscard]] bool isOn() const { return m_on; }

private:
    bool m_on = false;
};
