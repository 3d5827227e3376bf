#include "engine/foundation/quicksort.h"

unsigned uSeed = 0x026065CAu;

namespace {

unsigned NextPivotOffset(int first, int last)
{
    unsigned s = uSeed & 31;
    unsigned t = uSeed << s;
    unsigned r = uSeed >> ((0u - t) & 31);
    uSeed = uSeed + (t | r) + 3;
    return (uSeed & 0xFFFFFF) % static_cast<unsigned>(last - first + 1);
}

// Every range handed in takes one partition step, a range of one key too (its pivot draw
// advances the shared seed); an empty range has no pivot to draw.
template <class K, class Swap>
void Sort(K* keys, int first, int last, Swap swapValues)
{
    if (first > last)
        return;
    do {
        K pivot = keys[first + static_cast<int>(NextPivotOffset(first, last))];
        int i = first;
        int j = last;
        do {
            while (keys[i] < pivot)
                ++i;
            while (pivot < keys[j])
                --j;
            if (i <= j) {
                K key = keys[i];
                keys[i] = keys[j];
                keys[j] = key;
                swapValues(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (first < j)
            Sort(keys, first, j, swapValues);
        first = i;
    } while (first < last);
}

}  // namespace

void QuickSort(std::uint64_t* keys, int first, int last)
{
    Sort(keys, first, last, [](int, int) {});
}

void QuickSort(unsigned* keys, unsigned* values, int first, int last)
{
    Sort(keys, first, last, [values](int i, int j) {
        unsigned value = values[i];
        values[i] = values[j];
        values[j] = value;
    });
}
