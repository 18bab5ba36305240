#pragma once
// The numbered interface texts of the chosen language `qmutace`, from the
// installation root: MUTACEU holds the texts of the screens, loaded into the
// array `yxm`; MUTACE those of the prints, loaded into `yxt`. Element N of
// an array is the trimmed text number N (`cistex`) of the language; a number
// the language lacks is an empty text.
//
// `yxm` reaches the highest text number of the language. `yxt` has
// `qdelpole` elements, the number of rows of the language in MUTACE (the
// size the print loaders fill it to later), and `qyxt` tells whether the
// installation has MUTACE at all; without it `yxt` is a single empty element.
// Either array is a single empty element when its table has no text of the
// language.

#include "runtime/session.h"

namespace obr::shell {

struct LoadedTexts {
  std::size_t screenTexts = 0;  // texts put into yxm
  std::size_t printTexts = 0;   // texts put into yxt
};

// Throws db::DbError when a table exists but cannot be read.
LoadedTexts loadInterfaceTexts(Session& s);

}  // namespace obr::shell
