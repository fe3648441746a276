/*
 * Simulates a clock module that follows the host clock until a programme line sets it. After that
 * it runs from the set time on an elapsed timer. time() reads the clock either way. setClock()
 * replaces one pair of fields at a time, and handle() routes programme lines and the readout
 * request through both.
 */
#include "modules/clockmodule.h"

ClockModule::ClockModule(const MemberInfo& member, Now now)
    : ModuleSim(member)
    , m_now(std::move(now)) {
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
}

int ClockModule::FromBcd(quint8 value) {
    const int high = value >> 4, low = value & 15;
    if (high > 9 || low > 9)
        return -1;
    return high * 10 + low;
}

ClockModule::Time ClockModule::time() const {
    // Until it is set, the module runs on the host's clock.
    QDateTime t = m_now();
    int dayOfWeek = t.date().dayOfWeek();
    if (m_set) {
        const QDateTime start = m_base;
        t = start.addMSecs(m_running.elapsed());
        // Days are counted from the set date and wrapped to 1..7: set on day 7, one day later
        // gives (6 + 1 + 7) % 7 + 1 = 1.
        dayOfWeek = (m_baseDayOfWeek - 1 + int(start.date().daysTo(t.date())) % 7 + 7) % 7 + 1;
    }
    return {t.time().second(), t.time().minute(), t.time().hour(),
            dayOfWeek,         t.date().day(),    t.date().month()};
}

void ClockModule::setClock(int line, Telegram data) {
    const int a = FromBcd(data.lsb), b = FromBcd(data.msb);
    if (a < 0 || b < 0)
        return; // not a time: the module keeps its clock
    Time t = time();
    if (line == 3) {
        t.second = a;
        t.minute = b;
    } else if (line == 4) {
        t.hour = a;
        t.dayOfWeek = b;
    } else {
        t.day = a;
        t.month = b;
    }
    // The year is never sent; the module counts in the current one.
    const QDate date(m_now().date().year(), t.month, t.day);
    const QTime clock(t.hour, t.minute, t.second);
    // An impossible result such as 30 February, hour 25 or day of week 8 is dropped without
    // touching the clock.
    if (!date.isValid() || !clock.isValid() || t.dayOfWeek < 1 || t.dayOfWeek > 7)
        return;
    m_base = QDateTime(date, clock);
    m_baseDayOfWeek = t.dayOfWeek;
    m_running.start();
    m_set = true;
}

void ClockModule::handle(const ModuleCommand& command, std::vector<Telegram>& out) {
    if (command.kind == ModuleCommand::Kind::ProgramLine) {
        m_lines[size_t(command.value & 0xFF)] = command.data;
        if (command.value >= 3 && command.value <= 5)
            setClock(command.value, command.data);
        return;
    }
    if (command.kind == ModuleCommand::Kind::DataRequest && command.group == 0 &&
        command.value == kReadoutItem) {
        const Time t = time();
        for (const int v : {t.second, t.minute, t.hour, t.dayOfWeek, t.day, t.month})
            out.push_back(Telegram::make(BusFunction::Readout, m_group, v));
    }
}
