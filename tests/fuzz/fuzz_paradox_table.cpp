// The Paradox table reader on a .db file and its .mb file, split from one input.

#include "FuzzSupport.h"

#include "programme/paradox/ParadoxTable.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [db, mb] = fuzz::SplitInput(data, size);
    paradox::Table table;
    QString error;
    paradox::ParseTable(db, mb.isEmpty() ? nullptr : &mb, &table, &error);
    return 0;
}
