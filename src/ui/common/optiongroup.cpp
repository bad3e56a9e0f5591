/*
 * Builds one radio button per caption and keeps an integer setting in step with the checked one,
 * writing the setting before chosen() is emitted so that listeners already read the new value.
 */
#include "common/optiongroup.h"

#include "store/settings.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace osa::ui {

OptionGroup::OptionGroup(store::Settings &settings, const QString &settingName, const QStringList &captions,
                         QWidget *parent)
    : QGroupBox(parent), m_settings(settings), m_name(settingName)
{
    setObjectName(settingName);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QButtonGroup(this);
    const int current = m_settings.integer(m_name);
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = new QRadioButton(captions[i], this);
        // Values start at 1: with three captions, a setting of 2 checks the second button, and 0
        // or 4 checks none.
        option->setChecked(current == i + 1);
        group->addButton(option, i + 1);
        layout->addWidget(option);
        m_options << option;
    }
    // Connected after the initial check, so building the group writes nothing. Switching buttons
    // also reports the one being unchecked, which is skipped.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        m_settings.setInteger(m_name, id);
        emit chosen(id);
    });
}

int OptionGroup::value() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            return i + 1;
    return 0;
}

QRadioButton *OptionGroup::option(int value) const
{
    return value >= 1 && value <= m_options.size() ? m_options[value - 1] : nullptr;
}

} // namespace osa::ui
