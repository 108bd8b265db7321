#pragma once

#include "core/ProgrammeKind.h"
#include "core/SendDatabase.h"
#include "link/ProgrammeUpload.h"
#include "link/SendSequence.h"

#include "history/SendHistory.h"

#include <QList>

#include <atomic>
#include <memory>

namespace tessaro {

class IniFile;
struct Programme;
struct ProgrammeModel;
struct SelectionState;

// The items of one programme as the cross receives them, in list order, each with the display
// window of its position.
QList<UploadItem> UploadItemsOf(const ProgrammeModel &model, ProgrammeKind kind);

// Everything a send of `type` writes, from what the dialogues left: the selection and payloads in
// `record`, the sync choice of the selection, the programme of `kind`, and the settings file
// (language, animation lists).
SendPlan PlanSend(SendType type, ProgrammeKind kind, const ProgrammeModel &model,
                  const SendDatabase &record, const SelectionState &selection,
                  const IniFile &settings);

class DeviceOperationRunner;
class HistoryStore;
struct OperationResult;

// Whether a send could start.
struct SendLaunch
{
    bool started = false;
    QString error;
    // Set on the device worker when the send ends: whether the port opened at all. Read it once
    // the runner's finished() signal has arrived.
    std::shared_ptr<std::atomic<bool>> portOpened = std::make_shared<std::atomic<bool>>(false);
};

// Writes the send's frames on the device worker; the runner's finished() signal carries the
// outcome (ok, the failed crosses as a QStringList value). Nothing is sent when the worker is
// busy or another program holds the transmitter.
SendLaunch LaunchSend(DeviceOperationRunner &runner, const SendPlan &plan);

// Records a finished send in the history with how it ended for each of its crosses. A send whose
// port never opened leaves no record (ok, number 0). A history that cannot be written never
// holds a send back: the result says why, for the caller to warn.
SendHistoryResult RecordFinishedSend(HistoryStore &history, SendHistoryInput record,
                                     const SendPlan &plan, const OperationResult &result,
                                     bool portOpened);

} // namespace tessaro
