#pragma once

#include "common/fieldformat.h"
#include "common/screen.h"

#include <functional>

class QFormLayout;
class QLineEdit;

namespace osa::ui {

// A small modal dialog that enters or changes one record: labelled fields, "OK" and "X", placed at
// the right edge of the screen. Each field is bound to a session variable through its setter, so
// the variable holds what was typed even when the dialog is closed with "X". "OK" runs the rule
// as one guarded action; when the rule answers true the dialog closes, else it stays open.
//
//   auto *code = addField(QStringLiteral("šifra:"), FieldFormat::text(10), s.sgra,
//                         [&s](const QString &t) { s.sgra = t; });
//   addOkButton([&s] { return codelists::addGroup(s, s.sgra, s.imegra, s.stopagra); });
class RecordDialog : public Screen
{
    Q_OBJECT
public:
    RecordDialog(Session &session, const QString &name, const QString &caption, QWidget *parent = nullptr);

    // A field showing `text` in `format`; `bound` receives every change.
    QLineEdit *addField(const QString &label, const FieldFormat &format, const QString &text,
                        std::function<void(const QString &)> bound);
    // "OK" (the default button) and "X".
    void addOkButton(std::function<bool()> rule);

    QLineEdit *field(int index) const { return m_fields.value(index); }

private:
    QFormLayout *m_form = nullptr;
    QList<QLineEdit *> m_fields;
};

} // namespace osa::ui
