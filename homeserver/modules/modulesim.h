#pragma once
// A simulated bus module: it gets the commands addressed to its member and answers with telegrams.

#include "modules/memberdirectory.h"
#include "protocol/telegram.h"

#include <vector>

// A command to one member, decoded from one telegram or from a short sequence of them.
struct ModuleCommand {
    enum class Kind {
        Switch,      // Set, Reset or Toggle telegram to the member (`function`)
        Status,      // status request
        DataRequest, // "Data" (item, group) then "Select" to the member
        Direct,      // "Data" (value, group) then "Timer/Direct" to the member
        SetPoint,    // "Value" v, "Settings" v on group N, then "System" naming the member
        ProgramLine, // "Program" to the member, then the data telegram and the line telegram
    };
    explicit ModuleCommand(Kind k)
        : kind(k) {}

    Kind kind;
    int function = 0; // Switch: BusFunction::Set, Reset or Toggle
    int value = 0;    // DataRequest: the item; Direct, SetPoint: the value; ProgramLine: the line number
    int group = 0;    // DataRequest, Direct: the group of the "Data" telegram; SetPoint: N
    Telegram data;    // ProgramLine: the line's two data bytes
};

class ModuleSim {
public:
    explicit ModuleSim(const MemberInfo& member) { follow(member); }
    virtual ~ModuleSim() = default;
    ModuleSim(const ModuleSim&) = delete;
    ModuleSim& operator=(const ModuleSim&) = delete;

    // Appends the telegrams the module sends in answer.
    virtual void handle(const ModuleCommand& command, std::vector<Telegram>& out) = 0;

    // The member row changed (a new group or address): the module answers under its new identity.
    void follow(const MemberInfo& member) {
        m_group = member.group;
        m_address = member.address;
    }

protected:
    [[nodiscard]] Telegram own(int function) const { return Telegram::make(function, m_group, m_address); }

    int m_group = 0;
    int m_address = 0;
};
