/*
 * Sorts its own copy of the figures, so callers may pass them in any order.
 */
#pragma once

#include <QList>

#include <algorithm>

// Minimum, median and maximum of a benchmark's repeated figures.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
    int count = 0;

    static Spread of(QList<double> values)
    {
        Spread spread;
        spread.count = int(values.size());
        // No figures leaves all zeros; first() and last() need a non-empty list.
        if (values.isEmpty())
            return spread;
        std::sort(values.begin(), values.end());
        const qsizetype n = values.size();
        spread.min = values.first();
        spread.max = values.last();
        // An even count averages the middle two: 1, 2, 4, 9 gives 3.
        spread.median = n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
        return spread;
    }
};
