/*
 * Keeps an SQL condition and its values side by side and later binds those values to a statement.
 * The values must stand in the order of their "?" marks, which joining two filters preserves.
 * Binding goes by the type a variant holds, so the caller's choice of type decides how the value
 * reaches the database.
 */
#include "store/filter.h"

#include "common/decimal.h"
#include "store/database.h"

#include <QDate>

namespace osa::store {

Filter::Filter(QString condition, QVariantList values)
    : m_condition(std::move(condition)), m_values(std::move(values))
{
}

// The field name becomes part of the SQL text as it is; the value stays outside it.
Filter Filter::equals(const QString &field, const QVariant &value)
{
    return Filter(field + QStringLiteral(" = ?"), {value});
}

Filter Filter::operator&&(const Filter &other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    // "a = ?" with 1 and "b = ?" with 2 give "(a = ?) AND (b = ?)" with 1, 2. The brackets keep an
    // OR inside one side from binding across the AND.
    QVariantList values = m_values;
    values += other.m_values;
    return Filter(QStringLiteral("(") + m_condition + QStringLiteral(") AND (") + other.m_condition
                      + QStringLiteral(")"),
                  values);
}

void bindValue(Statement &st, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        // A null text or date still goes through the overload of its own type, which decides how
        // an empty one is bound.
        if (value.metaType() == QMetaType::fromType<QString>())
            st.bind(index, QString());
        else if (value.metaType() == QMetaType::fromType<QDate>())
            st.bind(index, QDate());
        else
            st.bindNull(index);
        return;
    }
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Decimal>())
        st.bind(index, value.value<Decimal>());
    else if (type == QMetaType::fromType<QDate>())
        st.bind(index, value.toDate());
    else if (type == QMetaType::fromType<bool>())
        st.bind(index, value.toBool());
    else if (type == QMetaType::fromType<int>() || type == QMetaType::fromType<qint64>()
             || type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<uint>())
        st.bind(index, value.toLongLong());
    else if (type == QMetaType::fromType<QByteArray>())
        st.bind(index, value.toByteArray());
    else
        st.bind(index, value.toString());
}

void bindValues(Statement &st, const QVariantList &values, int first)
{
    // With three values and first = 2, the parameters 2, 3 and 4 are bound.
    for (const QVariant &value : values)
        bindValue(st, first++, value);
}

} // namespace osa::store
