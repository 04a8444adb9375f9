// The dialog layer's windows over Qt Widgets. The program makes its QApplication before the back end
// and keeps it until the back end and every window are gone.
#pragma once

#include <QPointer>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "tool/ui/window_backend.h"

namespace qx::tool::ui {

class QtBackend : public WindowBackend {
 public:
  QtBackend() = default;
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  std::unique_ptr<BackendWindow> CreateDialogWindow(const DialogTemplate& dialog, BackendWindow* owner,
                                                    WindowEvents* events) override;
  int32_t RunModal(BackendWindow& window) override;
  void EndModal(BackendWindow& window, int32_t result) override;
  void PumpPendingEvents() override;
  void PaintPendingWindows() override;
  int32_t MessageBox(BackendWindow* owner, const std::string& text, const std::string& caption, uint32_t type) override;

  // Saves a picture of the window as it shows now, as a PNG file; false when it cannot.
  bool GrabWindow(BackendWindow& window, const std::string& pngPath);

 private:
  // The windows PaintPendingWindows has waited for to be exposed: it waits for each once only.
  std::vector<QPointer<QWindow>> exposeWaited_;
};

std::unique_ptr<WindowBackend> MakeQtBackend();

}  // namespace qx::tool::ui
