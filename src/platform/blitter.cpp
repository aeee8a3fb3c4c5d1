#include "platform/blitter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace plat::detail {

namespace {

// Eight pixels at once (the compilers' vector extension: SSE2 on x86-64, NEON on ARM, plain
// code elsewhere), so that the loops below run at memory speed without needing -O3.
typedef std::uint16_t Pixels8 __attribute__((vector_size(16)));
typedef std::int16_t Mask8 __attribute__((vector_size(16)));

Pixels8 load8(const std::uint16_t* from) {
    Pixels8 pixels;
    std::memcpy(&pixels, from, sizeof pixels);
    return pixels;
}

void store8(std::uint16_t* to, Pixels8 pixels) {
    std::memcpy(to, &pixels, sizeof pixels);
}

Pixels8 splat8(std::uint16_t value) {
    return Pixels8{value, value, value, value, value, value, value, value};
}

// `count` copies of one pixel.
void fillPixels(std::uint16_t* out, std::size_t count, std::uint16_t pixel) {
    std::size_t i = 0;
    if (count >= 8) {
        const Pixels8 all = splat8(pixel);
        for (; i + 8 <= count; i += 8) {
            store8(out + i, all);
        }
    }
    for (; i < count; ++i) {
        out[i] = pixel;
    }
}

// Eight pixels of `in` put over `out`, except those equal to the key.
void keyedCopy8(std::uint16_t* out, const std::uint16_t* in, Pixels8 keys) {
    const Pixels8 pixels = load8(in);
    // All ones in the lanes that hold the key: those keep the destination's pixel.
    const auto transparent = reinterpret_cast<Pixels8>(static_cast<Mask8>(pixels == keys));
    store8(out, (load8(out) & transparent) | (pixels & ~transparent));
}

// A row of `count` pixels, at least eight, put over `out`, except those equal to `keys`' pixel.
// `in` and `out` do not overlap. Inlined: a sprite's rows are short, and a call each costs a
// tenth of a piece's blit.
[[gnu::always_inline]] inline void keyedRow(std::uint16_t* out, const std::uint16_t* in,
                                            std::size_t count, Pixels8 keys) {
    // The last eight pixels overlap those before them when count is not a multiple of eight.
    // Their destination is read before anything is written, so that no read waits on a write
    // it half overlaps; the result is the same, since the pixels written before in the overlap
    // are either the destination's own (key) or the source's, exactly as the last step puts.
    const std::size_t last = count - 8;
    const Pixels8 lastIn = load8(in + last);
    const Pixels8 lastOut = load8(out + last);
    for (std::size_t i = 0; i < last; i += 8) {
        keyedCopy8(out + i, in + i, keys);
    }
    const auto transparent = reinterpret_cast<Pixels8>(static_cast<Mask8>(lastIn == keys));
    store8(out + last, (lastOut & transparent) | (lastIn & ~transparent));
}

// A row of `count` pixels put over `out`, except those equal to the key. `in` and `out` do not
// overlap.
void keyedCopy(std::uint16_t* out, const std::uint16_t* in, std::size_t count, std::uint16_t key) {
    if (count < 8) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = in[i] == key ? out[i] : in[i];
        }
        return;
    }
    keyedRow(out, in, count, splat8(key));
}

// A short row of `count` pixels (at least one word's worth) copied as two words that may
// overlap: its first pixels and its last.
template <typename Word>
void copyEnds(std::uint16_t* out, const std::uint16_t* in, std::size_t count) {
    constexpr std::size_t wordPixels = sizeof(Word) / sizeof(std::uint16_t);
    Word first;
    Word second;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&second, in + count - wordPixels, sizeof second);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + count - wordPixels, &second, sizeof second);
}

// A row of `count` pixels copied; short rows without a call.
void copyPixels(std::uint16_t* out, const std::uint16_t* in, std::size_t count) {
    if (count >= 64) {
        std::memcpy(out, in, count * sizeof(std::uint16_t));
    } else if (count >= 8) {
        const std::size_t last = count - 8;
        const Pixels8 lastIn = load8(in + last);
        for (std::size_t i = 0; i < last; i += 8) {
            store8(out + i, load8(in + i));
        }
        store8(out + last, lastIn);
    } else if (count >= 4) {
        copyEnds<std::uint64_t>(out, in, count);
    } else if (count >= 2) {
        copyEnds<std::uint32_t>(out, in, count);
    } else if (count == 1) {
        out[0] = in[0];
    }
}

// One source column repeated over `count` destination columns.
struct Run {
    std::uint32_t column;
    std::uint32_t count;
};

// The fixed-point step and starting position of a nearest-neighbour walk of `destination`
// pixels over `source` pixels, advanced by `skipped` destination pixels (those clipped away).
struct Walk {
    std::uint64_t step;
    std::uint64_t position;
};

Walk walkFor(std::int64_t sourceLength, std::int64_t destinationLength, std::int64_t skipped) {
    const std::uint64_t step = (static_cast<std::uint64_t>(sourceLength) << 16) /
                               static_cast<std::uint64_t>(destinationLength);
    // skipped < destinationLength, so skipped * step < sourceLength << 16: no overflow.
    return {step, step / 2 + static_cast<std::uint64_t>(skipped) * step};
}

// One pass over a row: each destination pixel from its source column.
void copyRowMapped(std::uint16_t* out, const std::uint16_t* row, const std::uint32_t* columns,
                   std::size_t count, bool keyed, std::uint16_t key) {
    if (keyed) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t pixel = row[columns[i]];
            out[i] = pixel == key ? out[i] : pixel;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = row[columns[i]];
        }
    }
}

// A source row resized to the visible destination row; true when it holds the key.
bool expandMapped(std::uint16_t* out, const std::uint16_t* row, const std::uint32_t* columns,
                  std::size_t count, std::uint16_t key) {
    bool holdsKey = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t pixel = row[columns[i]];
        holdsKey |= pixel == key;
        out[i] = pixel;
    }
    return holdsKey;
}

bool expandRuns(std::uint16_t* out, const std::uint16_t* row, const Run* runs, std::size_t count,
                std::uint16_t key) {
    bool holdsKey = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t pixel = row[runs[i].column];
        holdsKey |= pixel == key;
        fillPixels(out, runs[i].count, pixel);
        out += runs[i].count;
    }
    return holdsKey;
}

// The part of the destination rectangle that lies on the target; false when none does.
bool visiblePart(const PixelTarget& target, const Span& destination, Span& visible) {
    visible.left = std::max<std::int64_t>(destination.left, 0);
    visible.top = std::max<std::int64_t>(destination.top, 0);
    visible.right = std::min<std::int64_t>(destination.right, target.width);
    visible.bottom = std::min<std::int64_t>(destination.bottom, target.height);
    return visible.left < visible.right && visible.top < visible.bottom;
}

// Which source column each visible destination column shows: nothing to look up when the widths
// are the same; a list of runs when the picture is widened a lot (each source pixel then fills a
// stretch of the row at once); otherwise one source column per destination column.
struct ColumnMap {
    enum class Kind { Straight, Columns, Runs } kind;
    const std::uint32_t* columns = nullptr;  // Columns: one per visible destination column
    const Run* runs = nullptr;               // Runs: runCount of them
    std::size_t runCount = 0;
};

// The parameters a column map is made of: the same ones give the same map.
struct MapKey {
    std::int64_t sourceLeft = -1;
    std::int64_t sourceWidth = 0;
    std::int64_t destinationWidth = 0;
    std::int64_t skipped = 0;
    std::size_t visibleWidth = 0;

    bool operator==(const MapKey&) const = default;
};

// A map made before, kept: a frame stretches the same few pictures the same way every time (the
// board's background and its fifteen grid lines across the screen share two maps), and making a
// map walks every visible column.
struct KeptMap {
    MapKey key;
    ColumnMap::Kind kind = ColumnMap::Kind::Straight;
    std::vector<std::uint32_t> columns;
    std::vector<Run> runs;

    ColumnMap map() const {
        if (kind == ColumnMap::Kind::Runs) {
            return {.kind = kind, .runs = runs.data(), .runCount = runs.size()};
        }
        return {.kind = kind, .columns = columns.data()};
    }
};

constexpr std::size_t kKeptMaps = 4;

ColumnMap mapColumns(std::int64_t sourceLeft, std::int64_t sourceWidth,
                     std::int64_t destinationWidth, std::int64_t skipped,
                     std::size_t visibleWidth) {
    if (sourceWidth == destinationWidth) {
        return {.kind = ColumnMap::Kind::Straight};
    }
    thread_local std::array<KeptMap, kKeptMaps> kept;
    thread_local std::size_t nextKept = 0;
    const MapKey key{sourceLeft, sourceWidth, destinationWidth, skipped, visibleWidth};
    for (const KeptMap& map : kept) {
        if (map.key == key) {
            return map.map();
        }
    }
    KeptMap& made = kept[nextKept];
    nextKept = (nextKept + 1) % kKeptMaps;
    made.key = key;
    made.columns.clear();
    made.runs.clear();
    Walk walk = walkFor(sourceWidth, destinationWidth, skipped);
    const auto left = static_cast<std::uint32_t>(sourceLeft);
    const auto nextColumn = [&] {
        const auto column = left + static_cast<std::uint32_t>(walk.position >> 16);
        walk.position += walk.step;
        return column;
    };
    if (destinationWidth >= 4 * sourceWidth) {
        made.kind = ColumnMap::Kind::Runs;
        for (std::size_t i = 0; i < visibleWidth; ++i) {
            const std::uint32_t column = nextColumn();
            if (!made.runs.empty() && made.runs.back().column == column) {
                ++made.runs.back().count;
            } else {
                made.runs.push_back({column, 1});
            }
        }
        return made.map();
    }
    made.kind = ColumnMap::Kind::Columns;
    made.columns.resize(visibleWidth);
    for (std::size_t i = 0; i < visibleWidth; ++i) {
        made.columns[i] = nextColumn();
    }
    return made.map();
}

// The source row of each visible destination row in turn, top to bottom.
struct SourceRows {
    const std::uint16_t* pixels;  // the first column read, in row 0
    std::int64_t pitch;
    std::int64_t top;
    Walk walk;

    const std::uint16_t* next() {
        const std::int64_t row = top + static_cast<std::int64_t>(walk.position >> 16);
        walk.position += walk.step;
        return pixels + row * pitch;
    }
};

// The visible destination rows: `count` rows of `width` pixels, `pitch` apart.
struct TargetRows {
    std::uint16_t* first;
    std::int64_t pitch;
    std::int64_t count;
    std::size_t width;
};

// The same width: each source row straight onto its destination row.
void copyStraight(const TargetRows& out, SourceRows rows, bool keyed, std::uint16_t key) {
    std::uint16_t* row = out.first;
    if (keyed && out.width >= 8) {
        // A sprite's rows (the pieces are 38 pixels wide): the key's set-up done once for all.
        const Pixels8 keys = splat8(key);
        for (std::int64_t y = 0; y < out.count; ++y, row += out.pitch) {
            keyedRow(row, rows.next(), out.width, keys);
        }
    } else if (keyed) {
        for (std::int64_t y = 0; y < out.count; ++y, row += out.pitch) {
            keyedCopy(row, rows.next(), out.width, key);
        }
    } else {
        for (std::int64_t y = 0; y < out.count; ++y, row += out.pitch) {
            copyPixels(row, rows.next(), out.width);
        }
    }
}

// Narrowed or slightly widened, each source row shown at most once: one pass per row.
void copyMapped(const TargetRows& out, SourceRows rows, const std::uint32_t* columns, bool keyed,
                std::uint16_t key) {
    std::uint16_t* row = out.first;
    for (std::int64_t y = 0; y < out.count; ++y, row += out.pitch) {
        copyRowMapped(row, rows.next(), columns, out.width, keyed, key);
    }
}

// Widened: each resized source row is built once, then put down on every destination row that
// shows it (30 rows each when the 20-pixel background fills the screen), copied whole when it
// holds no key pixel, otherwise eight pixels at a time around the key.
void copyWidened(const TargetRows& out, SourceRows rows, const ColumnMap& map, bool keyed,
                 std::uint16_t key) {
    thread_local std::vector<std::uint16_t> resized;
    resized.resize(out.width);
    std::uint16_t* row = out.first;
    std::int64_t y = 0;
    while (y < out.count) {
        // The destination rows that show this source row: those whose position stays short of
        // the next source row's.
        const std::uint64_t position = rows.walk.position;
        const std::uint64_t nextRow = ((position >> 16) + 1) << 16;
        // (A step of 0, a picture stretched over more than 65,536 times its height: all of them.)
        const std::uint64_t step = rows.walk.step;
        const std::int64_t remaining = out.count - y;
        const std::int64_t repeats =
            step == 0 ? remaining
                      : std::min(static_cast<std::int64_t>((nextRow - position + step - 1) / step),
                                 remaining);
        const std::uint16_t* source = rows.next();
        rows.walk.position = position + static_cast<std::uint64_t>(repeats) * step;
        const bool holdsKey =
            map.kind == ColumnMap::Kind::Runs
                ? expandRuns(resized.data(), source, map.runs, map.runCount, key)
                : expandMapped(resized.data(), source, map.columns, out.width, key);
        const std::uint16_t* line = resized.data();
        const std::int64_t last = y + repeats;
        if (keyed && holdsKey) {
            for (; y < last; ++y, row += out.pitch) {
                keyedCopy(row, line, out.width, key);
            }
        } else if (out.width == 2) {
            // The board's grid lines down the screen, two pixels wide: one word a row, 600 rows.
            std::uint32_t pair;
            std::memcpy(&pair, line, sizeof pair);
            for (; y < last; ++y, row += out.pitch) {
                std::memcpy(row, &pair, sizeof pair);
            }
        } else if (out.width < 8) {
            for (; y < last; ++y, row += out.pitch) {
                for (std::size_t i = 0; i < out.width; ++i) {
                    row[i] = line[i];
                }
            }
        } else {
            for (; y < last; ++y, row += out.pitch) {
                copyPixels(row, line, out.width);
            }
        }
    }
}

}  // namespace

void stretchCopy(const PixelTarget& target, const Span& destination, const PixelSource& source,
                 const Span& sourceRect, bool keyed, std::uint16_t key) {
    const std::int64_t destinationWidth = destination.right - destination.left;
    const std::int64_t destinationHeight = destination.bottom - destination.top;
    const std::int64_t sourceWidth = sourceRect.right - sourceRect.left;
    const std::int64_t sourceHeight = sourceRect.bottom - sourceRect.top;
    Span visible;
    if (destinationWidth <= 0 || destinationHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0 ||
        !visiblePart(target, destination, visible)) {
        return;
    }
    // What clipping cut away of the destination rectangle, on the left and at the top.
    const std::int64_t skippedLeft = visible.left - destination.left;
    const std::int64_t skippedTop = visible.top - destination.top;
    const TargetRows out{target.pixels + visible.top * target.width + visible.left, target.width,
                         visible.bottom - visible.top,
                         static_cast<std::size_t>(visible.right - visible.left)};
    const ColumnMap map =
        mapColumns(sourceRect.left, sourceWidth, destinationWidth, skippedLeft, out.width);
    // The straight copy reads the row from its first visible column; the others through the map.
    const std::int64_t firstColumn =
        map.kind == ColumnMap::Kind::Straight ? sourceRect.left + skippedLeft : 0;
    const SourceRows rows{source.pixels + firstColumn, source.pitch, sourceRect.top,
                          walkFor(sourceHeight, destinationHeight, skippedTop)};
    if (map.kind == ColumnMap::Kind::Straight) {
        copyStraight(out, rows, keyed, key);
    } else if (map.kind == ColumnMap::Kind::Columns && destinationHeight <= sourceHeight) {
        copyMapped(out, rows, map.columns, keyed, key);
    } else {
        copyWidened(out, rows, map, keyed, key);
    }
}

}  // namespace plat::detail
