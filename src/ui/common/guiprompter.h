#pragma once

#include "common/prompter.h"

namespace osa::store {
class Settings;
}

namespace osa::ui {

// The Prompter of the desktop program: every question and message a rule asks for becomes a real
// modal dialog over the active window. Asked from work on a worker thread, the dialog is shown on
// the interface thread and the work waits for the answer. Messages closing by themselves do so after the given time
// (1000, 1500 or 3000 ms); Yes/No questions answer "Ne" by default unless asked otherwise.
class GuiPrompter final : public Prompter
{
public:
    GuiPrompter() = default;

    // The settings whose colours the pick dialogs take (boja1); the session's, once it exists.
    void setSettings(const store::Settings *settings) { m_settings = settings; }

    bool askYesNo(const QString &title, const QString &text, bool defaultYes = false) override;
    QString confirm(const QString &question) override;
    void inform(const QString &title, const QString &text, MessageIcon icon = MessageIcon::Information,
                int autoCloseMs = 0) override;
    std::optional<PickResult> pick(const PickRequest &request) override;
    std::optional<QString> askText(const QString &title, const QString &label, bool echo = true) override;
    QString pickFile(const QString &title, const QString &folder, const QString &filter, bool save) override;
    QString pickFolder(const QString &title, const QString &folder) override;
    // A question box with one button per choice, the first the default; closed without one it is -1.
    int choose(const QString &title, const QString &text, const QStringList &choices) override;

private:
    bool askYesNoHere(const QString &title, const QString &text, bool defaultYes);
    void informHere(const QString &title, const QString &text, MessageIcon icon, int autoCloseMs);
    int chooseHere(const QString &title, const QString &text, const QStringList &choices);

    const store::Settings *m_settings = nullptr;
};

} // namespace osa::ui
