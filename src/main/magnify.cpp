// Nearest neighbour by the picture's centres: each window pixel shows the
// screen pixel under its centre, so that a whole factor repeats each pixel
// exactly that many times.
#include "magnify.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

uint32_t* row_of(const PixelRows& p, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(p.pixels) + static_cast<std::ptrdiff_t>(y) * p.pitch);
}

// The screen position under the centre of picture position i.
int source_of(int i, int pictureSize, int screenSize) {
    return static_cast<int>((2LL * i + 1) * screenSize / (2LL * pictureSize));
}

void lay_out(Magnifier& m, const PixelRows& screen, const PixelRows& window, bool fill) {
    m.rect = picture_rect(window.w, window.h, screen.w, screen.h, fill);
    m.fill = fill;
    m.windowW = window.w;
    m.windowH = window.h;
    m.pitch = window.pitch;
    m.factor = m.rect.w % screen.w == 0 && m.rect.w / screen.w == m.rect.h / screen.h &&
                       m.rect.h % screen.h == 0 ? m.rect.w / screen.w : 0;
    m.firstRow.assign(static_cast<size_t>(screen.h) + 1, m.rect.h);
    for (int y = m.rect.h - 1; y >= 0; y--) m.firstRow[static_cast<size_t>(source_of(y, m.rect.h, screen.h))] = y;
    for (int s = screen.h - 1; s >= 0; s--)  // a screen row that no window row shows starts where the next does
        m.firstRow[static_cast<size_t>(s)] = std::min(m.firstRow[static_cast<size_t>(s)], m.firstRow[static_cast<size_t>(s) + 1]);
    m.column.resize(static_cast<size_t>(m.rect.w));
    for (int x = 0; x < m.rect.w; x++) m.column[static_cast<size_t>(x)] = source_of(x, m.rect.w, screen.w);
    m.last.assign(static_cast<size_t>(screen.w) * static_cast<size_t>(screen.h), 0);
}

// The padding byte of a pixel may hold anything (SDL leaves it unset): only
// the colours count.
bool same_colours(const uint32_t* a, const uint32_t* b, int n, uint32_t colours) {
    uint32_t differ = 0;
    for (int i = 0; i < n; i++) differ |= (a[i] ^ b[i]) & colours;
    return differ == 0;
}

void widen_row(const Magnifier& m, const uint32_t* from, uint32_t* to, int screenW) {
    switch (m.factor) {
    case 1: std::memcpy(to, from, static_cast<size_t>(screenW) * 4); return;
    case 2:
        for (int i = 0; i < screenW; i++) to[2 * i] = to[2 * i + 1] = from[i];
        return;
    case 3:
        for (int i = 0; i < screenW; i++) to[3 * i] = to[3 * i + 1] = to[3 * i + 2] = from[i];
        return;
    case 0:
        for (int x = 0; x < m.rect.w; x++) to[x] = from[m.column[static_cast<size_t>(x)]];
        return;
    default:
        for (int i = 0; i < screenW; i++) std::fill_n(to + m.factor * i, m.factor, from[i]);
    }
}

}  // namespace

PictureRect picture_rect(int windowW, int windowH, int screenW, int screenH, bool fill) {
    int w = screenW;
    int h = screenH;
    if (fill) {
        // The aspect kept: the whole height, or the whole width where the
        // window is narrower than the screen's shape.
        if (static_cast<long long>(windowW) * screenH >= static_cast<long long>(windowH) * screenW) {
            h = windowH;
            w = static_cast<int>((2LL * windowH * screenW + screenH) / (2LL * screenH));
        } else {
            w = windowW;
            h = static_cast<int>((2LL * windowW * screenH + screenW) / (2LL * screenW));
        }
    } else {
        const int factor = std::max(1, std::min(windowW / screenW, windowH / screenH));
        w = screenW * factor;
        h = screenH * factor;
    }
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

void magnify(Magnifier& m, const PixelRows& screen, const PixelRows& window, bool fill) {
    const bool all = m.stale || fill != m.fill || window.w != m.windowW || window.h != m.windowH ||
                     window.pitch != m.pitch || m.last.size() != static_cast<size_t>(screen.w) * static_cast<size_t>(screen.h);
    if (all) {
        lay_out(m, screen, window, fill);
        for (int y = 0; y < window.h; y++) std::fill_n(row_of(window, y), window.w, 0u);
        m.stale = false;
    }
    // Parts of the picture beyond the window (a window smaller than the
    // screen) are not drawn.
    const int left = std::max(0, -m.rect.x);
    const int width = std::min(m.rect.w, window.w - m.rect.x) - left;
    const size_t rowBytes = static_cast<size_t>(screen.w) * 4;
    for (int s = 0; s < screen.h; s++) {
        const uint32_t* from = row_of(screen, s);
        uint32_t* kept = m.last.data() + static_cast<size_t>(s) * static_cast<size_t>(screen.w);
        if (!all && same_colours(from, kept, screen.w, screen.colours)) continue;
        std::memcpy(kept, from, rowBytes);
        const int top = std::max(m.rect.y + m.firstRow[static_cast<size_t>(s)], 0);
        const int end = std::min(m.rect.y + m.firstRow[static_cast<size_t>(s) + 1], window.h);
        if (top >= end || width <= 0) continue;
        const int x = m.rect.x + left;
        uint32_t* first = row_of(window, top) + x;
        if (width == m.rect.w) {
            widen_row(m, from, first, screen.w);
        } else {
            m.wide.resize(static_cast<size_t>(m.rect.w));
            widen_row(m, from, m.wide.data(), screen.w);
            std::memcpy(first, m.wide.data() + left, static_cast<size_t>(width) * 4);
        }
        for (int y = top + 1; y < end; y++) std::memcpy(row_of(window, y) + x, first, static_cast<size_t>(width) * 4);
    }
}
