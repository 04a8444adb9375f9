/*
 * Builds the tool's resources in code: three dialog templates, one English string table and a 32
 * by 32 icon drawn from filled rectangles. The constructor builds each template once and keeps it
 * in a map keyed by its id, so FindDialog hands out pointers into that map for as long as the
 * object lives. LoadString serves the same table for US English and Japanese, and LoadIcon draws
 * the icon again on every call.
 */
#include "tool/app/tool_resources.h"

#include "tool/tool_messages.h"

namespace qx::tool {

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

// Fills one control template; the style defaults to 0, so a control given none carries none of the
// tab-stop, group, centred, notify, hidden or default flags.
ControlTemplate Control(ControlKind kind, int32_t id, std::string text, ui::Rect rect, uint32_t style = 0) {
  ControlTemplate c;
  c.kind = kind;
  c.id = id;
  c.text = std::move(text);
  c.rect = rect;
  c.style = style;
  return c;
}

DialogTemplate MainDialog() {
  DialogTemplate d;
  d.id = IDD_MORLAN_DIALOG;
  // The caption and the single-instance mutex share one string, so changing the window's title
  // also changes which running copies see each other.
  d.caption = kToolMutexName;
  d.width = 230;
  d.height = 160;
  d.style = ui::kDialogSystemMenu | ui::kDialogMinimizeBox;
  auto& c = d.controls;
  // Positions in dialog units: the second step is 16 high, twice the others' 8, to give its longer
  // text a second line before the third step starts at 38.
  const struct {
    const char* number;
    const char* text;
    int32_t y, height;
  } steps[] = {{"1.", "Print adjustment pattern.", 7, 8},
               {"2.", "Look at the print and select the number that is close to the example.", 19, 16},
               {"3.", "Set the selected number.", 38, 8}};
  for (const auto& s : steps) {
    c.push_back(Control(ControlKind::kStatic, ui::IDC_STATIC, s.number, {7, s.y, 10, 8}));
    c.push_back(Control(ControlKind::kStatic, ui::IDC_STATIC, s.text, {19, s.y, 204, s.height}));
  }
  // The frame runs from y 50 to 128, enclosing both rows of choices, whose lower labels end at 92
  // + 13 + 9 = 114.
  c.push_back(Control(ControlKind::kFrame, ui::IDC_STATIC, "", {7, 50, 216, 78}));
  // Two rows of five: each choice's radio button above its number label, [1] to [5] above [6] to [10].
  for (int32_t i = 0; i < kChoiceCount; ++i) {
    // For i = 7: column 2, lower row at 92, x = 17 + 2 * 41 = 99; the label sits at 99 and is 24
    // wide, the radio button at 106 is 10 wide, so both are centred on x 111.
    const int32_t column = i % 5;
    const int32_t rowY = i < 5 ? 56 : 92;
    const int32_t x = 17 + column * 41;
    // Only the first radio button carries the group flag, so the ten choices stand together as one
    // group of radio buttons.
    c.push_back(Control(ControlKind::kRadioButton, IDC_CHOICE_FIRST + i, "", {x + 7, rowY, 10, 10},
                        ui::kStyleTabStop | (i == 0 ? ui::kStyleGroup : 0)));
    c.push_back(Control(ControlKind::kStatic, IDC_LABEL_FIRST + i, "[" + std::to_string(i + 1) + "]",
                        {x, rowY + 13, 24, 9}, ui::kStyleCentered | ui::kStyleNotify));
  }
  // The three buttons are 56 wide and 71 apart (16, 87, 158); Print carries the group flag,
  // starting a new group after the choices.
  c.push_back(Control(ControlKind::kPushButton, IDC_PRINT, "Print", {16, 136, 56, 16},
                      ui::kStyleTabStop | ui::kStyleGroup));
  c.push_back(Control(ControlKind::kPushButton, IDC_SET, "Set", {87, 136, 56, 16}, ui::kStyleTabStop));
  c.push_back(Control(ControlKind::kPushButton, IDC_EXIT, "Exit", {158, 136, 56, 16}, ui::kStyleTabStop));
  return d;
}

DialogTemplate AboutBox() {
  DialogTemplate d;
  d.id = IDD_ABOUTBOX;
  d.caption = "About Sarnet";
  d.width = 251;
  d.height = 71;
  // The icon control shows the program's icon through iconId rather than through its text, which
  // stays empty.
  ControlTemplate icon = Control(ControlKind::kIcon, ui::IDC_STATIC, "", {11, 17, 20, 20});
  icon.iconId = IDR_MAINFRAME;
  d.controls.push_back(icon);
  // Two texts, one line each: the name with its version, and the ownership notice. They run across the
  // box, with the button below them: beside it, the notice would break before its end.
  d.controls.push_back(Control(ControlKind::kStatic, ui::IDC_STATIC, "Sarnet, Version 1.0", {40, 14, 200, 8}));
  d.controls.push_back(
      Control(ControlKind::kStatic, ui::IDC_STATIC, "Copyright (C) 2026 The Sarnet developers", {40, 28, 200, 8}));
  d.controls.push_back(Control(ControlKind::kPushButton, ui::IDOK, "OK", {194, 50, 50, 14},
                               ui::kStyleDefault | ui::kStyleTabStop | ui::kStyleGroup));
  return d;
}

DialogTemplate ProgressWindow() {
  DialogTemplate d;
  d.id = IDD_PROGRESS;
  d.caption = "Progress";  // replaced by the caption string when the window opens
  d.width = 186;
  d.height = 63;
  d.controls.push_back(
      Control(ControlKind::kStatic, IDC_STATUS, "Please wait ...", {7, 7, 172, 26}, ui::kStyleCentered));
  // The percentage, the bar and Cancel all start hidden, so at first only the status text shows.
  d.controls.push_back(Control(ControlKind::kStatic, IDC_PERCENT, " 0 %", {152, 36, 27, 8}, ui::kStyleHidden));
  d.controls.push_back(Control(ControlKind::kProgressBar, IDC_PROGRESS_BAR, "", {7, 36, 140, 9}, ui::kStyleHidden));
  d.controls.push_back(
      Control(ControlKind::kPushButton, ui::IDCANCEL, "Cancel", {68, 46, 50, 14}, ui::kStyleHidden | ui::kStyleTabStop));
  return d;
}

const std::map<int32_t, std::string>& StringTable() {
  // Built once on the first call and kept for the process; the map holds each id once.
  static const std::map<int32_t, std::string> table = {
      {kStringAbout, "&About..."},
      {kStringProgress, "Progress"},
      {kStringPrintCaption, "print"},
      {kMessagePrinting, "Printing...\nDo not power off the printer."},
      {kMessageUpdated,
       "Updating adjustment values.\nDo not power off the printer.\nAfter the printer's power indicator turns green, "
       "\"PRINT\" again  and make sure it looks like a \"good\" image."},
      {kMessageNotConnected,
       "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON.\nAnd "
       "please try again."},
      {kMessageTwoOrMorePrinters,
       "Two or more printers are connected. \nPlease connect only one printer.\nAnd please try again."},
      {kMessageFailed, "Failed!\nPlease turn the printer OFF and then ON,\nand try again."},
      {kMessagePrinterError, "Printer Error.\nPlease remove an error.\nAnd please try again."},
      {kMessagePrinterWorking, "The printer is working.\nAfter stopping, try again."},
      {kMessageTimeOut, "Failed! Time out Error!   \nPlease turn the printer OFF and then ON, and download again."},
  };
  return table;
}

// A printer seen from the front: a grey body, a sheet coming out of its slot.
ui::Icon ProgramIcon() {
  ui::Icon icon;
  icon.id = IDR_MAINFRAME;
  icon.width = 32;
  icon.height = 32;
  // Every pixel starts at zero; only those inside the rectangles below are set.
  icon.pixels.assign(32 * 32, 0x00000000u);
  // Rectangles are half-open, x0 to x1 - 1 and y0 to y1 - 1; the index is y * 32 + x, so x1 and y1
  // must stay at most 32, and the calls below reach 30.
  auto fill = [&icon](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) icon.pixels[static_cast<size_t>(y * 32 + x)] = argb;
    }
  };
  // Order matters: each fill paints over the earlier ones, so the body covers rows 10 and 11 of
  // the back sheet, and the printed sheet covers the body from row 16 down to row 25.
  fill(9, 2, 23, 12, 0xFFFFFFFFu);   // sheet waiting at the back
  fill(2, 10, 30, 26, 0xFF5A6270u);  // body
  fill(5, 14, 27, 16, 0xFF1E2228u);  // slot
  fill(8, 16, 24, 30, 0xFFFFFFFFu);  // printed sheet
  fill(10, 19, 22, 21, 0xFF2F7FD0u);
  fill(10, 23, 18, 25, 0xFFD04F2Fu);
  fill(25, 20, 28, 22, 0xFF3CC060u);  // power light
  return icon;
}

}  // namespace

ToolResources::ToolResources() {
  // Each template is copied out of the list and then moved into the map; the three ids differ, so
  // emplace keeps all three.
  for (DialogTemplate d : {MainDialog(), AboutBox(), ProgressWindow()}) {
    // The key is read before the template is moved from.
    const int32_t id = d.id;
    dialogs_.emplace(id, std::move(d));
  }
}

// Null for an id with no template.
const ui::DialogTemplate* ToolResources::FindDialog(int32_t id) const {
  auto it = dialogs_.find(id);
  return it == dialogs_.end() ? nullptr : &it->second;
}

std::string ToolResources::LoadString(int32_t id, int32_t language) const {
  // Any other language gives an empty string, just as an id the table lacks does, so a caller
  // cannot tell the two apart.
  if (language != ui::kLanguageEnglishUs && language != ui::kLanguageJapanese) return {};
  auto it = StringTable().find(id);
  return it == StringTable().end() ? std::string() : it->second;
}

// The icon is drawn anew on each call; any other id gives a default-constructed icon.
ui::Icon ToolResources::LoadIcon(int32_t id) const { return id == IDR_MAINFRAME ? ProgramIcon() : ui::Icon{}; }

}  // namespace qx::tool
