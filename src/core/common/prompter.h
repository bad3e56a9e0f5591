#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace osa {

enum class MessageIcon { None, Information, Warning, Stop, Question };

// One row of a pick list: the text shown, the key handed back, and further columns some lists carry.
struct PickRow
{
    QString text;
    QString key;
    QStringList extra;
    bool operator==(const PickRow &) const = default;
};
using PickList = QList<PickRow>;

// What a pick dialog shows. `filter`, when set, rebuilds the list from the typed text at every
// keystroke (the "PRONADI:" field) and the chosen row comes from the rebuilt list.
struct PickRequest
{
    QString name;                         // dialog name, e.g. "trazi2tecaj"
    QString caption = QStringLiteral("izbor");
    PickList rows;
    int startRow = 0;                     // 0-based row highlighted at first
    bool cancelButton = true;             // the "X" button (Esc closes in any case)
    bool rightEdge = true;                // placed at the right edge of the screen
    QStringList columnLabels;             // headers over the extra columns, when shown
    std::function<PickList(const QString &)> filter;
    QString filterText;                   // the filter's starting text
    // A double-click chooses and closes unless this is false; then it makes its row the choice and
    // the dialog stays open (closing it later keeps that choice).
    bool doubleClickCloses = true;
    // Called with the double-clicked row before anything else happens (it must not throw).
    std::function<void(const PickRow &)> onDoubleClick;
};

struct PickResult
{
    int index = 0; // 0-based row in the list shown when the choice was made
    PickRow row;
};

// Every question and message a rule needs goes through here: the GUI shows real dialogs, tests
// answer from a script. Titles and texts are the program's own Croatian texts.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A Yes/No question ("Da"/"Ne"); true for Yes.
    virtual bool askYesNo(const QString &title, const QString &text, bool defaultYes = false) = 0;
    // The confirmation dialog `stopu`: returns "Da" or "X".
    virtual QString confirm(const QString &question) = 0;
    // A message with an icon; autoCloseMs > 0 closes it by itself after that time.
    virtual void inform(const QString &title, const QString &text, MessageIcon icon = MessageIcon::Information,
                        int autoCloseMs = 0) = 0;
    // A pick dialog; no value when it was closed without a choice.
    virtual std::optional<PickResult> pick(const PickRequest &request) = 0;
    // A line of text (the password dialog uses echo = false); no value when cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &label, bool echo = true) = 0;
    // A file to open or save, or a folder; an empty text when cancelled.
    virtual QString pickFile(const QString &title, const QString &folder, const QString &filter, bool save) = 0;
    virtual QString pickFolder(const QString &title, const QString &folder) = 0;
    // A question answered by one of several buttons, `choices` their captions in order: the index of
    // the one pressed, or -1 when the window was closed without one. A prompter that has no such
    // window offers the choices as a pick list under `text`.
    virtual int choose(const QString &title, const QString &text, const QStringList &choices)
    {
        PickRequest request;
        request.name = QStringLiteral("izbor");
        request.caption = text.isEmpty() ? title : text;
        for (int i = 0; i < choices.size(); ++i)
            request.rows << PickRow{choices[i], QString::number(i), {}};
        const std::optional<PickResult> picked = pick(request);
        return picked ? picked->row.key.toInt() : -1;
    }
};

} // namespace osa
