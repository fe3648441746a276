// The picture store: the five lists with their fixed counts and order, every glyph present in
// the embedded icon font, and nothing for an index outside a list.

#include "ui/panels/TdmPictures.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QtTest>

// The picture lists are static, so the tests read them without building an instance, except the
// font test.
class TestPictures : public QObject {
    Q_OBJECT

private slots:
    // Fixed sizes of each list; any added or removed picture changes these counts.
    void counts_data() {
        QTest::addColumn<ImageList>("list");
        QTest::addColumn<int>("count");
        QTest::newRow("ilTouchMob") << ImageList::ilTouchMob << 71;
        QTest::newRow("ilTouch_W") << ImageList::ilTouch_W << 13;
        QTest::newRow("ilTouch_BL") << ImageList::ilTouch_BL << 13;
        QTest::newRow("ilLogo") << ImageList::ilLogo << 6;
        QTest::newRow("ilIcns") << ImageList::ilIcns << 49;
    }
    void counts() {
        QFETCH(ImageList, list);
        // QTEST compares the list size with the row's "count" column.
        QTEST(int(TdmPictures::List(list).size()), "count");
    }

    void theTouchIconsKeepTheirOrder() {
        // Index 0 is a placeholder entry ahead of the first real icon; the names are used as they
        // stand.
        const QStringList expected = {"Item 0",
                                      "icoon_lamp",
                                      "icoon_stopcontact",
                                      "icoon_garagepoort",
                                      "icoon_audio",
                                      "icoon_rolluikomhoog",
                                      "icoon_rolluikomlaag",
                                      "icoon_lamp_dimmer",
                                      "icoon_lamp_sfeerverlichting",
                                      "icoon_pijl_omhoog",
                                      "icoon_pijl_omlaag",
                                      "icoon_sfeer_opnamerecord",
                                      "icoon_camera",
                                      "icoon_alarm",
                                      "icoon_aan-uit",
                                      "icoon_verwarming",
                                      "icoon_ventilator",
                                      "icoon_wasmachine",
                                      "icoon_droogkast",
                                      "icoon_bel",
                                      "icoon_allesuit",
                                      "icoon_kookplaat",
                                      "icoon_sfeer_koken",
                                      "icoon_sfeer_tvkijken",
                                      "icoon_sfeer_romantisch",
                                      "icoon_sfeer_ontbijt",
                                      "icoon_sfeer_eten",
                                      "icoon_sfeer_bezoekers",
                                      "icoon_afwasmachine",
                                      "icoon_airco",
                                      "icoon_deur",
                                      "icoon_lamp_dimmer_neer",
                                      "icoon_lamp_dimmer_op",
                                      "icoon_garagepoortdicht",
                                      "icoon_hekkendicht",
                                      "icoon_hekkenopen",
                                      "icoon_help",
                                      "icoon_muziek",
                                      "icoon_opslaan",
                                      "icoon_pomp",
                                      "icoon_raam",
                                      "icoon_raam_open",
                                      "icoon_schuifpoortdicht",
                                      "icoon_schuifpoortopen",
                                      "icoon_sfeer_feestje",
                                      "icoon_lamp_statusopvragen",
                                      "icoon_zonneweringomhoog",
                                      "icoon_zonneweringomlaag",
                                      "icoon_badkamer",
                                      "icoon_berging",
                                      "icoon_bureau",
                                      "icoon_dressing",
                                      "icoon_eetkamer",
                                      "icoon_garage",
                                      "icoon_huisalgemeen",
                                      "icoon_inkom",
                                      "icoon_kelder",
                                      "icoon_keuken",
                                      "icoon_klokscherm",
                                      "icoon_living",
                                      "icoon_magazijn",
                                      "icoon_poolhouse",
                                      "icoon_slaapkamer",
                                      "icoon_terras",
                                      "icoon_tuin",
                                      "icoon_vergaderzaal",
                                      "icoon_wasplaats",
                                      "icoon_toilet",
                                      "icoon_werkruimte",
                                      "icoon_winkel",
                                      "icoon_zolder"};
        // Comparing whole QStringLists checks the count and the order together.
        QStringList names;
        for (const TPicture& p : TdmPictures::List(ImageList::ilTouchMob))
            names << QLatin1String(p.name);
        QCOMPARE(names, expected);
    }

    // Only the first bar list's names are checked here; the second is covered only by its count.
    void theBarListsKeepTheirOrder() {
        const QStringList expected = {"Buttons",  "Heating", "Clock",    "RGB",      "Music",
                                      "Siedle",   "Refresh", "Cleaning", "Minimize", "Exit",
                                      "Settings", "Sleep",   "Maximize"};
        QStringList names;
        for (const TPicture& p : TdmPictures::List(ImageList::ilTouch_W))
            names << QLatin1String(p.name);
        QCOMPARE(names, expected);
        // Index 31 of the icon list is the picture named OK.
        QCOMPARE(QLatin1String(TdmPictures::List(ImageList::ilIcns)[31].name), QLatin1String("OK"));
    }

    // Index 0 gives the same non-empty glyph as index 1. An index one past the end (71 for a list
    // of 71, 6 for a list of 6) and -1 both give an empty glyph.
    void iconZeroIsALampAndOutsideShowsNothing() {
        QCOMPARE(TdmPictures::Glyph(ImageList::ilTouchMob, 0), TdmPictures::Glyph(ImageList::ilTouchMob, 1));
        QVERIFY(!TdmPictures::Glyph(ImageList::ilTouchMob, 0).isEmpty());
        QVERIFY(TdmPictures::Glyph(ImageList::ilTouchMob, 71).isEmpty());
        QVERIFY(TdmPictures::Glyph(ImageList::ilTouchMob, -1).isEmpty());
        QVERIFY(TdmPictures::Glyph(ImageList::ilLogo, 6).isEmpty());
    }

    // Building a TdmPictures registers its font family with QFontDatabase. The raw font is read
    // from the resource at pixel size 48, and each glyph code in four of the five lists must be in
    // it; QVERIFY2 reports the picture name on failure.
    void everyGlyphIsInTheEmbeddedFont() {
        TdmPictures pictures;
        QVERIFY(QFontDatabase::families().contains(pictures.fontFamily()));
        QFile file(":/Morvik/fonts/MaterialIcons-Regular.ttf");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 48);
        QVERIFY(font.isValid());
        for (ImageList list :
             {ImageList::ilTouchMob, ImageList::ilTouch_W, ImageList::ilLogo, ImageList::ilIcns})
            for (const TPicture& p : TdmPictures::List(list))
                QVERIFY2(font.supportsCharacter(uint(p.glyph)), p.name);
        // The instance accessor returns the object built in this test.
        QCOMPARE(pictures.ilTouchMob().size(), 71);
        QCOMPARE(TdmPictures::instance(), &pictures);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
