/*
 * Picks gamut entries to show a set of weighted colours, keeping the weighted distance from each
 * colour to the entry it is shown as low. MakeShowing first records each colour's rounded entry
 * and which entries are grey. Assign then gives each colour the chosen entry of lowest
 * ShowingRank, while totals add weighted distances. When the colours round to no more than `count`
 * entries, those roundings are the answer. Otherwise two searches run: one starts from the most
 * frequent roundings, and one from a greedy or k-means start. Each is improved by swaps over a
 * DistanceTable or by moves to neighbouring entries, and the lower total wins.
 */
#include "quantise/ChooseColours.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

namespace kestrow {
namespace {

// Stands for "no chosen colour yet": farther than any two colours are apart.
constexpr float Unreached = 1e30f;
// A change must lower the error by more than this share of it to count, so rounding noise
// never keeps a search going.
constexpr double Tolerance = 1e-9;
// Caps on the rounds of ImproveBySwaps, Cluster and ImproveByMoves, so each search ends even while
// it keeps finding small gains.
constexpr int MaxSwapRounds = 200;
constexpr int MaxClusterRounds = 30;
constexpr int MaxMoveRounds = 50;
// Up to this many roundings to choose from, every colour's distance to each is worked out once
// and the k-medoids search runs on that table.
constexpr std::size_t MaxTableCandidates = 64;

// What ShowingRank needs to know of each colour and each console colour.
struct Showing {
    // Indexed by colour: the entry RoundedEntry gives it; RoundsToGrey says whether that entry is
    // grey.
    std::vector<std::size_t> Rounded;
    std::vector<bool> RoundsToGrey;
    // Indexed by gamut entry, so its size is the number of entries, which DistinctRoundings and
    // MostFrequent use to size their tables.
    std::vector<bool> EntryIsGrey;

    // Ranks showing colour p as `entry`, telling ShowingRank whether that entry is the colour's
    // own rounding and whether the colour rounds to a grey but the entry isn't one. Only the rank
    // picks an entry; the distance is what totals count.
    float Rank(std::size_t p, std::size_t entry, float distance) const {
        return ShowingRank(Rounded[p] == entry, RoundsToGrey[p] && !EntryIsGrey[entry], distance);
    }
};

Showing MakeShowing(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut) {
    Showing showing;
    // Greyness is worked out once per entry first, since each colour's RoundsToGrey is read from
    // it.
    for (const Color& colour : gamut.Colours) {
        showing.EntryIsGrey.push_back(IsGrey(colour));
    }
    for (const WeightedColour& colour : colours) {
        const std::size_t entry = RoundedEntry(gamut, colour.Colour);
        showing.Rounded.push_back(entry);
        showing.RoundsToGrey.push_back(showing.EntryIsGrey[entry]);
    }
    return showing;
}

// Each colour's chosen entry (the lowest rank), and the one it would take without that one.
struct Assignment {
    // Index into the chosen list (a slot), not a gamut entry.
    std::vector<std::uint32_t> NearestSlot;
    std::vector<float> Nearest; // the distance to the entry the colour is shown as
    std::vector<float> NearestRank;
    // The runner-up among the other slots by rank; Unreached when there is only one slot.
    std::vector<float> Second;
    std::vector<float> SecondRank;
    // Sum of weight times Nearest over all colours, so ranks only choose and never count toward
    // the error.
    double Total = 0;
};

// distance(p, k) gives the distance from colour p to chosen slot k, entryOf(k) the slot's entry.
template <typename DistanceOf, typename EntryOf>
Assignment Assign(const std::vector<WeightedColour>& colours, const Showing& showing,
                  std::size_t slots, DistanceOf distance, EntryOf entryOf) {
    Assignment assignment;
    assignment.NearestSlot.resize(colours.size());
    assignment.Nearest.resize(colours.size());
    assignment.NearestRank.resize(colours.size());
    assignment.Second.resize(colours.size());
    assignment.SecondRank.resize(colours.size());
    for (std::size_t p = 0; p < colours.size(); ++p) {
        // All four values start at Unreached so the first slot always becomes first; with no slots
        // at all, a colour keeps slot 0 and an Unreached distance.
        float first = Unreached;
        float firstRank = Unreached;
        float second = Unreached;
        float secondRank = Unreached;
        std::uint32_t slot = 0;
        for (std::size_t k = 0; k < slots; ++k) {
            const float d = distance(p, k);
            const float rank = showing.Rank(p, entryOf(k), d);
            // A strict comparison keeps the earlier slot on a tied rank, and a rank that loses to
            // first may still become second. Ranks 3, 1, 2 give first 1 (slot 1) and second 2.
            if (rank < firstRank) {
                second = first;
                secondRank = firstRank;
                first = d;
                firstRank = rank;
                slot = static_cast<std::uint32_t>(k);
            } else if (rank < secondRank) {
                second = d;
                secondRank = rank;
            }
        }
        assignment.NearestSlot[p] = slot;
        assignment.Nearest[p] = first;
        assignment.NearestRank[p] = firstRank;
        assignment.Second[p] = second;
        assignment.SecondRank[p] = secondRank;
        assignment.Total += colours[p].Weight * first;
    }
    return assignment;
}

// Assign over gamut entries directly, with each distance worked out when asked rather than read
// from a table.
Assignment AssignToEntries(const std::vector<WeightedColour>& colours, const Showing& showing,
                           const ConsoleGamut& gamut, const std::vector<std::size_t>& chosen) {
    return Assign(
        colours, showing, chosen.size(),
        [&](std::size_t p, std::size_t k) {
            return Distance(colours[p].Position, gamut.Positions[chosen[k]]);
        },
        [&](std::size_t k) { return chosen[k]; });
}

bool Contains(const std::vector<std::size_t>& chosen, std::size_t entry) {
    return std::find(chosen.begin(), chosen.end(), entry) != chosen.end();
}

// The roundings of the colours, each once, in the order the colours come.
std::vector<std::size_t> DistinctRoundings(const Showing& showing) {
    std::vector<std::size_t> entries;
    // One flag per gamut entry; the first colour to round to an entry fixes its place, and later
    // colours rounding there are skipped.
    std::vector<bool> seen(showing.EntryIsGrey.size(), false);
    for (const std::size_t entry : showing.Rounded) {
        if (!seen[entry]) {
            seen[entry] = true;
            entries.push_back(entry);
        }
    }
    return entries;
}

// Every colour's distance to each of a few candidate entries, worked out once.
class DistanceTable {
public:
    // Fills one row per colour with one column per candidate, row-major, so the table holds
    // colours times candidates floats. Table_ is sized from Width_, which works because Width_ is
    // declared, and so initialised, before Table_. Callers index by candidate number and map back
    // with EntryOf.
    DistanceTable(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
                  const std::vector<std::size_t>& candidates)
        : Candidates_(candidates), Width_(candidates.size()), Table_(colours.size() * Width_) {
        for (std::size_t p = 0; p < colours.size(); ++p) {
            for (std::size_t c = 0; c < Width_; ++c) {
                Table_[p * Width_ + c] =
                    Distance(colours[p].Position, gamut.Positions[candidates[c]]);
            }
        }
    }
    float operator()(std::size_t p, std::size_t c) const { return Table_[p * Width_ + c]; }
    std::size_t Entries() const { return Width_; }
    std::size_t EntryOf(std::size_t c) const { return Candidates_[c]; }

private:
    std::vector<std::size_t> Candidates_;
    std::size_t Width_;
    std::vector<float> Table_;
};

// Adds, `count` times, the candidate that lowers the total error most. Returns candidate
// numbers.
std::vector<std::size_t> ChooseGreedily(const std::vector<WeightedColour>& colours,
                                        const Showing& showing, const DistanceTable& distances,
                                        std::size_t count) {
    // For each colour, the distance and rank of the best candidate chosen so far; Unreached means
    // none yet, so the first candidate tried takes every colour.
    std::vector<float> nearest(colours.size(), Unreached);
    std::vector<float> nearestRank(colours.size(), Unreached);
    std::vector<std::size_t> chosen;
    // Starts at the largest double so the first pick is accepted whenever any candidate gives a
    // finite sum.
    double total = std::numeric_limits<double>::max();
    while (chosen.size() < count) {
        std::size_t best = 0;
        double bestTotal = std::numeric_limits<double>::max();
        for (std::size_t c = 0; c < distances.Entries(); ++c) {
            if (Contains(chosen, c)) {
                continue;
            }
            const std::size_t entry = distances.EntryOf(c);
            double sum = 0;
            for (std::size_t p = 0; p < colours.size(); ++p) {
                const float d = distances(p, c);
                // A colour moves to candidate c only when c ranks better than what it holds;
                // otherwise it keeps its current distance.
                sum += colours[p].Weight *
                       (showing.Rank(p, entry, d) < nearestRank[p] ? d : nearest[p]);
            }
            if (sum < bestTotal) {
                bestTotal = sum;
                best = c;
            }
        }
        // Stops once the best addition no longer lowers the total by more than the Tolerance
        // share: with total 100, the next sum must be below 99.9999999. So the result can hold
        // fewer than `count` candidates, for example when every colour is already shown at
        // distance 0.
        if (!(bestTotal < total * (1 - Tolerance))) {
            break;
        }
        total = bestTotal;
        chosen.push_back(best);
        const std::size_t entry = distances.EntryOf(best);
        // Updates each colour's best only where the new pick ranks better, matching how the sums
        // were priced above.
        for (std::size_t p = 0; p < colours.size(); ++p) {
            const float d = distances(p, best);
            const float rank = showing.Rank(p, entry, d);
            if (rank < nearestRank[p]) {
                nearestRank[p] = rank;
                nearest[p] = d;
            }
        }
    }
    return chosen;
}

// Swaps a chosen candidate for an unchosen one while the best such swap lowers the total error.
// One round prices every swap at once: for each candidate, the change from adding it is summed
// over the colours, with a correction per chosen slot for the colours that slot held.
std::vector<std::size_t> ImproveBySwaps(const std::vector<WeightedColour>& colours,
                                        const Showing& showing, const DistanceTable& distances,
                                        std::vector<std::size_t> chosen) {
    // One sum per slot, reused for each candidate; sized once because swaps never change the
    // number of slots.
    std::vector<double> correction(chosen.size());
    for (int round = 0; round < MaxSwapRounds; ++round) {
        // Reassigned each round, as the last swap changed the slots; chosen holds candidate
        // numbers, mapped to entries for ranking.
        const Assignment assignment = Assign(
            colours, showing, chosen.size(),
            [&](std::size_t p, std::size_t k) { return distances(p, chosen[k]); },
            [&](std::size_t k) { return distances.EntryOf(chosen[k]); });
        // Starts at minus the Tolerance share of the total, so a swap must lower the error by more
        // than that to be taken.
        double bestChange = -Tolerance * assignment.Total;
        std::size_t bestSlot = 0;
        std::size_t bestCandidate = 0;
        bool found = false;
        for (std::size_t c = 0; c < distances.Entries(); ++c) {
            if (Contains(chosen, c)) {
                continue;
            }
            const std::size_t entry = distances.EntryOf(c);
            double added = 0;
            std::fill(correction.begin(), correction.end(), 0.0);
            for (std::size_t p = 0; p < colours.size(); ++p) {
                const float d = distances(p, c);
                const float rank = showing.Rank(p, entry, d);
                // If c joins and no slot leaves, the colour is shown as c when c ranks better than
                // its nearest; otherwise it stays.
                const float withCandidate =
                    rank < assignment.NearestRank[p] ? d : assignment.Nearest[p];
                // If its own slot is the one replaced, the colour falls back to the better of c
                // and its runner-up.
                const float withoutSlot =
                    rank < assignment.SecondRank[p] ? d : assignment.Second[p];
                added += colours[p].Weight * (withCandidate - assignment.Nearest[p]);
                // added prices adding c for every colour, and correction[k] adds, for the colours
                // held by slot k, the extra cost of losing k. So added + correction[k] is the full
                // change of swapping slot k for c, with every slot priced in one pass over the
                // colours.
                correction[assignment.NearestSlot[p]] +=
                    colours[p].Weight * (withoutSlot - withCandidate);
            }
            for (std::size_t k = 0; k < chosen.size(); ++k) {
                // Keeps the single most negative change over every candidate and slot; an equal
                // change found later doesn't replace it.
                if (added + correction[k] < bestChange) {
                    bestChange = added + correction[k];
                    bestSlot = k;
                    bestCandidate = c;
                    found = true;
                }
            }
        }
        if (!found) {
            break;
        }
        // Only the best swap is made each round; the loop ends when none beats the tolerance, or
        // after MaxSwapRounds.
        chosen[bestSlot] = bestCandidate;
    }
    return chosen;
}

// A number in [0, 1) from the generator, the same on every platform.
double UnitInterval(std::mt19937& random) {
    // mt19937 yields values up to 2^32 - 1, so dividing by 2^32 never reaches 1.
    return static_cast<double>(random()) / 4294967296.0;
}

// Weighted k-means in Oklab: centres seeded k-means++ style from a fixed seed, then moved to
// the weighted mean of the colours nearest to them until they settle.
std::vector<Lab> Cluster(const std::vector<WeightedColour>& colours, std::size_t count) {
    // A fixed seed makes the clustering, and so the chosen colours, the same on each run for the
    // same input.
    std::mt19937 random(20240601u);
    std::vector<Lab> centres;
    // The first centre is the heaviest colour, the earliest one on equal weights, since only a
    // strictly heavier colour replaces it.
    std::size_t heaviest = 0;
    for (std::size_t p = 1; p < colours.size(); ++p) {
        if (colours[p].Weight > colours[heaviest].Weight) {
            heaviest = p;
        }
    }
    centres.push_back(colours[heaviest].Position);
    // Squared distance from each colour to its nearest centre so far; each pass compares only
    // against the newest centre, since the older ones are already folded in.
    std::vector<float> nearest(colours.size(), Unreached);
    while (centres.size() < count) {
        double sum = 0;
        for (std::size_t p = 0; p < colours.size(); ++p) {
            nearest[p] = std::min(nearest[p], DistanceSquared(colours[p].Position, centres.back()));
            sum += colours[p].Weight * nearest[p];
        }
        // A zero sum means every colour sits on a centre, so no new centre can help and fewer than
        // `count` centres are returned.
        if (sum <= 0) {
            break;
        }
        // Picks a colour with chance proportional to weight times squared distance. With terms 1
        // and 3 (sum 4) and a draw of 0.625, target 2.5 falls to 1.5 and then to -1.5, picking the
        // second colour.
        double target = UnitInterval(random) * sum;
        // Defaults to the last colour in case rounding leaves target at or above zero after the
        // loop.
        std::size_t pick = colours.size() - 1;
        for (std::size_t p = 0; p < colours.size(); ++p) {
            target -= colours[p].Weight * nearest[p];
            if (target < 0) {
                pick = p;
                break;
            }
        }
        centres.push_back(colours[pick].Position);
    }
    std::vector<std::uint32_t> owner(colours.size(), 0);
    for (int round = 0; round < MaxClusterRounds; ++round) {
        // The first round always counts as moved, so the centres are set to means at least once,
        // even when every owner stays 0.
        bool moved = round == 0;
        for (std::size_t p = 0; p < colours.size(); ++p) {
            std::uint32_t best = 0;
            float bestDistance = Unreached;
            for (std::size_t k = 0; k < centres.size(); ++k) {
                const float d = DistanceSquared(colours[p].Position, centres[k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<std::uint32_t>(k);
                }
            }
            // Ties go to the lower centre, as only a strictly closer one replaces it.
            moved = moved || owner[p] != best;
            owner[p] = best;
        }
        if (!moved) {
            break;
        }
        // Three sums per centre, for L, A and B, each divided by the centre's weight to give a
        // weighted mean.
        std::vector<double> weight(centres.size(), 0.0);
        std::vector<double> sums(3 * centres.size(), 0.0);
        for (std::size_t p = 0; p < colours.size(); ++p) {
            const double w = colours[p].Weight;
            weight[owner[p]] += w;
            sums[3 * owner[p]] += w * colours[p].Position.L;
            sums[3 * owner[p] + 1] += w * colours[p].Position.A;
            sums[3 * owner[p] + 2] += w * colours[p].Position.B;
        }
        for (std::size_t k = 0; k < centres.size(); ++k) {
            // A centre that owns no weight keeps its place rather than dividing by zero.
            if (weight[k] > 0) {
                centres[k] = Lab{static_cast<float>(sums[3 * k] / weight[k]),
                                 static_cast<float>(sums[3 * k + 1] / weight[k]),
                                 static_cast<float>(sums[3 * k + 2] / weight[k])};
            }
        }
    }
    return centres;
}

// Fills `chosen` up to `count` entries, each time with the rounding of the colour that is
// shown worst, while some colour is shown with any error.
void FillUp(const std::vector<WeightedColour>& colours, const Showing& showing,
            const ConsoleGamut& gamut, std::vector<std::size_t>& chosen, std::size_t count) {
    while (chosen.size() < count) {
        // The assignment is redone after each addition, so the next worst colour reflects the
        // entry just added.
        const Assignment assignment = AssignToEntries(colours, showing, gamut, chosen);
        std::size_t worst = 0;
        double worstError = 0;
        for (std::size_t p = 0; p < colours.size(); ++p) {
            const double error = colours[p].Weight * assignment.Nearest[p];
            // A strict comparison keeps the first colour on equal errors; if no colour has an
            // error above 0, worst stays 0 and the check below ends the loop.
            if (error > worstError) {
                worstError = error;
                worst = p;
            }
        }
        const std::size_t entry = showing.Rounded[worst];
        // Also stops when the worst colour's rounding is already chosen, since adding it again
        // would change nothing; so `chosen` may stay short of `count`.
        if (worstError <= 0 || Contains(chosen, entry)) {
            return;
        }
        chosen.push_back(entry);
    }
}

// Moves a chosen entry to one of its grid neighbours that some colour rounds to, while that
// lowers the total error.
std::vector<std::size_t> ImproveByMoves(const std::vector<WeightedColour>& colours,
                                        const Showing& showing, const ConsoleGamut& gamut,
                                        const std::vector<bool>& isCandidate,
                                        std::vector<std::size_t> chosen) {
    for (int round = 0; round < MaxMoveRounds; ++round) {
        bool improved = false;
        for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
            // Slots are moved one at a time, each against a fresh assignment, so a later slot sees
            // moves made earlier in the same round.
            const Assignment assignment = AssignToEntries(colours, showing, gamut, chosen);
            double bestChange = -Tolerance * assignment.Total;
            std::size_t bestEntry = chosen[slot];
            for (const std::size_t neighbour : NeighbouringConsoleColours(gamut, chosen[slot])) {
                // Only entries some colour rounds to, and that aren't already chosen, are tried,
                // which keeps the chosen list free of duplicates.
                if (!isCandidate[neighbour] || Contains(chosen, neighbour)) {
                    continue;
                }
                const Lab& position = gamut.Positions[neighbour];
                double change = 0;
                for (std::size_t p = 0; p < colours.size(); ++p) {
                    // Colours held by the moving slot lose it and fall back to their runner-up,
                    // while the rest keep their nearest. The neighbour then takes any colour it
                    // ranks better than what that colour would keep, and change sums the weighted
                    // differences from the current distances.
                    const bool held = assignment.NearestSlot[p] == slot;
                    const float keptRank =
                        held ? assignment.SecondRank[p] : assignment.NearestRank[p];
                    const float kept = held ? assignment.Second[p] : assignment.Nearest[p];
                    const float d = Distance(colours[p].Position, position);
                    const float shown = showing.Rank(p, neighbour, d) < keptRank ? d : kept;
                    change += colours[p].Weight * (shown - assignment.Nearest[p]);
                }
                // A move must beat minus the Tolerance share of the total, and the best neighbour
                // of this slot wins.
                if (change < bestChange) {
                    bestChange = change;
                    bestEntry = neighbour;
                }
            }
            if (bestEntry != chosen[slot]) {
                chosen[slot] = bestEntry;
                improved = true;
            }
        }
        if (!improved) {
            break;
        }
    }
    return chosen;
}

// The `count` roundings that hold the most pixels, most first.
std::vector<std::size_t> MostFrequent(const std::vector<WeightedColour>& colours,
                                      const Showing& showing, std::size_t count) {
    // Pixel weight summed per gamut entry, over the colours rounding to it.
    std::vector<double> weight(showing.EntryIsGrey.size(), 0.0);
    for (std::size_t p = 0; p < colours.size(); ++p) {
        weight[showing.Rounded[p]] += colours[p].Weight;
    }
    std::vector<std::size_t> entries;
    for (std::size_t entry = 0; entry < weight.size(); ++entry) {
        if (weight[entry] > 0) {
            entries.push_back(entry);
        }
    }
    // stable_sort keeps the lower entry first among equal weights, so ties break the same way each
    // time.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
    // Fewer than `count` are returned when fewer entries hold any weight.
    entries.resize(std::min(entries.size(), count));
    return entries;
}

} // namespace

double TotalError(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
                  const std::vector<std::size_t>& chosen) {
    // Rebuilds the Showing on each call, so the total uses the same ranks as the search.
    return AssignToEntries(colours, MakeShowing(colours, gamut), gamut, chosen).Total;
}

std::vector<std::size_t> MostFrequentConsoleColours(const std::vector<WeightedColour>& colours,
                                                    const ConsoleGamut& gamut, std::size_t count) {
    return MostFrequent(colours, MakeShowing(colours, gamut), count);
}

std::vector<std::size_t> ChooseConsoleColours(const std::vector<WeightedColour>& colours,
                                              const ConsoleGamut& gamut, std::size_t count) {
    // No colours give no entries; the searches below rely on there being at least one colour.
    if (colours.empty()) {
        return {};
    }
    const Showing showing = MakeShowing(colours, gamut);
    const std::vector<std::size_t> candidates = DistinctRoundings(showing);
    // When the distinct roundings fit, they are returned as they are, in the order their colours
    // first appear, with no search.
    if (candidates.size() <= count) {
        return candidates;
    }

    // Taken before either branch, because it seeds the second search in both.
    const std::vector<std::size_t> frequent = MostFrequent(colours, showing, count);
    std::vector<std::size_t> searched;
    std::vector<std::size_t> fromFrequent;
    // With few enough candidates, distances are tabulated and searched by greedy addition and
    // swaps; beyond MaxTableCandidates, k-means and local moves do without the table.
    if (candidates.size() <= MaxTableCandidates) {
        const DistanceTable distances(colours, gamut, candidates);
        std::vector<std::size_t> start;
        for (const std::size_t entry : frequent) {
            // Turns each frequent entry into its candidate number; every entry with weight is some
            // colour's rounding, so each one is found.
            start.push_back(static_cast<std::size_t>(
                std::find(candidates.begin(), candidates.end(), entry) - candidates.begin()));
        }
        // Maps candidate numbers back to gamut entries.
        const auto entriesOf = [&](const std::vector<std::size_t>& chosen) {
            std::vector<std::size_t> entries;
            for (const std::size_t c : chosen) {
                entries.push_back(candidates[c]);
            }
            return entries;
        };
        searched = entriesOf(ImproveBySwaps(colours, showing, distances,
                                            ChooseGreedily(colours, showing, distances, count)));
        fromFrequent = entriesOf(ImproveBySwaps(colours, showing, distances, start));
    } else {
        // Marks the gamut entries some colour rounds to, so ImproveByMoves tries only those.
        std::vector<bool> isCandidate(gamut.Colours.size(), false);
        for (const std::size_t entry : candidates) {
            isCandidate[entry] = true;
        }
        for (const Lab& centre : Cluster(colours, count)) {
            // Snaps each cluster centre to the nearest candidate by squared distance. Two centres
            // snapping to one entry leave searched short, and FillUp then tops it up.
            std::size_t nearest = candidates.front();
            float nearestDistance = Unreached;
            for (const std::size_t entry : candidates) {
                const float d = DistanceSquared(centre, gamut.Positions[entry]);
                if (d < nearestDistance) {
                    nearestDistance = d;
                    nearest = entry;
                }
            }
            if (!Contains(searched, nearest)) {
                searched.push_back(nearest);
            }
        }
        FillUp(colours, showing, gamut, searched, count);
        searched = ImproveByMoves(colours, showing, gamut, isCandidate, searched);
        fromFrequent = ImproveByMoves(colours, showing, gamut, isCandidate, frequent);
    }
    // Keeps whichever search shows the colours with less total error; on a tie, the greedy or
    // clustered result is kept.
    return AssignToEntries(colours, showing, gamut, fromFrequent).Total <
                   AssignToEntries(colours, showing, gamut, searched).Total
               ? fromFrequent
               : searched;
}

} // namespace kestrow
