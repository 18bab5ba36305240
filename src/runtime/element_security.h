#pragma once
// Screen elements denied to the logged-in user in the current firm folder.
// An element is named by the form object's name and its control path joined
// by points ("frmCrm1d.Zalozky.Page1.txtKredit"); names compare without
// regard to case. The shell fills the set at login and at every change of
// firm; every form hides or disables what it denies when it starts.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace obr {

enum class Denial { Hide, Disable };

class DeniedElements {
 public:
  void clear() { denied_.clear(); }
  void deny(std::string_view element, Denial how = Denial::Hide);
  // How the element is denied, or nothing when it is allowed.
  const Denial* find(std::string_view element) const;
  bool empty() const { return denied_.empty(); }
  std::vector<std::string> elements() const;

 private:
  struct Less {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, Denial, Less> denied_;
};

}  // namespace obr
