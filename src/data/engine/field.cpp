/*
 * Field is a handle onto one column of its dataset. Reads fetch the current row's value at m_index
 * through the dataset and convert it with Values. Writes convert the argument to the field's type,
 * passing the field name for error messages, before handing it to writeValue.
 */
#include "data/engine/field.h"

#include "data/engine/clientdataset.h"

const FieldDef& Field::def() const {
    return m_ds->fieldDef(m_index);
}

const Value& Field::raw() const {
    return m_ds->readValue(m_index);
}

qint64 Field::asLargeInt() const {
    return Values::toInteger(raw(), name());
}

double Field::asFloat() const {
    return Values::toFloat(raw(), name());
}

bool Field::asBoolean() const {
    return Values::toBoolean(raw(), name());
}

QDateTime Field::asDateTime() const {
    return Values::toDateTime(raw(), name());
}

// A byte value is returned as it is; any other value goes through its text form as UTF-8.
QByteArray Field::asBytes() const {
    const Value& v = raw();
    if (const auto* b = std::get_if<QByteArray>(&v))
        return *b;
    return Values::toText(v).toUtf8();
}

void Field::setAsString(const QString& v) {
    m_ds->writeValue(m_index, Values::fromText(type(), v, name()));
}

void Field::setAsInteger(qint64 v) {
    m_ds->writeValue(m_index, Values::fromVariant(type(), QVariant::fromValue(v), name()));
}

// A float written into a Float field is stored directly; other types go through conversion.
void Field::setAsFloat(double v) {
    m_ds->writeValue(m_index, type() == FieldType::Float ? Value{v} : Values::fromVariant(type(), v, name()));
}

void Field::setAsBoolean(bool v) {
    m_ds->writeValue(m_index,
                     type() == FieldType::Boolean ? Value{v} : Values::fromVariant(type(), v, name()));
}

void Field::setAsDateTime(const QDateTime& v) {
    m_ds->writeValue(m_index, Values::fromVariant(type(), v, name()));
}

void Field::setAsBytes(const QByteArray& v) {
    m_ds->writeValue(m_index, Values::fromVariant(type(), v, name()));
}

void Field::setValue(const QVariant& v) {
    m_ds->writeValue(m_index, Values::fromVariant(type(), v, name()));
}

// Same-typed fields copy the raw value without conversion; otherwise the value goes through
// QVariant and this field's conversion.
void Field::assign(const Field& other) {
    if (type() == other.type())
        m_ds->writeValue(m_index, other.raw());
    else
        setValue(other.value());
}

void Field::clear() {
    m_ds->writeValue(m_index, Value{});
}
