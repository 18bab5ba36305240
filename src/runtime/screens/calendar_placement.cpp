#include "runtime/screens/calendar_placement.h"

namespace obr::ui {

WindowPos placeCalendar(int x, int y, int width, int height, const ScreenArea& screen) {
  WindowPos p{x - width / 2, y - height / 2};
  const int right = screen.left + screen.width;
  const int bottom = screen.top + screen.height;
  if (p.left + width > right) p.left = right - width;
  if (p.top + height > bottom) p.top = bottom - kCalendarBottomMargin - height;
  // A window larger than the screen still starts on it.
  if (p.left < screen.left) p.left = screen.left;
  if (p.top < screen.top) p.top = screen.top;
  return p;
}

}  // namespace obr::ui
