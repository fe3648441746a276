#pragma once
// Internal to the filter: the parse tree and the tree bound to a dataset's fields.

#include "data/engine/value.h"

#include <QString>
#include <memory>
#include <vector>

namespace FilterAst {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

struct Operand {
    enum class Kind { Field, Text, Number, Boolean, Null } kind = Kind::Null;
    QString text;      // field name or text literal
    double number = 0; // number literal
    bool isInteger = false;
    bool boolean = false;
    int pos = 0; // 1-based position in the filter text
};

struct Node {
    enum class Kind { Or, And, Not, Compare, Like, IsNull, Truth } kind = Kind::Compare;
    std::shared_ptr<const Node> left, right; // Or/And: both; Not: left
    Operand a, b;                            // Compare: a op b; Like: a LIKE b; IsNull/Truth: a
    Op op = Op::Eq;
    bool negate = false; // NOT LIKE, IS NOT NULL
    int pos = 0;
};

enum class Tri { False, True, Unknown };

// A node ready to run on rows: field slots resolved, literals converted to the field's kind.
struct Bound {
    enum class Kind {
        Or,
        And,
        Not,
        Constant,   // folded at bind time
        FieldConst, // field op literal
        FieldField, // field op field
        Prefix,     // text field = 'abc*'
        Like,       // text field LIKE pattern
        IsNull,
    } kind = Kind::Constant;
    std::unique_ptr<Bound> left, right;
    Tri constant = Tri::False;
    int slot = -1, slot2 = -1;
    FieldType type = FieldType::String, type2 = FieldType::String;
    Op op = Op::Eq;
    Value literal;
    QString pattern;
    bool negate = false;
    bool caseInsensitive = false;
};

std::shared_ptr<const Node> parse(const QString& text); // nullptr for blank text

} // namespace FilterAst
