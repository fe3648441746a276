/*
 * Holds a dataset's field definitions with each field's storage slot and a case-insensitive name
 * lookup. The lookup uses open addressing with linear probing over a power-of-two table whose
 * entries hold a field index plus one, so zero marks an empty bucket.
 */
#include "data/engine/fieldlayout.h"

#include "core/errors.h"

// Folds ASCII capitals directly and other code units with Qt's case folding, so names equal up to
// case hash alike.
quint32 FieldLayout::foldHash(QStringView name) {
    quint32 h = 2166136261u; // FNV-1a over the case-folded code units
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        else if (u >= 128)
            u = c.toCaseFolded().unicode();
        h = (h ^ u) * 16777619u;
    }
    return h;
}

FieldLayout::FieldLayout(const std::vector<FieldDef>& defs) {
    m_fields.reserve(defs.size());
    // At least 16 buckets and at least twice the field count keep the table at most half full, so
    // probing always reaches an empty bucket: 20 fields give 64.
    size_t buckets = 16;
    while (buckets < defs.size() * 2)
        buckets *= 2;
    m_buckets.assign(buckets, 0);
    for (const FieldDef& d : defs) {
        if (d.name.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("A field without a name cannot be defined"));
        // The duplicate check probes the table while it is being filled, which is why the buckets
        // are allocated before the loop.
        if (indexOf(d.name) >= 0)
            throw EDatabaseError(QStringLiteral("Field '%1' is defined twice").arg(d.name));
        FieldInfo f;
        f.def = d;
        // Calculated fields number their own calcSlot sequence; every other kind, internal
        // calculated fields included, takes a stored slot.
        if (d.kind == FieldKind::Calculated)
            f.calcSlot = m_calcCount++;
        else
            f.slot = m_storedCount++;
        if (d.kind == FieldKind::InternalCalc)
            ++m_internalCalcCount;
        size_t b = foldHash(d.name) & (m_buckets.size() - 1);
        while (m_buckets[b] != 0)
            b = (b + 1) & (m_buckets.size() - 1);
        m_buckets[b] = int(m_fields.size()) + 1;
        m_fields.push_back(f);
    }
}

int FieldLayout::indexOf(const QString& name) const {
    const size_t mask = m_buckets.size() - 1;
    for (size_t b = foldHash(name) & mask; m_buckets[b] != 0; b = (b + 1) & mask) {
        const FieldInfo& f = m_fields[size_t(m_buckets[b] - 1)];
        // Comparing lengths first skips most colliding names before the case-insensitive compare.
        if (f.def.name.size() == name.size() && f.def.name.compare(name, Qt::CaseInsensitive) == 0)
            return m_buckets[b] - 1;
    }
    return -1;
}

std::vector<FieldDef> FieldLayout::defs() const {
    std::vector<FieldDef> out;
    out.reserve(m_fields.size());
    for (const FieldInfo& f : m_fields)
        out.push_back(f.def);
    return out;
}
