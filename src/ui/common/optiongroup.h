#pragma once

#include <QGroupBox>
#include <QList>

class QRadioButton;

namespace osa::store {
class Settings;
}

namespace osa::ui {

// An option group bound to an integer setting: the options take the values 1, 2, … in the order of
// their captions; the one whose value the setting holds is checked at first, and a choice is written
// into the setting at once.
class OptionGroup : public QGroupBox
{
    Q_OBJECT
public:
    OptionGroup(store::Settings &settings, const QString &settingName, const QStringList &captions,
                QWidget *parent = nullptr);

    QString settingName() const { return m_name; }
    // The value checked now; 0 when none is.
    int value() const;
    QRadioButton *option(int value) const;

signals:
    void chosen(int value);

private:
    store::Settings &m_settings;
    QString m_name;
    QList<QRadioButton *> m_options;
};

} // namespace osa::ui
