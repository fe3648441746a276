// What the panel's link and the home server share: the server class's method list.

#include "protocol/linkprotocol.h"

#include <QtTest>

class TestLinkProtocol : public QObject {
    Q_OBJECT

private slots:
    void declaresTheWholeMethodList() {
        QStringList names = LinkProtocol::ServerMethodNames();
        QCOMPARE(names.first(), QStringLiteral("GetServerUpdateNr"));
        QVERIFY(names.contains("SetCQRUserCode"));
        QVERIFY(names.contains("dspMembersBeforeApplyUpdates"));
        QCOMPARE(names.removeDuplicates(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLinkProtocol)
#include "tst_linkprotocol.moc"
