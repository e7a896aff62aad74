#pragma once
// The way of one flying coin on screen (pixels), kept clear of rectangles: the coin bar's
// flight (CurrencyWnd) asks for it. Plain functions, no state.
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <vector>

namespace CoinPath {

// The point nearest p that lies outside every rectangle (p itself when it is outside all).
glm::vec2 OutsideRects(glm::vec2 p, const std::vector<engine::ScreenRect>& rects);
// Whether the quadratic curve start-control-end stays out of every rectangle.
bool CurveClear(glm::vec2 start, glm::vec2 control, glm::vec2 end, const std::vector<engine::ScreenRect>& rects);
// The shortest chain of straight legs from start to end round the rectangles (through their
// corners, a pixel outside): {start, end} when the straight line is clear. Start and end lie
// outside every rectangle.
std::vector<glm::vec2> AroundRects(glm::vec2 start, glm::vec2 end, const std::vector<engine::ScreenRect>& rects);
// The point at fraction t of the chain's length (t past 1 runs on along the last leg).
glm::vec2 PointOnChain(const std::vector<glm::vec2>& chain, float t);

} // namespace CoinPath
