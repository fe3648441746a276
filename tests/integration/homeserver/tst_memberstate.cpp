// The member-state table of the home server: what Set and Reset do to it, the on-time, persistence and
// the data packet the panel downloads.

#include "bus/memberstatepacket.h"
#include "bus/memberstatetracker.h"
#include "modules/memberdirectory.h"
#include "store/sqlstore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Checks the rows MemberStateTracker keeps for each member as it sees telegrams, with a clock the
// test moves by hand. The tests cover how it reports changes, how flush and load carry the rows
// across a new tracker, and the XML packet MemberStatePacket builds from such rows. init runs
// before each test and creates a new store and a two-member directory. tracker() binds to both, so
// it is only valid after init. The packet test builds its rows directly and reads the output back
// with QXmlStreamReader.
class TestMemberState : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqlStore> m_store;
    MemberDirectory m_directory;
    QDateTime m_now;

    // Each call gives a new tracker over the same store and directory; its clock lambda reads
    // m_now at call time, so moving m_now moves the tracker's time.
    std::unique_ptr<MemberStateTracker> tracker() {
        return std::make_unique<MemberStateTracker>(*m_store, m_directory, [this] { return m_now; });
    }

private slots:
    void init() {
        // A random file name gives each test its own database, so rows flushed by one test never
        // reach another; cleanup closes it.
        m_store = std::make_unique<SqlStore>(
            m_dir.filePath(QString::number(QRandomGenerator::global()->generate())));
        MemberInfo lamp;
        lamp.key = 1;
        lamp.memberId = "LAMP";
        lamp.group = 3;
        lamp.address = 21;
        lamp.type = 1;
        // Copied from the lamp, so it keeps group 3 and differs only in key, id, address and type.
        MemberInfo thermostat = lamp;
        thermostat.key = 2;
        thermostat.memberId = "THERMO";
        thermostat.address = 22;
        thermostat.type = 7;
        m_directory.assign({lamp, thermostat});
        m_now = QDateTime(QDate(2024, 5, 1), QTime(18, 0));
    }
    void cleanup() { m_store.reset(); }

    void setThenResetAddsTheOnTime() {
        auto t = tracker();
        // 0x15 is 21, the lamp's address in group 3.
        t->observe(Telegram(0x15, 0x33));
        QCOMPARE(t->rows().value("LAMP").state, QString("Set"));
        QCOMPARE(t->rows().value("LAMP").dateTime, m_now);
        QCOMPARE(t->rows().value("LAMP").totaal, 0.0);
        const QDateTime on = m_now;
        m_now = m_now.addSecs(30 * 60);
        t->observe(Telegram(0x15, 0x33)); // a repeated Set moves nothing
        QCOMPARE(t->rows().value("LAMP").dateTime, on);
        t->observe(Telegram(0x15, 0x13));
        QCOMPARE(t->rows().value("LAMP").state, QString("Reset"));
        QCOMPARE(t->rows().value("LAMP").dateTime, m_now);
        // The on-time is counted in days: 30 minutes over 1440 minutes a day is about 0.0208.
        QVERIFY(qAbs(t->rows().value("LAMP").totaal - 30.0 / 1440.0) < 1e-9);
        // A second period adds to the first.
        m_now = m_now.addSecs(3600);
        t->observe(Telegram(0x15, 0x33));
        m_now = m_now.addSecs(15 * 60);
        t->observe(Telegram(0x15, 0x13));
        // A further 15 minutes on gives 30 + 15 = 45 minutes, that is 45/1440 of a day.
        QVERIFY(qAbs(t->rows().value("LAMP").totaal - 45.0 / 1440.0) < 1e-9);
    }

    void onlyMembersWithAnOnOffState() {
        auto t = tracker();
        t->observe(Telegram(0x16, 0x33)); // the thermostat at 3/22
        t->observe(Telegram(0x17, 0x33)); // nobody at 3/23
        t->observe(Telegram(0x15, 0x23)); // a Toggle command is no state report
        QVERIFY(t->rows().isEmpty());
    }

    void unchangedStateReportsNoChange() {
        auto t = tracker();
        // Returns true only when the stored state actually changes; the second identical call
        // returns false.
        QVERIFY(t->fillMemberState("LAMP", "Set", "Set"));
        QVERIFY(!t->fillMemberState("LAMP", "Set", "Set"));
        // A call with "Reset" and an empty third argument changes nothing either: the row still
        // reads "Set".
        QVERIFY(!t->fillMemberState("LAMP", "Reset", ""));
        QCOMPARE(t->rows().value("LAMP").state, QString("Set"));
    }

    void survivesARestart() {
        {
            auto t = tracker();
            t->observe(Telegram(0x15, 0x33));
            m_now = m_now.addSecs(60);
            t->observe(Telegram(0x15, 0x13));
            // Writes the rows to the store before the tracker is destroyed; the next tracker sees
            // them only after load().
            t->flush();
        }
        auto again = tracker();
        again->load();
        const MemberStateRow row = again->rows().value("LAMP");
        QCOMPARE(row.state, QString("Reset"));
        QCOMPARE(row.dateTime, m_now);
        // One minute on, as 1/1440 of a day, survives the round trip.
        QVERIFY(qAbs(row.totaal - 1.0 / 1440.0) < 1e-9);
    }

    void packetIsAClientDatasetPacket() {
        QMap<QString, MemberStateRow> rows;
        // QMap keeps keys sorted, so the rows come out as A, B, C whatever order they are inserted
        // in.
        rows.insert("B_LAMP", {"Reset", QDateTime(QDate(2024, 5, 1), QTime(7, 8, 9, 10)), 1.5});
        rows.insert("A_LAMP", {"Set", QDateTime(QDate(2024, 4, 1), QTime(23, 0)), 0});
        rows.insert("C_NEW", {"", QDateTime(), 0});
        const QByteArray xml = MemberStatePacket(rows, 0, m_now);
        QXmlStreamReader r(xml);
        QStringList fields, ids;
        QString dateTime, totaal;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("DATAPACKET"))
                QCOMPARE(r.attributes().value("Version").toString(), QString("2.0"));
            if (r.name() == QLatin1String("FIELD"))
                fields << r.attributes().value("attrname").toString() + ":" +
                              r.attributes().value("fieldtype").toString();
            if (r.name() == QLatin1String("ROW")) {
                ids << r.attributes().value("MemberID").toString();
                if (ids.last() == QLatin1String("B_LAMP")) {
                    dateTime = r.attributes().value("DateTime").toString();
                    totaal = r.attributes().value("Totaal").toString();
                }
                // A row whose QDateTime is invalid gets no DateTime attribute at all.
                if (ids.last() == QLatin1String("C_NEW"))
                    QVERIFY(!r.attributes().hasAttribute("DateTime"));
            }
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(fields, QStringList({"MemberID:string", "State:string", "DateTime:dateTime", "Totaal:r8"}));
        QCOMPARE(ids, QStringList({"A_LAMP", "B_LAMP", "C_NEW"}));
        // Date without separators, "T", the time, then the milliseconds as three digits with no
        // separator: 07:08:09.010 gives "09010" at the end.
        QCOMPARE(dateTime, QString("20240501T07:08:09010"));
        QCOMPARE(totaal, QString("1.5"));
        // Days ago > 0 keeps the rows changed since then.
        const QByteArray recent = MemberStatePacket(rows, 1, m_now);
        // With m_now at 2024-05-01 18:00 and one day back, B_LAMP (changed that morning) stays;
        // A_LAMP (a month earlier) and C_NEW (no time) drop out.
        QVERIFY(recent.contains("B_LAMP") && !recent.contains("A_LAMP") && !recent.contains("C_NEW"));
    }
};

QTEST_GUILESS_MAIN(TestMemberState)
#include "tst_memberstate.moc"
