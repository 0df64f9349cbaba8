#pragma once

#include <QList>

#include <algorithm>

// How a list turns into another as one splice: the rows kept at the front,
// then `removed` old rows replaced by `inserted` new ones, then the rows kept
// at the back. Rows match by key and by position, so a key listed twice
// stays two rows.
struct ListSplice {
    int prefix = 0;
    int removed = 0;
    int inserted = 0;

    // The old row a kept new row was, or -1 for an inserted one.
    int oldRowOf(int newRow) const
    {
        if (newRow < prefix)
            return newRow;
        if (newRow < prefix + inserted)
            return -1;
        return newRow + removed - inserted;
    }
};

template<typename Old, typename New, typename SameKey>
ListSplice spliceOf(const QList<Old> &before, const QList<New> &after, SameKey sameKey)
{
    const int oldCount = int(before.size());
    const int newCount = int(after.size());
    const int shorter = std::min(oldCount, newCount);
    ListSplice splice;
    while (splice.prefix < shorter && sameKey(before.at(splice.prefix), after.at(splice.prefix)))
        ++splice.prefix;
    int suffix = 0;
    while (suffix < shorter - splice.prefix
           && sameKey(before.at(oldCount - 1 - suffix), after.at(newCount - 1 - suffix)))
        ++suffix;
    splice.removed = oldCount - splice.prefix - suffix;
    splice.inserted = newCount - splice.prefix - suffix;
    return splice;
}
