// The common-button strip and the speed-button column on the data module over an in-memory
// provider: "NOID" buttons, the mouse-button rules, the state marks and the error texts.

#include "touchfixture.h"

#include "ui/panels/TframeBarButtons.h"

#include <QtTest>

using namespace TouchFixture;

// Drives the common-button strip and the speed-button column over the Touch fixture, which each
// test gets fresh in init(). serve() fills the chosen bar's button and action tables. activate()
// then builds the frame, with Send and OpenStartIt recording into sent and opened. The tests
// press, release or mark buttons and compare the recordings, the frame's items and the log.
// serve() must come before activate(), since the frame reads the tables when it is created and
// activated.
class TestBarButtons : public QObject {
    Q_OBJECT

    std::unique_ptr<Touch> t;
    // Each telegram as (lsb, msb, erase), in send order. Lsb is the member's address, and msb adds
    // the line's function to its group: Set on D1 (address 30, group 3) gives (30, 48 + 3).
    Sent sent;
    // Each opened target, tagged with how many telegrams had gone out by then, so the order of
    // open and send can be checked.
    QStringList opened;

    // Four bar buttons. WEB has ACTIONID NOID and a STARTIT address, KEUKEN a null DIM, LEEG a
    // single line without target, and POORT a D1 Set on press (flank 1) and a D1 Reset on release
    // (flank 0).
    void serve(const char* buttons, const char* actions) {
        t->serve(buttons, {button(1, "WEB", "", "NOID", 0,
                                  {{"BUTCAP", "Welkom"}, {"STARTIT", "http://127.0.0.1:9/welkom"}}),
                           button(2, "KEUKEN", "", "L1", 1, {{"DIM", QVariant()}}),
                           button(3, "LEEG", "", "L3", 2), button(4, "POORT", "", "D1", 3)});
        t->serve(actions, {action(1, "KEUKEN", 1, "L1", kToggle, 1), action(2, "LEEG", 1, "", kSet, 1),
                           action(3, "POORT", 1, "D1", kSet, 1), action(4, "POORT", 2, "D1", kReset, 0)});
    }

    // The hooks are set before CreateTheForm, so nothing the build or activation sends escapes the
    // recording.
    template <typename Frame> std::unique_ptr<Frame> activate() {
        auto frame = std::make_unique<Frame>();
        frame->Send = [this](int lsb, int msb, bool erase) { sent << std::make_tuple(lsb, msb, erase); };
        frame->OpenStartIt = [this](const QString& target) {
            opened << target + QStringLiteral(" after %1 telegrams").arg(sent.size());
        };
        frame->CreateTheForm();
        frame->ActivateTheForm();
        return frame;
    }

    // qFatal ends the run on a missing name rather than reading at index -1.
    static const TTouchItem& item(TframeBarButtons& frame, const QString& name) {
        const int i = frame.buttons()->IndexOf(name);
        if (i < 0)
            qFatal("no button %s", qPrintable(name));
        return frame.buttons()->at(i);
    }

private slots:
    void init() {
        t = std::make_unique<Touch>();
        sent.clear();
        opened.clear();
    }
    void cleanup() { t.reset(); }

    // The NOID button keeps its BUTCAP caption and its NOID in the dataset, and sends nothing on
    // press or release. It opens its address exactly once, with no telegram before it.
    void aNoIdButtonOpensItsAddressAndKeepsItsName() {
        serve("cdsMTCommBut", "cdsMTCommAct");
        auto frame = activate<TframeCommButtons>();
        QCOMPARE(frame->buttons()->count(), 4);
        QCOMPARE(item(*frame, "WEB").caption, QString("Welkom"));
        ClientDataSet& but = t->m.dm.cdsMTCommBut();
        QVERIFY(but.locate("NAME", "WEB"));
        QCOMPARE(but.fieldByName("ACTIONID").asString(), QString("NOID"));
        frame->btnButButtonMouseDown("WEB", Qt::LeftButton);
        frame->btnButButtonMouseUp("WEB", Qt::LeftButton);
        QVERIFY(sent.isEmpty());
        QCOMPARE(opened, QStringList{"http://127.0.0.1:9/welkom after 0 telegrams"});
    }

    void captionsOfTheStrip() {
        serve("cdsMTCommBut", "cdsMTCommAct");
        auto frame = activate<TframeCommButtons>();
        // KEUKEN's caption is the NAME of member L1, the target of its action.
        QCOMPARE(item(*frame, "KEUKEN").caption, QString("Keuken"));
        QCOMPARE(item(*frame, "LEEG").caption, QString("NO DATA")); // a line without target member
    }

    void mouseButtonRules_data() {
        QTest::addColumn<bool>("speed");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("onPress");
        QTest::addColumn<int>("onRelease");
        QTest::newRow("strip, left") << false << int(Qt::LeftButton) << 1 << 1;
        QTest::newRow("strip, right") << false << int(Qt::RightButton) << 0 << 0;
        QTest::newRow("column, left") << true << int(Qt::LeftButton) << 1 << 1;
        QTest::newRow("column, right") << true << int(Qt::RightButton) << 0 << 1;
        QTest::newRow("column, middle") << true << int(Qt::MiddleButton) << 0 << 1;
    }
    // POORT sends its flank 1 Set on press as (30, 51, true) and its flank 0 Reset on release as
    // (30, 19, false). The strip answers only the left button; the column sends the release line
    // for every mouse button, but the press line only for left.
    void mouseButtonRules() {
        QFETCH(bool, speed);
        QFETCH(int, mouseButton);
        serve(speed ? "cdsMTSpeedBut" : "cdsMTCommBut", speed ? "cdsMTSpeedAct" : "cdsMTCommAct");
        std::unique_ptr<TframeBarButtons> frame;
        if (speed)
            frame = activate<TframeSpeedButtons>();
        else
            frame = activate<TframeCommButtons>();
        frame->btnButButtonMouseDown("POORT", mouseButton);
        QTEST(int(sent.size()), "onPress");
        if (!sent.isEmpty())
            QCOMPARE(sent.first(), std::make_tuple(30, 48 + 3, true));
        sent.clear();
        frame->btnButButtonMouseUp("POORT", mouseButton);
        QTEST(int(sent.size()), "onRelease");
        if (!sent.isEmpty())
            QCOMPARE(sent.first(), std::make_tuple(30, 16 + 3, false));
    }

    void aLineWhoseMemberIsGoneIsSkippedAndLogged_data() {
        QTest::addColumn<bool>("speed");
        QTest::newRow("strip") << false;
        QTest::newRow("column") << true;
    }
    // linesWithAGoneMember replaces POORT's lines. The GONE line must be skipped, the other four
    // must go out as kPressWithoutTheGoneLine, and the log must name it once with its button and
    // register.
    void aLineWhoseMemberIsGoneIsSkippedAndLogged() {
        QFETCH(bool, speed);
        LogCapture log;
        serve(speed ? "cdsMTSpeedBut" : "cdsMTCommBut", speed ? "cdsMTSpeedAct" : "cdsMTCommAct");
        t->serve(speed ? "cdsMTSpeedAct" : "cdsMTCommAct", linesWithAGoneMember("POORT"));
        std::unique_ptr<TframeBarButtons> frame;
        if (speed)
            frame = activate<TframeSpeedButtons>();
        else
            frame = activate<TframeCommButtons>();
        frame->btnButButtonMouseDown("POORT", Qt::LeftButton);
        QCOMPARE(sent, kPressWithoutTheGoneLine);
        QCOMPARE(log.text().count("ACTIONID \"GONE\" (button POORT, register 2)"), 1);
    }

    void theColumnNamesEveryButtonAndOpensThroughTheShell() {
        serve("cdsMTSpeedBut", "cdsMTSpeedAct");
        auto frame = activate<TframeSpeedButtons>();
        // Even a "NOID" button is named in the column: its actions give no identifier.
        QCOMPARE(item(*frame, "WEB").caption, QString("NO DATA"));
        QCOMPARE(item(*frame, "KEUKEN").glyph, 0); // empty DIM
        QCOMPARE(item(*frame, "POORT").glyph, 3);
        // In the column a press opens the STARTIT target, as it does in the strip.
        frame->btnButButtonMouseDown("WEB", Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
    }

    // States are written before activation, which reads them. Lower-case "set" still marks KEUKEN
    // blue, and D1's "Reset" marks POORT grey; MarkButtons then recolours each button by member
    // identifier.
    void statesColourTheMarks() {
        serve("cdsMTCommBut", "cdsMTCommAct");
        t->writeStates({{"L1", "set"}, {"D1", "Reset"}});
        auto frame = activate<TframeCommButtons>();
        QCOMPARE(item(*frame, "KEUKEN").mark, QColor::fromRgba(0xFF1E90FF));
        QCOMPARE(item(*frame, "POORT").mark, QColor::fromRgba(0xFFA9A9A9));
        frame->MarkButtons("D1", 0xFF1E90FF);
        QCOMPARE(item(*frame, "POORT").mark, QColor::fromRgba(0xFF1E90FF));
        frame->MarkButtons("L1", 0xFFA9A9A9);
        QCOMPARE(item(*frame, "KEUKEN").mark, QColor::fromRgba(0xFFA9A9A9));
    }

    // A second activation and SetButtons over unchanged tables must not raise the provider's apply
    // count.
    void aRebuildWritesNothing() {
        serve("cdsMTSpeedBut", "cdsMTSpeedAct");
        auto frame = activate<TframeSpeedButtons>();
        const int applies = t->m.provider.applyCount();
        frame->ActivateTheForm();
        frame->SetButtons();
        QCOMPARE(t->m.provider.applyCount(), applies);
    }

    void buildErrorsAreLoggedPerBar_data() {
        QTest::addColumn<bool>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("strip") << false << "TframeMTCommButtons.SetButtonsTC: EComponentError, ";
        QTest::newRow("column") << true << "TframeMTSpeedButtons.SetButtons: EComponentError, ";
    }
    // The build stops at 2FOUT and logs one line naming the bar's method. So only GOED is built,
    // and NA is never reached.
    void buildErrorsAreLoggedPerBar() {
        QFETCH(bool, speed);
        QFETCH(QString, text);
        LogCapture log;
        t->serve(
            speed ? "cdsMTSpeedBut" : "cdsMTCommBut",
            {button(1, "GOED", "", "L1", 0), button(2, "2FOUT", "", "L2", 1), button(3, "NA", "", "L3", 2)});
        std::unique_ptr<TframeBarButtons> frame;
        if (speed)
            frame = activate<TframeSpeedButtons>();
        else
            frame = activate<TframeCommButtons>();
        QCOMPARE(frame->buttons()->count(), 1);
        QVERIFY2(log.text().contains(text), qPrintable(log.text()));
    }
};

QTEST_GUILESS_MAIN(TestBarButtons)
#include "tst_barbuttons.moc"
