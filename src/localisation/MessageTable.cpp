/*
 * Keeps the interface messages that language files supply, keyed by name. definitions() builds a
 * fixed list once, pairing each key with the section it is read from. readFrom walks that list and
 * stores, for each key, either the file's text or the text already held, so applying several files
 * in turn layers them. setText and isKey confine the hash to keys of that list.
 */
#include "localisation/MessageTable.h"

#include "localisation/LanguageFile.h"

namespace tessaro {

const QList<MessageTable::Definition> &MessageTable::definitions()
{
    // The lambda runs only on the first call, as a function-local static; every later call returns
    // the same list, so the order and content of the list are fixed for the whole run.
    static const QList<Definition> table = [] {
        QList<Definition> list;
        // Keys of this first group are looked up in the [Message] section of a language file; each
        // entry stores the key's value, not the pointer.
        for (const QString *key :
             {&Msg::nofile,        &Msg::Sending,      &Msg::NoAnswer,         &Msg::AnswerError,
              &Msg::SetError,      &Msg::SendingOk,    &Msg::portSetError,     &Msg::portopenError,
              &Msg::strlenError,   &Msg::settimeok,    &Msg::ReadFAQ,          &Msg::DeleteALL,
              &Msg::SystemMSG,     &Msg::Typetext,     &Msg::checkserial,      &Msg::selectAfun,
              &Msg::Title_a,       &Msg::Title_b,      &Msg::Title_c,          &Msg::Title_d,
              &Msg::Savehint,      &Msg::Sendhint,     &Msg::RegisterEndRstar, &Msg::YES_NO,
              &Msg::Registerfirst, &Msg::Registerinfo, &Msg::StartPreview,     &Msg::StopPreview,
              &Msg::AnotherRester})
            list.append({*key, MessageSection});
        // Keys of this group are looked up in [NewMessage]. A key listed in both groups would be
        // read twice by readFrom, and the later entry's section would win because insertion
        // follows list order.
        for (const QString *key : {&Msg::ProgramName,
                                   &Msg::ProgramCName,
                                   &Msg::AskSavetext,
                                   &Msg::HISTORYTIME,
                                   &Msg::HISTORYNAME,
                                   &Msg::AskTimeClose,
                                   &Msg::SendFailedCrosses,
                                   &Msg::TooManyCrosses,
                                   &Msg::DeleteFailed,
                                   &Msg::PortNoPortTitle,
                                   &Msg::PortNoPortHelp,
                                   &Msg::PortNotFoundTitle,
                                   &Msg::PortNotFoundHelp,
                                   &Msg::PortDeniedTitle,
                                   &Msg::PortDeniedHelp,
                                   &Msg::PortBusyTitle,
                                   &Msg::PortBusyHelp,
                                   &Msg::PortLineHelp,
                                   &Msg::PortOpenHelp,
                                   &Msg::PortSystemText,
                                   &Msg::SendPreparing,
                                   &Msg::SendingTo,
                                   &Msg::SendStepSync,
                                   &Msg::SendStepClock,
                                   &Msg::SendStepBrightness,
                                   &Msg::SendStepHours,
                                   &Msg::SendStepSwitchOff,
                                   &Msg::SendStepSwitchOn,
                                   &Msg::SendStepPeriods,
                                   &Msg::SendStepItems,
                                   &Msg::SendStepItem,
                                   &Msg::SendStopping,
                                   &Msg::SendCancelled,
                                   &Msg::SendPortLost,
                                   &Msg::SendStoppedCrosses,
                                   &Msg::SendNotReached,
                                   &Msg::SendPendingItem,
                                   &Msg::StatusPortFound,
                                   &Msg::StatusPortManual,
                                   &Msg::StatusPortMissing,
                                   &Msg::StatusPortNone,
                                   &Msg::StatusCrosses,
                                   &Msg::StatusNoSend,
                                   &Msg::StatusLastSendOk,
                                   &Msg::StatusLastSendFailed,
                                   &Msg::MovieRefused,
                                   &Msg::HISTORYCROSSES,
                                   &Msg::HISTORYRESULT,
                                   &Msg::HistoryAcknowledged,
                                   &Msg::HistoryFailed,
                                   &Msg::HistoryNotReached,
                                   &Msg::HistoryCancelled,
                                   &Msg::HistoryEmptyAsk,
                                   &Msg::HistoryDamaged,
                                   &Msg::HistoryLocked,
                                   &Msg::HistorySetAsideDone,
                                   &Msg::HistoryNotRecorded,
                                   &Msg::AskDeleteCrosses,
                                   &Msg::FaqNotShown,
                                   &Msg::AskSaveChanges,
                                   &Msg::AskAddPending,
                                   &Msg::ButtonSave,
                                   &Msg::ButtonDontSave,
                                   &Msg::ButtonCancel,
                                   &Msg::EditAdd,
                                   &Msg::EditDelete,
                                   &Msg::EditMove,
                                   &Msg::EditChange,
                                   &Msg::EditTyping,
                                   &Msg::EditClear,
                                   &Msg::EditReplace,
                                   &Msg::EditUndo,
                                   &Msg::EditRedo,
                                   &Msg::PortsFound,
                                   &Msg::PairingNumberPart,
                                   &Msg::Text2Line,
                                   &Msg::Text2LineFull,
                                   &Msg::PictureNotWritten})
            list.append({*key, NewMessageSection});
        // The schedule windows' time fields: why a time is refused, and their pick list.
        for (const char *key : {"TimeNotATime", "TimeOffStep", "TimeBeforePrevious",
                                "TimeBeforeLatestClosing", "TimeAfterSwitchOff", "TimePickList"})
            list.append({QString::fromLatin1(key), NewMessageSection});
        // The whole-programme preview's caption: which item plays (position, count, what it shows).
        list.append({QStringLiteral("PreviewPlaying"), NewMessageSection});
        return list;
    }();
    return table;
}

bool MessageTable::isKey(const QString &key)
{
    // A linear scan of the whole list, run on every setText call. An empty or unknown key finds no
    // match and returns false.
    for (const Definition &definition : definitions())
        if (definition.key == key)
            return true;
    return false;
}

QString MessageTable::text(const QString &key) const
{
    // QHash::value returns an empty QString for a key never inserted, which is why unknown keys
    // and keys not yet read both read as empty.
    return m_texts.value(key);
}

void MessageTable::readFrom(const LanguageFile &file)
{
    // The fallback passed to message() is the text already held, so a key the file lacks keeps
    // what an earlier file or setText gave it. Example: a first file gives Sending "Envoi" and a
    // second lacks it; after both, text(Sending) is still "Envoi".
    for (const Definition &definition : definitions())
        m_texts.insert(definition.key,
                       file.message(definition.section, definition.key, text(definition.key)));
}

void MessageTable::setText(const QString &key, const QString &text)
{
    // Unknown keys are dropped, so the hash only ever holds keys from definitions(), the same keys
    // that readFrom refreshes.
    if (isKey(key))
        m_texts.insert(key, text);
}

} // namespace tessaro
