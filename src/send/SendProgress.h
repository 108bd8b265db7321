#pragma once

#include "core/StatusSink.h"
#include "link/CrossPort.h"
#include "link/SendSequence.h"

#include <QMetaType>
#include <QString>

namespace tessaro {

// What the progress window shows at one moment of a send.
struct SendProgress
{
    QString text;
    StatusColour colour = StatusColour::Green;
    int percent = 0; // of the whole send's frames; never back
    bool helpPanel = false; // some cross did not answer
    bool finished = false;
    bool stopping = false; // a cancel was asked for and waits for the frame on the line
};

// "Sending to LD010-0006 (cross 1 of 2): item 3 of 11", in the interface language.
QString SendStepText(const SendStep &step, const MessageLookup &messages);

// How a send ended: the success text only when every cross answered every frame; otherwise, in
// red, the crosses that did not answer, those not reached and those stopped part way.
SendProgress SendResultProgress(const SendOutcome &outcome, const MessageLookup &messages);

// The bar of the whole send: `done` of `total` frames, 100 only once all are through.
int SendPercent(int done, int total);

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::SendProgress)
