/*
 * Fills a session's shared values with the release, VAT rates, captions and customer numbers, and
 * gives its tables their lock timeout. `vornset` does this in one pass, while `workspaceOptions`
 * supplies matching table settings for making a session.
 */
#include "shell/environment.h"

#include "runtime/text.h"

namespace obr::shell {

// Two names may share a number: `telvac` and `telvap` are both 235, so the number alone doesn't
// tell them apart.
const std::vector<CustomerConstant>& customerConstants() {
  // `druloi` is compared with too, but its customer number is not known
  // here; a screen comparing with it finds no such value and takes the
  // branch of every other installation.
  static const std::vector<CustomerConstant> all = {
      {"ivb", 14},      {"hulmor", 16},   {"ipra", 45},     {"lomdar", 91},   {"fesk", 98},
      {"vorn", 99},     {"pirox", 102},   {"zitar", 199},   {"telvac", 235},  {"telvap", 235},
      {"zuvek", 258},   {"kestap", 296},  {"dravoten", 316}, {"telvir", 337}, {"kruv", 368},
      {"kuprevina", 436}, {"tarv", 620},  {"selmar", 660},
  };
  return all;
}

db::WorkspaceOptions workspaceOptions() {
  db::WorkspaceOptions o;
  o.hideDeleted = true;
  // Taken from the defaults of `Environment`, so this and `vornset` keep the same timeout.
  o.lockTimeout = Environment{}.lockRetry;
  return o;
}

std::string mainCaption(std::string_view root) {
  return "OBRATIN U2 " + std::string(kVerze) + " - " + std::string(text::trimRight(root));
}

void setRateLabels(Session& s) {
  SharedValues& v = s.values();
  // The numbering crosses: label 1 comes from rate 2, giving "21%", and label 2 from rate 1,
  // giving "12%".
  v.set("qprocdph1", v.number("Qsazba2").toString() + "%");
  v.set("qprocdph2", v.number("Qsazba1").toString() + "%");
}

Environment vornset(Session& s) {
  Environment env;
  s.data().setLockTimeout(env.lockRetry);
  env.caption = mainCaption(s.values().text("qroot"));

  SharedValues& v = s.values();
  v.set("verze", std::string(kVerze));
  v.set("Qsazba2", 21);
  v.set("Qsazba1", 12);
  v.set("QsazbaN", 99);
  v.set("Qsazba0", 0);
  // Must follow the rates above, which it reads back.
  setRateLabels(s);
  v.set("qnazsazbyz", std::string("Základní"));
  v.set("qnazsazbys", std::string("Snížená"));
  v.set("qnazsazbyn", std::string("2.snížená"));
  v.set("qnazsazby0", std::string("Osvobozeno"));
  v.set("formdph", std::string("99"));
  for (const CustomerConstant& c : customerConstants()) v.set(c.name, c.number);
  return env;
}

}  // namespace obr::shell
