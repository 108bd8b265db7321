#pragma once

#include "app/StartupSettings.h"
#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "core/Relaunch.h"
#include "core/UnsavedSettings.h"
#include "core/WrittenFiles.h"
#include "crosses/Selection.h"
#include "editor/AnimationCatalogue.h"
#include "localisation/MessageTable.h"
#include "programme/ProgrammeModel.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// What the main window owns for the life of the process: the program folder, the start-up
// state, the crosses chosen, the files this run wrote and the requests for after the exit.
// Windows read and write it; nothing here knows about widgets.
class Session
{
public:
    explicit Session(ProgramFolder folder);

    const ProgramFolder &folder() const { return m_folder; }
    WrittenFiles &writtenFiles() { return m_writtenFiles; }
    // The only way this run writes the text items' bitmaps; records them in writtenFiles().
    PictureStore &pictures() { return m_pictures; }
    RelaunchRequests &relaunch() { return m_relaunch; }
    // The crosses chosen for the next send and whether they run in step.
    SelectionState &selection() { return m_selection; }
    // The normal and the special programme being edited, and the values saved with them.
    ProgrammeModel &programmes() { return m_programmes; }
    const ProgrammeModel &programmes() const { return m_programmes; }
    // The animations the editor offers for the model family being edited; both programmes
    // share it.
    AnimationCatalogue &catalogue() { return m_catalogue; }
    const AnimationCatalogue &catalogue() const { return m_catalogue; }
    // The translated messages of the interface language; empty until a language is applied.
    MessageTable &messages() { return m_messages; }
    const MessageTable &messages() const { return m_messages; }
    // Settings chosen in this run that the settings file would not take: they still apply.
    UnsavedSettings &unsavedSettings() { return m_unsavedSettings; }
    const UnsavedSettings &unsavedSettings() const { return m_unsavedSettings; }

    int modelFamily = -1; // of the crosses chosen for editing; none until then
    int registrationState = 3; // [system] check; 0: nothing paired
    int style = 0; // [system] style
    int commPort = 1; // [system] commport
    QString displayFontFamily; // of aa.ttf, when the program folder has it

    // Main window creation: reads [system], records font=1 and Aministrator=1, registers the
    // display font for this run. False with a reason when the settings file cannot be written;
    // the values read still apply.
    bool create(QString *error = nullptr);

    struct FirstShow
    {
        ShowSettings settings;
        RegistryCheck registry = RegistryCheck::Paired;
    };
    // Main window first show: writes the 1 x 1 placeholder bitmap, reads the show settings and
    // checks the registry (a corrupted registry sets the registration state to 0 for this run).
    FirstShow firstShow(QString *error = nullptr);

    // Rebuilds the animation catalogue for a model family (true `fpFlag` for the FP family)
    // in the interface language: when editing starts with one paired cross and after the
    // cross selection.
    void GetAnimationList(ModelFamily family, bool fpFlag);

    // Closing the main window: removes the files this run wrote, and only those. Returns the
    // files that could not be removed.
    QStringList shutdown();

private:
    ProgramFolder m_folder;
    WrittenFiles m_writtenFiles;
    PictureStore m_pictures {m_folder, m_writtenFiles};
    RelaunchRequests m_relaunch;
    SelectionState m_selection;
    ProgrammeModel m_programmes;
    AnimationCatalogue m_catalogue;
    MessageTable m_messages;
    UnsavedSettings m_unsavedSettings;
};

} // namespace tessaro
