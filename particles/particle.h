// The particle record and the clamped colour records that particles, emitters and affectors
// share.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/vec2.h"

/// Limits one colour channel to [0, 1]: a value not below 1 becomes 1, a value not above 0
/// (or no number at all) becomes 0.
inline float ClampChannel(float c) {
    const float low = c > 0.0f ? c : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

#if defined(__SSE2__)
/// ClampChannel on four lanes, exactly: maxps answers its second operand (0) for a lane that
/// is not above 0 or no number, minps its second (1) for a lane not below 1.
inline __m128 Clamp4(__m128 c) {
    return _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}
#endif

/// Four channels, each kept in [0, 1] by every operation.
struct ColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBA() = default;
    ColorRGBA(float r_, float g_, float b_, float a_)
        : r(ClampChannel(r_)), g(ClampChannel(g_)), b(ClampChannel(b_)), a(ClampChannel(a_)) {}

    ColorRGBA operator*(float f) const { return ColorRGBA(r * f, g * f, b * f, a * f); }
    ColorRGBA operator+(const ColorRGBA& o) const {
        return ColorRGBA(r + o.r, g + o.g, b + o.b, a + o.a);
    }
    /// Division by a number; dividing by 0 gives black (0) instead of infinities.
    ColorRGBA operator/(float f) const {
        if (f == 0.0f) return ColorRGBA();
        return ColorRGBA(r / f, g / f, b / f, a / f);
    }
    bool operator==(const ColorRGBA&) const = default;
};

/// A pair of colours (first, second).
struct ColorRange {
    ColorRGBA first;
    ColorRGBA second;

    /// first x (1 - t) + second x t, every product and the sum clamped.
    ColorRGBA Lerp(float t) const {
#if defined(__SSE2__)
        // The same products, clamps and sum, four channels at once.
        ColorRGBA out;
        const __m128 a = Clamp4(_mm_mul_ps(_mm_loadu_ps(&first.r), _mm_set1_ps(1.0f - t)));
        const __m128 b = Clamp4(_mm_mul_ps(_mm_loadu_ps(&second.r), _mm_set1_ps(t)));
        _mm_storeu_ps(&out.r, Clamp4(_mm_add_ps(a, b)));
        return out;
#else
        return first * (1.0f - t) + second * t;
#endif
    }
    /// The alpha of Lerp(t) alone (each channel is clamped on its own).
    float LerpAlpha(float t) const {
        return ClampChannel(ClampChannel(first.a * (1.0f - t)) + ClampChannel(second.a * t));
    }
    /// Lerp at one random t = rand() / 32767 for all four channels.
    ColorRGBA Random() const;
};

/// One particle.
struct Particle {
    Vec2 position;  ///< screen units, y down
    Vec2 velocity;  ///< screen units per particle second
    ColorRange beginToMiddle;
    ColorRange middleToEnd;
    ColorRGBA colour;
    float width = 0.0f;  ///< quad size in screen units, and picture cell size in pixels
    float height = 0.0f;
    float scale = 1.0f;
    float angle = 0.0f;   ///< radians
    float degsec = 0.0f;  ///< spin, degrees per particle second
    int texOffset = 0;    ///< horizontal offset of the picture cell, pixels
    float age = 0.0f;
    float lifetime = 0.0f;
    float weight = 0.0f;
    float initialWeight = 0.0f;
    float phase = 0.0f;  ///< integer part = picture row
    int alive = 0;
    int mask = 0;    ///< an affector acts only when its mask shares a bit with this
    int rotate = 0;  ///< 1 spin by degsec, 0 face the direction of motion
    int flip = 0;    ///< reverses the facing of non-spinning particles
};

/// age / lifetime; a particle without lifetime counts as at its end (no division by zero).
inline float LifeFraction(const Particle& p) {
    return p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
}

/// 2 pi in single precision, as the original's particle code has it.
constexpr float kParticleTwoPi = 6.2831855f;
