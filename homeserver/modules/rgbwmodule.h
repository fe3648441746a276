#pragma once
// An RGBW controller (type 18): "Data" on group 11 to 14 then "Timer/Direct" sets a channel, group 5
// a light programme; "Reset" clears; data request 3 reports the four levels as "Value" on groups 1-4.

#include "modules/modulesim.h"

#include <array>

class RgbwModule : public ModuleSim {
public:
    using ModuleSim::ModuleSim;
    void handle(const ModuleCommand& command, std::vector<Telegram>& out) override;

    static constexpr int kLevelsItem = 3;
    static constexpr int kProgrammeGroup = 5;

    [[nodiscard]] int level(int channel) const { return m_levels[size_t(channel)]; } // 0 red ... 3 white
    [[nodiscard]] int programme() const { return m_programme; }

private:
    std::array<int, 4> m_levels{};
    int m_programme = 0;
};
