#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace tessaro::bench {

// Runs `work(round)` `rounds` times and returns the median time of one round in milliseconds.
template<typename Work>
double MedianMs(int rounds, Work work)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work(round);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace tessaro::bench
