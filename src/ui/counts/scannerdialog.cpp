/*
 * Builds a modal dialog around one text box that collects typed lines, and hands its content back
 * as an optional string. The constructor lays out the box, the instructions and the buttons, then
 * gives the box the focus. capture() runs the dialog and reads text(), which holds a value only
 * once the confirm button has stored one.
 */
#include "counts/scannerdialog.h"

#include "common/colours.h"
#include "common/dialogbuttons.h"
#include "common/plainlabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace osa::ui {

ScannerDialog::ScannerDialog(const store::Settings *settings, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("metrologic"));
    setWindowTitle(QStringLiteral("metrologic"));
    setModal(true);
    if (settings)
        paintBackground(this, *settings, Shade::Boja1);

    auto *root = new QVBoxLayout(this);
    m_box = new QPlainTextEdit(this);
    m_box->setObjectName(QStringLiteral("ocitano"));
    // The Tab key moves the focus on instead of entering a character, so no Tab press ends up in
    // the captured text.
    m_box->setTabChangesFocus(true);
    m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics fm = m_box->fontMetrics();
    m_box->setMinimumSize(fm.horizontalAdvance(QLatin1Char('M')) * 30, fm.height() * 14);
    root->addWidget(m_box, 1);

    const QStringList instructions{
        QStringLiteral("stavite čitač u postolje ili odskanirajte \"Transmit All Records\""),
        QStringLiteral("ako su očitani podaci u redu kliknite na OK"),
        QStringLiteral("ako nisu dignite čitač iz postolja i kliknite na X"),
    };
    for (const QString &line : instructions)
        root->addWidget(plainLabel(line, this));

    const DialogButtons buttons = addDialogButtons(this, root);
    m_ok = buttons.confirm;
    m_cancel = buttons.cancel;
    // The default button would take a scanner's Enter only were the box not focused; the box
    // keeps it, and "OK" is pressed on purpose.
    m_ok->setDefault(false);
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Stored before accept() closes the dialog. An empty box gives an empty string, which a
        // caller can tell from the none of an abandoned reading.
        m_text = m_box->toPlainText();
        accept();
    });
    m_box->setFocus();
}

std::optional<QString> ScannerDialog::capture(const store::Settings *settings, QWidget *parent)
{
    ScannerDialog dialog(settings, parent);
    dialog.exec();
    return dialog.text();
}

} // namespace osa::ui
