/*
 * Holds four channel levels and a programme number; Direct commands set them, Reset clears both,
 * and only a group-0 levels request answers, with one Value telegram per channel.
 */
#include "modules/rgbwmodule.h"

void RgbwModule::handle(const ModuleCommand& command, std::vector<Telegram>& out) {
    switch (command.kind) {
    case ModuleCommand::Kind::Direct:
        // Group 13 writes channel 2; groups other than 11 to 14 and 5 change nothing.
        if (command.group >= 11 && command.group <= 14)
            m_levels[size_t(command.group - 11)] = command.value;
        else if (command.group == kProgrammeGroup)
            m_programme = command.value;
        return;
    case ModuleCommand::Kind::Switch:
        if (command.function == BusFunction::Reset) {
            m_levels.fill(0);
            m_programme = 0;
        }
        return;
    case ModuleCommand::Kind::DataRequest:
        if (command.group == 0 && command.value == kLevelsItem)
            for (int i = 0; i < 4; ++i)
                out.push_back(Telegram::make(BusFunction::Value, i + 1, m_levels[size_t(i)]));
        return;
    default:
        return;
    }
}
