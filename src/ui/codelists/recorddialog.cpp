/*
 * Builds a form dialog row by row: addField makes an edit bound to a callback, and addOkButton
 * adds the button that accepts the dialog when its rule answers true, together with the close
 * button.
 */
#include "codelists/recorddialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

RecordDialog::RecordDialog(Session &session, const QString &name, const QString &caption, QWidget *parent)
    : Screen(session, name, caption, parent)
{
    setPlacement(Placement::RightEdge);
    setShade(Shade::Boja4);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_form = new QFormLayout;
    contentLayout()->addLayout(m_form);
}

QLineEdit *RecordDialog::addField(const QString &label, const FieldFormat &format, const QString &text,
                                  std::function<void(const QString &)> bound)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(label.chopped(label.endsWith(QLatin1Char(':')) ? 1 : 0));
    if (format.maxLength() > 0)
        edit->setMaxLength(format.maxLength());
    if (QValidator *v = format.makeValidator(edit))
        edit->setValidator(v);
    edit->setAlignment(format.alignment());
    // The width follows the length limit, kept between 8 and 60 characters: 6 gives 8, 10 gives
    // 10, 80 gives 60; without a limit it is 40.
    const int chars = format.maxLength() > 0 ? qBound(8, format.maxLength(), 60) : 40;
    edit->setMinimumWidth(chars * edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 12);
    // Set before textChanged is connected, so the starting text is not sent to bound.
    edit->setText(text);
    connect(edit, &QLineEdit::textChanged, this, [bound = std::move(bound)](const QString &t) { bound(t); });
    m_form->addRow(new QLabel(label, this), edit);
    m_fields << edit;
    return edit;
}

void RecordDialog::addOkButton(std::function<bool()> rule)
{
    QPushButton *ok = addButton(QStringLiteral("OK"), [this, rule = std::move(rule)] {
        if (rule())
            accept();
    });
    ok->setDefault(true);
    addCloseButton();
}

} // namespace osa::ui
