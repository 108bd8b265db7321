/*
 * Reads and writes the [mainled] master settings and builds synchronization plans: one assignment
 * per listed cross, giving the address it should follow. SyncCommandPayload turns each assignment
 * into a command frame, and SyncOperation sends a plan's frames in order.
 */
#include "crosses/MasterSlave.h"

#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "link/Frames.h"

namespace tessaro {

MasterSettings ReadMasterSettings(const IniFile &settings)
{
    MasterSettings read;
    read.isEnable = settings.readInt(MasterSection, QStringLiteral("isenable"), 0);
    read.master = settings.readString(MasterSection, QStringLiteral("master"), QStringLiteral("0"));
    return read;
}

void WriteMasterSettings(IniFile &settings, const MasterSettings &master)
{
    settings.writeInt(MasterSection, QStringLiteral("isenable"), master.isEnable);
    settings.writeString(MasterSection, QStringLiteral("master"), master.master);
}

QList<SyncAssignment> MasterSlavePlan(const QStringList &crosses, const QString &master)
{
    const QString letters = CrossModelLetters(master);
    QList<SyncAssignment> plan;
    for (const QString &cross : crosses) {
        // A cross whose CrossModelLetters equal the master's follows the master, the master itself
        // included; every other cross gets NoSyncAddress.
        const bool follows = CrossModelLetters(cross) == letters;
        // The plan keeps the input order and has one entry per listed cross, duplicates included.
        plan.append({cross, follows ? master : QString::fromLatin1(NoSyncAddress)});
    }
    return plan;
}

QList<SyncAssignment> ClearMasterPlan(const QStringList &crosses)
{
    QList<SyncAssignment> plan;
    for (const QString &cross : crosses)
        plan.append({cross, QString::fromLatin1(NoSyncAddress)});
    return plan;
}

ByteString SyncCommandPayload(const SyncAssignment &assignment)
{
    return BuildCommandPayload(assignment.cross, Command::SyncAddress,
                               BuildSyncAddressPayload(assignment.address));
}

int InitialMasterChoice(const QStringList &crosses, const QString &storedMaster)
{
    // An empty list gives -1, so the window can tell that no choice button exists.
    if (crosses.isEmpty())
        return -1;
    // A master that is not listed (cleared, or its cross deleted) shows the first one chosen.
    const int index = static_cast<int>(crosses.indexOf(storedMaster));
    return index >= 0 ? index : 0;
}

} // namespace tessaro
