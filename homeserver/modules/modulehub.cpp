/*
 * Owns the simulated modules of every member and turns client telegrams into module commands.
 * rebuild() keeps the modules per member key and refills a flat 16 × 256 table of raw pointers
 * used for address lookup. feed() tracks each sender's recent telegrams and programme-unit step in
 * the caller's SourceState. It dispatches each decoded command through that table. The pointer
 * table must be refilled whenever the slots change, which rebuild() does in its second pass.
 */
#include "modules/modulehub.h"

#include "modules/clockmodule.h"
#include "modules/rgbwmodule.h"
#include "modules/switchmodule.h"
#include "modules/thermostat.h"

namespace {

constexpr int kThermostat = 7;
constexpr int kClock = 12;
constexpr int kRgbw = 18;
constexpr int kHeatCoolThermostat = 31;

} // namespace

std::vector<std::unique_ptr<ModuleSim>> ModuleHub::create(const MemberInfo& m, bool on) {
    std::vector<std::unique_ptr<ModuleSim>> out;
    // A member can get two modules, a switch plus a type-specific one, or none when neither
    // applies.
    if (StatusPossible(m.type, m.address))
        out.push_back(std::make_unique<SwitchModule>(m, on));
    switch (m.type) {
    case kThermostat:
        out.push_back(std::make_unique<KqlThermostat>(m));
        break;
    case kHeatCoolThermostat:
        out.push_back(std::make_unique<KqhThermostat>(m));
        break;
    case kClock:
        out.push_back(std::make_unique<ClockModule>(m));
        break;
    case kRgbw:
        out.push_back(std::make_unique<RgbwModule>(m));
        break;
    default:
        break;
    }
    return out;
}

void ModuleHub::rebuild(const MemberDirectory& directory, const InitialState& initiallyOn) {
    std::map<qint64, Slot> next;
    for (const MemberInfo& m : directory.members()) {
        auto old = m_slots.find(m.key);
        // A kept slot is moved, not recreated, so its modules keep their state; slots of members
        // no longer in the directory are destroyed with the old map.
        if (old != m_slots.end() && old->second.type == m.type) {
            for (auto& module : old->second.modules)
                module->follow(m);
            next.emplace(m.key, std::move(old->second));
        } else {
            // With no callback every new switch module starts off.
            const bool on = initiallyOn && initiallyOn(m.memberId);
            next.emplace(m.key, Slot{m.type, create(m, on)});
        }
    }
    m_slots = std::move(next);
    for (auto& list : m_byAddress)
        list.clear();
    // Only the first member at an address answers, as the bus has one module there.
    for (const MemberInfo& m : directory.members()) {
        // This also skips members outside the bus range, for which at() returns nullptr.
        if (directory.at(m.group, m.address) != &m)
            continue;
        auto& list = m_byAddress[size_t(m.group * 256 + m.address)];
        for (auto& module : m_slots[m.key].modules)
            list.push_back(module.get());
    }
}

std::vector<ModuleSim*> ModuleHub::modulesOf(qint64 memberKey) const {
    std::vector<ModuleSim*> out;
    if (auto it = m_slots.find(memberKey); it != m_slots.end())
        for (const auto& module : it->second.modules)
            out.push_back(module.get());
    return out;
}

void ModuleHub::dispatch(int group, int address, const ModuleCommand& command, std::vector<Telegram>& out) {
    for (ModuleSim* module : m_byAddress[size_t(group * 256 + address)])
        module->handle(command, out);
}

void ModuleHub::remember(SourceState& source, Telegram telegram) {
    source.beforePrevious = source.previous;
    source.previous = telegram;
    ++source.seen;
}

bool ModuleHub::feed(SourceState& s, Telegram t, std::vector<Telegram>& out) {
    using Kind = ModuleCommand::Kind;
    // A programme unit is three telegrams: the Program header, a data telegram, then one whose lsb
    // gives the line number. The line goes only to the header's address.
    if (s.programStep == 1) {
        s.programData = t;
        s.programStep = 2;
        remember(s, t);
        return false;
    }
    if (s.programStep == 2) {
        s.programStep = 0;
        remember(s, t);
        ModuleCommand c{Kind::ProgramLine};
        c.value = t.lsb;
        c.data = s.programData;
        dispatch(s.programHeader.group(), s.programHeader.address(), c, out);
        return false;
    }
    // Taken before remember() so they describe the telegrams that came before this one.
    const bool hasPrevious = s.seen >= 1, hasTwo = s.seen >= 2;
    const Telegram prev = s.previous, prev2 = s.beforePrevious;
    remember(s, t);
    switch (t.function()) {
    case BusFunction::Program:
        s.programStep = 1;
        s.programHeader = t;
        return false;
    case BusFunction::Set:
    case BusFunction::Reset:
    case BusFunction::Toggle: {
        ModuleCommand c{Kind::Switch};
        c.function = t.function();
        dispatch(t.group(), t.address(), c, out);
        break;
    }
    case BusFunction::Status:
        dispatch(t.group(), t.address(), ModuleCommand{Kind::Status}, out);
        break;
    case BusFunction::Select:
    case BusFunction::TimerDirect:
        // Both close a "Data" telegram sent just before by the same client.
        if (hasPrevious && prev.is(BusFunction::Data)) {
            // Data with lsb 13 and group 0, followed by Select to a clock's address, gives a
            // DataRequest that makes the clock read out its time.
            ModuleCommand c{t.is(BusFunction::Select) ? Kind::DataRequest : Kind::Direct};
            c.value = prev.lsb;
            c.group = prev.group();
            dispatch(t.group(), t.address(), c, out);
        }
        break;
    case BusFunction::System:
        // A set point needs Value, Settings and System in that order; the Settings telegram
        // supplies the value and group.
        if (hasTwo && prev2.is(BusFunction::Value) && prev.is(BusFunction::Settings)) {
            ModuleCommand c{Kind::SetPoint};
            c.value = prev.lsb;
            c.group = prev.group();
            dispatch(t.group(), t.address(), c, out);
        }
        break;
    default:
        break;
    }
    // Every telegram outside a programme unit counts as a command here, whether or not a module
    // acted on it.
    return true;
}
