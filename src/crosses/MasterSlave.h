#pragma once

#include "core/ByteString.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

class IniFile;

inline const QString MasterSection = QStringLiteral("mainled");

// [mainled] isenable and master.
struct MasterSettings
{
    int isEnable = 0; // 1 while a master is set
    QString master = QStringLiteral("0"); // "0": never set; "00000-0000" after clearing
};

MasterSettings ReadMasterSettings(const IniFile &settings);
void WriteMasterSettings(IniFile &settings, const MasterSettings &master);

// One synchronization command: which cross, and the address it follows.
struct SyncAssignment
{
    QString cross;
    QString address;
    bool operator==(const SyncAssignment &) const = default;
};

// Every cross of the master's model letters follows the master (the master included); the
// others follow no one ("00000-0000").
QList<SyncAssignment> MasterSlavePlan(const QStringList &crosses, const QString &master);
// Every cross follows no one.
QList<SyncAssignment> ClearMasterPlan(const QStringList &crosses);

// The payload of a synchronization command: 0xFF 0x00, cross, 0xA0, address, its byte sum.
ByteString SyncCommandPayload(const SyncAssignment &assignment);

// The choice button shown chosen when the window opens: the one of the stored master, else the
// first one; -1 only for an empty list.
int InitialMasterChoice(const QStringList &crosses, const QString &storedMaster);

} // namespace tessaro
