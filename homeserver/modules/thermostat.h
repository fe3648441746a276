#pragma once
// What the two thermostat kinds share: measured temperature, set point, active preset and eight
// preset set points, all in half degrees. Taken from the member row: PARAM1 measured temperature,
// PARAM2 set point, PARAM3 active preset (0 = manual), PARAM4 ... PARAM11 presets 1 to 8.

#include "modules/modulesim.h"

#include <array>

class Thermostat : public ModuleSim {
public:
    explicit Thermostat(const MemberInfo& member);

    [[nodiscard]] int setPoint() const { return m_setPoint; }
    [[nodiscard]] int preset() const { return m_preset; }
    [[nodiscard]] int presetValue(int n) const { return m_presets[size_t(n - 1)]; }

protected:
    // The "Value" telegram of the measured temperature: group 12 marks a temperature below zero.
    [[nodiscard]] Telegram temperatureTelegram() const;
    // Data items 11 ... 14 choose presets 1 to 4, items 5 ... 8 presets 5 to 8; 0 for another item.
    [[nodiscard]] static int presetOfItem(int item);
    void choosePreset(int n);
    [[nodiscard]] bool heating() const { return m_temperature < m_setPoint; }

    int m_temperature = 41;
    int m_setPoint = 40;
    int m_preset = 0;
    std::array<int, 8> m_presets{};
};

// Temperature sensor (type 7): status as Value, Settings, System; heating state on request 26.
class KqlThermostat : public Thermostat {
public:
    using Thermostat::Thermostat;
    void handle(const ModuleCommand& command, std::vector<Telegram>& out) override;

    static constexpr int kHeatingStateItem = 26;
    static constexpr int kNotHeating = 16;
    static constexpr int kHeatingOn = 17;

private:
    void reportStatus(std::vector<Telegram>& out) const;
};

// Heating and cooling sensor (type 31): status as Value, three Settings of one preset, System.
class KqhThermostat : public Thermostat {
public:
    KqhThermostat(const MemberInfo& member)
        : Thermostat(member)
        , m_coolingDifference(member.modinfo14 & 63) {}
    void handle(const ModuleCommand& command, std::vector<Telegram>& out) override;

    static constexpr int kShowHeating = 128;
    static constexpr int kShowCooling = 64;
    static constexpr int kConditionMet = 15;
    static constexpr int kHeatingActive = 16;
    static constexpr int kCoolingActive = 32;

private:
    void reportStatus(std::vector<Telegram>& out) const;
    int m_coolingDifference = 0; // half degrees between the heating and the cooling set point
};
