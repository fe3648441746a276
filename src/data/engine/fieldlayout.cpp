#include "data/engine/fieldlayout.h"

#include "app/errors.h"

FieldLayout::FieldLayout(const std::vector<FieldDef>& defs) {
    m_fields.reserve(defs.size());
    for (const FieldDef& d : defs) {
        if (d.name.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("A field without a name cannot be defined"));
        const QString key = d.name.toLower();
        if (m_byName.contains(key))
            throw EDatabaseError(QStringLiteral("Field '%1' is defined twice").arg(d.name));
        FieldInfo f;
        f.def = d;
        if (d.kind == FieldKind::Calculated)
            f.calcSlot = m_calcCount++;
        else
            f.slot = m_storedCount++;
        if (d.kind == FieldKind::InternalCalc)
            ++m_internalCalcCount;
        m_byName.insert(key, int(m_fields.size()));
        m_exact.insert(d.name, int(m_fields.size()));
        m_fields.push_back(f);
    }
}

int FieldLayout::indexOf(const QString& name) const {
    // Most callers spell the name as declared; only fold case when that misses.
    if (const auto it = m_exact.constFind(name); it != m_exact.constEnd())
        return it.value();
    return m_byName.value(name.toLower(), -1);
}

std::vector<FieldDef> FieldLayout::defs() const {
    std::vector<FieldDef> out;
    out.reserve(m_fields.size());
    for (const FieldInfo& f : m_fields)
        out.push_back(f.def);
    return out;
}
