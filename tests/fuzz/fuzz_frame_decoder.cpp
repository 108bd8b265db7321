// The simulator's side of the line: any bytes from the PC, fed in pieces as a serial line
// delivers them, split into frames, and every frame applied to a cross as the simulator does.

#include "FuzzSupport.h"

#include "CrossState.h"
#include "FrameDecoder.h"

#include <QDateTime>

#include <algorithm>

using namespace tessaro;
using namespace tessaro::crosssim;

namespace {

void apply(CrossState &cross, const DecodedFrame &frame)
{
    static const QDateTime now(QDate(2026, 12, 13), QTime(8, 0), Qt::UTC);
    switch (frame.kind) {
    case DecodedFrame::Kind::Command:
    case DecodedFrame::Kind::Item:
        ApplyCommand(cross, frame, now);
        break;
    case DecodedFrame::Kind::Broadcast:
        ApplyClock(cross, frame.body, now);
        break;
    case DecodedFrame::Kind::Transfer:
        ApplyTransfer(cross, frame);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte is the size of the pieces the line delivers (0: all at once).
    const std::size_t piece = data[0] == 0 ? size : data[0];
    CrossState cross;
    cross.number = QStringLiteral("LD010-0006");
    FrameDecoder decoder;
    for (std::size_t at = 1; at < size; at += piece) {
        decoder.feed(QByteArrayView(reinterpret_cast<const char *>(data) + at,
                                    qsizetype(std::min(piece, size - at))));
        while (const std::optional<DecodedFrame> frame = decoder.next())
            apply(cross, *frame);
    }
    for (const DecodedFrame &frame : decoder.expire())
        apply(cross, frame);
    return 0;
}
