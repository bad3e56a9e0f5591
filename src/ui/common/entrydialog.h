#pragma once

#include "common/colours.h"
#include "common/fieldformat.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace osa {
class Session;
}

namespace osa::ui {

// A small modal dialog that collects a record's values: the new-record and change dialogs of the
// code lists ("novi račun", "nova grupa", "izmjena grupe", …). Labelled fields with their formats,
// "OK" and "X". "OK" runs the caller's handler under the action guard; the dialog closes when the
// handler returns true and stays open otherwise (a duplicate code, an empty one). Placed at the right
// edge of the screen unless told otherwise; background boja4.
//
//   EntryDialog dialog(session, QStringLiteral("novigra"), QStringLiteral("nova grupa"));
//   QLineEdit *code = dialog.addField(QStringLiteral("šifra:"), session.sgra, FieldFormat::text(10));
//   QLineEdit *rate = dialog.addField(QStringLiteral("stopa:"), QVariant::fromValue(session.stopagra),
//                                     FieldFormat::mask(QStringLiteral("999.999")));
//   dialog.onAccept([&] {
//       const auto r = dialog.value(rate);   // a refused number has shown its message
//       if (!r) return false;
//       …
//   });
class EntryDialog : public QDialog
{
    Q_OBJECT
public:
    EntryDialog(Session &session, const QString &name, const QString &caption, QWidget *parent = nullptr);

    // A labelled field starting from `value`, typed and checked in `format`.
    QLineEdit *addField(const QString &label, const QVariant &value, const FieldFormat &format = FieldFormat::text());
    // The field's value in its format; none, after its Croatian message, when the text is refused.
    std::optional<QVariant> value(QLineEdit *field) const;
    QString text(QLineEdit *field) const;

    void onAccept(std::function<bool()> handler) { m_handler = std::move(handler); }
    void setRightEdge(bool on) { m_rightEdge = on; }
    void setShade(Shade shade);

    QFormLayout *form() const { return m_form; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ok();

    Session &m_session;
    QFormLayout *m_form = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QHash<QLineEdit *, FieldFormat> m_formats;
    std::function<bool()> m_handler;
    bool m_rightEdge = true;
};

} // namespace osa::ui
