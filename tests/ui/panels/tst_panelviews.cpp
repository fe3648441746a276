// The views of the button panels, loaded offscreen on their real controllers over the data module
// with an in-memory provider: no QML warning, and real mouse presses on the drawn buttons send
// what the controllers would send.

#include "touchfixture.h"

#include "ui/panels/TdmPictures.h"
#include "ui/panels/TframeBarButtons.h"
#include "ui/panels/TframeButtons.h"

#include "quickitems.h"
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <QtTest>

// Links the panels and common QML modules in statically, so the imports inside the panel views
// resolve when a component is built from them.
Q_IMPORT_QML_PLUGIN(Morvik_Ui_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Morvik_Ui_CommonPlugin)

using namespace TouchFixture;

// Each test gets a fresh Touch provider, pictures module, engine and window in init(), builds one
// panel with panel<>() and draws it with show(). cleanup() tears everything down and then fails
// the test if the engine reported any QML warning during that time.
class TestPanelViews : public QObject {
    Q_OBJECT

    std::unique_ptr<Touch> t;
    // Kept alive for the whole test next to the views, which draw with it; it is destroyed only
    // after the view, window and engine.
    std::unique_ptr<TdmPictures> pictures;
    // Every view component is created in this engine; its warnings signal fills `warnings`.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // The root item of the view drawn by show(); a second show() deletes the previous one.
    std::unique_ptr<QQuickItem> view;
    std::unique_ptr<TPanel> shown; // outlives its view
    // Text of every QML error the engine reported since init(); cleanup() requires it to be empty.
    QStringList warnings;
    // One (lsb, msb, erase) tuple per call of the shown panel's Send, in call order.
    Sent sent;

    // Serves the rows the panels read: two screens, Beneden (order 0) and Boven (order 1), three
    // buttons on Beneden and one on Boven, and their actions. B2's caption "EmptyButton" is what
    // the first test expects to hide. B3 has two actions, numbered 1 and 2, which is why one click
    // on it is expected to give two sends.
    void serve() {
        t->serve("cdsMTNav", {screen(1, "Beneden", 0), screen(2, "Boven", 1)});
        t->serve("cdsMTBut", {button(1, "B1", "Beneden", "L1", 0, {{"BUTCAP", "Keuken"}}),
                              button(2, "B2", "Beneden", "", 1, {{"BUTCAP", "EmptyButton"}}),
                              button(3, "B3", "Beneden", "D1", 2), button(4, "U1", "Boven", "L3", 0)});
        t->serve("cdsMTAct", {action(1, "B1", 1, "L1", kToggle, 1), action(2, "B3", 1, "D1", kSet, 1),
                              action(3, "B3", 2, "D1", kReset, 0), action(4, "U1", 1, "L3", kToggle, 1)});
        // The Comm and Speed bars read their own tables, e.g. "cdsMTCommBut" and "cdsMTCommAct";
        // each bar gets the same single button F1 with a set action and then a reset action.
        for (const char* bar : {"Comm", "Speed"}) {
            t->serve(QString("cdsMT%1But").arg(bar), {button(1, "F1", "", "D1", 0)});
            t->serve(QString("cdsMT%1Act").arg(bar),
                     {action(1, "F1", 1, "D1", kSet, 1), action(2, "F1", 2, "D1", kReset, 0)});
        }
    }

    // Creates the panel's view with the panel passed in as its `panel` property. Creation errors
    // stop the whole run with qFatal, because every later lookup on the view would be null. The
    // view is parented into the window's content item and sized with the window. show() waits for
    // exposure, because presses sent to a window that is not yet exposed are not delivered.
    QQuickItem* show(TPanel& panel, QSize size) {
        QQmlComponent component(engine.get(), panel.view());
        auto* item = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"panel", QVariant::fromValue<QObject*>(&panel)}}));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        // The view is owned here, not by the window, so cleanup() can delete it before the panel
        // it refers to.
        view.reset(item);
        item->setParentItem(window->contentItem());
        item->setSize(size);
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("no window");
        return item;
    }

    // Presses and releases `button` on the middle of the item named `name`.
    bool click(const QString& name, Qt::MouseButton button = Qt::LeftButton) {
        // A missing or hidden item returns false without pressing, so the caller's QVERIFY fails
        // instead of a press landing on whatever lies beneath.
        QQuickItem* item = FindItem(view.get(), name);
        if (!item || !item->isVisible())
            return false;
        // Scene coordinates equal window coordinates here, because the view sits in the window's
        // content item.
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(window.get(), button, {}, at);
        QTest::mouseRelease(window.get(), button, {}, at);
        return true;
    }

    // Replaces the shown panel, deleting any earlier one, and routes its Send into `sent`. Send is
    // set before CreateTheForm and ActivateTheForm, so a send made while the form is created or
    // activated is recorded too.
    template <typename Frame> Frame* panel() {
        auto* frame = new Frame;
        shown.reset(frame);
        frame->Send = [this](int lsb, int msb, bool erase) { sent << std::make_tuple(lsb, msb, erase); };
        frame->CreateTheForm();
        frame->ActivateTheForm();
        return frame;
    }

private slots:
    // serve() runs last, so the rows go to this test's new Touch provider before any panel reads
    // them.
    void init() {
        t = std::make_unique<Touch>();
        pictures = std::make_unique<TdmPictures>();
        engine = std::make_unique<QQmlEngine>();
        // The QML modules are looked up under the resource root.
        engine->addImportPath(QStringLiteral("qrc:/"));
        connect(engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& list) {
            for (const QQmlError& e : list)
                warnings << e.toString();
        });
        // warnings and sent are cleared here, so nothing carries over from an earlier test.
        window = std::make_unique<QQuickWindow>();
        warnings.clear();
        sent.clear();
        serve();
    }
    // Teardown runs in reverse order of dependence: the view before the panel it shows, the window
    // before the engine. Warnings raised while these are destroyed are still collected and checked
    // by the QVERIFY that follows.
    void cleanup() {
        view.reset();
        shown.reset();
        window.reset();
        engine.reset();
        pictures.reset();
        t.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // Draws the button page at 1412 x 800 on screen Beneden, the one with order 0.
    void theButtonPageDrawsAndSends() {
        auto* frame = panel<TframeButtons>();
        show(*frame, {1412, 800});
        QVERIFY(FindItem(view.get(), "nav_Boven"));
        QVERIFY(FindItem(view.get(), "btn_B2"));
        // The button exists but is hidden because of its "EmptyButton" caption.
        QVERIFY(!FindItem(view.get(), "btn_B2")->isVisible()); // "EmptyButton"
        // B3 has order 2; with 150-wide cells, 12 of spacing and a 12 margin, x = 12 + 2 × (150 +
        // 12) = 336 = 2 × 150 + 3 × 12.
        QCOMPARE(FindItem(view.get(), "btn_B3")->x(), 2 * 150 + 3 * 12.0);
        QVERIFY(click("btn_B3"));
        // Clicking B3 sends both of its actions in order: first the one with erase true, then the
        // one with erase false.
        QCOMPARE(sent, (Sent{{30, 48 + 3, true}, {30, 16 + 3, false}}));
        QVERIFY(click("nav_Boven"));
        // QTRY, because Boven's buttons do not appear at the moment of the click.
        QTRY_VERIFY(FindItem(view.get(), "btn_U1"));
        QVERIFY(!FindItem(view.get(), "btn_B1"));
    }

    // The navigation must switch screens for the left, right and middle button alike.
    void theNavigationTakesAnyMouseButton_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void theNavigationTakesAnyMouseButton() {
        QFETCH(Qt::MouseButton, button);
        auto* frame = panel<TframeButtons>();
        show(*frame, {1412, 800});
        // The first screen shown is Beneden, the one with order 0.
        QCOMPARE(frame->ClickNavName(), QStringLiteral("Beneden"));
        QVERIFY(click("nav_Boven", button));
        QCOMPARE(frame->ClickNavName(), QStringLiteral("Boven"));
        QTRY_VERIFY(FindItem(view.get(), "btn_U1"));
    }

    // The caption is made after the indicator, at its own size: drawn over the indicator and
    // never cut to a few lines.
    void aLongCaptionIsDrawnWholeOverTheIndicator() {
        const QString longText = "Verlichting van de grote tuin achteraan bij de vijver en het terras";
        // This replaces the served button table with a single button carrying a long caption.
        t->serve("cdsMTBut", {button(1, "B1", "Beneden", "L1", 0, {{"BUTCAP", longText}})});
        auto* frame = panel<TframeButtons>();
        show(*frame, {1412, 800});
        QQuickItem* btn = FindItem(view.get(), "btn_B1");
        QVERIFY(btn);
        QQuickItem* caption = FindItem(btn, "lblCaption");
        QVERIFY(caption);
        QCOMPARE(caption->property("text").toString(), longText);
        // More than three lines shows the caption wraps at its own size; the count is printed when
        // the check fails.
        QVERIFY2(caption->property("lineCount").toInt() > 3,
                 qPrintable(QString::number(caption->property("lineCount").toInt())));
        QVERIFY(!caption->property("truncated").toBool());
        // The caption's height equals its content height, so no text is clipped away below a fixed
        // box.
        QCOMPARE(caption->height(), caption->property("contentHeight").toReal());
        const QList<QQuickItem*> children = btn->childItems();
        // The caption comes later among the button's children than the indicator "circ", at the
        // same z, and so is drawn on top of it.
        QVERIFY(children.indexOf(caption) > children.indexOf(FindItem(btn, "circ")));
        QCOMPARE(caption->z(), FindItem(btn, "circ")->z());
    }

    // A setting below 1 puts every button in one row: the view keeps a width and scrolls to the
    // last button.
    void aRowSettingBelowOneKeepsTheGridReachable() {
        // A buttons-per-row setting of 0 is the case below one.
        TMorvikAppIniSettings::SetButtonsPerRow(0);
        QList<QVariantMap> buttons;
        // Twelve buttons R0 to R11 on Beneden, in order 0 to 11.
        for (int i = 0; i < 12; ++i)
            buttons << button(i + 1, qPrintable(QString("R%1").arg(i)), "Beneden", "L1", i);
        t->serve("cdsMTBut", buttons);
        auto* frame = panel<TframeButtons>();
        show(*frame, {1412, 800});
        QQuickItem* rectButView = FindItem(view.get(), "rectButView");
        QVERIFY(rectButView->isVisible());
        // At least one cell wide: 150 + 2 × 12 = 174.
        QVERIFY2(rectButView->width() >= 150 + 2 * 12, qPrintable(QString::number(rectButView->width())));
        auto* grid = FindItem(view.get(), "fsbButtons");
        const qreal contentWidth = grid->property("contentWidth").toReal();
        // Twelve cells in one row need at least 12 × 150 + 12 × 12 = 1944, which is more than the
        // grid's visible width.
        QVERIFY(contentWidth >= 12 * 150 + 12 * 12);
        QVERIFY(contentWidth > grid->width());
        QQuickItem* last = FindItem(view.get(), "btn_R11");
        // y 12 is the top margin, so R11 sits in the first and only row.
        QCOMPARE(last->y(), 12.0); // one row
        // Scrolling to the end of the content must bring the centre of the last button inside the
        // grid's visible width.
        grid->setProperty("contentX", contentWidth - grid->width());
        const QPointF at = last->mapToItem(grid, QPointF(last->width() / 2, last->height() / 2));
        QVERIFY2(at.x() > 0 && at.x() < grid->width(), qPrintable(QString::number(at.x())));
    }

    // B1 drives L1, so marking L1 must recolour B1's indicator from its starting colour to the
    // colour passed in.
    void theIndicatorFollowsTheMark() {
        auto* frame = panel<TframeButtons>();
        show(*frame, {1412, 800});
        QQuickItem* indicator = FindItem(FindItem(view.get(), "btn_B1"), "circ");
        QVERIFY(indicator);
        QCOMPARE(indicator->property("color").value<QColor>(), QColor::fromRgba(0xFFA9A9A9));
        frame->MarkButtons("L1", 0xFF1E90FF);
        QCOMPARE(indicator->property("color").value<QColor>(), QColor::fromRgba(0xFF1E90FF));
    }

    // On the Comm strip a right press sends nothing; a left press sends F1's two actions, and a
    // mark on D1 colours F1's outline.
    void theStripIgnoresTheRightButton() {
        auto* frame = panel<TframeCommButtons>();
        show(*frame, {1200, 132});
        QVERIFY(click("btn_F1", Qt::RightButton));
        QVERIFY(sent.isEmpty());
        QVERIFY(click("btn_F1"));
        QCOMPARE(sent, (Sent{{30, 48 + 3, true}, {30, 16 + 3, false}}));
        frame->MarkButtons("D1", 0xFF1E90FF);
        QCOMPARE(FindItem(view.get(), "btn_F1")->property("outline").value<QColor>(),
                 QColor::fromRgba(0xFF1E90FF));
    }

    // On the Speed column a right press sends only F1's second entry, the one with erase false.
    void theColumnReleasesOnTheRightButton() {
        auto* frame = panel<TframeSpeedButtons>();
        show(*frame, {287, 600});
        QVERIFY(click("btn_F1", Qt::RightButton));
        QCOMPARE(sent, (Sent{{30, 16 + 3, false}}));
    }
};

QTEST_MAIN(TestPanelViews)
#include "tst_panelviews.moc"
