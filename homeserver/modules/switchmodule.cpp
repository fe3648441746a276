/*
 * Switch commands change the on/off state and a status request leaves it as it is; both then
 * report it as Set or Reset under the member's own group and address, while anything else sends
 * nothing.
 */
#include "modules/switchmodule.h"

void SwitchModule::handle(const ModuleCommand& command, std::vector<Telegram>& out) {
    if (command.kind == ModuleCommand::Kind::Switch) {
        if (command.function == BusFunction::Set)
            m_on = true;
        else if (command.function == BusFunction::Reset)
            m_on = false;
        else if (command.function == BusFunction::Toggle)
            m_on = !m_on;
        else
            return;
    } else if (command.kind != ModuleCommand::Kind::Status) {
        return;
    }
    out.push_back(own(m_on ? BusFunction::Set : BusFunction::Reset));
}
