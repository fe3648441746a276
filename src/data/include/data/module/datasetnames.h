#pragma once
// The name of every dataset of the main data module: the tables of the schema and the cursor
// copies. Expands X(name) once per dataset; the module checks the list against the schema.

// clang-format off
#define MORVIK_DATASETS(X) \
    X(cdsMembers) \
    X(cdsMemberState) \
    X(cdsMTExport) \
    X(cdsMTNav) \
    X(cdsMTBut) \
    X(cdsMTAct) \
    X(cdsMTSpeedBut) \
    X(cdsMTSpeedAct) \
    X(cdsMTCommBut) \
    X(cdsMTCommAct) \
    X(cdsMTReact) \
    X(cdsMTAddMembers) \
    X(cdsKQL) \
    X(cdsKQH) \
    X(cdsAXQ) \
    X(cdsFXJ) \
    X(cdsMVQ) \
    X(cdsLUX1C) \
    X(cdsGZQ) \
    X(cdsGZU) \
    X(cdsDMX) \
    X(cdsCQR) \
    X(cdsZUJ) \
    X(cdsQXD) \
    X(cdsAQV05) \
    X(cdsCQP) \
    X(cdsCQ8) \
    X(cdsOldDim) \
    X(cdsVQZ) \
    X(cdsQXA) \
    X(cdsOldLogic) \
    X(cdsRTC) \
    X(cdsOldRC5) \
    X(cdsInOld) \
    X(cdsPQE) \
    X(cdsPJX) \
    X(cdsCQPX) \
    X(cdsEXTMSG) \
    X(cdsWOLAct) \
    X(cdsKQLDiff) \
    X(cdsBuilding) \
    X(cdsFloor) \
    X(cdsRoom) \
    X(cdsFuseBox) \
    X(cdsNavigation) \
    X(cdsProjS) \
    X(cdsCClients) \
    X(cdsPasswd) \
    X(cdsToSync) \
    X(cdsVersie) \
    X(cdsDBVersion) \
    X(cdsUPNP) \
    X(cdsNuvoPlayers) \
    X(cdsNuvoFavorites) \
    X(cdsInsertData) \
    X(cdsGetMemberData) \
    X(cdsMTLookup1) \
    X(cdsIncoming) \
    X(cdsMTButFont)
// clang-format on
