#pragma once

#include "common/clock.h"
#include "common/decimal.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "session/uniquename.h"
#include "session/countvalues.h"
#include "store/folderlock.h"
#include "session/opendocument.h"
#include "session/registervalues.h"
#include "store/settings.h"
#include "store/store.h"

#include <QDate>
#include <QString>
#include <chrono>
#include <memory>

namespace osa {

// What the program keeps for one working folder while it runs: the open tables with their views,
// the settings, the report dates, the progress marker, the values screens hand to each other, and
// the seams to the outside (clock, prompter, platform). There are no globals beside it.
class Session
{
public:
    Session(Clock &clock, Prompter &prompter, Platform &platform);

    store::Store &store() { return m_store; }
    store::Database &db() { return m_store.db(); }
    store::TableView &view(store::Table table) { return m_store.view(table); }
    store::Settings &settings() { return m_settings; }
    const store::Settings &settings() const { return m_settings; }
    Clock &clock() { return m_clock; }
    Prompter &prompter() { return m_prompter; }
    Platform &platform() { return m_platform; }

    // True in the books mode of a library (`korosk` = 2); every caption and rule that differs
    // between the two modes asks this one question.
    bool booksMode() const;

    // The working folder (absolute) and a path inside it.
    QString folder() const { return m_store.folder(); }
    QString filePath(const QString &name) const;

    // The unique-name source of this working folder (its reservation lives in "unikat.dat").
    UniqueNames &uniqueNames();

    // The one-writer lock of the working folder, and how long this program waits for a lock that
    // another one holds (the folder's, or the bookkeeping program's on its chart) before it gives up.
    store::FolderLock &folderLock() { return m_folderLock; }
    std::chrono::milliseconds lockWait{5000};

    // Every operation that writes the working folder's tables or files starts here, then writes in
    // one transaction (for a document number: proposed, checked and inserted in that one immediate
    // transaction). It makes this session the folder's one writer, waiting `lockWait` for another
    // writer to finish. Throws StoreError with the Croatian message when the folder or its database
    // is read-only or another program keeps the folder.
    void requireWriteAccess();

    // The open database was found damaged (`found`: what its check says): every write is refused
    // from now on, and the folder's marker stays, so that the next writer checks it whole again.
    void databaseFoundDamaged(const QString &found);

    // Report dates: start of a period and the cut-off of every computation at a date.
    QDate datod;
    QDate datdo;
    // The progress marker the error guard shows ("TECAJ.brisi.").
    QString procedura;
    // The asset code the current action works on (shown by the error guard; often empty).
    QString sosa;
    // The verb osa-cli runs, which the change journal names as the place of a change; empty in the
    // window, where the journal names the progress marker of the screen that makes the change.
    QString journalPlace;

    // Shared pick lists (text, key, further columns).
    PickList argra;
    PickList arkpl;
    PickList artec;
    PickList arosa;

    // The flag of the new-record dialogs: true when a record was added.
    bool okej = false;

    // Set at start-up when the settings file existed but could not be read: saving would then
    // overwrite the user's settings with defaults, so nothing saves it until the next start.
    bool userSettingsUnreadable = false;

    // The two search texts of the search dialogs (code, name); they keep their last values.
    QString trazi01;
    QString trazi02;

    // The record values screens hand to the new-record dialogs of the code lists; a dialog that
    // does not clear them first shows what they last held.
    QString sifratec; // location code and name
    QString imetec;
    QString racun;    // account number and name
    QString imerac;
    QString sgra;     // group code, name and rate
    QString imegra;
    Decimal stopagra;

    // The asset register's prefix boxes, remembered note and dialog variables.
    reg::RegisterValues reg;
    // The document open on a line screen, and what the document screens hand to each other.
    documents::DocumentValues doc;
    // The inventory count open on a count screen: its current location.
    counts::CountValues counts;

private:
    Clock &m_clock;
    Prompter &m_prompter;
    Platform &m_platform;
    store::Store m_store;
    store::Settings m_settings;
    std::unique_ptr<UniqueNames> m_uniqueNames;
    QString m_uniqueFolder;
    store::FolderLock m_folderLock;
};

} // namespace osa
