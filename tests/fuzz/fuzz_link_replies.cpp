// What a cross answers on the link: the first byte picks the wait (a plain or echoed command
// acknowledgement, with or without the answer poll; a transfer reply; the version query), the
// rest arrives as the answer. The
// version readers also take the rest as a version reply and as the version bytes of an upgrade
// image.

#include "FuzzSupport.h"

#include "Bytes.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/Upgrade.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const ByteString answer(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    ParseVersionReply(answer);
    VersionFromBytes(answer);
    ImageFileVersion(answer);

    VirtualClock clock;
    testing::ScriptedTransport transport(clock);
    testing::RecordingStatusSink status;
    CrossPort port(transport, clock, status, {}, PortPlatform::Unix);
    PortSettings settings;
    settings.manual = true;
    settings.manualPath = QStringLiteral("/dev/ttyFUZZ");
    port.setPortSettings(settings);
    transport.queueReply(answer);

    const QString cross = QStringLiteral("LD010-0006");
    // The 50 ms answer poll runs beside plain-rule waits in the send windows.
    if (data[0] & 0x80)
        port.startPoll();
    switch (data[0] % 4) {
    case 0:
        port.SendCommand(BuildCommandPayload(cross, 0xA1, ByteString("\x01\x02", 2)),
                         AckRule::Plain);
        break;
    case 1:
        port.SendCommand(BuildCommandPayload(cross, 0xA1, ByteString("\xA3\x01\x02", 3)),
                         AckRule::Echo);
        break;
    case 2: {
        const quint8 command = data[0] >> 2;
        port.SendTransfer(BuildTransferFrame(TransferAddress(cross), command, {}), command);
        break;
    }
    default:
        QueryVersion(port, cross);
        break;
    }
    return 0;
}
