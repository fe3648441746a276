#include "ui/panels/TdmPictures.h"

#include <QFontDatabase>

namespace {
TdmPictures* g_instance = nullptr;

// Glyphs of the Material Icons font; the order of each list is fixed (entries are addressed by
// position from the configuration tables), the artwork is ours to choose.
const std::vector<TPicture> kTouchMob = {
    {"Item 0", 0xe0f0},                      // lightbulb
    {"icoon_lamp", 0xe0f0},                  // lightbulb
    {"icoon_stopcontact", 0xe63c},           // power
    {"icoon_garagepoort", 0xf011},           // garage
    {"icoon_audio", 0xe32d},                 // speaker
    {"icoon_rolluikomhoog", 0xec12},         // roller_shades
    {"icoon_rolluikomlaag", 0xec11},         // roller_shades_closed
    {"icoon_lamp_dimmer", 0xe1ae},           // brightness_medium
    {"icoon_lamp_sfeerverlichting", 0xe42e}, // wb_incandescent
    {"icoon_pijl_omhoog", 0xe5d8},           // arrow_upward
    {"icoon_pijl_omlaag", 0xe5db},           // arrow_downward
    {"icoon_sfeer_opnamerecord", 0xe061},    // fiber_manual_record
    {"icoon_camera", 0xe04b},                // videocam
    {"icoon_alarm", 0xe32a},                 // security
    {"icoon_aan-uit", 0xe8ac},               // power_settings_new
    {"icoon_verwarming", 0xe80e},            // whatshot
    {"icoon_ventilator", 0xe332},            // toys
    {"icoon_wasmachine", 0xe54a},            // local_laundry_service
    {"icoon_droogkast", 0xf1b3},             // dry
    {"icoon_bel", 0xe7f4},                   // notifications
    {"icoon_allesuit", 0xe888},              // highlight_off
    {"icoon_kookplaat", 0xf1f7},             // countertops
    {"icoon_sfeer_koken", 0xe7d3},           // soup_kitchen
    {"icoon_sfeer_tvkijken", 0xe333},        // tv
    {"icoon_sfeer_romantisch", 0xe87d},      // favorite
    {"icoon_sfeer_ontbijt", 0xeb44},         // free_breakfast
    {"icoon_sfeer_eten", 0xea57},            // dinner_dining
    {"icoon_sfeer_bezoekers", 0xe7fb},       // people
    {"icoon_afwasmachine", 0xf1b1},          // wash
    {"icoon_airco", 0xeb3b},                 // ac_unit
    {"icoon_deur", 0xeffd},                  // door_front
    {"icoon_lamp_dimmer_neer", 0xe1ad},      // brightness_low
    {"icoon_lamp_dimmer_op", 0xe1ac},        // brightness_high
    {"icoon_garagepoortdicht", 0xf011},      // garage
    {"icoon_hekkendicht", 0xf1f6},           // fence
    {"icoon_hekkenopen", 0xeffe},            // door_sliding
    {"icoon_help", 0xe887},                  // help
    {"icoon_muziek", 0xe405},                // music_note
    {"icoon_opslaan", 0xe161},               // save
    {"icoon_pomp", 0xe798},                  // water_drop
    {"icoon_raam", 0xf088},                  // window
    {"icoon_raam_open", 0xf1b4},             // sensor_window
    {"icoon_schuifpoortdicht", 0xe8f3},      // view_week
    {"icoon_schuifpoortopen", 0xe8ec},       // view_column
    {"icoon_sfeer_feestje", 0xea65},         // celebration
    {"icoon_lamp_statusopvragen", 0xea24},   // emoji_objects
    {"icoon_zonneweringomhoog", 0xe286},     // blinds
    {"icoon_zonneweringomlaag", 0xec1f},     // blinds_closed
    {"icoon_badkamer", 0xea41},              // bathtub
    {"icoon_berging", 0xe1a1},               // inventory_2
    {"icoon_bureau", 0xe8f9},                // work
    {"icoon_dressing", 0xf19e},              // checkroom
    {"icoon_eetkamer", 0xeff4},              // dining
    {"icoon_garage", 0xe531},                // directions_car
    {"icoon_huisalgemeen", 0xe88a},          // home
    {"icoon_inkom", 0xf1b5},                 // sensor_door
    {"icoon_kelder", 0xf1a9},                // stairs
    {"icoon_keuken", 0xeb47},                // kitchen
    {"icoon_klokscherm", 0xe8b5},            // schedule
    {"icoon_living", 0xe16b},                // weekend
    {"icoon_magazijn", 0xebb8},              // warehouse
    {"icoon_poolhouse", 0xeb48},             // pool
    {"icoon_slaapkamer", 0xefdf},            // bed
    {"icoon_terras", 0xea42},                // deck
    {"icoon_tuin", 0xf089},                  // yard
    {"icoon_vergaderzaal", 0xf233},          // groups
    {"icoon_wasplaats", 0xe54a},             // local_laundry_service
    {"icoon_toilet", 0xe63d},                // wc
    {"icoon_werkruimte", 0xf10b},            // handyman
    {"icoon_winkel", 0xea12},                // storefront
    {"icoon_zolder", 0xf201},                // roofing
};

// The page and bar buttons, in the two renderings ilTouch_W and ilTouch_BL.
const std::vector<TPicture> kTouch = {
    {"Buttons", 0xe5c3},  // apps
    {"Heating", 0xf076},  // thermostat
    {"Clock", 0xe855},    // alarm
    {"RGB", 0xe40a},      // palette
    {"Music", 0xe405},    // music_note
    {"Siedle", 0xefff},   // doorbell
    {"Refresh", 0xe5d5},  // refresh
    {"Cleaning", 0xf0ff}, // cleaning_services
    {"Minimize", 0xe931}, // minimize
    {"Exit", 0xe8ac},     // power_settings_new
    {"Settings", 0xe8b8}, // settings
    {"Sleep", 0xef44},    // bedtime
    {"Maximize", 0xf1ce}, // open_in_full
};

// 4: the product logo while the bus is up, 5: the same logo while it is down.
const std::vector<TPicture> kLogo = {
    {"Logo 0", 0xe9f4},   // hub
    {"Logo 1", 0xeb2f},   // lan
    {"Logo 2", 0xe328},   // router
    {"Logo 3", 0xe8bf},   // settings_input_antenna
    {"Logo", 0xe9f4},     // hub
    {"Logo off", 0xe9f4}, // hub
};

const std::vector<TPicture> kIcns = {
    {"Add", 0xe145},       // add
    {"Remove", 0xe15b},    // remove
    {"Close", 0xe5cd},     // close
    {"Check", 0xe5ca},     // check
    {"Edit", 0xe3c9},      // edit
    {"Delete", 0xe872},    // delete
    {"Search", 0xe8b6},    // search
    {"Info", 0xe88e},      // info
    {"Warning", 0xe002},   // warning
    {"Error", 0xe000},     // error
    {"Home", 0xe88a},      // home
    {"Menu", 0xe5d2},      // menu
    {"Refresh", 0xe5d5},   // refresh
    {"Sync", 0xe627},      // sync
    {"Cloud", 0xe2bd},     // cloud
    {"CloudOff", 0xe2c1},  // cloud_off
    {"Wifi", 0xe63e},      // wifi
    {"WifiOff", 0xe648},   // wifi_off
    {"Link", 0xe157},      // link
    {"LinkOff", 0xe16f},   // link_off
    {"Lock", 0xe897},      // lock
    {"LockOpen", 0xe898},  // lock_open
    {"Show", 0xe8f4},      // visibility
    {"Hide", 0xe8f5},      // visibility_off
    {"Play", 0xe037},      // play_arrow
    {"Pause", 0xe034},     // pause
    {"Stop", 0xe047},      // stop
    {"Next", 0xe044},      // skip_next
    {"Previous", 0xe045},  // skip_previous
    {"VolumeUp", 0xe050},  // volume_up
    {"VolumeOff", 0xe04f}, // volume_off
    {"OK", 0xe86c},        // check_circle
    {"Cancel", 0xe5c9},    // cancel
    {"Back", 0xe5c4},      // arrow_back
    {"Forward", 0xe5c8},   // arrow_forward
    {"Less", 0xe5ce},      // expand_less
    {"More", 0xe5cf},      // expand_more
    {"Left", 0xe5cb},      // chevron_left
    {"Right", 0xe5cc},     // chevron_right
    {"Star", 0xe838},      // star
    {"StarEmpty", 0xe83a}, // star_border
    {"Settings", 0xe8b8},  // settings
    {"Person", 0xe7fd},    // person
    {"Help", 0xe887},      // help
    {"Clock", 0xe8b5},     // schedule
    {"Today", 0xe8df},     // today
    {"Event", 0xe878},     // event
    {"Print", 0xe8ad},     // print
    {"Share", 0xe80d},     // share
};

QStringList glyphTexts(const std::vector<TPicture>& list) {
    QStringList out;
    for (const TPicture& p : list)
        out << p.text();
    return out;
}

} // namespace

QString TPicture::text() const {
    const char32_t cp = glyph;
    return QString::fromUcs4(&cp, 1);
}

TdmPictures::TdmPictures(QObject* parent)
    : QObject(parent) {
    g_instance = this;
    const int id =
        QFontDatabase::addApplicationFont(QStringLiteral(":/Morvik/fonts/MaterialIcons-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    m_fontFamily = families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    m_touchMob = glyphTexts(kTouchMob);
    m_touch = glyphTexts(kTouch);
    m_logo = glyphTexts(kLogo);
    m_icns = glyphTexts(kIcns);
}

TdmPictures::~TdmPictures() {
    if (g_instance == this)
        g_instance = nullptr;
}

TdmPictures* TdmPictures::instance() {
    return g_instance;
}

TdmPictures* TdmPicturesSingleton::create(QQmlEngine*, QJSEngine*) {
    if (g_instance)
        QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

const std::vector<TPicture>& TdmPictures::List(ImageList list) {
    switch (list) {
    case ImageList::ilTouchMob:
        return kTouchMob;
    case ImageList::ilTouch_W:
    case ImageList::ilTouch_BL:
        return kTouch;
    case ImageList::ilLogo:
        return kLogo;
    case ImageList::ilIcns:
        break;
    }
    return kIcns;
}

QString TdmPictures::Glyph(ImageList list, int index) {
    const auto& l = List(list);
    return index >= 0 && index < int(l.size()) ? l[size_t(index)].text() : QString();
}
