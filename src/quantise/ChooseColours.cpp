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
constexpr int MaxSwapRounds = 200;
constexpr int MaxClusterRounds = 30;
constexpr int MaxMoveRounds = 50;

// Each colour's nearest and second-nearest chosen entry.
struct Assignment {
    std::vector<std::uint32_t> NearestSlot;
    std::vector<float> Nearest;
    std::vector<float> Second;
    double Total = 0;
};

// distance(p, k) gives the distance from colour p to chosen slot k.
template <typename DistanceOf>
Assignment Assign(const std::vector<WeightedColour>& colours, std::size_t slots,
                  DistanceOf distance) {
    Assignment assignment;
    assignment.NearestSlot.resize(colours.size());
    assignment.Nearest.resize(colours.size());
    assignment.Second.resize(colours.size());
    for (std::size_t p = 0; p < colours.size(); ++p) {
        float first = Unreached;
        float second = Unreached;
        std::uint32_t slot = 0;
        for (std::size_t k = 0; k < slots; ++k) {
            const float d = distance(p, k);
            if (d < first) {
                second = first;
                first = d;
                slot = static_cast<std::uint32_t>(k);
            } else if (d < second) {
                second = d;
            }
        }
        assignment.NearestSlot[p] = slot;
        assignment.Nearest[p] = first;
        assignment.Second[p] = second;
        assignment.Total += colours[p].Weight * first;
    }
    return assignment;
}

Assignment AssignToEntries(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
                           const std::vector<std::size_t>& chosen) {
    return Assign(colours, chosen.size(), [&](std::size_t p, std::size_t k) {
        return Distance(colours[p].Position, gamut.Positions[chosen[k]]);
    });
}

bool Contains(const std::vector<std::size_t>& chosen, std::size_t entry) {
    return std::find(chosen.begin(), chosen.end(), entry) != chosen.end();
}

// The change in total error when chosen slot `slot` is replaced by a colour at the distances
// `candidate` gives.
template <typename CandidateDistance>
double ReplacementChange(const std::vector<WeightedColour>& colours, const Assignment& assignment,
                         std::size_t slot, CandidateDistance candidate) {
    double change = 0;
    for (std::size_t p = 0; p < colours.size(); ++p) {
        const float d = candidate(p);
        const float kept =
            assignment.NearestSlot[p] == slot ? assignment.Second[p] : assignment.Nearest[p];
        change += colours[p].Weight * (std::min(kept, d) - assignment.Nearest[p]);
    }
    return change;
}

// Master System: every colour's distance to all 64 console colours, worked out once.
class DistanceTable {
public:
    DistanceTable(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut)
        : Width_(gamut.Positions.size()), Table_(colours.size() * Width_) {
        for (std::size_t p = 0; p < colours.size(); ++p) {
            for (std::size_t c = 0; c < Width_; ++c) {
                Table_[p * Width_ + c] = Distance(colours[p].Position, gamut.Positions[c]);
            }
        }
    }
    float operator()(std::size_t p, std::size_t entry) const { return Table_[p * Width_ + entry]; }
    std::size_t Entries() const { return Width_; }

private:
    std::size_t Width_;
    std::vector<float> Table_;
};

// Adds, `count` times, the entry that lowers the total error most.
std::vector<std::size_t> ChooseGreedily(const std::vector<WeightedColour>& colours,
                                        const DistanceTable& distances, std::size_t count) {
    std::vector<float> nearest(colours.size(), Unreached);
    std::vector<std::size_t> chosen;
    double total = std::numeric_limits<double>::max();
    while (chosen.size() < count) {
        std::size_t best = 0;
        double bestTotal = std::numeric_limits<double>::max();
        for (std::size_t c = 0; c < distances.Entries(); ++c) {
            if (Contains(chosen, c)) {
                continue;
            }
            double sum = 0;
            for (std::size_t p = 0; p < colours.size(); ++p) {
                sum += colours[p].Weight * std::min(nearest[p], distances(p, c));
            }
            if (sum < bestTotal) {
                bestTotal = sum;
                best = c;
            }
        }
        if (!(bestTotal < total * (1 - Tolerance))) {
            break;
        }
        total = bestTotal;
        chosen.push_back(best);
        for (std::size_t p = 0; p < colours.size(); ++p) {
            nearest[p] = std::min(nearest[p], distances(p, best));
        }
    }
    return chosen;
}

// Swaps a chosen entry for an unchosen one while the best such swap lowers the total error.
// One round prices every swap at once: for each candidate, the change from adding it is summed
// over the colours, with a correction per chosen slot for the colours that slot held.
std::vector<std::size_t> ImproveBySwaps(const std::vector<WeightedColour>& colours,
                                        const DistanceTable& distances,
                                        std::vector<std::size_t> chosen) {
    std::vector<double> correction(chosen.size());
    for (int round = 0; round < MaxSwapRounds; ++round) {
        const Assignment assignment =
            Assign(colours, chosen.size(),
                   [&](std::size_t p, std::size_t k) { return distances(p, chosen[k]); });
        double bestChange = -Tolerance * assignment.Total;
        std::size_t bestSlot = 0;
        std::size_t bestEntry = 0;
        bool found = false;
        for (std::size_t c = 0; c < distances.Entries(); ++c) {
            if (Contains(chosen, c)) {
                continue;
            }
            double added = 0;
            std::fill(correction.begin(), correction.end(), 0.0);
            for (std::size_t p = 0; p < colours.size(); ++p) {
                const float d = distances(p, c);
                const float withCandidate = std::min(assignment.Nearest[p], d);
                added += colours[p].Weight * (withCandidate - assignment.Nearest[p]);
                correction[assignment.NearestSlot[p]] +=
                    colours[p].Weight * (std::min(assignment.Second[p], d) - withCandidate);
            }
            for (std::size_t k = 0; k < chosen.size(); ++k) {
                if (added + correction[k] < bestChange) {
                    bestChange = added + correction[k];
                    bestSlot = k;
                    bestEntry = c;
                    found = true;
                }
            }
        }
        if (!found) {
            break;
        }
        chosen[bestSlot] = bestEntry;
    }
    return chosen;
}

// A number in [0, 1) from the generator, the same on every platform.
double UnitInterval(std::mt19937& random) {
    return static_cast<double>(random()) / 4294967296.0;
}

// Weighted k-means in Oklab: centres seeded k-means++ style from a fixed seed, then moved to
// the weighted mean of the colours nearest to them until they settle.
std::vector<Lab> Cluster(const std::vector<WeightedColour>& colours, std::size_t count) {
    std::mt19937 random(20240601u);
    std::vector<Lab> centres;
    std::size_t heaviest = 0;
    for (std::size_t p = 1; p < colours.size(); ++p) {
        if (colours[p].Weight > colours[heaviest].Weight) {
            heaviest = p;
        }
    }
    centres.push_back(colours[heaviest].Position);
    std::vector<float> nearest(colours.size(), Unreached);
    while (centres.size() < count) {
        double sum = 0;
        for (std::size_t p = 0; p < colours.size(); ++p) {
            nearest[p] = std::min(nearest[p], DistanceSquared(colours[p].Position, centres.back()));
            sum += colours[p].Weight * nearest[p];
        }
        if (sum <= 0) {
            break;
        }
        double target = UnitInterval(random) * sum;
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
            moved = moved || owner[p] != best;
            owner[p] = best;
        }
        if (!moved) {
            break;
        }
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
            if (weight[k] > 0) {
                centres[k] = Lab{static_cast<float>(sums[3 * k] / weight[k]),
                                 static_cast<float>(sums[3 * k + 1] / weight[k]),
                                 static_cast<float>(sums[3 * k + 2] / weight[k])};
            }
        }
    }
    return centres;
}

// Fills `chosen` up to `count` entries, each time with the nearest console colour of the colour
// that is shown worst, while some colour is shown with any error.
void FillUp(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
            std::vector<std::size_t>& chosen, std::size_t count) {
    while (chosen.size() < count) {
        const Assignment assignment = AssignToEntries(colours, gamut, chosen);
        std::size_t worst = 0;
        double worstError = 0;
        for (std::size_t p = 0; p < colours.size(); ++p) {
            const double error = colours[p].Weight * assignment.Nearest[p];
            if (error > worstError) {
                worstError = error;
                worst = p;
            }
        }
        const std::size_t entry =
            NearestConsoleColour(gamut, colours[worst].Colour, colours[worst].Position);
        if (worstError <= 0 || Contains(chosen, entry)) {
            return;
        }
        chosen.push_back(entry);
    }
}

// Moves a chosen entry to one of its grid neighbours while that lowers the total error.
std::vector<std::size_t> ImproveByMoves(const std::vector<WeightedColour>& colours,
                                        const ConsoleGamut& gamut,
                                        std::vector<std::size_t> chosen) {
    for (int round = 0; round < MaxMoveRounds; ++round) {
        bool improved = false;
        for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
            const Assignment assignment = AssignToEntries(colours, gamut, chosen);
            double bestChange = -Tolerance * assignment.Total;
            std::size_t bestEntry = chosen[slot];
            for (const std::size_t neighbour : NeighbouringConsoleColours(gamut, chosen[slot])) {
                if (Contains(chosen, neighbour)) {
                    continue;
                }
                const Lab& position = gamut.Positions[neighbour];
                const double change =
                    ReplacementChange(colours, assignment, slot, [&](std::size_t p) {
                        return Distance(colours[p].Position, position);
                    });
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

} // namespace

double TotalError(const std::vector<WeightedColour>& colours, const ConsoleGamut& gamut,
                  const std::vector<std::size_t>& chosen) {
    return AssignToEntries(colours, gamut, chosen).Total;
}

std::vector<std::size_t> MostFrequentConsoleColours(const std::vector<WeightedColour>& colours,
                                                    const ConsoleGamut& gamut, std::size_t count) {
    std::vector<double> weight(gamut.Colours.size(), 0.0);
    for (const WeightedColour& colour : colours) {
        weight[NearestConsoleColour(gamut, colour.Colour, colour.Position)] += colour.Weight;
    }
    std::vector<std::size_t> entries;
    for (std::size_t entry = 0; entry < weight.size(); ++entry) {
        if (weight[entry] > 0) {
            entries.push_back(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
    entries.resize(std::min(entries.size(), count));
    return entries;
}

std::vector<std::size_t> ChooseConsoleColours(const std::vector<WeightedColour>& colours,
                                              const ConsoleGamut& gamut, std::size_t count) {
    if (colours.empty()) {
        return {};
    }
    // The colours' own nearest console colours, in the order the colours come.
    std::vector<std::size_t> nearest;
    for (const WeightedColour& colour : colours) {
        const std::size_t entry = NearestConsoleColour(gamut, colour.Colour, colour.Position);
        if (!Contains(nearest, entry)) {
            nearest.push_back(entry);
            if (nearest.size() > count) {
                break;
            }
        }
    }
    if (nearest.size() <= count) {
        return nearest;
    }

    const std::vector<std::size_t> frequent = MostFrequentConsoleColours(colours, gamut, count);
    std::vector<std::size_t> searched;
    std::vector<std::size_t> fromFrequent;
    if (gamut.Target == Console::MasterSystem) {
        const DistanceTable distances(colours, gamut);
        searched = ImproveBySwaps(colours, distances, ChooseGreedily(colours, distances, count));
        fromFrequent = ImproveBySwaps(colours, distances, frequent);
    } else {
        for (const Lab& centre : Cluster(colours, count)) {
            const std::size_t entry = NearestConsoleColour(gamut, OklabToColor(centre), centre);
            if (!Contains(searched, entry)) {
                searched.push_back(entry);
            }
        }
        FillUp(colours, gamut, searched, count);
        searched = ImproveByMoves(colours, gamut, searched);
        fromFrequent = ImproveByMoves(colours, gamut, frequent);
        // The Master System's colours are Game Gear colours too (levels 0, 5, 10 and 15), so
        // its choice, moved on the finer grid, is a third start that can only help.
        const ConsoleGamut sms = MakeConsoleGamut(Console::MasterSystem);
        std::vector<std::size_t> fromSms;
        for (const std::size_t entry : ChooseConsoleColours(colours, sms, count)) {
            const Color& colour = sms.Colours[entry];
            fromSms.push_back(static_cast<std::size_t>(colour.R / 17 | (colour.G / 17) << 4 |
                                                       (colour.B / 17) << 8));
        }
        fromSms = ImproveByMoves(colours, gamut, fromSms);
        if (TotalError(colours, gamut, fromSms) < TotalError(colours, gamut, searched)) {
            searched = fromSms;
        }
    }
    return TotalError(colours, gamut, fromFrequent) < TotalError(colours, gamut, searched)
               ? fromFrequent
               : searched;
}

} // namespace kestrow
