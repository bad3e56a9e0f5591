#pragma once

#include "common/jobcontrol.h"

#include <QDialog>
#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QDate;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace osa {
class Session;
}

namespace osa::ui {

class OptionGroup;

// The dialog every report starts from: the table style of the page (`korcrte`: "mreža",
// "vodoravne crte", "okomite crte", "bez crta", "stisnuto") and the viewer of the report family (a
// `korpr_…` setting: "default browser", "word", "excel", "k-meleon", "firefox"), both written into
// the settings as soon as they are chosen. Reports add their own options and buttons; a report
// button runs its report as a job (off the interface thread, with its progress window and
// "prekini", see runJob) under the action guard and leaves the dialog open, so the report can be
// written again with other choices. Background boja3.
//
//   PrintDialog dialog(session, QStringLiteral("ktecaj"), QStringLiteral("ispis"), QStringLiteral("korpr_tecaj"));
//   dialog.addReportButton(QStringLiteral("Ispis"), [&] { writeLocationList(session); });
//   dialog.addCloseButton();
//   dialog.exec();
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    PrintDialog(Session &session, const QString &name, const QString &caption, const QString &viewerSetting,
                QWidget *parent = nullptr);

    // The dialog of the code lists: caption "ispis", the two groups, "Ispis" running `report`, "X".
    static std::unique_ptr<PrintDialog> forCodeList(Session &session, const QString &name,
                                                    const QString &viewerSetting, std::function<void()> report,
                                                    QWidget *parent = nullptr);

    OptionGroup *tableStyle() const { return m_tableStyle; }
    OptionGroup *viewer() const { return m_viewer; }

    // Further options of a report, below the two groups.
    OptionGroup *addOptionGroup(const QString &settingName, const QStringList &captions);
    QCheckBox *addFlag(const QString &caption, const QString &settingName);
    QVBoxLayout *optionsLayout() const { return m_options; }

    // `ready`, when given, runs first on the interface thread (it takes the dialog's fields) and the
    // report runs only when it returns true; `report` runs as a job and must not touch a widget;
    // `after` runs on the interface thread once the report has run to its end.
    QPushButton *addReportButton(const QString &caption, std::function<void()> report,
                                 std::function<bool()> ready = {}, std::function<void()> after = {});
    // What the dialog shows of a running report besides the progress window (its own label and bar).
    void followReports(std::function<void(const JobControl::State &)> follow) { m_follow = std::move(follow); }
    QPushButton *addCloseButton();

protected:
    // Reads the date typed in `field` into `date` and marks the field unmodified. A wrong date is
    // refused with its reason: `showDates` puts back the dates the dialog holds, the field gets the
    // focus again, and the result is false.
    bool takeDateField(QLineEdit *field, QDate &date, const std::function<void()> &showDates);

private:
    Session &m_session;
    QVBoxLayout *m_options = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    OptionGroup *m_tableStyle = nullptr;
    OptionGroup *m_viewer = nullptr;
    std::function<void(const JobControl::State &)> m_follow;
};

} // namespace osa::ui
