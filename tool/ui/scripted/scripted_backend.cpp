/*
 * Windows are held in memory with no window system behind them. Each ScriptedWindow copies its
 * dialog template, keeps a state record for each control that the BackendWindow calls read and
 * write, and adds itself to its ScriptedBackend's list. The back end holds the open windows,
 * posted clicks, queued test steps and running modal loops. Its input methods check window and
 * control state before calling the window's WindowEvents. RunModal takes queued steps until
 * EndModal ends its loop or the steps run out. Whichever of a window and its back end is destroyed
 * first unlinks the other: Forget clears the back end's pointers to the window, and the back end's
 * destructor nulls each window's backend_.
 */
#include "tool/ui/scripted/scripted_backend.h"

#include <algorithm>

namespace qx::tool::ui {

ScriptedWindow::ScriptedWindow(ScriptedBackend* backend, const DialogTemplate& dialog, ScriptedWindow* owner,
                               WindowEvents* events)
    : backend_(backend), dialog_(dialog), owner_(owner), events_(events), caption_(dialog.caption) {
  controls_.reserve(dialog_.controls.size());
  // This iterates dialog_, the window's own copy, so each `control` pointer stays valid for the
  // window's lifetime rather than the caller's template.
  for (const ControlTemplate& control : dialog_.controls) {
    ScriptedControl state;
    state.control = &control;
    state.text = control.text;
    // A control starts visible unless its template style has kStyleHidden; it starts enabled and
    // unchecked from the ScriptedControl defaults.
    state.visible = (control.style & kStyleHidden) == 0;
    controls_.push_back(state);
  }
  // FindWindow searches this list from the end, so a window made later hides an earlier one of the
  // same template.
  backend_->windows_.push_back(this);
}

ScriptedWindow::~ScriptedWindow() {
  // backend_ is null when the back end was destroyed first, and then there is nothing to
  // unregister from.
  if (backend_ != nullptr) backend_->Forget(this);
}

ScriptedControl* ScriptedWindow::MutableControl(int32_t id) {
  // IDC_STATIC is never looked up, so every setter ignores it and every getter returns its empty
  // default. For other ids, the first control in template order with that id wins.
  if (id == IDC_STATIC) return nullptr;
  for (ScriptedControl& control : controls_) {
    if (control.control->id == id) return &control;
  }
  return nullptr;
}

const ScriptedControl* ScriptedWindow::Control(int32_t id) const {
  // The search itself changes nothing; the const_cast only lets the shared non-const search run,
  // and the result is returned as const.
  return const_cast<ScriptedWindow*>(this)->MutableControl(id);
}

void ScriptedWindow::SetItemText(int32_t id, const std::string& text) {
  if (ScriptedControl* control = MutableControl(id)) control->text = text;
}

std::string ScriptedWindow::GetItemText(int32_t id) const {
  const ScriptedControl* control = Control(id);
  return control != nullptr ? control->text : "";
}

void ScriptedWindow::EnableItem(int32_t id, bool enable) {
  if (ScriptedControl* control = MutableControl(id)) control->enabled = enable;
}

bool ScriptedWindow::IsItemEnabled(int32_t id) const {
  const ScriptedControl* control = Control(id);
  return control != nullptr && control->enabled;
}

void ScriptedWindow::ShowItem(int32_t id, bool show) {
  if (ScriptedControl* control = MutableControl(id)) control->visible = show;
}

bool ScriptedWindow::IsItemVisible(int32_t id) const {
  const ScriptedControl* control = Control(id);
  return control != nullptr && control->visible;
}

void ScriptedWindow::SetCheck(int32_t id, bool checked) {
  ScriptedControl* control = MutableControl(id);
  // Calls on other control kinds are ignored. Unlike Click, this sets only this button and leaves
  // the rest of its radio group as it was.
  if (control != nullptr && control->control->kind == ControlKind::kRadioButton) control->checked = checked;
}

bool ScriptedWindow::GetCheck(int32_t id) const {
  const ScriptedControl* control = Control(id);
  return control != nullptr && control->checked;
}

void ScriptedWindow::SetFocusItem(int32_t id) {
  // Focus moves only to an id the window has, so focus_ never names a missing control.
  if (MutableControl(id) != nullptr) focus_ = id;
}

void ScriptedWindow::SetProgress(int32_t id, int32_t lower, int32_t upper, int32_t position) {
  ScriptedControl* control = MutableControl(id);
  // The values are stored as given, with no check that position lies between lower and upper.
  if (control == nullptr || control->control->kind != ControlKind::kProgressBar) return;
  control->lower = lower;
  control->upper = upper;
  control->position = position;
}

void ScriptedWindow::Show() {
  shown_ = true;
  // focus_ of 0 means no focus, so a focus set before Show survives it.
  if (focus_ != 0) return;
  // A window shown takes the focus to its first button that can have it.
  for (const ScriptedControl& control : controls_) {
    ControlKind kind = control.control->kind;
    // A window whose buttons are all disabled, hidden or IDC_STATIC keeps focus_ at 0.
    if ((kind == ControlKind::kPushButton || kind == ControlKind::kRadioButton) && control.enabled && control.visible &&
        control.control->id != IDC_STATIC) {
      focus_ = control.control->id;
      return;
    }
  }
}

// For example, a template 120 units wide gives 120 * 2 = 240 pixels.
int32_t ScriptedWindow::ClientWidth() const { return dialog_.width * ScriptedBackend::kPixelsPerUnitX; }
int32_t ScriptedWindow::ClientHeight() const { return dialog_.height * ScriptedBackend::kPixelsPerUnitY; }

void ScriptedWindow::SetIcon(const Icon& icon, bool big) { (big ? bigIconId_ : smallIconId_) = icon.id; }

// Erasing and drawing are recorded only inside Paint, while painting_ is set. Outside it they only
// raise the stray count.
void ScriptedWindow::EraseBackground() {
  if (painting_) {
    lastPaint_.erased = true;
  } else {
    ++strayDraws_;
  }
}

void ScriptedWindow::DrawIcon(int32_t x, int32_t y, const Icon& icon) {
  if (painting_) {
    lastPaint_.icons.push_back({icon.id, x, y});
  } else {
    ++strayDraws_;
  }
}

void ScriptedWindow::SetControlIcons(const Icon& icon) {
  for (ScriptedControl& control : controls_) {
    // Only icon controls whose template names this icon's id take it; others keep 0.
    if (control.control->kind == ControlKind::kIcon && control.control->iconId == icon.id) control.iconId = icon.id;
  }
}

void ScriptedWindow::AppendSystemMenu(int32_t id, const std::string& text) {
  // Without a system menu the entry is dropped. An id of 0 is a separator and stores empty text
  // whatever was passed.
  if (HasSystemMenu()) systemMenu_.push_back({id, id == 0 ? "" : text});
}

// The method walks back to the nearest control marked kStyleGroup, or index 0, then forward up to
// the next group start, keeping only radio buttons. For controls [A(group), B, C, D(group)] with A
// to C radio, index 2 gives first = 0 and collects {0, 1, 2}, stopping at D.
std::vector<size_t> ScriptedWindow::RadioGroupOf(size_t index) const {
  size_t first = index;
  while (first > 0 && (controls_[first].control->style & kStyleGroup) == 0) --first;
  std::vector<size_t> group;
  for (size_t i = first; i < controls_.size(); ++i) {
    if (i > first && (controls_[i].control->style & kStyleGroup) != 0) break;
    if (controls_[i].control->kind == ControlKind::kRadioButton) group.push_back(i);
  }
  return group;
}

void ScriptedWindow::Paint() {
  ++paintCount_;
  // lastPaint_ is reset before each paint, so it shows only the latest paint. A paint whose
  // handler draws nothing leaves it empty.
  lastPaint_ = {};
  painting_ = true;
  if (events_ != nullptr) events_->OnWindowPaint();
  painting_ = false;
}

ScriptedBackend::~ScriptedBackend() {
  // Windows that outlive the back end see a null backend_ and skip Forget in their destructor.
  for (ScriptedWindow* window : windows_) window->backend_ = nullptr;
}

std::unique_ptr<BackendWindow> ScriptedBackend::CreateDialogWindow(const DialogTemplate& dialog, BackendWindow* owner,
                                                                   WindowEvents* events) {
  // An owner that is null or not a ScriptedWindow becomes a null owner.
  return std::make_unique<ScriptedWindow>(this, dialog, dynamic_cast<ScriptedWindow*>(owner), events);
}

// Forget drops clicks still posted to the window and orphans windows it owned. It also nulls any
// loop's window, which makes RunModal stop as stalled on its next turn unless EndModal had already
// ended it.
void ScriptedBackend::Forget(ScriptedWindow* window) {
  std::erase(windows_, window);
  std::erase_if(pending_, [window](const PendingClick& click) { return click.window == window; });
  for (ScriptedWindow* other : windows_) {
    if (other->owner_ == window) other->owner_ = nullptr;
  }
  for (ModalLoop* loop : loops_) {
    if (loop->window == window) loop->window = nullptr;
  }
}

int32_t ScriptedBackend::RunModal(BackendWindow& window) {
  auto& scripted = static_cast<ScriptedWindow&>(window);
  scripted.Show();
  ModalLoop loop{&scripted};
  // The id is read now because a step may destroy the window, after which loop.window is null.
  int32_t templateId = scripted.templateId();
  loops_.push_back(&loop);
  while (!loop.ended) {
    PumpPendingEvents();
    // A delivered click may end the loop through EndModal, and then no step is used up.
    if (loop.ended) break;
    if (steps_.empty() || loop.window == nullptr) {
      // The test has nothing more to do in this window: it ends rather than hangs.
      loop.result = -1;
      stalled_.push_back(templateId);
      break;
    }
    // The step is taken off the queue before it runs, so it can queue more steps or run a nested
    // RunModal, which takes the following steps itself.
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  // The loop lives on this stack frame, so it leaves loops_ before the frame ends.
  std::erase(loops_, &loop);
  return loop.result;
}

void ScriptedBackend::EndModal(BackendWindow& window, int32_t result) {
  // The scan runs from the outermost loop and ends one not-ended loop of this window. A window
  // with no running loop is left unaffected.
  for (ModalLoop* loop : loops_) {
    if (loop->window == &window && !loop->ended) {
      loop->ended = true;
      loop->result = result;
      return;
    }
  }
}

void ScriptedBackend::PumpPendingEvents() {
  // Only what waits now: a click that a delivered click posts waits for the next pump.
  for (size_t count = pending_.size(); count > 0 && !pending_.empty(); --count) {
    PendingClick click = pending_.front();
    pending_.pop_front();
    Click(click.window, click.id);
  }
}

void ScriptedBackend::PaintPendingWindows() {
  // A paint may destroy windows; only those still open are painted.
  const std::vector<ScriptedWindow*> windows = windows_;
  for (ScriptedWindow* window : windows) {
    const bool open = std::find(windows_.begin(), windows_.end(), window) != windows_.end();
    if (open && window->shown_ && !window->minimized_) window->Paint();
  }
  if (whenPainted_) whenPainted_();
}

int32_t ScriptedBackend::MessageBox(BackendWindow* owner, const std::string& text, const std::string& caption,
                                    uint32_t type) {
  auto* scripted = dynamic_cast<ScriptedWindow*>(owner);
  int32_t answer = IDOK;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  // A box with only an OK button can answer nothing else.
  if ((type & 0xF) == MB_OK) answer = IDOK;
  // The owner is recorded by template id, or 0 when there is no scripted owner.
  messageBoxes_.push_back({scripted != nullptr ? scripted->templateId() : 0, text, caption, type, answer});
  return answer;
}

ScriptedWindow* ScriptedBackend::FindWindow(int32_t templateId) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->templateId() == templateId) return *it;
  }
  return nullptr;
}

bool ScriptedBackend::Click(ScriptedWindow* window, int32_t id) {
  // A minimised window takes no clicks, although PressEnter and PressEscape do not check
  // minimized_.
  if (window == nullptr || !window->shown_ || !window->enabled_ || window->minimized_) return false;
  ScriptedControl* control = window->MutableControl(id);
  if (control == nullptr || !control->enabled || !control->visible) return false;
  switch (control->control->kind) {
    case ControlKind::kPushButton:
      window->focus_ = id;
      break;
    case ControlKind::kRadioButton: {
      window->focus_ = id;
      // The pointer comes from MutableControl and points into controls_, so the difference is this
      // control's index.
      size_t index = static_cast<size_t>(control - window->controls_.data());
      // Every radio button in the group is unchecked except this one. Clicking the checked one
      // keeps it checked and still sends its command.
      for (size_t member : window->RadioGroupOf(index)) window->controls_[member].checked = member == index;
      break;
    }
    case ControlKind::kStatic:
      if ((control->control->style & kStyleNotify) == 0) return false;
      break;
    default:
      // Other kinds, such as progress bars, take no click.
      return false;
  }
  // With no events object the click is still reported as taken.
  if (window->events_ != nullptr) window->events_->OnWindowCommand(id);
  return true;
}

bool ScriptedBackend::PressEnter(ScriptedWindow* window) {
  if (window == nullptr || !window->shown_ || !window->enabled_) return false;
  const ControlTemplate* button = window->dialog_.FindEnterButton(window->GetFocusItem());
  // If the chosen button is disabled, the key is refused. With no button found, IDOK is sent even
  // when the window has no such control.
  if (button != nullptr && !window->IsItemEnabled(button->id)) return false;
  int32_t command = button != nullptr ? button->id : IDOK;
  if (window->events_ != nullptr) window->events_->OnWindowCommand(command);
  return true;
}

bool ScriptedBackend::PressEscape(ScriptedWindow* window) {
  if (window == nullptr || !window->shown_ || !window->enabled_) return false;
  const ScriptedControl* cancel = window->Control(IDCANCEL);
  // Only an IDCANCEL control that exists and is disabled blocks the key. A window without one
  // still gets IDCANCEL.
  if (cancel != nullptr && !cancel->enabled) return false;
  if (window->events_ != nullptr) window->events_->OnWindowCommand(IDCANCEL);
  return true;
}

bool ScriptedBackend::SysCommand(ScriptedWindow* window, int32_t id) {
  if (window == nullptr || !window->shown_ || !window->enabled_ || !window->HasSystemMenu()) return false;
  // Ids at or above 0xF000 pass without a menu entry. Separators, with id 0, never match.
  bool known =
      id >= 0xF000 || std::any_of(window->systemMenu_.begin(), window->systemMenu_.end(),
                                  [id](const SystemMenuEntry& entry) { return entry.id != 0 && entry.id == id; });
  if (!known) return false;
  if (window->events_ != nullptr) window->events_->OnWindowSysCommand(id);
  return true;
}

bool ScriptedBackend::Minimize(ScriptedWindow* window) {
  if (window == nullptr || !window->shown_ || !window->enabled_ || window->minimized_ ||
      (window->dialog_.style & kDialogMinimizeBox) == 0) {
    return false;
  }
  // The flag is set before painting, so the paint handler already sees the window as minimised.
  window->minimized_ = true;
  window->Paint();
  return true;
}

bool ScriptedBackend::Restore(ScriptedWindow* window) {
  // Restore does not check shown_ or enabled_, only minimized_.
  if (window == nullptr || !window->minimized_) return false;
  window->minimized_ = false;
  window->Paint();
  return true;
}

void ScriptedBackend::Paint(ScriptedWindow* window) {
  // Unlike PaintPendingWindows, this also paints a minimised window.
  if (window != nullptr && window->shown_) window->Paint();
}

void ScriptedBackend::PostClick(ScriptedWindow* window, int32_t id) {
  // The window's state is not checked here; Click checks it at delivery, and a null window is
  // dropped.
  if (window != nullptr) pending_.push_back({window, id});
}

void ScriptedBackend::Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

void ScriptedBackend::AnswerMessageBoxes(std::vector<int32_t> answers) {
  // New answers queue behind any still unused.
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

}  // namespace qx::tool::ui
