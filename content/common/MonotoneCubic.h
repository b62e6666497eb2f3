#pragma once
// A monotone cubic through key points (Fritsch–Carlson): no overshoot between keys, so body
// lines never bulge past the heights they were given.
#include <vector>

namespace content {

class MonotoneCubic {
public:
    MonotoneCubic() = default;
    // xs strictly increasing.
    MonotoneCubic(std::vector<float> xs, std::vector<float> ys);
    float operator()(float x) const;

private:
    std::vector<float> x_, y_, m_;
};

} // namespace content
