// ZRatingSystem: a mission's rating from its statistics record: a noise and a violence score
// (0 to 100), their ratings (0 to 6), the combined score, a special rating (1 to 19) for a
// mission played in a particular style, the rating's name and the money it pays. Single
// precision throughout, as the rules are written. No state.
#pragma once

#include <cstdint>

struct sStatStruct;

class ZRatingSystem {
public:
    static constexpr int kCalcIndexSize = 34;
    static constexpr int kSpecialRatings = 20;
    static const float m_afRatingCalcIndex[kCalcIndexSize];

    // Fills noise, noise_rating, violence, violence_rating and rating_score; the score.
    uint32_t CalculateRating(sStatStruct* statistics) const;
    // Sets special_rating when one of the rules holds and answers it. `humans` is the number of
    // human actors the level counted at its start, `kills(kind)` its kills with weapons of an
    // item kind (the level control's count unless given).
    uint32_t CalculateSpecialRating(sStatStruct* statistics, uint32_t humans,
                                    uint32_t (*kills)(int kind, void* context), void* context) const;
    uint32_t CalculateSpecialRating(sStatStruct* statistics) const;
    // f(count) x weight, the count taken as at most 33.
    static float CalcStatForRating(uint32_t count, float weight);
    // The localised name of the rating; "** ERROR **" when the key has no text.
    const char* GetRatingName(uint32_t violenceRating, uint32_t noiseRating, uint32_t specialRating) const;
    // The special rating's money when there is one, else the table's by noise and violence; 0
    // for ratings outside the tables.
    int32_t GetRatingMoney(uint32_t violenceRating, uint32_t noiseRating, uint32_t specialRating) const;
};
