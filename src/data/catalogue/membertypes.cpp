/*
 * Holds a fixed table of bus member types, built once on first use, that maps each numeric code to
 * one or more type texts and a description. The lookups scan the table linearly in its order. The
 * codes are not contiguous, so the code is never used as an index.
 */
#include "data/catalogue/membertypes.h"

#include <vector>

namespace {

const std::vector<MemberTypeEntry>& table() {
    static const std::vector<MemberTypeEntry> t{
        {1, {"QXA"}, "Relaismodule 1 Wisselcontact"},
        {2, {"LUX1C"}, "Dimmodule 1 Kanaal"},
        {3, {"PQE"}, "Ingangsmodule"},
        {4, {"SoftM"}, "Software Member"},
        {5, {"MVQ"}, "Bewegings Detector"},
        {6, {"CQR"}, "Klavier voor toegangscontrole"},
        {7, {"KQL"}, "Temperatuur Sensor"},
        {8, {"GZQ"}, "Display Thermostaat"},
        {9, {"GZU"}, "Display Muziek"},
        {10, {"FAK"}, "Fasttel Codeklavier"},
        {11, {"FXJ"}, "Lichtsensor"},
        {12, {"RTC"}, "RealTime Klok"},
        {13, {"AXQ"}, "WindSensor"},
        {14, {"HQJ"}, "VochtDetector"},
        {15, {"NUV"}, "Nuvo Multiroom"},
        {16, {"ASD"}, "ArtSound 8.8 Multiroom"},
        {17, {"VQZ"}, "Externe Spannings Detectie Module"},
        {18, {"DMX"}, "RGB Sturings Module"},
        {19, {"Link", "SDim"}, "Toegevoegd aan module"},
        {20, {"Rolluik"}, "Relaismodule rolluiksturing"},
        {21, {"PQE6T6"}, "Ingangsmodule voor Niko drukknoppen + 24VLeds"},
        {22, {"AUD"}, "Audac Multi-zone audio matrix systeem"},
        {23, {"ART24"}, "ArtSound 2.4 Multiroom"},
        {24, {"PQE4O"}, "Ingangsmodule 4 Opto Modulair"},
        {25, {"YOQA"}, "Onbekende Member"},
        {26, {"NuVoP"}, "Nuvo player"},
        {27, {"ZUJ"}, "Status module"},
        {28, {"CQ8"}, "Bel Module 8 tonen"},
        {29, {"PJX"}, "Touchscreen display"},
        {31, {"KQH"}, "Temperatuur Sensor verwarmen & koelen"},
        {32, {"QXD"}, "Relaismodule sturing"},
        {33, {"AQV05"}, "Analoge Ingang 0-10VDC"},
        {62, {"CQP"}, "Keypad voor toegangscontrole"},
        {219, {"ana"}, "Dimmodule 5Kan"},
        {222, {"in", "bm"}, "Drukknopprint"},
        {223, {"ir"}, "InfraRood"},
        {228, {"P"}, "Velquist"},
        {229, {"P_2"}, "Relaiskaart"},
        {230, {"md"}, ""},
        {321, {"JV2"}, "Duo draadloze stopcontacten"},
        {322, {"JV4"}, "Quad draadloze stopcontacten"},
        {323, {"ZJF"}, "Quad draadloze stopcontacten"},
    };
    // A function-local static: it is built thread-safely on first use and lives until program
    // exit, so pointers from FindMemberType stay valid.
    return t;
}

} // namespace

std::span<const MemberTypeEntry> MemberTypes() {
    return table();
}

// Returns null for a code that is not in the table.
const MemberTypeEntry* FindMemberType(int code) {
    for (const auto& e : table())
        if (e.code == code)
            return &e;
    return nullptr;
}

QString MemberTypeText(int code) {
    const auto* e = FindMemberType(code);
    // The first type text is the one shown, even for an entry that has several.
    return e ? e->typeTexts.first() : QString();
}

QString MemberTypeDescription(int code) {
    const auto* e = FindMemberType(code);
    // An empty result comes both from an unknown code and from an entry with an empty description;
    // FindMemberType tells the two apart.
    return e ? e->description : QString();
}

// Matches any of an entry's type texts, ignoring case, and the first entry in table order wins; -1
// means the text is unknown.
int MemberTypeCode(const QString& typeText) {
    for (const auto& e : table())
        if (e.typeTexts.contains(typeText, Qt::CaseInsensitive))
            return e.code;
    return -1;
}
