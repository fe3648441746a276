#pragma once
// The fields of a dataset in order, where each one's value lives (a row slot or the cursor's
// calculated buffer) and the case-insensitive name look-up.

#include "data/schema/fielddef.h"

#include <QString>
#include <memory>
#include <vector>

struct FieldInfo {
    FieldDef def;
    int slot = -1;     // position in Row::values for data and internal calc fields
    int calcSlot = -1; // position in the cursor's calc buffer for calculated fields
    [[nodiscard]] bool stored() const { return slot >= 0; }
};

class FieldLayout {
public:
    // Throws EDatabaseError for an empty or duplicate name (names compare without case).
    explicit FieldLayout(const std::vector<FieldDef>& defs);

    [[nodiscard]] int count() const { return int(m_fields.size()); }
    [[nodiscard]] const FieldInfo& at(int i) const { return m_fields[size_t(i)]; }
    [[nodiscard]] const std::vector<FieldInfo>& fields() const { return m_fields; }
    // Index of the field named `name` regardless of case, or -1.
    [[nodiscard]] int indexOf(const QString& name) const;
    [[nodiscard]] int storedCount() const { return m_storedCount; }
    [[nodiscard]] int calcCount() const { return m_calcCount; }
    [[nodiscard]] bool hasCalculated() const { return m_calcCount > 0; }
    [[nodiscard]] bool hasInternalCalc() const { return m_internalCalcCount > 0; }
    [[nodiscard]] std::vector<FieldDef> defs() const;

private:
    // Open addressing over a case-folding hash: look-ups are on every field read, and QHash's
    // seeded hash of a folded copy costs more than the rest of a read.
    static quint32 foldHash(QStringView name);
    std::vector<FieldInfo> m_fields;
    std::vector<int> m_buckets; // field index + 1, 0 = empty; size a power of two
    int m_storedCount = 0;
    int m_calcCount = 0;
    int m_internalCalcCount = 0;
};

using FieldLayoutPtr = std::shared_ptr<const FieldLayout>;
