/*
 * Implements the shared thermostat state and the replies of the two sensor kinds. The constructor
 * loads the state from the member row's parameters. Both kinds answer a status request with their
 * status telegrams and choose presets through data items on group 0. The temperature sensor
 * changes set points through SetPoint commands, the heating and cooling sensor through data
 * requests on groups 2 and 3. Each change that handle accepts ends in a full status report.
 */
#include "modules/thermostat.h"

#include <cstdlib>

Thermostat::Thermostat(const MemberInfo& member)
    : ModuleSim(member) {
    const auto& p = member.params;
    if (p[0] != 0 || p[1] != 0) { // a row without simulation values keeps the defaults
        m_temperature = p[0];
        m_setPoint = p[1];
    }
    // An active preset outside 0 to 8 falls back to 0, the manual set point.
    m_preset = (p[2] >= 0 && p[2] <= 8) ? p[2] : 0;
    // This runs after the set point is settled so that a zero preset copies it: a row whose
    // presets 5 to 8 are 0 gets the set point there.
    for (size_t i = 0; i < 8; ++i)
        m_presets[i] = p[3 + i] != 0 ? p[3 + i] : m_setPoint;
}

Telegram Thermostat::temperatureTelegram() const {
    // -7 half degrees gives a Value telegram on group 12 with 7; 41 gives group 0 with 41.
    return Telegram::make(BusFunction::Value, m_temperature < 0 ? 12 : 0, std::abs(m_temperature));
}

// Item 12 yields preset 2, item 6 yields preset 6, and item 9 yields 0.
int Thermostat::presetOfItem(int item) {
    if (item >= 11 && item <= 14)
        return item - 10;
    if (item >= 5 && item <= 8)
        return item;
    return 0;
}

void Thermostat::choosePreset(int n) {
    m_preset = n;
    // n must be 1 to 8; presetOfItem only returns values in that range.
    m_setPoint = m_presets[size_t(n - 1)];
}

void KqlThermostat::reportStatus(std::vector<Telegram>& out) const {
    out.push_back(temperatureTelegram());
    out.push_back(Telegram::make(BusFunction::Settings, m_preset, m_setPoint));
    out.push_back(Telegram::make(BusFunction::System, m_group, m_address));
}

void KqlThermostat::handle(const ModuleCommand& command, std::vector<Telegram>& out) {
    switch (command.kind) {
    case ModuleCommand::Kind::Status:
        reportStatus(out);
        return;
    case ModuleCommand::Kind::DataRequest:
        if (command.group != 0)
            return;
        if (command.value == kHeatingStateItem) {
            // Answers on group 15 with 17 while the measured temperature is below the set point,
            // otherwise with 16.
            out.push_back(Telegram::make(BusFunction::System, 15, heating() ? kHeatingOn : kNotHeating));
        } else if (const int n = presetOfItem(command.value); n > 0) {
            choosePreset(n);
            reportStatus(out);
        }
        return;
    case ModuleCommand::Kind::SetPoint:
        // Preset 0 is the manual set point; 1 to 8 store the value under that preset.
        if (command.group == 0) {
            m_setPoint = command.value;
            m_preset = 0;
        } else if (command.group <= 8) {
            // Only the stored preset changes; the active set point and preset stay as they are.
            m_presets[size_t(command.group - 1)] = command.value;
        } else {
            return;
        }
        reportStatus(out);
        return;
    default:
        return;
    }
}

void KqhThermostat::reportStatus(std::vector<Telegram>& out) const {
    // For the bathroom row (45, 44, difference 4), 45 is not below 44 and not above 48, so state
    // stays 15, and the third Settings carries 128 + 64 + 4 = 196.
    int state = kConditionMet;
    if (heating())
        state |= kHeatingActive;
    if (m_temperature > m_setPoint + m_coolingDifference)
        state |= kCoolingActive;
    out.push_back(temperatureTelegram());
    out.push_back(Telegram::make(BusFunction::Settings, m_preset, m_setPoint));
    out.push_back(
        Telegram::make(BusFunction::Settings, m_preset, kShowHeating | kShowCooling | m_coolingDifference));
    out.push_back(Telegram::make(BusFunction::Settings, m_preset, state));
    out.push_back(Telegram::make(BusFunction::System, m_group, m_address));
}

void KqhThermostat::handle(const ModuleCommand& command, std::vector<Telegram>& out) {
    if (command.kind == ModuleCommand::Kind::Status) {
        reportStatus(out);
        return;
    }
    if (command.kind != ModuleCommand::Kind::DataRequest)
        return;
    switch (command.group) {
    case 0: // preset buttons
        if (const int n = presetOfItem(command.value); n > 0) {
            choosePreset(n);
            reportStatus(out);
        }
        return;
    case 2: // the item is the new set point
        m_setPoint = command.value;
        m_preset = 0;
        reportStatus(out);
        return;
    case 3: // store the set point under preset <item>
        if (command.value >= 1 && command.value <= 8) {
            // The current set point is copied into the preset, not the item.
            m_presets[size_t(command.value - 1)] = m_setPoint;
            reportStatus(out);
        }
        return;
    default:
        return;
    }
}
