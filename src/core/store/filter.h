#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace osa::store {

class Statement;

// A typed predicate over one table: an SQL condition written by the program (never from user
// text) with its values bound as parameters. Placeholders are written "?" and numbered on use.
class Filter
{
public:
    Filter() = default;
    // `condition` uses "?" for each value in `values`, in order.
    Filter(QString condition, QVariantList values = {});

    static Filter equals(const QString &field, const QVariant &value);

    bool isEmpty() const { return m_condition.isEmpty(); }
    const QString &condition() const { return m_condition; }
    const QVariantList &values() const { return m_values; }

    // Both conditions (an empty side is no condition).
    Filter operator&&(const Filter &other) const;

private:
    QString m_condition;
    QVariantList m_values;
};

// Binds a QVariant holding QString, integer, bool, osa::Decimal, QDate or QByteArray.
void bindValue(Statement &st, int index, const QVariant &value);
// Binds `values` in order to the parameters from `first` on (bindValue for each).
void bindValues(Statement &st, const QVariantList &values, int first = 1);

} // namespace osa::store
