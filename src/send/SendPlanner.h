#pragma once

#include "core/ProgrammeKind.h"
#include "core/SendDatabase.h"
#include "link/ProgrammeUpload.h"
#include "link/SendSequence.h"

#include "history/SendHistory.h"

#include <QList>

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

// Whether a send could start; when it did, `record` is its history record number.
struct SendLaunch
{
    bool started = false;
    QString error;
    int record = 0;
};

// Records the send in the history, then writes its frames on the device worker; the runner's
// finished() signal carries the outcome (ok, the failed crosses as a QStringList value). Nothing is
// recorded and nothing is sent when the worker is busy, another program holds the transmitter or
// the history cannot be written.
SendLaunch LaunchSend(DeviceOperationRunner &runner, HistoryStore &history, const SendPlan &plan,
                      const SendHistoryInput &record);

} // namespace tessaro
