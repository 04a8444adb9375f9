// Sarnet: the QX-R85 print position adjustment tool.
#include <QApplication>

#include "tool/app/morlan_app.h"
#include "tool/app/tool_resources.h"
#include "tool/ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  auto backend = qx::tool::ui::MakeQtBackend();
  qx::tool::ToolResources resources;
  qx::tool::ui::UiContext ui{*backend, resources};
  qx::tool::CMorlanApp app(ui);
  // The context points back at the application before Run, and Run's result becomes the program's
  // exit code.
  ui.app = &app;
  return app.Run();
}
