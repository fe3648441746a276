#pragma once
// The received-telegram handler of the main window: names the member of each telegram, keeps the
// member-state table current, marks the buttons of the member, routes the replies panels asked
// for into the fields below, and writes one line per telegram to the bus monitor.

#include <QDateTime>
#include <QString>
#include <functional>

class TDataModuleQMZ;

// Reply fields of the thermostat, RGBW and clock-programme panels, filled from the bus.
struct TBusReplyFields {
    QString functionMon; // name of the last telegram's function
    int KQLValMSB = 0, KQLValLSB = 0, KQLSettMSB = 0, KQLSettLSB = 0, KQLValGR = 0, KQLValAD = 0;
    bool KQLAskVW = false;
    int KQLAskVWVal = 0;
    int KQHValMSB = 0, KQHValLSB = 0, KQHValGR = 0, KQHValAD = 0;
    int ValueOrder = 0;
    int ValueOrderMSB1 = 0, ValueOrderLSB1 = 0, ValueOrderMSB2 = 0, ValueOrderLSB2 = 0, ValueOrderMSB3 = 0,
        ValueOrderLSB3 = 0;
    int AskRed = 0, AskGreen = 0, AskBlue = 0, AskWhite = 0;
    bool RTCAskTime = false;
    int ReadData = 0;
};

// What the handler calls outside itself; each slot is optional.
struct TBusTelegramHooks {
    // Mark the buttons of a member (ARGB colour) on one page; each slot checks that its page is shown.
    std::function<void(const QString&memberId, quint32 argb)> MarkButtons, MarkCommButtons, MarkSpeedButtons;
    std::function<void()> ShowTemp, ProcessVWSign; // thermostat panel
    std::function<bool()> DMXPanelExists;          // the RGBW panel has been created
    std::function<void()> ProcessAskVal;           // RGBW panel: four levels arrived
    std::function<void(int index, const QString& text)>
        SetRTCLabel; // clock readout: 0 = seconds .. 5 = month
    std::function<void(const QString& line)> AddMonitorLine;
    std::function<QDateTime()> Now; // the system clock when empty
};

class TBusTelegramHandler {
public:
    static constexpr quint32 DodgerBlue = 0xFF1E90FF;
    static constexpr quint32 DarkGray = 0xFFA9A9A9;

    explicit TBusTelegramHandler(TDataModuleQMZ& module)
        : m_dm(module) {}

    void HandleBusTelegram(quint8 Lsb, quint8 Msb);

    TBusReplyFields Fields;
    TBusTelegramHooks Hooks;
    [[nodiscard]] int ProgramSequenceStep() const { return m_programSequenceStep; }

private:
    [[nodiscard]] QDateTime now() const { return Hooks.Now ? Hooks.Now() : QDateTime::currentDateTime(); }
    void setOrReset(int group, int address, const QString& memberId, bool statusPossible);
    void systemReply(int group, int value);
    void valueReply(int group, int value);
    void settingsReply(int group, int value);
    void readoutReply(int value);

    TDataModuleQMZ& m_dm;
    int m_programSequenceStep = 0;
};
