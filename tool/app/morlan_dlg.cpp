/*
 * Drives the tool's main dialog: ten choice buttons, number labels that check the choice above
 * them, an About entry, a minimised icon, and the Print, Set and Exit buttons. Print and Set both
 * disable those two buttons and pass through CheckPrinterReady, which needs exactly one printer,
 * an open link, a readable status block and no error or job shown. Both then hand the focus back
 * to the button pressed. Print shows a progress window and prints the pattern through the library
 * matching the link's back end. Set runs UpdateAdjustValues for the checked choice and shows its
 * message.
 */
#include "tool/app/morlan_dlg.h"

#include <memory>

#include "tool/adjustment_update.h"
#include "tool/app/about_dlg.h"
#include "tool/app/progress_dlg.h"
#include "tool/get_printer_info.h"
#include "tool/print/import_api_fendral.h"
#include "tool/print/import_api_pelvant.h"
#include "tool/tool_messages.h"

namespace qx::tool {

namespace {

// Of the deck-1 status bytes: 3 to 5 name an error, 0 and 1 a job under way; 2 is not looked at.
bool ShowsError(const uint8_t* status) { return status[3] != 0 || status[4] != 0 || status[5] != 0; }
bool ShowsWork(const uint8_t* status) { return status[0] != 0 || status[1] != 0; }

}  // namespace

CMorlanDlg::CMorlanDlg(ui::UiContext& ui, CImportApi_Qormant& qormant)
    : ui::CDialog(ui, IDD), m_hIcon(ui.resources.LoadIcon(IDR_MAINFRAME)), m_qormant(qormant) {
  // Routes messages and commands to their handlers; every label id in the range goes to
  // OnChoiceLabel with its own id.
  m_messageMap = {
      ui::OnMessage(ui::Message::kSysCommand, [this](int32_t id) { OnSysCommand(id); }),
      ui::OnMessage(ui::Message::kPaint, [this](int32_t) { OnPaint(); }),
      ui::OnMessageResult(ui::Message::kQueryDragIcon, [this](int32_t) { return OnQueryDragIcon(); }),
      ui::OnCommandRange(IDC_LABEL_FIRST, IDC_LABEL_LAST, [this](int32_t id) { OnChoiceLabel(id); }),
      ui::OnCommand(IDC_PRINT, [this] { OnPrint(); }),
      ui::OnCommand(IDC_SET, [this] { OnSet(); }),
      ui::OnCommand(IDC_EXIT, [this] { OnExit(); }),
      ui::OnMessage(ui::Message::kDestroy, [this](int32_t) { OnDestroy(); }),
  };
}

// A progress window still open when the dialog goes is closed here.
CMorlanDlg::~CMorlanDlg() { CloseProgress(); }

const ui::MessageMap& CMorlanDlg::GetMessageMap() const { return m_messageMap; }

bool CMorlanDlg::OnInitDialog() {
  const std::string about = ui().resources.LoadString(kStringAbout);
  // The separator is added first, and the About entry only after it and only when its text loads.
  if (!about.empty() && AppendSystemMenu(0, "")) AppendSystemMenu(IDM_ABOUTBOX, about);
  SetIcon(m_hIcon, true);
  SetIcon(m_hIcon, false);
  CheckRadioButton(IDC_CHOICE_FIRST, IDC_CHOICE_LAST, IDC_CHOICE_FIRST);
  // Read once when the dialog opens; OnSet passes these settings to every update.
  m_settingIni.Init();
  return true;
}

void CMorlanDlg::OnSysCommand(int32_t id) {
  // The About entry's id with any of the low four bits the system may add.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(ui());
    about.DoModal(this);
    return;
  }
  DefaultProcessing(ui::Message::kSysCommand, id);
}

void CMorlanDlg::OnPaint() {
  if (!IsIconic()) {
    DefaultProcessing(ui::Message::kPaint, 0);
    return;
  }
  window()->EraseBackground();
  // Centred, with an odd leftover rounded up: a client area 37 wide and an icon 32 wide give x 3.
  const int32_t x = (ClientWidth() - m_hIcon.width + 1) / 2;
  const int32_t y = (ClientHeight() - m_hIcon.height + 1) / 2;
  window()->DrawIcon(x, y, m_hIcon);
}

int32_t CMorlanDlg::OnQueryDragIcon() { return m_hIcon.id; }

void CMorlanDlg::OnChoiceLabel(int32_t id) {
  // Label ids sit 10 below their choices, so label 1009 checks choice 1019.
  CheckRadioButton(IDC_CHOICE_FIRST, IDC_CHOICE_LAST, id + (IDC_CHOICE_FIRST - IDC_LABEL_FIRST));
}

void CMorlanDlg::EnableButtons(bool enable) {
  EnableDlgItem(IDC_PRINT, enable);
  EnableDlgItem(IDC_SET, enable);
}

void CMorlanDlg::OnPrint() {
  OpenProgress(kMessagePrinting);
  EnableButtons(false);
  // The print keeps the thread until it ends: the windows show what they now are first, and the
  // print's waits paint them again.
  ui().backend.PaintPendingWindows();
  // Made on the heap so that it can be destroyed below while its back-end number is kept.
  auto link = std::make_unique<CUSBPrinterCtrl>(m_qormant);
  if (CheckPrinterReady(link.get())) {
    const int32_t backEnd = link->GetBackEnd();
    link.reset();  // its handles close before a library opens the printer
    PrintThroughLibrary(backEnd);
  }
  CloseProgress();
  EnableButtons(true);
  GotoDlgCtrl(IDC_PRINT);
}

namespace {

// The binding shows its own message on failure; the library is freed whether the print succeeded or not.
template <class Binding>
void PrintPatternWith(ui::CDialog* owner) {
  Binding binding(owner);
  binding.PrintAdjustPattern();
  binding.Free();
}

}  // namespace

void CMorlanDlg::PrintThroughLibrary(int32_t backEnd) {
  // The Qorvane back end prints through Pelvant, and any other back end through Fendral.
  if (backEnd == CUSBPrinterCtrl::kBackEndQorvane) {
    PrintPatternWith<Pelvant::CImportApi_Pelvant>(this);
  } else {
    PrintPatternWith<Fendral::CImportApi_Fendral>(this);
  }
}

void CMorlanDlg::OnSet() {
  EnableButtons(false);
  CUSBPrinterCtrl link(m_qormant);
  if (CheckPrinterReady(&link)) {
    // Only a start value; UpdateAdjustValues writes the message it ends with.
    int32_t messageId = kMessageFailed;
    UpdateAdjustValues(&link, m_settingIni, GetCheckedRadioButton(IDC_CHOICE_FIRST, IDC_CHOICE_LAST), &messageId);
    ShowToolMessage(*this, messageId);
  }
  // Clicks made while the buttons were disabled must not reach them once they are enabled again.
  ui().backend.PumpPendingEvents();
  EnableButtons(true);
  GotoDlgCtrl(IDC_SET);
}

void CMorlanDlg::OnExit() { EndDialog(0); }

void CMorlanDlg::OnDestroy() { DefaultProcessing(ui::Message::kDestroy, 0); }

bool CMorlanDlg::CheckPrinterCount(CUSBPrinterCtrl* link) {
  const int32_t n = link->GetPrinterCount();
  if (n == 1) return true;
  // A count of zero or less means not connected; two or more printers get their own message.
  ShowToolMessage(*this, n <= 0 ? kMessageNotConnected : kMessageTwoOrMorePrinters);
  return false;
}

bool CMorlanDlg::CheckPrinterReady(CUSBPrinterCtrl* link) {
  if (!CheckPrinterCount(link)) return false;
  if (!link->Open()) {
    ShowToolMessage(*this, kMessageNotConnected);
    return false;
  }
  PrinterInfoBlock23 block{};
  CUSBPrinter23 printer;
  const int32_t result = GetPrinterInfo(link, &printer, 1, &block, true);
  if (result != 0) {
    // Code 203 alone shows the time-out message, and any other non-zero code shows the failure
    // message.
    ShowToolMessage(*this, result == 203 ? kMessageTimeOut : kMessageFailed);
    return false;
  }
  // The status bytes start at the deck-1 offset of the info block; an error is checked before a
  // job under way.
  const uint8_t* status = block.bytes + PrinterInfoBlock23::kDeck1Offset;
  if (ShowsError(status)) {
    ShowToolMessage(*this, kMessagePrinterError);
    return false;
  }
  if (ShowsWork(status)) {
    ShowToolMessage(*this, kMessagePrinterWorking);
    return false;
  }
  return true;
}

void CMorlanDlg::OpenProgress(int32_t messageId) {
  // Only one progress window exists at a time, so any earlier one is closed first.
  CloseProgress();
  m_pProgressDlg = std::make_unique<CProgressDlg>(ui(), kStringPrintCaption);
  // If the window cannot be made, the print goes on without one.
  if (!m_pProgressDlg->Create(nullptr)) {
    m_pProgressDlg.reset();
    return;
  }
  if (messageId != 0) m_pProgressDlg->SetStatus(ui().resources.LoadString(messageId));
}

void CMorlanDlg::CloseProgress() {
  if (m_pProgressDlg == nullptr) return;
  m_pProgressDlg->CheckCancelButton();
  m_pProgressDlg->DestroyWindow();
  m_pProgressDlg.reset();
}

}  // namespace qx::tool
