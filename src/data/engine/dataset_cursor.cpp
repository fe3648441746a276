// Moving the cursor: first/next/prior/last, positions, locate, key search and bookmarks.

#include "core/errors.h"
#include "data/engine/clientdataset.h"

#include <algorithm>

// On an empty view the cursor is set to no row. Otherwise it goes to view position 0 with bof set,
// and scrolled runs in both cases.
void ClientDataSet::first() {
    checkActive();
    checkBrowseMode();
    ensureView();
    if (viewCount() == 0) {
        placeCursor(nullptr);
    } else {
        moveTo(0);
        m_bof = true;
        m_eof = false;
    }
    scrolled();
}

void ClientDataSet::last() {
    checkActive();
    checkBrowseMode();
    ensureView();
    const int n = viewCount();
    if (n == 0) {
        placeCursor(nullptr);
    } else {
        moveTo(n - 1);
        m_bof = false;
        m_eof = true;
    }
    scrolled();
}

void ClientDataSet::next() {
    moveBy(1);
}

void ClientDataSet::prior() {
    moveBy(-1);
}

// Moves by distance rows and clamps at the ends, with bof and eof telling whether the target ran
// past either end. Example: 3 rows at position 2 and moveBy(1) give target 3, so eof is true;
// clamped is 2, which equals m_pos, so the method returns without calling scrolled.
void ClientDataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    ensureCursor();
    const int n = viewCount();
    // An empty view sets both flags. A zero distance keeps the flags as they were and fires no
    // scroll.
    if (n == 0 || distance == 0) {
        if (n == 0)
            m_bof = m_eof = true;
        return;
    }
    const int target = m_pos + distance;
    m_bof = target < 0;
    m_eof = target >= n;
    const int clamped = std::clamp(target, 0, n - 1);
    if (clamped == m_pos)
        return;
    moveTo(clamped);
    scrolled();
}

// Counts the rows of the cursor's view, not of the store, and returns 0 when no store is open.
int ClientDataSet::recordCount() {
    if (!m_store)
        return 0;
    ensureCursor();
    return viewCount();
}

int ClientDataSet::recNo() {
    if (!m_store)
        return 0;
    ensureCursor();
    // One-based, and 0 when there is no current row.
    return m_current ? m_pos + 1 : 0;
}

void ClientDataSet::setRecNo(int recNo) {
    checkActive();
    checkBrowseMode();
    ensureCursor();
    const int n = viewCount();
    if (n == 0)
        return;
    // Out-of-range numbers are clamped: 0 or -5 goes to the first row, and 99 on 10 rows goes to
    // the last.
    moveTo(std::clamp(recNo - 1, 0, n - 1));
    m_bof = m_eof = false;
    scrolled();
}

bool ClientDataSet::locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
    return locate(fieldName, QVariantList{value}, options);
}

// Moves to the matching row that comes first in this cursor's view order and returns whether one
// was found. The cursor stays put on failure.
bool ClientDataSet::locate(const QString& fieldNames, const QVariantList& values, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    // A store-wide index on the located fields finds the candidates; the cursor's own order,
    // range and filter then decide which of them comes first here.
    SortedIndex& idx = m_store->lookupIndex(fieldNames, options.caseInsensitive, m_name);
    // The spec's field count follows fieldNames, so the values must match those fields one to one.
    if (values.size() != idx.spec.size())
        throw EDatabaseError(QStringLiteral("%1: locate on %2 fields with %3 values")
                                 .arg(m_name)
                                 .arg(idx.spec.size())
                                 .arg(values.size()));
    std::vector<Value> key;
    key.reserve(size_t(values.size()));
    for (int i = 0; i < idx.spec.size(); ++i) {
        const FieldDef& f = m_layout->at(idx.spec.fields[size_t(i)]).def;
        key.push_back(Values::fromVariant(f.type, values.at(i), f.name));
    }
    ensureCursor();
    const IndexSpec& s = idx.spec;
    // Keys are mostly unique: walk forward over the equal ones instead of a second search.
    constexpr size_t MaxCandidates = 64;
    // lo is the first index entry not less than the key. The loop can step one past MaxCandidates,
    // so hi - lo > MaxCandidates marks the many-equal-keys case.
    const size_t lo = idx.lowerBound(0, idx.rows.size(), key);
    size_t hi = lo;
    while (hi < idx.rows.size() && hi - lo <= MaxCandidates && idx.compareAt(hi, key) == 0)
        ++hi;
    if (lo == hi)
        return false;
    int best = -1;
    if (hi - lo <= MaxCandidates) {
        for (size_t i = lo; i < hi; ++i) {
            // posOf is negative for a candidate that is not in this view. Among the rest, the
            // smallest view position wins.
            const int p = posOf(idx.rows[i]);
            if (p >= 0 && (best < 0 || p < best)) {
                best = p;
                if (!m_view.index && !m_view.materialized)
                    break; // default order: candidates come in fetch order
            }
        }
    } else { // many equal keys: walking the view is cheaper
        // Scans the view in order and stops at the first row whose key matches.
        const int n = viewCount();
        for (int p = 0; p < n && best < 0; ++p)
            if (s.compareKey(*rowAt(p), key) == 0)
                best = p;
    }
    if (best < 0)
        return false;
    moveTo(best);
    m_bof = m_eof = false;
    scrolled();
    return true;
}

// The view is in the active index's order, so a lower-bound binary search finds the first row with
// an equal key. Example: view keys 1,3,3,5 searched for 3 end with lo = 1.
bool ClientDataSet::findKey(const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    ensureCursor();
    if (!m_spec)
        throw EDatabaseError(QStringLiteral("%1: a key search needs an active index").arg(m_name));
    const std::vector<Value> key = keyValues(*m_spec, values);
    const int n = viewCount();
    const IndexSpec& s = *m_spec;
    int lo = 0, hi = n; // the view is in index order: binary search it
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (s.compareKey(*rowAt(mid), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo == n means every key is smaller. Otherwise the row at lo is the first one not smaller and
    // must equal the key.
    if (lo >= n || s.compareKey(*rowAt(lo), key) != 0)
        return false;
    moveTo(lo);
    m_bof = m_eof = false;
    scrolled();
    return true;
}

// Wraps the current row pointer. It is empty when no store is open, and holds a null row when
// there is no current row.
Bookmark ClientDataSet::bookmark() {
    if (!m_store)
        return {};
    ensureCursor();
    return Bookmark{m_current};
}

bool ClientDataSet::gotoBookmark(const Bookmark& mark) {
    checkActive();
    checkBrowseMode();
    ensureCursor();
    // A bookmarked row that posOf does not find in the view returns false and leaves the cursor
    // where it is.
    const int p = posOf(mark.row.get());
    if (p < 0)
        return false;
    moveTo(p);
    m_bof = m_eof = false;
    scrolled();
    return true;
}
