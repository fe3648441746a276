// Lexer and recursive-descent parser of filter texts.

#include "data/engine/filternodes.h"

#include "core/errors.h"

namespace FilterAst {

namespace {

// Splits a filter text into tokens and parses it by recursive descent into Node trees: OR binds
// loosest, then AND, then NOT and parentheses, then single predicates. The Parser keeps one
// lookahead token, which advance reads from the current offset, and every error names the whole
// text and a 1-based position. Only NOT and parenthesised groups count toward MaxDepth, which
// bounds the recursion on deeply nested input.
constexpr int MaxDepth = 200; // nesting beyond this is not a filter anyone writes

struct Token {
    enum class Kind { End, Ident, Name, Text, Number, LParen, RParen, Compare, Minus } kind = Kind::End;
    QString text;
    int pos = 0; // 1-based
};

class Parser {
public:
    explicit Parser(const QString& text)
        : m_src(text) {
        advance();
    }

    std::shared_ptr<const Node> parseAll() {
        auto root = parseOr(0);
        if (m_tok.kind != Token::Kind::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_tok.text), m_tok.pos);
        return root;
    }

private:
    [[noreturn]] void fail(const QString& what, int pos) const {
        throw EFilterError(QStringLiteral("Filter \"%1\": %2 at position %3").arg(m_src, what).arg(pos));
    }

    bool isKeyword(const char* word) const {
        return m_tok.kind == Token::Kind::Ident &&
               m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Reads the next token starting at m_at after skipping spaces; at the end of the text it
    // leaves an End token whose position is one past the last character.
    void advance() {
        const int n = int(m_src.size());
        while (m_at < n && m_src.at(m_at).isSpace())
            ++m_at;
        m_tok = Token{};
        m_tok.pos = m_at + 1;
        if (m_at >= n)
            return;
        const QChar c = m_src.at(m_at);
        if (c == QLatin1Char('\'')) {
            m_tok.kind = Token::Kind::Text;
            m_tok.text = quoted(QLatin1Char('\''), "unterminated text literal");
        } else if (c == QLatin1Char('"')) {
            m_tok.kind = Token::Kind::Name;
            m_tok.text = quoted(QLatin1Char('"'), "unterminated quoted field name");
        } else if (c == QLatin1Char('[')) {
            const int close = int(m_src.indexOf(QLatin1Char(']'), m_at + 1));
            if (close < 0)
                fail(QStringLiteral("missing ']'"), m_tok.pos);
            m_tok.kind = Token::Kind::Name;
            m_tok.text = m_src.mid(m_at + 1, close - m_at - 1);
            m_at = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && m_at + 1 < n && m_src.at(m_at + 1).isDigit())) {
            const int start = m_at;
            while (m_at < n && m_src.at(m_at).isDigit())
                ++m_at;
            if (m_at < n && m_src.at(m_at) == QLatin1Char('.')) {
                ++m_at;
                while (m_at < n && m_src.at(m_at).isDigit())
                    ++m_at;
            }
            m_tok.kind = Token::Kind::Number;
            m_tok.text = m_src.mid(start, m_at - start);
            if (m_at < n && (m_src.at(m_at).isLetter() || m_src.at(m_at) == QLatin1Char('_')))
                fail(QStringLiteral("malformed number '%1%2'").arg(m_tok.text, m_src.at(m_at)), m_tok.pos);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = m_at;
            while (m_at < n && (m_src.at(m_at).isLetterOrNumber() || m_src.at(m_at) == QLatin1Char('_')))
                ++m_at;
            m_tok.kind = Token::Kind::Ident;
            m_tok.text = m_src.mid(start, m_at - start);
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.kind = c == QLatin1Char('(') ? Token::Kind::LParen : Token::Kind::RParen;
            m_tok.text = c;
            ++m_at;
        } else if (c == QLatin1Char('-')) {
            m_tok.kind = Token::Kind::Minus;
            m_tok.text = c;
            ++m_at;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            // Two-character operators are tried first, so <= is one token; a lone ! is the only
            // rejected single character.
            const QString two = m_src.mid(m_at, 2);
            const bool pair = two == u"<>" || two == u"<=" || two == u">=" || two == u"!=";
            if (c == QLatin1Char('!') && !pair)
                fail(QStringLiteral("unexpected '!'"), m_tok.pos);
            m_tok.kind = Token::Kind::Compare;
            m_tok.text = pair ? two : QString(c);
            m_at += pair ? 2 : 1;
        } else {
            fail(QStringLiteral("unexpected character '%1'").arg(c), m_tok.pos);
        }
    }

    // Reads a quoted run; a doubled quote stands for one quote.
    QString quoted(QChar q, const char* unterminated) {
        // On entry m_at is at the opening quote, and on return it is just past the closing one;
        // for 'it''s' the result is it's.
        const int startPos = m_at + 1;
        QString out;
        ++m_at;
        const int n = int(m_src.size());
        while (true) {
            if (m_at >= n)
                fail(QLatin1String(unterminated), startPos);
            const QChar c = m_src.at(m_at++);
            if (c != q) {
                out += c;
            } else if (m_at < n && m_src.at(m_at) == q) {
                out += q;
                ++m_at;
            } else {
                return out;
            }
        }
    }

    std::shared_ptr<const Node> binary(Node::Kind kind, std::shared_ptr<const Node> l,
                                       std::shared_ptr<const Node> r, int pos) {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        n->pos = pos;
        return n;
    }

    // Loops rather than recursing, so a OR b OR c builds left-nested nodes, as in ((a OR b) OR c).
    std::shared_ptr<const Node> parseOr(int depth) {
        auto left = parseAnd(depth);
        while (isKeyword("or")) {
            const int pos = m_tok.pos;
            advance();
            left = binary(Node::Kind::Or, left, parseAnd(depth), pos);
        }
        return left;
    }

    std::shared_ptr<const Node> parseAnd(int depth) {
        auto left = parseNot(depth);
        while (isKeyword("and")) {
            const int pos = m_tok.pos;
            advance();
            left = binary(Node::Kind::And, left, parseNot(depth), pos);
        }
        return left;
    }

    std::shared_ptr<const Node> parseNot(int depth) {
        if (depth > MaxDepth)
            fail(QStringLiteral("nesting too deep"), m_tok.pos);
        if (isKeyword("not")) {
            const int pos = m_tok.pos;
            advance();
            // NOT applies only to the following NOT, group or predicate, so NOT a AND b means (NOT
            // a) AND b.
            return binary(Node::Kind::Not, parseNot(depth + 1), nullptr, pos);
        }
        if (m_tok.kind == Token::Kind::LParen) {
            const int open = m_tok.pos;
            advance();
            auto inner = parseOr(depth + 1);
            if (m_tok.kind != Token::Kind::RParen)
                fail(m_tok.kind == Token::Kind::End
                         ? QStringLiteral("missing ')' for '(' at position %1").arg(open)
                         : QStringLiteral("expected ')' but found '%1'").arg(m_tok.text),
                     m_tok.pos);
            advance();
            return inner;
        }
        return parsePredicate();
    }

    Operand parseOperand(const char* expected) {
        Operand o;
        o.pos = m_tok.pos;
        bool negative = false;
        // A minus must be followed directly by a number token and only negates it, so - Qty is
        // rejected.
        if (m_tok.kind == Token::Kind::Minus) {
            negative = true;
            advance();
            if (m_tok.kind != Token::Kind::Number)
                fail(QStringLiteral("expected a number after '-'"), m_tok.pos);
        }
        switch (m_tok.kind) {
        case Token::Kind::Text:
            o.kind = Operand::Kind::Text;
            o.text = m_tok.text;
            break;
        case Token::Kind::Name:
            o.kind = Operand::Kind::Field;
            o.text = m_tok.text;
            break;
        case Token::Kind::Number:
            o.kind = Operand::Kind::Number;
            o.text = (negative ? QStringLiteral("-") : QString()) + m_tok.text;
            o.number = o.text.toDouble();
            o.isInteger = !m_tok.text.contains(QLatin1Char('.'));
            break;
        // Bare words are the literals true, false and null, or field names; operator words are
        // refused, so a missing operand is reported rather than read as a field.
        case Token::Kind::Ident:
            if (isKeyword("true") || isKeyword("false")) {
                o.kind = Operand::Kind::Boolean;
                o.boolean = isKeyword("true");
            } else if (isKeyword("null")) {
                o.kind = Operand::Kind::Null;
            } else if (isKeyword("and") || isKeyword("or") || isKeyword("not") || isKeyword("like") ||
                       isKeyword("is")) {
                fail(QStringLiteral("expected %1 but found '%2'").arg(QLatin1String(expected), m_tok.text),
                     m_tok.pos);
            } else {
                o.kind = Operand::Kind::Field;
            }
            o.text = m_tok.text;
            break;
        case Token::Kind::End:
            fail(QStringLiteral("expected %1 but the text ends").arg(QLatin1String(expected)), m_tok.pos);
        default:
            fail(QStringLiteral("expected %1 but found '%2'").arg(QLatin1String(expected), m_tok.text),
                 m_tok.pos);
        }
        advance();
        return o;
    }

    std::shared_ptr<const Node> parsePredicate() {
        auto n = std::make_shared<Node>();
        n->pos = m_tok.pos;
        n->a = parseOperand("a field name or a value");
        if (m_tok.kind == Token::Kind::Compare) {
            static const QStringList ops = {"=", "<>", "<", ">", "<=", ">=", "!="};
            // Op(i) converts the list position straight to Op, so the first six entries must stay
            // in Op's declared order; != at position 6 is folded into Ne.
            const int i = int(ops.indexOf(m_tok.text));
            n->kind = Node::Kind::Compare;
            n->op = i == 6 ? Op::Ne : Op(i);
            advance();
            n->b = parseOperand("a field name or a value");
        } else if (isKeyword("like") || isKeyword("not")) {
            if (isKeyword("not")) {
                n->negate = true;
                advance();
                if (!isKeyword("like"))
                    fail(QStringLiteral("expected LIKE after NOT"), m_tok.pos);
            }
            n->kind = Node::Kind::Like;
            advance();
            n->b = parseOperand("a pattern");
        } else if (isKeyword("is")) {
            advance();
            if (isKeyword("not")) {
                n->negate = true;
                advance();
            }
            if (!isKeyword("null"))
                fail(QStringLiteral("expected NULL after IS"), m_tok.pos);
            advance();
            n->kind = Node::Kind::IsNull;
        } else {
            // An operand with nothing after it is kept as a bare condition, for the binder to
            // accept or reject.
            n->kind = Node::Kind::Truth;
        }
        return n;
    }

    // Refers to the caller's text, which must outlive the parser.
    const QString& m_src;
    int m_at = 0;
    Token m_tok;
};

} // namespace

std::shared_ptr<const Node> parse(const QString& text) {
    // A blank text gives no tree, which the filter treats as no condition.
    if (text.trimmed().isEmpty())
        return nullptr;
    Parser p(text);
    return p.parseAll();
}

} // namespace FilterAst
