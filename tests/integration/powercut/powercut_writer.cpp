// Writes one file the way the program does and dies by SIGKILL once the temporary file is
// complete, before the rename: the state a power cut at the worst moment leaves behind.
//   powercut_writer ini <file> <section> <key> <value>
//   powercut_writer memberstate <folder> <bus-port>

#include "core/TdmTheLocations.h"
#include "core/atomicfile.h"
#include "core/profilefile.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/ReloadMemberState.h"
#include "link/TdmDSConnection.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    AtomicFile::SetBeforeRenameHook([] { std::raise(SIGKILL); });
    if (args.size() == 5 && args[0] == QLatin1String("ini")) {
        ProfileFile(args[1]).WriteString(args[2], args[3], args[4]);
    } else if (args.size() == 3 && args[0] == QLatin1String("memberstate")) {
        QDir::setCurrent(args[1]); // the file has a bare name
        TdmTheLocations locations;
        TdmCStuff cstuff;
        TDataModuleQMZ dm;
        TdmDSConnection ds;
        ds.Connect2DS_ZVK("127.0.0.1", args[2].toInt(), TdmCStuff::HashPassw("TRW7384"), "ZVK");
        ReloadMemberState(ds);
    } else {
        std::fprintf(stderr,
                     "usage: powercut_writer ini FILE SECTION KEY VALUE | memberstate FOLDER BUSPORT\n");
        return 2;
    }
    return 3; // the hook did not run: nothing was written through a temporary file
}
