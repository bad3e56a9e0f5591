/*
 * Builds the print dialogs: two option groups bound to settings on top, then an area for further
 * options, then a row of buttons. Callers fill the last two through the add methods, which append
 * in call order. A report button checks its precondition, runs the report as a job on a worker
 * thread and then does its follow-up. Options write to the session's settings as soon as they
 * change, so closing the dialog takes back no choice.
 */
#include "common/printdialog.h"

#include "common/colours.h"
#include "common/fieldformat.h"
#include "common/jobrunner.h"
#include "session/guard.h"
#include "common/optiongroup.h"
#include "pages/pagewriter.h"
#include "common/standardkeys.h"
#include "session/session.h"
#include "pages/viewer.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

PrintDialog::PrintDialog(Session &session, const QString &name, const QString &caption,
                         const QString &viewerSetting, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    paintBackground(this, session.settings(), Shade::Boja3);

    m_tableStyle = new OptionGroup(session.settings(), QStringLiteral("korcrte"), PageWriter::tableStyleCaptions(), this);
    m_viewer = new OptionGroup(session.settings(), viewerSetting, viewerCaptions(), this);
    auto *groups = new QHBoxLayout;
    groups->addWidget(m_tableStyle);
    groups->addWidget(m_viewer);

    m_options = new QVBoxLayout;
    m_buttons = new QHBoxLayout;
    // The stretch goes in first, so buttons added later gather at the right edge.
    m_buttons->addStretch(1);
    auto *root = new QVBoxLayout(this);
    root->addLayout(groups);
    root->addLayout(m_options);
    root->addLayout(m_buttons);
    addHelpKey(this, session);
}

// The simplest ready-made form: one report button with neither check nor follow-up, and a close
// button. The caller owns the dialog.
std::unique_ptr<PrintDialog> PrintDialog::forCodeList(Session &session, const QString &name,
                                                      const QString &viewerSetting, std::function<void()> report,
                                                      QWidget *parent)
{
    auto dialog = std::make_unique<PrintDialog>(session, name, QStringLiteral("ispis"), viewerSetting, parent);
    dialog->addReportButton(QStringLiteral("Ispis"), std::move(report));
    dialog->addCloseButton();
    return dialog;
}

OptionGroup *PrintDialog::addOptionGroup(const QString &settingName, const QStringList &captions)
{
    auto *group = new OptionGroup(m_session.settings(), settingName, captions, this);
    m_options->addWidget(group);
    return group;
}

QCheckBox *PrintDialog::addFlag(const QString &caption, const QString &settingName)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(settingName);
    // Set before the signal is connected, so showing the stored value does not write it back.
    box->setChecked(m_session.settings().flag(settingName));
    connect(box, &QCheckBox::toggled, this,
            [this, settingName](bool on) { m_session.settings().setFlag(settingName, on); });
    m_options->addWidget(box);
    return box;
}

// The report runs on the worker thread and must not touch widgets; what it asks goes through the
// prompter. The ready check and the follow-up run on the interface thread, so reading fields and
// updating the dialog belong there. Both may be empty.
QPushButton *PrintDialog::addReportButton(const QString &caption, std::function<void()> report,
                                          std::function<bool()> ready, std::function<void()> after)
{
    auto *button = new QPushButton(caption, this);
    // Keeps Enter in a field of the dialog from starting a report.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, report = std::move(report), ready = std::move(ready), after = std::move(after)] {
                // Stays false when the ready check refuses, when the job is stopped or when it
                // throws, so the follow-up runs only for a report that came to its end.
                bool ran = false;
                runGuarded(m_session, [&] {
                    if (ready && !ready())
                        return;
                    JobDisplay display;
                    display.name = objectName() + QStringLiteral("posao");
                    display.label = QStringLiteral("izrada ispisa, pričekajte...");
                    // Taken at the click and not when the button is made, so a follower set later
                    // still counts.
                    display.follow = m_follow;
                    ran = runJob(m_session, display, this, report);
                });
                if (ran && after)
                    after();
            });
    m_buttons->addWidget(button);
    giveStandardKey(button);
    return button;
}

QPushButton *PrintDialog::addCloseButton()
{
    auto *button = new QPushButton(QStringLiteral("X"), this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    m_buttons->addWidget(button);
    return button;
}

// Reads a date from the field and writes it to the caller's variable only when the text parses. On
// an error the user is told first, then showDates runs, and the focus goes back to the field; the
// date is unchanged and false tells the caller not to go on.
bool PrintDialog::takeDateField(QLineEdit *field, QDate &date, const std::function<void()> &showDates)
{
    const FieldFormat::Parsed parsed = FieldFormat::date().parse(field->text());
    if (!parsed.ok()) {
        m_session.prompter().inform(QStringLiteral("OSA"), parsed.error, MessageIcon::Stop);
        showDates();
        field->setFocus();
        return false;
    }
    date = parsed.value.toDate();
    // The text now agrees with the date taken, so it no longer counts as an edit waiting to be
    // read.
    field->setModified(false);
    return true;
}

} // namespace osa::ui
