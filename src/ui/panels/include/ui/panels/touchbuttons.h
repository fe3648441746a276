#pragma once
// What the three button panels share: the renumbering and naming of button rows, the caption
// rule, the state a button shows, and the sending of a button's filtered action lines.

#include <QSet>
#include <QString>
#include <functional>

class ClientDataSet;
class TDataModuleQMZ;

namespace TouchButtons {

// Press and release filters of the action tables.
inline const char* const kButtonPressFilter = "(On_Off <> 0) and ((Flank = 1)or(Flank = 2))";
inline const char* const kBarPressFilter = "On_Off <> 0 and ((Flank = 1)or(Flank = 2))";
inline const char* const kReleaseFilter = "On_Off <> 0 and ((Flank = 0)or(Flank = 2))";
inline const char* const kNoData = "NO DATA";
inline const char* const kEmptyButton = "EmptyButton";
inline const char* const kNoId = "NOID";
inline const char* const kStateIndicatorTag = "circ";

// Gives the n-th visible row INDEXER n-1. Only rows whose number really changes are posted,
// so a rebuild of an unchanged page writes nothing back to the server.
void RenumberIndexer(ClientDataSet& table);

// Names the current button row after its action lines (the data module's SelDataSet, standing
// on this button's lines) and stores BTNNAME and the reported ACTIONID; the row is posted only
// when one of them changes.
void NameButton(ClientDataSet& buttons, ClientDataSet& actions);

// The caption of the current button row: "NO DATA" without an ACTIONID, else the first
// non-empty of BUTCAP, BTNNAME and ActionCapt.
[[nodiscard]] QString Caption(ClientDataSet& buttons);

// True when "MemberState.xml" exists in the project folder and the state row of `memberId`
// reads "set" in any case. Opens the member-state table from that file when it is closed.
[[nodiscard]] bool MemberIsSet(const QString& memberId);

// Makes the button row named `name` current. False (nothing to send) when a table is missing or
// closed, or when the row is gone: a touch must never send the actions of another row.
[[nodiscard]] bool LocateButton(ClientDataSet* buttons, ClientDataSet* actions, const QString& name);

// Who writes a telegram: SendData of the bus connection unless a test puts something else here.
using Sender = std::function<void(int SLsb, int SMsb, bool EraseBM)>;
[[nodiscard]] Sender BusSender();

// Sets `filter` on the action lines of the current button, switches filtering on and sends one
// telegram per visible line in index order (Lsb = Aad, Msb = Agr + FUNCTION). A line whose member
// is gone (no address) is logged and skipped. Returns the number of telegrams.
int SendActions(ClientDataSet& actions, const QString& filter, bool EraseBM, const Sender& send);

// A generated control needs a name that is an identifier (letter or "_" first, then letters,
// digits, "_") and not yet taken in its column (any case). Throws EComponentError otherwise and
// adds the name to `taken` when it is fine.
void ClaimComponentName(const QString& name, QSet<QString>& taken);

// Makes `table` the data module's SelDataSet while it lives, so the naming reads this panel's
// action lines even when a rebuild happens while another panel is the active one.
class SelDataSetScope {
public:
    SelDataSetScope(TDataModuleQMZ& dm, ClientDataSet& table);
    ~SelDataSetScope();
    SelDataSetScope(const SelDataSetScope&) = delete;
    SelDataSetScope& operator=(const SelDataSetScope&) = delete;

private:
    TDataModuleQMZ& m_dm;
    ClientDataSet* m_previous;
};

// Integer of a text field as the icon lists read it: 0 when empty or not a number.
[[nodiscard]] int IconIndex(const QString& text);

} // namespace TouchButtons
