#pragma once
// The caption every screen gets when it starts: the window title `qwindtyt`,
// 30 blanks and the trimmed firm name `qfirma1`.

#include <string>

#include "runtime/db/value.h"

namespace obr::ui {

// qwindtyt alone when qfirma1 is not a text or is blank. When qfirma1 is a
// text, a qwindtyt longer than 100 characters is first cut to its first 30
// characters, trimmed (a title that already carries an earlier firm's name).
std::string formCaption(const db::Value& windtyt, const db::Value& firma1);

}  // namespace obr::ui
