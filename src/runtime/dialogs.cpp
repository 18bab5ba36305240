/*
 * Turns the button index the dialog service returns into a short text answer, and leaves that
 * answer in the shared value `odp` as well as returning it. The yes/no questions differ only in
 * the preselected button and share one helper, while DOTAZ takes its answer from the captions it
 * is given. The message and waiting windows leave `odp` untouched.
 */
#include "runtime/dialogs.h"

#include "runtime/text.h"

namespace obr {

static std::string yesNoCancel(Session& s, const std::string& text, int preselected) {
  Question q{text, " ", Icon::Question, {kYes, kNo, kCancel}, preselected, 2};
  int a = s.dialogs().ask(q);
  // Index 2 is also the escape button, so Storno and closing the box both end in the blank.
  std::string odp = a == 0 ? "A" : (a == 1 ? "N" : " ");
  s.values().set("odp", odp);
  return odp;
}

std::string anone(Session& s, const std::string& text) { return yesNoCancel(s, text, 0); }

std::string anone1(Session& s, const std::string& text) { return yesNoCancel(s, text, 1); }

void zprava(Session& s, const std::string& text, bool wait) {
  if (text.empty()) return;
  if (wait)
    s.dialogs().ask(Question{text, kInfoTitle, Icon::Information, {kOk}, 0, 0});
  else
    s.dialogs().status(text);
}

std::string DOTAZ(Session& s, const std::string& text, const std::string& first, const std::string& second) {
  Question q{text, " ", Icon::Question, {first, second, kCancel}, 0, 2};
  int a = s.dialogs().ask(q);
  std::string odp = " ";
  if (a == 0 || a == 1) {
    const std::string& cap = a == 0 ? first : second;
    std::string_view t = text::trimLeft(cap);
    // The access-key marker of a caption ("\<Ano") is not its first letter.
    if (t.size() >= 2 && t[0] == '\\' && t[1] == '<') t.remove_prefix(2);
    odp = t.empty() ? " " : text::left(t, 1);
  }
  s.values().set("odp", odp);
  return odp;
}

void cekej(Session& s, bool on) { s.dialogs().busy(on ? kWaitText : std::string()); }

}  // namespace obr
