#pragma once

#include "common/decimal.h"

#include <QString>
#include <QVariant>
#include <functional>

class QLineEdit;
class QObject;
class QValidator;

namespace osa::store {
struct FieldDef;
}

namespace osa::ui {

// How one value is shown, typed and read back in a grid cell or an entry field: the display text, the
// text an editor starts from, the characters an editor lets through, and the check of typed text with
// the Croatian message that refuses it. Numbers are shown with the decimal comma.
class FieldFormat
{
public:
    enum class Kind { Text, Digits, Integer, Number, Date, Logical };

    FieldFormat() = default;

    // Text of up to `maxLength` characters (0: no limit).
    static FieldFormat text(int maxLength = 0);
    // Only digits, at most `width` of them (the six-digit location code).
    static FieldFormat digits(int width);
    static FieldFormat integer(int maxDigits = 0);
    // A number at `decimals` decimals with at most `integerDigits` before the comma (0: no limit),
    // optionally with "." between groups of three.
    static FieldFormat number(int decimals, int integerDigits = 0, bool grouped = false);
    // A numeric input mask of nines: "999.999" (three digits, three decimals), "999,999,999.99999"
    // (grouped, five decimals). The point marks the decimals, a comma asks for grouping.
    static FieldFormat mask(const QString &mask);
    static FieldFormat amount();   // zarez: two decimals shown, five kept
    static FieldFormat amount5();  // zarez5
    static FieldFormat quantity(); // zarez3
    static FieldFormat date();     // dd/mm/yyyy
    static FieldFormat logical();  // a tick
    // The plain form of a stored field: its text width, its stored decimals, its date or flag.
    static FieldFormat forField(const store::FieldDef &field);

    Kind kind() const { return m_kind; }
    int decimals() const { return m_decimals; }
    // Characters an editor accepts; 0 when unlimited.
    int maxLength() const;
    Qt::Alignment alignment() const;

    QString display(const QVariant &value) const;
    QString editText(const QVariant &value) const;

    // The typed text read as a value to store, or why it is refused (a Croatian message).
    struct Parsed
    {
        QVariant value;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };
    Parsed parse(const QString &typed) const;

    // A validator that keeps out characters the format can never take; nullptr where any text goes.
    QValidator *makeValidator(QObject *parent) const;
    // Gives an editor the format's limit, validator and alignment.
    void applyTo(QLineEdit *editor) const;

private:
    Kind m_kind = Kind::Text;
    int m_length = 0;   // Text: characters; Digits/Integer: digits; Number: digits before the comma
    int m_decimals = 0; // Number
    int m_minEditDecimals = 0;
    bool m_grouped = false;
    std::function<QString(Decimal)> m_show; // Number display override (zarez, zarez3, zarez5)
};

} // namespace osa::ui
