#pragma once

#include "common/prompter.h"

#include <QTextStream>

namespace osa::cli {

// The prompter of the command line: nobody is there to answer, so every message goes to the error
// stream and every question is answered "no" (the confirmation "X", no pick, no text, no file).
class CliPrompter final : public Prompter
{
public:
    explicit CliPrompter(QTextStream &err) : m_err(err) {}

    bool askYesNo(const QString &title, const QString &text, bool defaultYes) override;
    QString confirm(const QString &question) override;
    void inform(const QString &title, const QString &text, MessageIcon icon, int autoCloseMs) override;
    std::optional<PickResult> pick(const PickRequest &request) override;
    std::optional<QString> askText(const QString &title, const QString &label, bool echo) override;
    QString pickFile(const QString &title, const QString &folder, const QString &filter, bool save) override;
    QString pickFolder(const QString &title, const QString &folder) override;

private:
    QTextStream &m_err;
};

} // namespace osa::cli
