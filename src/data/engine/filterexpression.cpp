// Binding a parsed filter to a dataset's fields, and running it on rows.

#include "data/engine/filterexpression.h"

#include "core/errors.h"
#include "data/engine/filternodes.h"

#include <QLocale>

using namespace FilterAst;

namespace {

// Turns a parsed filter tree into bound nodes holding field slots, types and converted literals,
// then evaluates those nodes on rows with three-valued logic. Binder walks the tree once. It
// rejects unknown, calculated or blob fields and literals that do not fit, moves a field operand
// to the left, folds literal-only comparisons to constants, and recognises NULL tests and
// trailing-* prefix tests. eval runs the bound tree per row, and matches accepts a row only when
// the result is True. The case flag is copied into every node at bind time.
Op mirror(Op op) {
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

// Maps a three-way compare result to the operator: Le with c = -1 holds, Gt with c = 0 does not.
bool holds(Op op, int c) {
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

bool isNumeric(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Float;
}
bool isDate(FieldType t) {
    return t == FieldType::DateTime || t == FieldType::Timestamp;
}

// % matches any run, _ one character.
bool likeMatch(QStringView s, QStringView p, bool ci) {
    auto same = [ci](QChar a, QChar b) { return ci ? a.toCaseFolded() == b.toCaseFolded() : a == b; };
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('%')) {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('_') || same(p[pi], s[si]))) {
            ++pi;
            ++si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest, so abc matches abc%.
    while (pi < p.size() && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

class Binder {
public:
    Binder(const QString& text, const FieldLayout& layout, bool ci)
        : m_text(text)
        , m_layout(layout)
        , m_ci(ci) {}

    // Each node gets the case flag, and And, Or and Not bind their children recursively. A bare
    // operand is accepted as a condition only when it is a Boolean literal or a Boolean field, the
    // latter becoming a comparison with true.
    std::unique_ptr<Bound> bind(const Node& n) {
        auto b = std::make_unique<Bound>();
        b->caseInsensitive = m_ci;
        switch (n.kind) {
        case Node::Kind::Or:
        case Node::Kind::And:
            b->kind = n.kind == Node::Kind::Or ? Bound::Kind::Or : Bound::Kind::And;
            b->left = bind(*n.left);
            b->right = bind(*n.right);
            return b;
        case Node::Kind::Not:
            b->kind = Bound::Kind::Not;
            b->left = bind(*n.left);
            return b;
        case Node::Kind::Compare:
            return compare(n, std::move(b));
        case Node::Kind::Like: {
            const int f = field(n.a, "LIKE");
            if (m_layout.at(f).def.type != FieldType::String)
                fail(QStringLiteral("LIKE needs a text field, '%1' is not one").arg(n.a.text), n.a.pos);
            if (n.b.kind != Operand::Kind::Text)
                fail(QStringLiteral("LIKE needs a quoted pattern"), n.b.pos);
            b->kind = Bound::Kind::Like;
            b->slot = m_layout.at(f).slot;
            b->pattern = n.b.text;
            b->negate = n.negate;
            return b;
        }
        case Node::Kind::IsNull:
            b->kind = Bound::Kind::IsNull;
            b->slot = m_layout.at(field(n.a, "IS NULL")).slot;
            b->negate = n.negate;
            return b;
        case Node::Kind::Truth:
            if (n.a.kind == Operand::Kind::Boolean) {
                b->constant = n.a.boolean ? Tri::True : Tri::False;
                return b;
            }
            if (n.a.kind == Operand::Kind::Field) {
                const int f = field(n.a, "a condition");
                if (m_layout.at(f).def.type == FieldType::Boolean) {
                    b->kind = Bound::Kind::FieldConst;
                    b->slot = m_layout.at(f).slot;
                    b->type = FieldType::Boolean;
                    b->literal = true;
                    return b;
                }
            }
            fail(QStringLiteral("'%1' is not a condition; a comparison is missing").arg(n.a.text), n.a.pos);
        }
        return b;
    }

private:
    [[noreturn]] void fail(const QString& what, int pos) const {
        throw EFilterError(QStringLiteral("Filter \"%1\": %2 at position %3").arg(m_text, what).arg(pos));
    }

    // Returns the field's layout index once it is known to be a stored, non-blob field named by
    // the operand.
    int field(const Operand& o, const char* context) const {
        if (o.kind != Operand::Kind::Field)
            fail(QStringLiteral("%1 needs a field name").arg(QLatin1String(context)), o.pos);
        const int i = m_layout.indexOf(o.text);
        if (i < 0)
            fail(QStringLiteral("unknown field '%1'").arg(o.text), o.pos);
        if (!m_layout.at(i).stored())
            fail(QStringLiteral("calculated field '%1' cannot be filtered on").arg(o.text), o.pos);
        if (m_layout.at(i).def.type == FieldType::Blob)
            fail(QStringLiteral("blob field '%1' cannot be compared").arg(o.text), o.pos);
        return i;
    }

    // The literal `o` as a value of a field of type `t`.
    Value literalFor(FieldType t, const QString& fieldName, const Operand& o) const {
        const auto mismatch = [&] {
            fail(QStringLiteral("%1 cannot be compared with %2 field '%3'")
                     .arg(o.kind == Operand::Kind::Text ? "'" + o.text + "'" : o.text,
                          QLatin1String(Values::typeName(t)), fieldName),
                 o.pos);
        };
        // Text against a numeric field tries a whole number first, then a C-locale double, so '12'
        // gives integer 12 and ' 1.5 ' gives 1.5. Other types parse the text through Values, with
        // its error reported at the literal's position.
        if (o.kind == Operand::Kind::Text) {
            if (t == FieldType::String)
                return o.text;
            if (isNumeric(t)) {
                bool ok = false;
                const QString s = o.text.trimmed();
                const qint64 i = s.toLongLong(&ok);
                if (ok)
                    return i;
                const double d = QLocale::c().toDouble(s, &ok);
                if (ok)
                    return d;
                fail(QStringLiteral("'%1' is not a number, as numeric field '%2' needs")
                         .arg(o.text, fieldName),
                     o.pos);
            }
            try {
                return Values::fromText(t, o.text, fieldName);
            } catch (const EDatabaseError& e) {
                fail(e.message(), o.pos);
            }
        }
        // Number literals fit numeric fields, keeping integer or float by the literal's form, and
        // Boolean fields, where any non-zero number is true.
        if (o.kind == Operand::Kind::Number) {
            if (isNumeric(t))
                return o.isInteger ? Value{qint64(o.number)} : Value{o.number};
            if (t == FieldType::Boolean)
                return o.number != 0;
            mismatch();
        }
        if (o.kind == Operand::Kind::Boolean && t == FieldType::Boolean)
            return o.boolean;
        mismatch();
        return {};
    }

    // When only the right side is a field, the operands swap and the operator mirrors, so 5 < Qty
    // binds as Qty > 5.
    std::unique_ptr<Bound> compare(const Node& n, std::unique_ptr<Bound> b) {
        Operand a = n.a, c = n.b;
        Op op = n.op;
        if (a.kind != Operand::Kind::Field && c.kind == Operand::Kind::Field) {
            std::swap(a, c);
            op = mirror(op);
        }
        b->op = op;
        // Neither side is a field, so the comparison is settled now.
        if (a.kind != Operand::Kind::Field)
            return constant(a, c, op, std::move(b));
        const int f = field(a, "a comparison");
        const FieldInfo& fi = m_layout.at(f);
        b->slot = fi.slot;
        b->type = fi.def.type;
        // Field = NULL and Field <> NULL become null tests; any other operator with NULL is
        // rejected.
        if (c.kind == Operand::Kind::Null) {
            if (op != Op::Eq && op != Op::Ne)
                fail(QStringLiteral("NULL can only be tested with = or <>"), c.pos);
            b->kind = Bound::Kind::IsNull;
            b->negate = op == Op::Ne;
            return b;
        }
        if (c.kind == Operand::Kind::Field) {
            const int g = field(c, "a comparison");
            const FieldType t2 = m_layout.at(g).def.type;
            // Integer and Float compare with each other, as do DateTime and Timestamp; any other
            // pair must have the same type.
            const bool fits =
                (isNumeric(b->type) && isNumeric(t2)) || (isDate(b->type) && isDate(t2)) || b->type == t2;
            if (!fits)
                fail(QStringLiteral("fields '%1' and '%2' are of different kinds").arg(a.text, c.text),
                     c.pos);
            b->kind = Bound::Kind::FieldField;
            b->slot2 = m_layout.at(g).slot;
            b->type2 = t2;
            return b;
        }
        // Name = 'Sm*' becomes a prefix test for Sm, and <> its negation; only a trailing * on a
        // text literal compared with = or <> does this.
        if (b->type == FieldType::String && c.kind == Operand::Kind::Text && (op == Op::Eq || op == Op::Ne) &&
            c.text.endsWith(QLatin1Char('*'))) {
            b->kind = Bound::Kind::Prefix;
            b->pattern = c.text.chopped(1);
            b->negate = op == Op::Ne;
            return b;
        }
        b->kind = Bound::Kind::FieldConst;
        b->literal = literalFor(b->type, fi.def.name, c);
        return b;
    }

    // Compares two literals of the same kind once, at bind time; text comparison uses the case
    // flag.
    std::unique_ptr<Bound> constant(const Operand& a, const Operand& c, Op op, std::unique_ptr<Bound> b) {
        int cmp = 0;
        if (a.kind == Operand::Kind::Text && c.kind == Operand::Kind::Text)
            cmp = a.text.compare(c.text, m_ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        else if (a.kind == Operand::Kind::Number && c.kind == Operand::Kind::Number)
            cmp = a.number < c.number ? -1 : (a.number > c.number ? 1 : 0);
        else if (a.kind == Operand::Kind::Boolean && c.kind == Operand::Kind::Boolean)
            cmp = int(a.boolean) - int(c.boolean);
        else
            fail(QStringLiteral("'%1' and '%2' cannot be compared").arg(a.text, c.text), c.pos);
        b->kind = Bound::Kind::Constant;
        b->constant = holds(op, cmp) ? Tri::True : Tri::False;
        return b;
    }

    const QString& m_text;
    const FieldLayout& m_layout;
    bool m_ci;
};

// A slot that does not hold a QString reads as an empty view.
QStringView textAt(const Row& row, int slot) {
    if (const auto* s = std::get_if<QString>(&row.values[size_t(slot)]))
        return *s;
    return {};
}

// Or is True if either side is True, And is False if either side is False, and otherwise any
// Unknown makes the result Unknown; Not keeps Unknown. The left side is evaluated first, and the
// right is skipped once the result is settled.
Tri eval(const Bound& b, const Row& row) {
    const Qt::CaseSensitivity cs = b.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (b.kind) {
    case Bound::Kind::Or: {
        const Tri l = eval(*b.left, row);
        if (l == Tri::True)
            return Tri::True;
        const Tri r = eval(*b.right, row);
        if (r == Tri::True)
            return Tri::True;
        return l == Tri::Unknown || r == Tri::Unknown ? Tri::Unknown : Tri::False;
    }
    case Bound::Kind::And: {
        const Tri l = eval(*b.left, row);
        if (l == Tri::False)
            return Tri::False;
        const Tri r = eval(*b.right, row);
        if (r == Tri::False)
            return Tri::False;
        return l == Tri::Unknown || r == Tri::Unknown ? Tri::Unknown : Tri::True;
    }
    case Bound::Kind::Not: {
        const Tri l = eval(*b.left, row);
        return l == Tri::Unknown ? Tri::Unknown : (l == Tri::True ? Tri::False : Tri::True);
    }
    case Bound::Kind::Constant:
        return b.constant;
    case Bound::Kind::FieldConst: {
        const Value& v = row.values[size_t(b.slot)];
        // A null in a non-text field makes the comparison Unknown; text fields go to
        // Values::compare even when the value is null.
        if (b.type != FieldType::String && Values::isNull(v))
            return Tri::Unknown;
        return holds(b.op, Values::compare(b.type, v, b.literal, b.caseInsensitive)) ? Tri::True : Tri::False;
    }
    case Bound::Kind::FieldField: {
        const Value& v = row.values[size_t(b.slot)];
        const Value& w = row.values[size_t(b.slot2)];
        if (b.type != FieldType::String && (Values::isNull(v) || Values::isNull(w)))
            return Tri::Unknown;
        return holds(b.op, Values::compare(b.type, v, w, b.caseInsensitive)) ? Tri::True : Tri::False;
    }
    case Bound::Kind::Prefix:
        // Prefix, LIKE and null tests give only True or False, with negate flipping the match.
        return textAt(row, b.slot).startsWith(b.pattern, cs) != b.negate ? Tri::True : Tri::False;
    case Bound::Kind::Like:
        return likeMatch(textAt(row, b.slot), b.pattern, b.caseInsensitive) != b.negate ? Tri::True
                                                                                        : Tri::False;
    case Bound::Kind::IsNull:
        return Values::isNull(row.values[size_t(b.slot)]) != b.negate ? Tri::True : Tri::False;
    }
    return Tri::False;
}

} // namespace

FilterExpression::FilterExpression() = default;

FilterExpression FilterExpression::parse(const QString& text) {
    FilterExpression e;
    e.m_text = text;
    e.m_root = FilterAst::parse(text);
    return e;
}

// An empty filter has no tree, so any earlier bound tree is dropped.
void FilterExpression::bind(const FieldLayout& layout, bool caseInsensitive) {
    m_caseInsensitive = caseInsensitive;
    if (!m_root) {
        m_bound.reset();
        return;
    }
    Binder binder(m_text, layout, caseInsensitive);
    m_bound = binder.bind(*m_root);
}

// An empty filter passes every row; an Unknown result excludes the row just as False does.
bool FilterExpression::matches(const Row& row) const {
    if (!m_root)
        return true;
    if (!m_bound)
        throw EFilterError(QStringLiteral("Filter \"%1\" is not bound to a dataset").arg(m_text));
    return eval(*m_bound, row) == Tri::True;
}
