// The button page in the real main window offscreen, on the real panel over an in-memory
// provider: its grid fits its rows to the window's own width, whatever the screen.

#include "mainformfixture.h"
#include "touchfixture.h"

#include "ui/main/mainwindow.h"
#include "ui/panels/TdmPictures.h"
#include "ui/panels/TframeButtons.h"

#include "quickitems.h"
#include <QQuickItem>
#include <QQuickWindow>

#include <QtTest>

#include "warnings.h"

using namespace TouchFixture;

class TestButtonFit : public QObject {
    Q_OBJECT
    QTemporaryDir m_logs;
    MainFormFixture f;
    std::unique_ptr<Touch> t;
    std::unique_ptr<TdmPictures> m_pictures;
    std::unique_ptr<MainWindowView> m_view;

    QQuickWindow* window() { return m_view->window(); }
    QQuickItem* item(const QString& name) { return FindItem(window()->contentItem(), name); }
    TframeButtons* page() { return qobject_cast<TframeButtons*>(f.form->Panel("TframeButtons")); }

    void click(const QString& name) {
        QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
        window()->update();
        QVERIFY(swapped.wait(1000));
        QQuickItem* target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private slots:
    void initTestCase() {
        Warnings::Install();
        MainFormFixture::initLog(m_logs.path());
        m_pictures = std::make_unique<TdmPictures>();
        f.create(MainFormFixture::connectedIni("ReturnTab=RetBut\r\n"), false);
        f.form->SetPanelRegistry(PanelRegistry::Default());
        t = std::make_unique<Touch>();
        QList<QVariantMap> buttons;
        for (int i = 0; i < 12; ++i)
            buttons << button(i + 1, qPrintable(QString("R%1").arg(i)), "Beneden", "L1", i);
        t->serve("cdsMTNav", {screen(1, "Beneden", 0)});
        t->serve("cdsMTBut", buttons);
        t->serve("cdsMTAct", {});

        m_view = std::make_unique<MainWindowView>(*f.form);
        QVERIFY(m_view->Load());
        window()->resize(1623, 966);
        m_view->Show(false);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(page() != nullptr, 2000); // the show handler ran: the return page
    }

    void cleanup() {
        const QStringList warnings = Warnings::Take();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void cleanupTestCase() {
        m_view.reset();
        f.destroy();
        t.reset();
        m_pictures.reset();
        Warnings::Uninstall();
    }

    // The window's width as it is on the screen decides, never the design's 1623; on a screen
    // larger than the design the grid stays within the scaled design.
    void theGridFitsTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<double>("frameWidth");
        QTest::newRow("1280 x 800") << QSize(1280, 800) << 6 << 5 << 1180.0;
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 6 << 4 << 948.0;
        QTest::newRow("800 x 1280, upright") << QSize(800, 1280) << 6 << 3 << 716.0;
        QTest::newRow("the design, 1623 x 966") << QSize(1623, 966) << 6 << 6 << 1412.0;
        QTest::newRow("2560 x 1440, ten wanted") << QSize(2560, 1440) << 10 << 7 << 1644.0;
    }
    void theGridFitsTheWindow() {
        QFETCH(QSize, size);
        QFETCH(int, setting);
        QFETCH(int, perRow);
        QFETCH(double, frameWidth);
        TMorvikAppIniSettings::SetButtonsPerRow(setting);
        window()->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(window()->size(), size, 1000);
        // A change takes effect when the page is next built: leave it and come back by touch.
        click("btnHome");
        click("btnButtons");
        QCOMPARE(f.form->activePage(), QStringLiteral("tiButtons"));
        QCOMPARE(page()->ButtonsPerRow(), perRow);
        QCOMPARE(page()->frameWidth(), frameWidth);

        const int cell = 150 + 2 * 12;
        QTRY_COMPARE_WITH_TIMEOUT(item("rectButView")->width(), qreal(perRow * cell), 1000);
        QQuickItem* lastOfRow = item(QString("btn_R%1").arg(perRow - 1));
        QQuickItem* firstOfNext = item(QString("btn_R%1").arg(perRow));
        QVERIFY(lastOfRow && firstOfNext);
        QCOMPARE(lastOfRow->y(), 12.0);
        QCOMPARE(firstOfNext->position(), QPointF(12, 150 + 2 * 12));
        // The grid lies within the window as drawn.
        QQuickItem* view = item("rectButView");
        const QRectF grid = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        QVERIFY2(grid.left() >= 0 && grid.right() <= size.width() + 0.5,
                 qPrintable(QStringLiteral("%1 .. %2").arg(grid.left()).arg(grid.right())));
    }
};

QTEST_MAIN(TestButtonFit)
#include "tst_buttonfit.moc"
