#pragma once
// Where the calendar window goes on the screen: centred on the point it was
// opened at, but never off the screen. The bottom keeps 21 pixels free for
// the taskbar.

namespace obr::ui {

// A screen's area in pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct WindowPos {
  int left = 0;
  int top = 0;
  friend bool operator==(const WindowPos&, const WindowPos&) = default;
};

// The room kept free above the bottom of the screen.
inline constexpr int kCalendarBottomMargin = 21;

// The top-left corner of a window of the given size centred on x, y: a window
// past the right edge is put with its right edge on the screen's edge, one
// past the bottom with its bottom 21 pixels above the screen's bottom; left
// and top are never before the screen's own.
WindowPos placeCalendar(int x, int y, int width, int height, const ScreenArea& screen);

}  // namespace obr::ui
