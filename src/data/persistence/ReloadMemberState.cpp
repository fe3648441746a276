/*
 * Rebuilds the member-state table from the home server. The local MemberState.xml is deleted,
 * fetched again through the link's member-state stream and written atomically, and then the table
 * is opened from it. A failed fetch is logged and does not stop the open. If the open fails, the
 * table starts as a new empty data set instead.
 */
#include "data/persistence/ReloadMemberState.h"

#include "core/TdmTheLocations.h"
#include "core/atomicfile.h"
#include "core/errors.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/HomeServerLink.h"

#include <QBuffer>
#include <QFile>

void ReloadMemberState(HomeServerLink& link) {
    ClientDataSet& table = TDataModuleQMZ::instance()->cdsMemberState();
    auto* locations = TdmTheLocations::instance();
    // Without a locations instance, the path is the bare file name.
    const QString fileName = (locations ? locations->ProjDir : QString()) + QStringLiteral("MemberState.xml");
    table.setFileName(fileName);
    // The table is closed before its file is replaced, so the open at the end reads the newly
    // written file.
    if (table.isActive())
        table.close();
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        Log::Send(QStringLiteral("ReloadMemberState: %1 kan niet verwijderd worden").arg(fileName));

    try {
        // When the stream yields nothing, no new file is written and the old one is already gone.
        if (auto stream = link.MemberStateStream(0)) {
            QByteArray bytes = std::move(*stream);
            QBuffer source(&bytes);
            source.open(QIODevice::ReadOnly);
            // Written aside and renamed when complete: a power cut never leaves half a file.
            QString error;
            if (!AtomicFile::Write(
                    fileName, [&](QIODevice& file) { TdmCStuff::DataSnapStream2FileStream(source, file); },
                    &error))
                throw EMorvikError(QStringLiteral("%1: %2").arg(fileName, error));
        }
    } catch (const std::exception& e) {
        // Fetch and write errors are only logged, so control always reaches the open below.
        Log::SendException(QStringLiteral("ReloadMemberState: "), e);
    }

    try {
        table.open();
    } catch (const std::exception& e) {
        // No usable file: the marks start from nothing rather than from stale states.
        Log::SendException(QStringLiteral("ReloadMemberState, MemberState.xml: "), e);
        table.close();
        table.createDataSet();
    }
}
