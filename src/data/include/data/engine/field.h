#pragma once
// A light accessor on one field of a dataset's current row: read and write in any of the usual
// types. Reads of an empty dataset give an empty (null) value; writes need edit or insert mode.

#include "data/engine/value.h"
#include "data/schema/fielddef.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class ClientDataSet;

class Field {
public:
    Field(ClientDataSet* dataSet, int index)
        : m_ds(dataSet)
        , m_index(index) {}

    [[nodiscard]] const FieldDef& def() const;
    [[nodiscard]] const QString& name() const { return def().name; }
    [[nodiscard]] FieldType type() const { return def().type; }
    [[nodiscard]] FieldKind kind() const { return def().kind; }
    [[nodiscard]] int size() const { return def().size; }
    [[nodiscard]] int index() const { return m_index; }

    [[nodiscard]] const Value& raw() const;
    [[nodiscard]] bool isNull() const { return Values::isNull(raw()); }
    [[nodiscard]] QString asString() const { return Values::toText(raw()); }
    // Throws EDatabaseError when the value does not convert (a text that is not a number).
    [[nodiscard]] int asInteger() const { return int(asLargeInt()); }
    [[nodiscard]] qint64 asLargeInt() const;
    [[nodiscard]] double asFloat() const;
    [[nodiscard]] bool asBoolean() const;
    [[nodiscard]] QDateTime asDateTime() const;
    [[nodiscard]] QByteArray asBytes() const;
    [[nodiscard]] QVariant value() const { return Values::toVariant(raw()); }

    // Each converts to the field's type (throws EDatabaseError when it cannot); texts longer
    // than a text field's size are cut to it.
    void setAsString(const QString& v);
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsBoolean(bool v);
    void setAsDateTime(const QDateTime& v);
    void setAsBytes(const QByteArray& v);
    void setValue(const QVariant& v);
    // Takes the value of `other` (of any dataset), converted when the types differ.
    void assign(const Field& other);
    void clear();

private:
    ClientDataSet* m_ds;
    int m_index;
};
