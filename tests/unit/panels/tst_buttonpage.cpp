// The button page on the data module over an in-memory provider: the grid's fit to the window,
// the generated navigation and buttons, what goes out on press and release, the state marks,
// and that a rebuild of an unchanged page writes nothing back.

#include "touchfixture.h"

#include "ui/panels/TframeButtons.h"

#include <QtTest>

using namespace TouchFixture;

// Tests the button page frame over a fresh Touch fixture per test. serveDefault() fills the
// screen, button and action tables. activate() builds the frame with hooks that read windowWidth
// and record into sent and opened. The tests then navigate, press, release or mark, and check the
// items, the datasets, the provider's apply count and the log. FitToWindow is also checked on its
// own as a plain calculation. The grid holds only the chosen screen's buttons, so the chosen
// screen decides what a press can reach.
class TestButtonPage : public QObject {
    Q_OBJECT

    std::unique_ptr<Touch> t;
    std::unique_ptr<TframeButtons> frame;
    Sent sent;
    QStringList opened;
    // 1623 fits six big buttons (see theRowFitsTheWindow); init() puts it back for each test.
    int windowWidth = 1623;

    // Two screens; "Beneden" holds six buttons, the sixth an "EmptyButton".
    void serveDefault() {
        // INDEXER 7 and 9 are not consecutive, so the first build has screen numbers to compact.
        // IMAGE "x" is no number and gives glyph 0.
        t->serve("cdsMTNav", {screen(1, "Beneden", 7, "4"), screen(2, "Boven", 9, "x")});
        t->serve("cdsMTBut",
                 {button(1, "B1", "Beneden", "L1", 0, {{"BUTCAP", "Licht keuken"}}),
                  button(2, "B2", "Beneden", "L2", 1, {{"STARTIT", "/tmp/handleiding.pdf"}}),
                  button(3, "B3", "Beneden", "L1", 2, {{"BUTCAP", "Ook keuken"}, {"DIM", QVariant()}}),
                  button(4, "B4", "Beneden", "L3", 3),
                  button(5, "B5", "Beneden", "", 4, {{"BUTCAP", "Zonder acties"}}),
                  button(6, "B6", "Beneden", "", 5, {{"BUTCAP", "EmptyButton"}}),
                  button(7, "B7", "Beneden", "L2", 6), button(8, "U1", "Boven", "L3", 0)});
        // B4's lines by register: 1 Sets L3 on flank 1, 2 Sets D1 on flank 2, 3 is disabled by
        // ON_OFF 0, and 4 Resets D1 on flank 0.
        t->serve("cdsMTAct", {action(1, "B1", 1, "L1", kToggle, 1), action(2, "B2", 1, "L2", kSet, 2),
                              action(3, "B3", 1, "L1", kSet, 1), action(4, "B4", 1, "L3", kSet, 1),
                              action(5, "B7", 1, "L2", kSet, 1), action(6, "U1", 1, "L3", kToggle, 1),
                              // a dimmer: Set on press, Reset on release, a disabled line between
                              action(7, "B4", 2, "D1", kSet, 2), action(8, "B4", 3, "L1", kSet, 0, 0),
                              action(9, "B4", 4, "D1", kReset, 0)});
    }

    // The hooks are set before CreateTheForm; ShellOpen returns true, as an open that worked.
    void activate() {
        frame = std::make_unique<TframeButtons>();
        frame->MainWindowWidth = [this] { return windowWidth; };
        frame->Send = [this](int lsb, int msb, bool erase) { sent << std::make_tuple(lsb, msb, erase); };
        frame->ShellOpen = [this](const QString& target) {
            opened << target + QStringLiteral(" after %1 telegrams").arg(sent.size());
            return true;
        };
        frame->CreateTheForm();
        frame->ActivateTheForm();
    }

    const TTouchItem& item(const QString& name) {
        const int i = frame->buttons()->IndexOf(name);
        if (i < 0)
            qFatal("no button %s", qPrintable(name));
        return frame->buttons()->at(i);
    }

private slots:
    void init() {
        t = std::make_unique<Touch>();
        sent.clear();
        opened.clear();
        windowWidth = 1623;
    }
    void cleanup() {
        // The frame is released before the fixture, the reverse of the order they were made in.
        frame.reset();
        t.reset();
    }

    void theRowFitsTheWindow_data() {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("big");
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<double>("frameWidth"); // -1: left as it was
        QTest::newRow("6 at 1623") << 6 << true << 1623.0 << 6 << 1044 << 1412.0;
        QTest::newRow("6 at 1412 exactly") << 6 << true << 1412.0 << 6 << 1044 << 1412.0;
        QTest::newRow("6 at 1400 gives 5") << 6 << true << 1400.0 << 5 << 870 << 1180.0;
        QTest::newRow("6 at 1280 gives 5") << 6 << true << 1280.0 << 5 << 870 << 1180.0;
        QTest::newRow("small buttons 6 at 1000") << 6 << false << 1000.0 << 5 << 660 << 900.0;
        QTest::newRow("not even one fits") << 6 << true << 200.0 << 6 << 174 << -1.0;
        QTest::newRow("a setting of 0 is used as it is") << 0 << true << 1623.0 << 0 << 0 << -1.0;
    }
    // Row width is perRow × (size + 2 × margin): 5 × (150 + 24) = 870 for big buttons, 5 × (120 +
    // 12) = 660 for small. A window of 1412 still fits six big buttons, 1400 only five. When not
    // even one fits, perRow stays as wanted, the row is one cell wide (174) and frameWidth is
    // empty.
    void theRowFitsTheWindow() {
        QFETCH(int, wanted);
        QFETCH(bool, big);
        QFETCH(double, window);
        const auto fit = TframeButtons::FitToWindow(wanted, big ? 150 : 120, big ? 12 : 6, window);
        QTEST(fit.perRow, "perRow");
        QTEST(fit.rowWidth, "rowWidth");
        QFETCH(double, frameWidth);
        QCOMPARE(fit.frameWidth.value_or(-1.0), frameWidth);
    }

    // Below 1 the setting is used as it is: every button in one row. The view keeps its width, and
    // on a first build takes the default row, so the row is seen and reached by scrolling.
    void aRowSettingBelowOneKeepsOneVisibleRow_data() {
        QTest::addColumn<int>("setting");
        QTest::newRow("0") << 0;
        QTest::newRow("-3") << -3;
    }
    // With a setting of 0 or -3, all of Beneden's buttons share the row at y = 12. B7, the
    // seventh, lies at 984, and the grid is 1146 wide, beyond the 1044 view. A later fit at 1400
    // with six per row narrows the view to 870, and going back below one keeps 870.
    void aRowSettingBelowOneKeepsOneVisibleRow() {
        QFETCH(int, setting);
        TMorvikAppIniSettings::SetButtonsPerRow(setting);
        serveDefault();
        activate();
        QCOMPARE(frame->ButtonsPerRow(), setting);
        QCOMPARE(frame->butViewWidth(), 1044);
        for (const char* name : {"B1", "B2", "B5", "B6", "B7"})
            QCOMPARE(item(name).y, 12);
        QCOMPARE(item("B7").x, 6 * 150 + 7 * 12);
        QCOMPARE(frame->gridWidth(), 7 * 150 + 8 * 12);
        QVERIFY(frame->gridWidth() > frame->butViewWidth());

        TMorvikAppIniSettings::SetButtonsPerRow(6);
        windowWidth = 1400;
        frame->SetButtons();
        QCOMPARE(frame->butViewWidth(), 870);
        QCOMPARE(frame->gridWidth(), 5 * 150 + 6 * 12);
        TMorvikAppIniSettings::SetButtonsPerRow(setting);
        frame->SetButtons();
        QCOMPARE(frame->butViewWidth(), 870); // kept from the last fit
        QCOMPARE(item("B7").x, 6 * 150 + 7 * 12);
    }

    // With five per row, B6 wraps to row 2 at y = 150 + 2 × 12 = 174. The grid height is that
    // row's y plus one button and one margin: 336.
    void theGridIsLaidOutByRowsAndCells() {
        serveDefault();
        windowWidth = 1400; // 5 per row
        activate();
        QCOMPARE(frame->ButtonsPerRow(), 5);
        QCOMPARE(frame->frameWidth(), 1180.0);
        QCOMPARE(frame->butViewWidth(), 870);
        QCOMPARE(frame->buttons()->count(), 7);
        // x = (c-1)s + cm, y = (r-1)s + rm with s 150, m 12
        QCOMPARE(std::make_pair(item("B1").x, item("B1").y), std::make_pair(12, 12));
        QCOMPARE(std::make_pair(item("B2").x, item("B2").y), std::make_pair(174, 12));
        QCOMPARE(std::make_pair(item("B5").x, item("B5").y), std::make_pair(660, 12));
        QCOMPARE(std::make_pair(item("B6").x, item("B6").y), std::make_pair(12, 174));
        QCOMPARE(std::make_pair(item("B7").x, item("B7").y), std::make_pair(174, 174));
        QVERIFY(!item("B6").shown); // "EmptyButton" keeps its cell, unseen
        QVERIFY(item("B7").shown);
        QCOMPARE(frame->gridHeight(), 174 + 150 + 12);
        // DIM 3, which button() gives by default, becomes glyph 3; screen Beneden's IMAGE "4"
        // gives 4.
        QCOMPARE(item("B1").glyph, 3);
        QCOMPARE(item("B3").glyph, 0);                 // empty DIM
        QCOMPARE(frame->navigation()->at(1).glyph, 0); // IMAGE "x"
        QCOMPARE(frame->navigation()->at(0).glyph, 4);
    }

    // A caption is BUTCAP if there is one, else the name of the member its actions target, which
    // is written back to BTNNAME alongside ACTIONID. A button without actions gets NO DATA and an
    // empty ACTIONID.
    void captionsAndNamesFollowTheActions() {
        serveDefault();
        activate();
        QCOMPARE(item("B1").caption, QString("Licht keuken")); // BUTCAP first
        QCOMPARE(item("B2").caption, QString("Living"));       // then BTNNAME from the naming
        QCOMPARE(item("B5").caption, QString("NO DATA"));      // no actions: no identifier
        ClientDataSet& but = t->m.dm.cdsMTBut();
        QVERIFY(but.locate("NAME", "B2"));
        QCOMPARE(but.fieldByName("BTNNAME").asString(), QString("Living"));
        QCOMPARE(but.fieldByName("ACTIONID").asString(), QString("L2"));
        QVERIFY(but.locate("NAME", "B5"));
        QCOMPARE(but.fieldByName("ACTIONID").asString(), QString());
        // The tag stays the identifier as configured until the next rebuild.
        QCOMPARE(item("B5").tag, QString());
        QCOMPARE(item("B4").tag, QString("L3"));
    }

    void aRebuildOfAnUnchangedPageWritesNothing() {
        serveDefault();
        activate();
        // The first build compacts the screen numbers and names the buttons: those rows go out.
        const DataPacket& nav = t->m.provider.table("dspMTNav");
        // The first build rewrote INDEXER 7 and 9 on the server as 0 and 1.
        QCOMPARE(Values::toInteger(t->m.server("dspMTNav", 0, "INDEXER")), 0);
        QCOMPARE(Values::toInteger(t->m.server("dspMTNav", 1, "INDEXER")), 1);
        QCOMPARE(nav.rows.size(), size_t(2));
        QVERIFY(t->m.provider.applyCount() > 0);
        frame->btnNavButtonMouseDown("Boven"); // its button is named the first time it shows
        frame->btnNavButtonMouseDown("Beneden");
        // The count is taken only after both screens have been shown once, so later builds of
        // either must add no apply.
        const int applies = t->m.provider.applyCount();
        frame->ActivateTheForm();
        frame->SetNavigation();
        frame->SetButtons();
        frame->btnNavButtonMouseDown("Boven");
        frame->btnNavButtonMouseDown("Beneden");
        QCOMPARE(t->m.provider.applyCount(), applies);
    }

    void pressAndReleaseSendTheirLinesInRegisterOrder() {
        serveDefault();
        activate();
        frame->btnButButtonMouseDown("B4");
        // Set L3 (flank 1) and Set D1 (flank 2); the disabled line and the release line stay.
        QCOMPARE(sent, (Sent{{20, 48 + 2, true}, {30, 48 + 3, true}}));
        sent.clear();
        // On release, the flank 2 Set of D1 goes out again, now with erase false, followed by the
        // flank 0 Reset.
        frame->btnButButtonMouseUp("B4");
        QCOMPARE(sent, (Sent{{30, 48 + 3, false}, {30, 16 + 3, false}}));
        // The filter stays on until the next rebuild switches it off.
        QVERIFY(t->m.dm.cdsMTAct().filtered());
        frame->SetButtons();
        QVERIFY(!t->m.dm.cdsMTAct().filtered());
    }

    // B2's only line is Set L2 on flank 2. One telegram goes out on press before the open, so
    // opened reads "after 1 telegrams".
    void startItOpensAfterTheTelegrams() {
        serveDefault();
        activate();
        frame->btnButButtonMouseDown("B2");
        QCOMPARE(opened, QStringList{"/tmp/handleiding.pdf after 1 telegrams"});
        frame->btnButButtonMouseUp("B2");
        QCOMPARE(opened.size(), 1); // only on press
        QCOMPARE(sent.size(), 2);   // flank 2: press and release
    }

    void aButtonWithoutIdentifierStillSends() {
        serveDefault();
        t->serve("cdsMTAct", {action(1, "B5", 1, "", kSet, 1)}); // a line without target member
        activate();
        QCOMPARE(item("B5").caption, QString("NO DATA"));
        // A line without target still goes out, even though the caption reads NO DATA.
        frame->btnButButtonMouseDown("B5");
        QCOMPARE(sent.size(), 1);
    }

    // The first press sends four lines and logs GONE once. The release sends D1's flank 2 line
    // again, and the second press sends four more and logs again: 2 × 4 + 1 = 9 telegrams and two
    // log lines.
    void aLineWhoseMemberIsGoneIsSkippedAndLogged() {
        LogCapture log;
        serveDefault();
        t->serve("cdsMTAct", linesWithAGoneMember("B4"));
        activate();
        frame->btnButButtonMouseDown("B4");
        QCOMPARE(sent, kPressWithoutTheGoneLine);
        QCOMPARE(log.text().count("ACTIONID \"GONE\" (button B4, register 2)"), 1);
        frame->btnButButtonMouseUp("B4");
        frame->btnButButtonMouseDown("B4");
        QCOMPARE(log.text().count("ACTIONID \"GONE\""), 2); // once per press
        QCOMPARE(sent.size(), 2 * kPressWithoutTheGoneLine.size() + 1);
    }

    // U1 belongs to Boven, not the shown Beneden, so there is no button of that name to press;
    // NOPE exists nowhere.
    void aButtonThatIsGoneSendsNothing() {
        serveDefault();
        activate();
        frame->btnButButtonMouseDown("U1"); // a button of the other screen
        frame->btnButButtonMouseDown("NOPE");
        QVERIFY(sent.isEmpty());
    }

    void theNavigationKeepsTheChosenScreen() {
        serveDefault();
        activate();
        QCOMPARE(frame->ClickNavName(), QString("Beneden")); // the first screen
        QVERIFY(frame->navigation()->at(0).highlighted);
        frame->btnNavButtonMouseDown("Boven");
        QCOMPARE(frame->buttons()->count(), 1);
        QVERIFY(frame->navigation()->at(1).highlighted);
        QVERIFY(!frame->navigation()->at(0).highlighted);
        frame->ActivateTheForm(); // the page is shown again: the same screen
        QCOMPARE(frame->ClickNavName(), QString("Boven"));
        QCOMPARE(frame->buttons()->at(0).name, QString("U1"));
        QVERIFY(frame->navigation()->at(1).highlighted);
    }

    // Boven is deleted from the navigation table while chosen. SetNavigation must fall back to the
    // first screen and rebuild its seven buttons.
    void aScreenThatIsGoneFallsBackToTheFirst() {
        serveDefault();
        activate();
        frame->btnNavButtonMouseDown("Boven");
        t->m.dm.cdsMTNav().locate("NAME", "Boven");
        t->m.dm.cdsMTNav().deleteRecord();
        frame->SetNavigation();
        QCOMPARE(frame->ClickNavName(), QString("Beneden"));
        QCOMPARE(frame->ClickNav(), QString("Beneden"));
        QVERIFY(frame->navigation()->at(0).highlighted);
        QCOMPARE(frame->buttons()->count(), 7);
    }

    // Leeg has no buttons, so the grid is empty, but the screen is highlighted and the view stays
    // visible, unlike the case with no screens below.
    void aScreenWithoutButtonsIsEmptyButSelected() {
        serveDefault();
        t->serve("cdsMTNav", {screen(1, "Beneden", 0), screen(2, "Leeg", 1)});
        activate();
        frame->btnNavButtonMouseDown("Leeg");
        QCOMPARE(frame->buttons()->count(), 0);
        QVERIFY(frame->navigation()->at(1).highlighted);
        QVERIFY(frame->butViewVisible());
    }

    // With no screens at all, the view is hidden and there is no navigation.
    void noScreensHidesTheButtons() {
        t->serve("cdsMTNav", {});
        t->serve("cdsMTBut", {});
        t->serve("cdsMTAct", {});
        activate();
        QVERIFY(!frame->butViewVisible());
        QCOMPARE(frame->navigation()->count(), 0);
    }

    void indicatorsReadTheStateFile_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("set");
        QTest::newRow("Set") << "Set" << true;
        QTest::newRow("SET") << "SET" << true;
        QTest::newRow("set") << "set" << true;
        QTest::newRow("Reset") << "Reset" << false;
        QTest::newRow("empty") << "" << false;
    }
    // L1 drives both B1 and B3, so both follow its state. "set" matches in any case, while Reset
    // and an empty state give grey.
    void indicatorsReadTheStateFile() {
        QFETCH(QString, state);
        QFETCH(bool, set);
        serveDefault();
        t->writeStates({{"L1", state}, {"L2", "Set"}});
        activate();
        const QColor blue = QColor::fromRgba(0xFF1E90FF), grey = QColor::fromRgba(0xFFA9A9A9);
        QCOMPARE(item("B1").mark, set ? blue : grey);
        QCOMPARE(item("B3").mark, set ? blue : grey); // the same member
        QCOMPARE(item("B2").mark, blue);
        QCOMPARE(item("B4").mark, grey); // no state row
    }

    void withoutStateFileEveryIndicatorIsGrey() {
        serveDefault();
        activate();
        for (int i = 0; i < frame->buttons()->count(); ++i)
            QCOMPARE(frame->buttons()->at(i).mark, QColor::fromRgba(0xFFA9A9A9));
    }

    void marksRecolourEveryButtonOfTheMember() {
        serveDefault();
        activate();
        // Counting dataChanged checks that the recolour reaches the view: two signals for B1 and
        // B3, the two L1 buttons, and none for B2.
        QSignalSpy changed(frame->buttons(), &QAbstractItemModel::dataChanged);
        frame->MarkButtons("L1", 0xFF1E90FF);
        QCOMPARE(item("B1").mark, QColor::fromRgba(0xFF1E90FF));
        QCOMPARE(item("B3").mark, QColor::fromRgba(0xFF1E90FF));
        QCOMPARE(item("B2").mark, QColor::fromRgba(0xFFA9A9A9));
        QCOMPARE(changed.size(), 2);
        frame->MarkButtons("L1", 0xFFA9A9A9);
        QCOMPARE(item("B1").mark, QColor::fromRgba(0xFFA9A9A9));
    }

    // "Met spatie" is refused as a component name. The navigation stops after Beneden, Daarna is
    // never built, and no screen is chosen.
    void aBadScreenNameStopsTheColumn() {
        LogCapture log;
        serveDefault();
        t->serve("cdsMTNav", {screen(1, "Beneden", 0), screen(2, "Met spatie", 1), screen(3, "Daarna", 2)});
        activate();
        QCOMPARE(frame->navigation()->count(), 1);
        QCOMPARE(frame->buttons()->count(), 0); // no screen chosen, no grid in this pass
        QVERIFY(log.text().contains(
            "TframeMTButtons.SetNavigation: EComponentError, Component name \"Met spatie\" is not valid"));
    }

    // b1 clashes with B1 though the case differs. The grid stops after B1 and logs the clash.
    void aRepeatedButtonNameStopsTheGrid() {
        LogCapture log;
        serveDefault();
        t->serve("cdsMTBut", {button(1, "B1", "Beneden", "L1", 0), button(2, "b1", "Beneden", "L2", 1),
                              button(3, "B3", "Beneden", "L3", 2)});
        activate();
        QCOMPARE(frame->buttons()->count(), 1);
        QVERIFY(log.text().contains(
            "TframeMTButtons.SetButtons: EComponentError, A component named b1 already exists"));
    }

    // SelDataSet points at the speed actions, as if the main page were active. SetNavigation must
    // still name B2 from this page's own actions and leave SelDataSet as it found it.
    void aRebuildFromAnotherPageNamesFromItsOwnActions() {
        serveDefault();
        activate();
        TOpenDataSets::MTSpeedButOpen();
        TOpenDataSets::MTSpeedActOpen();
        t->m.dm.SelDataSet = &t->m.dm.cdsMTSpeedAct(); // the main page is active
        frame->SetNavigation();
        QCOMPARE(item("B2").caption, QString("Living"));
        QCOMPARE(t->m.dm.SelDataSet, &t->m.dm.cdsMTSpeedAct());
    }
};

QTEST_GUILESS_MAIN(TestButtonPage)
#include "tst_buttonpage.moc"
