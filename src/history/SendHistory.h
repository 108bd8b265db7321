#pragma once

#include "history/HistoryStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaro {

// What the windows leave for the record of the next send (SaveHistory).
struct SaveHistory
{
    int Bright = 1; // [bright] level of the brightness window when it last closed
    int BrightAuto = 1; // and its automatic value
    QString NormalPeriod; // last working-hours snapshot (NormalPeriod.time1)
    QString SpecilPeriod; // last special-period snapshot
};

// The names records are listed under, in the language in force.
struct HistoryNames
{
    QString clock; // caption of the menu entry TimeMenu
    QString brightness; // caption of the brightness window
    QString workingHours; // caption of the working-hours window
    QString normalProgramme; // message ProgramName
    QString specialProgramme; // message ProgramCName
};

// Everything the record of one send takes.
struct SendHistoryInput
{
    int sendType = 0; // 0 programme, 1 clock, 2 brightness, 3 opening hours
    int programmeKind = 0; // for a programme send: 0 normal, 1 special
    QStringList crosses; // the selected crosses, in selection order
    bool synchronise = false; // the synchronise choice of the send
    SaveHistory pending;
    HistoryNames names;
    QDateTime now = QDateTime::currentDateTime();
    // Writes the programme being sent as a programme file at the given full path; for programme
    // sends only.
    std::function<bool(const QString &path, QString *error)> writeProgrammeCopy;
};

// The outcome of recording a send.
struct SendHistoryResult
{
    // False: nothing was recorded and the send must not start; `error` names the file.
    bool ok = false;
    // The record number; 0 when the send type leaves no record.
    int number = 0;
    QString error;
};

// The full path of the programme copy of record `number`: temp + number + ".db".
QString ProgrammeCopyPath(const HistoryStore &store, int number);

// Records a send before its first frame: the List row and the rows of its kind, the crosses, and
// for a programme send the copy of the programme. All of it or nothing: a failure at any point
// leaves neither rows nor copy.
SendHistoryResult RecordSend(HistoryStore &store, const SendHistoryInput &input);

} // namespace tessaro
