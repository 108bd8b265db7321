#pragma once

#include "core/StatusSink.h"

#include <QString>

namespace tessaro {

class MessageTable;

struct PortTroubleText
{
    // What happened. Empty when the likely cause is the driver: the window then shows its
    // driver panel, with the link to the questions and answers.
    QString headline;
    // What to do about it, then what the system said.
    QString detail;
};

// The port error window's texts from the message table of the interface language; a message
// the table lacks is said in English, so the command line and an unknown language still tell.
PortTroubleText DescribePortTrouble(const PortTrouble &trouble, const MessageTable &messages);

} // namespace tessaro
