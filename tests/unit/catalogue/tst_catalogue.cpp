// The fixed catalogue: function, flank and day names, member types and the password hash.

#include "data/catalogue/TdmCStuff.h"
#include "data/catalogue/membertypes.h"

#include <QtTest>

class TestCatalogue : public QObject {
    Q_OBJECT
    TdmCStuff m_cstuff;

private slots:
    // Values are read in steps of 16, with the name taken from entry value/16 of the 16 names. So
    // 17 reads as 16, and 0xF5 (245) reads as entry 15.
    void functionNames_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("command 0xF5") << 0xF5 << "Program";
        QTest::newRow("stored 48") << 48 << "Set";
        QTest::newRow("stored 0") << 0 << "Null";
        QTest::newRow("stored 16") << 16 << "Reset";
        // 0x5A is 90, which is entry 5.
        QTest::newRow("command 0x5A") << 0x5A << "Status";
        QTest::newRow("stored 224") << 224 << "Data";
        QTest::newRow("stored 96") << 96 << "Timer/Direct";
        QTest::newRow("stored 176") << 176 << "System";
        QTest::newRow("17 rounds down") << 17 << "Reset";
        QTest::newRow("255 is the last entry") << 255 << "Program";
        // 256 would be entry 16, past the end. Values are not reduced modulo 256, so 304 stays
        // empty rather than becoming 48.
        QTest::newRow("256 is beyond the list") << 256 << "";
        QTest::newRow("304 does not wrap to Set") << 304 << "";
        QTest::newRow("negative") << -16 << "";
    }
    void functionNames() {
        QFETCH(int, value);
        QFETCH(QString, name);
        QCOMPARE(m_cstuff.functionName(value), name);
    }

    void listsHaveTheirSizesAndEnds() {
        QCOMPARE(m_cstuff.FunctionList.size(), 16);
        QCOMPARE(m_cstuff.FlankList.size(), 11);
        QCOMPARE(m_cstuff.DOWListNL.size(), 11);
        // entry() returns an empty string for any index outside the list, at either end.
        QCOMPARE(TdmCStuff::entry(m_cstuff.FlankList, 10), QStringLiteral("Invers volgen"));
        QCOMPARE(TdmCStuff::entry(m_cstuff.FlankList, 2), QStringLiteral("Indrukken en loslaten"));
        QVERIFY(TdmCStuff::entry(m_cstuff.FlankList, 11).isEmpty());
        QVERIFY(TdmCStuff::entry(m_cstuff.FlankList, -1).isEmpty());
        QCOMPARE(TdmCStuff::entry(m_cstuff.DOWListNL, 0), QStringLiteral("Alle dagen"));
        QCOMPARE(TdmCStuff::entry(m_cstuff.DOWListNL, 8), QStringLiteral("Ma t/m vr"));
        QCOMPARE(TdmCStuff::entry(m_cstuff.DOWListNL, 10), QStringLiteral("Za - zo"));
        // The test expects the instance pointer to be the object built as this test's member.
        QCOMPARE(TdmCStuff::instance(), &m_cstuff);
    }

    void memberTypes() {
        // Text and code lookups do not mirror each other: code 19 prints "Link", while "SDim" also
        // maps to 19; 222 and "bm" behave the same way.
        QCOMPARE(MemberTypeText(19), QStringLiteral("Link"));
        QCOMPARE(MemberTypeCode("SDim"), 19);
        QCOMPARE(MemberTypeText(222), QStringLiteral("in"));
        QCOMPARE(MemberTypeCode("bm"), 222);
        // Codes 322 and 323 share one description.
        QCOMPARE(MemberTypeDescription(322), MemberTypeDescription(323));
        QCOMPARE(MemberTypeDescription(31), QStringLiteral("Temperatuur Sensor verwarmen & koelen"));
        QCOMPARE(MemberTypeText(228), QStringLiteral("P"));
        QVERIFY(MemberTypeDescription(230).isEmpty());
        // Codes between known ones, such as 30, have no entry and give null; an unknown name gives
        // code -1.
        QVERIFY(FindMemberType(30) == nullptr);
        QCOMPARE(MemberTypeCode("nothing"), -1);
        QCOMPARE(static_cast<int>(MemberTypes().size()), 42);
    }

    void hashPassw() {
        // MD5 of the ASCII bytes "TRW7384", computed independently.
        QCOMPARE(TdmCStuff::HashPassw("TRW7384"), QStringLiteral("04FEEA56154956EDAC953E076BE19207"));
        // The result is upper-case hex; the empty string gives the MD5 of no input.
        QCOMPARE(TdmCStuff::HashPassw(""), QStringLiteral("D495655882F9D46F63A4F23FEACB0C09"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
