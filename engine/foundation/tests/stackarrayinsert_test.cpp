// The sorted fixed-capacity array: descending keys, equal keys in the order they came, a full
// array refusing, removal closing the gap.
#include "engine/foundation/proptypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Add returns the index where the item landed, or -1 when the array is full. 'c' ties with 'a' and
// goes behind it, at 2. 'e' has the highest key of all but is still refused: no item is pushed out
// to make room.
TEST(FoundationStackArrayInsert, KeysDescendEqualKeysKeepTheirOrderAndAFullArrayRefuses)
{
    ZStackArrayInsert<4, char, float> array;
    auto contents = [&] {
        std::string out;
        for (int i = 0; i < array.Count(); ++i)
            out += array[i];
        return out;
    };
    struct SCase {
        char item;
        float key;
        int index;
        const char* after;
    } cases[] = {
        {'a', 1.0f, 0, "a"}, {'b', 3.0f, 0, "ba"}, {'c', 1.0f, 2, "bac"}, {'d', 2.0f, 1, "bdac"},
        {'e', 9.0f, -1, "bdac"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(array.Add(c.item, c.key), c.index) << c.item;
        EXPECT_EQ(contents(), c.after) << c.item;
    }
    EXPECT_EQ(array.Key(1), 2.0f);
    // Keys move together with their items, so index 1 then holds 'a' with key 1.
    array.Remove(1);
    EXPECT_EQ(contents(), "bac");
    EXPECT_EQ(array.Key(1), 1.0f);
    // Indices outside the array are ignored.
    array.Remove(7);
    array.Remove(-1);
    EXPECT_EQ(contents(), "bac");
    // The slot freed by the removal can be filled again.
    EXPECT_EQ(array.Add('f', 0.5f), 3);
    EXPECT_EQ(contents(), "bacf");
}

}  // namespace
