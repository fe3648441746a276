/*
 * Decodes one two-byte bus telegram and acts on it: the high nibble of Msb is the function, the
 * low nibble is the group, and Lsb is the address or value. For telegrams that carry an address,
 * the sender is looked up in the incoming table. The function name comes from the catalogue into
 * Fields.functionMon, and a step counter holds back the telegrams of a programming sequence. Each
 * telegram that is acted on goes to one reply routine, which fills Fields by the data module's
 * RetForm and calls the matching Hooks. A monitor line is written last whenever that hook is set.
 */
#include "bus/TBusTelegramHandler.h"

#include "bus/TStatusUpdate.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/module/TSelectedMemberData.h"

namespace {

// Replies and values carry data where other telegrams carry an address.
bool carriesData(int function) {
    // For these function codes Lsb is a value, so no member is looked up and the name shown is a
    // single blank.
    switch (function) {
    case 4:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 14:
        return true;
    default:
        return false;
    }
}

// Each hook runs in its own try block, so a failure in one marking is logged with its context and
// the next marking still runs.
template <typename Fn> void markGuarded(const char* context, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::SendException(QLatin1String(context), e);
    }
}

} // namespace

void TBusTelegramHandler::HandleBusTelegram(quint8 Lsb, quint8 Msb) {
    // Example: Msb 0x35 and Lsb 0x12 give function 3, group 5 and address 18.
    const int function = Msb >> 4;
    const int group = Msb & 0x0F;
    const int address = Lsb;
    Fields.functionMon = TdmCStuff::entry(
        TdmCStuff::instance() ? TdmCStuff::instance()->FunctionList : QStringList{}, function);

    ClientDataSet& members = m_dm.cdsMembers();
    const bool membersOpen = members.isActive();
    QString memberName, memberId;
    bool found = false, statusPossible = false;
    if (carriesData(function)) {
        memberName = memberId = QStringLiteral(" ");
    } else if (membersOpen) {
        ClientDataSet& incoming = m_dm.cdsIncoming();
        if (incoming.isActive() &&
            incoming.locate(QStringLiteral("GROUP;ADDRESS"), QVariantList{group, address})) {
            found = true;
            memberName = incoming.fieldByName(QStringLiteral("NAME")).asString();
            memberId = incoming.fieldByName(QStringLiteral("MEMBERID")).asString();
            statusPossible = TSelectedMemberData::StatusPossible(incoming);
        }
    }

    // A "Program" telegram and the two after it belong to one programming step: shown, not acted on.
    if ((m_programSequenceStep == 0 || m_programSequenceStep == 3) && function == 15)
        m_programSequenceStep = 1;
    else if (m_programSequenceStep == 1)
        m_programSequenceStep = 2;
    else if (m_programSequenceStep == 2)
        m_programSequenceStep = 3;
    else
        m_programSequenceStep = 0;

    // Trace of the counter: a function-15 telegram at step 0 or 3 sets it to 1, and the next two
    // telegrams set 2 and 3. The fourth goes back to 0 unless it is function 15 again. Only
    // telegrams that leave the counter at 0 are acted on; the others still reach the monitor.
    if (m_programSequenceStep == 0) {
        switch (function) {
        case 1:
        case 3:
            // Needs a member found in the incoming table, so nothing happens while the members
            // table is closed.
            if (found)
                setOrReset(group, address, memberId, statusPossible);
            break;
        case 9:
            readoutReply(address);
            break;
        case 11:
            systemReply(group, address);
            break;
        case 7:
            valueReply(group, address);
            break;
        case 12:
            settingsReply(group, address);
            break;
        default:
            break;
        }
    }

    if (!Hooks.AddMonitorLine)
        return;
    QString line = Fields.functionMon + QLatin1Char(' ') + QString::number(group) + QLatin1Char(' ') +
                   QString::number(address);
    // With the members table open but no member found, the line ends in " - " with an empty name.
    if (membersOpen)
        line += QStringLiteral(" - ") + memberName;
    line += QStringLiteral(" (") + now().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(')');
    Hooks.AddMonitorLine(line);
}

void TBusTelegramHandler::setOrReset(int group, int address, const QString& memberId, bool statusPossible) {
    // An empty status makes FillMemberState leave the table unchanged, so members without status
    // get only the button marks.
    const QString status = statusPossible ? Fields.functionMon : QString();
    // Also while the state table is closed: the failure is logged there and the marks go on.
    TStatusUpdate::FillMemberState(m_dm.cdsMemberState(), memberId, Fields.functionMon, status, now());

    // The marked ID is looked up again from group and address in the data module. If none is
    // found, no button is marked.
    const QString marked = TSelectedMemberData::GetMemberIDFromGroupAddress(m_dm, group, address);
    if (marked.isEmpty())
        return;
    // Only the exact text "Set" gives DodgerBlue; every other function name gives DarkGray.
    const quint32 colour = Fields.functionMon == QLatin1String("Set") ? DodgerBlue : DarkGray;
    markGuarded("TranslateData, buttons: ", [&] {
        if (Hooks.MarkButtons)
            Hooks.MarkButtons(marked, colour);
    });
    markGuarded("TranslateData, CommButtons: ", [&] {
        if (Hooks.MarkCommButtons)
            Hooks.MarkCommButtons(marked, colour);
    });
    markGuarded("TranslateData, SpeedButtons: ", [&] {
        if (Hooks.MarkSpeedButtons)
            Hooks.MarkSpeedButtons(marked, colour);
    });
}

// ReadData counts every readout, asked for or not, and only the values 0 to 5 fill a label. With
// RTCAskTime set and ReadData at 0, six replies fill labels 0 to 5, and the sixth clears the flag.
void TBusTelegramHandler::readoutReply(int value) {
    // Every readout is counted; the six of one readback fill the clock labels in order.
    if (Fields.RTCAskTime && Fields.ReadData >= 0 && Fields.ReadData <= 5 && Hooks.SetRTCLabel)
        Hooks.SetRTCLabel(Fields.ReadData, QString::number(value));
    ++Fields.ReadData;
    if (Fields.RTCAskTime && Fields.ReadData >= 6)
        Fields.RTCAskTime = false;
}

void TBusTelegramHandler::systemReply(int group, int value) {
    if (m_dm.RetForm == QLatin1String("KQL")) {
        if (Fields.KQLAskVW && group == 15) {
            Fields.KQLAskVW = false;
            Fields.KQLAskVWVal = value;
            if (Hooks.ProcessVWSign)
                Hooks.ProcessVWSign();
        } else {
            Fields.KQLValGR = group;
            Fields.KQLValAD = value;
            if (Hooks.ShowTemp)
                Hooks.ShowTemp();
        }
    } else if (m_dm.RetForm == QLatin1String("KQH")) {
        Fields.KQHValGR = group;
        Fields.KQHValAD = value;
        if (Hooks.ShowTemp)
            Hooks.ShowTemp();
    }
    // Any system reply, whatever RetForm is, restarts the count of settings replies that
    // settingsReply uses.
    Fields.ValueOrder = 0;
}

void TBusTelegramHandler::valueReply(int group, int value) {
    if (m_dm.RetForm == QLatin1String("KQL")) {
        Fields.KQLValMSB = group;
        Fields.KQLValLSB = value;
    } else if (m_dm.RetForm == QLatin1String("KQH")) {
        Fields.KQHValMSB = group;
        Fields.KQHValLSB = value;
    } else if (m_dm.RetForm == QLatin1String("DMX") && Hooks.DMXPanelExists && Hooks.DMXPanelExists()) {
        switch (group) {
        case 1:
            Fields.AskRed = value;
            break;
        case 2:
            Fields.AskGreen = value;
            break;
        case 3:
            Fields.AskBlue = value;
            break;
        case 4:
            Fields.AskWhite = value;
            if (Hooks.ProcessAskVal)
                Hooks.ProcessAskVal();
            break;
        default:
            break;
        }
    }
}

void TBusTelegramHandler::settingsReply(int group, int value) {
    if (m_dm.RetForm == QLatin1String("KQL")) {
        Fields.KQLSettMSB = group;
        Fields.KQLSettLSB = value;
    } else if (m_dm.RetForm == QLatin1String("KQH")) {
        // Counts KQH settings replies since the last system reply; the first three fill slots 1 to
        // 3.
        ++Fields.ValueOrder;
        switch (Fields.ValueOrder) {
        case 1:
            Fields.ValueOrderMSB1 = group;
            Fields.ValueOrderLSB1 = value;
            break;
        case 2:
            Fields.ValueOrderMSB2 = group;
            Fields.ValueOrderLSB2 = value;
            break;
        case 3:
            Fields.ValueOrderMSB3 = group;
            Fields.ValueOrderLSB3 = value;
            break;
        default:
            break; // a fourth and later are ignored
        }
    }
}
