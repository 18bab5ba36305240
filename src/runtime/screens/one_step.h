#pragma once
// One step of a form at a time: a step that moves the focus must not run the
// steps of the fields the focus passes on its way.

namespace obr::ui {

class OneStep {
 public:
  // Runs `what` unless another step of the form is running.
  template <typename F>
  void operator()(F&& what) {
    if (busy_) return;
    busy_ = true;
    struct Done {
      bool& busy;
      ~Done() { busy = false; }
    } done{busy_};
    what();
  }

 private:
  bool busy_ = false;
};

}  // namespace obr::ui
