/*
 * Draws a smooth curve through given points without overshooting between neighbours. The
 * constructor fixes one slope per point; each call finds its interval and blends the end values
 * and slopes.
 */
#include "content/common/MonotoneCubic.h"

#include <algorithm>
#include <cmath>

namespace content {

MonotoneCubic::MonotoneCubic(std::vector<float> xs, std::vector<float> ys) : x_(std::move(xs)), y_(std::move(ys)) {
    size_t n = x_.size();
    m_.assign(n, 0.f);
    if (n < 2) return;
    std::vector<float> d(n - 1);
    // Needs strictly increasing xs and a y for each.
    for (size_t i = 0; i + 1 < n; ++i) d[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
    m_[0] = d[0];
    m_[n - 1] = d[n - 2];
    // A peak, dip or flat neighbour gets slope zero.
    for (size_t i = 1; i + 1 < n; ++i) m_[i] = (d[i - 1] * d[i] <= 0) ? 0.f : 0.5f * (d[i - 1] + d[i]);
    for (size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m_[i] = m_[i + 1] = 0;
            continue;
        }
        float a = m_[i] / d[i], b = m_[i + 1] / d[i], s = a * a + b * b;
        // Slopes of 4 and 3 times d give 25, so both shrink by 0.6 to 2.4 and 1.8.
        if (s > 9.f) {
            float t = 3.f / std::sqrt(s);
            m_[i] = t * a * d[i];
            m_[i + 1] = t * b * d[i];
        }
    }
}

float MonotoneCubic::operator()(float x) const {
    size_t n = x_.size();
    if (n == 0) return 0.f;
    if (x <= x_[0]) return y_[0];
    if (x >= x_[n - 1]) return y_[n - 1];
    // The end checks above guarantee a point on both sides.
    size_t i = size_t(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin()) - 1;
    float h = x_[i + 1] - x_[i], t = (x - x_[i]) / h, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[i] + (t3 - 2 * t2 + t) * h * m_[i] + (-2 * t3 + 3 * t2) * y_[i + 1] +
           (t3 - t2) * h * m_[i + 1];
}

} // namespace content
