#pragma once

#include "core/ByteString.h"
#include "crosses/MasterSlave.h"
#include "link/DeviceOperationRunner.h"
#include "link/PortName.h"

#include <QDateTime>

#include <functional>

namespace tessaro {

using LocalTimeSource = std::function<QDateTime()>;

// The pairing handshake: the clock command 0xDA to the cross, which answers 0xAA.
ByteString PairingPayload(const QString &crossNumber, const QDateTime &localTime);
// 0xFF 0x00, "FFFFFFFFFF", 0xA4: the wildcard command, answered with 0xAA.
ByteString WildcardPayload();

// One command frame with its acknowledgement, sent through the given port settings.
DeviceOperation CommandOperation(ByteString payload, AckRule rule, PortSettings port);
// The handshake of pairing (echo rule); the clock is read when the frame is built.
DeviceOperation PairingOperation(QString crossNumber, PortSettings port,
                                 LocalTimeSource now = &QDateTime::currentDateTime);
// The synchronization command to every cross of the plan, in order (plain rule); a cross that
// does not answer does not stop the others. The result's value is a QVariantList with one bool
// per cross; ok when every cross answered.
DeviceOperation SyncOperation(QList<SyncAssignment> plan, PortSettings port);

// The contact page's sequence for the transmitter: the seven bytes written raw, twelve times,
// nothing read back. ok when every write reached the port; it stops at the first that did not.
DeviceOperation TransmitterSequenceOperation(PortSettings port);

} // namespace tessaro
