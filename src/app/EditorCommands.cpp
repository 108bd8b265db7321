#include "app/EditorCommands.h"

#include "app/Session.h"
#include "crosses/Registry.h"
#include "editor/ProgrammeEditor.h"
#include "programme/ProgrammeFile.h"
#include "programme/paradox/ParadoxTable.h"
#include "programme/rendering/ModelCodes.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

EditorCommands::EditorCommands(Session &session, ProgrammeEditor &editor,
                               CommandQuestions &questions, ScheduleSnapshotSource *schedules,
                               CommandHooks hooks)
    : m_session(session)
    , m_editor(editor)
    , m_questions(questions)
    , m_schedules(schedules)
    , m_hooks(std::move(hooks))
{
}

QStringList EditorCommands::pairedCrosses() const
{
    return CrossRegistry(m_session.folder()).ListPairedCrosses();
}

ProgrammeKind EditorCommands::editedKind() const
{
    return m_editor.editedKind().value_or(ProgrammeKind::Normal);
}

ModelFamily EditorCommands::selectedFamily() const
{
    return ModelFamilyFromInt(m_session.selection().family);
}

bool EditorCommands::prepareSelectedCrosses()
{
    const QStringList crosses = pairedCrosses();
    if (crosses.isEmpty())
        return false;
    SelectionState &selection = m_session.selection();
    if (crosses.size() == 1) {
        const ModelFamily family = ModelFamilyOf(crosses.first());
        selection.family = static_cast<int>(family);
        selection.nonHd = family != ModelFamily::HD;
        selection.fp = family == ModelFamily::FP;
        m_session.GetAnimationList(family, selection.fp);
    } else {
        selection.crosses.clear();
        selection.cancelled = false;
        const bool confirmed = m_questions.selectCrosses(crosses);
        // Only a selection that names crosses spares the next send its question: a cancelled
        // window would otherwise leave a send to nobody.
        selection.made = confirmed && !selection.cancelled && !selection.crosses.isEmpty();
    }
    m_session.modelFamily = selection.family;
    applyFamily();
    return true;
}

void EditorCommands::applyFamily()
{
    // The catalogue may have been rebuilt for the family: the editor offers its animations.
    m_editor.setAnimations(CatalogueAnimationChoices(m_session.catalogue()));
    if (m_hooks.setTextWidthLimit)
        m_hooks.setTextWidthLimit(m_session.selection().nonHd ? NarrowTextWidthLimit
                                                              : WideTextWidthLimit);
}

bool EditorCommands::mayReplace(ProgrammeKind kind)
{
    if (!m_editor.isModified(kind))
        return true;
    switch (m_editor.questions().askSaveChanges(kind)) {
    case UnsavedAnswer::Save:
        return save(kind, false);
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

bool EditorCommands::mayLeaveProgrammes()
{
    return mayReplace(ProgrammeKind::Normal) && mayReplace(ProgrammeKind::Special);
}

bool EditorCommands::save(ProgrammeKind kind, bool askWhere)
{
    if (!m_editor.settlePending(kind))
        return false;
    QString path = askWhere ? QString() : m_editor.filePath(kind);
    if (path.isEmpty()) {
        const QString folder = m_session.folder().path(
            SaveNewDATAFolder(m_session.programmes(), kind, selectedFamily()));
        QDir().mkpath(folder);
        path = m_questions.chooseSaveFile(folder);
        if (path.isEmpty())
            return false;
    }
    return writeFile(kind, path);
}

bool EditorCommands::writeFile(ProgrammeKind kind, const QString &chosen)
{
    if (m_hooks.refreshHours)
        m_hooks.refreshHours();
    // The pictures the typing still holds back go first: a file that cannot be written stops
    // the save instead of leaving the placeholder in its place.
    if (!m_editor.flushPictures()) {
        m_questions.tellError(m_editor.lastError());
        return false;
    }
    const QString path = chosen.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)
        ? chosen
        : chosen + QStringLiteral(".db");
    // Only what OK confirmed is written.
    ProgrammeModel saved = m_session.programmes();
    saved.programme(kind) = m_editor.committedProgramme(kind);
    const ProgrammeFileContext context {m_session.folder(), m_schedules, selectedFamily(),
                                        &m_session.pictures()};
    QString error;
    if (!SaveProgrammeFile(saved, kind, context, path, &error)) {
        m_questions.tellError(error);
        return false;
    }
    // The file keeps the bitmap counter in the text items' exit effect; so does the programme.
    Programme &live = m_session.programmes().programme(kind);
    for (int i = 0; i < saved.programme(kind).count; ++i)
        live.item(i).outmode = saved.programme(kind).item(i).outmode;
    m_editor.markSaved(kind, path);
    rememberFile(path);
    return true;
}

bool EditorCommands::openPath(ProgrammeKind kind, const QString &path)
{
    // The file's pictures wait in the editor until the next write: opening writes none.
    const ProgrammeFileContext context {m_session.folder(), m_schedules, selectedFamily(),
                                        &m_session.pictures(), &m_editor.heldPictures()};
    LoadResult result;
    ProgrammeEditor::Replacement how;
    how.opened = true;
    how.path = path;
    const bool opened = m_editor.replaceProgramme(
        kind,
        [&](ProgrammeModel &model) {
            // The list is emptied for the file; one that cannot be loaded gives it back.
            const ProgrammeModel before = model;
            model.programme(kind) = Programme();
            result = OpenProgrammeFile(model, kind, context, path);
            if (!result.loaded)
                model = before;
            return result.loaded;
        },
        how);
    if (!opened) {
        m_questions.tellError(result.error);
        return false;
    }
    rememberFile(path);
    return true;
}

QStringList EditorCommands::recentFiles() const
{
    const IniFile settings = IniFile::load(m_session.folder().settingsFile());
    QStringList files;
    for (int n = 1; n <= RecentFileCount; ++n) {
        const QString file
            = settings.readString(QStringLiteral("recent"), QStringLiteral("file%1").arg(n), {});
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files;
}

void EditorCommands::rememberFile(const QString &path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    IniFile settings = IniFile::load(m_session.folder().settingsFile());
    for (int n = 1; n <= RecentFileCount; ++n)
        settings.writeString(QStringLiteral("recent"), QStringLiteral("file%1").arg(n),
                             files.value(n - 1));
    QString error;
    // The list is a convenience: a settings file that cannot be written costs only the list.
    if (!settings.save(&error))
        qWarning("%s", qPrintable(error));
}

void EditorCommands::clearForNew(ProgrammeKind kind)
{
    m_editor.setEnableALL(false);
    if (m_editor.committedCount(kind) > 0) {
        const Programme &programme = m_session.programmes().programme(kind);
        const ModelFamily first = ModelFamilyFromInt(programme.itemTable[0].GB_HDID);
        // Items of another family cannot be sent to the crosses now chosen: they go unasked.
        if (!m_editor.clearProgramme(kind, first != selectedFamily()))
            return;
    }
    // A new programme: nothing to undo, no file yet, nothing to save.
    m_editor.forgetHistory(kind);
}

void EditorCommands::openLastSaved(ProgrammeKind kind)
{
    const ModelFamily family = selectedFamily();
    m_editor.setEnableof(kind == ProgrammeKind::Normal);
    const QString folder = ProgrammeFolderName(kind, family);
    QDir().mkpath(m_session.folder().path(folder));
    // A save killed before its files took their names is finished, so the file is listed.
    paradox::FinishInterruptedSaves(m_session.folder().path(folder));
    const QString chosen = m_questions.chooseOpenFile(m_session.folder().path(folder));
    // Nothing is cleared before a file was chosen, and a file that fails to load brings the
    // programme back: the user never loses it to a cancelled dialog.
    if (chosen.isEmpty())
        return;
    const ProgrammeFileContext context {m_session.folder(), m_schedules, family,
                                        &m_session.pictures(), &m_editor.heldPictures()};
    LoadResult result;
    ProgrammeEditor::Replacement how;
    how.opened = true;
    how.path = QDir(m_session.folder().path(folder)).filePath(QFileInfo(chosen).fileName());
    const bool opened = m_editor.replaceProgramme(
        kind,
        [&](ProgrammeModel &model) {
            const ProgrammeModel before = model;
            model.programme(kind) = Programme();
            result = OpenNewDATA(model, kind, context, folder, chosen);
            if (!result.loaded)
                model = before;
            return result.loaded;
        },
        how);
    if (!opened)
        m_questions.tellError(result.error);
    else
        rememberFile(how.path);
}

void EditorCommands::startNew(ProgrammeKind kind)
{
    if (pairedCrosses().isEmpty() || !mayReplace(kind))
        return;
    prepareSelectedCrosses();
    clearForNew(kind);
    m_editor.beginEditing(kind, selectedFamily());
    m_editor.addItem(EditorPage::Text);
}

void EditorCommands::start()
{
    startNew(ProgrammeKind::Normal);
}

void EditorCommands::openSpecial()
{
    startNew(ProgrammeKind::Special);
}

void EditorCommands::guide()
{
    if (pairedCrosses().isEmpty())
        return;
    const ProgrammeKind kind
        = m_questions.askWhichProgramme() == 1 ? ProgrammeKind::Normal : ProgrammeKind::Special;
    if (!mayReplace(kind))
        return;
    prepareSelectedCrosses();
    openLastSaved(kind);
    m_editor.beginEditing(kind, selectedFamily());
    m_editor.runAnimationButton();
}

void EditorCommands::sendProgramme(ProgrammeKind kind)
{
    if (m_hooks.stopPreview)
        m_hooks.stopPreview();
    // The send reads the text pictures from the disk: what is held back goes first, and a
    // picture that cannot be written stops the send with its reason.
    if (!m_editor.flushPictures()) {
        m_questions.tellError(m_editor.lastError());
        return;
    }
    if (m_hooks.startSend)
        m_hooks.startSend(kind);
    if (m_editor.committedCount(kind) > 0)
        m_editor.selectItem(kind, 0);
}

bool EditorCommands::openFile()
{
    const ProgrammeKind kind = editedKind();
    if (!mayReplace(kind))
        return false;
    // Where Save puts a programme first and Guide looks for it: Data1 or Data2 and the family.
    const QString folder = m_session.folder().path(ProgrammeFolderName(kind, selectedFamily()));
    QDir().mkpath(folder);
    paradox::FinishInterruptedSaves(folder);
    const QString chosen = m_questions.chooseOpenFile(folder);
    if (chosen.isEmpty())
        return false;
    return openPath(kind, chosen);
}

bool EditorCommands::openRecent(const QString &path)
{
    const ProgrammeKind kind = editedKind();
    if (!mayReplace(kind))
        return false;
    return openPath(kind, path);
}

bool EditorCommands::saveFile()
{
    return save(editedKind(), false);
}

bool EditorCommands::saveProgramme(ProgrammeKind kind)
{
    return save(kind, false);
}

bool EditorCommands::saveFileAs()
{
    return save(editedKind(), true);
}

} // namespace tessaro
