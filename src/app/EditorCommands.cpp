#include "app/EditorCommands.h"

#include "app/Session.h"
#include "crosses/Registry.h"
#include "editor/ProgrammeEditor.h"
#include "programme/ProgrammeFile.h"
#include "programme/paradox/ParadoxTable.h"
#include "programme/rendering/ModelCodes.h"

#include <QDir>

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

void EditorCommands::offerSave(ProgrammeKind kind)
{
    ProgrammeModel &model = m_session.programmes();
    const ModelFamily family = selectedFamily();
    const QString folder = m_session.folder().path(SaveNewDATAFolder(model, kind, family));
    QDir().mkpath(folder);
    const QString path = m_questions.chooseSaveFile(folder);
    if (path.isEmpty())
        return;
    m_editor.flushPictures();
    const ProgrammeFileContext context {m_session.folder(), m_schedules, family,
                                        &m_session.pictures()};
    QString error;
    if (!SaveProgrammeFile(model, kind, context, path, &error))
        m_questions.tellError(error);
}

void EditorCommands::clearForNew(ProgrammeKind kind)
{
    m_editor.setEnableALL(false);
    if (m_editor.committedCount(kind) == 0)
        return;
    const Programme &programme = m_session.programmes().programme(kind);
    const ModelFamily first = ModelFamilyFromInt(programme.itemTable[0].GB_HDID);
    if (m_questions.askSaveProgramme())
        offerSave(kind);
    // Items of another family cannot be sent to the crosses now chosen: they go unasked.
    m_editor.clearProgramme(kind, first != selectedFamily());
}

void EditorCommands::openLastSaved(ProgrammeKind kind)
{
    const ModelFamily family = selectedFamily();
    m_editor.setEnableof(kind == ProgrammeKind::Normal);
    ProgrammeModel &model = m_session.programmes();
    // The programme being replaced is offered for saving like START does, unless its items are
    // of another family.
    if (m_editor.committedCount(kind) > 0
        && ModelFamilyFromInt(model.programme(kind).itemTable[0].GB_HDID) == family
        && m_questions.askSaveProgramme())
        offerSave(kind);
    const QString folder = ProgrammeFolderName(kind, family);
    QDir().mkpath(m_session.folder().path(folder));
    // A save killed before its files took their names is finished, so the file is listed.
    paradox::FinishInterruptedSaves(m_session.folder().path(folder));
    const QString chosen = m_questions.chooseOpenFile(m_session.folder().path(folder));
    // Nothing is cleared before a file was chosen, and a file that fails to load brings the
    // programme back: the user never loses it to a cancelled dialog.
    if (chosen.isEmpty())
        return;
    ProgrammeModel before = model;
    if (m_editor.pendingKind() == kind) {
        Programme &programme = before.programme(kind);
        programme.item(programme.count - 1) = ProgrammeItem();
        --programme.count;
    }
    m_editor.clearProgramme(kind, true);
    const ProgrammeFileContext context {m_session.folder(), m_schedules, family,
                                        &m_session.pictures()};
    const LoadResult result = OpenNewDATA(model, kind, context, folder, chosen);
    if (!result.loaded) {
        model = before;
        m_questions.tellError(result.error);
    }
    m_editor.programmeReplaced(kind);
}

void EditorCommands::startNew(ProgrammeKind kind)
{
    if (pairedCrosses().isEmpty())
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
    prepareSelectedCrosses();
    openLastSaved(kind);
    m_editor.beginEditing(kind, selectedFamily());
    m_editor.runAnimationButton();
}

void EditorCommands::sendProgramme(ProgrammeKind kind)
{
    if (m_hooks.stopPreview)
        m_hooks.stopPreview();
    if (m_hooks.startSend)
        m_hooks.startSend(kind);
    if (m_editor.committedCount(kind) > 0)
        m_editor.selectItem(kind, 0);
}

void EditorCommands::openFile()
{
    const ProgrammeKind kind = editedKind();
    const QString folder = m_session.folder().path(
        kind == ProgrammeKind::Normal ? QStringLiteral("Data1") : QStringLiteral("Data2"));
    QDir().mkpath(folder);
    paradox::FinishInterruptedSaves(folder);
    const QString chosen = m_questions.chooseOpenFile(folder);
    if (chosen.isEmpty())
        return;
    const ProgrammeFileContext context {m_session.folder(), m_schedules, selectedFamily(),
                                        &m_session.pictures()};
    const LoadResult result = OpenProgrammeFile(m_session.programmes(), kind, context, chosen);
    if (!result.loaded) {
        m_questions.tellError(result.error);
        return;
    }
    m_editor.programmeReplaced(kind);
}

void EditorCommands::saveFile()
{
    const ProgrammeKind kind = editedKind();
    const QString folder = m_session.folder().path(
        kind == ProgrammeKind::Normal ? QStringLiteral("Data1") : QStringLiteral("Data2"));
    QDir().mkpath(folder);
    const QString path = m_questions.chooseSaveFile(folder);
    if (path.isEmpty())
        return;
    if (m_hooks.refreshHours)
        m_hooks.refreshHours();
    m_editor.flushPictures();
    const ProgrammeFileContext context {m_session.folder(), m_schedules, selectedFamily(),
                                        &m_session.pictures()};
    QString error;
    if (!SaveProgrammeFile(m_session.programmes(), kind, context, path, &error))
        m_questions.tellError(error);
}

} // namespace tessaro
