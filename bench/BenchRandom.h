#pragma once

#include <QtGlobal>

namespace bench {

// A small fixed-seed generator (SplitMix64): the same numbers on every machine and library,
// which the standard distributions do not promise.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // 0 .. n-1
    int below(int n) { return int(next() % quint64(n)); }

    bool chance(double probability) { return double(next() >> 11) * 0x1.0p-53 < probability; }

private:
    quint64 m_state;
};

} // namespace bench
