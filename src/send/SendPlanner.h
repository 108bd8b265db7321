#pragma once

#include "core/ProgrammeKind.h"
#include "core/SchedulePayloads.h"
#include "crosses/Brightness.h"
#include "crosses/Selection.h"
#include "link/ProgrammeUpload.h"
#include "link/SendSequence.h"

#include "history/SendHistory.h"

#include <QList>

namespace tessaro {

class IniFile;
struct Programme;
struct ProgrammeModel;

// The items of one programme as the cross receives them, in list order, each with the display
// window of its position.
QList<UploadItem> UploadItemsOf(const ProgrammeModel &model, ProgrammeKind kind);

// What one send is to do, as explicit values: the kind of send and of programme, the crosses
// with their family and the synchronisation answer, the brightness and the schedule.
struct SendChoices
{
    SendType type = SendType::Programme;
    ProgrammeKind kind = ProgrammeKind::Normal;
    SelectionState selection; // selection.crosses are the crosses of the send, in order
    BrightnessPair brightnessPair; // as stored when the level was chosen (for the history)
    ByteString brightness; // the brightness command's payload
    SchedulePayloads schedule;
};

// Everything a send writes, from the choices, the programme of their kind and the settings file
// (language, animation lists).
SendPlan PlanSend(const SendChoices &choices, const ProgrammeModel &model, const IniFile &settings);

// Gives the plan the pictures of its text items from bitmaps held in memory (by the path each
// per-model bitmap would have), so that the send reads no picture file.
void TakePicturesFromMemory(SendPlan &plan, const QHash<QString, QByteArray> &bitmaps);

} // namespace tessaro
