#include "platform/image/pixels/ColourReduction.h"

#include "platform/image/pixels/ColourMatcher.h"
#include "platform/image/pixels/PaletteQuantiser.h"
#include "platform/image/pixels/Palettes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv::image {

namespace {

// Working values carry four fractional bits, so that luminance and spread errors keep their
// fractions while they travel.
constexpr int kFraction = 16;
constexpr int kTop = 255 * kFraction;

using BayerMatrix = std::array<std::array<int, 8>, 8>;

// Each doubling places the four copies of the smaller matrix in the order 0, 2 / 3, 1, so the
// lowest bits of x and y pick the highest digit: consecutive thresholds land far apart.
constexpr BayerMatrix MakeBayer() {
    BayerMatrix m{};
    constexpr int order[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int value = 0;
            for (int bit = 0; bit < 3; ++bit) {
                value = value * 4 + order[(y >> bit) & 1][(x >> bit) & 1];
            }
            m[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = value;
        }
    }
    return m;
}

constexpr BayerMatrix kBayer = MakeBayer();

int Clamp(int v) {
    return v < 0 ? 0 : (v > kTop ? kTop : v);
}

// How far past black or white carried error may take a working value.
constexpr int kSlack = kTop / 2;

// A working value as a channel for the matcher, within its wider range.
int Wide(int v) {
    return (std::clamp(v, -kSlack, kTop + kSlack) + kFraction / 2) >> 4;
}

// Evenly spaced grey levels (2 for black and white, 256 for greyscale) on luminance.
struct GreyLevels {
    static constexpr int kChannels = 1;
    int levels;

    static void Source(Rgb c, int* v) {
        v[0] = static_cast<int>((19595u * c.r + 38470u * c.g + 7471u * c.b + 2048u) >> 12);
    }
    std::uint8_t Quantise(const int* v, int* out) const {
        const int index = (Clamp(v[0]) * (levels - 1) + kTop / 2) / kTop;
        out[0] = index * kTop / (levels - 1);
        return static_cast<std::uint8_t>(index);
    }
};

// Any palette, through the nearest-entry cache.
struct PaletteColours {
    static constexpr int kChannels = 3;
    ColourMatcher matcher;
    std::vector<int> entries;

    explicit PaletteColours(std::span<const Rgb> palette) : matcher(palette) {
        for (const Rgb& c : palette) {
            entries.insert(entries.end(), {c.r * kFraction, c.g * kFraction, c.b * kFraction});
        }
    }
    static void Source(Rgb c, int* v) {
        v[0] = c.r * kFraction;
        v[1] = c.g * kFraction;
        v[2] = c.b * kFraction;
    }
    // Carried error may push a colour outside the cube; it is matched where it really is, so
    // the pull towards a colour the palette lacks grows until an entry answers it.
    std::uint8_t Quantise(const int* v, int* out) {
        const std::uint8_t index = matcher.Nearest(Wide(v[0]), Wide(v[1]), Wide(v[2]));
        const int* e = &entries[3 * std::size_t{index}];
        out[0] = e[0];
        out[1] = e[1];
        out[2] = e[2];
        return index;
    }
};

// Fills `values` with the working values of row `y`, `Q::kChannels` per pixel.
template <class Q> class SourceRows {
public:
    explicit SourceRows(const Pixmap& pixmap) : pixmap_(pixmap) {
        if (pixmap.IsIndexed()) {
            byIndex_.resize(256 * Q::kChannels, 0);
            for (std::size_t i = 0; i < pixmap.Palette().size(); ++i) {
                Q::Source(pixmap.Palette()[i], &byIndex_[i * Q::kChannels]);
            }
        }
    }
    void Read(int y, int* values) const {
        const std::uint8_t* p = pixmap_.Row(y).data();
        const int width = pixmap_.Width();
        if (pixmap_.IsIndexed()) {
            for (int x = 0; x < width; ++x) {
                const int* v = &byIndex_[std::size_t{p[x]} * Q::kChannels];
                for (int c = 0; c < Q::kChannels; ++c) {
                    values[x * Q::kChannels + c] = v[c];
                }
            }
            return;
        }
        for (int x = 0; x < width; ++x, p += 3) {
            Q::Source({p[0], p[1], p[2]}, values + x * Q::kChannels);
        }
    }

private:
    const Pixmap& pixmap_;
    std::vector<int> byIndex_;
};

template <class Q> void Nearest(const Pixmap& in, Pixmap& out, Q& q) {
    SourceRows<Q> rows(in);
    std::vector<int> src(static_cast<std::size_t>(in.Width()) * Q::kChannels);
    int shown[Q::kChannels];
    for (int y = 0; y < in.Height(); ++y) {
        rows.Read(y, src.data());
        std::uint8_t* row = out.MutableRow(y).data();
        for (int x = 0; x < in.Width(); ++x) {
            row[x] = q.Quantise(&src[static_cast<std::size_t>(x) * Q::kChannels], shown);
        }
    }
}

// `spread` is the distance, in working units, that the thresholds of one matrix cover.
template <class Q> void Ordered(const Pixmap& in, Pixmap& out, Q& q, int spread) {
    std::array<int, 64> offsets{};
    for (std::size_t i = 0; i < 64; ++i) {
        offsets[i] = (2 * kBayer[i / 8][i % 8] + 1 - 64) * spread / 128;
    }
    SourceRows<Q> rows(in);
    std::vector<int> src(static_cast<std::size_t>(in.Width()) * Q::kChannels);
    int shown[Q::kChannels];
    for (int y = 0; y < in.Height(); ++y) {
        rows.Read(y, src.data());
        std::uint8_t* row = out.MutableRow(y).data();
        const int* rowOffsets = &offsets[static_cast<std::size_t>(y & 7) * 8];
        for (int x = 0; x < in.Width(); ++x) {
            int* v = &src[static_cast<std::size_t>(x) * Q::kChannels];
            for (int c = 0; c < Q::kChannels; ++c) {
                v[c] += rowOffsets[x & 7];
            }
            row[x] = q.Quantise(v, shown);
        }
    }
}

struct Tap {
    int dx, dy, weight;
};

struct FloydSteinbergKernel {
    static constexpr int kShift = 4;
    static constexpr std::array<Tap, 4> kTaps{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
};

struct BurkesKernel {
    static constexpr int kShift = 5;
    static constexpr std::array<Tap, 7> kTaps{
        {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}};
};

template <class K, int Step, int C, std::size_t... I>
void SpreadError(int* here, int* below, int e, std::index_sequence<I...>) {
    (((K::kTaps[I].dy == 0 ? here : below)[Step * K::kTaps[I].dx * C] += e * K::kTaps[I].weight),
     ...);
}

// One row in one direction; `step` and the taps are constants so the spreading unrolls.
template <class K, int Step, class Q>
void DiffuseRow(const int* src, int* here, int* below, std::uint8_t* row, int width, Q& q) {
    constexpr int C = Q::kChannels;
    constexpr int kRound = 1 << (K::kShift - 1);
    int shown[C];
    int value[C];
    int x = Step > 0 ? 0 : width - 1;
    for (int n = 0; n < width; ++n, x += Step) {
        const std::size_t at = static_cast<std::size_t>(x) * C;
        for (int c = 0; c < C; ++c) {
            value[c] = src[at + c] + ((here[at + c] + kRound) >> K::kShift);
        }
        row[x] = q.Quantise(value, shown);
        for (int c = 0; c < C; ++c) {
            // Bounded, so that a colour beyond every entry cannot make the error run away.
            const int e = std::clamp(value[c], -kSlack, kTop + kSlack) - shown[c];
            SpreadError<K, Step, C>(here + at + c, below + at + c, e,
                                    std::make_index_sequence<K::kTaps.size()>{});
        }
    }
}

template <class K, class Q> void Diffuse(const Pixmap& in, Pixmap& out, Q& q, bool serpentine) {
    constexpr int C = Q::kChannels;
    constexpr int kPad = 2;
    const int width = in.Width();
    const std::size_t bufferSize = static_cast<std::size_t>(width + 2 * kPad) * C;
    // Error sums (scaled by the kernel's divisor) for this row and the next, with room for the
    // taps that fall off either end.
    std::vector<int> here(bufferSize, 0);
    std::vector<int> below(bufferSize, 0);
    SourceRows<Q> rows(in);
    std::vector<int> src(static_cast<std::size_t>(width) * C);
    for (int y = 0; y < in.Height(); ++y) {
        rows.Read(y, src.data());
        std::uint8_t* row = out.MutableRow(y).data();
        int* hereRow = here.data() + kPad * C;
        int* belowRow = below.data() + kPad * C;
        if (serpentine && (y & 1) != 0) {
            DiffuseRow<K, -1>(src.data(), hereRow, belowRow, row, width, q);
        } else {
            DiffuseRow<K, 1>(src.data(), hereRow, belowRow, row, width, q);
        }
        here.swap(below);
        std::fill(below.begin(), below.end(), 0);
    }
}

// Ordered dithering for a few far-apart colours, where one threshold offset cannot fit every
// gap: each colour gets a plan of 64 entries whose mean is the colour (picked one after another,
// each making up for what the earlier ones missed), sorted dark to light; the matrix then
// picks the plan's entry at each pixel, so lighter thresholds show the lighter entries.
class MixingPlans {
public:
    explicit MixingPlans(PaletteColours& q) : q_(q), planOf_(std::size_t{1} << 18, 0) {
        for (std::size_t i = 0; i * 3 < q.entries.size(); ++i) {
            const int* e = &q.entries[3 * i];
            luminance_.push_back(19595 * e[0] + 38470 * e[1] + 7471 * e[2]);
        }
    }

    // The plan for the nearest of 64 x 64 x 64 evenly spread colours, black and white and the
    // pure colours among them, to (r, g, b).
    const std::uint8_t* Plan(int r, int g, int b) {
        const int cr = Step(r);
        const int cg = Step(g);
        const int cb = Step(b);
        const auto cell = static_cast<std::size_t>((cr << 12) | (cg << 6) | cb);
        if (planOf_[cell] == 0) {
            planOf_[cell] = Build(cr * kTop / 63, cg * kTop / 63, cb * kTop / 63);
        }
        return plans_[planOf_[cell] - 1].data();
    }

private:
    static int Step(int channel) { return (channel * 63 + 127) / 255; }

    std::uint32_t Build(int r, int g, int b) {
        std::array<std::uint8_t, 64> plan{};
        const int goal[3] = {r, g, b};
        int missed[3] = {0, 0, 0};
        for (std::uint8_t& pick : plan) {
            int attempt[3];
            for (int c = 0; c < 3; ++c) {
                attempt[c] = goal[c] + missed[c];
            }
            int shown[3];
            pick = q_.Quantise(attempt, shown);
            for (int c = 0; c < 3; ++c) {
                missed[c] = std::clamp(missed[c] + goal[c] - shown[c], -kSlack, kSlack);
            }
        }
        std::stable_sort(plan.begin(), plan.end(), [this](std::uint8_t a, std::uint8_t b) {
            return luminance_[a] < luminance_[b];
        });
        plans_.push_back(plan);
        return static_cast<std::uint32_t>(plans_.size());
    }

    PaletteColours& q_;
    std::vector<int> luminance_;
    // Per cell of the 64 x 64 x 64 grid: 0 until built, else the plan's number + 1.
    std::vector<std::uint32_t> planOf_;
    std::vector<std::array<std::uint8_t, 64>> plans_;
};

void OrderedByPlans(const Pixmap& in, Pixmap& out, PaletteColours& q) {
    MixingPlans plans(q);
    const std::vector<Rgb>& palette = out.Palette();
    for (int y = 0; y < in.Height(); ++y) {
        std::uint8_t* row = out.MutableRow(y).data();
        const auto& thresholds = kBayer[static_cast<std::size_t>(y & 7)];
        for (int x = 0; x < in.Width(); ++x) {
            const Rgb c = in.Colour(x, y);
            // A colour of the palette itself stays as it is.
            const std::uint8_t nearest = q.matcher.Nearest(c.r, c.g, c.b);
            if (palette[nearest] == c) {
                row[x] = nearest;
                continue;
            }
            row[x] = plans.Plan(c.r, c.g, c.b)[thresholds[static_cast<std::size_t>(x & 7)]];
        }
    }
}

template <class Q>
void Render(const Pixmap& in, Pixmap& out, Q& q, DitherOptions dither, int spread) {
    switch (dither.method) {
    case DitherMethod::Bayer:
        Ordered(in, out, q, spread);
        break;
    case DitherMethod::Burkes:
        Diffuse<BurkesKernel>(in, out, q, dither.serpentine);
        break;
    case DitherMethod::FloydSteinberg:
        Diffuse<FloydSteinbergKernel>(in, out, q, dither.serpentine);
        break;
    case DitherMethod::None:
        Nearest(in, out, q);
        break;
    }
}

int DepthFor(std::size_t paletteSize) {
    for (int bits : {1, 2, 4, 8}) {
        if (paletteSize <= (std::size_t{1} << bits)) {
            return bits;
        }
    }
    return 8;
}

// The ordered spread for a palette: half the mean distance between an entry and its nearest
// neighbour, so that the colours of the palette itself stay put.
int PaletteSpread(std::span<const Rgb> palette) {
    double total = 0;
    int counted = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        int nearest = -1;
        for (std::size_t j = 0; j < palette.size(); ++j) {
            const int dr = palette[i].r - palette[j].r;
            const int dg = palette[i].g - palette[j].g;
            const int db = palette[i].b - palette[j].b;
            const int d = dr * dr + dg * dg + db * db;
            if (d > 0 && (nearest < 0 || d < nearest)) {
                nearest = d;
            }
        }
        if (nearest > 0) {
            total += std::sqrt(static_cast<double>(nearest));
            ++counted;
        }
    }
    const double spread = counted > 0 ? 0.5 * total / counted : 0.0;
    return static_cast<int>(std::clamp(spread, 4.0, 64.0) * kFraction);
}

Pixmap Blank(const Pixmap& like, int bits, std::vector<Rgb> palette) {
    return *Pixmap::Create(like.Width(), like.Height(), bits, std::move(palette));
}

// Palettes this small are dithered in order by mixing plans.
constexpr std::size_t kFewColours = 16;

Pixmap ToPalette(const Pixmap& pixmap, std::span<const Rgb> palette, DitherOptions dither, int bits,
                 int spread) {
    Pixmap out = Blank(pixmap, bits, std::vector<Rgb>(palette.begin(), palette.end()));
    PaletteColours q(palette);
    if (dither.method == DitherMethod::Bayer && palette.size() <= kFewColours) {
        OrderedByPlans(pixmap, out, q);
    } else {
        Render(pixmap, out, q, dither, spread);
    }
    return out;
}

} // namespace

std::optional<DitherMethod> DitherMethodFromChoice(int choice) {
    if (choice < 0 || choice > 3) {
        return std::nullopt;
    }
    return static_cast<DitherMethod>(choice);
}

std::optional<ColourReduction> ColourReductionFromChoice(int choice) {
    if (choice < 0 || choice > 4) {
        return std::nullopt;
    }
    return static_cast<ColourReduction>(choice);
}

std::uint8_t Luminance(Rgb colour) {
    return static_cast<std::uint8_t>(
        (19595u * colour.r + 38470u * colour.g + 7471u * colour.b + 32768u) >> 16);
}

PixmapResult ReduceToPalette(const Pixmap& pixmap, std::span<const Rgb> palette,
                             DitherOptions dither) {
    if (palette.empty() || palette.size() > 256) {
        return PixelError::BadPalette;
    }
    return ToPalette(pixmap, palette, dither, DepthFor(palette.size()), PaletteSpread(palette));
}

Pixmap ReduceColours(const Pixmap& pixmap, ColourReduction reduction, DitherOptions dither) {
    switch (reduction) {
    case ColourReduction::BlackWhite: {
        const auto& palette = BlackWhitePalette();
        Pixmap out = Blank(pixmap, 1, {palette.begin(), palette.end()});
        GreyLevels q{2};
        Render(pixmap, out, q, dither, kTop);
        return out;
    }
    case ColourReduction::Greyscale: {
        const auto& palette = GreyPalette();
        Pixmap out = Blank(pixmap, 8, {palette.begin(), palette.end()});
        GreyLevels q{256};
        Render(pixmap, out, q, dither, kFraction);
        return out;
    }
    case ColourReduction::Colours16: {
        // Fixed: below the smallest gap of this palette over the square root of three, so a
        // picture already in these colours keeps them.
        constexpr int kSpread16 = 60 * kFraction;
        return ToPalette(pixmap, StandardPalette16(), dither, 4, kSpread16);
    }
    case ColourReduction::Colours256: {
        if (std::optional<std::vector<Rgb>> own = DistinctColours(pixmap, 256)) {
            if (own->empty()) {
                own->push_back(Rgb{});
            }
            return ToPalette(pixmap, *own, DitherOptions{}, 8, 0);
        }
        const std::vector<Rgb> palette = OptimalPalette(pixmap, 256);
        return ToPalette(pixmap, palette, dither, 8, PaletteSpread(palette));
    }
    case ColourReduction::None:
        break;
    }
    return pixmap;
}

PixmapResult ReduceColours(const Pixmap& pixmap, int reduction, int dither) {
    const std::optional<ColourReduction> r = ColourReductionFromChoice(reduction);
    const std::optional<DitherMethod> d = DitherMethodFromChoice(dither);
    if (!r || !d) {
        return PixelError::UnknownChoice;
    }
    return ReduceColours(pixmap, *r, DitherOptions{*d, true});
}

} // namespace kv::image
