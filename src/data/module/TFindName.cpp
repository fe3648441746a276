/*
 * Turns the action table's current row into a display name and action id for the caller. GiveAName
 * starts from the selected dataset's row and, depending on its FUNCTION code, reads the following
 * rows as one multi-row command, moving the dataset's cursor with next and prior and leaving it
 * where the walk ends. The name is returned through the reference and the action id through the
 * shared FoundActionID. Member details are read from a cloned cursor so the member table's own
 * position is untouched.
 */
#include "data/module/TFindName.h"

#include "data/module/TDataModuleQMZ.h"

// Cleared at the start of every GiveAName call, so it only reflects the last call.
QString TFindName::FoundActionID;

namespace {

// Function codes that describe a target on their own.
bool isPlain(int function) {
    return function == 16 || function == 32 || function == 48 || function == 96 || function == 128 ||
           function == 208;
}

// The line is the current row of the action table.
struct Line {
    ClientDataSet& ds;
    [[nodiscard]] int function() const { return ds.fieldByName(QStringLiteral("FUNCTION")).asInteger(); }
    [[nodiscard]] int flank() const { return ds.fieldByName(QStringLiteral("FLANK")).asInteger(); }
    [[nodiscard]] int aad() const { return ds.fieldByName(QStringLiteral("Aad")).asInteger(); }
    [[nodiscard]] QString aname() const { return ds.fieldByName(QStringLiteral("AName")).asString(); }
    [[nodiscard]] QString actionId() const { return ds.fieldByName(QStringLiteral("ACTIONID")).asString(); }
    [[nodiscard]] QString dataName() const {
        const std::optional<Field> f = ds.findField(QStringLiteral("DATANAME"));
        return f ? f->asString() : QString();
    }
};

// A temporary copy of the member table standing on `memberId`, or nullptr.
std::unique_ptr<ClientDataSet> memberCopy(TDataModuleQMZ& module, const QString& memberId) {
    if (!module.cdsMembers().isActive())
        return nullptr;
    auto copy = std::make_unique<ClientDataSet>(QStringLiteral("cdsFindName"));
    copy->cloneCursor(module.cdsMembers(), true);
    if (!copy->locate(QStringLiteral("MEMBERID"), memberId))
        return nullptr;
    return copy;
}

} // namespace

void TFindName::GiveAName(bool HasFlank, QString& Name) {
    // "**" is what the caller gets when no rule below picks a name.
    Name = QStringLiteral("**");
    FoundActionID.clear();
    TDataModuleQMZ* module = TDataModuleQMZ::instance();
    ClientDataSet* ds = module ? module->SelDataSet : nullptr;
    if (!ds || !ds->isActive())
        return;
    Line line{*ds};
    const auto take = [&] {
        Name = line.aname();
        FoundActionID = line.actionId();
    };
    const int f = line.function();

    if (f == 0) {
        take();
    } else if (isPlain(f)) {
        take();
        // A 16 followed by a 32 takes the second line when there is no flank or its FLANK is 0.
        if (f == 16) {
            ds->next();
            if (line.function() == 32 && (!HasFlank || line.flank() == 0))
                take();
        }
    } else if (f == 224) {
        // Aad of the 224 line is kept before the cursor moves on, as it decides the next steps.
        const int v = line.aad();
        ds->next();
        if (line.function() == 208) {
            ds->next();
            if (line.function() == 128) {
                // With Aad 220 and a saved value of 62 or 63 the 208 line is taken instead of the
                // 128 line.
                if (line.aad() == 220 && (v == 63 || v == 62))
                    ds->prior();
                take();
            } else {
                Name = line.aname();
                if (line.actionId().isEmpty())
                    ds->prior();
                if (auto member = memberCopy(*module, line.actionId())) {
                    const int type = member->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
                    if (type == 31 || type == 7)
                        Name = line.aname();
                    ds->prior();
                    // The final name joins a name with the DATANAME of the line the cursor stands
                    // on after prior.
                    Name = Name + QStringLiteral(": ") + line.dataName();
                }
            }
            // Taken from whatever line the cursor ended on.
            FoundActionID = line.actionId();
        } else if (line.function() == 96) {
            take();
        }
    } else if (f == 64) {
        const int v = line.aad();
        const QString t = line.aname();
        ds->next();
        // The early returns keep Name at "**", though FoundActionID may already be set.
        if (line.actionId().isEmpty() || line.function() != 208)
            return;
        FoundActionID = line.actionId();
        auto member = memberCopy(*module, FoundActionID);
        if (!member)
            return;
        const int type = member->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
        if (type != 16 && type != 23 && type != 22 && type != 15 && type != 26)
            return;
        // Aad chooses the text: with Aad 3, STRVAL3 "Radio" and next line "Kitchen" the result is
        // "Kitchen: Radio"; an empty STRVAL falls back to the first line's AName, and values above
        // 10 keep "**".
        if (v == 0) {
            Name = QStringLiteral("Stop");
        } else if (v >= 1 && v <= 8) {
            const QString value =
                member->fieldByName(QStringLiteral("STRVAL") + QString::number(v)).asString();
            Name = value.isEmpty() ? t : value;
        } else if (v == 9) {
            Name = QStringLiteral("Vol +");
        } else if (v == 10) {
            Name = QStringLiteral("Vol -");
        }
        Name = line.aname() + QStringLiteral(": ") + Name;
    } else {
        // Any other code looks at up to three following rows and takes the first plain one.
        for (int i = 0; i < 3; ++i) {
            ds->next();
            if (isPlain(line.function())) {
                take();
                break;
            }
        }
    }
}
