/*
 * Finds the colours a picture shows and, when they are too many, chooses a smaller palette for it.
 * OptimalPalette first tries DistinctColours; failing that, it fills a colour histogram, turns it
 * into running totals and splits boxes of cells until the palette is full or no box is worth
 * splitting. The totals let Volume sum any box from eight lookups, which keeps trying every cut
 * cheap. The mean colour of each filled cell has to be saved before accumulation, because Polish
 * needs it and the totals overwrite the cells.
 */
#include "platform/image/pixels/PaletteQuantiser.h"

#include "platform/image/pixels/ColourMatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kv::image {

namespace {

// The result fits in 24 bits, which leaves values above 0xFFFFFF free to act as markers.
std::uint32_t Pack(Rgb c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// A set of at most a few hundred colours: open addressing, never more than a quarter full.
class SmallColourSet {
public:
    // True when `colour` was new.
    bool Insert(std::uint32_t colour) {
        // The multiplication spreads nearby colours, and the top 11 bits of the 32-bit product
        // pick one of 2048 slots. A taken slot leads to the next one, wrapping at the end; the
        // loop relies on the table having free slots.
        std::uint32_t slot = (colour * 2654435761u) >> (32 - kBits);
        while (true) {
            std::uint32_t& entry = slots_[slot];
            if (entry == 0) {
                // Stored one higher so that 0 can mean an empty slot; otherwise black, packed as
                // 0, could not be told from one.
                entry = colour + 1;
                return true;
            }
            if (entry == colour + 1) {
                return false;
            }
            slot = (slot + 1) & (kSlots - 1);
        }
    }

private:
    static constexpr int kBits = 11;
    static constexpr std::uint32_t kSlots = 1u << kBits;
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(kSlots, 0);
};

constexpr int kHistBits = 6;
// 64 levels per axis plus a layer at index 0 that stays zero, so a box starting at the edge needs
// no special case in Volume.
constexpr int kSide = (1 << kHistBits) + 1;
constexpr std::size_t kCells = static_cast<std::size_t>(kSide) * kSide * kSide;

std::size_t At(int r, int g, int b) {
    return (static_cast<std::size_t>(r) * kSide + static_cast<std::size_t>(g)) * kSide +
           static_cast<std::size_t>(b);
}

struct Sums {
    double w = 0, r = 0, g = 0, b = 0;
};

// Weight, channel sums and sum of squares per histogram cell; after Accumulate() each cell holds
// the totals of every cell at or below it on all three axes.
struct Moments {
    std::vector<double> w = std::vector<double>(kCells, 0.0);
    std::vector<double> r = std::vector<double>(kCells, 0.0);
    std::vector<double> g = std::vector<double>(kCells, 0.0);
    std::vector<double> b = std::vector<double>(kCells, 0.0);
    std::vector<double> q = std::vector<double>(kCells, 0.0);

    void Add(Rgb c, double weight) {
        // Dropping two bits puts values 0 to 3 in cell 1 and 252 to 255 in cell 64. The sums below
        // use the full 8-bit values, so means are finer than the cells.
        const std::size_t i = At((c.r >> (8 - kHistBits)) + 1, (c.g >> (8 - kHistBits)) + 1,
                                 (c.b >> (8 - kHistBits)) + 1);
        w[i] += weight;
        r[i] += weight * c.r;
        g[i] += weight * c.g;
        b[i] += weight * c.b;
        q[i] += weight * (c.r * c.r + c.g * c.g + c.b * c.b);
    }

    void Accumulate() {
        // One running sum per axis, each pass building on the finished one before it. Along a
        // single axis, 2, 3, 4 becomes 2, 5, 9. A second call would sum the totals again, so this
        // runs once, after the last Add.
        for (std::vector<double>* m : {&w, &r, &g, &b, &q}) {
            std::vector<double>& v = *m;
            for (int x = 1; x < kSide; ++x) {
                for (int y = 1; y < kSide; ++y) {
                    for (int z = 1; z < kSide; ++z) {
                        v[At(x, y, z)] += v[At(x, y, z - 1)];
                    }
                }
            }
            for (int x = 1; x < kSide; ++x) {
                for (int y = 1; y < kSide; ++y) {
                    for (int z = 1; z < kSide; ++z) {
                        v[At(x, y, z)] += v[At(x, y - 1, z)];
                    }
                }
            }
            for (int x = 1; x < kSide; ++x) {
                for (int y = 1; y < kSide; ++y) {
                    for (int z = 1; z < kSide; ++z) {
                        v[At(x, y, z)] += v[At(x - 1, y, z)];
                    }
                }
            }
        }
    }
};

// Lower bounds are exclusive, upper bounds inclusive, in histogram cells.
struct Box {
    std::array<int, 3> low{0, 0, 0};
    std::array<int, 3> high{kSide - 1, kSide - 1, kSide - 1};

    int Cells() const { return (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]); }
};

// Inclusion and exclusion over the eight corners of the box; `m` must be accumulated. On one axis
// it comes down to m[high] - m[low], which is why the lower bound is exclusive.
double Volume(const Box& box, const std::vector<double>& m) {
    const auto& l = box.low;
    const auto& h = box.high;
    return m[At(h[0], h[1], h[2])] - m[At(h[0], h[1], l[2])] - m[At(h[0], l[1], h[2])] +
           m[At(h[0], l[1], l[2])] - m[At(l[0], h[1], h[2])] + m[At(l[0], h[1], l[2])] +
           m[At(l[0], l[1], h[2])] - m[At(l[0], l[1], l[2])];
}

Sums BoxSums(const Box& box, const Moments& m) {
    return {Volume(box, m.w), Volume(box, m.r), Volume(box, m.g), Volume(box, m.b)};
}

// Total squared distance of the box's pixels from their mean, not divided by the weight, so big
// boxes count for more. Two pixels with red 0 and 10 and no green or blue give 100 - 10 * 10 / 2 =
// 50, that is 25 each.
double Variance(const Box& box, const Moments& m) {
    const Sums s = BoxSums(box, m);
    if (s.w <= 0) {
        return 0;
    }
    return Volume(box, m.q) - (s.r * s.r + s.g * s.g + s.b * s.b) / s.w;
}

// A position of -1 means no cut was found; real scores are sums of squares over positive weights,
// so any of them beats -1.
struct Cut {
    double score = -1;
    int position = -1;
};

// The cut of `box` across `axis` that leaves the two halves with the least squared error.
Cut BestCut(const Box& box, int axis, const Moments& m, const Sums& whole) {
    Cut best;
    for (int position = box.low[axis] + 1; position < box.high[axis]; ++position) {
        Box half = box;
        half.high[axis] = position;
        const Sums a = BoxSums(half, m);
        const Sums b{whole.w - a.w, whole.r - a.r, whole.g - a.g, whole.b - a.b};
        // A half without pixels would gain nothing and would divide by zero in the score.
        if (a.w <= 0 || b.w <= 0) {
            continue;
        }
        // The box's sum of squares is the same for every cut, so the largest score means the least
        // error. For red 0 and 10 in separate halves it is 0 + 100, equal to the sum of squares,
        // so no error is left.
        const double score =
            (a.r * a.r + a.g * a.g + a.b * a.b) / a.w + (b.r * b.r + b.g * b.g + b.b * b.b) / b.w;
        if (score > best.score) {
            best = {score, position};
        }
    }
    return best;
}

// Cuts `first` on the best of the three axes: it keeps the lower part and `second` receives the
// upper. Returns false with both boxes unchanged when no cut has pixels on both sides, as when all
// of them share one cell.
bool Split(Box& first, Box& second, const Moments& m) {
    const Sums whole = BoxSums(first, m);
    int axis = -1;
    Cut best;
    for (int a = 0; a < 3; ++a) {
        const Cut cut = BestCut(first, a, m, whole);
        if (cut.position >= 0 && cut.score > best.score) {
            best = cut;
            axis = a;
        }
    }
    if (axis < 0) {
        return false;
    }
    second = first;
    first.high[axis] = best.position;
    second.low[axis] = best.position;
    return true;
}

// The weight must be above zero. Halves round up, so 5 over 2 gives 3.
std::uint8_t RoundedMean(double sum, double weight) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(sum / weight), 0L, 255L));
}

void AddColours(const Pixmap& pixmap, Moments& moments) {
    if (pixmap.IsIndexed()) {
        // Counting per index first means at most 256 weighted additions, however large the
        // picture.
        std::array<double, 256> counts{};
        for (int y = 0; y < pixmap.Height(); ++y) {
            for (std::uint8_t index : pixmap.Row(y)) {
                counts[index] += 1;
            }
        }
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] > 0) {
                const Rgb c = i < pixmap.Palette().size() ? pixmap.Palette()[i] : Rgb{};
                moments.Add(c, counts[i]);
            }
        }
        return;
    }
    for (int y = 0; y < pixmap.Height(); ++y) {
        const std::uint8_t* p = pixmap.Row(y).data();
        for (int x = 0; x < pixmap.Width(); ++x, p += 3) {
            moments.Add({p[0], p[1], p[2]}, 1.0);
        }
    }
}

// Moves each entry to the mean of the histogram cells nearest to it.
void Polish(std::vector<Rgb>& palette, const std::vector<Rgb>& cellColours,
            const std::vector<double>& cellWeights) {
    for (int round = 0; round < 2; ++round) {
        // Built anew each round because the entries have moved. Working on weighted cell means
        // instead of pixels keeps the cost tied to the number of filled cells.
        ColourMatcher matcher(palette);
        std::vector<Sums> sums(palette.size());
        for (std::size_t i = 0; i < cellColours.size(); ++i) {
            const Rgb c = cellColours[i];
            Sums& s = sums[matcher.Nearest(c.r, c.g, c.b)];
            s.w += cellWeights[i];
            s.r += cellWeights[i] * c.r;
            s.g += cellWeights[i] * c.g;
            s.b += cellWeights[i] * c.b;
        }
        for (std::size_t i = 0; i < palette.size(); ++i) {
            // An entry that attracted no cell keeps its colour, since it has no mean to move to.
            if (sums[i].w > 0) {
                palette[i] = {RoundedMean(sums[i].r, sums[i].w), RoundedMean(sums[i].g, sums[i].w),
                              RoundedMean(sums[i].b, sums[i].w)};
            }
        }
    }
}

} // namespace

std::optional<std::vector<Rgb>> DistinctColours(const Pixmap& pixmap, int limit) {
    std::vector<Rgb> colours;
    if (pixmap.IsIndexed()) {
        std::array<bool, 256> seen{};
        SmallColourSet set;
        for (int y = 0; y < pixmap.Height(); ++y) {
            for (std::uint8_t index : pixmap.Row(y)) {
                if (seen[index]) {
                    continue;
                }
                seen[index] = true;
                const Rgb c = index < pixmap.Palette().size() ? pixmap.Palette()[index] : Rgb{};
                // Two indices may hold the same colour, and several may lie past the palette and
                // show black, so new indices still go through the set.
                if (set.Insert(Pack(c))) {
                    if (static_cast<int>(colours.size()) >= limit) {
                        return std::nullopt;
                    }
                    colours.push_back(c);
                }
            }
        }
        return colours;
    }
    SmallColourSet set;
    // No packed colour has this value, so the first pixel is not skipped. Runs of equal pixels
    // then bypass the set lookup.
    std::uint32_t last = 0xFFFFFFFFu;
    for (int y = 0; y < pixmap.Height(); ++y) {
        const std::uint8_t* p = pixmap.Row(y).data();
        for (int x = 0; x < pixmap.Width(); ++x, p += 3) {
            const std::uint32_t packed =
                (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
            if (packed == last) {
                continue;
            }
            last = packed;
            if (set.Insert(packed)) {
                // The limit is tested only for a new colour: exactly `limit` colours succeed, and
                // the scan stops at the first one beyond.
                if (static_cast<int>(colours.size()) >= limit) {
                    return std::nullopt;
                }
                colours.push_back({p[0], p[1], p[2]});
            }
        }
    }
    return colours;
}

std::vector<Rgb> OptimalPalette(const Pixmap& pixmap, int maxColours) {
    maxColours = std::clamp(maxColours, 1, 256);
    if (std::optional<std::vector<Rgb>> own = DistinctColours(pixmap, maxColours)) {
        // A picture without pixels has no colours; one black entry keeps the palette from being
        // empty.
        if (own->empty()) {
            own->push_back(Rgb{});
        }
        return *own;
    }

    Moments moments;
    AddColours(pixmap, moments);
    // The filled cells, kept before accumulation, for polishing.
    std::vector<Rgb> cellColours;
    std::vector<double> cellWeights;
    for (std::size_t i = 0; i < kCells; ++i) {
        if (moments.w[i] > 0) {
            const double w = moments.w[i];
            cellColours.push_back({RoundedMean(moments.r[i], w), RoundedMean(moments.g[i], w),
                                   RoundedMean(moments.b[i], w)});
            cellWeights.push_back(w);
        }
    }
    moments.Accumulate();

    // Each box starts as the whole histogram, but only box 0 counts as in use; the others are
    // overwritten by Split as they are needed.
    std::vector<Box> boxes(static_cast<std::size_t>(maxColours));
    std::vector<double> spread(boxes.size(), 0.0);
    int count = maxColours;
    int next = 0;
    for (int i = 1; i < maxColours; ++i) {
        if (Split(boxes[static_cast<std::size_t>(next)], boxes[static_cast<std::size_t>(i)],
                  moments)) {
            for (int which : {next, i}) {
                const Box& box = boxes[static_cast<std::size_t>(which)];
                // A box of a single cell cannot be cut, so a spread of 0 keeps it from being
                // chosen.
                spread[static_cast<std::size_t>(which)] =
                    box.Cells() > 1 ? Variance(box, moments) : 0.0;
            }
        } else {
            // The box could not be cut, so it is ruled out and slot i is tried again with another
            // box.
            spread[static_cast<std::size_t>(next)] = 0.0;
            --i;
        }
        next = 0;
        for (int k = 1; k <= i; ++k) {
            if (spread[static_cast<std::size_t>(k)] > spread[static_cast<std::size_t>(next)]) {
                next = k;
            }
        }
        // No box in use can be improved, so the palette stays shorter than asked. If a split fails
        // at i = 5, i drops to 4 and boxes 0 to 4 remain, a count of 5.
        if (spread[static_cast<std::size_t>(next)] <= 0.0) {
            count = i + 1;
            break;
        }
    }

    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) {
        const Sums s = BoxSums(boxes[static_cast<std::size_t>(i)], moments);
        if (s.w > 0) {
            palette.push_back(
                {RoundedMean(s.r, s.w), RoundedMean(s.g, s.w), RoundedMean(s.b, s.w)});
        }
    }
    Polish(palette, cellColours, cellWeights);
    return palette;
}

} // namespace kv::image
