#pragma once
// The program's standard questions and messages, over the dialog service.

#include <string>

#include "runtime/session.h"

namespace obr {

// Yes/No/Cancel question (question icon, blank title, Yes preselected):
// "A" for yes, "N" for no, " " for cancel or closing. The answer is also
// put into the shared value `odp`.
std::string anone(Session& s, const std::string& text);
// The same with No preselected.
std::string anone1(Session& s, const std::string& text);
// A message: nothing for an empty text; with wait an information box titled
// "Informace, stiskněte OK ..." that waits for OK, otherwise a transient
// window that does not wait.
void zprava(Session& s, const std::string& text, bool wait = false);
// Two named buttons and "Storno": the first letter of the chosen caption,
// " " for "Storno" or closing. Also put into `odp`.
std::string DOTAZ(Session& s, const std::string& text, const std::string& first, const std::string& second);
// The "please wait" window on (cekej(s, true)) and off.
void cekej(Session& s, bool on);

inline const std::string kInfoTitle = "Informace, stiskněte OK ...";
inline const std::string kWaitText = "Čekej prosím .... ";

}  // namespace obr
