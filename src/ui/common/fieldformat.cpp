/*
 * Turns stored values into display and edit text, and typed text back into values, with one branch
 * per Kind. The factory functions fill in a plain value object, which the other methods only read.
 * Checking has two stages: applyTo limits the characters an editor takes while typing, and parse
 * makes the full check on the finished text. A refusal comes back as an error text with an empty
 * value, so callers must test ok() before they use the value.
 */
#include "common/fieldformat.h"

#include "common/formats.h"
#include "store/schema.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace osa::ui {

namespace {

// Accepts whichever type the variant holds. Text that does not parse becomes a default Decimal,
// and an invalid variant ends in toLongLong, which gives 0, so an empty value is formatted as a
// number and not reported.
Decimal toDecimal(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.metaType() == QMetaType::fromType<QString>())
        return Decimal::parse(value.toString()).value_or(Decimal());
    if (value.metaType() == QMetaType::fromType<double>())
        return Decimal::fromDouble(value.toDouble());
    return Decimal::fromInt(value.toLongLong());
}

// The keypad's decimal key types the decimal comma in a number field, whatever the keyboard layout
// makes of it: a dot there would be read as a thousands separator.
class KeypadComma : public QObject
{
public:
    // The editor is also the parent, so the filter is destroyed with it and m_editor cannot
    // dangle.
    explicit KeypadComma(QLineEdit *editor) : QObject(editor), m_editor(editor) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_editor && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The layout decides whether the keypad key arrives as a period or a comma, so both
            // are tested. A dot from the main keys has no KeypadModifier and passes through, which
            // keeps grouping dots typable.
            if (key->modifiers().testFlag(Qt::KeypadModifier)
                && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma)) {
                m_editor->insert(QStringLiteral(","));
                // Consuming the event stops the key's own character from being typed after the
                // comma.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_editor;
};

// The result fits qint64 up to 18 digits; 19 would overflow.
qint64 powerOfTen(int digits)
{
    qint64 p = 1;
    for (int i = 0; i < digits; ++i)
        p *= 10;
    return p;
}

} // namespace

FieldFormat FieldFormat::text(int maxLength)
{
    FieldFormat f;
    f.m_kind = Kind::Text;
    f.m_length = maxLength;
    return f;
}

FieldFormat FieldFormat::digits(int width)
{
    FieldFormat f;
    f.m_kind = Kind::Digits;
    f.m_length = width;
    return f;
}

FieldFormat FieldFormat::integer(int maxDigits)
{
    FieldFormat f;
    f.m_kind = Kind::Integer;
    f.m_length = maxDigits;
    return f;
}

FieldFormat FieldFormat::number(int decimals, int integerDigits, bool grouped)
{
    FieldFormat f;
    f.m_kind = Kind::Number;
    f.m_decimals = qBound(0, decimals, Decimal::Scale);
    // Starting equal to the decimals means editText trims nothing by default; amount, amount5 and
    // quantity lower it afterwards.
    f.m_minEditDecimals = f.m_decimals;
    f.m_length = integerDigits;
    f.m_grouped = grouped;
    return f;
}

// Only nines are counted, so "999,999,999.99999" gives nine digits before the comma, five decimals
// and grouping. Without a point the whole mask is the integer part and there are no decimals.
FieldFormat FieldFormat::mask(const QString &mask)
{
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? mask : mask.left(point);
    const QString fraction = point < 0 ? QString() : mask.mid(point + 1);
    return number(int(fraction.count(QLatin1Char('9'))), int(whole.count(QLatin1Char('9'))),
                  whole.contains(QLatin1Char(',')));
}

FieldFormat FieldFormat::amount()
{
    FieldFormat f = number(5, 0, true);
    f.m_minEditDecimals = 2;
    f.m_show = [](Decimal d) { return zarez(d); };
    return f;
}

FieldFormat FieldFormat::amount5()
{
    FieldFormat f = number(5, 0, true);
    f.m_minEditDecimals = 2;
    f.m_show = [](Decimal d) { return zarez5(d); };
    return f;
}

// With no minimum of decimals for editing, 2,500 opens as 2,5 and 2,000 as 2.
FieldFormat FieldFormat::quantity()
{
    FieldFormat f = number(3, 0, true);
    f.m_minEditDecimals = 0;
    f.m_show = [](Decimal d) { return zarez3(d); };
    return f;
}

FieldFormat FieldFormat::date()
{
    FieldFormat f;
    f.m_kind = Kind::Date;
    return f;
}

FieldFormat FieldFormat::logical()
{
    FieldFormat f;
    f.m_kind = Kind::Logical;
    return f;
}

FieldFormat FieldFormat::forField(const store::FieldDef &field)
{
    switch (field.type) {
    case store::FieldType::Text:
        return text(field.width);
    case store::FieldType::Number:
        // A number field that declares no decimals gets the full Decimal::Scale, not whole numbers
        // only.
        return number(field.decimals > 0 ? field.decimals : Decimal::Scale);
    case store::FieldType::Integer:
        return integer(field.width);
    case store::FieldType::Date:
        return date();
    case store::FieldType::Logical:
        return logical();
    case store::FieldType::Picture:
        break;
    }
    return text();
}

int FieldFormat::maxLength() const
{
    switch (m_kind) {
    case Kind::Text:
    case Kind::Digits:
        return m_length;
    case Kind::Integer:
        // With four digits the editor takes five characters, so -1234 fits. 12345 fits as well and
        // is left for parse to refuse.
        return m_length > 0 ? m_length + 1 : 0; // a sign
    case Kind::Date:
        return 10;
    case Kind::Number:
    case Kind::Logical:
        break;
    }
    return 0;
}

Qt::Alignment FieldFormat::alignment() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Number:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Kind::Logical:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString FieldFormat::display(const QVariant &value) const
{
    switch (m_kind) {
    case Kind::Text:
    case Kind::Digits:
        return value.toString();
    case Kind::Integer:
        return QString::number(value.toLongLong());
    case Kind::Number: {
        const Decimal d = toDecimal(value);
        // An m_show function replaces both the decimals and the grouping setting, but only for
        // display; editText and parse still use m_decimals.
        return m_show ? m_show(d) : decimalText(d, m_decimals, m_grouped);
    }
    case Kind::Date:
        return dateText(value.toDate());
    case Kind::Logical:
        return QString();
    }
    return value.toString();
}

QString FieldFormat::editText(const QVariant &value) const
{
    if (m_kind != Kind::Number)
        return display(value);
    // Grouping is left out, so the user edits bare digits and a comma.
    QString s = decimalText(toDecimal(value), m_decimals, false);
    // Trailing zeros beyond what the format always shows only get in the way of typing.
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        // The size expression counts the digits after the comma. With a minimum of two, 12,50000
        // stops at 12,50 and 12,34500 at 12,345.
        while (s.size() - comma - 1 > m_minEditDecimals && s.endsWith(QLatin1Char('0')))
            s.chop(1);
        // When the minimum is zero all decimals may be gone, which would leave a bare comma at the
        // end.
        if (s.endsWith(QLatin1Char(',')))
            s.chop(1);
    }
    return s;
}

// Empty input is never refused: it gives empty text, zero, an invalid QDate or false, depending on
// the kind. Text keeps its outer spaces, while digits, numbers and dates are read from the trimmed
// copy.
FieldFormat::Parsed FieldFormat::parse(const QString &typed) const
{
    const QString t = typed.trimmed();
    switch (m_kind) {
    case Kind::Text:
        return {typed, {}};
    case Kind::Digits: {
        static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]*$"));
        if (!onlyDigits.match(t).hasMatch() || (m_length > 0 && t.size() > m_length))
            return {{}, QStringLiteral("Upišite najviše %1 znamenki (samo brojke): %2").arg(m_length).arg(typed)};
        return {t, {}};
    }
    case Kind::Integer: {
        if (t.isEmpty())
            return {qint64(0), {}};
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // The minus sign is not counted, so -1234 has four digits; leading zeros are, so 0012 has
        // four too.
        const int digits = int(t.size() - (t.startsWith(QLatin1Char('-')) ? 1 : 0));
        if (!ok)
            return {{}, QStringLiteral("Neispravan cijeli broj: %1").arg(typed)};
        if (m_length > 0 && digits > m_length)
            return {{}, QStringLiteral("Broj %1 je prevelik (najviše %2 znamenki).").arg(typed).arg(m_length)};
        return {v, {}};
    }
    case Kind::Number: {
        if (t.isEmpty())
            return {QVariant::fromValue(Decimal()), {}};
        const TypedNumber n = parseTypedNumber(t);
        // Tested before the value, so that a decimal dot gets the hint about the comma instead of
        // the general message.
        if (n.decimalDot)
            return {{}, QStringLiteral("Decimale se pišu iza zareza: 1,5")};
        const std::optional<Decimal> d = n.value;
        if (!d)
            return {{}, QStringLiteral("Neispravan broj: %1 (upišite npr. 1.234,56).").arg(typed)};
        // Extra decimals are refused, not rounded away: at three decimals 1,2345 fails, while
        // 1,2300 equals its rounded self and passes.
        if (d->roundTo(m_decimals) != *d)
            return {{}, QStringLiteral("Broj %1 ima previše decimala (dozvoljeno %2).").arg(typed).arg(m_decimals)};
        if (m_length > 0) {
            // raw() counts units of 1/Decimal::One, so the division drops the decimals. Taking the
            // sign off first gives negatives the same limit: with three digits 999,999 and
            // -999,999 pass, 1000 does not.
            const qint64 whole = (d->isNegative() ? -d->raw() : d->raw()) / Decimal::One;
            if (whole >= powerOfTen(m_length))
                return {{},
                        QStringLiteral("Broj %1 je prevelik (najviše %2 znamenki prije decimalnog zareza).")
                            .arg(typed)
                            .arg(m_length)};
        }
        return {QVariant::fromValue(*d), {}};
    }
    case Kind::Date: {
        if (t.isEmpty())
            return {QDate(), {}};
        const QDate d = parseDate(t);
        if (!d.isValid())
            return {{}, QStringLiteral("Neispravan datum: %1 (upišite dan/mjesec/godinu, npr. 31/12/2024).")
                            .arg(typed)};
        return {d, {}};
    }
    case Kind::Logical:
        return {QVariant(typed == QLatin1String("1") || typed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0),
                {}};
    }
    return {typed, {}};
}

// The patterns are looser than parse because half-typed text must get through: a lone minus or
// 1,2,3 is let in here and judged later.
QValidator *FieldFormat::makeValidator(QObject *parent) const
{
    QString pattern;
    switch (m_kind) {
    case Kind::Digits:
        pattern = m_length > 0 ? QStringLiteral("[0-9]{0,%1}").arg(m_length) : QStringLiteral("[0-9]*");
        break;
    case Kind::Integer:
        pattern = QStringLiteral("-?[0-9]*");
        break;
    case Kind::Number:
        pattern = QStringLiteral("[ ]*-?[0-9.,]*[ ]*");
        break;
    case Kind::Date:
        pattern = QStringLiteral("[0-9./]*");
        break;
    default:
        return nullptr;
    }
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

void FieldFormat::applyTo(QLineEdit *editor) const
{
    // Zero stands for no limit here, but QLineEdit would take it literally and accept no text, so
    // the call is skipped.
    if (maxLength() > 0)
        editor->setMaxLength(maxLength());
    if (QValidator *v = makeValidator(editor))
        editor->setValidator(v);
    editor->setAlignment(alignment());
    if (m_kind == Kind::Number)
        editor->installEventFilter(new KeypadComma(editor));
}

} // namespace osa::ui
