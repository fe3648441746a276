// The button page and the bars of the main page on the program's real modules against the
// reference home server's demo home: what a touch puts on the bus (seen by a second gateway
// client), the marks that follow the modules' answers, and that showing a page again writes
// nothing back to the server.

#include "serverwindow.h"

#include "link/TServerMethodsZVKClient.h"
#include "ui/panels/TframeBarButtons.h"
#include "ui/panels/TframeButtons.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

using Telegram = QPair<int, int>; // Lsb, Msb
const QColor kBlue = QColor::fromRgba(0xFF1E90FF);
const QColor kGrey = QColor::fromRgba(0xFFA9A9A9);
constexpr int kSet = 3 * 16, kReset = 1 * 16, kToggle = 2 * 16;

QList<Telegram> telegrams(const QByteArray& bytes) {
    QList<Telegram> out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out << Telegram(quint8(bytes[i]), quint8(bytes[i + 1]));
    return out;
}

} // namespace

class TestButtonPagesServer : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerWindow> w;
    QTcpSocket m_observer;
    QByteArray m_seen;          // everything the second client got
    QList<Telegram> m_received; // what the panel itself got back (the modules' answers)

    TMainForm& form() { return *w->form; }
    TframeButtons* page() { return qobject_cast<TframeButtons*>(form().Panel("TframeButtons")); }
    TframeBarButtons* bar(const char* name) { return qobject_cast<TframeBarButtons*>(form().Panel(name)); }

    // Group and address of a member of the demo home.
    Telegram where(const QString& memberId, int function) {
        ClientDataSet& members = w->dm->cdsMembers();
        if (!members.locate("MEMBERID", memberId))
            qFatal("no member %s", qPrintable(memberId));
        return {members.fieldByName("ADDRESS").asInteger(),
                function + members.fieldByName("GROUP").asInteger()};
    }

    // What the panel sent since the last reset: the observer's stream without the modules'
    // answers, which the gateway also sends back to the panel. Both clients get the answers in
    // the gateway's order, and each answer comes after the telegram that caused it, so the
    // answers are taken from the observer's stream from the end backwards.
    QList<Telegram> sentByPanel() {
        QList<Telegram> seen = telegrams(m_seen);
        QList<bool> answer(seen.size(), false);
        qsizetype s = seen.size() - 1;
        for (qsizetype r = m_received.size() - 1; r >= 0; --r) {
            while (s >= 0 && seen.at(s) != m_received.at(r))
                --s;
            if (s < 0)
                break;
            answer[s--] = true;
        }
        QList<Telegram> out;
        for (qsizetype i = 0; i < seen.size(); ++i)
            if (!answer.at(i))
                out << seen.at(i);
        return out;
    }

    // A "Null" telegram to an address nobody has: no module answers or remembers it.
    static constexpr Telegram kFence{250, 15};

    // Starts both streams afresh: a fence from the panel flushes what is on its way to the
    // observer, a fence from the observer what is on its way to the panel.
    void resetStreams() {
        w->bus->SendData(kFence.first, kFence.second, false);
        QTRY_VERIFY_WITH_TIMEOUT(telegrams(m_seen).endsWith(kFence), 3000);
        const char bytes[2] = {char(kFence.first), char(kFence.second)};
        m_observer.write(bytes, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!m_received.isEmpty() && m_received.last() == kFence, 3000);
        m_seen.clear();
        m_received.clear();
    }

    // The panel's telegrams since the last reset are exactly `expected`: a fence sent last
    // proves that nothing else is still on its way.
    void expectExactly(QList<Telegram> expected) {
        w->bus->SendData(kFence.first, kFence.second, false);
        expected << kFence;
        QTRY_VERIFY_WITH_TIMEOUT(telegrams(m_seen).endsWith(kFence), 3000);
        // The answers reach the panel on its own connection, maybe later than the observer
        // saw them: the observer's fence, sent now, arrives at the panel after all of them.
        const char bytes[2] = {char(kFence.first), char(kFence.second)};
        m_observer.write(bytes, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!m_received.isEmpty() && m_received.last() == kFence, 3000);
        m_received.removeLast();
        QCOMPARE(sentByPanel(), expected);
    }

    QColor mark(TTouchItemModel* model, const QString& name) {
        const int i = model->IndexOf(name);
        return i < 0 ? QColor() : model->at(i).mark;
    }

    int serverUpdateNr() {
        TServerMethodsZVKClient client(w->ds->sqlZVK);
        return client.GetServerUpdateNr();
    }

private slots:
    void initTestCase() {
        w = std::make_unique<ServerWindow>();
        QString error;
        QVERIFY2(w->start(&error), qPrintable(error));
        connect(&m_observer, &QTcpSocket::readyRead, this, [this] { m_seen += m_observer.readAll(); });
        m_observer.connectToHost(QHostAddress::LocalHost, w->server->busPort());
        QVERIFY(m_observer.waitForConnected(3000));
        form().FormShow();
        QTRY_COMPARE_WITH_TIMEOUT(form().logoIndex(), 4, 3000);
        // The panel opens with four "Null" telegrams; the streams start after them.
        QTRY_VERIFY_WITH_TIMEOUT(telegrams(m_seen).contains(Telegram(3, 0)), 3000);
        const auto handler = w->bus->TranslateData;
        w->bus->TranslateData = [this, handler](quint8 lsb, quint8 msb) {
            m_received << Telegram(lsb, msb);
            handler(lsb, msb);
        };
    }

    void cleanupTestCase() {
        m_observer.abort();
        w.reset();
    }

    void theMainPageShowsBothBars() {
        QCOMPARE(form().ActivePage(), TMainForm::Page::tiMain);
        QVERIFY(bar("TframeCommButtons"));
        QVERIFY(bar("TframeSpeedButtons"));
        QCOMPARE(bar("TframeCommButtons")->buttons()->count(), 4);
        QCOMPARE(bar("TframeSpeedButtons")->buttons()->count(), 6);
        QCOMPARE(bar("TframeCommButtons")->buttons()->at(0).caption, QString("Welkom"));
    }

    void theButtonPageFitsSixOrFivePerRow() {
        form().PageButtonClick("tiButtons");
        QVERIFY(page());
        QCOMPARE(page()->ClickNavName(), QString("Gelijkvloers"));
        QCOMPARE(page()->navigation()->count(), 5);
        QCOMPARE(page()->ButtonsPerRow(), 6); // the 1623-wide design
        form().SetWindowWidth(1400);
        page()->SetButtons();
        QCOMPARE(page()->ButtonsPerRow(), 5);
        QCOMPARE(page()->frameWidth(), 1180.0);
        // The tenth button is "EmptyButton": unseen, but in the tenth cell (row 2, column 5).
        TTouchItemModel* grid = page()->buttons();
        const TTouchItem& empty = grid->at(grid->IndexOf("GV_LEEG"));
        QVERIFY(!empty.shown);
        QCOMPARE(std::make_pair(empty.x, empty.y), std::make_pair(4 * 150 + 5 * 12, 150 + 2 * 12));
        form().SetWindowWidth(1623);
        page()->SetButtons();
    }

    void pressAndReleaseSendTheirFlanks() {
        form().PageButtonClick("tiButtons");
        resetStreams();
        page()->btnButButtonMouseDown("GV_DIMMER");
        expectExactly({where("D_LIVING", kSet)});
        resetStreams();
        page()->btnButButtonMouseUp("GV_DIMMER");
        expectExactly({where("D_LIVING", kReset)});
    }

    void aSceneSendsItsLinesInRegisterOrder() {
        form().PageButtonClick("tiButtons");
        page()->btnNavButtonMouseDown("Sferen");
        resetStreams();
        page()->btnButButtonMouseDown("SF_THUIS");
        page()->btnButButtonMouseUp("SF_THUIS"); // nothing fires on release
        expectExactly({where("SC_THUIS", kSet), where("L_HAL", kSet), where("L_KEUKEN", kSet),
                       where("L_LIVING", kSet)});
        page()->btnNavButtonMouseDown("Gelijkvloers");
    }

    void theModuleAnswerMarksEveryButtonOfTheMember() {
        form().PageButtonClick("tiButtons");
        TTouchItemModel* grid = page()->buttons();
        // The demo home starts with the kitchen light on: the strip drew it blue.
        QCOMPARE(mark(bar("TframeCommButtons")->buttons(), "CB_KEUKEN"), kBlue);
        w->bus->SendData(where("L_KEUKEN", kReset).first, where("L_KEUKEN", kReset).second, false);
        QTRY_COMPARE_WITH_TIMEOUT(mark(grid, "GV_KEUKEN"), kGrey, 3000);
        // The strip is not shown on this page: its mark waits for the next build.
        QCOMPARE(mark(bar("TframeCommButtons")->buttons(), "CB_KEUKEN"), kBlue);
        page()->btnButButtonMouseDown("GV_KEUKEN"); // a toggle: the relay answers Set
        page()->btnButButtonMouseUp("GV_KEUKEN");
        QTRY_COMPARE_WITH_TIMEOUT(mark(grid, "GV_KEUKEN"), kBlue, 3000);
        page()->btnButButtonMouseDown("GV_KEUKEN");
        QTRY_COMPARE_WITH_TIMEOUT(mark(grid, "GV_KEUKEN"), kGrey, 3000);
    }

    void theBarsFollowTheBusOnTheMainPage() {
        form().HomeButtonClick();
        TTouchItemModel* comm = bar("TframeCommButtons")->buttons();
        TTouchItemModel* speed = bar("TframeSpeedButtons")->buttons();
        w->bus->SendData(where("L_TUIN", kSet).first, where("L_TUIN", kSet).second, false);
        QTRY_COMPARE_WITH_TIMEOUT(mark(speed, "SB_BUITEN"), kBlue, 3000);
        bar("TframeCommButtons")->btnButButtonMouseDown("CB_KEUKEN", Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(mark(comm, "CB_KEUKEN"), kBlue, 3000);
        w->bus->SendData(where("L_KEUKEN", kReset).first, where("L_KEUKEN", kReset).second, false);
        QTRY_COMPARE_WITH_TIMEOUT(mark(comm, "CB_KEUKEN"), kGrey, 3000);
    }

    void aRightClickOnTheStripSendsNothing() {
        form().HomeButtonClick();
        resetStreams();
        bar("TframeCommButtons")->btnButButtonMouseDown("CB_LIVING", Qt::RightButton);
        bar("TframeCommButtons")->btnButButtonMouseUp("CB_LIVING", Qt::RightButton);
        expectExactly({});
    }

    void theColumnReleasesOnAnyButton() {
        form().HomeButtonClick();
        resetStreams();
        bar("TframeSpeedButtons")->btnButButtonMouseDown("SB_POORT", Qt::RightButton);
        bar("TframeSpeedButtons")->btnButButtonMouseUp("SB_POORT", Qt::RightButton);
        expectExactly({where("POORT", kReset)});
    }

    void showingThePagesAgainWritesNothing() {
        form().PageButtonClick("tiButtons");
        for (const char* screen : {"Gelijkvloers", "Verdieping", "Buiten", "Rolluiken", "Sferen"})
            page()->btnNavButtonMouseDown(screen);
        form().HomeButtonClick();
        const int before = serverUpdateNr();
        const int local = w->dm->UpdateNr;
        form().PageButtonClick("tiButtons");
        for (const char* screen : {"Gelijkvloers", "Verdieping", "Buiten", "Rolluiken", "Sferen"})
            page()->btnNavButtonMouseDown(screen);
        form().HomeButtonClick();
        QCOMPARE(serverUpdateNr(), before);
        QCOMPARE(w->dm->UpdateNr, local);
    }
};

QTEST_MAIN(TestButtonPagesServer)
#include "tst_buttonpages_server.moc"
