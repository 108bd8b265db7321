#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tessaro {

class LanguageFile;

// The message keys, so that callers cannot misspell them.
namespace Msg {
inline const QString nofile = QStringLiteral("nofile");
inline const QString Sending = QStringLiteral("Sending");
inline const QString NoAnswer = QStringLiteral("NoAnswer");
inline const QString AnswerError = QStringLiteral("AnswerError");
inline const QString SetError = QStringLiteral("SetError");
inline const QString SendingOk = QStringLiteral("SendingOk");
inline const QString portSetError = QStringLiteral("portSetError");
inline const QString portopenError = QStringLiteral("portopenError");
inline const QString strlenError = QStringLiteral("strlenError");
inline const QString settimeok = QStringLiteral("settimeok");
inline const QString ReadFAQ = QStringLiteral("ReadFAQ");
inline const QString DeleteALL = QStringLiteral("DeleteALL");
inline const QString SystemMSG = QStringLiteral("SystemMSG");
inline const QString Typetext = QStringLiteral("Typetext");
inline const QString checkserial = QStringLiteral("checkserial");
inline const QString selectAfun = QStringLiteral("selectAfun");
inline const QString Title_a = QStringLiteral("Title_a");
inline const QString Title_b = QStringLiteral("Title_b");
inline const QString Title_c = QStringLiteral("Title_c");
inline const QString Title_d = QStringLiteral("Title_d");
inline const QString Savehint = QStringLiteral("Savehint");
inline const QString Sendhint = QStringLiteral("Sendhint");
inline const QString RegisterEndRstar = QStringLiteral("RegisterEndRstar");
inline const QString YES_NO = QStringLiteral("YES_NO");
inline const QString Registerfirst = QStringLiteral("Registerfirst");
inline const QString Registerinfo = QStringLiteral("Registerinfo");
inline const QString StartPreview = QStringLiteral("StartPreview");
inline const QString StopPreview = QStringLiteral("StopPreview");
inline const QString AnotherRester = QStringLiteral("AnotherRester");
inline const QString ProgramName = QStringLiteral("ProgramName");
inline const QString ProgramCName = QStringLiteral("ProgramCName");
inline const QString AskSavetext = QStringLiteral("AskSavetext");
inline const QString HISTORYTIME = QStringLiteral("HISTORYTIME");
inline const QString HISTORYNAME = QStringLiteral("HISTORYNAME");
// The history grid's columns of the crosses of a send and how it ended for them.
inline const QString HISTORYCROSSES = QStringLiteral("HISTORYCROSSES");
inline const QString HISTORYRESULT = QStringLiteral("HISTORYRESULT");
// How a send ended for one cross.
inline const QString HistoryAcknowledged = QStringLiteral("HistoryAcknowledged");
inline const QString HistoryFailed = QStringLiteral("HistoryFailed");
inline const QString HistoryNotReached = QStringLiteral("HistoryNotReached");
inline const QString HistoryCancelled = QStringLiteral("HistoryCancelled");
// The delete-all button asks first; %1 is the number of records.
inline const QString HistoryEmptyAsk = QStringLiteral("HistoryEmptyAsk");
// A history file that cannot be used (%1 the file), and where the old one went once set aside.
inline const QString HistoryDamaged = QStringLiteral("HistoryDamaged");
inline const QString HistoryLocked = QStringLiteral("HistoryLocked");
inline const QString HistorySetAsideDone = QStringLiteral("HistorySetAsideDone");
// A send went out but its record could not be written; %1 is the reason.
inline const QString HistoryNotRecorded = QStringLiteral("HistoryNotRecorded");
inline const QString AskTimeClose = QStringLiteral("AskTimeClose");
// The result of a send that failed for some crosses; %1 is replaced by their numbers.
inline const QString SendFailedCrosses = QStringLiteral("SendFailedCrosses");
// The progress of a send: what is being sent to which cross (%1 cross, %2 its place, %3 the
// number of crosses, %4 the step), the names of the steps, and how a send ended early.
inline const QString SendPreparing = QStringLiteral("SendPreparing");
inline const QString SendingTo = QStringLiteral("SendingTo");
inline const QString SendStepSync = QStringLiteral("SendStepSync");
inline const QString SendStepClock = QStringLiteral("SendStepClock");
inline const QString SendStepBrightness = QStringLiteral("SendStepBrightness");
inline const QString SendStepHours = QStringLiteral("SendStepHours");
inline const QString SendStepSwitchOff = QStringLiteral("SendStepSwitchOff");
inline const QString SendStepSwitchOn = QStringLiteral("SendStepSwitchOn");
inline const QString SendStepPeriods = QStringLiteral("SendStepPeriods");
inline const QString SendStepItems = QStringLiteral("SendStepItems");
inline const QString SendStepItem = QStringLiteral("SendStepItem");
inline const QString SendStopping = QStringLiteral("SendStopping");
inline const QString SendCancelled = QStringLiteral("SendCancelled");
inline const QString SendPortLost = QStringLiteral("SendPortLost");
inline const QString SendStoppedCrosses = QStringLiteral("SendStoppedCrosses");
inline const QString SendNotReached = QStringLiteral("SendNotReached");
// A send starts while an item is edited and not confirmed with OK.
inline const QString SendPendingItem = QStringLiteral("SendPendingItem");
// The status line of the main window.
inline const QString StatusPortFound = QStringLiteral("StatusPortFound");
inline const QString StatusPortManual = QStringLiteral("StatusPortManual");
inline const QString StatusPortMissing = QStringLiteral("StatusPortMissing");
inline const QString StatusPortNone = QStringLiteral("StatusPortNone");
inline const QString StatusCrosses = QStringLiteral("StatusCrosses");
inline const QString StatusNoSend = QStringLiteral("StatusNoSend");
inline const QString StatusLastSendOk = QStringLiteral("StatusLastSendOk");
inline const QString StatusLastSendFailed = QStringLiteral("StatusLastSendFailed");
// More crosses are ticked than one send reaches; %1 is the limit, %2 the number ticked.
inline const QString TooManyCrosses = QStringLiteral("TooManyCrosses");
// The deletion window: crosses whose registry files stayed; %1 is their numbers.
inline const QString DeleteFailed = QStringLiteral("DeleteFailed");
// The questions-and-answers document could not be shown; %1 is where it is.
inline const QString FaqNotShown = QStringLiteral("FaqNotShown");
// The deletion window asks first; %1 is how many crosses, their numbers are listed below it.
inline const QString AskDeleteCrosses = QStringLiteral("AskDeleteCrosses");
// What a screen reader calls the list of ports found, the pairing window's number fields (%1:
// which part, 1 to 3) and the two-line text's lines (%1: 1 or 2).
inline const QString PortsFound = QStringLiteral("PortsFound");
inline const QString PairingNumberPart = QStringLiteral("PairingNumberPart");
inline const QString Text2Line = QStringLiteral("Text2Line");
// A line of the two-line text that takes no more characters; %1 is how many it holds.
inline const QString Text2LineFull = QStringLiteral("Text2LineFull");
// The port error window: a headline per problem (%1 the port) and what to do about it.
inline const QString PortNoPortTitle = QStringLiteral("PortNoPortTitle");
inline const QString PortNoPortHelp = QStringLiteral("PortNoPortHelp");
inline const QString PortNotFoundTitle = QStringLiteral("PortNotFoundTitle");
inline const QString PortNotFoundHelp = QStringLiteral("PortNotFoundHelp");
inline const QString PortDeniedTitle = QStringLiteral("PortDeniedTitle");
inline const QString PortDeniedHelp = QStringLiteral("PortDeniedHelp");
inline const QString PortBusyTitle = QStringLiteral("PortBusyTitle");
inline const QString PortBusyHelp = QStringLiteral("PortBusyHelp");
inline const QString PortLineHelp = QStringLiteral("PortLineHelp");
inline const QString PortOpenHelp = QStringLiteral("PortOpenHelp");
// What the system said, %1, below the advice.
inline const QString PortSystemText = QStringLiteral("PortSystemText");
// Unsaved changes: %1 is the programme's name; the answers Save / Don't save / Cancel.
inline const QString AskSaveChanges = QStringLiteral("AskSaveChanges");
// A save or a send finds an item not yet confirmed with OK: add it first?
inline const QString AskAddPending = QStringLiteral("AskAddPending");
inline const QString ButtonSave = QStringLiteral("ButtonSave");
inline const QString ButtonDontSave = QStringLiteral("ButtonDontSave");
inline const QString ButtonCancel = QStringLiteral("ButtonCancel");
// The names of the edits in the Edit menu; %1 is the item ("3: Texte").
inline const QString EditAdd = QStringLiteral("EditAdd");
inline const QString EditDelete = QStringLiteral("EditDelete");
inline const QString EditMove = QStringLiteral("EditMove");
inline const QString EditChange = QStringLiteral("EditChange");
inline const QString EditTyping = QStringLiteral("EditTyping");
inline const QString EditClear = QStringLiteral("EditClear");
inline const QString EditReplace = QStringLiteral("EditReplace");
// The Edit menu's entries; %1 is the name of the edit.
inline const QString EditUndo = QStringLiteral("EditUndo");
inline const QString EditRedo = QStringLiteral("EditRedo");
// A text picture that could not be written while the user typed; %1 is why.
inline const QString PictureNotWritten = QStringLiteral("PictureNotWritten");
// A preview movie over what a movie may cost; %1 is its file name.
inline const QString MovieRefused = QStringLiteral("MovieRefused");
} // namespace Msg

// The texts the code shows in message boxes, questions and the progress window, by key. It
// starts empty and only language files fill it: a message no applied file supplied is empty.
class MessageTable
{
public:
    struct Definition
    {
        QString key;
        QString section; // "Message" or "NewMessage"
    };
    // Every key of the table, with the section of the language file that holds it.
    static const QList<Definition> &definitions();
    static bool isKey(const QString &key);

    // The text of `key`; empty until a language file supplies it (and for unknown keys).
    QString text(const QString &key) const;

    // Reads every key from the file; a key the file lacks keeps its current text.
    void readFrom(const LanguageFile &file);

    // For tests and for callers that build a table by hand; unknown keys are ignored.
    void setText(const QString &key, const QString &text);

private:
    QHash<QString, QString> m_texts;
};

} // namespace tessaro
