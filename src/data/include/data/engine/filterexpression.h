#pragma once
// A dataset filter: the expression language of the panel's filters, parsed once and evaluated
// per row. Comparisons (=, <>, <, >, <=, >=), LIKE with % and _, IS [NOT] NULL, AND, OR, NOT and
// parentheses; 'text' literals (a trailing * is a prefix wildcard for = and <>), numbers, TRUE
// and FALSE. A text literal compared with a numeric field is read as a number.

#include "data/engine/fieldlayout.h"
#include "data/engine/rowstore.h"

#include <QString>
#include <memory>

namespace FilterAst {
struct Node;
struct Bound;
} // namespace FilterAst

class FilterExpression {
public:
    FilterExpression(); // empty: every row passes

    // Throws EFilterError naming the text and the (1-based) position of the first fault.
    // A text of only blanks gives the empty expression.
    [[nodiscard]] static FilterExpression parse(const QString& text);

    // Resolves field names (regardless of case) and literal types against `layout`; throws
    // EFilterError for an unknown field, a calculated field or a literal of the wrong kind.
    void bind(const FieldLayout& layout, bool caseInsensitive);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] bool isEmpty() const { return !m_root; }
    [[nodiscard]] bool isBound() const { return m_bound != nullptr || !m_root; }
    [[nodiscard]] bool caseInsensitive() const { return m_caseInsensitive; }
    // Whether the row passes; a comparison with an empty (null) non-text field is not true.
    [[nodiscard]] bool matches(const Row& row) const;

private:
    QString m_text;
    std::shared_ptr<const FilterAst::Node> m_root;
    std::shared_ptr<const FilterAst::Bound> m_bound;
    bool m_caseInsensitive = false;
};
